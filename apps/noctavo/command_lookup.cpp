/*
 * Resolves what a user types to a catalogue record by trying, in turn, a whole number as a command
 * code, then a kernel command identifier with case ignored, then a caption in the session's
 * language followed by German or English. When the caption search finds nothing, it builds a list
 * of identifiers and captions and suggests the nearest through nearestName. nearestName uses an
 * edit distance that counts a swap of neighbours as one slip. The catalogue's language is switched
 * during the caption search and set back before any result is built.
 */
#include "apps/noctavo/command_lookup.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "host/catalogue/captions.h"
#include "host/catalogue/command_code.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/kernel_commands.h"
#include "host/plugin/menu_texts.h"
#include "simhost/encoding/text_encoding.h"

namespace noctavo::cli {
namespace {

namespace cat = host::catalogue;

// The caption without "&" marks and without a leading "NV ".
std::string normalised(std::string_view caption) {
  return std::string(cat::withoutProductPrefix(host::plugin::withoutAcceleratorMarks(caption)));
}

// Only ASCII letters are folded; bytes from 0x80 up compare as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Edits (insert, delete, replace, swap of neighbours) from one to the other, case ignored.
size_t distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap of neighbours costs one edit: "teh" to "the" is 1, not 2.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::vector<int> recordsWithCaption(const std::string& wanted, cat::CatalogueState& catalogue) {
  std::vector<int> found;
  // Scans until kCatalogueSize or the first record with code 0, collecting every record whose
  // normalised caption equals wanted.
  for (int index = 0; index < cat::kCatalogueSize && cat::kCatalogue[index].code != 0; ++index)
    if (normalised(catalogue.caption(index)) == wanted) found.push_back(index);
  return found;
}

// Kernel commands that have no menu item of their own by design (not just on
// this host): they are reached by having an invocation run their code.
constexpr int32_t kCommandsWithoutMenuItem[] = {108, 109};

// True only for a listed code that also has no record here; a listed code with a record is found
// the usual way.
bool withoutMenuItem(int32_t code) {
  for (const int32_t without : kCommandsWithoutMenuItem)
    if (code == without) return cat::findRecordIndex(code) < 0;
  return false;
}

}  // namespace

CommandLookup findMenuCommand(std::string_view text, cat::CatalogueState& catalogue) {
  int32_t code = 0;
  const char* end = text.data() + text.size();
  // The whole text must parse, so "12a" goes on to the name lookups; from_chars also accepts a
  // leading minus.
  if (const auto [ptr, ec] = std::from_chars(text.data(), end, code); ec == std::errc() && ptr == end) {
    const int index = cat::findRecordIndex(code);
    // Found without a record: no error, and the code goes into dispatchCode.
    if (index < 0 && withoutMenuItem(code)) return {-1, {}, code};
    if (index < 0) return {-1, "no menu item has the command code " + std::string(text)};
    return {index, {}};
  }

  // A kernel command's identifier ("AlignDynamics", "expand") names its first preset.
  for (const cat::KernelCommandRow& row : cat::kKernelCommands) {
    if (row.identifier == nullptr || !equalIgnoringCase(text, row.identifier)) continue;
    // A matching row whose code has neither a record nor an exemption is skipped, so a later row
    // with the same identifier can still match.
    const int index = cat::findRecordIndex(row.code);
    if (index >= 0) return {index, {}};
    if (withoutMenuItem(row.code)) return {-1, {}, row.code};
  }

  // Captions are compared in Windows-1252, so the typed text is converted first; a text that
  // cannot be converted is refused with the converter's reason.
  const simhost::Utf8Conversion converted = simhost::utf8ToWindows1252(text);
  if (!converted.text) return {-1, "'" + std::string(text) + "' is no command name: " + converted.problem.reason};
  const std::string wanted = normalised(*converted.text);
  if (wanted.empty()) return {-1, "no command given"};

  const int32_t session = catalogue.language();
  std::vector<int> found;
  // The second language is German, or English when the session is German: an English session tries
  // English, then German.
  for (int32_t language : {session, session == cat::kGerman ? cat::kEnglish : cat::kGerman}) {
    catalogue.setLanguage(language);
    found = recordsWithCaption(wanted, catalogue);
    if (!found.empty()) break;
  }
  catalogue.setLanguage(session);

  if (found.empty()) {
    // The nearest identifier or caption (as typed without "NV " and "&") of a menu item.
    std::vector<std::string> names;
    for (int index = 0; index < cat::kCatalogueSize && cat::kCatalogue[index].code != 0; ++index) {
      const std::string_view identifier = cat::isKernelCode(cat::kCatalogue[index].code)
                                              ? cat::identifierOf(cat::variantOf(cat::kCatalogue[index].code))
                                              : std::string_view();
      if (!identifier.empty()) names.emplace_back(identifier);
      // Captions go back to UTF-8 so a suggestion is shown as the user types it; only kernel codes
      // add an identifier.
      names.push_back(simhost::windows1252ToUtf8(normalised(catalogue.caption(index))));
    }
    const std::vector<std::string_view> candidates(names.begin(), names.end());
    std::string message = "no menu item is called '" + std::string(text) + "'";
    if (const std::string near = nearestName(text, candidates); !near.empty()) message += "; did you mean '" + near + "'?";
    return {-1, message + " (noctavo commands lists them)"};
  }
  if (found.size() > 1) {
    std::string codes;
    // Every code sharing the caption is listed, joined as "12 or 40".
    for (int index : found) codes += (codes.empty() ? "" : " or ") + std::to_string(cat::kCatalogue[index].code);
    return {-1, "'" + std::string(text) + "' names more than one menu item; give its code: " + codes};
  }
  return {found.front(), {}};
}

std::string nearestName(std::string_view text, const std::vector<std::string_view>& candidates) {
  std::string_view best;
  size_t bestDistance = SIZE_MAX;
  for (std::string_view candidate : candidates) {
    if (candidate.empty()) continue;
    const size_t d = distance(text, candidate);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  // A few slips, never most of the word.
  const size_t allowed = std::max<size_t>(2, text.size() / 3);
  if (best.empty() || bestDistance > allowed || bestDistance >= text.size()) return {};
  return std::string(best);
}

}  // namespace noctavo::cli
