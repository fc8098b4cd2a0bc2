// How a lyric text splits into syllables, the host's two syllable calls as the
// plug-in reaches them, and the rule of what an entry sounds on playback.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "host/records/lyrics.h"
#include "host/records/playback.h"
#include "simhost/document/document_builder.h"
#include "tests/simhost/test_host.h"

namespace {

namespace l = records::lyrics;
namespace si = records::syllable_info;

// "text" with "-" after a hyphenated syllable, one per syllable.
std::string described(std::string_view text) {
  // Wraps each syllable in brackets and appends '-' when it is hyphenated, so "Al-le" gives
  // "[Al-][le]".
  std::string out;
  for (const l::Syllable& s : l::syllables(text)) out += "[" + s.text + (s.hyphenated ? "-" : "") + "]";
  return out;
}

struct SplitCase {
  const char* text;
  const char* syllables;
};

// Blanks, tabs and line breaks separate syllables, and a hyphen ends a hyphenated one. Inserts
// such as ^font(...) vanish and the text around them joins, so "Hal^nfx(2)le-" gives "Halle-";
// "^^" stands for one caret. A 0xA0 byte is not a blank and forms its own syllable. Stray hyphens
// yield nothing, as do empty text and an unclosed insert.
TEST(LyricSyllables, SplitAtBlanksAndHyphensAndPassInsertsOver) {
  const SplitCase cases[] = {
      {"Al-le mei-ne", "[Al-][le][mei-][ne]"},
      {"  C\tF\r\nBb ", "[C][F][Bb]"},
      {"^font(Times)^size(12)Hal^nfx(2)le-lu-ja", "[Halle-][lu-][ja]"},
      {"a^^b c", "[a^b][c]"},
      {"word \xA0 end", "[word][\xA0][end]"},
      {"--lone-- -", "[lone-]"},
      {"Sing^efx(bold) -on", "[Sing][on]"},
      {"", ""},
      {"^size(", ""},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(described(c.text), c.syllables) << c.text;
}

// Before any insert the font has an empty name and size 12; the inserts then set name and size,
// and italic sets style 2. offset and end delimit a syllable in the raw text, numbers start at 1,
// and replacing a syllable keeps the inserts and its hyphen.
TEST(LyricSyllables, KeepTheFontInForceAndWhereEachStands) {
  const std::string text = "do ^font(Arial)^size(10)^efx(italic)re-mi";
  const std::vector<l::Syllable> all = l::syllables(text);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].font.fontName, "");
  EXPECT_EQ(all[0].font.size, 12);
  EXPECT_EQ(all[1].font.fontName, "Arial");
  EXPECT_EQ(all[1].font.size, 10);
  EXPECT_EQ(all[1].font.style, 2);
  EXPECT_EQ(text.substr(all[1].offset, all[1].end - all[1].offset), "re");
  EXPECT_EQ(all[2].number, 3);
  EXPECT_EQ(l::withSyllableReplaced(text, all[1], "fa"), "do ^font(Arial)^size(10)^efx(italic)fa-mi");
  // As tested, width is characters times size times 2: 2 * 10 * 2 = 40.
  EXPECT_EQ(l::syllableWidth("re", 10), 40);
}

