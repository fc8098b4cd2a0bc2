// The two forms of a text expression definition on hosts of 2004 and later are
// one definition: a write through either form, or of its text block's text, is
// seen through the other form. Hosts before 2004 keep only what was written.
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
constexpr uint32_t kDefinition = older::kTag;
constexpr uint32_t kBlockText = records::block_text::kTag;

struct OlderForm {
  int font = 0;
  int size = 0;
  int16_t style = 0;
  int16_t playback1 = 0;
  int16_t playback2 = 0;
  int16_t headerWord = 0;
  uint16_t flags = 0;
  std::string text;
  bool operator==(const OlderForm&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OlderForm& f) {
  return out << "font " << f.font << " size " << f.size << " style " << f.style << " playback " << f.playback1 << "/"
             << f.playback2 << " header " << f.headerWord << " flags " << f.flags << " \"" << f.text << "\"";
}

Bytes olderBytes(const OlderForm& f) {
  Bytes bytes(older::sizeForText(f.text.size()), 0);
  older::fontWord.set(bytes.data(), int16_t(f.font | (f.size << 8)));
  older::styleWord.set(bytes.data(), f.style);
  older::playback1.set(bytes.data(), f.playback1);
  older::playback2.set(bytes.data(), f.playback2);
  older::headerWord.set(bytes.data(), f.headerWord);
  older::flags.set(bytes.data(), f.flags);
  std::memcpy(bytes.data() + older::kTextOffset, f.text.data(), f.text.size());
  return bytes;
}

Bytes newerBytes(int16_t textBlock, int16_t playback1, int16_t playback2, uint16_t flags,
                 const std::string& description = "") {
  Bytes bytes(newer::sizeForDescription(description.size()), 0);
  newer::textBlock.set(bytes.data(), textBlock);
  newer::playback1.set(bytes.data(), playback1);
  newer::playback2.set(bytes.data(), playback2);
  newer::flags.set(bytes.data(), flags);
  std::memcpy(bytes.data() + newer::kDescriptionOffset, description.data(), description.size());
  return bytes;
}

Bytes textBytes(const std::string& text) { return {text.c_str(), text.c_str() + text.size() + 1}; }

class DefinitionForms : public ::testing::TestWithParam<uint32_t> {
 protected:
  DefinitionForms() : p(fontedScore()) { p.host.setVersionNumber(GetParam()); }

  static Document fontedScore() {
    Document document = smallScore();
    document.setFont(0, "Maestro");
    document.setFont(1, "Times New Roman");
    return document;
  }

  int32_t saveOlder(int32_t number, const OlderForm& form) {
    const Bytes bytes = olderBytes(form);
    return p.fx.SaveEData(kDefinition, number, 0, 0, bytes.data(), uint32_t(bytes.size()), older::kVersion);
  }
  int32_t saveNewer(int32_t number, const Bytes& bytes) {
    return p.fx.SaveEData(kDefinition, number, 0, 0, bytes.data(), uint32_t(bytes.size()), newer::kVersion);
  }
  int32_t saveText(int32_t block, const std::string& text) {
    const Bytes bytes = textBytes(text);
    return p.fx.SaveEData(kBlockText, block, 0, 0, bytes.data(), uint32_t(bytes.size()));
  }
  OlderForm loadOlder(int32_t number) {
    Bytes bytes(older::kReadSize, 0);
    uint32_t size = uint32_t(bytes.size());
    EXPECT_EQ(p.fx.LoadEData(kDefinition, number, 0, 0, bytes.data(), &size, older::kVersion), 1);
    OlderForm f;
    f.font = older::fontWord.get(bytes.data()) & 0xFF;
    f.size = older::fontWord.get(bytes.data()) >> 8;
    f.style = older::styleWord.get(bytes.data());
    f.playback1 = older::playback1.get(bytes.data());
    f.playback2 = older::playback2.get(bytes.data());
    f.headerWord = older::headerWord.get(bytes.data());
    f.flags = older::flags.get(bytes.data());
    f.text = reinterpret_cast<const char*>(bytes.data() + older::kTextOffset);
    EXPECT_EQ(size, older::sizeForText(f.text.size()));
    return f;
  }
  Bytes loadNewer(int32_t number) {
    Bytes bytes(older::kReadSize, 0);
    uint32_t size = uint32_t(bytes.size());
    EXPECT_EQ(p.fx.LoadEData(kDefinition, number, 0, 0, bytes.data(), &size, GetParam()), 1);
    bytes.resize(size);
    return bytes;
  }
  std::string blockText(int32_t block) {
    const Bytes* bytes = p.host.document().record({kBlockText, block, 0, 0});
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data())) : "(none)";
  }

  PluginOnHost p;
};

