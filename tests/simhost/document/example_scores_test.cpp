/*
 * Checks that each checked-in example score under the source tree's examples folder matches what
 * its generator function builds, both as serialised JSON text and as a loaded document. Setting
 * NOCTAVO_UPDATE_EXAMPLES makes the first test overwrite each file with the generated document
 * before comparing. The last test puts the dynamics example into a simulated host at two version
 * numbers. It builds a text-expression catalogue over that host through a record-access layer and
 * checks every definition and stored record against the expected expression list. A catalogue
 * session subclass supplies the version year and turns any message or question into a test
 * failure.
 */
#include "simhost/document/example_scores.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "simhost/files/document_file.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"
#include "tests/simhost/temp_folder.h"
#include "textexpr/catalogue/catalogue_definitions.h"
#include "textexpr/catalogue/catalogue_session.h"
#include "textexpr/catalogue/text_expressions.h"

namespace {

// The checked-in example is what the generator saves. After a deliberate change
// to the generator, rewrite the file with
//   NOCTAVO_UPDATE_EXAMPLES=1 ./build/noctavo_tests --gtest_filter='ExampleScores.*'
struct Example {
  // Name only; examplePath joins it onto the examples folder of the source tree.
  const char* file;
  // Called once by each file test, so it must build equal documents on every call for both tests
  // to pass.
  simhost::Document (*generate)();
};
// Both file tests walk this whole table, so an entry added without its JSON file in examples fails
// them.
constexpr Example kExamples[] = {
    {"sonatina.json", &simhost::exampleSonatina},
    {"dynamics.json", &simhost::exampleDynamics},
    {"sonatina-charted.json", &simhost::exampleSonatinaCharted},
    {"orchestra.json", &simhost::exampleOrchestra},
    {"expressions-2004.json", &simhost::exampleExpressions2004},
    {"beams.json", &simhost::exampleBeams},
    {"harp.json", &simhost::exampleHarp},
    {"tempo-study.json", &simhost::exampleTempoStudy},
    {"winds.json", &simhost::exampleWinds},
    {"handbells.json", &simhost::exampleHandbells},
    {"accordion.json", &simhost::exampleAccordion},
    {"harmonics.json", &simhost::exampleHarmonics},
};

// NOCTAVO_SOURCE_DIR is a preprocessor definition, so the tests read the files in the source tree,
// not a copy in the build folder.
std::filesystem::path examplePath(const Example& example) {
  return std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples" / example.file;
}

TEST(ExampleScores, FilesAreWhatTheGeneratorsSave) {
  for (const Example& example : kExamples) {
    const std::filesystem::path file = examplePath(example);
    const simhost::Document generated = example.generate();
    // Serialised for the same path it is compared with, and compared as text, so a change in
    // formatting fails the test even when the documents would be equal.
    const std::string text = simhost::documentToJson(generated, file.string());
    // The save comes before the read, so in update mode the comparison also checks that saving
    // writes exactly the text documentToJson produced.
    if (std::getenv("NOCTAVO_UPDATE_EXAMPLES")) simhost::saveDocument(generated, file);
    // EXPECT_TRUE on == rather than EXPECT_EQ means a mismatch prints only the path and the
    // message, not both JSON texts.
    EXPECT_TRUE(text == testing_support::readFile(file))
        << file << " differs from its generator in simhost/example_scores.cpp; see the comment above this test";
  }
}

// The reverse direction: loading must restore every field the generator set, which equal text
// alone would not show.
TEST(ExampleScores, FilesLoadAsTheGeneratedDocuments) {
  for (const Example& example : kExamples)
    EXPECT_TRUE(simhost::loadDocument(examplePath(example)) == example.generate()) << example.file;
}

// The program-wide catalogue reads the dynamics study's definitions from the
// document on hosts that keep the older form only and on those that keep both,
// and marks the dynamics as the align command needs them.
class StudyCatalogueSession : public textexpr::CatalogueSession {
 public:
  explicit StudyCatalogueSession(int32_t year) : year_(year) {}
  int32_t versionYear() const override { return year_; }
  std::string documentName() const override { return "dynamics.json"; }
  // Any message during prepare means the catalogue met something unexpected in the example, so it
  // is recorded as a failure.
  void showMessage(const std::string& english, const std::string&) override { ADD_FAILURE() << english; }
  // Every question fails the test too, and the answer false lets the run go on to report the
  // remaining checks.
  bool askYesNo(const std::string& english, const std::string&) override {
    ADD_FAILURE() << english;
    return false;
  }

 private:
  int32_t year_;
};

TEST(ExampleScores, TheCatalogueReadsTheDynamicsStudysDefinitionsAndMarksItsDynamics) {
  // The version-year test maps these version numbers to 2003 and 2009: a host with only the older
  // definition form, and one with both forms.
  for (const auto& [year, versionNumber] : {std::pair{2003, 0x08000000u}, std::pair{2009, 0x0E000000u}}) {
    SCOPED_TRACE("Finale " + std::to_string(year));
    // A fresh host for each year, so records written during one run cannot reach the next.
    simhost::SimHost sim(simhost::exampleDynamics());
    sim.setVersionNumber(versionNumber);
    sim.activate();
    simhost::HostModuleLoader loader;
    host::FinaleHost finale{loader};
    host::compat::RecordAccess access{finale};
    StudyCatalogueSession session(year);
    textexpr::TTextExpressions catalogue{finale, access, session};
    textexpr::CatalogueDefinitions definitions{catalogue};
    definitions.prepare("");

    const auto expected = simhost::dynamicsStudyExpressions();
    // ASSERT ends this year's run on a count mismatch, before the loop looks up definitions and
    // records by the expected numbers.
    ASSERT_EQ(definitions.count(), int32_t(expected.size()));
    for (const simhost::ExampleExpression& e : expected) {
      SCOPED_TRACE(std::string(e.text));
      const textexpr::ExpressionDefinition d = definitions.definition(e.number);
      EXPECT_EQ(d.text, e.text);
      EXPECT_EQ(d.usesMusicFont, e.font == "Maestro");
      // Among the study's expressions, only "dolce" is expected not to be a dynamic.
      EXPECT_EQ(d.isDynamic, e.text != "dolce") << "p, mf, f in the music font and \"cresc.\" are dynamics";
      // at takes a zero-based index while definitions are looked up by their one-based number, so
      // definition 1 is at(0).
      const textexpr::TTxtExprRec& record = catalogue.at(e.number - 1);
      EXPECT_EQ(catalogue.fontNameOf(record), e.font);
      EXPECT_EQ(record.size(), e.size);
      EXPECT_EQ(record.styleWord, e.style);
      EXPECT_FALSE(record.placeholder);
      // Only hosts from 2004 on keep the newer form, so at 2003 neither the writable flag nor the
      // formatted text is checked.
      if (year >= 2004) {
        EXPECT_FALSE(record.notWritable) << "the newer form is there";
        // For example, font F, size 14, style 0 and text p give ^font(F)^size(14)^nfx(0)p.
        EXPECT_EQ(record.formattedText, "^font(" + std::string(e.font) + ")^size(" + std::to_string(e.size) + ")^nfx(" +
                                            std::to_string(e.style) + ")" + std::string(e.text));
      }
    }
  }
}

}  // namespace
