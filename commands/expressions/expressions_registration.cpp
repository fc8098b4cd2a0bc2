/*
 * Connects two kernel command bodies and one menu dialog to a shared text expression catalogue.
 * The sorter body copies the kernel's numbered options into the catalogue's sort options, then
 * loads, sorts and writes the catalogue. The conversion body collects staff ids from a staff model
 * created for the run, passes them with the current region and options to convertExpressions, and
 * frees the model afterwards. The menu command shows the sorter dialog modally inside an undo
 * block that is closed only if it was opened.
 */
#include "commands/expressions/expressions_registration.h"

#include <string>

#include "commands/expressions/expression_conversion.h"
#include "commands/expressions/priority_fields.h"
#include "commands/expressions/text_expr_sorter.h"
#include "framework/kernel/tmisc_kernel.h"

namespace commands::expressions {
namespace {

namespace kernel = framework::kernel;

// The undo block of menu command 4: its menu caption without "&" and "...".
constexpr const char* kSorterUndoName = "NV Text Expression Sorter";

// Options of command 109.
enum SorterOption {
  // Each value is the index passed to k.option and k.values(), so renumbering changes which stored
  // option is read.
  kSeparateFamilies = 0,
  kFamilyPriority = 1,
  kSeparateSizes = 2,
  kSizePriority = 3,
  kSeparateStyles = 4,
  kStylePriority = 5,
  kDeleteUnused = 6,
  kDeleteOnly = 7,
  kMusicFontsFirst = 8,
  kSortMusicFonts = 9,
  kEmptySticks = 10,
  kCaseSensitive = 11,
  kAdditionalFonts = 12,
  kByDescription = 13,
};

// Returns 0 when sortAndWrite reports 0 and 1 for any other result.
int16_t runSorter(kernel::TMiscKernel& k, textexpr::TTextExpressions& catalogue) {
  textexpr::SortOptions& options = catalogue.sortOptions();
  const std::string& additionalFonts = k.values()[kAdditionalFonts].text;
  options.emptySticks = k.option(kEmptySticks) != 0;
  options.caseSensitive = k.option(kCaseSensitive) != 0;
  options.musicFontsFirst = k.option(kMusicFontsFirst) != 0;
  options.sortMusicFontExpressions = k.option(kSortMusicFonts) != 0;
  options.separateFamilies = k.option(kSeparateFamilies) != 0;
  options.familyPriority = k.option(kFamilyPriority);
  options.separateSizes = k.option(kSeparateSizes) != 0;
  options.sizePriority = k.option(kSizePriority);
  options.separateStyles = k.option(kSeparateStyles) != 0;
  options.stylePriority = k.option(kStylePriority);
  options.categorizeByDescription = k.option(kByDescription) != 0;
  catalogue.setKeepNumbers(false);
  // Music fonts are reset when none are set up yet, or whenever extra font names are given; an
  // empty list keeps an existing setup.
  if (!catalogue.musicFontsSetUp() || !additionalFonts.empty()) catalogue.setMusicFonts(additionalFonts);
  catalogue.load(true, true);
  return catalogue.sortAndWrite(true, k.option(kDeleteUnused) != 0, k.option(kDeleteOnly) != 0) == 0 ? 0 : 1;
}

// The conversion runs on the kernel's staff model, made for the run and freed after it.
bool runExpr(kernel::TMiscKernel& k, textexpr::TTextExpressions& catalogue) {
  const kernel::RegionRecord* region = k.currentRegion();
  // Without a current region nothing runs and no staff model is created.
  if (!region) return false;
  std::vector<int32_t> staves;
  // A null model leaves the list empty, and the conversion still runs; only positive staff ids are
  // kept.
  if (kernel::StaffModel* model = k.createStaffModel())
    for (const framework::KernelStaff& staff : model->staves())
      if (staff.staff > 0) staves.push_back(staff.staff);
  const ExprHost host{k.fx(), k.records(), k.versionYear(), k.environment().session.hostVersionNumber()};
  const ExprResult result = convertExpressions(
      host, align::RegionBounds::from(*region), exprOptionsFrom(k.values()), staves, catalogue,
      [&k](int32_t measure) { return k.progress(measure); },
      [&k](const host::catalogue::Bilingual& text) { k.messages().plainMessage(text.english, text.german); });
  // The model is freed only after the conversion returns, because convertExpressions runs while it
  // exists.
  k.freeStaffModel();
  return result.success;
}

}  // namespace

void registerExpressionCommands(kernel::CommandBodies& bodies, textexpr::TTextExpressions& catalogue) {
  // The int argument of both bodies is ignored.
  bodies.setFirstStageBody(kTextExprSorterVariant,
                           [&catalogue](kernel::TMiscKernel& k, int) { return runSorter(k, catalogue); });
  bodies.setBody(kExprVariant, [&catalogue](kernel::TMiscKernel& k, int) { return runExpr(k, catalogue); });
}

int32_t runTextExprSorterForm(framework::FormContext& context, textexpr::TTextExpressions& catalogue,
                              host::FinaleHost& finale) {
  // The predicate reports whether a part rather than the score is current (part id not 0).
  TTextExprSorter sorter(context, &catalogue, [&finale] { return finale.GetCurrentPartID() != 0; });
  sorter.setMode(TTextExprSorter::Mode::SortNow);
  // EndFinaleEdit is called only when StartFinaleEdit returned nonzero.
  const bool blockOpened = finale.StartFinaleEdit(kSorterUndoName) != 0;
  const int result = sorter.showModal();
  if (blockOpened) finale.EndFinaleEdit();
  // Any modal result other than mrOk gives 0.
  return result == forms::mrOk ? 1 : 0;
}

}  // namespace commands::expressions