INSTANTIATE_TEST_SUITE_P(HostVersions, DefinitionForms, ::testing::Values(newer::kVersion, newer::kNewerFlavourVersion),
                         [](const auto& info) { return info.param == newer::kVersion ? "Finale2004" : "Finale2009"; });

TEST_P(DefinitionForms, AWriteThroughEitherFormIsSeenThroughTheOther) {
  // The older form of a new definition: a newer form made from scratch names a
  // new text block holding the text behind its formatting commands.
  const OlderForm dolce{1, 12, 2, 5, 6, 9, 0x0801, "dolce"};
  ASSERT_EQ(saveOlder(1, dolce), 1);
  Bytes newerForm = loadNewer(1);
  ASSERT_EQ(newerForm.size(), newer::kBlockSize);
  const int16_t block = newer::textBlock.get(newerForm.data());
  EXPECT_NE(block, 0);
  EXPECT_EQ(blockText(block), "^font(Times New Roman)^size(12)^nfx(2)dolce");
  EXPECT_TRUE(p.host.document().record({records::text_block::kTag, block, 0, 0}));
  EXPECT_EQ(newer::kindWord.get(newerForm.data()), newer::kNewDefinitionKind);
  const Bytes dolceBytes = olderBytes(dolce);
  EXPECT_EQ(Bytes(newerForm.begin() + 4, newerForm.begin() + 12), Bytes(dolceBytes.begin() + 4, dolceBytes.begin() + 12));
  EXPECT_EQ(loadOlder(1), dolce);

  // The newer form's words and the text of its text block reach the older form.
  newer::playback1.set(newerForm.data(), 40);
  newer::flags.set(newerForm.data(), 0x0003);
  ASSERT_EQ(saveNewer(1, newerForm), 1);
  ASSERT_EQ(saveText(block, "^font(Maestro)^size(24)^nfx(0)p"), 1);
  EXPECT_EQ(loadOlder(1), (OlderForm{0, 24, 0, 40, 6, 9, 0x0003, "p"}));

  // An older write of the same text and font leaves the text block's other
  // formatting alone; another text replaces it.
  ASSERT_EQ(saveText(block, "^font(Maestro)^size(24)^nfx(0)p^size(12) espr."), 1);
  ASSERT_EQ(saveOlder(1, {0, 24, 0, 40, 6, 10, 0x0003, "p espr."}), 1);
  EXPECT_EQ(newer::headerWord.get(loadNewer(1).data()), 10);
  EXPECT_EQ(blockText(block), "^font(Maestro)^size(24)^nfx(0)p^size(12) espr.");
  ASSERT_EQ(saveOlder(1, {0, 24, 1, 40, 6, 9, 0x0003, "pp"}), 1);
  EXPECT_EQ(blockText(block), "^font(Maestro)^size(24)^nfx(1)pp");
  EXPECT_EQ(newer::textBlock.get(loadNewer(1).data()), block);

  // A newer form that names another definition's text block shows its text.
  ASSERT_EQ(saveOlder(2, {1, 11, 0, 0, 0, 0, 0, "Largo"}), 1);
  const int16_t largoBlock = newer::textBlock.get(loadNewer(2).data());
  ASSERT_EQ(saveNewer(1, newerBytes(largoBlock, 0, 0, 0, "tempo")), 1);
  EXPECT_EQ(loadOlder(1), (OlderForm{1, 11, 0, 0, 0, 0, 0, "Largo"}));
}

