// noctavo run DOC --command CAPTION|CODE: starts the plug-in in the replacement
// Finale with the document open, selects a region, chooses the command's item
// in the product menu, prints every message the plug-in shows and saves the
// document.
#include <charconv>
#include <filesystem>
#include <optional>

#include "apps/noctavo/cli.h"
#include "apps/noctavo/command_lookup.h"
#include "apps/noctavo/session_arguments.h"
#include "host/plugin/version_year.h"
#include "simhost/document_file.h"
#include "simhost/finale_session.h"

namespace noctavo::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: noctavo run DOC --command CAPTION|CODE [--select M1-M2[,S1-S2]] [--shift]\n"
    "                       [--lang en|de|it|fr] [--finale-version N] [-o OUT]\n";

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
    if (argument == "--command" || argument == "--select" || argument == "-o") {
      if (!hasValue) {
        error = argument + " needs a value";
        return std::nullopt;
      }
      const std::string& value = arguments[i + 1];
      if (argument == "--command") {
        run.command = value;
      } else if (argument == "-o") {
        run.output = value;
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
  if (command.recordIndex < 0) {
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

  simhost::FinaleSession finale({number, run->session.language, true}, std::move(document));
  if (run->measures) {
    const int32_t staffCount = int32_t(finale.host().document().staves().size());
    const Range staves = run->staves.value_or(Range{1, staffCount});
    if (!finale.host().select(regionOf(*run->measures, staves))) {
      err << "noctavo run: the selection does not fit the document (" << finale.host().document().measureCount()
          << " measures, " << staffCount << " staves)\n";
      return kExitBadInput;
    }
  }

  finale.messages().setListener(
      [&out](const simhost::ShownMessage& message) { out << forTerminal(message.title) << ": " << forTerminal(message.text) << "\n"; });
  if (!finale.start()) {
    err << "noctavo run: the plug-in did not start\n";
    return kExitFailed;
  }
  finale.finale().holdShift(run->shift);
  const bool clicked = finale.clickProductItem(command.recordIndex);
  finale.desktop().pump();
  finale.finale().holdShift(false);
  finale.quit();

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
