/*
 * Runs one kernel command from invocation to result. run decides whether the options dialog shows,
 * becomes a palette or is skipped, then hands a confirmed run to bodyDispatch. bodyDispatch opens
 * the undo block, refetches the host's regions, and calls a first-stage body or secondStage.
 * secondStage checks preconditions, chooses and checks the region, and brings the catalogue and
 * pitch-name options up to date. It then wraps the body, or the generic region engine, in the
 * kernel's mass edit and settles the beat-chart refresh request. The other methods are services
 * that bodies call back: region access, progress, result lines, dialog captions, keystrokes and
 * the staff model.
 */
#include "framework/kernel/tmisc_kernel.h"

#include <algorithm>

#include "framework/kernel/kernel_texts.h"
#include "framework/kernel/region_engine.h"
#include "framework/kernel/variant_rules.h"
#include "framework/options/side_tables.h"
#include "host/catalogue/captions.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/dispatch_messages.h"
#include "host/catalogue/kernel_commands.h"

namespace framework::kernel {
namespace {

namespace region = records::region;

// Numbered messages of the run flow (framework message table).
constexpr int kSaveYourDocumentMessage = 4;
constexpr int kReportCountMessage = 10;

constexpr int32_t kAccidentalsPreparationYear = 2004;
constexpr int32_t kAccidentalsFirstMenuItem = 33017;
constexpr int32_t kAccidentalsSecondMenuItem = 16021;
constexpr int32_t kHumanPlaybackYear = 2004;
constexpr int32_t kTrillNotesUnsupportedFromYear = 2009;
constexpr int kTremoloPlaybackNotesOption = 7;
constexpr int kTremoloDeleteExistingOption = 6;
constexpr int kTremoloOverrideOption = 10;

bool isListKind(int32_t kind) {
  namespace k = options::kind;
  return kind == k::kFontList || kind == k::kExpressionList || kind == k::kGroupList || kind == k::kStaffList ||
         kind == k::kResultList || kind == k::kFileList;
}

// A list-type option keeps the dialog up even when Shift is held: the user has to
// choose the lines to work on.
bool hasListOption(const options::DescriptorBlock& block, int32_t language) {
  // Only captioned descriptors count, and the descriptor's minimum field is read as its kind.
  return std::any_of(block.begin(), block.end(), [&](const options::OptionDescriptor& d) {
    return d.caption(language) != nullptr && isListKind(d.minimum);
  });
}

void eraseFirst(std::string& text, std::string_view what) {
  if (const size_t at = text.find(what); at != std::string::npos) text.erase(at, what.size());
}

// Ends the undo block this dispatch opened, also when a body throws.
class UndoBlockScope {
 public:
  explicit UndoBlockScope(host::FinaleHost& fx) : fx_(fx) {}
  ~UndoBlockScope() { end(); }
  UndoBlockScope(const UndoBlockScope&) = delete;
  UndoBlockScope& operator=(const UndoBlockScope&) = delete;

  // False when Finale has undo blocks and refused to begin one: a command must not
  // then change the document, since its changes could not be undone.
  bool open(const std::string& name) {
    // When this scope already opened a block, or Finale has an edit open, open succeeds without
    // starting another; in the nested case end then does nothing.
    if (opened_ || fx_.editNesting() != 0) return true;
    opened_ = fx_.StartFinaleEdit(name.c_str()) != 0;
    // A failed start still counts as success when the host has no StartFinaleEdit function at all.
    return opened_ || !fx_.has(fx::FunctionId::StartFinaleEdit);
  }
  void end() {
    if (opened_) fx_.EndFinaleEdit();
    opened_ = false;
  }

 private:
  host::FinaleHost& fx_;
  bool opened_ = false;
};

// Ends the kernel's mass edit, as failed when a body throws.
class MassEditScope {
 public:
  MassEditScope(host::FinaleHost& fx, int32_t& handle) : fx_(fx), handle_(handle) {}
  // Destruction ends any open mass edit as failed. The normal path calls end first with the real
  // outcome, which leaves the handle zero.
  ~MassEditScope() { end(true); }
  MassEditScope(const MassEditScope&) = delete;
  MassEditScope& operator=(const MassEditScope&) = delete;

