// What a note's fields mean in a key, the other spelling of a note, and the
// host's three pitch conversions as the plug-in reaches them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/records/pitch.h"
#include "tests/simhost/test_host.h"

namespace {

namespace p = records::pitch;
using p::NoteFields;
using p::Spelling;

struct InKeyCase {
  const char* name;
  int32_t key;
  NoteFields note;
  Spelling spelling;
  int32_t midi;
};

const InKeyCase kInKey[] = {
    {"MiddleCInC", 0, {0, 0}, {0, 0}, 60},
    {"CSharpInC", 0, {0, 1}, {0, 1}, 61},
    {"TonicOfEFlatMajor", -3, {0, 0}, {2, -1}, 63},
    {"AFlatInEFlatMajor", -3, {3, 0}, {5, -1}, 68},
    {"ANaturalInEFlatMajor", -3, {3, 1}, {5, 0}, 69},
    {"DBelowTheTonicOfEFlat", -3, {-1, 0}, {1, 0}, 62},
    {"FSharpInDMajor", 2, {2, 0}, {3, 1}, 66},
    {"FNaturalInDMajor", 2, {2, -1}, {3, 0}, 65},
    {"BInGMajorOctaveBelow", 1, {-5, 0}, {-1, 0}, 59},
    {"CFlatInGFlatMajor", -6, {-4, 0}, {0, -1}, 59},
    {"DoubleSharpInC", 0, {3, 2}, {3, 2}, 67},
    {"NonlinearKeyReadsAsC", 16384 + 3, {4, 0}, {4, 0}, 67},
    {"LowestKey", 0, {-35, 0}, {-35, 0}, 0},
};

class PitchInKey : public ::testing::TestWithParam<InKeyCase> {};

TEST_P(PitchInKey, SpellingAndItsInverseAndMidiKey) {
  const InKeyCase& c = GetParam();
  EXPECT_EQ(p::spellInKey(c.note, c.key), c.spelling);
  EXPECT_EQ(p::midiKey(c.spelling), c.midi);
  EXPECT_EQ(p::noteInKey(c.spelling, c.key), c.note);
}

INSTANTIATE_TEST_SUITE_P(Notes, PitchInKey, ::testing::ValuesIn(kInKey),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PitchInKey, EveryNoteReadsBackInEveryKey) {
  for (int32_t key = -7; key <= 7; ++key)
    for (int32_t step = -20; step <= 20; ++step)
      for (int32_t accidental = -2; accidental <= 2; ++accidental) {
        const Spelling s{step, accidental};
        EXPECT_EQ(p::spellInKey(p::noteInKey(s, key), key), s) << key << " " << step << " " << accidental;
      }
}

TEST(Enharmonic, OneSpellingOnTheNeighbouringLetterOrNone) {
  struct Case {
    Spelling from;
    std::optional<Spelling> to;
  };
  const Case cases[] = {
      {{3, 1}, Spelling{4, -1}},    // F sharp -> G flat
      {{4, -1}, Spelling{3, 1}},    // G flat -> F sharp
      {{6, 0}, Spelling{7, -1}},    // B -> C flat, one octave up
      {{0, 0}, Spelling{-1, 1}},    // C -> B sharp below
      {{2, 1}, Spelling{3, 0}},     // E sharp -> F
      {{1, 0}, std::nullopt},       // D natural: only double accidentals
      {{4, 0}, std::nullopt},       // G natural
      {{5, 0}, std::nullopt},       // A natural
      {{3, 2}, std::nullopt},       // a double sharp is not respelled
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p::enharmonic(c.from), c.to) << c.from.step << "/" << c.from.accidental;
    if (c.to) EXPECT_EQ(p::midiKey(*c.to), p::midiKey(c.from));
  }
}

TEST(MidiKeyNames, EveryKeyReadsBackAndOthersAreRefused) {
  for (int32_t key = 0; key <= 127; ++key) EXPECT_EQ(p::parseMidiKeyName(p::midiKeyName(key)), key) << key;
  EXPECT_EQ(p::midiKeyName(60), "C4");
  EXPECT_EQ(p::midiKeyName(61), "C#4");
  EXPECT_EQ(p::midiKeyName(0), "C-1");
  EXPECT_EQ(p::midiKeyName(128), "");
  EXPECT_EQ(p::midiKeyName(-1), "");
  EXPECT_EQ(p::parseMidiKeyName("c#5"), 73);
  EXPECT_EQ(p::parseMidiKeyName("Bb3"), 58);
  EXPECT_EQ(p::parseMidiKeyName("C##4"), 61);  // one sign counts; the option layer adds the other
  for (const char* bad : {"", "H4", "C", "C#", "4", "C4x", "C123", "G9#", "Cb-1", "G#9"})
    EXPECT_EQ(p::parseMidiKeyName(bad), std::nullopt) << bad;
}

TEST(HostPitchCalls, ConvertThroughTheExportedFunctions) {
  simhost::testing::PluginOnHost p;
  simhost::Bytes note(records::exnote::kSize, 0);
  records::exnote::displacement.set(note.data(), 3);
  int32_t key = -5;
  ASSERT_EQ(p.fx.NoteToMidi(note.data(), -3, &key), 1);
  EXPECT_EQ(key, 68);  // A flat 4 in E flat major
  records::exnote::alteration.set(note.data(), 4);  // A flat raised four: beyond a double sharp
  key = -5;
  EXPECT_EQ(p.fx.NoteToMidi(note.data(), -3, &key), 0);
  EXPECT_EQ(key, -5);
  records::exnote::alteration.set(note.data(), 0);
  records::exnote::displacement.set(note.data(), 80);  // far above the keys
  EXPECT_EQ(p.fx.NoteToMidi(note.data(), 0, &key), 0);
  EXPECT_EQ(p.fx.NoteToMidi(nullptr, 0, &key), 0);

  std::array<char, 8> name{};
  ASSERT_EQ(p.fx.MidiNoteToString(61, name.data(), name.size()), 1);
  EXPECT_STREQ(name.data(), "C#4");
  EXPECT_EQ(p.fx.MidiNoteToString(61, name.data(), 3), 0);  // "C#4" and its terminator need 4
  EXPECT_STREQ(name.data(), "");
  EXPECT_EQ(p.fx.MidiNoteToString(200, name.data(), name.size()), 0);

  ASSERT_EQ(p.fx.StringToMidiNote("C4", &key), 1);
  EXPECT_EQ(key, 60);
  EXPECT_EQ(p.fx.StringToMidiNote("nothing", &key), 0);
  EXPECT_EQ(p.fx.StringToMidiNote(nullptr, &key), 0);
}

}  // namespace
