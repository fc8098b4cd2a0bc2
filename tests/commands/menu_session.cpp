/*
 * Helpers for tests that drive commands through the product menu. They turn two documents into a
 * sorted list of textual differences, round-trip a document through its JSON file form, and write
 * text expression definitions in the older and newer record forms. MenuSession wraps a simulated
 * host session built from a release year and a document, and starts the plug-in in its
 * constructor. Dialog answers are scripted before a command runs. Each choose call then sets or
 * clears the selection, holds Shift as asked, clicks the catalogue's menu index for the code and
 * returns the host's last result. The dialog transcript and the host call log are read afterward
 * to report what was shown and which undo blocks were opened.
 */
#include "tests/commands/menu_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "host/catalogue/catalogue.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/files/document_file.h"
#include "simhost/session/sim_finale.h"
#include "simhost/document/stored_records.h"
#include "textexpr/catalogue/expression_records.h"

namespace menu_test {

namespace {

// Renders a key as its tag text, then key1/key2, and adds /inci only when inci is nonzero; tag
// otBC with keys 2 and 3 and inci 0 gives "otBC 2/3".
std::string keyText(const simhost::RecordKey& key) {
  std::string text = records::tagToText(key.tag) + " " + std::to_string(key.key1) + "/" + std::to_string(key.key2);
  if (key.inci != 0) text += "/" + std::to_string(key.inci);
  return text;
}

// True only when the whole field, from its offset through its type size, lies inside the record.
// The size_t cast keeps the sum unsigned, so a 4-byte record with a 2-byte field at offset 4
// yields false.
bool fieldFits(const records::FieldDesc& field, const simhost::Bytes& bytes) {
  return size_t(field.offset) + records::fieldTypeSize(field.type) <= bytes.size();
}

// Bytes of the record that no named field covers differ.
bool unnamedBytesDiffer(std::span<const records::FieldDesc> fields, const simhost::Bytes& before,
                        const simhost::Bytes& after) {
  // One flag per byte of the longer record, so bytes that exist in only one version are compared
  // as well.
  std::vector<bool> named(std::max(before.size(), after.size()), false);
  // Marks each byte covered by a named field. The marking is clipped to the flag vector, so a
  // field lying past both records marks nothing.
  for (const records::FieldDesc& field : fields)
    for (size_t i = field.offset; i < field.offset + records::fieldTypeSize(field.type) && i < named.size(); ++i)
      named[i] = true;
  for (size_t i = 0; i < named.size(); ++i) {
    if (named[i]) continue;
    // A byte missing from one record reads as -1, which no stored byte equals, so extra unnamed
    // bytes count as a difference.
    const int a = i < before.size() ? before[i] : -1;
    const int b = i < after.size() ? after[i] : -1;
    if (a != b) return true;
  }
  return false;
}

// Appends the lines for one record that differs between the documents. A vanished record gets only
// a deleted line. Otherwise a new record first gets a created line, then each named field whose
// value is new or changed gets a line with its value, and an existing record may finish with an
// other-bytes line.
void describeChange(const simhost::RecordKey& key, const simhost::Bytes* before, const simhost::Bytes* after,
                    std::vector<std::string>& lines) {
  const std::string name = keyText(key);
  if (!after) {
    lines.push_back(name + " deleted");
    return;
  }
  // The field layout is looked up by tag and key2, so records of one tag can have different field
  // sets.
  const std::span<const records::FieldDesc> fields = simhost::storedFields(key.tag, key.key2);
  if (!before) lines.push_back(name + " created");
  for (const records::FieldDesc& field : fields) {
    // Fields that do not fit the new record are skipped rather than read.
    if (!fieldFits(field, *after)) continue;
    const int64_t value = records::readField(after->data(), field);
    // A field that did not fit the old record counts as changed and is listed with its new value.
    if (before && fieldFits(field, *before) && records::readField(before->data(), field) == value) continue;
    lines.push_back(name + " " + std::string(field.name) + " " + std::to_string(value));
  }
  // Only records that existed before can get this line; a created record reports its fields above
  // instead.
  if (before && (before->size() != after->size() || unnamedBytesDiffer(fields, *before, *after)))
    lines.push_back(name + " other bytes");
}

}  // namespace

// Walks the union of record keys from both documents, then the union of frame keys, in set order.
// Identical entries are skipped. A record present on one side only becomes created or deleted,
// while any differing frame, including a missing one, becomes a single changed line.
std::vector<std::string> changedRecords(const Document& before, const Document& after) {
  std::vector<std::string> lines;
  std::set<simhost::RecordKey> keys;
  for (const auto& [key, bytes] : before.records()) keys.insert(key);
  for (const auto& [key, bytes] : after.records()) keys.insert(key);
  for (const simhost::RecordKey& key : keys) {
    const simhost::Bytes* old = before.record(key);
    const simhost::Bytes* now = after.record(key);
    if (old && now && *old == *now) continue;
    describeChange(key, old, now, lines);
  }
  std::set<simhost::FrameKey> frames;
  for (const auto& [key, bytes] : before.frames()) frames.insert(key);
  for (const auto& [key, bytes] : after.frames()) frames.insert(key);
  for (const simhost::FrameKey& key : frames) {
    const simhost::Bytes* old = before.frame(key);
    const simhost::Bytes* now = after.frame(key);
    if (old && now && *old == *now) continue;
    lines.push_back("frame " + std::to_string(key.staff) + "/" + std::to_string(key.measure) + "/" +
                    std::to_string(key.layer) + " changed");
  }
  // Staves are compared in order by id and name only, so a reorder or rename is reported but other
  // staff properties are not looked at.
  const auto sameStaves = [&] {
    if (before.staves().size() != after.staves().size()) return false;
    for (size_t i = 0; i < before.staves().size(); ++i)
      if (before.staves()[i].id != after.staves()[i].id || before.staves()[i].name != after.staves()[i].name)
        return false;
    return true;
  };
  if (!sameStaves()) lines.push_back("staves changed");
  if (before.measureCount() != after.measureCount()) lines.push_back("measure count changed");
  if (before.fonts() != after.fonts()) lines.push_back("fonts changed");
  // Sorting makes the result independent of set order and of which check produced a line, so tests
  // can compare it with a literal list.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Both the writer and the reader are given the label "round trip"; the result shows whether what a
// command wrote survives saving and loading.
Document savedAndLoaded(const Document& document) {
  return simhost::documentFromJson(simhost::documentToJson(document, "round trip"), "round trip");
}

// The older definition is always written, and years before kNewerDefinitionYear stop there. Later
// years also get a new text block holding the formatted text, plus a newer definition that points
// at that block.
void addTextExpressionDefinition(Document& document, int32_t versionYear, int32_t number, const std::string& text,
                                 int fontNumber) {
  namespace older = records::expression_definition;
  namespace newer = records::expression_definition2004;
  constexpr int kPoints = 24;
  simhost::Bytes olderForm(older::sizeForText(text.size()), 0);
  // The low eight bits of the font number go in the low byte and the point size in the high byte;
  // font 3 gives 3 | (24 << 8) = 6147. Font numbers above 255 lose their high bits.
  older::fontWord.set(olderForm.data(), int16_t((fontNumber & 0xFF) | (kPoints << 8)));
  // The text is copied without a terminator into a zeroed buffer sized by sizeForText.
  std::copy(text.begin(), text.end(), olderForm.begin() + older::kTextOffset);
  document.setRecord({older::kTag, number, 0, 0}, std::move(olderForm));
  if (versionYear < simhost::kNewerDefinitionYear) return;

  // Hosts of 2004 and later keep the formatted text in a text block of its own.
  int32_t block = 1;
  while (document.record({records::text_block::kTag, block, 0, 0})) ++block;
  // The loop above takes the first unused block number counting from 1, so existing blocks 1 and 2
  // give block 3. The block record itself is written zeroed.
  document.setRecord({records::text_block::kTag, block, 0, 0}, simhost::Bytes(records::text_block::kSize, 0));
  const auto font = document.fonts().find(fontNumber);
  // A font number missing from the font table passes an empty font name to the prefix instead of
  // failing.
  const std::string formatted =
      textexpr::textInsertPrefix(font == document.fonts().end() ? "" : font->second, kPoints, 0) + text;
  simhost::Bytes blockText(formatted.begin(), formatted.end());
  // The block's text record ends with a zero byte.
  blockText.push_back(0);
  document.setRecord({records::block_text::kTag, block, 0, 0}, std::move(blockText));
  // A zeroed newer block names the new text block; newerData builds the record from it with an
  // empty string as its second argument.
  uint8_t newerBlock[newer::kBlockSize] = {};
  newer::textBlock.set(newerBlock, int16_t(block));
  document.setRecord({simhost::kNewerDefinitionTag, number, 0, 0},
                     textexpr::ExpressionRecords::newerData(newerBlock, ""));
}

namespace {

// Maps a release year to the host's version number, using 0 when that year has no release; the
// constructor then fails the test on that 0.
simhost::FinaleSessionOptions releaseOf(int32_t year) {
  simhost::FinaleSessionOptions options;
  options.versionNumber = simhost::hostVersionNumberOfYear(year).value_or(0);
  return options;
}

}  // namespace

// The document is moved into the session. Both checks are EXPECTs, so a year without a release or
// a failed start is reported while construction still finishes.
MenuSession::MenuSession(int32_t releaseYear, Document document) : finale(releaseOf(releaseYear), std::move(document)) {
  EXPECT_NE(finale.host().versionNumber(), 0u) << "Finale had no release in " << releaseYear;
  EXPECT_TRUE(finale.start()) << "the plug-in did not start in Finale " << releaseYear;
}

void MenuSession::answerOptionsDialog(std::vector<UserAction> actions) {
  // OK is appended last so every scripted action is applied before the dialog closes.
  actions.push_back(UserAction::click("OKBtn"));
  finale.ui().answer("DActOpt", std::move(actions));
}

int16_t MenuSession::choose(int32_t code, const RegionRecord& selection, bool shift) {
  // A selection the document cannot hold fails the test, but the item is still clicked.
  EXPECT_TRUE(host().select(selection)) << "the selection does not fit the document";
  return clickItem(code, shift);
}

int16_t MenuSession::chooseWithNothingSelected(int32_t code, bool shift) {
  host().clearSelection();
  return clickItem(code, shift);
}

int16_t MenuSession::clickItem(int32_t code, bool shift) {
  // Shift is held only around the click and the message pump, then released so later calls start
  // without it.
  finale.finale().holdShift(shift);
  // The command code is mapped to its product menu position through the catalogue's record index.
  const bool clicked = finale.clickProductItem(host::catalogue::findRecordIndex(code));
  // Pumping happens after the click and before Shift is released and the result is read.
  finale.desktop().pump();
  finale.finale().holdShift(false);
  EXPECT_TRUE(clicked) << "the product menu has no item for command " << code;
  // A missing result reads as 0, the same value as failed or cancelled.
  return finale.finale().lastResult().value_or(0);
}

std::vector<std::string> MenuSession::messagesShown() {
  std::vector<std::string> texts;
  for (const simhost::ShownDialog& dialog : finale.ui().transcript()) {
    // Options dialogs are skipped; the texts of all other dialogs are collected in transcript
    // order.
    if (dialog.form == "DActOpt") continue;
    for (const std::string& text : dialog.texts) texts.push_back(text);
  }
  return texts;
}

int MenuSession::optionsDialogsShown() {
  int shown = 0;
  for (const simhost::ShownDialog& dialog : finale.ui().transcript())
    shown += dialog.form == "DActOpt" ? 1 : 0;
  return shown;
}

std::vector<std::string> MenuSession::editBlocksOpened() {
  std::vector<std::string> names;
  for (const simhost::LoggedCall& call : host().callLog())
    if (call.function == fx::FunctionId::StartFinaleEdit && call.first == 1) names.push_back(call.text);
  return names;
}

void MenuSession::expectUndoRestoresAndRedoReapplies(const Document& before) {
  // The current document is copied first, because undo replaces it and redo must be compared with
  // it.
  const Document after = document();
  // ASSERT here returns only from this helper; the calling test continues with the failure
  // recorded.
  ASSERT_TRUE(host().undo());
  // The diff is checked before plain equality so that a failure prints which records differ.
  EXPECT_EQ(changedRecords(before, document()), std::vector<std::string>{});
  EXPECT_TRUE(document() == before);
  ASSERT_TRUE(host().redo());
  EXPECT_TRUE(document() == after);
}

}  // namespace menu_test
