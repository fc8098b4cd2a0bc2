/*
 * Checks the constant command tables at compile time and answers lookups on them: a record by code
 * or index, a kernel caption by code and language, an identifier by variant, and the submenu count
 * and titles. Each static_assert runs a constexpr walk over one table, so a malformed row stops
 * the build. Lookups absorb bad input: an out-of-range index gives the end record, and an unknown
 * code gives -1 or an empty view.
 */
#include "host/catalogue/catalogue.h"

#include <iterator>
#include <string_view>

namespace host::catalogue {
namespace {

constexpr bool hasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// ---- checks on the constant tables, so that a mistyped row fails the build ----

constexpr bool kernelRowsFollowVariants() {
  if (std::size(kKernelCommands) != kVariantCount) return false;
  for (int v = 0; v < kVariantCount; ++v) {
    const KernelCommandRow& row = kKernelCommands[v];
    if (row.code != kernelCode(kFirstFamily, v)) return false;
    // Only the last variant is unnamed.
    if ((row.identifier == nullptr) != (v == kVariantCount - 1)) return false;
    if (!row.caption.english || !row.caption.german) return false;
  }
  return true;
}
static_assert(kernelRowsFollowVariants(), "one kernel row per variant 0..89, in order, named except 89");

constexpr bool secondPresetRowsAreOrdered() {
  // Starting at 0 requires every code to be positive and strictly above the one before, so a
  // duplicate code also fails.
  int32_t previous = 0;
  for (const SecondPresetCaptionRow& row : kSecondPresetCaptions) {
    if (!isKernelCode(row.code) || familyOf(row.code) != 2 || row.code <= previous) return false;
    if (!hasText(row.caption.english) || !hasText(row.caption.german)) return false;
    previous = row.code;
  }
  return true;
}
static_assert(secondPresetRowsAreOrdered(), "second-preset captions: family-2 codes, ascending, with texts");

constexpr bool onlyTheLastRecordEndsTheTable() {
  for (int i = 0; i < kCatalogueSize; ++i)
    if ((kCatalogue[i].code == 0) != (i == kCatalogueSize - 1)) return false;
  return true;
}
static_assert(onlyTheLastRecordEndsTheTable(), "the end record (code 0) is last and only last");

constexpr bool codesAreUnique() {
  // Compares every pair, which costs about n²/2 steps, all spent at compile time.
  for (int i = 0; i < kCatalogueSize; ++i)
    for (int j = i + 1; j < kCatalogueSize; ++j)
      if (kCatalogue[i].code == kCatalogue[j].code) return false;
  return true;
}
static_assert(codesAreUnique(), "a command appears once in the catalogue");

constexpr bool everyCommandHasCaptions() {
  for (int i = 0; i + 1 < kCatalogueSize; ++i) {
    const CatalogueRecord& r = kCatalogue[i];
    if (isFormCode(r.code)) {
      if (!hasText(r.caption.english) || !hasText(r.caption.german)) return false;
    } else if (isKernelCode(r.code)) {
      if (r.caption.present()) return false;  // kernel captions come from the caption table
      const int f = familyOf(r.code), v = variantOf(r.code);
      if (!hasText(kCaptionTable[0][f][v]) || !hasText(kCaptionTable[1][f][v])) return false;
    } else {
      // A code that is neither a form code nor a kernel code fails the check.
      return false;
    }
  }
  return true;
}
static_assert(everyCommandHasCaptions(), "forms carry captions, kernel records find theirs in the caption table");

constexpr int countWellFormedSubmenus() {
  // A second opener while one is still open would mean nesting, so it returns -1.
  bool open = false;
  int count = 0;
  for (const CatalogueRecord& r : kCatalogue) {
    const MenuPlacement& p = r.placement;
    if (p.opensSubmenu.present()) {
      if (open || !hasText(p.opensSubmenu.english) || !hasText(p.opensSubmenu.german)) return -1;
      open = true;
      ++count;
    }
    // The opener is handled before the end, so a record that both opens and ends a submenu gives a
    // one-item submenu.
    if (p.endsSubmenu) {
      if (!open) return -1;
      open = false;
    }
  }
  // A submenu still open after the last record also gives -1.
  return open ? -1 : count;
}
static_assert(countWellFormedSubmenus() == 7, "seven submenus, each opened and ended once, none nested");

}  // namespace

int32_t codeToRun(int32_t code, uint32_t hostVersionNumber) {
  // Only the moved melisma code is redirected, and only for host versions at or above
  // kMelismaHostVersion; every other code is returned as given.
  return code == kMovedMelismaCode && hostVersionNumber >= kMelismaHostVersion ? kMelismaCode : code;
}

int findRecordIndex(int32_t code) {
  // Code 0 belongs to the end record, so it is never found as a command.
  if (code == 0) return -1;
  for (int i = 0; i < kCatalogueSize; ++i)
    if (kCatalogue[i].code == code) return i;
  return -1;
}

const CatalogueRecord& recordAt(int index) {
  if (index < 0 || index >= kCatalogueSize) return kCatalogue[kCatalogueSize - 1];
  return kCatalogue[index];
}

std::string_view kernelCaption(int32_t code, int32_t language, uint32_t hostVersionNumber) {
  // The caption shown is that of the code that will run on this host, not necessarily the code
  // asked for.
  const int32_t shown = codeToRun(code, hostVersionNumber);
  if (!isKernelCode(shown)) return {};
  const char* text = kCaptionTable[languageIndex(language)][familyOf(shown)][variantOf(shown)];
  return text ? std::string_view(text) : std::string_view();
}

std::string_view identifierOf(int32_t variant) {
  // The last variant has no identifier, so it reads as empty, like an out-of-range variant.
  if (variant < 0 || variant >= kVariantCount || !kIdentifiers[variant]) return {};
  return kIdentifiers[variant];
}

// Walks the table on every call; the static_assert fixes the result at 7.
int submenuCount() { return countWellFormedSubmenus(); }

std::string_view submenuTitle(int number, int32_t language) {
  if (number < 1) return {};
  int seen = 0;
  for (const CatalogueRecord& r : kCatalogue) {
    // Only openers advance seen, so number 1 is the first opener; a number above the count falls
    // through to an empty view.
    if (r.placement.opensSubmenu.present() && ++seen == number) return r.placement.opensSubmenu.view(language);
  }
  return {};
}

}  // namespace host::catalogue
