// noctavo keys DOC --press KEYS: starts the plug-in in the replacement Finale
// with the document open and types keys as the user: each key goes through the
// plug-in's keyboard hook first, as inside Finale. For every key it prints what
// reached Finale's windows, the commands the plug-in gave Finale's main window,
// and the undo blocks that ran; then the dialogs the user saw and a summary.
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "apps/noctavo/answers_file.h"
#include "apps/noctavo/cli.h"
#include "apps/noctavo/session_arguments.h"
#include "host/records/layouts.h"
#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"
#include "simhost/system/atomic_file.h"
#include "simhost/system/settings_stores.h"

namespace noctavo::cli {
namespace {

// Accepts positive int32 values only: "", "0", "-3" and "3x" all give nullopt.
std::optional<int32_t> number(std::string_view text) {
  int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// "M1-M2" or "M"; false when it is no range.
bool range(std::string_view text, int32_t& first, int32_t& last) {
  // "4-9" gives 4 and 9, and "7" gives 7 and 7. "9-4", "-5" and "3-" are refused, and so is a last
  // value above INT16_MAX, the limit of the int16 region fields.
  const size_t dash = text.find('-');
  const std::optional<int32_t> a = number(text.substr(0, dash));
  const std::optional<int32_t> b = dash == std::string_view::npos ? a : number(text.substr(dash + 1));
  if (!a || !b || *b < *a || *b > INT16_MAX) return false;
  first = *a;
  last = *b;
  return true;
}

// For example, {"a", "b"} gives "a, b" and an empty list gives "nothing".
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? "nothing" : text;
}

}  // namespace

int runKeys(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<SessionArguments> session = sessionArguments(invocation, error);
  if (!session) return invocation.badUsage(err, error);
  std::vector<platform::KeyStroke> strokes;
  try {
    // A key name that cannot be parsed becomes a usage error, and example key names are appended
    // to its message.
    strokes = simhost::parseKeyList(*invocation.value("--press"));
  } catch (const std::invalid_argument& failure) {
    return invocation.badUsage(err, std::string(failure.what()) +
                                        " (names such as Shift+Num+, Alt+Down, Ctrl+Z, F5, NumLock, Delete, A)");
  }
  // m1 stays 0 when --select is absent, which later means no selection is made.
  int32_t m1 = 0, m2 = 0, s1 = 0, s2 = 0;
  bool staves = false;
  if (const std::optional<std::string> select = invocation.value("--select")) {
    // Text before the comma gives the measures and text after it the staves. Without a comma, all
    // staves are selected.
    const size_t comma = select->find(',');
    staves = comma != std::string::npos;
    if (!range(std::string_view(*select).substr(0, comma), m1, m2) ||
        (staves && !range(std::string_view(*select).substr(comma + 1), s1, s2)))
      return invocation.badUsage(err, quotedArgument(*select) +
                                          " is no selection (measures M1-M2, optionally staves S1-S2 after a comma)");
  }
  const std::optional<std::string> output = invocation.value("-o");
  const bool quiet = invocation.has("--quiet");
  const auto fail = [&](std::string_view message, int status) {
    invocation.say(err, message);
    return status;
  };

  std::string fileError;
  std::optional<RunFiles> files = runFiles(invocation, output, fileError);
  if (!files) return fail(fileError, kExitBadInput);
  std::vector<ScriptedDialog>& answers = files->answers;
  std::unique_ptr<simhost::JsonSettingsStore>& registry = files->registry;
  simhost::Document loaded;
  try {
    loaded = simhost::loadDocument(invocation.operands[0]);
  } catch (const simhost::DocumentFileError& failure) {
    return fail(failure.what(), kExitBadInput);
  }
  // The counts are taken here because the document is moved into the session below.
  const int32_t measureCount = loaded.measureCount();
  const int32_t staffCount = int32_t(loaded.staves().size());

  simhost::FinaleSession finale({session->versionNumber, session->language, true, registry.get()}, std::move(loaded));
  // The answers are registered with the UI before the plug-in starts.
  finale.ui().setCancelOnScriptFault(true);
  for (ScriptedDialog& dialog : answers) finale.ui().answer(std::move(dialog.match), std::move(dialog.actions));
  // The selection is made in the host before start. With no staves given, it spans staff 1 to the
  // last staff.
  if (m1 != 0) {
    if (!staves) {
      s1 = 1;
      s2 = staffCount;
    }
    namespace r = records::region;
    simhost::RegionRecord region{};
    // The int16 casts cannot truncate, because range() caps every value at INT16_MAX.
    r::firstSlot.set(region.data(), int16_t(s1));
    r::lastSlot.set(region.data(), int16_t(s2));
    r::firstMeasure.set(region.data(), int16_t(m1));
    r::lastMeasure.set(region.data(), int16_t(m2));
    r::endPosition.set(region.data(), r::kToMeasureEnd);
    // The selection must lie within the document's measures and staves, and the host must accept
    // it. Otherwise the run ends as bad input.
    if (m2 > measureCount || s2 > staffCount || !finale.host().select(region))
      return fail("the selection " + *invocation.value("--select") + " does not fit the document (" +
                      std::to_string(measureCount) + " measures, " + std::to_string(staffCount) + " staves)",
                  kExitBadInput);
  }
  if (!finale.start()) return fail("the plug-in did not start", kExitFailed);
  finale.finale().setSpeedyEntry(invocation.has("--speedy"));
  if (const std::optional<std::string> title = invocation.value("--window")) finale.desktop().windows().createWindow(*title);

  simhost::SimDesktop& desktop = finale.desktop();
  simhost::SimKeyboard& keyboard = desktop.keyboard();
  // The first menu command id lets posted or sent commands for the plug-in's first item be
  // labelled in the output.
  const int32_t firstItem = finale.plugin().state().menuCommandIds[0];
  // This copy is taken before any key is typed and is compared with the final document in the
  // summary.
  const simhost::Document original = finale.host().document();
  for (const platform::KeyStroke& stroke : strokes) {
    // All three logs are cleared before each stroke, so each printed line shows only the effects
    // of that key.
    keyboard.clearLog();
    desktop.windows().clearCommandLog();
    finale.host().clearCallLog();
    desktop.userStroke(stroke);
    // With --quiet every key is still typed; only the per-key lines are left out.
    if (quiet) continue;
    std::vector<std::string> commands;
    for (const simhost::CommandLogEntry& entry : desktop.windows().commandLog()) {
      std::string line = std::string(entry.posted ? "posted " : "sent ") + std::to_string(entry.commandId);
      if (entry.commandId == firstItem) line += " (the plug-in's first item)";
      commands.push_back(line);
    }
    std::vector<std::string> edits;
    for (const simhost::LoggedCall& call : finale.host().callLog())
      if (call.function == fx::FunctionId::StartFinaleEdit && call.first == 1) edits.push_back(forTerminal(call.text));
    out << simhost::keyName(stroke.key, stroke.shift, stroke.ctrl, stroke.alt)
        << ": reached Finale: " << joined(keyboard.typedKeys()) << "; commands to Finale: " << joined(commands)
        << "; edits: " << joined(edits) << "\n";
  }
  // The session is quit before the script fault and the dialog transcript are read.
  finale.quit();

  // A fault in the answers script ends the run as bad input before any save.
  if (const std::optional<simhost::ScriptFault>& fault = finale.ui().scriptFault())
    return fail("answers file " + *invocation.value("--answers") + ": " + forTerminal(fault->problem) +
                    "; nothing was saved",
                kExitBadInput);
  if (!quiet) {
    for (const simhost::ShownDialog& dialog : finale.ui().transcript()) {
      std::string text;
      for (const std::string& piece : dialog.texts) text += (text.empty() ? "" : " ") + piece;
      out << forTerminal(dialog.caption) << ": " << forTerminal(text) << " (closed with result " << dialog.result
          << ")\n";
    }
  }
  int status = kExitOk;
  // A settings-store error makes the status a failure, but the document is still saved and the
  // summary still printed.
  if (registry && !registry->lastError().empty()) {
    invocation.say(err, registry->lastError());
    status = kExitFailed;
  }
  if (output) {
    try {
      simhost::saveDocument(finale.host().document(), *output);
    } catch (const simhost::DocumentFileError& failure) {
      return fail(failure.what(), kExitFailed);
    }
  }
  if (!quiet) {
    // The original copy is compared with the final document to report whether anything changed.
    const bool same = finale.host().document() == original;
    out << strokes.size() << (strokes.size() == 1 ? " key" : " keys") << " typed; the document is "
        << (same ? "unchanged" : "changed") << "; "
        << (output ? "saved to " + printable(*output) : std::string("nothing was saved (-o OUT saves the document)"))
        << "\n";
  }
  return status;
}

}  // namespace noctavo::cli
