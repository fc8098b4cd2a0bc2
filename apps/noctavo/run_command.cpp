// noctavo run DOC --command NAME: starts the plug-in in the replacement Finale
// with the document open, selects a region, chooses the command's item in the
// product menu (a scripted user fills in its dialogs), shows the mass edit's
// progress, prints every message box and dialog the user saw and saves the
// document.
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "apps/noctavo/answers_file.h"
#include "apps/noctavo/cli.h"
#include "apps/noctavo/command_lookup.h"
#include "apps/noctavo/session_arguments.h"
#include "host/catalogue/catalogue.h"
#include "host/plugin/version_year.h"
#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"
#include "simhost/system/settings_stores.h"

namespace noctavo::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: noctavo run DOC --command IDENTIFIER|CAPTION|CODE [--select M1-M2[,S1-S2]] [--shift]\n"
    "                       [--answers FILE] [--registry FILE] [--lang en|de|it|fr] [--finale-version N]\n"
    "                       [-o OUT]\n";

struct Range {
  int32_t first = 0;
  int32_t last = 0;
};

struct RunArguments {
  std::string document;
  std::string command;
  std::optional<Range> measures;
  std::optional<Range> staves;  // slots; all staves when not given
  bool shift = false;
  std::optional<std::string> output;
  std::optional<std::string> answers;
  std::optional<std::string> registry;
  SessionArguments session;
};

std::optional<int32_t> positiveNumber(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

// "5" or "5-8".
std::optional<Range> rangeFrom(std::string_view text) {
  const size_t dash = text.find('-');
  const std::optional<int32_t> first = positiveNumber(text.substr(0, dash));
  const std::optional<int32_t> last = dash == std::string_view::npos ? first : positiveNumber(text.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return Range{*first, *last};
}

// Parses the arguments; on failure `error` says why.
std::optional<RunArguments> parse(std::span<const std::string> arguments, std::string& error) {
  RunArguments run;
  for (size_t i = 0; i < arguments.size();) {
    switch (takeSessionOption(arguments, i, run.session, error)) {
      case OptionResult::taken: continue;
      case OptionResult::bad: return std::nullopt;
      case OptionResult::notMine: break;
    }
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--command" || argument == "--select" || argument == "-o" || argument == "--answers" ||
        argument == "--registry") {
      if (!hasValue) {
        error = argument + " needs a value";
        return std::nullopt;
      }
      const std::string& value = arguments[i + 1];
      if (argument == "--command") {
        run.command = value;
      } else if (argument == "-o") {
        run.output = value;
      } else if (argument == "--answers") {
        run.answers = value;
      } else if (argument == "--registry") {
        run.registry = value;
      } else {
        const size_t comma = value.find(',');
        run.measures = rangeFrom(std::string_view(value).substr(0, comma));
        if (comma != std::string::npos) run.staves = rangeFrom(std::string_view(value).substr(comma + 1));
        if (!run.measures || (comma != std::string::npos && !run.staves)) {
          error = "'" + value + "' is no selection (measures M1-M2, optionally staves S1-S2 after a comma)";
          return std::nullopt;
        }
      }
      i += 2;
    } else if (argument == "--shift") {
      run.shift = true;
      ++i;
    } else if (!argument.starts_with("-") && run.document.empty()) {
      run.document = argument;
      ++i;
    } else {
      error = "unexpected argument '" + argument + "'";
      return std::nullopt;
    }
  }
  if (run.document.empty()) error = "expected a document file";
  else if (run.command.empty()) error = "expected --command";
  if (!error.empty()) return std::nullopt;
  return run;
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

}  // namespace

int runRun(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<RunArguments> run = parse(arguments, error);
  if (!run) {
    err << "noctavo run: " << error << "\n" << kUsage;
    return kExitBadInput;
  }

  // The command is looked up as the session's plug-in will show it.
  const uint32_t number = run->session.versionNumber;
  host::catalogue::CatalogueState catalogue(
      run->session.language == simhost::MenuLanguage::german ? host::catalogue::kGerman : host::catalogue::kEnglish,
      {number, host::plugin::versionYearOf(number)});
  const CommandLookup command = findMenuCommand(run->command, catalogue);
  if (command.recordIndex < 0 && command.dispatchCode == 0) {
    err << "noctavo run: " << command.error << "\n";
    return kExitBadInput;
  }

  simhost::Document document;
  try {
    document = simhost::loadDocument(run->document);
  } catch (const simhost::DocumentFileError& failure) {
    err << "noctavo run: " << failure.what() << "\n";
    return kExitBadInput;
  }

  std::vector<ScriptedDialog> answers;
  if (run->answers) {
    try {
      answers = loadAnswers(*run->answers);
    } catch (const AnswersFileError& failure) {
      err << "noctavo run: " << failure.what() << "\n";
      return kExitBadInput;
    }
  }
  std::unique_ptr<simhost::JsonSettingsStore> registry;
  if (run->registry) {
    try {
      registry = std::make_unique<simhost::JsonSettingsStore>(*run->registry);
    } catch (const simhost::SettingsFileError& failure) {
      err << "noctavo run: " << failure.what() << "\n";
      return kExitBadInput;
    }
  }

  simhost::FinaleSession finale({number, run->session.language, true, registry.get()}, std::move(document));
  for (ScriptedDialog& dialog : answers) finale.ui().answer(std::move(dialog.match), std::move(dialog.actions));
  if (run->measures) {
    const int32_t staffCount = int32_t(finale.host().document().staves().size());
    const Range staves = run->staves.value_or(Range{1, staffCount});
    if (!finale.host().select(regionOf(*run->measures, staves))) {
      err << "noctavo run: the selection does not fit the document (" << finale.host().document().measureCount()
          << " measures, " << staffCount << " staves)\n";
      return kExitBadInput;
    }
  }

  // The progress display of the mass edit: the measure reached within the region.
  finale.host().massEdits().onReport([&err](const simhost::MassEditReport& report) {
    if (report.progressCalls == 0 || report.ended) return;
    namespace r = records::region;
    err << "measure " << report.current << " of " << r::firstMeasure.get(report.region.data()) << "-"
        << r::lastMeasure.get(report.region.data()) << "\n";
  });
  if (!finale.start()) {
    printTranscript(finale.ui(), out);
    err << "noctavo run: the plug-in did not start\n";
    return kExitFailed;
  }
  finale.finale().holdShift(run->shift);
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
  finale.quit();
  printTranscript(finale.ui(), out);
  if (registry && !registry->lastError().empty()) err << "noctavo run: " << registry->lastError() << "\n";

  int status = kExitOk;
  if (!clicked) {
    err << "noctavo run: the product menu has no item for '" << run->command << "'\n";
    status = kExitFailed;
  } else if (finale.finale().lastResult() != 1) {
    status = kExitFailed;
  }

  if (run->output) {
    try {
      simhost::saveDocument(finale.host().document(), *run->output);
    } catch (const simhost::DocumentFileError& failure) {
      err << "noctavo run: " << failure.what() << "\n";
      return kExitFailed;
    }
  }
  return status;
}

}  // namespace noctavo::cli
