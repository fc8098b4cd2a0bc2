/*
 * Builds and runs the dialog that collects sort options for a text-expression catalogue and hands
 * them to it. The constructor lays out the controls at fixed design sizes, wires their events and
 * fits the window to the screen. Each time the dialog is shown it restores the stored state for
 * the current mode's suffix and sets captions for that mode and language. Pressing Go stores the
 * state, copies the options into the catalogue and sorts it. The `settling_` flag is raised
 * whenever the dialog itself writes the priority fields, so their change handler does not react to
 * its own edits.
 */
#include "commands/expressions/text_expr_sorter.h"

#include <algorithm>

#include "commands/expressions/priority_fields.h"
#include "platform/forms/backend.h"

namespace commands::expressions {
namespace {

// An English and a German text for one control; `setCaptions` picks one of them through
// `german()`.
struct Texts {
  const char* english;
  const char* german;
};

// The window caption; `setCaptions` appends the context's version text to it.
constexpr Texts kCaption = {"Text Expression Sorter", "Vortragsbezeichnungen sortieren"};
// The Info text and the Go caption each come in two variants, one per mode, and `setCaptions`
// chooses between them through `mode_`.
constexpr Texts kInfoSortNow = {"This plug-in will sort your text expressions.",
                                "Dieser Plug-In sortiert Ihre Vortragsbezeichnungen."};
constexpr Texts kInfoDisplay = {
    "Please select the options for instantly sorted display in the Explorer for Text Expressions.",
    "Bitte w\xE4hlen Sie die Einstellungen f\xFCr die Sofortsortierung im Explorer f\xFCr Vortragsbezeichnungen."};
constexpr Texts kGoSortNow = {"Go!", "Start"};
constexpr Texts kGoDisplay = {"save options", "OK"};
constexpr Texts kLabel5 = {
    "Expressions using the following music fonts will automatically be sorted into separate sections: Petrucci, "
    "Tamburo,  Engraver Fonts, Anastasia, Opus, Susato, Sonata.",
    "Bezeichnungen mit den folgenden Notensatzschriftarten werden automatisch in einen eigenen Abschnitt sortiert: "
    "Petrucci, Tamburo, Engraver, Anastasia, Opus, Susato, Sonata."};
constexpr Texts kGroupBox1 = {"sort into separate sections for different font types",
                              "eigene Abschnitte f\xFCr verschiedene Schriftarten:"};
constexpr Texts kLabel4 = {"criteria:", "Kriterien:"};
constexpr Texts kSepFamilies = {"families", "Familie"};
constexpr Texts kSepSizes = {"sizes", "Gr\xF6\xDF" "e"};
constexpr Texts kSepStyles = {"styles", "Stile"};
constexpr Texts kLabel3 = {"priorities:", "Priorit\xE4t"};
constexpr Texts kLabel1 = {"additional music fonts (separate with comma):",
                           "weitere Notensatzschriften (mit Komma trennen)"};
constexpr Texts kMusicFontsFirst = {"expressions with music fonts first", "Notensatzschrift-Abschnitte zuerst"};
constexpr Texts kDoSortMusical = {"sort expressions with music fonts",
                                  "Ausdr\xFC" "cke mit Notensatzschriften sortieren"};
constexpr Texts kEmptyStick = {"empty expressions stick to their preceding neighbor",
                               "leere Bezeichnungen bleiben bei ihrem Vorg\xE4nger"};
constexpr Texts kMindDescription = {"categorize according to user description",
                                    "Nach Beschreibung in Kategorien einteilen"};
constexpr Texts kCaseSens = {"case-sensitive sorting", "Gro\xDF-/Kleinschreibung beachten"};
constexpr Texts kDeleteUnused = {"delete unused ones", "unbenutzte l\xF6schen"};
constexpr Texts kNoSorting = {"delete only, do not sort", "nur l\xF6schen, nicht sortieren"};
constexpr Texts kDefaults = {"&Defaults", "Standard"};
constexpr Texts kCancel = {"&Cancel", "Abbruch"};

// The window grows and shrinks in steps of this many pixels.
constexpr int kSizingStep = 5;

}  // namespace

TTextExprSorter::TTextExprSorter(framework::FormContext& context, textexpr::TTextExpressions* catalogue,
                                 std::function<bool()> viewingPart)
    : NVForm(context, kName),
      Info(add<forms::Label>("Info")),
      Label5(add<forms::Label>("Label5")),
      GroupBox1(add<forms::GroupBox>("GroupBox1")),
      Label4(add<forms::Label>("Label4")),
      SepFamilies(add<forms::CheckBox>("SepFamilies")),
      SepSizes(add<forms::CheckBox>("SepSizes")),
      SepStyles(add<forms::CheckBox>("SepStyles")),
      Label3(add<forms::Label>("Label3")),
      FamPriority(add<forms::Edit>("FamPriority")),
      UpDown1(add<forms::UpDown>("UpDown1")),
      SizePriority(add<forms::Edit>("SizePriority")),
      UpDown2(add<forms::UpDown>("UpDown2")),
      StylePriority(add<forms::Edit>("StylePriority")),
      UpDown3(add<forms::UpDown>("UpDown3")),
      Label1(add<forms::Label>("Label1")),
      AddFonts(add<forms::Edit>("AddFonts")),
      MusicFontsFirst(add<forms::CheckBox>("MusicFontsFirst")),
      DoSortMusical(add<forms::CheckBox>("DoSortMusical")),
      EmptyStick(add<forms::CheckBox>("EmptyStick")),
      cbMindDescription(add<forms::CheckBox>("cbMindDescription")),
      CaseSens(add<forms::CheckBox>("CaseSens")),
      DeleteUnused(add<forms::CheckBox>("DeleteUnused")),
      NoSorting(add<forms::CheckBox>("NoSorting")),
      TxtSortGoBtn(add<forms::Button>("TxtSortGoBtn")),
      DefaultsBtn(add<forms::Button>("DefaultsBtn")),
      CancelBtn(add<forms::Button>("CancelBtn")),
      catalogue_(catalogue),
      viewingPart_(std::move(viewingPart)) {
  // These are the design sizes; `fitToScreen` later grows or shrinks the window around Label5 and
  // the Go button.
  setClientSize(436, 425);
  Info.setBounds(8, 8, 420, 30);
  Info.setAlignment(forms::Label::Alignment::Center);
  Info.setWordWrap(true);
  Info.setColor(forms::clInfoBk);
  Label5.setBounds(8, 44, 420, 42);
  Label5.setWordWrap(true);
  Label5.setColor(forms::clInfoBk);
  GroupBox1.setBounds(8, 92, 420, 104);
  Label4.setBounds(16, 110, 120, 16);
  SepFamilies.setBounds(16, 128, 120, 17);
  SepSizes.setBounds(16, 150, 120, 17);
  SepStyles.setBounds(16, 172, 120, 17);
  Label3.setBounds(150, 110, 120, 16);
  // The three priority rows sit 22 pixels apart (y = 126, 148, 170). Their edits start at "1", "2"
  // and "3", and each arrow control steps its edit between 0 and 3.
  forms::Edit* fields[] = {&FamPriority, &SizePriority, &StylePriority};
  forms::UpDown* arrows[] = {&UpDown1, &UpDown2, &UpDown3};
  for (int i = 0; i < 3; ++i) {
    fields[i]->setBounds(150, 126 + 22 * i, 30, 21);
    fields[i]->setText(std::to_string(i + 1));
    arrows[i]->setBounds(180, 126 + 22 * i, 15, 21);
    arrows[i]->setRange(0, 3);
    arrows[i]->setAssociate(fields[i]);
    // Every edit of a priority field goes to `priorityChanged` along with the field's index,
    // including edits the dialog makes itself. `settling_` filters those out.
    fields[i]->onChange = [this, i](forms::Control&) { priorityChanged(i); };
  }
  Label1.setBounds(8, 204, 280, 16);
  // Selecting Label1 moves the focus to the font list edit.
  Label1.setFocusControl(&AddFonts);
  AddFonts.setBounds(8, 220, 420, 21);
  forms::CheckBox* boxes[] = {&MusicFontsFirst, &DoSortMusical, &EmptyStick, &cbMindDescription, &CaseSens,
                              &DeleteUnused};
  // The six check boxes are stacked 20 pixels apart, from y = 248 down to y = 348. NoSorting is
  // indented below them because it is only offered under DeleteUnused.
  for (int i = 0; i < 6; ++i) boxes[i]->setBounds(8, 248 + 20 * i, 420, 17);
  NoSorting.setBounds(24, 368, 404, 17);
  // These three boxes are the ones checked by default. `FormShow` may later replace them with the
  // stored state.
  MusicFontsFirst.setChecked(true);
  DoSortMusical.setChecked(true);
  EmptyStick.setChecked(true);
  TxtSortGoBtn.setBounds(8, 392, 100, 25);
  TxtSortGoBtn.setDefault(true);
  // Go closes the dialog with OK unless `Apply` resets the modal result to none.
  TxtSortGoBtn.setModalResult(forms::mrOk);
  DefaultsBtn.setBounds(168, 392, 100, 25);
  CancelBtn.setBounds(328, 392, 100, 25);
  CancelBtn.setCancel(true);
  CancelBtn.setModalResult(forms::mrCancel);
  // `mode_` is still SortNow at this point, so this sets the sort-now captions. `FormShow` sets
  // them again once the mode is final.
  setCaptions();

  for (forms::CheckBox* criterion : {&SepFamilies, &SepSizes, &SepStyles})
    criterion->onClick = [this](forms::Control&) { updatePriorityVisibility(); };
  DeleteUnused.onClick = [this](forms::Control&) { DeleteUnusedClick(); };
  DefaultsBtn.onClick = [this](forms::Control&) { DefaultsBtnClick(); };
  TxtSortGoBtn.onClick = [this](forms::Control&) { TxtSortGoBtnClick(); };
  onShow = [this] { FormShow(); };

  // The fitting must run after all bounds are set, because it measures Label5 and the Go button.
  fitToScreen();
  setCaption(std::string(kCaption.english) + context.versionText);
  designDone();
}

// Grows the window until Label5 and the Go button lie at least 5 pixels inside
// the client area (never beyond the screen), then shrinks it while they end more
// than 14 pixels inside. A window still taller than the screen becomes
// screen-high with scroll bars.
void TTextExprSorter::fitToScreen() {
  const forms::ScreenInfo screen = context().app.backend().screen();
  // This caps every sizing loop. On a 1920×1080 screen, for example, each loop may take at most
  // 1920 / 5 + 1 = 385 steps.
  const int maxSteps = std::max(screen.width, screen.height) / kSizingStep + 1;
  for (int i = 0; i < maxSteps && Label5.right() + 5 > clientWidth() && width() + kSizingStep <= screen.width; ++i)
    setWidth(width() + kSizingStep);
  for (int i = 0; i < maxSteps && TxtSortGoBtn.bottom() + 5 > clientHeight() && height() + kSizingStep <= screen.height;
       ++i)
    setHeight(height() + kSizingStep);
  // For example, Label5 ends at x = 428. With a client width of 450 the gap is 22, which exceeds
  // 14, so the window shrinks to 445 and then 440. At 440 the gap is 12 and the shrinking stops.
  for (int i = 0; i < maxSteps && clientWidth() - Label5.right() > 14; ++i) setWidth(width() - kSizingStep);
  for (int i = 0; i < maxSteps && clientHeight() - TxtSortGoBtn.bottom() > 14; ++i) setHeight(height() - kSizingStep);
  // Only the height is clamped here. The grow loops already stop before the width exceeds the
  // screen.
  if (height() > screen.height) {
    setHeight(screen.height);
    scrollBars_ = true;
  }
}

// Every caption is rebuilt from the current mode and language. This covers the window caption as
// well, which the constructor had set in English only.
void TTextExprSorter::setCaptions() {
  const bool de = german();
  auto pick = [de](const Texts& texts) { return std::string(de ? texts.german : texts.english); };
  const bool sortNow = mode_ == Mode::SortNow;
  Info.setCaption(pick(sortNow ? kInfoSortNow : kInfoDisplay));
  TxtSortGoBtn.setCaption(pick(sortNow ? kGoSortNow : kGoDisplay));
  Label5.setCaption(pick(kLabel5));
  GroupBox1.setCaption(pick(kGroupBox1));
  Label4.setCaption(pick(kLabel4));
  SepFamilies.setCaption(pick(kSepFamilies));
  SepSizes.setCaption(pick(kSepSizes));
  SepStyles.setCaption(pick(kSepStyles));
  Label3.setCaption(pick(kLabel3));
  Label1.setCaption(pick(kLabel1));
  MusicFontsFirst.setCaption(pick(kMusicFontsFirst));
  DoSortMusical.setCaption(pick(kDoSortMusical));
  EmptyStick.setCaption(pick(kEmptyStick));
  cbMindDescription.setCaption(pick(kMindDescription));
  CaseSens.setCaption(pick(kCaseSens));
  DeleteUnused.setCaption(pick(kDeleteUnused));
  NoSorting.setCaption(pick(kNoSorting));
  DefaultsBtn.setCaption(pick(kDefaults));
  CancelBtn.setCaption(pick(kCancel));
  setCaption(pick(kCaption) + context().versionText);
}

// `settling_` is raised while the stored state loads, so restoring the three priority texts does
// not make them rewrite one another.
void TTextExprSorter::FormShow() {
  settling_ = true;
  loadState(false, stateSuffix());
  settling_ = false;
  // While a part is being viewed, deleting is switched off for the rest of this dialog's life.
  // Nothing in this file turns it back on.
  if (viewingPart_ && viewingPart_()) deletingAllowed_ = false;
  // Both delete boxes are cleared after `loadState`, so a stored checked state never carries over
  // into a new showing.
  DeleteUnused.setChecked(false);
  NoSorting.setChecked(false);
  DeleteUnused.setVisible(deletingAllowed_);
  NoSorting.setVisible(false);
  updatePriorityVisibility();
  setCaptions();
}

// The `settling_` test stops the recursion: the `setText` calls below fire `onChange` again, and
// that call returns at once.
void TTextExprSorter::priorityChanged(int field) {
  if (settling_) return;
  settling_ = true;
  forms::Edit* fields[] = {&FamPriority, &SizePriority, &StylePriority};
  PriorityTexts texts = {FamPriority.text(), SizePriority.text(), StylePriority.text()};
  // `settlePriorities` may rewrite any of the three texts, given which field changed. Only fields
  // whose text actually differs are written back, which avoids further change events.
  settlePriorities(texts, field);
  for (int i = 0; i < 3; ++i)
    if (fields[i]->text() != texts[size_t(i)]) fields[i]->setText(texts[size_t(i)]);
  settling_ = false;
}

// Priorities only matter when at least two criteria are checked. For example, with families and
// styles checked the count is 2, so the family and style rows and Label3 show and the size row
// stays hidden. With only one criterion checked, all rows and the label are hidden.
void TTextExprSorter::updatePriorityVisibility() {
  const bool checked[] = {SepFamilies.checked(), SepSizes.checked(), SepStyles.checked()};
  const int count = int(std::count(std::begin(checked), std::end(checked), true));
  forms::Edit* fields[] = {&FamPriority, &SizePriority, &StylePriority};
  forms::UpDown* arrows[] = {&UpDown1, &UpDown2, &UpDown3};
  for (int i = 0; i < 3; ++i) {
    fields[i]->setVisible(checked[i] && count > 1);
    arrows[i]->setVisible(checked[i] && count > 1);
  }
  Label3.setVisible(count > 1);
}

// Clearing NoSorting when it is hidden means a hidden option can never reach `Apply`.
void TTextExprSorter::DeleteUnusedClick() {
  NoSorting.setVisible(DeleteUnused.checked());
  if (!NoSorting.visible()) NoSorting.setChecked(false);
}

// Restoring the defaults can change the priority texts, so `settling_` guards it just as in
// `FormShow`. Afterwards the deleting permission and the dependent visibility are applied again.
void TTextExprSorter::DefaultsBtnClick() {
  settling_ = true;
  restoreDefaults();
  settling_ = false;
  DeleteUnused.setVisible(deletingAllowed_);
  if (!deletingAllowed_) DeleteUnused.setChecked(false);
  DeleteUnusedClick();
  updatePriorityVisibility();
  // Clicking Defaults never closes the dialog.
  setModalResult(forms::mrNone);
}

// The state is stored before sorting, so the options are kept even when `Apply` returns 0 and the
// dialog stays open.
void TTextExprSorter::TxtSortGoBtnClick() {
  saveState(stateSuffix());
  Apply(false);
}

void TTextExprSorter::ReadOptions() {
  if (!catalogue_) return;
  textexpr::SortOptions& options = catalogue_->sortOptions();
  options.emptySticks = EmptyStick.checked();
  options.caseSensitive = CaseSens.checked();
  options.musicFontsFirst = MusicFontsFirst.checked();
  options.sortMusicFontExpressions = DoSortMusical.checked();
  options.separateFamilies = SepFamilies.checked();
  // `priorityValue` turns each priority edit's text into the stored number.
  options.familyPriority = priorityValue(FamPriority.text());
  options.separateSizes = SepSizes.checked();
  options.sizePriority = priorityValue(SizePriority.text());
  options.separateStyles = SepStyles.checked();
  options.stylePriority = priorityValue(StylePriority.text());
  options.categorizeByDescription = cbMindDescription.checked();
  // Keep-numbers is cleared on every read. `Apply` sets its own value after calling this.
  catalogue_->setKeepNumbers(false);
  // An empty font list replaces the music fonts only when the catalogue has none set up yet;
  // otherwise the current fonts stay.
  if (!catalogue_->musicFontsSetUp() || !AddFonts.text().empty()) catalogue_->setMusicFonts(AddFonts.text());
}

int16_t TTextExprSorter::Apply(bool keepNumbers) {
  // This runs before the catalogue test, so a dialog without deleting permission never keeps
  // DeleteUnused checked.
  if (!deletingAllowed_) {
    DeleteUnused.setChecked(false);
    DeleteUnused.setVisible(false);
  }
  // Without a catalogue, the dialog stays open and reports 0.
  if (!catalogue_) {
    setModalResult(forms::mrNone);
    return 0;
  }
  ReadOptions();
  // This must follow `ReadOptions`, which clears keep-numbers.
  catalogue_->setKeepNumbers(keepNumbers);
  const bool sortNow = mode_ == Mode::SortNow;
  // In sort-now mode the catalogue is loaded again before sorting. In display-options mode the
  // catalogue already in memory is sorted.
  if (sortNow) catalogue_->load(true, true);
  const int16_t result = catalogue_->sortAndWrite(sortNow, DeleteUnused.checked(), NoSorting.checked());
  // A result of 0 overrides Go's OK, so the dialog stays open.
  if (result == 0) setModalResult(forms::mrNone);
  return result;
}

}  // namespace commands::expressions
