// The renderer draws each item where the document's records put it: checked by
// reading the SVG it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "simhost/document/document_builder.h"
#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

using simhost::DocumentBuilder;

struct Item {
  std::string cls;
  std::string id;
  double x = 0;
  double y = 0;
};

// Every <use> (glyph, placed by translate) and <line> (its first end) with a class.
std::vector<Item> itemsOf(const std::string& svg) {
  std::vector<Item> items;
  static const std::regex use(R"re(<(?:use|g) class="([^"]+)"(?: data-id="([^"]*)")?[^>]*transform="translate\(([-0-9.]+) ([-0-9.]+)\))re");
  static const std::regex line(R"re(<line class="([^"]+)"(?: data-id="([^"]*)")? x1="([-0-9.]+)" y1="([-0-9.]+)")re");
  for (const std::regex* pattern : {&use, &line})
    for (std::sregex_iterator it(svg.begin(), svg.end(), *pattern), end; it != end; ++it)
      items.push_back({(*it)[1], (*it)[2], std::stod((*it)[3]), std::stod((*it)[4])});
  return items;
}

std::vector<Item> ofClass(const std::vector<Item>& items, const std::string& cls, const std::string& id = "") {
  std::vector<Item> found;
  for (const Item& item : items)
    if (item.cls == cls && (id.empty() || item.id == id)) found.push_back(item);
  return found;
}

std::string svgOf(const simhost::Document& document, render::RenderOptions options = {}) {
  std::string error;
  const auto result = render::renderPage(document, options, error);
  EXPECT_TRUE(result) << error;
  return result ? result->svg : std::string();
}

// One staff, measure 1 spread by its width (300), measure 2 by a beat chart;
// a note-attached and a measure-attached dynamic.
simhost::Document smallScore() {
  DocumentBuilder b;
  b.staff(1, "Fl\xF6te").measures(2).font(0, "Maestro").expressionDefinition(1, "p", 0, 24)
      .expressionDefinition(2, "f", 0, 24);
  b.measureWidth(1, 300).positioning(2, simhost::kBeatChartPositioning)
      .beatChart(2, {{0, 30}, {1024, 100}, {2048, 160}, {3072, 230}}, 280);
  b.voice(1, 1).note(simhost::kQuarter, 0).note(simhost::kQuarter, 4).expression(1, -10, -50).chord(
      simhost::kHalf, {2, 4});
  b.voice(1, 2).note(simhost::kQuarter, 7).rest(simhost::kQuarter).note(simhost::kQuarter, 8).note(
      simhost::kQuarter, -2);
  b.measureExpression(1, 2, 2048, 2, -140, 6);
  return b.build();
}

constexpr double kPoint = 4;  // EVPU

TEST(Renderer, DrawsEachItemWhereTheRecordsPutIt) {
  const std::vector<Item> items = itemsOf(svgOf(smallScore()));
  const auto bars = ofClass(items, "barline");
  ASSERT_EQ(bars.size(), 2u);
  const auto lines = ofClass(items, "staff-line");
  ASSERT_EQ(lines.size(), 5u);
  const double top = lines.front().y;
  const double bar1 = bars[0].x, bar2 = bars[1].x;
  EXPECT_NEAR(bars[0].y, top, 0.01);
  // Measure 1 is 300 EVPU wide; measure 2 ends at its chart's barline.
  const double left1 = bar1 - 300, left2 = bar1;
  EXPECT_NEAR(bar2 - bar1, 280, 0.01);

  // Heights: middle C (displacement 0 in C major, treble clef) lies 10 steps of 12 EVPU below the top line.
  auto yOfStep = [&](int displacement) { return top + 12 * (10 - displacement); };
  struct Head {
    const char* entry;
    double x;
    int displacement;
  };
  // Measure 1: 24 EVPU in, then evenly over 300 - 48 EVPU by time; measure 2: the chart's positions.
  const Head heads[] = {{"e1", left1 + 24, 0},  {"e2", left1 + 24 + 63, 4},  {"e3", left1 + 24 + 126, 2},
                        {"e3", left1 + 24 + 126, 4}, {"e4", left2 + 30, 7},   {"e6", left2 + 160, 8},
                        {"e7", left2 + 230, -2}};
  for (const Head& head : heads) {
    SCOPED_TRACE(head.entry);
    bool found = false;
    for (const Item& item : ofClass(items, "notehead", head.entry))
      if (std::abs(item.y - yOfStep(head.displacement)) <= kPoint) {
        EXPECT_NEAR(item.x, head.x, kPoint);
        found = true;
      }
    EXPECT_TRUE(found) << "no notehead at step " << head.displacement;
  }
  const auto rests = ofClass(items, "rest", "e5");
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_NEAR(rests[0].x, left2 + 100, kPoint);

  // The treble clef curls around the G line, the second line from the bottom.
  const auto clefs = ofClass(items, "clef");
  ASSERT_EQ(clefs.size(), 1u);
  EXPECT_NEAR(clefs[0].y, top + 72, kPoint);
  EXPECT_LT(clefs[0].x, left1);

  // The note-attached p: 10 EVPU left of entry 2, 50 below its note (G4, 72 below the top line).
  const auto piano = ofClass(items, "expression", "edED:2:0:0");
  ASSERT_EQ(piano.size(), 1u);
  EXPECT_NEAR(piano[0].x, left1 + 87 - 10, kPoint);
  EXPECT_NEAR(piano[0].y, top + 72 + 50, kPoint);
  // The measure-attached f: at beat 3 on the chart (160) plus 6, 140 below the top line.
  const auto forte = ofClass(items, "expression", "otDY:2:0:0");
  ASSERT_EQ(forte.size(), 1u);
  EXPECT_NEAR(forte[0].x, left2 + 160 + 6, kPoint);
  EXPECT_NEAR(forte[0].y, top + 140, kPoint);
}

// Beam pieces by the entry whose beam they belong to: a beam-start flag begins a
// new beam, a secondary-beam-break record cuts the sixteenth beam before its entry.
TEST(Renderer, BeamsFollowBeamStartsAndSecondaryBreaks) {
  const auto beamPieces = [](const simhost::Document& document) {
    std::map<std::string, int> pieces;
    const std::string svg = svgOf(document);
    static const std::regex beam(R"re(<path class="beam" data-id="([^"]*)")re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), beam), end; it != end; ++it) ++pieces[(*it)[1]];
    return pieces;
  };
  struct Case {
    const char* name;
    int breakAt;  // 0-based entry of four sixteenths; -1: none
    bool primary;
    std::map<std::string, int> pieces;
  } cases[] = {
      {"one beam, the sixteenth beam across all four", -1, false, {{"e1", 4}}},
      {"sixteenth beam broken before the third", 2, false, {{"e1", 3}}},
      {"two beams of two", 2, true, {{"e1", 2}, {"e3", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentBuilder b;
    b.staff(1, "Flute").measures(1);
    auto voice = b.voice(1, 1);
    for (int i = 0; i < 4; ++i) {
      voice.note(simhost::kSixteenth, 4);
      if (i == c.breakAt) c.primary ? voice.beamStart() : voice.secondaryBreak();
    }
    voice.note(simhost::kQuarter, 4).note(simhost::kHalf, 4);
    EXPECT_EQ(beamPieces(b.build()), c.pieces);
  }
}

// The free end of each stem (its second point), by entry.
std::map<std::string, double> stemEnds(const std::string& svg) {
  std::map<std::string, double> ends;
  static const std::regex stem(R"re(<line class="stem" data-id="([^"]*)" x1="[-0-9.]+" y1="[-0-9.]+" x2="[-0-9.]+" y2="([-0-9.]+)")re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), stem), end; it != end; ++it) ends[(*it)[1]] = std::stod((*it)[2]);
  return ends;
}

// Tuplets: the number centred over the tuplet's entries, 36 EVPU beyond their stems
// (or beam), and a bracket unless one beam joins exactly the tuplet's entries.
TEST(Renderer, TupletNumbersAndBrackets) {
  struct Case {
    const char* name;
    int32_t unit;      // EDU of each of three notes in the time of two
    int beamStartAt;   // 0-based entry that starts a new beam; -1 none
    bool hidden;
    bool bracket;
  } cases[] = {
      {"eighths under one beam: the beam stands for the bracket", simhost::kEighth, -1, false, false},
      {"quarters: a bracket", simhost::kQuarter, -1, false, true},
      {"eighths whose beam breaks inside the tuplet: a bracket", simhost::kEighth, 1, false, true},
      {"a hidden tuplet is not drawn", simhost::kEighth, -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentBuilder b;
    b.staff(1, "Flute").measures(1);
    auto voice = b.voice(1, 1);
    voice.tuplet(3, c.unit, 2, c.unit);
    for (int i = 0; i < 3; ++i) {
      voice.note(c.unit, 4);
      if (i == c.beamStartAt) voice.beamStart();
    }
    while (voice.position() < 4096) voice.note(simhost::kQuarter, 4);
    simhost::Document document = b.build();
    if (c.hidden) {
      simhost::Bytes tuplet = *document.record({records::tuplet::kTag, 1, 0, 0});
      records::tuplet::flags.set(tuplet.data(), records::tuplet::kHidden);
      document.setRecord({records::tuplet::kTag, 1, 0, 0}, tuplet);
    }
    const std::string svg = svgOf(document);
    const std::vector<Item> items = itemsOf(svg);
    const auto numbers = ofClass(items, "tuplet-number", "edTU:1:0:0");
    const bool bracketDrawn = svg.find("class=\"tuplet-bracket\"") != std::string::npos;
    EXPECT_EQ(bracketDrawn, c.bracket);
    if (c.hidden) {
      EXPECT_TRUE(numbers.empty());
      continue;
    }
    ASSERT_EQ(numbers.size(), 1u);
    const auto first = ofClass(items, "notehead", "e1"), last = ofClass(items, "notehead", "e3");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NEAR(numbers[0].x, (first[0].x + last[0].x + 28) / 2, kPoint);
    // Stems up (G4): the number stands 36 EVPU above the highest stem end of the tuplet.
    const auto ends = stemEnds(svg);
    const double highest = std::min({ends.at("e1"), ends.at("e2"), ends.at("e3")});
    EXPECT_NEAR(numbers[0].y, highest - 36, kPoint);
    if (c.bracket) {
      static const std::regex bracket(R"re(class="tuplet-bracket" data-id="edTU:1:0:0" d="M([-0-9.]+) ([-0-9.]+)L([-0-9.]+) ([-0-9.]+)L.*L([-0-9.]+) ([-0-9.]+)L([-0-9.]+) ([-0-9.]+)")re");
      std::smatch m;
      ASSERT_TRUE(std::regex_search(svg, m, bracket));
      EXPECT_NEAR(std::stod(m[1]), first[0].x, kPoint);
      EXPECT_NEAR(std::stod(m[4]), numbers[0].y, kPoint);
      EXPECT_GT(std::stod(m[2]), std::stod(m[4])) << "the hook points down to the notes";
      EXPECT_NEAR(std::stod(m[7]), last[0].x + 28, kPoint);
    }
  }
}

// Noteheads by their notehead modification: the character through the music-font
// table, the size in percent, the offset (up positive); an unknown character is a
// box with its code.
TEST(Renderer, NoteheadsByCharacterSizeAndOffset) {
  struct Case {
    const char* name;
    uint16_t character;
    int16_t size;
    int16_t horizontal, vertical;
    std::string glyphClass;  // "notehead" or "missing-glyph notehead"
  } cases[] = {
      {"the usual head, smaller and moved", 0, 60, 10, 12, "notehead"},
      {"an x head", 0xC0, 100, -6, 0, "notehead"},
      {"a character the table does not know", 0x21, 100, 0, 0, "missing-glyph notehead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentBuilder b;
    b.staff(1, "Flute").measures(1);
    b.voice(1, 1).note(simhost::kHalf, 4).note(simhost::kHalf, 4).notehead(c.character, c.size);
    simhost::Document document = b.build();
    const simhost::RecordKey key{records::notehead::kTag, 2, 1, 0};
    simhost::Bytes head = *document.record(key);
    records::notehead::horizontalOffset.set(head.data(), c.horizontal);
    records::notehead::verticalOffset.set(head.data(), c.vertical);
    document.setRecord(key, head);
    // The same document without the modification gives the head's own place and size.
    simhost::Document usual = document;
    usual.eraseRecord(key);
    const std::vector<Item> usualItems = itemsOf(svgOf(usual));
    const auto plain = ofClass(usualItems, "notehead", "e2");
    ASSERT_EQ(plain.size(), 1u);
    const std::string svg = svgOf(document);
    const std::vector<Item> items = itemsOf(svg);
    EXPECT_TRUE(ofClass(items, "notehead", "e2").empty());
    if (c.glyphClass != "notehead") {
      EXPECT_NE(svg.find("class=\"" + c.glyphClass + "\" data-id=\"edNH:2:1:0\""), std::string::npos);
      continue;
    }
    const auto modified = ofClass(items, "notehead", "edNH:2:1:0");
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_NEAR(modified[0].x, plain[0].x + c.horizontal, 0.01);
    EXPECT_NEAR(modified[0].y, plain[0].y - c.vertical, 0.01);
    const auto scaleOf = [](const std::string& text, const std::string& id) {
      std::smatch m;
      const std::regex pattern("class=\"notehead\" data-id=\"" + id + "\"[^>]*scale\\(([-0-9.]+)");
      return std::regex_search(text, m, pattern) ? std::stod(m[1]) : 0.0;
    };
    EXPECT_NEAR(scaleOf(svg, "edNH:2:1:0") / scaleOf(svgOf(usual), "e2"), c.size / 100.0, 0.02);
  }
}

// A one-line staff (a custom line set of the middle line) under a five-line one:
// its bar lines reach a space above and below its line.
TEST(Renderer, AOneLineStaffHasBarLinesASpaceAboveAndBelowItsLine) {
  DocumentBuilder b;
  b.staff(1, "Violin").staff(2, "Woodblock").measures(2);
  b.voice(2, 1).note(simhost::kWhole, 4);
  simhost::Document document = b.build();
  namespace st = records::staff;
  simhost::Bytes oneLine = *document.record({st::kTag, 2, 0, 0});
  st::notation.set(oneLine.data(), st::kCustomLines);
  st::lineMask.set(oneLine.data(), 1u << 2);  // the middle line only
  document.setRecord({st::kTag, 2, 0, 0}, oneLine);
  const std::vector<Item> items = itemsOf(svgOf(document));
  const auto lines = ofClass(items, "staff-line");
  ASSERT_EQ(lines.size(), 6u);
  const double violinTop = lines.front().y, line = lines.back().y;
  int bars = 0;
  for (const Item& bar : ofClass(items, "barline"))
    if (bar.y > violinTop + 96 + kPoint) {
      EXPECT_NEAR(bar.y, line - 24, 0.01);
      ++bars;
    }
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(ofClass(items, "notehead", "e1").size(), 1u);
}

// Text blocks shown in a measure of a staff stand at their stored position from
// the measure's left edge and the staff's top line (up positive).
TEST(Renderer, TextBlocksOfAStaffAtTheirPositions) {
  DocumentBuilder b;
  b.staff(1, "Flute").measures(2).measureWidth(1, 300);
  b.textBlock(1, 2, "^font(Times)^size(14)Solo", 40, 30);
  const std::string svg = svgOf(b.build());
  const std::vector<Item> items = itemsOf(svg);
  const auto bars = ofClass(items, "barline");
  ASSERT_EQ(bars.size(), 2u);
  const double top = ofClass(items, "staff-line").front().y;
  const auto blocks = ofClass(items, "text-block", "dtmt:1:2:0");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_NEAR(blocks[0].x, bars[0].x + 40, kPoint);
  EXPECT_NEAR(blocks[0].y, top - 30, kPoint);
}

// Staff systems, pages and groups are host records whose first key is no measure:
// they are listed as not drawn, but never boxed at the measure of that number.
TEST(Renderer, SystemRecordsAreNotBoxedAtAMeasure) {
  DocumentBuilder b;
  b.staff(1, "Flute").staff(2, "Oboe").measures(2);
  b.system(1, 1, 3, -300).page(1, 1, 3000).group(1, 1, 1, 2, "Winds");
  std::string error;
  const auto result = render::renderPage(b.build(), {}, error);
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(result->svg.find("class=\"unknown\""), std::string::npos);
  EXPECT_EQ(result->notUnderstood, (std::vector<std::string>{"SDNG", "SOPG", "SOS2"}));
}

TEST(Renderer, DrawsTheStaffNameWithItsGermanLettersAsOutlines) {
  const std::string svg = svgOf(smallScore());
  EXPECT_NE(svg.find("class=\"staff-name\""), std::string::npos);
  EXPECT_EQ(svg.find("<text"), std::string::npos) << "letters are outlines, not text that needs a font";
  EXPECT_EQ(svg.find("missing-glyph"), std::string::npos);
}

TEST(Renderer, MarksWhatItDoesNotUnderstandAndListsItOnce) {
  simhost::Document document = smallScore();
  document.setRecord({records::makeTag("otZZ"), 1, 0, 0}, simhost::Bytes(12, 0));
  document.setRecord({records::makeTag("otZZ"), 2, 0, 0}, simhost::Bytes(12, 0));
  // An articulation whose character the music-font table does not know.
  simhost::Bytes definition(records::articulation_definition::kSize, 0);
  records::articulation_definition::character.set(definition.data(), 0x7F);
  document.setRecord({records::articulation_definition::kTag, 1, 0, 0}, definition);
  simhost::Bytes articulation(records::articulation::kSize, 0);
  records::articulation::definition.set(articulation.data(), 1);
  document.setRecord({records::articulation::kTag, 1, 0, 0}, articulation);

  std::string error;
  const auto result = render::renderPage(document, {}, error);
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(result->notUnderstood, std::vector<std::string>{"otZZ"});
  EXPECT_NE(result->svg.find("class=\"unknown\" data-id=\"otZZ:1:0:0\""), std::string::npos);
  EXPECT_NE(result->svg.find("class=\"unknown\" data-id=\"otZZ:2:0:0\""), std::string::npos);
  EXPECT_NE(result->svg.find("class=\"missing-glyph\" data-id=\"edAR:1:0:0\""), std::string::npos);
}

TEST(Renderer, RefusesAPageTheDocumentDoesNotHave) {
  std::string error;
  render::RenderOptions options;
  options.page = 3;
  EXPECT_FALSE(render::renderPage(smallScore(), options, error));
  EXPECT_EQ(error, "the document has 1 page(s); there is no page 3");
}

TEST(Renderer, SpacingCommandMovesTheBarLinesByTheWidthItAdded) {
  const std::string source = std::string(NOCTAVO_SOURCE_DIR) + "/examples/sonatina-charted.json";
  testing_support::TempFolder folder;
  const std::string expanded = (folder / "expanded.json").string();
  const auto run = cli_testing::runNoctavo(
      {"run", source, "--command", "Expand", "--select", "2-4", "--shift", "-o", expanded});
  ASSERT_EQ(run.status, 0) << run.err;
  const simhost::Document before = simhost::loadDocument(source);
  const simhost::Document after = simhost::loadDocument(expanded);
  render::RenderOptions firstLine;
  firstLine.measures = render::Range{1, 5};
  const auto barsBefore = ofClass(itemsOf(svgOf(before, firstLine)), "barline");
  const auto barsAfter = ofClass(itemsOf(svgOf(after, firstLine)), "barline");
  ASSERT_EQ(barsBefore.size(), barsAfter.size());
  // Each bar line moves by what the command added to its measure and those before it.
  std::map<std::string, double> added;
  double sum = 0;
  for (int32_t measure = 1; measure <= 5; ++measure) {
    sum += render::measureWidth(after, measure) - render::measureWidth(before, measure);
    added[render::measureItem(measure)] = sum;
  }
  EXPECT_EQ(added["m1"], 0);
  EXPECT_EQ(added["m4"], 60) << "Expand by 20 on measures 2-4";
  for (size_t i = 0; i < barsBefore.size(); ++i) {
    SCOPED_TRACE(barsBefore[i].id);
    ASSERT_EQ(barsBefore[i].id, barsAfter[i].id);
    EXPECT_NEAR(barsAfter[i].x - barsBefore[i].x, added[barsBefore[i].id], 0.01);
  }
}

TEST(Renderer, BeforeAndAfterHighlightsWhatChanged) {
  const simhost::Document before = smallScore();
  simhost::Document after = before;
  simhost::Bytes measure = *after.record({records::measure::kTag, 1, 0, 0});
  records::measure::width.set(measure.data(), 340);
  after.setRecord({records::measure::kTag, 1, 0, 0}, measure);
  const std::set<std::string> items = render::changedItems(before, after);
  EXPECT_EQ(items, (std::set<std::string>{"SOMS:1:0:0", "m1"}));
  std::string error;
  const auto svg = render::renderBeforeAfter(before, after, {}, error);
  ASSERT_TRUE(svg) << error;
  EXPECT_NE(svg->find("data-version=\"Before\""), std::string::npos);
  EXPECT_NE(svg->find("data-version=\"After\""), std::string::npos);
  // The moved bar line is red in the second picture only.
  const size_t second = svg->find("data-version=\"After\"");
  const std::string redBar = "class=\"barline\" data-id=\"m1\"";
  auto barIsRed = [&](size_t from, size_t to) {
    const size_t at = svg->find(redBar, from);
    return at < to && svg->substr(at, svg->find('>', at) - at).find("stroke=\"#d01c1c\"") != std::string::npos;
  };
  ASSERT_NE(svg->find(redBar), std::string::npos);
  EXPECT_FALSE(barIsRed(0, second));
  EXPECT_TRUE(barIsRed(second, svg->size()));
}

TEST(RenderCommand, WritesTheFileOrSaysWhyNot) {
  const std::string source = std::string(NOCTAVO_SOURCE_DIR) + "/examples/dynamics.json";
  testing_support::TempFolder folder;
  const std::string svg = (folder / "page.svg").string();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;  // on stdout for success, else on stderr
  };
  const Case cases[] = {
      {{"render", source, "--select", "1-2,2", "-o", svg}, 0, "page 1 of 1 written to " + svg + "\n"},
      {{"render", source, "--page", "2", "-o", svg}, 2, "noctavo render: the document has 1 page(s); there is no page 2\n"},
      {{"render", source, "--select", "30-40", "-o", svg}, 2,
       "noctavo render: the selection does not fit the document (10 measures, 2 staves)\n"},
      {{"render", source, "--select", "4-2", "-o", svg}, 2,
       "noctavo render: '4-2' is no selection (measures M1-M2, optionally staves S1-S2 after a comma)\n"},
      {{"render", source}, 2, "noctavo render: expected -o FILE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const auto run = cli_testing::runNoctavo(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE((c.status == 0 ? run.out : run.err).starts_with(c.message)) << run.out << run.err;
  }
  // The first case drew staff 2 only, measures 1 and 2.
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ofClass(itemsOf(text), "barline").size(), 2u);
  EXPECT_EQ(ofClass(itemsOf(text), "staff-line").size(), 5u);
}

// Pictures of the examples, under the build folder for a person to open.
TEST(Renderer, WritesPicturesOfTheExamples) {
  const std::filesystem::path folder = std::filesystem::path(NOCTAVO_BINARY_DIR) / "render-examples";
  std::filesystem::create_directories(folder);
  for (const char* name : {"sonatina", "sonatina-charted", "dynamics"}) {
    SCOPED_TRACE(name);
    const simhost::Document document =
        simhost::loadDocument(std::string(NOCTAVO_SOURCE_DIR) + "/examples/" + name + ".json");
    std::string error;
    const auto result = render::renderPage(document, {}, error);
    ASSERT_TRUE(result) << error;
    EXPECT_TRUE(result->notUnderstood.empty());
    EXPECT_EQ(result->svg.find("missing-glyph"), std::string::npos);
    for (const char* ending : {".png", ".pdf"}) {
      const std::filesystem::path file = folder / (std::string(name) + ending);
      ASSERT_TRUE(render::writePicture(result->svg, file.string(), error)) << error;
      std::ifstream in(file, std::ios::binary);
      std::string head(4, '\0');
      in.read(head.data(), 4);
      EXPECT_EQ(head, std::string(ending) == ".png" ? std::string("\x89PNG") : std::string("%PDF"));
      EXPECT_GT(std::filesystem::file_size(file), 10000u);
    }
  }
}

}  // namespace
