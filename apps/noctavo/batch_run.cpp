// noctavo run [DOC] --command 8|10 --folder DIR [--out DIR] --answers FILE: the
// print or audio job over the files of a real folder. The folder appears to the
// plug-in as drive D:; the answers file fills in the job's dialog (matched by its
// name, "PrintMultipleFiles" or "FSaveMultipleFiles") and answers the questions
// on the way. Virtual time runs until the job ends (at most kLongestJobMs); every
// step the job took, every printed job and every audio file are printed.
#include <filesystem>
#include <memory>

#include "apps/noctavo/answers_file.h"
#include "apps/noctavo/cli.h"
#include "apps/noctavo/session_arguments.h"
#include "batch/batch_forms.h"
#include "host/catalogue/catalogue.h"
#include "simhost/encoding/text_encoding.h"
#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"

namespace noctavo::cli {

namespace {

// Thirty minutes of virtual time, checked in 250 ms steps, allow at most 7200 waits before the job
// counts as not ended.
constexpr uint64_t kLongestJobMs = 30 * 60 * 1000;
constexpr uint64_t kStepMs = 250;
// The drive the real folder is mapped to; it is also made the current directory.
constexpr const char* kDrive = "D:\\";

const char* pagesText(simhost::PrintedJob::Pages pages) {
  switch (pages) {
    case simhost::PrintedJob::Pages::both: return "left and right pages";
    case simhost::PrintedJob::Pages::left: return "left pages";
    case simhost::PrintedJob::Pages::right: return "right pages";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

}  // namespace

int runBatch(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<SessionArguments> session = sessionArguments(invocation, error);
  if (!session) return invocation.badUsage(err, error);
  const std::string command = invocation.value("--command").value_or(std::string());
  // Checks run in order: session arguments, command, answers file, folder, output folder. Each
  // failure prints the usage text and returns kExitBadInput before runFiles or the document is
  // touched.
  if (command != "8" && command != "10")
    return invocation.badUsage(err, "--folder goes with --command 8 (print) or 10 (save as audio), not " +
                                        quotedArgument(command));
  const int32_t code = command == "8" ? batch::kPrintFormCode : batch::kAudioFormCode;
  if (!invocation.has("--answers"))
    return invocation.badUsage(err, "--answers FILE is needed: it chooses the files and starts the job");
  const std::filesystem::path folder = *invocation.value("--folder");
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure))
    return invocation.badUsage(err, "the folder " + quotedArgument(folder.string()) + " does not exist");
  std::optional<std::filesystem::path> outFolder;
  if (const std::optional<std::string> value = invocation.value("--out")) {
    outFolder = *value;
    // create_directories reports into failure instead of throwing; is_directory then decides, so a
    // folder that already exists passes.
    std::filesystem::create_directories(*outFolder, failure);
    if (!std::filesystem::is_directory(*outFolder, failure))
      return invocation.badUsage(err, "the output folder " + quotedArgument(*value) + " cannot be made");
  } else if (code == batch::kAudioFormCode) {
    return invocation.badUsage(err, "--out DIR is needed for audio files: they are written there");
  }

  std::string fileError;
  // runFiles supplies the registry passed to the session and the answers split out below; its
  // failure is not a usage error, so no usage text follows.
  std::optional<RunFiles> files = runFiles(invocation, std::nullopt, fileError);
  if (!files) {
    invocation.say(err, fileError);
    return kExitBadInput;
  }
  simhost::Document document;
  // Without a DOC operand the session starts with a default-constructed document.
  if (!invocation.operands.empty()) {
    try {
      document = simhost::loadDocument(invocation.operands[0]);
    } catch (const simhost::DocumentFileError& failure) {
      invocation.say(err, failure.what());
      return kExitBadInput;
    }
  }

  simhost::FinaleSession finale({session->versionNumber, session->language, true, files->registry.get()},
                                std::move(document));
  finale.ui().setCancelOnScriptFault(true);
  std::string mapError;
  if (!finale.files().mapFolder(kDrive, folder, &mapError)) {
    invocation.say(err, mapError);
    return kExitBadInput;
  }
  finale.files().setCurrentDirectory(kDrive);
  finale.finale().finaleUi().setAudioFolder(outFolder);

  const char* formName = code == batch::kPrintFormCode ? batch::TPrintMultipleFiles::kName
                                                       : batch::TFSaveMultipleFiles::kName;
  std::vector<simhost::UserAction> formActions;
  // The entry matching the job's form name is not registered as an answer; its actions are kept to
  // be performed on the form once it is open. When several entries match, the last one wins, and
  // every other entry answers dialogs as they appear.
  for (ScriptedDialog& dialog : files->answers) {
    if (dialog.match == formName) formActions = std::move(dialog.actions);
    else finale.ui().answer(std::move(dialog.match), std::move(dialog.actions));
  }
  if (!finale.start()) {
    invocation.say(err, "the plug-in did not start");
    return kExitFailed;
  }
  finale.clickProductItem(host::catalogue::findRecordIndex(code));
  finale.desktop().pump();
  forms::Form* form = finale.assembly().batchDialog(code);
  // Message dialogs shown on the way are printed before the form check, so their text reaches out
  // even when no form opened and the exit is kExitFailed.
  for (const simhost::ShownDialog& shown : finale.ui().transcript())
    if (shown.form == "MsgDlg" && !shown.texts.empty()) out << forTerminal(shown.caption) << ": " << forTerminal(shown.texts[0]) << "\n";
  if (!form) return kExitFailed;  // the release check said why
  // Clearing here keeps the later printout from repeating those messages.
  finale.ui().clearTranscript();
  finale.ui().perform(*form, formActions);

  batch::BatchJobs& jobs = *finale.assembly().batchJobs();
  uint64_t waited = 0;
  for (; waited < kLongestJobMs && jobs.running(); waited += kStepMs) finale.finale().wait(kStepMs);

  // The fault is read first but reported last, so the report, messages, printer log and audio log
  // still appear for a script that went wrong.
  const auto fault = finale.ui().scriptFault();
  for (const std::string& line : jobs.report()) out << forTerminal(line) << "\n";
  for (const simhost::ShownDialog& shown : finale.ui().transcript())
    if (shown.form == "MsgDlg" && !shown.texts.empty()) out << forTerminal(shown.caption) << ": " << forTerminal(shown.texts[0]) << "\n";
  for (const simhost::PrintedJob& job : finale.finale().finaleUi().printerLog())
    out << "printed: " << forTerminal(job.document) << ", " << job.copies << (job.copies == 1 ? " copy, " : " copies, ")
        << pagesText(job.pages) << (job.twoUp ? ", 2-up" : "") << "\n";
  for (const simhost::SavedAudio& audio : finale.finale().finaleUi().audioLog())
    out << "saved as audio: " << forTerminal(audio.document) << " -> "
        << (audio.written ? audio.written->string() : forTerminal(audio.path)) << "\n";
  // Exit order: a script fault is bad input (2); a job still running, or no job at all, is a
  // failure (1).
  if (fault) {
    invocation.say(err, "answers file " + *invocation.value("--answers") + ": " + forTerminal(fault->problem) +
                            " in the dialog [" + forTerminal(fault->caption) + "]");
    return kExitBadInput;
  }
  if (jobs.running()) {
    // kLongestJobMs / 60000 gives 30.
    invocation.say(err, "the job did not end within " + std::to_string(kLongestJobMs / 60000) +
                            " minutes of Finale's time");
    return kExitFailed;
  }
  if (jobs.report().empty()) {
    invocation.say(err, "no job ran: the answers did not select a file and click OkButton");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace noctavo::cli
