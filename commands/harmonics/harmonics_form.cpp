/*
 * Builds and drives the harmonics dialog. The constructor lays out the controls, sets their
 * starting values and wires their handlers, and setCaptions fills every caption in English or
 * German. Go saves the control state, turns the controls into HarmonicsSettings through
 * ReadSettings and passes them to the caller's run callback; Close saves the state and releases
 * the form. runHarmonicsOnSelection picks the selected or whole-document region, wraps the engine
 * call in an undo block and a mass edit, and reports a refused measure or an empty result.
 * showHarmonicsForm reuses an open form of the same name before creating a new one.
 */
#include "commands/harmonics/harmonics_form.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "framework/kernel/kernel_texts.h"
#include "host/compat/record_access.h"
#include "host/records/layouts.h"
#include "platform/forms/application.h"

namespace commands::harmonics {
namespace {

// One caption in both languages; setCaptions picks a member through german().
struct Texts {
  const char* english;
  const char* german;
};

constexpr Texts kCaption{"NV Harmonics", "NV Flageolette"};
constexpr const char* kHint =
    "This plug-in turns into diamonds the upper notes of \r\nharmonics which have been written as an interval. "
    "\r\nUpon playback, you will hear the sounding pitch.";
constexpr Texts kWorkOn{" pro&cess: ", "Intervallauswahl"};
// The radio items in order; ReadSettings casts the selected index straight to harmonics::WorkOn,
// so an item's position is its setting value.
constexpr Texts kWorkOnItems[] = {
    {"&all theoretical harmonics", "alle &Obert\xF6ne"},
    {"all &violin harmonics", "alle &Geigenflageolette"},
    {"&fourths, fifths, and sixths only", "&nur Quarten, Quinten und Sexten"},
    {"fourths and fifths &only", "nur &Quarten und Quinten"},
    {"the following &interval only  (fourth=4):", "nur das &folgende Interfall (Quarte=4):"},
    {"a&ll intervals", "alle &Intervalle"},
};
// The German text is split into two literals because a hex escape takes in every following hex
// digit, and \xFCb would be read as one value.
constexpr Texts kOverWrite{"over&write existing notehead alterations", "bestehende &Notenkopfver\xE4nderungen \xFC" "berschreiben"};
constexpr Texts kPlayback{"&prepare for correct playback", "die korrekte &Wiedergabe vorbereiten"};
constexpr Texts kHarp{"&harp harmonics \r\n(single notes \r\nwith circle)", "Harfenflag."};
constexpr Texts kDiamond{"dia&mond character number:", "F&lageolett-Notenkopf:"};
constexpr Texts kBlack{"for &black noteheads:", "f&\xFCr ausgef\xFCllte K\xF6pfe:"};
constexpr Texts kAddSound{"add &sounding pitch  -  size:", "&klingenden Ton hinzuf\xFCgen"};
constexpr Texts kParenthesize{"pa&renthesize", "einkla&mmern"};
constexpr Texts kParaBtn{"Par&entheses...", "Klamme&rn..."};
constexpr Texts kGo{"&Go", "&Los!"};
constexpr Texts kClose{"Close", "Abbruch"};
constexpr Texts kDefaults{"&Defaults", "&Standard"};
// Shown only when the engine found no matching chord and the user did not cancel.
constexpr Texts kNothingFound{
    "This plug-in makes string harmonics. However, no two-note chords with the interval you selected have been found.",
    "Dieser Plug-In erzeugt Streicherflageolette. Leider wurde im angew\xE4hlten Bereich kein passendes Intervall "
    "gefunden."};

// Passed to the question box when nothing is selected; only a yes lets the whole document be used.
constexpr int kRegionQuestion = 11;

// Parses the edit's text as one whole decimal number after trimming spaces at both ends. Empty
// text, trailing characters, a leading plus or an out-of-range value give the fallback: " 12 "
// gives 12, while "12a", "+5" or "" give the fallback.
int32_t numberOr(const forms::Edit& edit, int32_t fallback) {
  const std::string text = edit.text();
  std::string_view view(text);
  while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  // The end check rejects partial parses such as "7x", which from_chars alone would accept as 7.
  if (view.empty() || ec != std::errc() || end != view.data() + view.size()) return fallback;
  return value;
}

}  // namespace

THarmonicsForm::THarmonicsForm(framework::FormContext& context, Run run, OpenParentheses openParentheses)
    : NVForm(context, kName),
      WorkOn(add<forms::RadioGroup>("WorkOn")),
      Interval(add<forms::Edit>("Interval")),
      UpDown1(add<forms::UpDown>("UpDown1")),
      OverWrite(add<forms::CheckBox>("OverWrite")),
      playback(add<forms::CheckBox>("playback")),
      cbHarpHarmonics(add<forms::CheckBox>("cbHarpHarmonics")),
      DiamondLabel(add<forms::Label>("DiamondLabel")),
      DiamondChar(add<forms::Edit>("DiamondChar")),
      BlackLabel(add<forms::Label>("BlackLabel")),
      BlackDiamond(add<forms::Edit>("BlackDiamond")),
      AddSound(add<forms::CheckBox>("AddSound")),
      Percentage(add<forms::Edit>("Percentage")),
      UpDown2(add<forms::UpDown>("UpDown2")),
      PercentLabel(add<forms::Label>("PercentLabel")),
      Parenthesize(add<forms::CheckBox>("Parenthesize")),
      ParaBtn(add<forms::Button>("ParaBtn")),
      HarmonicsGo(add<forms::Button>("HarmonicsGo")),
      HarmCancel(add<forms::Button>("HarmCancel")),
      BitBtn1(add<forms::Button>("BitBtn1")),
      run_(std::move(run)),
      openParentheses_(std::move(openParentheses)) {
  setClientSize(430, 330);
  setPosition(forms::FormPosition::ScreenCenter);
  WorkOn.setBounds(8, 8, 280, 150);
  // The selection stays at -1 until setCaptions has filled the items, since setCaptions puts back
  // only an index of 0 or more; it is set to 0 afterwards.
  WorkOn.setItemIndex(-1);
  Interval.setBounds(292, 106, 40, 21);
  UpDown1.setBounds(332, 106, 16, 21);
  // The arrows step Interval between 1 and 30 and start at 4.
  UpDown1.setRange(1, 30);
  UpDown1.setAssociate(&Interval);
  UpDown1.setPosition(4);
  OverWrite.setBounds(8, 166, 300, 17);
  playback.setBounds(8, 188, 300, 17);
  playback.setChecked(true);
  cbHarpHarmonics.setBounds(300, 8, 120, 50);
  DiamondLabel.setBounds(8, 214, 170, 17);
  DiamondChar.setBounds(180, 210, 40, 21);
  // Both diamond fields start at 79, the same value ReadSettings falls back to when their text
  // does not parse.
  DiamondChar.setText("79");
  BlackLabel.setBounds(230, 214, 130, 17);
  BlackDiamond.setBounds(362, 210, 40, 21);
  BlackDiamond.setText("79");
  AddSound.setBounds(8, 240, 200, 17);
  Percentage.setBounds(210, 238, 40, 21);
  UpDown2.setBounds(250, 238, 16, 21);
  // The arrows keep the percentage within 5..400, but ReadSettings accepts any typed value from 1
  // to 1000.
  UpDown2.setRange(5, 400);
  UpDown2.setAssociate(&Percentage);
  UpDown2.setPosition(60);
  PercentLabel.setBounds(270, 240, 16, 17);
  PercentLabel.setCaption("%");
  Parenthesize.setBounds(290, 240, 110, 17);
  Parenthesize.setChecked(true);
  ParaBtn.setBounds(290, 262, 110, 25);
  HarmonicsGo.setBounds(20, 298, 100, 25);
  HarmonicsGo.setDefault(true);
  HarmonicsGo.setHint(kHint);
  HarmonicsGo.setShowHint(true);
  HarmCancel.setBounds(160, 298, 100, 25);
  HarmCancel.setCancel(true);
  BitBtn1.setBounds(300, 298, 100, 25);
  setCaptions();
  WorkOn.setItemIndex(0);

  AddSound.onClick = [this](forms::Control&) { AddSoundClick(); };
  Parenthesize.onClick = [this](forms::Control&) { ParenthesizeClick(); };
  ParaBtn.onClick = [this](forms::Control&) {
    // Without a callback the button does nothing.
    if (openParentheses_) openParentheses_();
  };
  HarmonicsGo.onClick = [this](forms::Control&) { HarmonicsGoClick(); };
  HarmCancel.onClick = [this](forms::Control&) {
    // The state is stored before the form goes, so FormShow's loadState brings it back the next
    // time.
    saveState();
    release();
  };
  BitBtn1.onClick = [this](forms::Control&) { BitBtn1Click(); };
  onShow = [this] { FormShow(); };
  // Brings the enabled state of the sound controls and ParaBtn in line with AddSound before design
  // ends.
  AddSoundClick();
  designDone();
}

// Rebuilding the items would drop the selection, so the index is read first and put back when one
// was chosen.
void THarmonicsForm::setCaptions() {
  const bool de = german();
  const auto pick = [de](const Texts& texts) { return std::string(de ? texts.german : texts.english); };
  setCaption(pick(kCaption));
  WorkOn.setCaption(pick(kWorkOn));
  std::vector<std::string> items;
  for (const Texts& item : kWorkOnItems) items.push_back(pick(item));
  const int selected = WorkOn.itemIndex();
  WorkOn.setItems(std::move(items));
  if (selected >= 0) WorkOn.setItemIndex(selected);
  OverWrite.setCaption(pick(kOverWrite));
  playback.setCaption(pick(kPlayback));
  cbHarpHarmonics.setCaption(pick(kHarp));
  DiamondLabel.setCaption(pick(kDiamond));
  BlackLabel.setCaption(pick(kBlack));
  AddSound.setCaption(pick(kAddSound));
  Parenthesize.setCaption(pick(kParenthesize));
  ParaBtn.setCaption(pick(kParaBtn));
  HarmonicsGo.setCaption(pick(kGo));
  HarmCancel.setCaption(pick(kClose));
  BitBtn1.setCaption(pick(kDefaults));
}

// Every showing reloads the saved state, then refreshes captions and enabled states so they match
// what was loaded.
void THarmonicsForm::FormShow() {
  loadState(false);
  setCaptions();
  AddSoundClick();
}

// Percentage, its arrows, the % label and Parenthesize are usable only while AddSound is checked;
// ParenthesizeClick then settles ParaBtn.
void THarmonicsForm::AddSoundClick() {
  const bool on = AddSound.checked();
  for (forms::Control* control : std::initializer_list<forms::Control*>{&Percentage, &UpDown2, &PercentLabel, &Parenthesize})
    control->setEnabled(on);
  ParenthesizeClick();
}

// Unchecking AddSound disables ParaBtn even while Parenthesize stays checked.
void THarmonicsForm::ParenthesizeClick() { ParaBtn.setEnabled(AddSound.checked() && Parenthesize.checked()); }

// Enabled states are recomputed because the defaults may change AddSound.
void THarmonicsForm::BitBtn1Click() {
  restoreDefaults();
  AddSoundClick();
}

HarmonicsSettings THarmonicsForm::ReadSettings() const {
  HarmonicsSettings s;
  // With nothing selected the index is -1, which is read as 0.
  s.workOn = static_cast<harmonics::WorkOn>(WorkOn.itemIndex() < 0 ? 0 : WorkOn.itemIndex());
  s.interval = numberOr(Interval, 0);
  s.overWrite = OverWrite.checked();
  s.playback = playback.checked();
  s.harpHarmonics = cbHarpHarmonics.checked();
  // Clamped before the cast so it cannot wrap: -5 becomes 0 and 70000 becomes 65535.
  s.diamond = uint16_t(std::clamp(numberOr(DiamondChar, 79), 0, 65535));
  s.blackDiamond = uint16_t(std::clamp(numberOr(BlackDiamond, 79), 0, 65535));
  s.addSound = AddSound.checked();
  // A typed 0 becomes 1, 2000 becomes 1000, and a non-number gives 60.
  s.percentage = int16_t(std::clamp(numberOr(Percentage, 60), 1, 1000));
  s.parenthesize = Parenthesize.checked();
  return s;
}

// The state is saved before reading, so what is stored matches the run; with no run callback Go
// only saves.
void THarmonicsForm::HarmonicsGoClick() {
  saveState();
  const HarmonicsSettings settings = ReadSettings();
  if (run_) run_(settings);
}

void runHarmonicsOnSelection(const HarmonicsRunHost& host, const HarmonicsSettings& settings) {
  namespace r = records::region;
  std::array<uint8_t, r::kSize> selection{};
  std::array<uint8_t, r::kSize> document{};
  host.fx.GetCurERegions(selection.data(), document.data());
  std::array<uint8_t, r::kSize> region = selection;
  // A zero first measure means nothing is selected; the document region is used then only if it
  // has measures and the user answers yes.
  if (r::firstMeasure.get(selection.data()) == 0) {
    if (r::firstMeasure.get(document.data()) == 0 || !host.messages.question(kRegionQuestion)) return;
    region = document;
  }
  const int32_t first = r::firstMeasure.get(region.data()), last = r::lastMeasure.get(region.data());
  // Reversed or non-positive bounds end the run before any undo block is opened.
  if (first <= 0 || last < first) return;
  host::compat::RecordAccess records(host.fx);
  // The undo block is closed only when opening it returned nonzero.
  const bool blockOpened = host.fx.StartFinaleEdit(kHarmonicsUndoName) != 0;
  // The mass edit spans last - first + 1 measures, e.g. 3 for measures 5 to 7; a zero handle means
  // none, and the progress check then always lets the engine go on.
  const int32_t massEdit = host.fx.StartMassEdit(region.data(), last - first + 1);
  const HarmonicsResult result = makeHarmonics(HarmonicsHost{host.fx, records}, region, settings, [&](int32_t measure) {
    return massEdit == 0 || host.fx.MassEditProgress(massEdit, measure, 0) != 0;
  });
  if (massEdit != 0) host.fx.EndMassEdit(massEdit, result.cancelled ? 1 : 0);
  if (blockOpened) host.fx.EndFinaleEdit();
  // A refused measure takes precedence over the nothing-found message; after a cancel neither
  // message appears.
  if (result.refusedMeasure != 0) {
    const host::catalogue::Bilingual& text = framework::kernel::texts::kHostRefusedChanges;
    host.messages.plainMessage(text.english, text.german, 0, result.refusedMeasure);
  } else if (!result.found && !result.cancelled) {
    host.messages.plainMessage(kNothingFound.english, kNothingFound.german);
  }
  // The redraw happens whatever the result, after both edit blocks are closed.
  host.fx.RedrawMusic();
}

int32_t showHarmonicsForm(framework::FormContext& context, THarmonicsForm::Run run,
                          THarmonicsForm::OpenParentheses openParentheses) {
  // A second call brings the open dialog forward instead of making another; the application owns a
  // new form through adopt, and the result is 1 either way.
  if (forms::Form* open = context.app.findForm(THarmonicsForm::kName)) {
    open->show();
    return 1;
  }
  auto& form = context.app.adopt(std::make_unique<THarmonicsForm>(context, std::move(run), std::move(openParentheses)));
  form.show();
  return 1;
}

}  // namespace commands::harmonics
