/*
 * Keeps the document's text expression definitions in memory as a numbered list and carries them
 * between the document and that list. load reads definitions from number 1 upward, filling short
 * gaps with placeholders, and then reads the metatool assignments. sort reorders the list and
 * records the new number of every old number; writeBack renumbers every expression use, metatool
 * assignment and definition in the document to match. Other calls find or create definitions, edit
 * fields with change marks, mark a filtered view and write changed definitions. After a sort,
 * newNumbers_ and sorted_ decide how an old number is found in the list.
 */
#include "textexpr/catalogue/text_expressions.h"

#include <algorithm>
#include <cstring>

#include "textexpr/catalogue/catalogue_messages.h"
#include "textexpr/catalogue/expression_uses.h"
#include "textexpr/catalogue/text_order.h"

namespace textexpr {

namespace {
namespace newer = records::expression_definition2004;
namespace metatool = records::metatool_assignment;

// Hosts of this year or later keep definitions in the newer form with a text block.
constexpr int32_t kNewerFormYear = 2004;
constexpr std::string_view kNewDefinitionFont = "Times New Roman";
constexpr int kNewDefinitionSize = 11;
// Filter's empty search also catches definitions of size 1 or 2.
constexpr int kEmptyLookingSize = 3;
constexpr int32_t kFirstMetatoolKeyDeleted = 0;
}  // namespace

TTextExpressions::TTextExpressions(host::FinaleHost& finale, host::compat::RecordAccess& records,
                                   CatalogueSession& session)
    : finale_(finale), records_(records), session_(session), io_(finale, records) {}

// ------------------------------------------------------------------ loading

void TTextExpressions::load(bool withNewerData, bool newerFlavour) {
  const std::string name = session_.documentName();
  documentChanged_ = name != documentName_;
  documentName_ = name;
  definitions_.clear();
  deleted_.clear();
  newNumbers_.clear();
  fontNames_.clear();
  // Every derived state is reset, because the list is rebuilt from nothing.
  sortKeysComputed_ = usageCounted_ = sorted_ = placeholdersPresent_ = reloadNeeded_ = false;
  highestNumberRead_ = 0;
  newerVersion_ = newerFlavour ? newer::kNewerFlavourVersion : newer::kVersion;
  const bool newerHost = session_.versionYear() >= kNewerFormYear;

  std::optional<int32_t> missingFrom;
  // At the first missing number its position is noted. A record found within kGapLimit numbers
  // after it fills each missing number below it with a placeholder, so that list position n keeps
  // holding number n; a longer gap ends loading. For example, if 5 and 6 are missing and 7 exists,
  // placeholders 5 and 6 go in before 7.
  for (int32_t number = 1; number <= kMaxDefinitions; ++number) {
    auto definition = std::make_unique<TTxtExprRec>();
    if (!io_.readOlder(number, *definition)) {
      if (!missingFrom) missingFrom = number;
      else if (number > *missingFrom + kGapLimit) break;
      continue;
    }
    if (missingFrom) {
      for (int32_t missing = *missingFrom; missing < number; ++missing) appendPlaceholder(missing);
      missingFrom.reset();
    }
    definition->number = int16_t(number);
    // On a newer host, a definition whose newer form was not asked for or could not be read stays
    // in the list but is not writable. It also sets placeholdersPresent_, which blocks
    // sortAndWrite from writing.
    if (newerHost && !(withNewerData && readNewerForm(*definition))) {
      definition->notWritable = true;
      placeholdersPresent_ = true;
    }
    // Runs after readNewerForm, because clearing the enclosure flag also touches the newer block.
    readEnclosure(*definition);
    // Holds the last number actually read; placeholders only ever lie below it.
    highestNumberRead_ = number;
    definitions_.push_back(std::move(definition));
  }
  // Runs after the list is complete, because it finds definitions at position number - 1, which
  // right after loading is their number.
  readMetatools();
}

void TTextExpressions::appendPlaceholder(int32_t number) {
  auto placeholder = std::make_unique<TTxtExprRec>();
  placeholder->number = int16_t(number);
  placeholder->text = messages::kPlaceholderBefore + std::to_string(number) + messages::kPlaceholderAfter;
  // A stand-in is never written: it must not add a font to the document either.
  placeholder->setFont(io_.existingFontNumber(kNewDefinitionFont).value_or(0), kNewDefinitionSize);
  placeholder->oldDataSize = int16_t(placeholder->text.size() + 13);
  placeholder->notWritable = true;
  placeholder->placeholder = true;
  placeholdersPresent_ = true;
  definitions_.push_back(std::move(placeholder));
}

bool TTextExpressions::readNewerForm(TTxtExprRec& definition) {
  const std::optional<std::vector<uint8_t>> data = io_.readNewerData(definition.number, newerVersion_);
  if (!data) return false;
  // Only the fixed block size is copied into newerBlock; newDataSize records the full length read.
  std::memcpy(definition.newerBlock.data(), data->data(), newer::kBlockSize);
  definition.newDataSize = int16_t(data->size());
  definition.description = ExpressionRecords::descriptionOf(*data);
  // A text block that cannot be read leaves the formatted text empty.
  definition.formattedText = io_.readBlockText(definition.textBlockNumber(), &definition.blockInfo).value_or("");
  definition.newerFormatRead = true;
  return true;
}

// A definition flagged with an enclosure whose record is missing loses the flag
// in both forms, so that it is not written back as having one.
void TTextExpressions::readEnclosure(TTxtExprRec& definition) {
  // Zeroed first, so a definition without an enclosure holds zeros.
  definition.enclosure.fill(0);
  if (!definition.hasEnclosure()) return;
  if (io_.readEnclosure(definition.number, definition.enclosure)) return;
  definition.enclosure.fill(0);
  // The flag is cleared in both the older flags word and the newer block.
  const uint16_t cleared = definition.flagsWord & ~records::expression_definition::kHasEnclosure;
  definition.flagsWord = cleared;
  const uint16_t newerFlags = newer::flags.get(definition.newerBlock.data());
  newer::flags.set(definition.newerBlock.data(), uint16_t(newerFlags & ~records::expression_definition::kHasEnclosure));
}

void TTextExpressions::readMetatools() {
  for (int32_t key = metatool::kFirstKey; key <= metatool::kLastKey; ++key) {
    // Key k is cached at index k - 1. Only text-expression assignments whose definition number
    // lies within the list link a definition to the key.
    MetatoolBytes& bytes = metatools_[size_t(key - 1)];
    bytes = io_.readMetatool(key).value_or(MetatoolBytes{});
    const int16_t number = metatool::definition.get(bytes.data());
    if (metatool::type.get(bytes.data()) == metatool::kTextExpressionType && number >= 1 && number <= count())
      definitions_[size_t(number - 1)]->metatoolKey = uint8_t(key);
  }
}

bool TTextExpressions::ensureCurrent(bool withNewerData) {
  // The list is stale when it is empty, when a reload was asked for after a write, or when another
  // document is open. It is also stale when the last entry's number, mapped through the new
  // numbers after a sort, is not the count, or when the document lacks definition count() or has
  // count() + 1.
  bool stale = definitions_.empty() || reloadNeeded_ || session_.documentName() != documentName_;
  if (!stale) {
    int32_t last = definitions_.back()->number;
    if (sorted_) last = newNumberOf(last);
    stale = last != count();
  }
  if (!stale) stale = !io_.definitionExists(count()) || io_.definitionExists(count() + 1);
  if (!stale) return false;
  load(withNewerData, true);
  // Usage counts from before the reload no longer hold.
  usageCounted_ = false;
  return true;
}

// ------------------------------------------------------------------ sort keys

void TTextExpressions::setMusicFonts(std::string_view additionalFonts) {
  additionalMusicFonts_ = std::string(additionalFonts);
  // The default music font is whatever font number 0 is called in the document.
  sortTables_.build(io_.fontName(0), additionalMusicFonts_);
}

std::string TTextExpressions::fontName(int number) {
  auto found = fontNames_.find(number);
  // Names are cached per font number; fontNumber and findOrCreate drop an entry whose name may
  // have changed.
  if (found == fontNames_.end()) found = fontNames_.emplace(number, io_.fontName(number)).first;
  return found->second;
}

void TTextExpressions::computeSortKeysAt(int index) {
  TTxtExprRec& definition = *definitions_[size_t(index)];
  const std::string fontName = fontNameOf(definition);
  const SortKeyContext context{sortTables_, options_, keepNumbers_, session_.versionYear(), fontName,
                               index > 0 ? definitions_[size_t(index - 1)].get() : nullptr};
  textexpr::computeSortKeys(definition, context);
}

void TTextExpressions::computeSortKeys() {
  // Builds the tables on first use, with the last additional fonts set.
  if (!sortTables_.isSetUp()) setMusicFonts(additionalMusicFonts_);
  for (int i = 0; i < count(); ++i) computeSortKeysAt(i);
  sortKeysComputed_ = true;
}

// ------------------------------------------------------------------ sorting

void TTextExpressions::sort(bool keepOrder) {
  // Keys are recomputed on every sort because options or fonts may have changed.
  computeSortKeys();
  if (!keepOrder) {
    const SortOrder order(options_);
    // A stable sort keeps the list order among equal keys. With keepOrder the list stays as it is,
    // but the number mapping is still built.
    std::stable_sort(definitions_.begin(), definitions_.end(),
                     [&](const std::unique_ptr<TTxtExprRec>& a, const std::unique_ptr<TTxtExprRec>& b) {
                       return order(*a, *b);
                     });
  }
  // The mapping must cover every number read or appended.
  int32_t highest = highestNumberRead_;
  for (const auto& definition : definitions_) highest = std::max<int32_t>(highest, definition->number);
  newNumbers_.assign(size_t(std::max(highest, 0)), 0);
  for (int j = 1; j <= count(); ++j) {
    const int32_t old = definitions_[size_t(j - 1)]->number;
    // newNumbers_[old - 1] gets the new position. For example, a sorted list holding old numbers
    // 3, 1, 2 gives {2, 3, 1}. Numbers of deleted definitions stay 0.
    if (old >= 1) newNumbers_[size_t(old - 1)] = int16_t(j);
  }
  for (int p = 0; p < count(); ++p) definitions_[size_t(p)]->newNumber = newNumbers_[size_t(p)];
  sorted_ = true;
}

int16_t TTextExpressions::newNumberOf(int32_t oldNumber) const {
  // 0 means no new number: the number is out of range or its definition was deleted.
  if (oldNumber < 1 || size_t(oldNumber) > newNumbers_.size()) return 0;
  return newNumbers_[size_t(oldNumber - 1)];
}

TTxtExprRec* TTextExpressions::definitionForUse(int32_t number) {
  // Before a sort a number is its position; after one, it is mapped first.
  const int32_t position = sorted_ ? newNumberOf(number) : number;
  if (position < 1 || position > count()) return nullptr;
  return definitions_[size_t(position - 1)].get();
}

bool TTextExpressions::countUsage() {
  for (auto& definition : definitions_) definition->usageCount = 0;
  DocumentMassEdit massEdit(finale_);
  const bool done = visitExpressionUses(finale_, records_, massEdit, session_.versionYear(),
                                        [&](const ExpressionUse& use) {
                                          if (TTxtExprRec* definition = definitionForUse(use.definition()))
                                            ++definition->usageCount;
                                        });
  // finish gets true when the walk did not complete, as writeBack passes on a cancel.
  massEdit.finish(!done);
  usageCounted_ = done;
  // Returns true on a cancel; counts are marked valid only after a completed walk.
  return !done;
}

int16_t TTextExpressions::sortAndWrite(bool write, bool deleteUnused, bool keepOrder) {
  // Returns 0 when stopped for visible staves, on a cancelled count or on a declined question.
  // Returns 1 after the placeholder or part message and after a sort.
  if (write && !allStavesShown()) {
    showMessage(messages::kShowAllStaves);
    return 0;
  }
  if (write && placeholdersPresent_) {
    showMessage(messages::kPlaceholdersPresent);
    return 1;
  }
  if (deleteUnused && viewingPart()) {
    showMessage(messages::kViewingPart);
    return 1;
  }
  if (write && deleteUnused) {
    // Partial counts would make used definitions look unused.
    if (countUsage()) return 0;
    const auto unused = std::count_if(definitions_.begin(), definitions_.end(),
                                      [](const auto& definition) { return definition->usageCount == 0; });
    if (unused > 0) {
      const std::string number = std::to_string(unused);
      const std::string english = std::string(messages::kDeleteUnusedBefore.english) + number +
                                  messages::kDeleteUnusedAfter.english;
      const std::string german = std::string(messages::kDeleteUnusedBefore.german) + number +
                                 messages::kDeleteUnusedAfter.german;
      if (!session_.askYesNo(english, german)) return 0;
      // The stable partition moves unused definitions to the end in their order. They go to
      // deleted_, get no new number, and their document numbers are removed by writeBack as lying
      // above the count.
      auto firstUnused = std::stable_partition(definitions_.begin(), definitions_.end(),
                                               [](const auto& definition) { return definition->usageCount != 0; });
      for (auto it = firstUnused; it != definitions_.end(); ++it) deleted_.push_back(std::move(*it));
      definitions_.erase(firstUnused, definitions_.end());
    }
  }
  sort(keepOrder);
  if (write) {
    // Makes the next ensureCurrent reload from the document.
    reloadNeeded_ = true;
    writeBack();
  }
  return 1;
}

// Every use is renumbered first in memory; only a walk that was not cancelled
// writes anything, so a cancel leaves uses and definitions matching each other.
bool TTextExpressions::writeBack() {
  DocumentMassEdit massEdit(finale_);
  // Only copies are changed here; the document is untouched until the walk completes.
  std::vector<ExpressionUse> renumbered;
  const bool done = visitExpressionUses(finale_, records_, massEdit, session_.versionYear(),
                                        [&](const ExpressionUse& use) {
                                          const int16_t old = use.definition();
                                          const int16_t now = newNumberOf(old);
                                          // Uses whose definition keeps its number, or was
                                          // deleted, are left as they are.
                                          if (now == 0 || now == old) return;
                                          renumbered.push_back(use);
                                          renumbered.back().setDefinition(now);
                                        });
  if (!done) {
    massEdit.finish(true);
    return false;
  }
  for (const ExpressionUse& use : renumbered) saveExpressionUse(records_, use);

  // Every text-expression metatool assignment is removed; writeDefinition adds one back for each
  // definition holding a key, at its new number.
  for (int32_t key = kFirstMetatoolKeyDeleted; key <= metatool::kLastKey; ++key) {
    const std::optional<MetatoolBytes> bytes = io_.readMetatool(key);
    if (bytes && metatool::type.get(bytes->data()) == metatool::kTextExpressionType) io_.deleteMetatool(key);
  }
  // Each position is written as its number, so position n becomes definition n.
  for (int32_t n = 1; n <= count(); ++n) writeDefinition(n, true);
  // Deleted definitions are not written: their numbers now lie above the count
  // and go with the others below, with their enclosures; their metatool
  // assignments went with the deletion above.
  deleted_.clear();
  // For example, with 10 definitions read and 2 deleted, numbers 9 and 10 are removed together
  // with their enclosures.
  for (int32_t number = count() + 1; number <= highestNumberRead_; ++number) {
    io_.deleteDefinition(number);
    io_.deleteEnclosure(number);
  }
  massEdit.finish(false);
  changesWritten_ = true;
  return true;
}

// ------------------------------------------------------------------ writing

bool TTextExpressions::writeDefinition(int32_t n, bool withRenumbering) {
  // n is a 1-based list position.
  if (n < 1 || n > count()) return false;
  TTxtExprRec& definition = *definitions_[size_t(n - 1)];
  if (definition.notWritable) return false;
  // An empty text is written as a single blank.
  if (definition.text.empty()) definition.text = " ";
  // With renumbering the position is the number; otherwise the definition keeps its own.
  const int32_t number = withRenumbering ? n : definition.number;

  bool written = false;
  // Definitions marked as written in the older form, and every definition on an older host, go
  // through writeOlder instead.
  if (session_.versionYear() >= kNewerFormYear && !definition.writtenInOlderFormat) {
    // On a newer host, a definition whose newer form was never read is not written.
    if (!definition.newerFormatRead) return false;
    // The text block is rewritten only for a changed text or a copied formatted text. A copy from
    // another document with its text unchanged writes its formatted text as it is; otherwise the
    // prefix for font, size and style goes before the plain text.
    if (definition.textChanged || definition.keepFormattedText) {
      const std::string content =
          (definition.textChanged || !definition.keepFormattedText)
              // The size byte as it is stored (0..255): a size above 127 is no negative size.
              ? textInsertPrefix(fontNameOf(definition), uint8_t(definition.size()), definition.styleWord) +
                    definition.text
              : definition.formattedText;
      // Block number 0 means the write failed; the old block number and formatted text then stay.
      if (const int32_t block = io_.writeBlockText(definition.textBlockNumber(), content)) {
        definition.setTextBlockNumber(int16_t(block));
        definition.formattedText = content;
      }
    }
    // Playback values and flags edited here reach the newer form too.
    ExpressionRecords::shareWords(definition);
    const std::vector<uint8_t> data = ExpressionRecords::newerData(definition.newerBlock.data(), definition.description);
    definition.newDataSize = int16_t(data.size());
    written = io_.writeNewerData(number, data, newerVersion_);
  } else {
    written = io_.writeOlder(number, definition);
  }

  // The metatool assignment follows the definition to the number it was written at.
  if (definition.metatoolKey > 0) io_.writeMetatool(definition.metatoolKey, number);
  if (definition.hasEnclosure()) {
    if (number > 0) io_.writeEnclosure(number, definition.enclosure);
  } else {
    // Without an enclosure, any enclosure record at that number is removed.
    io_.deleteEnclosure(number);
  }
  return written;
}

void TTextExpressions::writeChanged() {
  for (int n = 1; n <= count(); ++n) {
    TTxtExprRec& definition = *definitions_[size_t(n - 1)];
    // The change mark is cleared after each write attempt.
    if (!definition.changed || definition.notWritable) continue;
    if (writeDefinition(n, false)) changesWritten_ = true;
    definition.changed = false;
  }
}

std::optional<int> TTextExpressions::fontNumber(std::string_view fontName) {
  const std::optional<int> number = io_.fontNumber(fontName);
  if (number) fontNames_.erase(*number);  // the name may be new since it was last asked for
  return number;
}

bool TTextExpressions::assignMetatool(int key, int index) {
  // index is 0-based; keys outside the metatool range are refused.
  if (index < 0 || index >= count() || key < metatool::kFirstKey || key > metatool::kLastKey) return false;
  // A key belongs to at most one definition, so any other holder loses it.
  for (auto& definition : definitions_)
    if (definition->metatoolKey == key) definition->metatoolKey = 0;
  TTxtExprRec& definition = *definitions_[size_t(index)];
  definition.metatoolKey = uint8_t(key);
  // The cached bytes are emptied and then refilled from what the document holds after the write.
  metatools_[size_t(key - 1)] = {};
  // The assignment names the definition's own number, not its list position.
  if (!io_.writeMetatool(key, definition.number)) return false;
  if (const std::optional<MetatoolBytes> bytes = io_.readMetatool(key)) metatools_[size_t(key - 1)] = *bytes;
  changesWritten_ = true;
  return true;
}

// ------------------------------------------------------------------ finding and creating

TTxtExprRec& TTextExpressions::append() {
  TTxtExprRec& definition = appendNew();
  // Unlike the placeholder, a new definition may add the font to the document.
  definition.setFont(io_.fontNumber(kNewDefinitionFont).value_or(0), kNewDefinitionSize);
  return definition;
}

TTxtExprRec& TTextExpressions::appendNew() {
  auto definition = std::make_unique<TTxtExprRec>();
  // The new number is count() + 1, so its position equals its number.
  const int16_t number = int16_t(count() + 1);
  definition->number = number;
  definition->newNumber = number;
  definitions_.push_back(std::move(definition));
  // The document holds this number from now on: a later deletion of unused
  // definitions must clear it too.
  highestBeforeAppend_ = highestNumberRead_;
  highestNumberRead_ = std::max<int32_t>(highestNumberRead_, number);
  if (sorted_) {
    // After a sort, the mapping is extended so that the new number maps to itself.
    if (newNumbers_.size() < size_t(number)) newNumbers_.resize(size_t(number), 0);
    newNumbers_[size_t(number - 1)] = number;
  }
  return *definitions_.back();
}

int16_t TTextExpressions::findOrCreate(std::string_view text, std::optional<std::string_view> fontName, int size,
                                       int16_t style, uint16_t flags, int16_t playback1, int16_t playback2,
                                       int fontNumber) {
  // A font name overrides the font number passed in.
  if (fontName) {
    // The host adds a name the document lacks; a name it cannot number has no
    // definition here, and one in another font would be the wrong one.
    const std::optional<int> number = io_.fontNumber(*fontName);
    if (!number) return 0;
    fontNumber = *number;
    fontNames_.erase(fontNumber);  // the name may be new since it was last asked for
  }
  // Only the low byte of the font number is compared and stored.
  fontNumber &= 0xFF;
  for (const auto& definition : definitions_) {
    const TTxtExprRec& d = *definition;
    if (d.placeholder || d.text != text || d.fontNumber() != fontNumber || d.size() != size || d.styleWord != style)
      continue;
    // Flags must match only when flags are asked for or the candidate has an enclosure, so flags 0
    // never match a definition with an enclosure. Playback values are compared only when nonzero.
    if ((flags != 0 || d.hasEnclosure()) && d.flagsWord != flags) continue;
    if (playback2 != 0 && d.playback2 != playback2) continue;
    if (playback1 != 0 && d.playback1 != playback1) continue;
    return d.number;
  }
  TTxtExprRec& created = appendNew();
  created.text = std::string(text);
  created.setFont(fontNumber, size);
  created.styleWord = style;
  created.flagsWord = flags;
  created.playback1 = playback1;
  created.playback2 = playback2;
  // On a newer host the newer block is built from scratch rather than read.
  if (session_.versionYear() >= kNewerFormYear) {
    // A host of 2004 and later keeps a definition in the newer form: a block made
    // from scratch and a new text block with the text and its formatting.
    created.newerBlock.fill(0);
    newer::kindWord.set(created.newerBlock.data(), newer::kNewDefinitionKind);
    created.newerFormatRead = true;
    created.writtenInOlderFormat = false;
    created.textChanged = true;
  } else {
    created.writtenInOlderFormat = true;
    created.newerFormatRead = false;
  }
  // Returns the new number, or 0 when the document did not take the definition.
  return keepIfWritten();
}

int16_t TTextExpressions::findOrCreateCopy(const TTxtExprRec& other, std::string_view otherFontName) {
  // The other document's font is found by name here; when that fails, its font number is used as
  // it is.
  const int fontNumber = io_.fontNumber(otherFontName).value_or(other.fontNumber());
  const bool olderHost = session_.versionYear() < kNewerFormYear;
  for (const auto& definition : definitions_) {
    const TTxtExprRec& d = *definition;
    if (d.placeholder || d.text != other.text || d.description != other.description ||
        d.newerFormatRead != other.newerFormatRead || d.writtenInOlderFormat != other.writtenInOlderFormat)
      continue;
    // Older-form definitions compare field by field; newer ones compare the formatted text and
    // part of the newer block.
    if (olderHost || !other.newerFormatRead || other.writtenInOlderFormat) {
      if (d.fontNumber() == fontNumber && d.size() == other.size() && d.styleWord == other.styleWord &&
          d.playback1 == other.playback1 && d.playback2 == other.playback2 && d.headerWord == other.headerWord &&
          d.flagsWord == other.flagsWord)
        return d.number;
    } else if (d.formattedText == other.formattedText &&
               std::equal(d.newerBlock.begin() + 4, d.newerBlock.begin() + 34, other.newerBlock.begin() + 4)) {
      return d.number;
    }
  }
  TTxtExprRec& created = appendNew();
  const int16_t number = created.number;
  // Copying the whole record overwrites the number, so the number is saved first and restored
  // afterwards.
  created = other;
  created.number = number;
  created.newNumber = number;
  created.setFont(fontNumber, other.size());
  // A copy read in the newer form keeps its formatted text; otherwise the text is rebuilt from the
  // prefix.
  created.keepFormattedText = other.newerFormatRead;
  created.textChanged = !other.newerFormatRead;
  created.changed = true;
  created.notWritable = false;
  created.placeholder = false;
  // The other document's text block and metatool key mean nothing here: the
  // formatted text goes into a new text block, and no key is taken over.
  created.setTextBlockNumber(0);
  created.metatoolKey = 0;
  created.usageCount = 0;
  created.viewMark = false;
  return keepIfWritten();
}

// A new definition the document did not take is no definition: it leaves the
// list again, and the caller gets 0 rather than a number nothing stands behind.
int16_t TTextExpressions::keepIfWritten() {
  // The tables must exist before keys are computed.
  if (!sortTables_.isSetUp()) setMusicFonts(additionalMusicFonts_);
  // Keys are computed for the new last entry, with the entry before it available for emptySticks.
  computeSortKeysAt(count() - 1);
  if (writeDefinition(count(), false)) return definitions_.back()->number;
  // The raised highest number is undone along with the entry.
  definitions_.pop_back();
  highestNumberRead_ = highestBeforeAppend_;
  return 0;
}

// ------------------------------------------------------------------ the list

TTxtExprRec& TTextExpressions::at(int index) {
  if (index >= 0 && index < count()) return *definitions_[size_t(index)];
  // An index out of range gets a freshly reset scratch record; writes to it reach no definition in
  // the list.
  outOfRange_ = TTxtExprRec{};
  return outOfRange_;
}

const TTxtExprRec& TTextExpressions::at(int index) const {
  // The const form returns a shared empty record instead.
  static const TTxtExprRec kEmpty{};
  if (index >= 0 && index < count()) return *definitions_[size_t(index)];
  return kEmpty;
}

void TTextExpressions::setText(TTxtExprRec& definition, std::string_view text) {
  // An unchanged text sets no change mark.
  if (definition.text == text) return;
  definition.text = std::string(text);
  definition.changed = definition.textChanged = true;
}

void TTextExpressions::setFlags(TTxtExprRec& definition, uint16_t flags) {
  // Flags set the change mark even when equal, but not textChanged, because the text prefix does
  // not hold flags.
  definition.flagsWord = flags;
  definition.changed = true;
}

// Font and style changes set textChanged because writeDefinition's text prefix carries font, size
// and style.
void TTextExpressions::setFontWord(TTxtExprRec& definition, int16_t fontWord) {
  if (definition.fontWord == fontWord) return;
  definition.fontWord = fontWord;
  definition.changed = definition.textChanged = true;
}

void TTextExpressions::setStyleWord(TTxtExprRec& definition, int16_t styleWord) {
  if (definition.styleWord == styleWord) return;
  definition.styleWord = styleWord;
  definition.changed = definition.textChanged = true;
}

void TTextExpressions::filter(int flags, std::string_view searchText, int32_t maximumUses, int32_t minimumUses) {
  using namespace filter_flags;
  if (!sortTables_.isSetUp()) setMusicFonts(additionalMusicFonts_);
  const std::string search = upperCase1252(searchText);
  // Searching for one of the empty-search words selects empty-looking definitions instead of
  // matching text.
  const bool emptySearch = search == messages::kEmptySearchEnglish || search == messages::kEmptySearchGerman;
  // The usage selector sits in bits 4 and up of flags.
  const int usage = (flags & kUsageMask) >> 4;
  std::vector<int> marked;
  for (int i = 0; i < count(); ++i) {
    TTxtExprRec& d = *definitions_[size_t(i)];
    bool mark = false;
    // Both font kinds mark every definition, one kind marks only that kind, and neither marks
    // none, since nothing below sets the mark back to true.
    if ((flags & kTextFonts) && (flags & kMusicFonts)) mark = true;
    else if (flags & (kTextFonts | kMusicFonts)) mark = isMusicFont(fontNameOf(d)) == bool(flags & kMusicFonts);
    if ((flags & kWithPlayback) && d.playbackType() == 0) mark = false;
    if ((flags & kWithMetatool) && d.metatoolKey == 0) mark = false;
    if (mark && (flags & kSearch)) {
      const std::string text = upperCase1252(d.text);
      // Empty-looking means a blank text, a size below 3, or the empty mark in the text.
      if (emptySearch)
        mark = trimmed(d.text).empty() || d.size() < kEmptyLookingSize ||
               text.find(messages::kEmptyMark) != std::string::npos;
      else
        mark = text.find(search) != std::string::npos;
    }
    if (mark) {
      switch (usage) {
        // "Up to maximum" excludes unused definitions.
        case kUsesUpToMaximum: mark = d.usageCount >= 1 && d.usageCount <= maximumUses; break;
        case kUsesFromMinimum: mark = d.usageCount >= minimumUses; break;
        case kUnused: mark = d.usageCount == 0; break;
        case kUsed: mark = d.usageCount > 0; break;
        default: break;
      }
    }
    d.viewMark = mark;
    if (mark) marked.push_back(i);
  }
  for (auto& definition : definitions_) definition->viewIndex = 0;
  // The k-th list entry gets the 1-based position of the k-th marked definition; entries from
  // markedCount_ on keep 0.
  for (size_t k = 0; k < marked.size(); ++k) definitions_[k]->viewIndex = int16_t(marked[k] + 1);
  markedCount_ = int32_t(marked.size());
}

// ------------------------------------------------------------------ the view

bool TTextExpressions::allStavesShown() {
  uint8_t selection[records::region::kSize] = {};
  uint8_t document[records::region::kSize] = {};
  // When the regions cannot be read, the staves count as not all shown.
  if (!finale_.GetCurERegions(selection, document)) return false;
  return records::region::view.get(document) == 0;
}

// A nonzero part ID means a part is being viewed.
bool TTextExpressions::viewingPart() { return finale_.GetCurrentPartID() != 0; }

void TTextExpressions::showMessage(const host::catalogue::Bilingual& text) {
  session_.showMessage(text.english, text.german);
}

}  // namespace textexpr
