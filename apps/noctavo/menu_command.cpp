// noctavo menu: starts the plug-in in the replacement Finale and prints the
// product menu as Finale's menu bar shows it afterwards.
#include <optional>

#include "apps/noctavo/cli.h"
#include "apps/noctavo/session_arguments.h"
#include "simhost/session/finale_session.h"

namespace noctavo::cli {

namespace {

constexpr std::string_view kUsage = "Usage: noctavo menu [--lang en|de|it|fr] [--finale-version N]\n";

// One line per item; the items of a submenu indented by two blanks under its title.
void printMenu(platform::MenuSystem& menus, platform::MenuHandle menu, int depth, std::ostream& out) {
  const std::string indent(size_t(depth) * 2, ' ');
  for (int position = 0; position < menus.itemCount(menu); ++position) {
    const std::optional<platform::MenuItem> item = menus.itemAt(menu, position);
    if (!item) continue;
    if (item->kind == platform::MenuItem::Kind::separator) {
      out << indent << "---\n";
      continue;
    }
    out << indent << forTerminal(item->caption) << "\n";
    if (item->kind == platform::MenuItem::Kind::popup) printMenu(menus, item->submenu, depth + 1, out);
  }
}

}  // namespace

int runMenu(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  SessionArguments session;
  for (size_t i = 0; i < arguments.size();) {
    std::string error;
    switch (takeSessionOption(arguments, i, session, error)) {
      case OptionResult::taken: continue;
      case OptionResult::bad: err << "noctavo menu: " << error << "\n" << kUsage; return kExitBadInput;
      case OptionResult::notMine: err << "noctavo menu: unexpected argument '" << arguments[i] << "'\n" << kUsage; return kExitBadInput;
    }
  }

  simhost::FinaleSession finale({session.versionNumber, session.language, true});
  if (!finale.start()) {
    err << "noctavo menu: the plug-in did not start\n";
    return kExitFailed;
  }
  const std::optional<platform::MenuHandle> product = finale.productMenu();
  if (!product) {
    err << "noctavo menu: the plug-in did not build its menu\n";
    return kExitFailed;
  }
  printMenu(finale.desktop().menus(), *product, 0, out);
  return kExitOk;
}

}  // namespace noctavo::cli
