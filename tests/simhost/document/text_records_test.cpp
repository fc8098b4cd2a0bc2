// Records of variable length, the two forms of 'SODT' chosen by the version
// argument, the font table and the current part, through the exported FX_ functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simhost/document/stored_records.h"
#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;
namespace older = records::expression_definition;
namespace newer = records::expression_definition2004;
constexpr uint32_t kText = records::block_text::kTag;
constexpr uint32_t kDefinition = older::kTag;

// Keeps the terminating zero, so a text of n characters gives n + 1 bytes; "p" gives 2.
std::vector<uint8_t> textBytes(const std::string& text) { return {text.c_str(), text.c_str() + text.size() + 1}; }

TEST(HostTextRecords, AVariableLengthRecordKeepsItsLength) {
  PluginOnHost p;
  const std::vector<uint8_t> text = textBytes("^nfx(0)dolce");
  // Saved at key 3 as a record of exactly its own length.
  ASSERT_EQ(p.fx.SaveEData(kText, 3, 0, 0, text.data(), uint32_t(text.size())), 1);

  uint32_t size = 0;
  // The size query reports the stored length, not a fixed size for the tag.
  ASSERT_EQ(p.fx.LoadEData(kText, 3, 0, 0, nullptr, &size), 1);
  EXPECT_EQ(size, text.size());
  // Filled with 0xFF so that any byte written past the record would show.
  std::vector<uint8_t> buffer(100, 0xFF);
  size = uint32_t(buffer.size());
  ASSERT_EQ(p.fx.LoadEData(kText, 3, 0, 0, buffer.data(), &size), 1);
  EXPECT_EQ(size, text.size());
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), text);
  EXPECT_EQ(buffer[size], 0xFF);  // nothing written past the record

  // A shorter text replaces the record and its length.
  const std::vector<uint8_t> shorter = textBytes("p");
  ASSERT_EQ(p.fx.SaveEData(kText, 3, 0, 0, shorter.data(), uint32_t(shorter.size())), 1);
  EXPECT_EQ(*p.host.document().record({kText, 3, 0, 0}), shorter);

  int32_t created = 0;
  // The new key is one above the record at 3, so 4.
  ASSERT_EQ(p.fx.CreateEData(kText, 1, 0, 0, fx::kKey1, text.data(), uint32_t(text.size()), &created), 1);
  EXPECT_EQ(created, 4);
  EXPECT_EQ(*p.host.document().record({kText, 4, 0, 0}), text);
}

