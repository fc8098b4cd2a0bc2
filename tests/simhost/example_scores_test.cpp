#include "simhost/example_scores.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "simhost/document_file.h"
#include "tests/simhost/temp_folder.h"

namespace {

// The checked-in example is what the generator saves. After a deliberate change
// to the generator, rewrite the file with
//   NOCTAVO_UPDATE_EXAMPLES=1 ./build/noctavo_tests --gtest_filter='ExampleScores.*'
TEST(ExampleScores, SonatinaFileIsWhatTheGeneratorSaves) {
  const std::filesystem::path file = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples" / "sonatina.json";
  const std::string generated = simhost::documentToJson(simhost::exampleSonatina(), file.string());
  if (std::getenv("NOCTAVO_UPDATE_EXAMPLES")) simhost::saveDocument(simhost::exampleSonatina(), file);
  EXPECT_TRUE(generated == testing_support::readFile(file))
      << file << " differs from exampleSonatina(); see the comment above this test";
}

TEST(ExampleScores, SonatinaFileLoadsAsTheGeneratedDocument) {
  const std::filesystem::path file = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples" / "sonatina.json";
  EXPECT_TRUE(simhost::loadDocument(file) == simhost::exampleSonatina());
}

}  // namespace