  // The handle is written through to the kernel's own field, which progress reads.
  void start(const RegionRecord& region, int32_t measureCount) { handle_ = fx_.StartMassEdit(region.data(), measureCount); }
  void end(bool failed) {
    if (handle_ != 0) fx_.EndMassEdit(handle_, failed ? 1 : 0);
    handle_ = 0;
  }

 private:
  host::FinaleHost& fx_;
  int32_t& handle_;
};

}  // namespace

TMiscKernel::TMiscKernel(KernelEnvironment& environment) : env_(environment) {}

TMiscKernel::~TMiscKernel() = default;

// ------------------------------------------------------------------ run flow

int16_t TMiscKernel::run(int variant, int family, const options::OptionValues* overrides, bool shift,
                         bool mayShowDialog, int action, bool runFlag) {
  variant_ = variant;
  family_ = family;
  palette_ = false;
  mainWindow_ = env_.session.mainWindow();
  hostTitle_ = env_.session.hostWindowTitle();
  if (!env_.bodies.available(variant)) {
    show(host::catalogue::messages::kNotAvailable);
    return result::kFailed;
  }

  const int32_t lang = language();
  const options::DescriptorBlock& block = env_.blocks(variant);
  const bool hasDialog = block[0].caption(lang) != nullptr;
  // Example: with Shift held, a command with a staff list still shows its dialog, because
  // withoutDialog stays false.
  const bool withoutDialog = shift && !hasListOption(block, lang);
  const bool storedValuesOnly = family > 1 && options::secondPresetWithoutDialog(variant);
  // A palette is asked for only when the dialog exists, may show, and is not skipped by Shift or
  // by the stored-values rule.
  const bool palette = mayShowDialog && !withoutDialog && !storedValuesOnly && hasDialog;

  if (isTimerJob(variant)) env_.messages.message(kSaveYourDocumentMessage, 0, 0, true);

  const DialogRequest request{variant, family, mayShowDialog, palette, withoutDialog, overrides};
  switch (env_.dialogs.runDialog(request, *this)) {
    case DialogOutcome::Cancelled: return result::kFailed;
    case DialogOutcome::PaletteOpened: palette_ = true; return result::kHandedToPalette;
    case DialogOutcome::Confirmed: break;
  }
  return bodyDispatch(action, runFlag);
}

int16_t TMiscKernel::bodyDispatch(int action, bool runFlag) {
  UndoBlockScope undo(env_.fx);
  int16_t outcome = result::kDone;
  // A body sets repeat_ to run the whole dispatch again, with freshly fetched regions and a reset
  // report count; the undo block stays open between passes.
  do {
    massEditTool_ = env_.session.massEditToolActive();
    fetchedSelection_ = {};
    fetchedDocument_ = {};
    env_.fx.GetCurERegions(fetchedSelection_.data(), fetchedDocument_.data());
    outcome = result::kDone;
    reportCount_ = 0;
    repeat_ = false;

    if (variant_ == variant::kAccis && versionYear() >= kAccidentalsPreparationYear) showAccidentalsPreparation();
    // Timer jobs and runs without the run flag open no undo block. For the rest, a refused block
    // stops the command before it changes anything, and a block kept open from a previous pass
    // counts as opened.
    if (runFlag && !isTimerJob(variant_) && !undo.open(undoBlockName(variant_, language()))) {
      show(texts::kUndoBlockRefused);
      return result::kFailed;
    }

    // First-stage variants skip the second stage's preconditions, region choice and mass edit; a
    // missing first-stage body fails.
    if (runsInFirstStage(variant_)) {
      const FirstStageBody* body = env_.bodies.firstStageBody(variant_);
      outcome = body ? (*body)(*this, action) : result::kFailed;
    } else {
      outcome = secondStage(action);
    }

    if (!repeat_) undo.end();
    // After a failed second stage, settleRefreshRequest has already zeroed the count, so no report
    // message follows.
    if (reportCount_ > 0) env_.messages.message(kReportCountMessage, 0, reportCount_);
  } while (repeat_);
  return outcome;
}

int16_t TMiscKernel::secondStage(int action) {
  int16_t outcome;
  do {
    // rerun_ repeats only the second stage, which reuses the regions this dispatch fetched.
    rerun_ = false;
    outcome = secondStageOnce(action);
  } while (rerun_);
  return outcome;
}

int16_t TMiscKernel::secondStageOnce(int action) {
  // Each pass starts with no measures, no refresh request and no mass-edit handle, so progress
  // passes every measure until a mass edit starts.
  measureCount_ = 0;
  refreshRequest_ = 0;
  massEditHandle_ = 0;

  if (!checkPreconditions()) return result::kFailed;
  const bool firstStep = step_ == 0;
  // NewSpc's first step must work on a selection and may not fall back to the whole document.
  const bool mayUseWholeDocument = !(variant_ == variant::kNewSpc && firstStep);
  const RegionRecord* chosen = chooseRegion(mayUseWholeDocument, regionQuestionFor(variant_));
  if (!chosen) return result::kFailed;
  const RegionRecord region = *chosen;
  if (!regionMeetsRequirements(region)) return result::kFailed;
  // A registered preparation can stop the command before the catalogue is touched or the mass edit
  // starts.
  if (const Preparation* prepare = env_.bodies.preparation(variant_); prepare && !(*prepare)(*this))
    return result::kFailed;

  bringCatalogueUpToDate();
  convertPitchNames();

  // A region without a first measure, or one that ends before it starts, has no measures.
  const int32_t first = region::firstMeasure.get(region.data());
  const int32_t last = region::lastMeasure.get(region.data());
  // Example: first 3 and last 5 give 3 measures; first 0, or first 3 with last 2, give none, and
  // the command returns kEmptyRegion.
  measureCount_ = first > 0 ? std::max(last - first + 1, 0) : 0;
  if (measureCount_ == 0) return result::kEmptyRegion;

  MassEditScope massEdit(env_.fx, massEditHandle_);
  if (!managesMassEditItself(variant_)) massEdit.start(region, measureCount_);

  bool ok = true;
  // The question is asked only for Tremolos, on hosts at or past kHumanPlaybackYear with Human
  // Playback on, and with options 7 on and 6 and 10 off. A No skips the body and ends the mass
  // edit as failed.
  if (variant_ == variant::kTremolos && versionYear() >= kHumanPlaybackYear && env_.humanPlaybackOn &&
      env_.humanPlaybackOn() && option(kTremoloPlaybackNotesOption) == 1 && option(kTremoloDeleteExistingOption) == 0 &&
      option(kTremoloOverrideOption) == 0) {
    const host::catalogue::Bilingual& question = texts::kHumanPlaybackQuestion;
    ok = env_.messages.plainQuestion(question.english, question.german);
  }
  // Only a warning: the body still runs afterwards.
  if (variant_ == variant::kTrillNotes && versionYear() >= kTrillNotesUnsupportedFromYear) show(texts::kTrillNotesFinale2009);
  if (ok) ok = runBody(action);

  massEdit.end(!ok);
  settleRefreshRequest(ok);
  // Hooks are reinstalled after NewSpc, and while a command waits for the next click unless they
  // are already re-hooked at every invocation.
  if (variant_ == variant::kNewSpc || (env_.session.stepCommandPending() && !env_.session.rehookEveryInvocation()))
    env_.session.reinstallKeyboardHooks();
  return ok ? result::kDone : result::kFailed;
}

bool TMiscKernel::checkPreconditions() {
  // The keyboard hook is checked first, so a missing hook shows only its own message.
  if (needsKeyboardHook(variant_, versionYear()) && !env_.session.keyboardHookInstalled()) {
    env_.session.showKeyboardHookMessage();
    return false;
  }
  if (needsMassEditTool(variant_, env_.session.hostVersionNumber()) && !massEditTool_) {
    show(texts::kMassEditToolRequired);
    return false;
  }
  return true;
}

bool TMiscKernel::regionMeetsRequirements(const RegionRecord& region) {
  // Complete measures means a start position below 1 and an end at the measure-end marker; whether
  // it is required can depend on the step.
  if (needsCompleteMeasures(variant_, step_ == 0) &&
      (region::startPosition.get(region.data()) >= 1 ||
       region::endPosition.get(region.data()) != region::kToMeasureEnd)) {
    show(texts::kCompleteMeasures);
    return false;
  }
  if (needsScrollView(variant_, values_) && region::view.get(region.data()) != 0) {
    show(texts::kScrollViewOnly);
    return false;
  }
  return true;
}

void TMiscKernel::bringCatalogueUpToDate() {
  TextExpressionCatalogue* catalogue = env_.catalogue;
  if (!catalogue) return;
  switch (catalogueLoadFor(variant_)) {
    case CatalogueLoad::LoadWithNewerData: catalogue->load(true, true); break;
    case CatalogueLoad::LoadNewerFlavourOnly: catalogue->load(false, true); break;
    case CatalogueLoad::EnsureCurrent: catalogue->ensureCurrent(false); break;
  }
  if (needsCatalogueNames(variant_)) catalogue->ensureNamesAndDefinitions();
}

void TMiscKernel::convertPitchNames() {
  if (!env_.noteNameToMidi) return;
  const options::DescriptorBlock& block = env_.blocks(variant_);
  for (size_t i = 0; i < block.size(); ++i) {
    // Only captioned pitch-name options are converted: their typed text becomes the numeric value.
    if (block[i].caption(language()) == nullptr || block[i].minimum != options::kind::kPitchName) continue;
    values_[i].value = options::pitchOptionValue(block[i], values_[i].text, env_.noteNameToMidi);
  }
}

bool TMiscKernel::runBody(int action) {
  // A registered body takes over completely; without one, the generic region engine runs.
  if (const KernelBody* body = env_.bodies.body(variant_)) return (*body)(*this, action);
  return runRegionEngine(*this, action);
}

void TMiscKernel::settleRefreshRequest(bool succeeded) {
  if (!succeeded) {
    reportCount_ = 0;
    refreshRequest_ = 0;
    return;
  }
  const RefreshRule* rule = env_.bodies.refreshRule(variant_);
  if (!rule) return;
  // The rule may change the request and name a numbered warning to show.
  const RefreshDecision settled = (*rule)(*this, refreshRequest_);
  refreshRequest_ = settled.request;
  if (settled.warningMessage != 0) env_.messages.message(settled.warningMessage, 0, 0, true);
}

void TMiscKernel::showAccidentalsPreparation() {
  env_.fx.ExecuteMenuItem(kAccidentalsFirstMenuItem);
  // The selection is used when it has a first measure, otherwise the whole document; the region is
  // set between the two menu items.
  const bool hasSelection = region::firstMeasure.get(fetchedSelection_.data()) != 0;
  env_.fx.SetCurERegion(hasSelection ? fetchedSelection_.data() : fetchedDocument_.data());
  env_.fx.ExecuteMenuItem(kAccidentalsSecondMenuItem);
}

void TMiscKernel::show(const host::catalogue::Bilingual& text, int number) {
  env_.messages.plainMessage(text.english, text.german, 0, number);
}

// ------------------------------------------------------------------ services

const RegionRecord* TMiscKernel::currentRegion() const {
  switch (env_.session.currentRegion()) {
    case RegionChoice::selection: return &env_.session.selectionRegion();
    case RegionChoice::document: return &env_.session.documentRegion();
    case RegionChoice::none: break;
  }
  return nullptr;
}

// With a fresh region (most commands) the working region records become the ones
// fetched at body dispatch, and the selection is used when it has a first measure;
// otherwise the user is told to select one (whole document not allowed) or asked
// whether to process the whole document. Commands that keep the region of the
// invocation use it, and an empty one silently becomes the whole document.
const RegionRecord* TMiscKernel::chooseRegion(bool mayUseWholeDocument, int questionId) {
  // Example: with the fresh rule, no selection, the whole document allowed and the user answering
  // No, the choice stays none and null is returned, which fails the command.
  KernelSession& session = env_.session;
  const bool fresh = env_.freshRegionRule && !keepsInvocationRegion(variant_, values_);
  if (fresh) {
    session.selectionRegion() = fetchedSelection_;
    session.documentRegion() = fetchedDocument_;
    const bool selected = region::firstMeasure.get(fetchedSelection_.data()) != 0;
    session.setCurrentRegion(selected ? RegionChoice::selection : RegionChoice::none);
    if (!selected) {
      if (!mayUseWholeDocument)
        show(texts::kSelectRegionFirst);
      else if (env_.messages.question(questionId, 0, 0, true))
        session.setCurrentRegion(RegionChoice::document);
    }
  } else if (mayUseWholeDocument) {
    const RegionRecord* current = currentRegion();
    if (!current || region::firstMeasure.get(current->data()) == 0) session.setCurrentRegion(RegionChoice::document);
  }
  return currentRegion();
}

bool TMiscKernel::progress(int32_t measure) {
  // Without a mass edit there is nothing to cancel, so every measure passes.
  if (massEditHandle_ == 0) return true;
  return env_.fx.MassEditProgress(massEditHandle_, measure, -1) != 0;
}

void TMiscKernel::clearResults() {
  // The counter also counts lines when no dialog is open, and the region engine reads it to pick
  // its closing line.
  resultCounter_ = 0;
  if (dialog_) dialog_->clearResultList();
}

void TMiscKernel::addResult(std::string_view line) {
  ++resultCounter_;
  if (dialog_) dialog_->addResultLine(line);
}

void TMiscKernel::setStatus(int stepNumber, bool enabled) {
  // Example: step 5 shows the "Step 3" caption, and a negative step shows "Go".
  const int index = std::clamp(stepNumber, 0, int(std::size(texts::kGoCaptions)) - 1);
  if (dialog_) dialog_->setGoButton(texts::kGoCaptions[index].view(language()), enabled);
}

void TMiscKernel::setStatusText(std::string_view text) {
  if (dialog_) dialog_->setCaption(text);
}

void TMiscKernel::restoreTitle() {
  if (dialog_) dialog_->setCaption(commandTitle());
}

std::string TMiscKernel::commandTitle() const {
  const int32_t lang = language();
  // The kernel caption for the command's code and host version is tried first; an empty one falls
  // back to the variant's entry in the caption table.
  std::string_view caption = host::catalogue::kernelCaption(code(), lang, env_.session.hostVersionNumber());
  if (caption.empty()) {
    const char* first = host::catalogue::kCaptionTable[size_t(host::catalogue::languageIndex(lang))][1][size_t(variant_)];
    caption = first ? first : "";
  }
  std::string title(host::catalogue::withoutProductPrefix(caption));
  // Example: "&Name..." becomes "Name", and the product version text is appended.
  eraseFirst(title, "&");
  eraseFirst(title, "...");
  return title + env_.session.productVersionText();
}

std::string TMiscKernel::undoBlockName(int variant, int32_t language) {
  if (variant < 0 || variant >= host::catalogue::kVariantCount) return {};
  const char* caption =
      host::catalogue::kCaptionTable[size_t(host::catalogue::languageIndex(language))][1][size_t(variant)];
  std::string name = caption ? caption : "";
  eraseFirst(name, "...");
  eraseFirst(name, "&");
  return name;
}

Keystrokes* TMiscKernel::keystrokes() {
  if (!env_.keyboard) return nullptr;
  // Created on first use and kept with the kernel; null when there is no keyboard.
  if (!keystrokes_) keystrokes_ = std::make_unique<Keystrokes>(*env_.keyboard);
  return keystrokes_.get();
}

std::vector<KernelStaff> TMiscKernel::staves() {
  // The model is made on first use; without a staffModels factory both lists come back empty.
  StaffModel* model = staffModel_ ? staffModel_.get() : createStaffModel();
  return model ? model->staves() : std::vector<KernelStaff>{};
}

std::vector<std::string> TMiscKernel::staffGroupNames() {
  StaffModel* model = staffModel_ ? staffModel_.get() : createStaffModel();
  return model ? model->groupNames() : std::vector<std::string>{};
}

StaffModel* TMiscKernel::createStaffModel() {
  // Any earlier model is dropped before the factory is asked, so a factory that returns null
  // leaves no model.
  staffModel_.reset();
  if (env_.staffModels) staffModel_ = env_.staffModels(*this);
  return staffModel_.get();
}

}  // namespace framework::kernel
