// noctavo run DOC --command NAME: starts the plug-in in the replacement Finale
// with the document open, selects a region, chooses the command's item in the
// product menu (a scripted user fills in its dialogs), prints every message box
// and dialog the user saw and a summary, and saves the document.
//
// Everything that can be checked before the work is: the arguments, the command,
// every file that will be written (-o, --in-place, --registry), the answers and
// settings files, the document and whether the selection fits it. A failure there
// exits with 2 and writes nothing.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "apps/noctavo/answers_file.h"
#include "apps/noctavo/cli.h"
#include "apps/noctavo/command_lookup.h"
#include "apps/noctavo/progress.h"
#include "apps/noctavo/session_arguments.h"
#include "framework/info_form.h"
#include "host/catalogue/captions.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/command_code.h"
#include "host/plugin/menu_texts.h"
#include "host/plugin/version_year.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "simhost/encoding/text_encoding.h"
#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"
#include "simhost/system/atomic_file.h"
#include "simhost/system/settings_stores.h"

namespace noctavo::cli {

namespace {

struct Range {
  int64_t first = 0;
  int64_t last = 0;
};

struct Selection {
  Range measures;
  std::optional<Range> staves;  // slots; all staves when not given
};

std::optional<int64_t> positiveNumber(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

// "5" or "5-8". Numbers of any size are read whole, so that one too large for
// the document is refused as such rather than cut to fit.
std::optional<Range> rangeFrom(std::string_view text) {
  const size_t dash = text.find('-');
  const std::optional<int64_t> first = positiveNumber(text.substr(0, dash));
  const std::optional<int64_t> last = dash == std::string_view::npos ? first : positiveNumber(text.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return Range{*first, *last};
}

std::optional<Selection> selectionFrom(std::string_view value) {
  const size_t comma = value.find(',');
  const std::optional<Range> measures = rangeFrom(value.substr(0, comma));
  if (!measures) return std::nullopt;
  Selection selection{*measures, std::nullopt};
  if (comma != std::string_view::npos) {
    selection.staves = rangeFrom(value.substr(comma + 1));
    if (!selection.staves) return std::nullopt;
  }
  return selection;
}

simhost::RegionRecord regionOf(const Range& measures, const Range& staves) {
  namespace r = records::region;
  simhost::RegionRecord region{};
  r::firstSlot.set(region.data(), int16_t(staves.first));
  r::lastSlot.set(region.data(), int16_t(staves.last));
  r::firstMeasure.set(region.data(), int16_t(measures.first));
  r::lastMeasure.set(region.data(), int16_t(measures.last));
  r::startPosition.set(region.data(), 0);
  r::endPosition.set(region.data(), r::kToMeasureEnd);
  return region;
}

// What the user saw, one line each: a message box as "title: text", any other
// dialog as "[caption]" followed by how it was closed.
void printTranscript(const simhost::HeadlessForms& ui, std::ostream& out) {
  for (const simhost::ShownDialog& dialog : ui.transcript()) {
    if (dialog.form == "MsgDlg") {
      std::string text;
      for (const std::string& piece : dialog.texts) text += (text.empty() ? "" : " ") + piece;
      out << forTerminal(dialog.caption) << ": " << forTerminal(text) << "\n";
    } else {
      out << "[" << forTerminal(dialog.caption) << "] closed with result " << dialog.result << "\n";
    }
  }
}

// "Expand Spacing": the caption as a person reads it.
std::string commandTitle(host::catalogue::CatalogueState& catalogue, int recordIndex) {
  std::string title(host::catalogue::withoutProductPrefix(host::plugin::withoutAcceleratorMarks(catalogue.caption(recordIndex))));
  while (!title.empty() && (title.back() == '.' || title.back() == ' ')) title.pop_back();
  return forTerminal(title);
}

std::string counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

int runRun(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  std::string error;
  if (invocation.has("--folder")) return runBatch(invocation, out, err);
  if (invocation.has("--out")) return invocation.badUsage(err, "--out goes with --folder");
  if (invocation.operands.empty()) return invocation.badUsage(err, "expected a document file (DOC)");
  const std::optional<SessionArguments> session = sessionArguments(invocation, error);
  if (!session) return invocation.badUsage(err, error);
  const std::string document = invocation.operands[0];
  std::optional<Selection> selection;
  if (const std::optional<std::string> value = invocation.value("--select")) {
    selection = selectionFrom(*value);
    if (!selection)
      return invocation.badUsage(err, quotedArgument(*value) +
                                          " is no selection (measures M1-M2, optionally staves S1-S2 after a comma)");
  }
  if (invocation.has("-o") && invocation.has("--in-place"))
    return invocation.badUsage(err, "-o and --in-place both say where to save; give one of them");
  std::optional<std::string> output = invocation.value("-o");
  if (invocation.has("--in-place")) output = document;
  const bool quiet = invocation.has("--quiet");
  ProgressDisplay progress(err, "noctavo run: ",
                           quiet                            ? ProgressDisplay::Mode::never
                           : invocation.has("--progress")   ? ProgressDisplay::Mode::always
                                                            : ProgressDisplay::Mode::automatic,
                           stderrIsTerminal());
  const auto fail = [&](std::string_view message, int status) {
    progress.finish();
    invocation.say(err, message);
    return status;
  };

  // The command is looked up as the session's plug-in will show it.
  const uint32_t number = session->versionNumber;
  host::catalogue::CatalogueState catalogue(
      session->language == simhost::MenuLanguage::german ? host::catalogue::kGerman : host::catalogue::kEnglish,
      {number, host::plugin::versionYearOf(number)});
  const CommandLookup command = findMenuCommand(*invocation.value("--command"), catalogue);
  if (command.recordIndex < 0 && command.dispatchCode == 0) return fail(command.error, kExitBadInput);

  // Every file this run will write, before any work.
  std::string fileError;
  std::optional<RunFiles> files = runFiles(invocation, output, fileError);
  if (!files) return fail(fileError, kExitBadInput);
  std::vector<ScriptedDialog>& answers = files->answers;
  std::unique_ptr<simhost::JsonSettingsStore>& registry = files->registry;

  simhost::Document loaded;
  try {
    progress.phase("loading");
    loaded = simhost::loadDocument(document, [&progress](uint64_t done, uint64_t total) {
      progress.update(total == 0 ? 1.0 : double(done) / double(total));
    });
  } catch (const simhost::DocumentFileError& failure) {
    return fail(failure.what(), kExitBadInput);
  }
  const int64_t measureCount = loaded.measureCount();
  const int64_t staffCount = int64_t(loaded.staves().size());

  const std::optional<std::string> beforeAfter = invocation.value("--before-after");
  std::optional<simhost::Document> before;
  if (beforeAfter) before = loaded;
  simhost::FinaleSession finale({number, session->language, true, registry.get()}, std::move(loaded));
  finale.ui().setCancelOnScriptFault(true);
  std::vector<ScriptedDialog> modeless;
  for (ScriptedDialog& dialog : answers) {
    if (dialog.modeless)
      modeless.push_back(std::move(dialog));
    else
      finale.ui().answer(std::move(dialog.match), std::move(dialog.actions));
  }
  if (selection) {
    const Range staves = selection->staves.value_or(Range{1, staffCount});
    // Checked whole before the region record (16-bit fields) is made.
    const bool fits = selection->measures.last <= std::min<int64_t>(measureCount, INT16_MAX) &&
                      staves.last <= std::min<int64_t>(staffCount, INT16_MAX);
    if (!fits || !finale.host().select(regionOf(selection->measures, staves)))
      return fail("the selection " + *invocation.value("--select") + " does not fit the document (" +
                      counted(uint64_t(measureCount), "measure", "measures") + ", " +
                      counted(uint64_t(staffCount), "staff", "staves") + ")",
                  kExitBadInput);
  }

  // The progress of the mass edit: the measure reached within the region.
  int32_t measuresProcessed = 0;
  progress.phase("running");
  finale.host().massEdits().onReport([&](const simhost::MassEditReport& report) {
    namespace r = records::region;
    const int32_t first = r::firstMeasure.get(report.region.data());
    const int32_t last = r::lastMeasure.get(report.region.data());
    if (report.ended) {
      measuresProcessed += report.measureCount;
      return;
    }
    if (report.progressCalls == 0) return;
    const double done = last >= first ? double(report.current - first + 1) / double(last - first + 1) : 1.0;
    progress.update(done, "measure " + std::to_string(report.current) + " of " + std::to_string(first) + "-" +
                              std::to_string(last));
  });
  if (!finale.start()) {
    progress.finish();
    if (!quiet) printTranscript(finale.ui(), out);
    return fail("the plug-in did not start", kExitFailed);
  }
  finale.finale().holdShift(invocation.has("--shift"));
  bool clicked = false;
  if (command.dispatchCode != 0) {
    // No item of its own: the first item of the product menu is chosen and its
    // invocation runs the command's code.
    finale.plugin().runNextInvokeAs(command.dispatchCode);
    for (int index = 0; !clicked && index < host::catalogue::kCatalogueSize; ++index)
      clicked = finale.clickProductItem(index);
  } else {
    clicked = finale.clickProductItem(command.recordIndex);
  }
  finale.desktop().pump();
  finale.finale().holdShift(false);
  // The windows the command left open, acted on as the answers say.
  std::string missingWindow;
  for (const ScriptedDialog& dialog : modeless) {
    forms::Form* window = finale.assembly().forms().app.findForm(dialog.match);
    if (!window) {
      missingWindow = dialog.match;
      break;
    }
    try {
      finale.ui().perform(*window, dialog.actions);
    } catch (const simhost::ScriptError& error) {
      missingWindow = dialog.match + " (" + error.what() + ")";
      break;
    }
    finale.desktop().pump();
  }
  // The lines of a result window left open.
  std::vector<std::string> resultWindow;
  if (auto* info = dynamic_cast<framework::TFInfoForm*>(
          finale.assembly().forms().app.findForm(framework::TFInfoForm::kName))) {
    resultWindow.push_back("[" + info->lbTitle.caption() + "]");
    for (const std::string& line : info->Memo1.lines()) resultWindow.push_back(line);
  }
  finale.quit();
  progress.finish();

  // A mistake in the answers file is the user's: say what the dialog offers.
  if (const std::optional<simhost::ScriptFault>& fault = finale.ui().scriptFault()) {
    std::string names;
    for (const std::string& name : fault->controls) names += (names.empty() ? "" : ", ") + forTerminal(name);
    std::string message = "answers file " + *invocation.value("--answers") + ": " + forTerminal(fault->problem) +
                          "; the dialog [" + forTerminal(fault->caption) + "] (" + fault->form + ") has " +
                          (names.empty() ? std::string("no controls to act on") : "the controls " + names) +
                          "; nothing was saved";
    return fail(message, kExitBadInput);
  }

  if (!missingWindow.empty())
    return fail("answers file " + *invocation.value("--answers") + ": cannot act on the window " + forTerminal(missingWindow) +
                    "; nothing was saved",
                kExitBadInput);
  if (!quiet) {
    printTranscript(finale.ui(), out);
    for (const std::string& line : resultWindow) out << forTerminal(line) << "\n";
    // Alerts the plug-in showed through the host (FX_AlertMessage), after the dialogs.
    for (const simhost::LoggedCall& call : finale.host().callLog())
      if (call.function == fx::FunctionId::AlertMessage) out << "alert: " << forTerminal(call.text) << "\n";
  }
  int status = kExitOk;
  if (!clicked) {
    invocation.say(err, "the product menu has no item for " + quotedArgument(*invocation.value("--command")));
    status = kExitFailed;
  } else if (finale.finale().lastResult() != 1) {
    status = kExitFailed;
  }
  if (registry && !registry->lastError().empty()) {
    invocation.say(err, registry->lastError());
    status = kExitFailed;
  }

  if (before) {
    render::RenderOptions pictureOptions;
    if (selection) {
      pictureOptions.measures = render::Range{int32_t(selection->measures.first), int32_t(selection->measures.last)};
      if (selection->staves) pictureOptions.slots = render::Range{int32_t(selection->staves->first), int32_t(selection->staves->last)};
    }
    std::string error;
    const std::optional<std::string> picture =
        render::renderBeforeAfter(*before, finale.host().document(), pictureOptions, error);
    if (!picture || !render::writePicture(*picture, *beforeAfter, error)) {
      invocation.say(err, error);
      status = kExitFailed;
    } else if (!quiet) {
      out << "before and after: " << printable(*beforeAfter) << "\n";
    }
  }

  if (output) {
    try {
      progress.phase("saving");
      simhost::saveDocument(finale.host().document(), *output, [&progress](uint64_t done, uint64_t total) {
        progress.update(total == 0 ? 1.0 : double(done) / double(total));
      });
      progress.finish();
    } catch (const simhost::DocumentFileError& failure) {
      return fail(failure.what(), kExitFailed);
    }
  }
  if (status == kExitOk && !quiet) {
    const simhost::UndoHistory::ChangeCount changes = finale.host().undoableChanges();
    std::string summary =
        (command.recordIndex >= 0
             ? commandTitle(catalogue, command.recordIndex)
             : std::string(host::catalogue::identifierOf(host::catalogue::variantOf(command.dispatchCode)))) +
        ": ";
    if (measuresProcessed > 0) summary += counted(uint64_t(measuresProcessed), "measure", "measures") + " processed, ";
    summary += counted(changes.records, "record", "records") + " and " +
               counted(changes.frames, "entry frame", "entry frames") + " changed; ";
    summary += output ? "saved to " + printable(*output)
                      : std::string("nothing was saved (-o OUT or --in-place saves the document)");
    out << summary << "\n";
  }
  return status;
}

}  // namespace noctavo::cli
