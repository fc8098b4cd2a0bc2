#include "apps/noctavo/command_lookup.h"

#include <charconv>
#include <vector>

#include "host/catalogue/captions.h"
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

std::vector<int> recordsWithCaption(const std::string& wanted, cat::CatalogueState& catalogue) {
  std::vector<int> found;
  for (int index = 0; index < cat::kCatalogueSize && cat::kCatalogue[index].code != 0; ++index)
    if (normalised(catalogue.caption(index)) == wanted) found.push_back(index);
  return found;
}

// Kernel commands that have no menu item of their own by design (not just on
// this host): they are reached by having an invocation run their code.
constexpr int32_t kCommandsWithoutMenuItem[] = {109};

bool withoutMenuItem(int32_t code) {
  for (const int32_t without : kCommandsWithoutMenuItem)
    if (code == without) return cat::findRecordIndex(code) < 0;
  return false;
}

}  // namespace

CommandLookup findMenuCommand(std::string_view text, cat::CatalogueState& catalogue) {
  int32_t code = 0;
  const char* end = text.data() + text.size();
  if (const auto [ptr, ec] = std::from_chars(text.data(), end, code); ec == std::errc() && ptr == end) {
    const int index = cat::findRecordIndex(code);
    if (index < 0 && withoutMenuItem(code)) return {-1, {}, code};
    if (index < 0) return {-1, "no menu item has the command code " + std::string(text)};
    return {index, {}};
  }

  // A kernel command's identifier ("AlignDynamics", "Expand") names its first preset.
  for (const cat::KernelCommandRow& row : cat::kKernelCommands) {
    if (row.identifier == nullptr || text != row.identifier) continue;
    const int index = cat::findRecordIndex(row.code);
    if (index >= 0) return {index, {}};
    if (withoutMenuItem(row.code)) return {-1, {}, row.code};
  }

  const simhost::Utf8Conversion converted = simhost::utf8ToWindows1252(text);
  if (!converted.text) return {-1, "the command name is not a valid text: " + converted.problem.reason};
  const std::string wanted = normalised(*converted.text);
  if (wanted.empty()) return {-1, "no command given"};

  const int32_t session = catalogue.language();
  std::vector<int> found;
  for (int32_t language : {session, session == cat::kGerman ? cat::kEnglish : cat::kGerman}) {
    catalogue.setLanguage(language);
    found = recordsWithCaption(wanted, catalogue);
    if (!found.empty()) break;
  }
  catalogue.setLanguage(session);

  if (found.empty()) return {-1, "no menu item is called '" + std::string(text) + "'"};
  if (found.size() > 1) {
    std::string codes;
    for (int index : found) codes += (codes.empty() ? "" : " or ") + std::to_string(cat::kCatalogue[index].code);
    return {-1, "'" + std::string(text) + "' names more than one menu item; give its code: " + codes};
  }
  return {found.front(), {}};
}

}  // namespace noctavo::cli