TEST(HostSyllableCalls, IterateAndLookUpThroughTheExportedFunctions) {
  // Font slot 3 is Times New Roman, so the verse's first insert selects font 3. The unknown font
  // "Nowhere" leaves font 3 in force and is never added, and "e" and "lei" join into "elei".
  simhost::DocumentBuilder b;
  b.staff(1, "Voice").measures(1).font(0, "Maestro").font(3, "Times New Roman");
  b.lyric(0, 1, "^font(Times New Roman)^size(14)Ky-ri-e e^font(Nowhere)lei");
  simhost::testing::PluginOnHost p(b.build());
  std::array<uint8_t, si::kSize> info{};
  std::vector<std::string> texts;
  int32_t next = 0;
  // GetSyllable advances `next` itself and returns 0 after the last syllable, which ends the loop.
  while (p.fx.GetSyllable(records::lyric_text::kVerseTag, 1, &next, info.data(), info.size()))
    texts.push_back(std::string(reinterpret_cast<const char*>(info.data())) + "/" +
                    std::to_string(si::number.get(info.data())) + "/" + std::to_string(si::font.get(info.data())) +
                    (si::hyphenated.get(info.data()) ? "-" : ""));
  EXPECT_EQ(texts, (std::vector<std::string>{"Ky/1/3-", "ri/2/3-", "e/3/3", "elei/4/3"}));

  // SyllableInfo takes a 1-based syllable number: 2 is "ri" in size 14, with width 2 * 14 * 2.
  ASSERT_EQ(p.fx.SyllableInfo(records::lyric_text::kVerseTag, 1, 2, info.data(), info.size()), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(info.data()), "ri");
  EXPECT_EQ(si::fontSize.get(info.data()), 14);
  EXPECT_EQ(si::width.get(info.data()), 2 * 14 * 2);
  EXPECT_EQ(p.fx.SyllableInfo(records::lyric_text::kVerseTag, 1, 5, info.data(), info.size()), 0);
  EXPECT_EQ(p.fx.SyllableInfo(records::lyric_text::kVerseTag, 1, 0, info.data(), info.size()), 0);
  EXPECT_EQ(p.fx.SyllableInfo(records::lyric_text::kChorusTag, 1, 1, info.data(), info.size()), 0);  // no chorus
  EXPECT_EQ(p.fx.SyllableInfo(records::measure::kTag, 1, 1, info.data(), info.size()), 0);  // not a lyric text
  // A buffer one byte short of si::kSize is refused.
  EXPECT_EQ(p.fx.SyllableInfo(records::lyric_text::kVerseTag, 1, 1, info.data(), si::kSize - 1), 0);
  next = 0;
  EXPECT_EQ(p.fx.GetSyllable(records::lyric_text::kVerseTag, 1, &next, nullptr, si::kSize), 0);
  EXPECT_FALSE(p.host.document().fonts().contains(4));  // "Nowhere" is looked up, never added
}

// An entry of two notes (C4 and F4 in C major), with flags.
simhost::Bytes twoNoteEntry(uint32_t entryFlags, uint32_t upperNoteFlags = 0) {
  namespace e = records::exentry;
  namespace n = records::exnote;
  // The first note keeps displacement 0, the tonic; the second sits three steps above it, which is
  // F4 in C major.
  simhost::Bytes entry(e::kSize, 0);
  e::flags.set(entry.data(), e::kIsNote | entryFlags);
  e::noteCount.set(entry.data(), 2);
  n::displacement.set(entry.data() + e::noteOffset(1), 3);
  n::flags.set(entry.data() + e::noteOffset(1), upperNoteFlags);
  return entry;
}

TEST(PlaybackRule, SaysWhatAnEntrySounds) {
  namespace e = records::exentry;
  // The playback version's single key, sounded in place of the written notes.
  const std::array<int16_t, 1> version{84};
  using Keys = std::vector<int32_t>;
  // The second argument is the key: 0 gives C4 and F4 (60, 65), and 2 moves both to D4 and G4 (62,
  // 67).
  EXPECT_EQ(records::playback::soundingKeys(twoNoteEntry(0).data(), 0, {}), (Keys{60, 65}));
  EXPECT_EQ(records::playback::soundingKeys(twoNoteEntry(0, records::exnote::kNotPlayed).data(), 0, {}), (Keys{60}));
  EXPECT_EQ(records::playback::soundingKeys(twoNoteEntry(e::kNotPlayed).data(), 0, {}), Keys{});
  // A playback version sounds in place of the written entry, muted or not.
  EXPECT_EQ(records::playback::soundingKeys(twoNoteEntry(e::kNotPlayed | e::kHasPlaybackVersion).data(), 0, version),
            (Keys{84}));
  EXPECT_EQ(records::playback::soundingKeys(twoNoteEntry(0).data(), 2, {}), (Keys{62, 67}));  // D major: from its tonic D
}

}  // namespace