TEST_P(DefinitionForms, TheOlderFormReadsTheCommandsBeforeTheFirstVisibleCharacter) {
  ASSERT_EQ(saveOlder(1, {1, 12, 0, 0, 0, 0, 0, "x"}), 1);
  const int16_t block = newer::textBlock.get(loadNewer(1).data());
  struct Case {
    const char* text;
    OlderForm shown;
  } cases[] = {
      {"^font(Maestro)^size(24)^nfx(3)f", {0, 24, 3, 0, 0, 0, 0, "f"}},
      {"^size(8)^font(Times New Roman,Western)^size(9)^nfx(65535)a", {1, 9, -1, 0, 0, 0, 0, "a"}},
      {"^fontid(1)^size(10)^nfx(0)b", {1, 10, 0, 0, 0, 0, 0, "b"}},
      // Commands after the first visible character are left out of the text but say nothing.
      {"^font(Maestro)^size(20)^nfx(0)f^font(Times New Roman)^size(12)^nfx(2) dolce", {0, 20, 0, 0, 0, 0, 0, "f dolce"}},
      // Other text inserts and escaped carets stay in the text; an unclosed command is text.
      {"^font(Maestro)^size(20)^nfx(0)^^q^flat() ^size(", {0, 20, 0, 0, 0, 0, 0, "^^q^flat() ^size("}},
      // Only what the text says changes: missing commands keep the definition's values.
      {"^nfx(4)mp", {0, 20, 4, 0, 0, 0, 0, "mp"}},
      // A name compares without regard to case; a name the document lacks is added.
      {"^font(times new roman)^size(11)^nfx(0)c", {1, 11, 0, 0, 0, 0, 0, "c"}},
      {"^font(Garamond)^size(11)^nfx(0)c", {2, 11, 0, 0, 0, 0, 0, "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(saveText(block, c.text), 1);
    EXPECT_EQ(loadOlder(1), c.shown);
  }
  EXPECT_EQ(p.host.document().fonts().at(2), "Garamond");
}

TEST_P(DefinitionForms, AnOlderWriteNeverRewritesAnotherDefinitionsTextBlock) {
  ASSERT_EQ(saveOlder(1, {1, 12, 0, 0, 0, 0, 0, "Largo"}), 1);
  const int16_t shared = newer::textBlock.get(loadNewer(1).data());
  // Definition 2's newer form names definition 1's text block, as happens for a
  // moment while definitions are renumbered; a missing text block is no better.
  for (const int16_t named : {shared, int16_t(99)}) {
    SCOPED_TRACE(named);
    ASSERT_EQ(saveNewer(2, newerBytes(named, 0, 0, 0)), 1);
    ASSERT_EQ(saveOlder(2, {1, 12, 0, 0, 0, 0, 0, named == shared ? "Presto" : "Lento"}), 1);
    const int16_t own = newer::textBlock.get(loadNewer(2).data());
    EXPECT_NE(own, shared);
    EXPECT_NE(own, 99);
    EXPECT_EQ(blockText(own), std::string("^font(Times New Roman)^size(12)^nfx(0)") + (named == shared ? "Presto" : "Lento"));
    EXPECT_EQ(blockText(shared), "^font(Times New Roman)^size(12)^nfx(0)Largo");
    EXPECT_EQ(loadOlder(1).text, "Largo");
  }
}

TEST_P(DefinitionForms, UndoPutsBothFormsAndTheTextBlockBack) {
  ASSERT_EQ(saveOlder(1, {1, 12, 0, 0, 0, 0, 0, "Largo"}), 1);
  p.host.forgetUndoHistory();
  const Document before = p.host.document();
  ASSERT_EQ(p.fx.StartFinaleEdit("Definitions"), 1);
  ASSERT_EQ(saveOlder(1, {0, 24, 0, 0, 0, 0, 0, "ff"}), 1);
  ASSERT_EQ(saveOlder(2, {1, 12, 0, 0, 0, 0, 0, "Presto"}), 1);
  ASSERT_EQ(p.fx.EndFinaleEdit(), 1);
  const Document after = p.host.document();
  ASSERT_FALSE(after == before);
  ASSERT_TRUE(p.host.undo());
  EXPECT_TRUE(p.host.document() == before);
  ASSERT_TRUE(p.host.redo());
  EXPECT_TRUE(p.host.document() == after);
}

TEST(HostDefinitionForms, AHostBefore2004KeepsOnlyWhatWasWritten) {
  PluginOnHost p;
  p.host.setVersionNumber(older::kVersion);
  // Staff names may already live in text blocks; the definition must add none.
  const Document before = p.host.document();
  const Bytes bytes = olderBytes({0, 12, 0, 0, 0, 0, 0, "Largo"});
  ASSERT_EQ(p.fx.SaveEData(kDefinition, 1, 0, 0, bytes.data(), uint32_t(bytes.size()), older::kVersion), 1);
  EXPECT_TRUE(p.host.document().record({kDefinition, 1, 0, 0}));
  EXPECT_FALSE(p.host.document().record({kNewerDefinitionTag, 1, 0, 0}));
  for (const auto& [key, stored] : p.host.document().records())
    if (key.tag == kBlockText) EXPECT_TRUE(before.record(key) && *before.record(key) == stored) << key.key1;
}

}  // namespace
