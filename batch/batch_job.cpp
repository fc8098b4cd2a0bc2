/*
 * Runs the print and audio jobs as timer-driven step machines. startPrint or startAudio saves the
 * features switch, turns it off, arms the timer and opens the first file. Each tick looks at the
 * foreground window and calls printStep or audioStep, which send keys to Finale and re-arm the
 * timer. When a document is finished, openNextPrint or openNextAudio moves on through the order
 * and skips files that did not open. A job ends through finish when its list runs out, its dialog
 * goes away, or a warning or an untypeable name stops it. Both jobs share one timer, one key
 * sender and the report.
 */
#include "batch/batch_job.h"

#include "batch/batch_paths.h"

namespace batch {

namespace vk = platform::vk;

namespace {

// Foreground titles are cut to this many characters before any comparison.
constexpr size_t kTitleLength = 1000;
// Down-arrow presses in the menu walks that follow F10; the import walk uses the second count from
// version year 2008 on.
constexpr int kImportDowns = 14, kImportDowns2008 = 15, kSaveAudioDowns = 10;

// Each message comes as an English and German pair, and withFirst fills in "%1".
const char* const kPauseEnglish = "%1 files have been printed. Continue?";
const char* const kPauseGerman = "%1 Dateien gedruckt. Weiter?";
const char* const kWarningEnglish = "There is a warning, so Print Multiple Files will stop.";
const char* const kWarningGerman = "Es gibt eine Warnmeldung, daher wird das Drucken mehrerer Dateien abgebrochen.";
const char* const kSkippedEnglish = "The file \"%1\" could not be opened and is skipped.";
const char* const kSkippedGerman = "Die Datei \"%1\" konnte nicht ge\xF6" "ffnet werden und wird \xFC" "bersprungen.";
const char* const kUntypeableEnglish =
    "The name of the file \"%1\" cannot be typed with the current keyboard layout, so the job stops here.";
const char* const kUntypeableGerman =
    "Der Name der Datei \"%1\" kann mit der aktuellen Tastaturbelegung nicht eingegeben werden; der Auftrag wird "
    "hier abgebrochen.";
const char* const kNoAudioDialogEnglish =
    "Finale's dialog for saving \"%1\" as audio did not open, so the file is skipped.";
const char* const kNoAudioDialogGerman =
    "Finales Dialog zum Speichern von \"%1\" als Audiodatei wurde nicht ge\xF6" "ffnet; die Datei wird \xFC" "bersprungen.";

// Only the first "%1" is replaced, and text without one comes back unchanged; e.g. withFirst("%1
// files", "20") gives "20 files".
std::string withFirst(std::string text, const std::string& value) {
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// A title either matches exactly or contains "Audio"; tick remembers such a window and waits while
// it is in front.
bool isPrintDialogTitle(const std::string& title) {
  return title == "Drucken" || title == "Stampa la partitura" || title == "Imprimer la partition" ||
         title.find("Audio") != std::string::npos;
}

}  // namespace

// keys_ takes the keyboard from env_, which is declared first and so is already initialized; by
// then environment itself has been moved from.
BatchJobs::BatchJobs(BatchEnvironment environment) : env_(std::move(environment)), keys_(env_.keyboard) {}

// ------------------------------------------------------------------ start and end

bool BatchJobs::startPrint(PrintOrder order, forms::Form* dialog) {
  // A second print job is refused and the running order is left untouched.
  if (print_) return false;
  printOrder_ = std::move(order);
  print_.emplace();
  print_->dialog = dialog;
  // The switch state is stored in the job before it is turned off, so finish can restore it.
  print_->savedSwitch = env_.featuresSwitch();
  env_.setFeaturesSwitch(false);
  restartTimer(*print_, kStartMs);
  openNextPrint();
  // Returns true even when openNextPrint has already ended the job, for example with an empty file
  // list.
  return true;
}

bool BatchJobs::startAudio(AudioOrder order, forms::Form* dialog) {
  if (audio_) return false;
  audioOrder_ = std::move(order);
  audio_.emplace();
  audio_->dialog = dialog;
  audio_->savedSwitch = env_.featuresSwitch();
  env_.setFeaturesSwitch(false);
  restartTimer(*audio_, kStartMs);
  openNextAudio();
  return true;
}

// This only clears the pointer, so nothing is written to a dialog that is gone; tick ends the job
// on its next run.
void BatchJobs::dialogGone(forms::Form* dialog) {
  if (print_ && print_->dialog == dialog) print_->dialog = nullptr;
  if (audio_ && audio_->dialog == dialog) audio_->dialog = nullptr;
}

void BatchJobs::finish(std::optional<Job>& job, const char* caption) {
  if (!job) return;
  // The job is copied before reset because its saved switch and dialog are still needed
  // afterwards.
  Job ended = *job;
  job.reset();
  // The timer is shared, so it is stopped only when no job remains.
  if (!running()) env_.stopTimer();
  // With both jobs running, the first to end leaves the switch off for the other,
  // which restores the state found before the first.
  Job* other = print_ ? &*print_ : audio_ ? &*audio_ : nullptr;
  if (other) other->savedSwitch = other->savedSwitch && ended.savedSwitch;
  else env_.setFeaturesSwitch(ended.savedSwitch);
  // A null caption marks a job whose dialog has gone; nothing is written and the report gets
  // "ended".
  if (ended.dialog && caption) ended.dialog->setCaption(caption);
  note(caption ? caption : "ended");
}

// The interval is recorded so that waiting steps can re-arm with the same delay through
// job.interval.
void BatchJobs::restartTimer(Job& job, uint32_t ms) {
  job.interval = ms;
  env_.startTimer(ms);
}

void BatchJobs::status(Job& job, const std::string& text) {
  if (job.dialog) job.dialog->setCaption(text);
  note(job.file + ": " + text);
}

// The job's document counts as open only while Finale has more windows than were counted just
// before the open, e.g. 3 now against 2 before.
bool BatchJobs::ownDocumentOpen(const Job& job) { return env_.fx.GetWindowCount() > job.windowsBefore; }

void BatchJobs::skipFile(const Job& job) {
  note(job.file + ": not opened, skipped");
  env_.messages.plainMessage(withFirst(kSkippedEnglish, job.file), withFirst(kSkippedGerman, job.file));
  // Finale's own box about the file, if it shows one, goes away.
  const platform::WindowHandle front = env_.windows.foregroundWindow();
  // Escape is sent only when a window titled "Finale" other than the main window is in front.
  if (front != env_.mainWindow() && env_.windows.windowTitle(front) == "Finale") keys_.pressKey(vk::escape);
}

bool BatchJobs::refuseUntypeable(std::optional<Job>& job, const std::string& text) {
  // When every character can be typed, this returns false and changes nothing.
  if (!untypeable(env_.keyboard, text)) return false;
  // The name is copied first because finish resets job, and job->file is gone after that.
  const std::string file = job->file;
  note(file + ": cannot be typed, stopped");
  finish(job, "STOPPED");
  env_.messages.plainMessage(withFirst(kUntypeableEnglish, file), withFirst(kUntypeableGerman, file));
  return true;
}

// ------------------------------------------------------------------ opening the next file

void BatchJobs::openNextPrint() {
  // The loop repeats only after a skipped file; every other path returns after one open attempt or
  // after ending the job.
  while (print_) {
    Job& job = *print_;
    // A null dialog ends the job without a caption, and an exhausted list ends it with DONE.
    if (!job.dialog || job.next >= printOrder_.files.size()) {
      finish(print_, job.dialog ? "DONE" : nullptr);
      return;
    }
    // Asked once per count reached: a skipped file does not ask again.
    if (printOrder_.pause > 0 && job.done > 0 && job.done % printOrder_.pause == 0 && job.done != job.askedAt) {
      job.askedAt = job.done;
      const std::string count = std::to_string(job.done);
      note("asked after " + count + " files");
      if (!env_.messages.plainQuestion(withFirst(kPauseEnglish, count), withFirst(kPauseGerman, count))) {
        finish(print_, "DONE");
        return;
      }
      // job is a reference into print_, so it is used only while print_ still holds a job.
      if (!print_) return;
    }
    job.file = printOrder_.files[job.next].first;
    // next advances before the open, so printStep reads the copies at next - 1. done counts the
    // file in advance and is taken back on a skip.
    ++job.next;
    ++job.done;
    env_.windows.bringToForeground(env_.mainWindow());
    job.path = joinPath(printOrder_.folder, job.file);
    // ownDocumentOpen compares against this count, taken just before the open.
    job.windowsBefore = env_.fx.GetWindowCount();
    // With step 0, the next printStep runs step 1, the print dialog.
    job.step = 0;
    // From version year 2004 the host call opens the document; earlier versions get Ctrl+O and the
    // typed path instead.
    if (env_.versionYear() >= 2004) {
      // Success needs both a nonzero return and a new document window.
      if (env_.fx.OpenDocument(job.path.c_str()) != 0 && ownDocumentOpen(job)) {
        note(job.file + ": opened");
        return;
      }
      --job.done;
      skipFile(job);
      continue;
    }
    // The path is checked before any key is sent, and an untypeable path stops the whole job
    // rather than skipping the file.
    if (refuseUntypeable(print_, job.path)) return;
    keys_.ctrlCharacter('O');
    keys_.typeText(job.path);
    keys_.pressKey(vk::enter);
    keys_.pressKey(vk::enter);
    note(job.file + ": typed Ctrl+O and the path");
    // This open is not verified here; printStep step 1 checks the window count once the main
    // window is back in front.
    return;
  }
}

void BatchJobs::openNextAudio() {
  while (audio_) {
    Job& job = *audio_;
    if (!job.dialog || job.next >= audioOrder_.files.size()) {
      finish(audio_, job.dialog ? "DONE" : nullptr);
      return;
    }
    job.file = audioOrder_.files[job.next];
    ++job.next;
    ++job.done;
    // The per-file counters start again for the new file.
    job.stepBacks = 0;
    job.finaleTicks = 0;
    env_.windows.bringToForeground(env_.mainWindow());
    job.path = joinPath(audioOrder_.folder, job.file);
    job.windowsBefore = env_.fx.GetWindowCount();
    // The name is typed into the save dialog, the path into the import dialog:
    // both must be typeable before anything is typed.
    if (refuseUntypeable(audio_, bareName(job.path) + (audioOrder_.xml ? job.path : std::string()))) return;
    // For MusicXML, F10, Right, a version-dependent run of Downs, Right and Enter reach the import
    // item; with step 0, audioStep case 1 types the path.
    if (audioOrder_.xml) {
      keys_.pressKey(vk::f10);
      keys_.pressKey(vk::right);
      const int downs = env_.versionYear() >= 2008 ? kImportDowns2008 : kImportDowns;
      for (int i = 0; i < downs; ++i) keys_.pressKey(vk::down);
      keys_.pressKey(vk::right);
      keys_.pressKey(vk::enter);
      job.step = 0;
      note(job.file + ": typed keys for the import dialog");
      return;
    }
    if (env_.fx.OpenDocument(job.path.c_str()) != 0 && ownDocumentOpen(job)) {
      // A MUS file that opens starts at step 1, so the next audioStep runs case 2, the
      // save-as-audio menu.
      job.step = 1;
      note(job.file + ": opened");
      return;
    }
    --job.done;
    skipFile(job);
  }
}

// ------------------------------------------------------------------ the tick

void BatchJobs::tick() {
  // Jobs whose dialog has gone end here first, without a caption.
  if (audio_ && !audio_->dialog) finish(audio_, nullptr);
  if (print_ && !print_->dialog) finish(print_, nullptr);
  if (!running()) return;

  const platform::WindowHandle main = env_.mainWindow();
  const platform::WindowHandle front = env_.windows.foregroundWindow();
  // While only printing is running and the remembered print dialog is in front, the tick does
  // nothing and the timer keeps running.
  if (!audio_ && front == printDialog_ && front != main) return;

  // While printing, any non-main window in front is checked by title. A warning or a window titled
  // "Print" stops the job, and a print-dialog title is remembered and waited on.
  if (print_ && front != main) {
    const std::string title = env_.windows.windowTitle(front).substr(0, kTitleLength);
    if (title.find("Warning") != std::string::npos || title == "Print") {
      note(print_->file + ": warning window \"" + title + "\"");
      finish(print_, "STOPPED");
      env_.messages.plainMessage(kWarningEnglish, kWarningGerman);
      return;
    }
    if (title == "Finale") finaleWindow_ = front;
    if (isPrintDialogTitle(title)) {
      printDialog_ = front;
      return;
    }
    // Otherwise the main window is brought back to the front, unless the last remembered "Finale"
    // window still exists.
    if (!env_.windows.windowExists(finaleWindow_)) env_.windows.bringToForeground(main);
  }

  // The timer stays on while the print job waits for Finale's main window.
  if (print_ && front == main) {
    // The timer stops before each step, and each step re-arms it with its own delay.
    env_.stopTimer();
    printStep();
  }
  // The audio job steps on every tick whatever window is in front, and audioStep decides from
  // front.
  if (audio_) {
    env_.stopTimer();
    audioStep(front);
  }
}

void BatchJobs::printStep() {
  Job& job = *print_;
  // step rises once per call: step 1 fills in and sends the print dialog, step 2 closes the
  // document, and any later value opens the next file.
  ++job.step;
  if (job.step == 1) {
    // Finale must have opened the file as a document of its own; otherwise the
    // document in front is someone else's and is neither printed nor closed.
    if (!ownDocumentOpen(job)) {
      --job.done;
      skipFile(job);
      openNextPrint();
      // openNextPrint may have ended the job, so the timer is re-armed only if a job remains.
      if (print_) restartTimer(*print_, kStartMs);
      return;
    }
    const bool germanKeys = env_.language() == 1;
    // When ring is set, the choices are made with Tab, Down and Space after the copies are typed,
    // not with Alt letters.
    const bool ring = env_.italianMenus() || env_.frenchMenus();
    keys_.ctrlCharacter('P');
    if (ring) {
      // Extra keys are sent first only in version year 2000: Alt+C with Italian menus, otherwise
      // five Tabs.
      if (env_.versionYear() == 2000) {
        if (env_.italianMenus()) keys_.altCharacter('C');
        else
          for (int i = 0; i < 5; ++i) keys_.pressKey(vk::tab);
      }
    } else {
      keys_.altCharacter(germanKeys ? 'K' : 'C');
      if (printOrder_.pages == Pages::left) keys_.altCharacter(germanKeys ? 'L' : 'O');
      else if (printOrder_.pages == Pages::right) keys_.altCharacter(germanKeys ? 'R' : 'Y');
      else {
        keys_.altCharacter(germanKeys ? 'U' : 'G');
        keys_.pressKey(vk::space);
      }
      keys_.altCharacter(printOrder_.twoUp ? '2' : '1');
      keys_.altCharacter(germanKeys ? 'K' : 'C');
    }
    // next was already advanced, so the entry just opened is at next - 1; e.g. files [(a,1),(b,3)]
    // with next 2 types "3".
    const int copies = printOrder_.files[job.next - 1].second;
    keys_.typeText(std::to_string(copies));
    if (ring) {
      keys_.pressKey(vk::tab);
      keys_.pressKey(vk::tab);
      // The Down count selects the page choice: both 0, left 1, right 2.
      const int downs = printOrder_.pages == Pages::left ? 1 : printOrder_.pages == Pages::right ? 2 : 0;
      for (int i = 0; i < downs; ++i) keys_.pressKey(vk::down);
      keys_.pressKey(vk::space);
      for (int i = 0; i < 5; ++i) keys_.pressKey(vk::tab);
      if (printOrder_.twoUp) keys_.pressKey(vk::down);
      keys_.pressKey(vk::space);
    }
    // With leaveDialogOpenOnce, Enter is withheld only for the first file; leftOpenOnce then stays
    // true, so every later file gets Enter.
    const bool leaveOpen = printOrder_.leaveDialogOpenOnce && !job.leftOpenOnce;
    job.leftOpenOnce = job.leftOpenOnce || leaveOpen;
    if (!leaveOpen) keys_.pressKey(vk::enter);
    note(job.file + ": print, " + std::to_string(copies) + (copies == 1 ? " copy" : " copies") +
         (leaveOpen ? ", dialog left open" : ""));
    restartTimer(job, kStartMs);
  } else if (job.step == 2) {
    // The print dialog handle is cleared so that tick no longer waits on it.
    printDialog_ = 0;
    // Ctrl+W followed by 'n' is sent only while the job's own document is still open.
    if (ownDocumentOpen(job)) {
      keys_.ctrlCharacter('W');
      keys_.typeCharacter('n');
      note(job.file + ": closed");
    }
    restartTimer(job, kStartMs);
  } else {
    env_.windows.bringToForeground(env_.mainWindow());
    openNextPrint();
    if (print_) restartTimer(*print_, kStartMs);
  }
}

void BatchJobs::audioStep(platform::WindowHandle front) {
  Job& job = *audio_;
  const platform::WindowHandle main = env_.mainWindow();
  const std::string title = env_.windows.windowTitle(front).substr(0, kTitleLength);
  // step is advanced first; a waiting branch takes it back so that the same case runs on the next
  // tick.
  ++job.step;
  switch (job.step) {
    case 1:  // step 0 of the import: the path into Finale's import dialog
      keys_.typeText(job.path);
      keys_.pressKey(vk::enter);
      status(job, "Typed Path Into Import Dialog");
      // The typed import path gets the longer kImportMs delay before case 2 checks the front
      // window.
      restartTimer(job, kImportMs);
      return;
    case 2:  // step 1: the save-as-audio menu item
      if (front == main) {
        if (!ownDocumentOpen(job)) {
          --job.done;
          skipFile(job);
          openNextAudio();
          if (audio_) restartTimer(*audio_, audio_->interval);
          return;
        }
        keys_.pressKey(vk::f10);
        if (env_.fx.GetWindowCount() > 0) keys_.pressKey(vk::right);
        for (int i = 0; i < kSaveAudioDowns; ++i) keys_.pressKey(vk::down);
        keys_.pressKey(vk::right);
        keys_.pressKey(vk::enter);
        job.finaleTicks = 0;
        status(job, "Typed Keys For Save As Audio Menu Item");
      } else {
        --job.step;
        // finaleTicks counts ticks in a row with a window titled "Finale" in front, and any other
        // title resets it. On the third such tick Enter is pressed and the count starts again.
        job.finaleTicks = title == "Finale" ? job.finaleTicks + 1 : 0;
        status(job, "Waiting (" + title + ":" + std::to_string(job.finaleTicks) +
                        ") To Type Keys For Save As Audio Menu Item");
        if (job.finaleTicks >= 3) {
          keys_.pressKey(vk::enter);
          job.finaleTicks = 0;
        }
      }
      restartTimer(job, job.interval);
      return;
    case 3:  // step 2: the name into the save dialog
      // If the main window is still in front, the save dialog did not open, so two Escapes are
      // sent.
      if (front == main) {
        keys_.pressKey(vk::escape);
        keys_.pressKey(vk::escape);
        // On the third return (kMaxStepBacks), the file is given up; step 3 makes the next tick
        // run case 4, which closes the document.
        if (++job.stepBacks >= kMaxStepBacks) {
          // The dialog never opens: the file is given up and its document closed.
          status(job, "Expecting Save As Audio Dlg, giving up");
          env_.messages.plainMessage(withFirst(kNoAudioDialogEnglish, job.file),
                                     withFirst(kNoAudioDialogGerman, job.file));
          job.step = 3;
        } else {
          // step 3 minus 2 gives 1, and the next tick's increment makes it 2, so the menu case
          // runs again.
          job.step -= 2;
          status(job, "Expecting Save As Audio Dlg, going back");
        }
        restartTimer(job, job.interval);
        return;
      }
      keys_.typeText(bareName(job.path));
      keys_.pressKey(vk::enter);
      keys_.typeCharacter('j');
      keys_.typeCharacter('y');
      status(job, "Typed Name Into Save As Audio Dialog");
      // The save gets its own kSaveMs delay before case 4.
      restartTimer(job, kSaveMs);
      return;
    case 4:  // step 3: close the document
      if (front == main) {
        if (ownDocumentOpen(job)) keys_.ctrlCharacter('W');
        status(job, "Typed Ctrl-W");
      } else {
        --job.step;
        status(job, "Waiting To Type Ctrl-W");
      }
      restartTimer(job, job.interval);
      return;
    case 5:  // step 4: do not save
      // While the document is still open and the main window is in front, the close has not
      // happened yet, so step drops to 3 and case 4 runs again. Any other window in front gets
      // 'n'.
      if (ownDocumentOpen(job)) {
        if (front == main) {
          job.step -= 2;
          status(job, "Waiting LONGER");
          restartTimer(job, job.interval);
        } else {
          keys_.typeCharacter('n');
          status(job, "Typed N");
          restartTimer(job, kCloseMs);
        }
        return;
      }
      // Once the document is closed, case 5 falls through to the default and moves on to the next
      // file.
      [[fallthrough]];
    default:
      note(job.file + ": done");
      env_.windows.bringToForeground(main);
      openNextAudio();
      // The timer is re-armed only if openNextAudio left a job running.
      if (audio_) restartTimer(*audio_, audio_->interval);
      return;
  }
}

}  // namespace batch
