// noctavo commands: every command of the catalogue, in product menu order, with
// its code, identifier, submenu and caption, and whether its work is part of this
// build (the others show "This command is not available in this version.").
#include <algorithm>
#include <iomanip>
#include <vector>

#include "apps/noctavo/cli.h"
#include "apps/noctavo/session_arguments.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/catalogue_state.h"
#include "host/catalogue/command_code.h"
#include "host/plugin/version_year.h"
#include "simhost/session/finale_session.h"

namespace noctavo::cli {

namespace {

namespace cat = host::catalogue;

struct Row {
  int32_t code = 0;
  std::string identifier;
  bool built = false;
  std::string submenu;
  std::string caption;
};

}  // namespace

int runCommands(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<SessionArguments> session = sessionArguments(invocation, error);
  if (!session) return invocation.badUsage(err, error);
  // Only German selects the catalogue's German captions; any other menu language lists English
  // captions.
  const int32_t language = session->language == simhost::MenuLanguage::german ? cat::kGerman : cat::kEnglish;

  // The plug-in has to load so that commandBuilt can answer for each code. A failed load ends the
  // listing before any row is printed.
  simhost::FinaleSession finale({session->versionNumber, session->language, true});
  if (!finale.load()) {
    invocation.say(err, "the plug-in did not start");
    return kExitFailed;
  }
  cat::CatalogueState catalogue(language, {session->versionNumber, host::plugin::versionYearOf(session->versionNumber)});

  std::vector<Row> rows;
  int submenus = 0;
  std::string submenu;
  // The walk stops at the end of the table or at the first record whose code is 0, whichever comes
  // first.
  for (int index = 0; index < cat::kCatalogueSize && cat::kCatalogue[index].code != 0; ++index) {
    const cat::CatalogueRecord& record = cat::kCatalogue[index];
    // Submenus are counted in the order they open, so the n-th record that opens one takes the
    // n-th submenu title. Every '&' is removed from that title before it is printed.
    if (record.placement.opensSubmenu.present()) {
      ++submenus;
      submenu = forTerminal(cat::submenuTitle(submenus, language));
      submenu.erase(std::remove(submenu.begin(), submenu.end(), '&'), submenu.end());
    }
    Row row{record.code, "-", finale.commandBuilt(record.code), submenu.empty() ? "-" : submenu,
            forTerminal(catalogue.caption(index))};
    // The identifier is looked up only for kernel codes, and only a non-empty name replaces the
    // "-" placeholder.
    if (cat::isKernelCode(record.code)) {
      if (const std::string_view identifier = cat::identifierOf(cat::variantOf(record.code)); !identifier.empty())
        row.identifier = std::string(identifier);
    }
    rows.push_back(std::move(row));
    // The record that closes a submenu still carries its title. Only the rows after it fall back
    // to "-".
    if (record.placement.endsSubmenu) submenu.clear();
  }

  // The starting widths are the lengths of the header words "identifier" (10) and "submenu" (7),
  // so the headers always fit their columns.
  size_t identifierWidth = 10, submenuWidth = 7;
  for (const Row& row : rows) {
    identifierWidth = std::max(identifierWidth, row.identifier.size());
    submenuWidth = std::max(submenuWidth, row.submenu.size());  // titles are short; UTF-8 letters count as bytes
  }
  // Each of these columns is padded to its width plus two spaces. "runs   " has seven characters,
  // the same as the "yes    " and "no     " cells below it.
  out << std::left << "code  " << std::setw(int(identifierWidth + 2)) << "identifier" << "runs   "
      << std::setw(int(submenuWidth + 2)) << "submenu" << "caption\n";
  size_t built = 0;
  for (const Row& row : rows) {
    built += row.built ? 1 : 0;
    out << std::right << std::setw(4) << row.code << "  " << std::left << std::setw(int(identifierWidth + 2))
        << row.identifier << (row.built ? "yes    " : "no     ") << std::setw(int(submenuWidth + 2)) << row.submenu
        << row.caption << "\n";
  }
  out << "\n" << rows.size() << " commands, " << built << " of them run in this build.\n";
  return kExitOk;
}

}  // namespace noctavo::cli
