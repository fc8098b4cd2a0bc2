/*
 * Keeps the checked-in example score files in step with the functions that generate them. Each
 * file must equal its generator's document rendered as text, and loading the file must give an
 * equal Document. kExamples pairs each file name with its generator.
 */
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
struct Example {
  const char* file;
  simhost::Document (*generate)();
};
constexpr Example kExamples[] = {
    {"sonatina.json", &simhost::exampleSonatina},
    {"dynamics.json", &simhost::exampleDynamics},
};

std::filesystem::path examplePath(const Example& example) {
  // NOCTAVO_SOURCE_DIR is a macro naming the source folder, so the test reads and rewrites the
  // files in the source tree itself.
  return std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples" / example.file;
}

TEST(ExampleScores, FilesAreWhatTheGeneratorsSave) {
  for (const Example& example : kExamples) {
    const std::filesystem::path file = examplePath(example);
    const simhost::Document generated = example.generate();
    const std::string text = simhost::documentToJson(generated, file.string());
    // When the variable is set, the file is rewritten before the comparison. text was computed
    // beforehand, so the run then passes only if saveDocument writes exactly what documentToJson
    // returned.
    if (std::getenv("NOCTAVO_UPDATE_EXAMPLES")) simhost::saveDocument(generated, file);
    EXPECT_TRUE(text == testing_support::readFile(file))
        << file << " differs from its generator in simhost/example_scores.cpp; see the comment above this test";
  }
}

TEST(ExampleScores, FilesLoadAsTheGeneratedDocuments) {
  for (const Example& example : kExamples)
    EXPECT_TRUE(simhost::loadDocument(examplePath(example)) == example.generate()) << example.file;
}

}  // namespace
