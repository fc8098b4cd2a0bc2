// The answers file of `noctavo run --answers`: any bytes either give a list of
// scripted dialogs or are refused with an AnswersFileError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "apps/noctavo/answers_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    noctavo::cli::answersFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const noctavo::cli::AnswersFileError&) {
  }
  return 0;
}
