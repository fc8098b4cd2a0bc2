#pragma once
// The text expression catalogue: the program's copy of the document's numbered
// text expression definitions, with sort keys, music-font and dynamic marks,
// usage counts and metatool keys. It finds or creates definitions, sorts them
// and renumbers every use in the score, and deletes unused ones.
//
// Definitions are read in the older record form on every host; hosts of 2004
// and later also give the newer form (block, description, formatted text in a
// text block), which is what gets written there.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/catalogue/bilingual.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "textexpr/catalogue/catalogue_session.h"
#include "textexpr/catalogue/expression_records.h"
#include "textexpr/catalogue/sort_keys.h"
#include "textexpr/catalogue/sort_tables.h"
#include "textexpr/catalogue/txt_expr_rec.h"

namespace textexpr {

// Filter flag bits (see TTextExpressions::filter).
namespace filter_flags {
inline constexpr int kTextFonts = 0x001;      // definitions whose font is not a music font
inline constexpr int kMusicFonts = 0x002;     // definitions whose font is a music font
inline constexpr int kWithPlayback = 0x004;   // only those with a playback effect
inline constexpr int kSearch = 0x008;         // only those matching the search text
inline constexpr int kUsageMask = 0x070;      // usage filter, value (flags & mask) >> 4:
inline constexpr int kUsesUpToMaximum = 1;    //   1 <= uses <= maximum
inline constexpr int kUsesFromMinimum = 2;    //   uses >= minimum
inline constexpr int kUnused = 3;
inline constexpr int kUsed = 4;
inline constexpr int kWithMetatool = 0x100;   // only those with a metatool key
}  // namespace filter_flags

class TTextExpressions {
 public:
  static constexpr int32_t kMaxDefinitions = 10000;
  static constexpr int32_t kGapLimit = 100;  // a run of missing numbers longer than this ends the list

  TTextExpressions(host::FinaleHost& finale, host::compat::RecordAccess& records, CatalogueSession& session);

  // --- loading
  // Reads every definition of the open document. Without newer data on a host
  // of 2004 or later every definition is marked not writable.
  void load(bool withNewerData, bool newerFlavour);
  // Loads again when the catalogue no longer matches the document; true when it did.
  bool ensureCurrent(bool withNewerData);

  // --- music fonts and sort keys
  void setMusicFonts(std::string_view additionalFonts);
  bool isMusicFont(std::string_view fontName) const { return sortTables_.isMusicFont(fontName); }
  bool musicFontsSetUp() const { return sortTables_.isSetUp(); }
  void computeSortKeys();

  // --- sorting, usage, writing
  void sort(bool keepOrder);
  // 0: stopped by the user or a precondition; 1: done, or a warning was shown.
  int16_t sortAndWrite(bool write, bool deleteUnused, bool keepOrder);
  // Counts every use in the score; true when the user cancelled.
  bool countUsage();
  // Writes the definition at list position n - 1: under number n with
  // renumbering, else under its own number. False when not written.
  bool writeDefinition(int32_t n, bool withRenumbering);
  void writeChanged();

  // --- finding and creating
  // Both return the definition's number, 0 when a new one could not be written.
  int16_t findOrCreate(std::string_view text, std::optional<std::string_view> fontName, int size, int16_t style,
                       uint16_t flags = 0, int16_t playback1 = 0, int16_t playback2 = 0, int fontNumber = 0);
  // A definition taken from another document's catalogue, with the name of its font there.
  int16_t findOrCreateCopy(const TTxtExprRec& other, std::string_view otherFontName);
  TTxtExprRec& append();

