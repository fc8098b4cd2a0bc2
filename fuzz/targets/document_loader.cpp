// The document loader: any bytes either load or are refused with a
// DocumentFileError, from text and from a file alike (the file is read in
// pieces). A document that loads saves to a canonical text that loads again to
// the same document and saves to the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "simhost/files/document_file.h"

namespace {

std::optional<simhost::Document> fromText(std::string_view text) {
  try {
    return simhost::documentFromJson(text, "input");
  } catch (const simhost::DocumentFileError&) {
    return std::nullopt;
  }
}

std::optional<simhost::Document> fromFile(std::string_view text) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("noctavo-fuzz-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
  try {
    return simhost::loadDocument(file);
  } catch (const simhost::DocumentFileError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<simhost::Document> document = fromText(text);
  const std::optional<simhost::Document> fromDisk = fromFile(text);
  FUZZ_CHECK(document.has_value() == fromDisk.has_value());
  if (!document) return 0;
  FUZZ_CHECK(*fromDisk == *document);
  const std::string saved = simhost::documentToJson(*document, "saved");
  const simhost::Document again = simhost::documentFromJson(saved, "saved");
  FUZZ_CHECK(again == *document);
  FUZZ_CHECK(simhost::documentToJson(again, "saved again") == saved);
  return 0;
}
