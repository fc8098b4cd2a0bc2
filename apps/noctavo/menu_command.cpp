// noctavo menu: starts the plug-in in the replacement Finale and prints the
// product menu as Finale's menu bar shows it afterwards.
#include <map>
#include <optional>

#include "apps/noctavo/cli.h"
#include "apps/noctavo/session_arguments.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/command_code.h"
#include "simhost/session/finale_session.h"

namespace noctavo::cli {

namespace {

// Menu command id -> "(118 Expand)" for --codes.
using CodeTexts = std::map<int32_t, std::string>;

// Pairs the plug-in's menu command ids with the catalogue by position: id i belongs to catalogue
// record i, and the walk stops at whichever list is shorter. Entries whose id or code is zero get
// no text. A kernel code adds its variant's identifier only when that identifier is not empty. If
// two records share an id, the later record's text wins.
CodeTexts codeTexts(simhost::FinaleSession& finale) {
  namespace cat = host::catalogue;
  CodeTexts texts;
  const auto& ids = finale.plugin().state().menuCommandIds;
  for (size_t index = 0; index < ids.size() && int(index) < cat::kCatalogueSize; ++index) {
    const int32_t code = cat::kCatalogue[index].code;
    if (ids[index] == 0 || code == 0) continue;
    std::string text = "(" + std::to_string(code);
    if (cat::isKernelCode(code)) {
      if (const std::string_view identifier = cat::identifierOf(cat::variantOf(code)); !identifier.empty())
        text += " " + std::string(identifier);
    }
    texts[ids[index]] = text + ")";
  }
  return texts;
}

// One line per item; the items of a submenu indented by two blanks under its title.
void printMenu(platform::MenuSystem& menus, platform::MenuHandle menu, int depth, const CodeTexts* codes,
               std::ostream& out) {
  // Each nesting level adds two blanks, so a submenu's items sit under their title and items of a
  // submenu inside it sit two blanks further in.
  const std::string indent(size_t(depth) * 2, ' ');
  for (int position = 0; position < menus.itemCount(menu); ++position) {
    const std::optional<platform::MenuItem> item = menus.itemAt(menu, position);
    // A position with no readable item prints nothing and the walk goes on.
    if (!item) continue;
    if (item->kind == platform::MenuItem::Kind::separator) {
      out << indent << "---\n";
      continue;
    }
    out << indent << forTerminal(item->caption);
    // Only command items carry a code. Popup titles, and commands whose id is not in the map,
    // print their caption alone.
    if (codes && item->kind == platform::MenuItem::Kind::command) {
      if (const auto it = codes->find(item->commandId); it != codes->end()) out << "  " << it->second;
    }
    out << "\n";
    // The submenu is printed right after its title line, one level deeper, so the output follows
    // the menu bar's own order.
    if (item->kind == platform::MenuItem::Kind::popup) printMenu(menus, item->submenu, depth + 1, codes, out);
  }
}

}  // namespace

// Each failure stops the run at once: bad session options are a usage error, while a plug-in that
// does not start or builds no product menu is kExitFailed, and nothing is printed to out.
int runMenu(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<SessionArguments> session = sessionArguments(invocation, error);
  if (!session) return invocation.badUsage(err, error);

  simhost::FinaleSession finale({session->versionNumber, session->language, true});
  if (!finale.start()) {
    invocation.say(err, "the plug-in did not start");
    return kExitFailed;
  }
  const std::optional<platform::MenuHandle> product = finale.productMenu();
  if (!product) {
    invocation.say(err, "the plug-in did not build its menu");
    return kExitFailed;
  }
  // The code texts are built only for --codes. Without it printMenu receives nullptr and prints
  // captions alone; the empty map is never consulted.
  const CodeTexts codes = invocation.has("--codes") ? codeTexts(finale) : CodeTexts{};
  printMenu(finale.desktop().menus(), *product, 0, invocation.has("--codes") ? &codes : nullptr, out);
  return kExitOk;
}

}  // namespace noctavo::cli
