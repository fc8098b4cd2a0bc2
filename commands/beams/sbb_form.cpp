/*
 * Builds the beam breaker's modal dialog. It lays out the controls on three tab sheets, fills in
 * design defaults and captions in English or German, and enables or disables dependent controls as
 * boxes are clicked. On show the form restores the remembered control values and re-derives the
 * enabling. Go reads every control into a BeamBreakerSettings record, remembers the controls and
 * hands the settings to the run callback. runBeamBreakerForm supplies that callback, which reads
 * the current selection, opens an undo block and runs the beam breaker over the selection.
 */
#include "commands/beams/sbb_form.h"

#include <charconv>
#include <string>
#include <string_view>

#include "commands/beams/beam_run.h"
#include "host/compat/record_access.h"
#include "host/records/layouts.h"

namespace commands::beams {

namespace {

// One caption in two languages; setCaptions chooses between them.
struct Texts {
  const char* english;
  const char* german;  // Windows-1252; null: the English text stays
};

constexpr Texts kCaption{"Beam Breaker", "Automatische Zweitbalkenunterbrechung"};
constexpr Texts kTabPrimary{"Primary Beams", "Hauptbalken"};
constexpr Texts kTabSecondary{"Secondary Beams", "Zweitbalken"};
constexpr Texts kTabRests{"Rests", "Pausen"};
constexpr Texts kBreakPrimary{"break primary beams", "Hauptbalken trennen"};
// No German text, so both languages show the English one.
constexpr Texts kLabelBeat{"on beats of", nullptr};
constexpr Texts kLabelEDUs{"EDUs", nullptr};
constexpr Texts kBPonlywhen{"but only when note values are smaller than", "aber nur bei Noten, die k\xFCrzer sind als:"};
constexpr Texts kOrStrangeRests{"or when there's rests that aren't multiples of the specified beat duration",
                                "oder bei Pausen, die nicht durch den Schlag teilbar sind"};
constexpr Texts kBreakWhole{"if so, break all beats in a measure", "in diesen F\xE4llen den ganzen Takt so brechen."};
constexpr Texts kSecondary{"break secondary beams", "Zweitbalken unterbrechen"};
constexpr Texts kGroupParts{"break groups with a total length of", "Aufteilung der Gruppen mit Gesamtl\xE4nge gleich"};
constexpr Texts kBreak4{"quarter notes into", " Viertelnote in"};
constexpr Texts kBreak8{"eighth notes into", " Achtelnote in"};
constexpr Texts kBreak16{"16th notes into", " 16tel in"};
constexpr Texts kBreak32{"32nd notes into", " 32tel in"};
constexpr Texts kParts{"parts", "Teile"};
constexpr Texts kGroupBreak{"break:", "unterbrechen:"};
constexpr Texts kBreakFour{"groups of four notes in two", " Vierergruppen in zwei Teile"};
constexpr Texts kBreakAll{"all secondary beams in each case", " in jedem Fall alle Zweitbalken"};
constexpr Texts kTuplets{"tuplets of", " X-Tolen:"};
constexpr Texts kOverWrite{"remove existing secondary beam breaks", " bestehende Unterbrechungen vorher entfernen"};
constexpr Texts kWrongDirection{"primary beam if beams would otherwise go into the wrong direction",
                                "Hauptbalken, falls Balken sonst in falsche Richtung zeigen"};
constexpr Texts kSimpleBreakAllRests{"break all beamed rests", "alle Pausen entbalken"};
constexpr Texts kForBeamedRests{"check here if rests are included in beam groups (document options)",
                                " Pausen sind Bestandteil der Balkengruppen"};
constexpr Texts kSimplify{"simplify beamed rests", " gebalkte Pausen vereinfachen"};
constexpr Texts kBreakMore{"break if first half of a beat ends with a rest ",
                           "unterbrechen, wenn erste H\xE4lfte eines Schlages mit Pause endet"};
constexpr Texts kBreakAllRests{"break all beamed rests and", "alle Pausen entbalken und"};
constexpr Texts kBeamRestsToEighths{"beam to eighths", "nach Achteln balken"};
constexpr Texts kGo{"OK", nullptr};
constexpr Texts kDefaults{"&Defaults", "&Standard"};
constexpr Texts kCancel{"&Cancel", "&Abbruch"};

// Region message when nothing is selected (the kernel's words).
constexpr Texts kSelectRegionFirst{"Please select a region with the mass mover tool before using this command.",
                                   "Bitte markieren Sie zuerst einen Bereich mit dem 'Bewegen'-Werkzeug"};

// The tab images: the first while the feature is off, the second while it is on.
constexpr int kImageOff = 0;
constexpr int kImageOn = 1;

// A whole number from the field, else the default.
int32_t numberOr(const forms::Edit& edit, int32_t fallback) {
  // The text is copied so that the view below points into storage that lives until the return.
  const std::string text = edit.text();
  // Only spaces are trimmed from both ends; a tab or other blank at either end makes the parse
  // fail.
  std::string_view view(text);
  while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  int32_t value = 0;
  // from_chars accepts an optional minus sign but no plus sign, and it reports a value beyond
  // int32_t as out of range.
  const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  // Empty text, a failed parse or any character left after the digits gives the fallback. " 12 "
  // yields 12, while "12a", "+5" and "99999999999" yield the fallback.
  if (view.empty() || ec != std::errc() || end != view.data() + view.size()) return fallback;
  return value;
}

}  // namespace

// Creates every control by name through add, lays the controls out, sets the design defaults and
// captions, wires the click handlers and derives the first enabling state. Members are initialised
// in their declaration order, which the language uses whatever order the list is written in, so
// add is called in that order.
TSBBForm::TSBBForm(framework::FormContext& context, Run run)
    : NVForm(context, kName),
      PageControl1(add<forms::PageControl>("PageControl1")),
      TabPrimary(add<forms::TabSheet>("TabPrimary")),
      TabSecondary(add<forms::TabSheet>("TabSecondary")),
      TabRests(add<forms::TabSheet>("TabRests")),
      BreakPrimary(add<forms::CheckBox>("BreakPrimary")),
      LabelBeat(add<forms::Label>("LabelBeat")),
      PrimaryBeat(add<forms::Edit>("PrimaryBeat")),
      LabelEDUs(add<forms::Label>("LabelEDUs")),
      BPonlywhen(add<forms::CheckBox>("BPonlywhen")),
      BPonlywhenEDUs(add<forms::Edit>("BPonlywhenEDUs")),
      OrStrangeRests(add<forms::CheckBox>("OrStrangeRests")),
      BreakWhole(add<forms::CheckBox>("BreakWhole")),
      PrimaryIfWrongDirection(add<forms::CheckBox>("PrimaryIfWrongDirection")),
      Secondary(add<forms::CheckBox>("Secondary")),
      GroupParts(add<forms::GroupBox>("GroupParts")),
      break_4(add<forms::CheckBox>("break_4")),
      in_4(add<forms::Edit>("in_4")),
      break_8(add<forms::CheckBox>("break_8")),
      in_8(add<forms::Edit>("in_8")),
      CheckBox1(add<forms::CheckBox>("CheckBox1")),
      in_16(add<forms::Edit>("in_16")),
      CheckBox2(add<forms::CheckBox>("CheckBox2")),
      in_32(add<forms::Edit>("in_32")),
      partsLabels{&add<forms::Label>("LabelParts4"), &add<forms::Label>("LabelParts8"),
                  &add<forms::Label>("LabelParts16"), &add<forms::Label>("LabelParts32")},
      GroupBreak(add<forms::GroupBox>("GroupBreak")),
      break4(add<forms::CheckBox>("break4")),
      BreakAll(add<forms::CheckBox>("BreakAll")),
      checkGO1(add<forms::CheckBox>("checkGO1")),
      breakGO1(add<forms::Edit>("breakGO1")),
      into1{&add<forms::Edit>("into1_1"), &add<forms::Edit>("into1_2"), &add<forms::Edit>("into1_3"),
            &add<forms::Edit>("into1_4"), &add<forms::Edit>("into1_5")},
      checkGO2(add<forms::CheckBox>("checkGO2")),
      breakGO2(add<forms::Edit>("breakGO2")),
      into2{&add<forms::Edit>("into2_1"), &add<forms::Edit>("into2_2"), &add<forms::Edit>("into2_3"),
            &add<forms::Edit>("into2_4"), &add<forms::Edit>("into2_5")},
      OverWrite(add<forms::CheckBox>("OverWrite")),
      SimpleBreakAllRests(add<forms::CheckBox>("SimpleBreakAllRests")),
      ForBeamedRests(add<forms::CheckBox>("ForBeamedRests")),
      Simplify(add<forms::CheckBox>("Simplify")),
      BreakMore(add<forms::CheckBox>("BreakMore")),
      BreakAllRests(add<forms::CheckBox>("BreakAllRests")),
      BeamRestsToEighths(add<forms::CheckBox>("BeamRestsToEighths")),
      SBBGoBtn(add<forms::Button>("SBBGoBtn")),
      DefaultsBtn(add<forms::Button>("DefaultsBtn")),
      CancelBtn(add<forms::Button>("CancelBtn")),
      run_(std::move(run)) {
  setClientSize(440, 330);
  setPosition(forms::FormPosition::ScreenCenter);
  // The page control spans 8 to 432 across and 8 to 288 down, which leaves room for the buttons at
  // 298.
  PageControl1.setBounds(8, 8, 424, 280);
  // The three sheets share one set of bounds and show the off image until updateTabImages runs.
  for (forms::TabSheet* sheet : {&TabPrimary, &TabSecondary, &TabRests}) {
    sheet->setParent(&PageControl1);
    sheet->setBounds(4, 24, 416, 252);
    sheet->setImageIndex(kImageOff);
  }
  PageControl1.setActivePageIndex(0);

  // primary beams
  const auto place = [](forms::Control& control, forms::Control& parent, int left, int top, int width, int height) {
    control.setParent(&parent);
    control.setBounds(left, top, width, height);
  };
  place(BreakPrimary, TabPrimary, 8, 8, 200, 17);
  place(LabelBeat, TabPrimary, 24, 34, 70, 13);
  place(PrimaryBeat, TabPrimary, 100, 30, 50, 21);
  place(LabelEDUs, TabPrimary, 156, 34, 40, 13);
  place(BPonlywhen, TabPrimary, 24, 60, 280, 17);
  place(BPonlywhenEDUs, TabPrimary, 310, 58, 50, 21);
  place(OrStrangeRests, TabPrimary, 24, 86, 380, 30);
  place(BreakWhole, TabPrimary, 40, 122, 300, 17);
  // These texts match the fallbacks that ReadSettings passes to numberOr, 1024 and 512.
  PrimaryBeat.setText("1024");
  BPonlywhen.setChecked(true);
  BPonlywhenEDUs.setText("512");
  OrStrangeRests.setChecked(true);
  BreakWhole.setChecked(true);

  // secondary beams
  place(Secondary, TabSecondary, 8, 8, 200, 17);
  Secondary.setChecked(true);
  place(GroupParts, TabSecondary, 8, 30, 196, 122);
  // Index i pairs a group box, its field and its label in one row. Rows are 24 apart, so row 2's
  // box sits at top 68.
  forms::CheckBox* groupBoxes[] = {&break_4, &break_8, &CheckBox1, &CheckBox2};
  forms::Edit* groupFields[] = {&in_4, &in_8, &in_16, &in_32};
  for (int i = 0; i < 4; ++i) {
    place(*groupBoxes[i], GroupParts, 8, 20 + i * 24, 110, 17);
    groupBoxes[i]->setChecked(true);
    place(*groupFields[i], GroupParts, 122, 18 + i * 24, 30, 21);
    // Two parts is also ReadSettings' fallback for these fields.
    groupFields[i]->setText("2");
    place(*partsLabels[size_t(i)], GroupParts, 158, 22 + i * 24, 34, 13);
  }
  place(GroupBreak, TabSecondary, 210, 30, 200, 218);
  place(break4, GroupBreak, 8, 20, 186, 17);
  place(BreakAll, GroupBreak, 8, 42, 186, 17);
  // This box is declared with the primary controls but lives on the secondary tab;
  // ForBeamedRestsClick enables and disables it.
  place(PrimaryIfWrongDirection, GroupBreak, 8, 64, 186, 30);
  PrimaryIfWrongDirection.setChecked(true);
  place(checkGO1, GroupBreak, 8, 100, 80, 17);
  place(breakGO1, GroupBreak, 92, 98, 30, 21);
  breakGO1.setText("5");
  place(checkGO2, GroupBreak, 8, 152, 80, 17);
  place(breakGO2, GroupBreak, 92, 150, 30, 21);
  breakGO2.setText("7");
  // The five part fields of a row are 36 apart: field i sits at left 8 + 36i, e.g. 152 for i = 4.
  for (int i = 0; i < 5; ++i) {
    place(*into1[size_t(i)], GroupBreak, 8 + i * 36, 124, 30, 21);
    place(*into2[size_t(i)], GroupBreak, 8 + i * 36, 176, 30, 21);
  }
  // The tuplet fields default to 5 and 7. into1 starts with 2 and 3, into2 with 4 and 3, and the
  // other part fields stay empty, which ReadSettings reads as 0.
  into1[0]->setText("2");
  into1[1]->setText("3");
  into2[0]->setText("4");
  into2[1]->setText("3");
  place(OverWrite, TabSecondary, 8, 160, 196, 30);

  // rests
  place(SimpleBreakAllRests, TabRests, 8, 8, 300, 17);
  place(ForBeamedRests, TabRests, 8, 34, 400, 17);
  place(Simplify, TabRests, 24, 60, 300, 17);
  Simplify.setChecked(true);
  place(BreakMore, TabRests, 40, 84, 360, 17);
  BreakMore.setChecked(true);
  place(BreakAllRests, TabRests, 40, 108, 180, 17);
  BreakAllRests.setChecked(true);
  place(BeamRestsToEighths, TabRests, 224, 108, 160, 17);
  BeamRestsToEighths.setChecked(true);

  // The buttons sit at 298, below the page control's bottom edge at 288.
  SBBGoBtn.setBounds(40, 298, 100, 25);
  SBBGoBtn.setDefault(true);
  // Go carries the OK modal result and Cancel the cancel result; Defaults has none.
  SBBGoBtn.setModalResult(forms::mrOk);
  DefaultsBtn.setBounds(170, 298, 100, 25);
  CancelBtn.setBounds(300, 298, 100, 25);
  CancelBtn.setCancel(true);
  CancelBtn.setModalResult(forms::mrCancel);
  setCaptions();

  BreakPrimary.onClick = [this](forms::Control&) { BreakPrimaryClick(); };
  // BreakWhole's enabling also depends on these two boxes, so they rerun the same handler.
  BPonlywhen.onClick = [this](forms::Control&) { BreakPrimaryClick(); };
  OrStrangeRests.onClick = [this](forms::Control&) { BreakPrimaryClick(); };
  Secondary.onClick = [this](forms::Control&) { SecondaryClick(); };
  ForBeamedRests.onClick = [this](forms::Control&) { ForBeamedRestsClick(); };
  // Simplify and BreakAllRests gate the controls below them, so they rerun the rests handler too.
  Simplify.onClick = [this](forms::Control&) { ForBeamedRestsClick(); };
  BreakAllRests.onClick = [this](forms::Control&) { ForBeamedRestsClick(); };
  // This box only changes the rests tab's image.
  SimpleBreakAllRests.onClick = [this](forms::Control&) { updateTabImages(); };
  // The four group boxes cannot be cleared: a click sets them again.
  for (forms::CheckBox* box : groupBoxes)
    box->onClick = [box](forms::Control&) {
      if (!box->checked()) box->setChecked(true);
    };
  DefaultsBtn.onClick = [this](forms::Control&) { DefaultsBtnClick(); };
  SBBGoBtn.onClick = [this](forms::Control&) { SBBGoBtnClick(); };
  onShow = [this] { FormShow(); };

  // Derives the enabling and the tab images from the design defaults before designDone.
  BreakPrimaryClick();
  SecondaryClick();
  ForBeamedRestsClick();
  designDone();
}

// Chooses German only where german() is true and the text has a German form; otherwise the English
// text is used. The window caption gets the context's version text appended.
void TSBBForm::setCaptions() {
  const bool de = german();
  const auto pick = [de](const Texts& texts) { return std::string(de && texts.german ? texts.german : texts.english); };
  setCaption(pick(kCaption) + context().versionText);
  TabPrimary.setCaption(pick(kTabPrimary));
  TabSecondary.setCaption(pick(kTabSecondary));
  TabRests.setCaption(pick(kTabRests));
  BreakPrimary.setCaption(pick(kBreakPrimary));
  LabelBeat.setCaption(pick(kLabelBeat));
  LabelEDUs.setCaption(pick(kLabelEDUs));
  BPonlywhen.setCaption(pick(kBPonlywhen));
  OrStrangeRests.setCaption(pick(kOrStrangeRests));
  BreakWhole.setCaption(pick(kBreakWhole));
  Secondary.setCaption(pick(kSecondary));
  GroupParts.setCaption(pick(kGroupParts));
  break_4.setCaption(pick(kBreak4));
  break_8.setCaption(pick(kBreak8));
  CheckBox1.setCaption(pick(kBreak16));
  CheckBox2.setCaption(pick(kBreak32));
  for (forms::Label* label : partsLabels) label->setCaption(pick(kParts));
  GroupBreak.setCaption(pick(kGroupBreak));
  break4.setCaption(pick(kBreakFour));
  BreakAll.setCaption(pick(kBreakAll));
  checkGO1.setCaption(pick(kTuplets));
  // Both tuplet boxes share one caption.
  checkGO2.setCaption(pick(kTuplets));
  OverWrite.setCaption(pick(kOverWrite));
  PrimaryIfWrongDirection.setCaption(pick(kWrongDirection));
  SimpleBreakAllRests.setCaption(pick(kSimpleBreakAllRests));
  ForBeamedRests.setCaption(pick(kForBeamedRests));
  Simplify.setCaption(pick(kSimplify));
  BreakMore.setCaption(pick(kBreakMore));
  BreakAllRests.setCaption(pick(kBreakAllRests));
  BeamRestsToEighths.setCaption(pick(kBeamRestsToEighths));
  SBBGoBtn.setCaption(pick(kGo));
  DefaultsBtn.setCaption(pick(kDefaults));
  CancelBtn.setCaption(pick(kCancel));
}

// A tab shows the on image while its feature is on. The rests tab counts as on when either rest
// box is checked, so checking only ForBeamedRests gives the on image.
void TSBBForm::updateTabImages() {
  TabPrimary.setImageIndex(BreakPrimary.checked() ? kImageOn : kImageOff);
  TabSecondary.setImageIndex(Secondary.checked() ? kImageOn : kImageOff);
  TabRests.setImageIndex(SimpleBreakAllRests.checked() || ForBeamedRests.checked() ? kImageOn : kImageOff);
}

// Enables the primary-beam controls only while BreakPrimary is checked. BreakWhole also needs
// BPonlywhen or OrStrangeRests, so clearing both of them disables it even with BreakPrimary on.
void TSBBForm::BreakPrimaryClick() {
  const bool on = BreakPrimary.checked();
  for (forms::Control* control : std::initializer_list<forms::Control*>{
           &LabelBeat, &PrimaryBeat, &LabelEDUs, &BPonlywhen, &BPonlywhenEDUs, &OrStrangeRests})
    control->setEnabled(on);
  BreakWhole.setEnabled(on && (BPonlywhen.checked() || OrStrangeRests.checked()));
  updateTabImages();
}

// Both group boxes follow Secondary's check.
void TSBBForm::SecondaryClick() {
  GroupParts.setEnabled(Secondary.checked());
  GroupBreak.setEnabled(Secondary.checked());
  updateTabImages();
}

// Each rest option needs the ones above it: Simplify and BreakMore need ForBeamedRests,
// BreakAllRests also needs Simplify, and BeamRestsToEighths also needs BreakAllRests. With
// ForBeamedRests and Simplify on but BreakAllRests off, only BeamRestsToEighths is disabled.
// PrimaryIfWrongDirection works the other way and is enabled only while ForBeamedRests is off.
void TSBBForm::ForBeamedRestsClick() {
  const bool on = ForBeamedRests.checked();
  Simplify.setEnabled(on);
  BreakMore.setEnabled(on);
  BreakAllRests.setEnabled(on && Simplify.checked());
  BeamRestsToEighths.setEnabled(on && Simplify.checked() && BreakAllRests.checked());
  PrimaryIfWrongDirection.setEnabled(!on);
  updateTabImages();
}

// Restores the remembered control values, then resets the captions and reruns the three handlers,
// because the loaded checks change what must be enabled.
void TSBBForm::FormShow() {
  loadState(false);
  setCaptions();
  BreakPrimaryClick();
  SecondaryClick();
  ForBeamedRestsClick();
}

// After the controls return to their defaults, the handlers rerun so the enabling and the images
// match them; the form's modal result is then set to none.
void TSBBForm::DefaultsBtnClick() {
  restoreDefaults();
  BreakPrimaryClick();
  SecondaryClick();
  ForBeamedRestsClick();
  setModalResult(forms::mrNone);
}

::beams::BeamBreakerSettings TSBBForm::ReadSettings() const {
  ::beams::BeamBreakerSettings s;
  // Every control is read whether it is enabled or not, so a disabled box still passes its check
  // state.
  s.breakPrimary = BreakPrimary.checked();
  s.primaryBeat = numberOr(PrimaryBeat, 1024);
  s.onlyWhenShorter = BPonlywhen.checked();
  s.shorterThan = numberOr(BPonlywhenEDUs, 512);
  s.orStrangeRests = OrStrangeRests.checked();
  s.breakWholeMeasure = BreakWhole.checked();
  s.secondary = Secondary.checked();
  // The four part fields are read regardless of their group boxes.
  s.partsOfQuarter = numberOr(in_4, 2);
  s.partsOfEighth = numberOr(in_8, 2);
  s.partsOfSixteenth = numberOr(in_16, 2);
  s.partsOf32nd = numberOr(in_32, 2);
  s.breakFour = break4.checked();
  s.breakAll = BreakAll.checked();
  s.overWrite = OverWrite.checked();
  s.primaryIfWrongDirection = PrimaryIfWrongDirection.checked();
  // Builds one tuplet pattern. An unparsable tuplet number becomes 0, which leaves the pattern
  // off, as an unchecked box does; empty part fields give 0. With the box checked, "5" and parts
  // 2, 3 and three empty fields, the pattern is on with tuplet 5 and parts 2, 3, 0, 0, 0.
  const auto pattern = [](const forms::CheckBox& on, const forms::Edit& tuplet, const std::array<forms::Edit*, 5>& parts) {
    ::beams::TupletPattern p;
    p.tuplet = numberOr(tuplet, 0);
    p.on = on.checked() && p.tuplet >= 1 && p.tuplet <= ::beams::kMaxTupletCount;
    for (size_t i = 0; i < parts.size(); ++i) p.parts[i] = numberOr(*parts[i], 0);
    return p;
  };
  s.pattern1 = pattern(checkGO1, breakGO1, into1);
  s.pattern2 = pattern(checkGO2, breakGO2, into2);
  s.simpleBreakAllRests = SimpleBreakAllRests.checked();
  s.forBeamedRests = ForBeamedRests.checked();
  s.simplify = Simplify.checked();
  s.breakMore = BreakMore.checked();
  s.breakAllRests = BreakAllRests.checked();
  s.beamRestsToEighths = BeamRestsToEighths.checked();
  return s;
}

// Reads the settings before saveState stores the controls, then calls the run callback if one was
// given.
void TSBBForm::SBBGoBtnClick() {
  const ::beams::BeamBreakerSettings settings = ReadSettings();
  saveState();
  if (run_) run_(settings);
}

int32_t runBeamBreakerForm(framework::FormContext& context, framework::Messages& messages, host::FinaleHost& finale,
                           int versionYear) {
  bool ran = false;
  // The callback runs inside showModal when Go is clicked; `ran` records that runBeamBreaker was
  // called.
  TSBBForm form(context, [&](const ::beams::BeamBreakerSettings& settings) {
    Region selection{};
    Region document{};
    // The host fills both regions; only the selection is used.
    finale.GetCurERegions(selection.data(), document.data());
    // A first measure of 0 means nothing is selected: the message is shown and `ran` stays false.
    if (records::region::firstMeasure.get(selection.data()) == 0) {
      messages.plainMessage(kSelectRegionFirst.english, kSelectRegionFirst.german);
      return;
    }
    // The record access wraps the host for this one run.
    host::compat::RecordAccess records(finale);
    // EndFinaleEdit is called only when the block opened.
    const bool blockOpened = finale.StartFinaleEdit(kBeamBreakerUndoName) != 0;
    runBeamBreaker(BeamHost{finale, records, versionYear}, selection, settings);
    if (blockOpened) finale.EndFinaleEdit();
    // `ran` is set even when the run was cancelled or refused.
    ran = true;
  });
  form.showModal();
  return ran ? 1 : 0;
}

}  // namespace commands::beams