  // --- the list
  int count() const { return int(definitions_.size()); }
  // Index 0-based; out of range gives an empty definition that belongs to no list.
  TTxtExprRec& at(int index);
  const TTxtExprRec& at(int index) const;
  // After a sort: the new number of the definition whose number was `oldNumber`; 0 when none.
  int16_t newNumberOf(int32_t oldNumber) const;
  void setText(TTxtExprRec& definition, std::string_view text);
  void setFlags(TTxtExprRec& definition, uint16_t flags);
  void setFontWord(TTxtExprRec& definition, int16_t fontWord);
  void setStyleWord(TTxtExprRec& definition, int16_t styleWord);
  // The host's number of a font name (the host adds a name the document lacks); nothing
  // when the host cannot number it.
  std::optional<int> fontNumber(std::string_view fontName);
  // Takes the metatool key away from every definition that has it, gives it to the
  // definition at list position `index` and saves the key's metatool record for it.
  // False (and nothing changed) for a position outside the list or a key outside 1..255.
  bool assignMetatool(int key, int index);
  // The next EnsureCurrent loads again (the browser's edits were cancelled).
  void markForReload() { reloadNeeded_ = true; }
  void clearChangesWritten() { changesWritten_ = false; }
  // The host's name of a font number, and of a definition's font; empty when it has none.
  std::string fontName(int fontNumber);
  std::string fontNameOf(const TTxtExprRec& definition) { return fontName(definition.fontNumber()); }

  // Marks definitions for the browser's list; see filter_flags.
  void filter(int flags, std::string_view searchText, int32_t maximumUses, int32_t minimumUses);
  int markedCount() const { return markedCount_; }

  // --- options and state
  SortOptions& sortOptions() { return options_; }
  bool keepNumbers() const { return keepNumbers_; }
  void setKeepNumbers(bool keep) { keepNumbers_ = keep; }
  const std::string& additionalMusicFonts() const { return additionalMusicFonts_; }
  const std::vector<std::unique_ptr<TTxtExprRec>>& deletedDefinitions() const { return deleted_; }
  const std::array<MetatoolBytes, 255>& metatools() const { return metatools_; }
  int32_t highestNumberRead() const { return highestNumberRead_; }
  bool usageCounted() const { return usageCounted_; }
  bool placeholdersPresent() const { return placeholdersPresent_; }
  bool reloadNeeded() const { return reloadNeeded_; }
  bool sorted() const { return sorted_; }
  bool documentChanged() const { return documentChanged_; }
  bool sortKeysComputed() const { return sortKeysComputed_; }
  bool changesWritten() const { return changesWritten_; }

 private:
  void appendPlaceholder(int32_t number);
  // A new definition at the end of the list, its fields left to the caller.
  TTxtExprRec& appendNew();
  bool readNewerForm(TTxtExprRec& definition);
  void readEnclosure(TTxtExprRec& definition);
  void readMetatools();
  void computeSortKeysAt(int index);
  int16_t keepIfWritten();
  TTxtExprRec* definitionForUse(int32_t number);
  bool writeBack();
  bool allStavesShown();
  bool viewingPart();
  void showMessage(const host::catalogue::Bilingual& text);

  host::FinaleHost& finale_;
  host::compat::RecordAccess& records_;
  CatalogueSession& session_;
  ExpressionRecords io_;

  std::vector<std::unique_ptr<TTxtExprRec>> definitions_;
  std::vector<std::unique_ptr<TTxtExprRec>> deleted_;  // removed as unused, until written back
  TCSortTables sortTables_;
  bool keepNumbers_ = false;
  std::string additionalMusicFonts_;
  SortOptions options_;
  std::array<MetatoolBytes, 255> metatools_{};  // keys 1..255 as read at load
  std::string documentName_;
  int32_t highestNumberRead_ = 0;
  int32_t highestBeforeAppend_ = 0;
  int32_t markedCount_ = 0;
  bool usageCounted_ = false;
  bool placeholdersPresent_ = false;
  bool reloadNeeded_ = true;
  bool sorted_ = false;
  bool documentChanged_ = false;
  bool sortKeysComputed_ = false;
  bool changesWritten_ = false;

  // After a sort: new number by old number - 1 (0 = none). Kept apart from the
  // list so that old numbers beyond the list need no stand-in records.
  std::vector<int16_t> newNumbers_;
  uint32_t newerVersion_ = records::expression_definition2004::kVersion;
  std::map<int, std::string> fontNames_;
  TTxtExprRec outOfRange_;
};

}  // namespace textexpr
