# Start inputs of the fuzz targets taken from examples/ (globs relative to the
# source folder): the replay tests feed them besides fuzz/regressions/<name>/, and
# scripts/fuzz copies them into the target's corpus. A target without a line here
# starts from its regression inputs alone.
set(FUZZ_START_INPUTS_document_loader "examples/*.json")
set(FUZZ_START_INPUTS_settings_store "examples/keys/registry.json")
set(FUZZ_START_INPUTS_answers_file "examples/answers/*.json" "examples/keys/confirm-key.json")