TEST(HostTextRecords, WrongSizesAreRefused) {
  PluginOnHost p;
  // Longer than every size tried below, so no call reads past its end.
  const std::vector<uint8_t> big(records::block_text::kMaxSize + 1, 'x');
  const std::vector<uint8_t> text = textBytes("cantabile");
  ASSERT_EQ(p.fx.SaveEData(kText, 1, 0, 0, text.data(), uint32_t(text.size())), 1);
  // A copy of the document, to show that none of the refused calls changed it.
  const Document before = p.host.document();
  int32_t created = 0;

  struct Case {
    const char* name;
    uint32_t tag;
    uint32_t size;
    uint32_t version;
  } cases[] = {
      {"an empty text", kText, 0, fx::kInterfaceVersion},
      {"a text longer than a text can be", kText, records::block_text::kMaxSize + 1, fx::kInterfaceVersion},
      {"an older definition without its text's terminator", kDefinition, older::kHeaderSize, older::kVersion},
      {"a newer definition shorter than its block", kDefinition, newer::kBlockSize - 1, newer::kVersion},
      {"a definition beyond the largest", kDefinition, older::kReadSize + 1, older::kVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Key 2 has no record, and both save and create must refuse each size for its tag and version.
    EXPECT_EQ(p.fx.SaveEData(c.tag, 2, 0, 0, big.data(), c.size, c.version), 0);
    EXPECT_EQ(p.fx.CreateEData(c.tag, 2, 0, 0, fx::kKey1, big.data(), c.size, &created, c.version), 0);
  }
  // A buffer too small for the stored text is refused and left alone.
  std::vector<uint8_t> buffer(text.size() - 1, 0xAA);
  uint32_t size = uint32_t(buffer.size());
  EXPECT_EQ(p.fx.LoadEData(kText, 1, 0, 0, buffer.data(), &size), 0);
  EXPECT_EQ(buffer, std::vector<uint8_t>(text.size() - 1, 0xAA));
  EXPECT_TRUE(p.host.document() == before);
}

TEST(HostTextRecords, TheVersionArgumentChoosesTheDefinitionsForm) {
  PluginOnHost p;  // a host of 2009
  // The older form holds its text at kTextOffset, in a record sized for five characters.
  std::vector<uint8_t> olderForm(older::sizeForText(5), 0);
  std::memcpy(olderForm.data() + older::kTextOffset, "Largo", 5);
  std::vector<uint8_t> newerForm(newer::sizeForDescription(4), 0);
  newer::textBlock.set(newerForm.data(), 12);
  std::memcpy(newerForm.data() + newer::kDescriptionOffset, "slow", 4);
  // Saved at the same key, the two forms live side by side: the newer save does not replace the
  // older one.
  ASSERT_EQ(p.fx.SaveEData(kDefinition, 1, 0, 0, olderForm.data(), uint32_t(olderForm.size()), older::kVersion), 1);
  ASSERT_EQ(p.fx.SaveEData(kDefinition, 1, 0, 0, newerForm.data(), uint32_t(newerForm.size()), newer::kVersion), 1);

  // Only the older version reads back the older form; both newer versions read the same newer
  // form.
  for (uint32_t version : {older::kVersion, newer::kVersion, newer::kNewerFlavourVersion}) {
    SCOPED_TRACE(version);
    // kReadSize is the largest definition size accepted, so either form fits.
    std::vector<uint8_t> buffer(older::kReadSize, 0);
    uint32_t size = uint32_t(buffer.size());
    ASSERT_EQ(p.fx.LoadEData(kDefinition, 1, 0, 0, buffer.data(), &size, version), 1);
    // Trimmed to the size the load reported, so the whole record is compared.
    buffer.resize(size);
    EXPECT_EQ(buffer, version == older::kVersion ? olderForm : newerForm);
  }

  // Deleting the definition deletes both forms.
  ASSERT_EQ(p.fx.DeleteEData(kDefinition, 1, 0, 0), 1);
  uint32_t size = 0;
  // After the delete, neither form can be read.
  EXPECT_EQ(p.fx.LoadEData(kDefinition, 1, 0, 0, nullptr, &size, older::kVersion), 0);
  EXPECT_EQ(p.fx.LoadEData(kDefinition, 1, 0, 0, nullptr, &size, newer::kVersion), 0);
  // With both forms gone, a second delete finds nothing.
  EXPECT_EQ(p.fx.DeleteEData(kDefinition, 1, 0, 0), 0);
}

TEST(HostTextRecords, AHostBefore2004HasOnlyTheOlderForm) {
  PluginOnHost p;
  p.host.setVersionNumber(0x08000000);
  ASSERT_EQ(p.host.versionYear(), 2003);
  std::vector<uint8_t> newerForm(newer::kBlockSize, 0);
  int32_t created = 0;
  // A newer-form save and create are both refused on a 2003 host.
  EXPECT_EQ(p.fx.SaveEData(kDefinition, 1, 0, 0, newerForm.data(), uint32_t(newerForm.size()), newer::kVersion), 0);
  EXPECT_EQ(p.fx.CreateEData(kDefinition, 1, 0, 0, fx::kKey1, newerForm.data(), uint32_t(newerForm.size()), &created,
                             newer::kVersion),
            0);
  std::vector<uint8_t> olderForm(older::sizeForText(1), 0);
  ASSERT_EQ(p.fx.SaveEData(kDefinition, 1, 0, 0, olderForm.data(), uint32_t(olderForm.size()), older::kVersion), 1);
  uint32_t size = 0;
  // Even after the older save, a 2003 host has no newer form to read.
  EXPECT_EQ(p.fx.LoadEData(kDefinition, 1, 0, 0, nullptr, &size, newer::kVersion), 0);
}

TEST(HostTextRecords, FontTableAndCurrentPart) {
  Document document = smallScore();
  document.setFont(0, "Maestrale");
  document.setFont(5, "B\xF6hm Serif");
  PluginOnHost p(std::move(document));

  // 32 bytes are more than enough for either name.
  char name[32] = {};
  ASSERT_EQ(p.fx.FontNumToName(5, name, sizeof name), 1);
  EXPECT_STREQ(name, "B\xF6hm Serif");
  int32_t number = -1;
  ASSERT_EQ(p.fx.FontNameToNum("Maestrale", &number), 1);
  EXPECT_EQ(number, 0);

  // Unknown fonts and buffers too small for the name are refused; the name is left empty.
  std::strcpy(name, "old");
  EXPECT_EQ(p.fx.FontNumToName(4, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  std::strcpy(name, "old");
  // Ten bytes leave no room for the terminator, so the call is refused.
  EXPECT_EQ(p.fx.FontNumToName(5, name, 10), 0);  // the name has 10 characters
  EXPECT_STREQ(name, "");
  EXPECT_EQ(p.fx.FontNumToName(5, nullptr, 32), 0);
  number = -1;
  // A null name is refused and leaves the number untouched.
  EXPECT_EQ(p.fx.FontNameToNum(nullptr, &number), 0);
  EXPECT_EQ(number, -1);

  // The current part is 0 until the host sets another.
  EXPECT_EQ(p.fx.GetCurrentPartID(), 0);
  p.host.setCurrentPart(3);
  EXPECT_EQ(p.fx.GetCurrentPartID(), 3);
}

// Finale compares font names as Windows does, without regard to the case of
// their letters, and adds a name the document lacks to its font table.
TEST(HostTextRecords, AFontNameIsFoundWithoutRegardToCaseOrAdded) {
  Document document = smallScore();
  document.setFont(0, "Maestrale");
  document.setFont(5, "B\xF6hm Serif");
  PluginOnHost p(std::move(document));
  struct Case {
    const char* name;
    int32_t number;
  } cases[] = {
      {"MAESTRALE", 0},
      {"b\xD6HM serif", 5},  // accented letters too
      {"Garamond", 6},        // added one above the highest number
      {"GARAMOND", 6},
      {"B\xF6hm", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t number = -1;
    ASSERT_EQ(p.fx.FontNameToNum(c.name, &number), 1);
    EXPECT_EQ(number, c.number);
  }
  char name[32] = {};
  ASSERT_EQ(p.fx.FontNumToName(6, name, sizeof name), 1);
  EXPECT_STREQ(name, "Garamond");
  // Four entries: the repeated name in upper case added nothing.
  EXPECT_EQ(p.host.document().fonts().size(), 4u);
}

TEST(HostTextRecords, AnAddedFontIsAnUndoableChange) {
  PluginOnHost p(smallScore());
  p.host.document().setFont(0, "Maestro");
  const Document before = p.host.document();
  int32_t number = -1;
  ASSERT_EQ(p.fx.StartFinaleEdit("Expression"), 1);
  // Finding an existing name is not a change, so it adds nothing to the undo block.
  ASSERT_EQ(p.fx.FontNameToNum("Maestro", &number), 1);  // found: nothing to undo
  ASSERT_EQ(p.fx.FontNameToNum("Garamond", &number), 1);
  ASSERT_EQ(p.fx.EndFinaleEdit(), 1);
  // One above the highest number in use, 0.
  EXPECT_EQ(number, 1);
  const Document after = p.host.document();
  // The whole edit block is a single undo entry.
  ASSERT_EQ(p.host.undoHistory().size(), 1u);
  ASSERT_TRUE(p.host.undo());
  EXPECT_TRUE(p.host.document() == before);
  ASSERT_TRUE(p.host.redo());
  EXPECT_TRUE(p.host.document() == after);

  // Outside any block the addition cannot be undone, and it ends the history.
  ASSERT_EQ(p.fx.FontNameToNum("Arial", &number), 1);
  EXPECT_TRUE(p.host.undoHistory().empty());
  EXPECT_FALSE(p.host.undo());
}

TEST(HostTextRecords, FontNamesTheTableCannotTakeAreRefused) {
  Document full = smallScore();
  // Every number from 0 to kMaxFontNumber is taken, leaving no number for a new name.
  for (int32_t n = 0; n <= Document::kMaxFontNumber; ++n) full.setFont(n, "Font " + std::to_string(n));
  Document withGap = smallScore();
  // The same table, but with number 3 free.
  for (int32_t n = 0; n <= Document::kMaxFontNumber; ++n)
    if (n != 3) withGap.setFont(n, "Font " + std::to_string(n));

  struct Case {
    const char* what;
    Document document;
    std::string name;
    bool locked;
    int32_t answer;
    int32_t number;  // -1: left alone
  } cases[] = {
      {"an empty name", smallScore(), "", false, 0, -1},
      {"a name longer than a font name can be", smallScore(), std::string(256, 'x'), false, 0, -1},
      {"a full table", full, "Garamond", false, 0, -1},
      {"a table whose last number is taken", withGap, "Garamond", false, 1, 3},
      {"locked records: nothing is added", smallScore(), "Garamond", true, 0, -1},
      {"locked records: a font is still found", full, "font 7", true, 1, 7},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginOnHost p(c.document);
    p.host.setRecordsLocked(c.locked);
    const size_t fonts = p.host.document().fonts().size();
    int32_t number = -1;
    EXPECT_EQ(p.fx.FontNameToNum(c.name.c_str(), &number), c.answer);
    EXPECT_EQ(number, c.number);
    // Only the gap case adds an entry; a found font or a refusal leaves the table's size as it
    // was.
    EXPECT_EQ(p.host.document().fonts().size(), fonts + (c.answer && !c.locked && c.number == 3 ? 1 : 0));
  }
}

}  // namespace
