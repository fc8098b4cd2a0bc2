// Building the options dialog from a descriptor block: header, the two layout
// passes, window size and buttons, stored state, and the finish.
#include <algorithm>

#include "framework/options/option_state_store.h"
#include "framework/options/side_tables.h"
#include "framework/options_dialog/option_slot.h"
#include "host/catalogue/captions.h"
#include "host/catalogue/catalogue.h"
#include "platform/forms/application.h"
#include "platform/forms/backend.h"

namespace framework {
namespace {

using options::ControlKind;
using options::OptionDescriptor;
namespace kind = options::kind;
namespace format = options::format;

// Designed geometry of the form, in pixels.
constexpr int kDesignedLeft = 120;
constexpr int kDesignedTop = 100;
constexpr int kDesignedWidth = 400;
constexpr int kDesignedHeight = 300;
constexpr int kPageLeft = 8;
constexpr int kPageTop = 26;      // below the palette boxes
constexpr int kSheetTop = 24;     // the tabs above a sheet
constexpr int kSheetBorder = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kSmallButtonWidth = 44;
constexpr int kSmallButtonHeight = 11;

constexpr int kRowStep = 25;           // every visible option takes a 25-pixel row
constexpr int kLabelGap = 5;           // between a label and its control
constexpr int kLineGap = 10;           // between side-by-side options
constexpr int kUnitLabelMinWidth = 40;
constexpr int kDefaultListHeight = 205;

constexpr int kTransferVariant = 55;   // its third sheet needs host 2003 or later

// A vertical radio group stands in a column left of the labels; the row used by
// every block so far is style 0.
struct VerticalGroupStyle {
  int leftPercent;   // of the first sheet's label column
  int widthPercent;
  int anchorOption;  // the group's top follows this option's label; negative: the top of the sheet
  int step;
  int scalePercent;  // how much wider the label column becomes
};
// The only style entry. With step -20, the first pass moves y by maximum * -20 * 20 / 100 + 10, so
// a three-choice group gives -12 + 10 = -2 and the following labels start 2 pixels higher. A
// scalePercent of 300 widens the label column threefold.
constexpr VerticalGroupStyle kVerticalGroupStyles[] = {{0, 50, 0, -20, 300}};

// Any code outside the table's range falls back to entry 0. With a single entry, every format
// code, negative ones included, selects style 0.
const VerticalGroupStyle& verticalGroupStyle(int32_t formatCode) {
  const auto count = static_cast<int32_t>(std::size(kVerticalGroupStyles));
  return kVerticalGroupStyles[formatCode >= 0 && formatCode < count ? formatCode : 0];
}

// Inline codes run from -1000 to -1100 inclusive. The amount below -1000 is the label width in
// widths of "o", so -1012 gives 12 of them.
bool isInlineFormat(int32_t code) { return code <= -1000 && code >= -1100; }

// -(C * 100 + S): C options side by side, S options framed by separator lines.
int32_t layoutCode(const OptionDescriptor& d) {
  if (d.formatCode <= -2 && d.formatCode >= -999) return d.formatCode;
  if (d.formatCode < -1000) return d.layoutCode;
  return 0;
}

// Only the first occurrence is erased. When `what` is absent, the text comes back unchanged.
std::string withoutFirst(std::string text, std::string_view what) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.erase(at, what.size());
  return text;
}

// The menu caption of a kernel command for a preset; the first preset's when the
// second has none of its own.
std::string menuCaption(int variant, int preset, int language, uint32_t hostVersion) {
  // The kernel key is preset * 100 + variant, so preset 2 of variant 55 looks up 255 and falls
  // back to 155, the first preset's key. If both lookups are empty, the result is an empty string.
  std::string_view caption = host::catalogue::kernelCaption(preset * 100 + variant, language, hostVersion);
  if (caption.empty()) caption = host::catalogue::kernelCaption(100 + variant, language, hostVersion);
  return std::string(caption);
}

}  // namespace

// The steps depend on each other's results. buildHeader sets optionCount_ and the caption state.
// The first pass creates a slot and label per option and sets the label column m, its right edge
// E, edge_ and the content bottom B. The second pass needs those to create and place controls,
// then sets the default content. placeButtons sizes the form from R and B. Stored state is
// restored only after the form has its final size and default content.
void TDActOpt::Build(int variant, const options::DescriptorBlock& block, int preset, bool explicitValues,
                     options::OptionValues* values, options::SubOptionValues* subValues,
                     std::vector<options::TData>* rowValues) {
  block_ = block;
  explicitValues_ = explicitValues;
  values_ = values;
  subValues_ = subValues;
  rowValues_ = rowValues;
  buildHeader(variant, preset);
  FirstPassState pass;
  pass.sheet = &TabSheet1;
  firstPass(pass);
  secondPass(pass);
  placeButtons(pass.R, pass.B);
  restoreStoredState();
  finishBuild();
}

void TDActOpt::buildHeader(int variant, int preset) {
  Button1.setVisible(false);
  // The measurement unit is kept to 1..6. Any other value, such as 0 or 9, becomes 1.
  unit_ = env_.measurementUnit >= 1 && env_.measurementUnit <= 6 ? env_.measurementUnit : 1;
  // building_ stays true through both passes and is cleared only in finishBuild.
  building_ = true;
  palette_ = false;
  variant_ = variant;
  preset_ = preset;
  // optionCount_ bounds the loops of both passes and of the row layout, so slots_ ends up with
  // exactly this many entries.
  optionCount_ = options::controlCount(block_, language_);

  // "NV &Align/Move..." becomes "Align/Move" followed by the product version text.
  const std::string caption = menuCaption(variant, preset, language_, env_.hostVersionNumber);
  setCaption(withoutFirst(host::catalogue::withoutAcceleratorAndPrefix(caption), "...") + env_.forms.versionText);
  TabSheet1.setCaption(language_ == 1 ? "Optionen" : "Options");

  // The suffix selects which stored state loadState reads in restoreStoredState.
  keySuffix_ = options::optionStateKeySuffix(variant, preset);
  specialKind_ = 0;
  currentFolder_ = "/";
  // The window title is optional. Without the callback it is empty.
  hostTitle_ = env_.hostWindowTitle ? env_.hostWindowTitle() : std::string();
  // These are the starting bounds only. placeButtons later sets the client size from the laid-out
  // content.
  setBounds(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight);
}

OptionPlacement TDActOpt::placementOf(int index) const {
  // Without a placement callback, the default placement is used. Both passes treat a zero top or
  // left as "not placed" and then compute the position themselves.
  return env_.placement ? env_.placement(language_, variant_, index) : OptionPlacement{};
}

bool TDActOpt::versionConditionHolds(int index) const {
  const int32_t year = env_.versionYear;
  // The format code also carries the version condition. Any code not listed leaves the option
  // visible.
  switch (block_[static_cast<size_t>(index)].formatCode) {
    case format::kHostBelow2004: return year < 2004;
    case format::kHostAbove2001: return year > 2001;
    case format::kHostBelow2002: return year < 2002;
    case format::kHostAbove2003: return year > 2003;
    case format::kHostBelow2001: return year < 2001;
    default: return true;
  }
}

// --- first pass: labels and the vertical layout

void TDActOpt::firstPass(FirstPassState& pass) {
  // Every label gets this height. The field height pass.h is derived from it.
  const int lineHeight = textHeight("Xg");
  // This is the option index that opened the line holding the first row block head, or -1. It
  // makes that line advance by one row per staff instead of one row.
  int rowBlockLine = -1;  // first option of the line that holds the row block head
  bool lineVisible = false, lineHasList = false, lineHasHorizontalGroup = false;

  // A new sheet restarts layout at y = 5 and drops any side-by-side row. Setting prevLabelBottom
  // to -1 hides the upper separator of a frame opened before any visible label on the sheet.
  auto openSheet = [&](const std::string& title) {
    auto& sheet = add<forms::TabSheet>("TabSheet" + std::to_string(sheets_.size() + 1), &PageControl1);
    sheet.setCaption(title);
    sheets_.push_back(&sheet);
    // The sheet is still created, so sheet numbering and the options placed on it stay the same.
    // Only its tab is hidden.
    if (variant_ == kTransferVariant && env_.versionYear < 2003 && sheets_.size() == 3) sheet.setTabVisible(false);
    pass.sheet = &sheet;
    pass.firstSheet = false;
    pass.y = 5;
    pass.prevLabelBottom = -1;
    pass.lineOpen = false;
    pass.rowRemaining = 0;
  };

  // Runs when the option after a framed run arrives, or after the last option with optionFollows
  // false. It places the lower line between the run and what follows.
  auto closeFrame = [&](bool optionFollows) {
    forms::Bevel& lower = *separators_[static_cast<size_t>(pass.frame.pair)].lower;
    forms::Bevel& upper = *separators_[static_cast<size_t>(pass.frame.pair)].upper;
    pass.frameEnded = false;
    // A run that ends a sheet (the next option starts a new one at y = 5) has no lower line.
    if (!optionFollows || pass.y < 21) {
      lower.setVisible(false);
      return;
    }
    // If the last shown option had a placed top, the run ends 21 below it. Otherwise the run ends
    // at rowTop + 25 per shown option - 2, so a run at 40 with 3 shown options ends at 113.
    const int runBottom = pass.frame.lastPlacedTop != 0 ? pass.frame.lastPlacedTop + 21
                                                        : pass.frame.rowTop + kRowStep * pass.frame.shown - 2;
    pass.y += kLineGap;
    // The next content starts at least 10 below the run. The lower line sits midway but never
    // above the upper line. For example, with runBottom 113 and y 130 after the gap, nextTop is
    // max(132, 123) = 132 and the line goes at 122.
    const int nextTop = std::max(pass.y + 2, runBottom + 10);
    lower.setTop(std::max((runBottom + nextTop) / 2, upper.top()));
  };

  auto openFrame = [&](int index, int framed) {
    // Separator pairs are numbered across all sheets, so their names stay unique in the form.
    const std::string number = std::to_string(separators_.size() + 1);
    SeparatorPair pair{&add<forms::Bevel>("SeparatorTop" + number, pass.sheet),
                       &add<forms::Bevel>("SeparatorBottom" + number, pass.sheet)};
    for (forms::Bevel* line : {pair.upper, pair.lower}) {
      line->setShape(forms::Bevel::Shape::TopLine);
      // The width stays 0 here. placeButtons sets every separator's width once the sheet width is
      // known.
      line->setBounds(10, 0, 0, 2);
    }
    const int placedTop = placementOf(index).top;
    // A placed top takes precedence. Otherwise the run starts one line gap below the current y.
    const int rowTop = placedTop != 0 ? placedTop : pass.y + kLineGap;
    if (pass.prevLabelBottom < 0) {
      pair.upper->setVisible(false);
    } else {
      // The upper line sits midway between the last visible label and the run. For non-checkbox
      // options it is also kept at least 7 above the run. With a label bottom of 30 and a row top
      // of 50 the line goes at 40, since min(40, 43) is 40.
      int top = (pass.prevLabelBottom + rowTop) / 2;
      if (options::controlKind(block_[static_cast<size_t>(index)]) != ControlKind::CheckBox) top = std::min(top, rowTop - 7);
      pair.upper->setTop(top);
    }
    separators_.push_back(pair);
    pass.frame = {static_cast<int>(separators_.size()) - 1, framed, rowTop, 0, 0};
    pass.y += kLineGap;
  };

  // Hidden options shorten the run like shown ones but add no row height. When the count reaches
  // zero, only frameEnded is set. The frame is closed at the next option, or after the loop, so
  // closeFrame knows whether an option follows.
  auto countFramed = [&](int index, bool shown) {
    if (pass.frame.remaining <= 0) return;
    if (shown) {
      ++pass.frame.shown;
      pass.frame.lastPlacedTop = placementOf(index).top;
    }
    if (--pass.frame.remaining == 0) pass.frameEnded = true;
  };

  for (int i = 0; i < optionCount_; ++i) {
    const OptionDescriptor& d = block_[static_cast<size_t>(i)];
    // Each option gets a slot, including vertical groups and options later skipped, so slots_[i]
    // always matches block_[i].
    auto owned = std::make_unique<OptionSlot>();
    OptionSlot& slot = *owned;
    slots_.push_back(std::move(owned));
    slot.kind = options::controlKind(d);
    slot.markup = parseCaption(d.caption(language_));
    // Option 0 can never be inline, so every line starts with a non-inline option.
    slot.inlineOption = i > 0 && isInlineFormat(d.formatCode);

    // Tab sheets: a marker on option 0 renames the first sheet.
    if (slot.markup.opensSheet) {
      // A sheet marker on option 0 only renames TabSheet1. Later markers open a new sheet, and
      // closeFrame then sees y = 5 and hides the pending lower line.
      if (i == 0) TabSheet1.setCaption(slot.markup.sheetTitle);
      else openSheet(slot.markup.sheetTitle);
    }
    if (pass.frameEnded) closeFrame(true);
    slot.sheet = pass.sheet;
    slot.onFirstSheet = pass.firstSheet;
    if (slot.markup.activity) slot.activitySheet = pass.sheet;
    if (!slot.markup.hintLines.empty()) {
      std::string hint = pass.sheet->hint();
      // Hint lines accumulate on the sheet, joined by newlines. Options on the same sheet extend
      // one hint.
      for (const std::string& line : slot.markup.hintLines) hint += (hint.empty() ? "" : "\n") + line;
      pass.sheet->setHint(hint);
      pass.sheet->setShowHint(true);
    }
    // An option whose version condition fails still gets its label and control. Both are only made
    // invisible.
    slot.visible = versionConditionHolds(i);

    if (slot.kind == ControlKind::VerticalRadioGroup) {
      // No label: the group stands in a column of its own left of the labels.
      const VerticalGroupStyle& style = verticalGroupStyle(d.formatCode);
      // A vertical group places no label and leaves the line closed. It only shifts y, B and the
      // scale k used for the label column, and still counts toward any framed run.
      pass.y += d.maximum * style.step * 20 / 100 + 10;
      pass.B = std::max(pass.B, pass.y - 5);
      pass.k = style.scalePercent;
      // E is stretched away from the column start m by k percent. With m 10, E 60 and k 300, E
      // becomes 160. On the first sheet E1 is stretched the same way.
      pass.E = pass.m + pass.k * (pass.E - pass.m) / 100;
      if (pass.firstSheet) pass.E1 = pass.m + (pass.E1 - pass.m) * pass.k / 100;
      pass.lineOpen = false;
      countFramed(i, slot.visible);
      continue;
    }

    // The first option of a side-by-side row sets rowRemaining only below this test, so only the
    // options after it count as later members.
    const bool laterRowMember = pass.rowRemaining > 0;
    const bool continuesLine = laterRowMember || (slot.inlineOption && pass.lineOpen);
    const int32_t code = layoutCode(d);
    // A layout code acts only on an option that starts a line. Codes on options continuing a line
    // are ignored.
    if (code <= -2 && !continuesLine) {
      const int together = -code / 100;
      const int framed = -code % 100;
      if (together >= 1) {
        pass.rowRemaining = together;
        pass.rowStart = i;
        // The row's last option is clipped to the block. With i 8, 3 together and 10 options, it
        // is 9.
        pass.rowLastOption = std::min(i + together, optionCount_) - 1;
      }
      if (framed >= 1) openFrame(i, framed);
    }
    if (!continuesLine) {
      // A new line starts at the current y, with x back at the label column m. The per-line flags
      // are reset.
      pass.lineTop = pass.y;
      pass.x = pass.m;
      lineVisible = lineHasList = lineHasHorizontalGroup = false;
    }
    slot.rowMember = laterRowMember;
    if (pass.rowRemaining > 0) slot.rowLast = pass.rowLastOption;

    const std::string text = options::isRadioGroup(slot.kind) ? slot.markup.groupCaption : slot.markup.label;
    auto& label = add<forms::Label>("OptLabel" + std::to_string(i), pass.sheet);
    label.setCaption(text);
    label.setAlignment(slot.inlineOption ? forms::Label::Alignment::Left : forms::Label::Alignment::Right);
    slot.label = &label;
    // Labels get 4 pixels beyond their text width.
    slot.labelWidth = textWidth(text) + 4;
    slot.labelHeight = lineHeight;
    // The field height is the largest label height scaled by 19/13. A 13-pixel label gives 19.
    pass.h = std::max(pass.h, slot.labelHeight * 19 / 13);
    if (slot.kind == ControlKind::HorizontalRadioGroup) {
      label.setVisible(false);  // the label only reserves the group's room
      // The extra 20 pixels make the hidden label reserve the group's height in the first pass.
      slot.labelHeight += 20;
      lineHasHorizontalGroup = true;
    }
    slot.lineTop = pass.lineTop;
    // The label stands 2 pixels below its line's top. Its left is redone in the second pass.
    label.setBounds(pass.x, pass.lineTop + 2, slot.labelWidth, slot.labelHeight);
    if (!slot.visible) label.setVisible(false);

    if (slot.kind == ControlKind::List) {
      // Heights outside 100..1000 fall back to 205. The list stretches B so the sheet is at least
      // that tall below the current y.
      const int32_t height = env_.selectionListHeight >= 100 && env_.selectionListHeight <= 1000
                                 ? env_.selectionListHeight
                                 : kDefaultListHeight;
      pass.B = std::max(pass.B, pass.y + height);
      // The list is 8/7 of its label's width, so a 70-pixel label gives 80.
      slot.listWidth = slot.labelWidth * 8 / 7;
      // Only a list on option 0 moves the label column m. Every later label is then laid out right
      // of the list.
      if (i == 0) pass.m += slot.listWidth + 10;  // the list forms a column of its own on the left
      pass.y += slot.labelHeight;
      specialKind_ = d.minimum;
      lineHasList = true;
    } else {
      // Only the first row block head in the block starts the row block. rowCount_ comes from the
      // kernel's staves. Without a kernel, the current rowStaves_ size is used, and a count of 0
      // makes the second pass skip the block's options.
      if (slot.kind == ControlKind::RowBlockHead && rowFirst_ < 0) {
        rowFirst_ = i;
        rowBlockLine = i;
        if (kernel_) rowStaves_ = kernel_->staves();
        rowCount_ = static_cast<int>(rowStaves_.size());
      }
      if (slot.inlineOption) {
        // Inline labels get the width their format code asks for, whatever their text measures.
        slot.labelWidth = -(d.formatCode + 1000) * textWidth("o");
        label.setWidth(slot.labelWidth);
        // The empty inline label's width and the label gap are added to the previous label. The
        // second pass then gives it zero width right after that label.
        if (text.empty()) {  // its room goes to the label before it
          label.setVisible(false);
          if (forms::Label* previous = slots_[static_cast<size_t>(i - 1)]->label)
            previous->setWidth(previous->width() + slot.labelWidth + kLabelGap);
        }
        pass.x += slot.labelWidth + kLabelGap;
      } else if (laterRowMember) {
        pass.x += slot.labelWidth + 20;
      }
    }
    if (slot.visible) lineVisible = true;

    if (placementOf(i).top == 0 && label.visible()) pass.B = std::max(pass.B, label.bottom());
    // Only labels that start a line on the label column set the column's right edge E. On the
    // first sheet their reach is scaled by k. This edge later right-aligns those labels.
    if (slot.kind != ControlKind::List && !continuesLine && label.left() == pass.m) {
      const int reach = label.left() + slot.labelWidth * (pass.firstSheet ? pass.k : 100) / 100;
      pass.E = std::max(pass.E, reach);
      if (pass.firstSheet) pass.E1 = std::max(pass.E1, reach);
    }
    // Free texts make every text field of the dialog wide; short texts and pitch names do not.
    if (slot.kind == ControlKind::TextField && d.minimum != kind::kNarrowText && d.formatCode != format::kNarrowText &&
        d.formatCode != kind::kPitchName)
      pass.wideText = true;
    if (label.visible()) pass.prevLabelBottom = label.bottom();

    // The line ends unless the next option continues it.
    if (pass.rowRemaining > 0) --pass.rowRemaining;
    const bool nextInline = i + 1 < optionCount_ && isInlineFormat(block_[static_cast<size_t>(i + 1)].formatCode);
    pass.lineOpen = nextInline || pass.rowRemaining > 0;
    if (!pass.lineOpen) {
      // optionsPerRow_ is set once, when the row head's line closes. For a head at 4 whose line
      // ends at option 6, it is 3.
      if (rowBlockLine >= 0 && rowFirst_ >= 0 && optionsPerRow_ == 0) optionsPerRow_ = i - rowFirst_ + 1;
      if (lineVisible && !lineHasList) {
        // Lines with no visible option, or with a list, do not advance y. A row block line
        // advances 25 per staff, at least one row, so 4 staves add 100.
        pass.y += kRowStep * (rowBlockLine >= 0 ? std::max(1, rowCount_) : 1);
        if (lineHasHorizontalGroup) pass.y += 8;
      }
      rowBlockLine = -1;
    }
    countFramed(i, slot.visible);
  }
  // A run still open after the last option gets no lower line.
  if (pass.frameEnded) closeFrame(false);
  // edge_ keeps the right edge of the label column for the second pass.
  edge_ = pass.E;
}

// --- second pass: the controls

forms::Control* TDActOpt::createControl(int index, forms::TabSheet* sheet, const std::string& name) {
  OptionSlot& slot = *slots_[static_cast<size_t>(index)];
  // The descriptor is taken as non-const because a checkbox writes checkBoxFlag into block_.
  options::OptionDescriptor& d = block_[static_cast<size_t>(index)];
  forms::Control* control = nullptr;
  switch (slot.kind) {
    case ControlKind::CheckBox: {
      auto& box = add<forms::LMDCheckBox>(name, sheet);
      d.checkBoxFlag = 1;
      control = &box;
      break;
    }
    case ControlKind::VerticalRadioGroup:
    case ControlKind::HorizontalRadioGroup: {
      auto& group = add<forms::LMDRadioGroup>(name, sheet);
      group.setCaption(radioGroupCaption(slot.markup));
      group.setItems(slot.markup.choices);
      if (slot.kind == ControlKind::HorizontalRadioGroup)
        group.setColumns(static_cast<int>(slot.markup.choices.size()));
      control = &group;
      break;
    }
    case ControlKind::List: {
      if (d.minimum == kind::kFileList) {
        directoryList_ = &add<forms::ListBox>("DirectoryList", sheet);  // before the files in the tab order
      }
      auto& list = add<forms::ListBox>(name, sheet);
      list.setMultiSelect(true);
      list.setExtendedSelect(true);
      // specialList_ refers to the last list created. The second pass and placeButtons size it.
      specialList_ = &list;
      control = &list;
      break;
    }
    case ControlKind::RowBlockHead: {
      auto& head = add<TMyEdit>(name, sheet);
      head.setReadOnly(true);
      control = &head;
      break;
    }
    case ControlKind::PitchField:
    case ControlKind::TextField:
    case ControlKind::NumberField: {
      // Monospace edits get their own edit type. All other fields share TMyEdit.
      TMyEdit& edit = d.minimum == kind::kMonospaceEdit ? add<TCourierEdit>(name, sheet) : add<TMyEdit>(name, sheet);
      if (d.formatCode == format::kDistanceEvpu) edit.setUnit(1);  // shown in EVPU
      edit.setReadOnly(d.readOnly != 0);
      control = &edit;
      break;
    }
  }
  // Hidden options still get a control, created invisible, so both passes and the row copies treat
  // every slot alike.
  if (!slot.visible) control->setVisible(false);
  return control;
}

void TDActOpt::secondPass(FirstPassState& pass) {
  forms::RadioGroup* previousHorizontal = nullptr;
  int previousHorizontalIndex = -1;
  // Field widths are measured in DummyLabel's font. Number fields take six digits; free texts take
  // the wider sample string.
  const forms::Font& fieldFont = DummyLabel.font();
  const int numberWidth = textWidth("123456", fieldFont);
  const int wideWidth = textWidth(" 5 Times New Roman ", fieldFont);

  // Right edge of what stands before option `index` on its line.
  auto lineEnd = [&](int index) {
    const OptionSlot& previous = *slots_[static_cast<size_t>(index - 1)];
    if (previous.unitLabel) return previous.unitLabel->right();
    return previous.control ? previous.control->right() : previous.label ? previous.label->right() : pass.m;
  };

  for (int i = 0; i < optionCount_; ++i) {
    OptionSlot& slot = *slots_[static_cast<size_t>(i)];
    const OptionDescriptor& d = block_[static_cast<size_t>(i)];
    const OptionPlacement placed = placementOf(i);
    // The block's options run from rowFirst_ for optionsPerRow_ options, the ones making up the
    // first row.
    const bool inRowBlock = rowFirst_ >= 0 && i >= rowFirst_ && i < rowFirst_ + optionsPerRow_;
    // Without staves these options get no control and no placement. rowControls_ stays empty.
    if (inRowBlock && rowCount_ == 0) continue;  // no staves: the block has no rows

    if (slot.kind == ControlKind::VerticalRadioGroup) {
      const VerticalGroupStyle& style = verticalGroupStyle(d.formatCode);
      auto* group = static_cast<forms::RadioGroup*>(createControl(i, slot.sheet, "Option" + std::to_string(i)));
      slot.control = group;
      int needed = textWidth(group->caption()) + 16;
      for (const std::string& choice : group->items()) needed = std::max(needed, textWidth(choice) + 30);
      // Style 0 starts the group at m and gives it half the first sheet's label column, or its
      // widest text if that is more.
      const int left = pass.m + style.leftPercent * (pass.E1 - pass.m) / 100;
      const int width = std::max((pass.E1 - left) * style.widthPercent / 100, needed);
      const forms::Label* anchor = style.anchorOption >= 0 && style.anchorOption < i
                                       ? slots_[static_cast<size_t>(style.anchorOption)]->label
                                       : nullptr;
      // With anchor option 0, later groups start 5 above option 0's label. A group that is itself
      // option 0, or one with a negative anchor, starts at 5. The top is never less than 3.
      const int top = std::max(style.anchorOption < 0 || !anchor ? 5 : anchor->top() - 5, 3);
      // Each choice takes 20 pixels, plus 10 for the frame.
      group->setBounds(left, top, width, d.maximum * 20 + 10);
      pass.B = std::max(pass.B, group->bottom() + 2);
      pass.R = std::max(pass.R, group->right());
      continue;
    }

    forms::Control& control = *createControl(i, slot.sheet, "Option" + std::to_string(i));
    slot.control = &control;
    forms::Label& label = *slot.label;
    // Each label focuses its own control and shares DummyLabelClick.
    label.setFocusControl(&control);
    label.onClick = [this](forms::Control& sender) { DummyLabelClick(sender); };

    if (slot.kind == ControlKind::List) {
      // The list hangs from its label's bottom down to B.
      const int top = label.bottom();
      if (directoryList_ && &control == specialList_) {
        // The directory list takes the left column and the file list stands 10 to its right. Both
        // reach down to B.
        directoryList_->setBounds(label.left(), label.bottom() + 2, slot.listWidth, pass.B - top + 5 - 2);
        control.setBounds(directoryList_->right() + 10, top, slot.listWidth, pass.B - top + 2);
      } else {
        control.setBounds(label.left(), top, slot.listWidth, pass.B - top + 2);
      }
      pass.R = std::max(pass.R, control.right());
      continue;
    }

    // Labels stand right-aligned on the label column; side-by-side options and
    // inline options continue to the right of what stands before them.
    if (slot.inlineOption && slot.markup.label.empty()) {
      label.setBounds(lineEnd(i) + kLineGap - kLabelGap, label.top(), 0, label.height());  // its room went to the label before
    } else if (slot.inlineOption || slot.rowMember) {
      label.setLeft(lineEnd(i) + kLineGap);
    } else {
      // Labels starting a line are right-aligned on edge_, the right edge of the label column.
      label.setLeft(edge_ - label.width());
    }

    if (slot.kind == ControlKind::HorizontalRadioGroup) {
      auto& group = static_cast<forms::RadioGroup&>(control);
      int left = label.left() + 12;
      int width = 0, top = 0;
      // A group right after another horizontal group stacks 5 below it. Any later group reuses the
      // first one's width but stays level with its own label.
      if (previousHorizontal) {
        width = previousHorizontal->width();
        top = previousHorizontalIndex == i - 1 ? previousHorizontal->bottom() + 5 : label.top() - 5;
      } else {
        // The first group stretches to the rightmost control placed so far.
        width = pass.R - left;
        top = label.top() - 5;
      }
      int needed = textWidth(group.caption()) + 16;
      int items = 16;
      // Room for choices is 16 plus each choice's text width plus 24. The group takes the largest
      // of the inherited width, caption room and choice room.
      for (const std::string& choice : group.items()) items += textWidth(choice) + 24;
      width = std::max({width, needed, items});
      int height = slot.labelHeight;
      if (placed.top != 0) top = placed.top;
      // Placed lefts are given at 96 pixels per inch and scaled to the screen, so 200 becomes 250
      // at 120. A placed width or height is used only if it is at least 31 or 21.
      if (placed.left != 0) left = placed.left * screenPixelsPerInch() / 96;
      if (placed.width >= 31) width = placed.width;
      if (placed.height >= 21) height = placed.height;
      group.setBounds(left, top, width, height);
      previousHorizontal = &group;
      previousHorizontalIndex = i;
      pass.B = std::max(pass.B, group.bottom() + 2);
      pass.R = std::max(pass.R, group.right());
      continue;
    }

    const bool textOption = slot.kind == ControlKind::TextField || slot.kind == ControlKind::RowBlockHead;
    int width = textOption && pass.wideText ? wideWidth : numberWidth;
    // Monospace and wide edits get three times the width.
    if (d.minimum == kind::kMonospaceEdit || d.minimum == kind::kWideEdit) width *= 3;
    int height = pass.h;
    int left = 0, top = 0;
    if (placed.left != 0) {
      left = placed.left * screenPixelsPerInch() / 96;
      // With a placed left, the label moves to stand left of the field, one label gap away.
      label.setLeft(left - label.width() - kLabelGap);
    } else {
      left = label.right() + kLabelGap;
    }
    // A placed top moves the label 3 below the field. Otherwise the field stands 3 above its
    // label.
    if (placed.top != 0) {
      top = placed.top;
      label.setTop(placed.top + 3);
    } else {
      top = label.top() - 3;
    }
    // Checkboxes are 3 pixels lower and 12 narrower than fields, and their label rises 2.
    if (slot.kind == ControlKind::CheckBox) {
      height -= 3;
      width -= 12;
      label.setTop(label.top() - 2);
    }
    control.setBounds(left, top, width, height);
    pass.B = std::max(pass.B, control.bottom());
    pass.R = std::max(pass.R, control.right());

    // Distance fields get a unit label 3 pixels to their right, at least 40 wide. lineEnd and
    // placeButtons measure from it.
    if (d.formatCode == format::kDistanceEvpu) {
      auto& unitLabel = add<forms::Label>("Unit" + std::to_string(i), slot.sheet);
      unitLabel.setCaption(unitName(1, language_));  // the field holds EVPU
      unitLabel.setBounds(control.right() + 3, control.top() + 2,
                          std::max(kUnitLabelMinWidth, textWidth(unitLabel.caption()) + 4), height - 4);
      unitLabel.setVisible(slot.visible);
      slot.unitLabel = &unitLabel;
      static_cast<TMyEdit&>(control).setUnitLabel(&unitLabel);
    }

    // The other rows are copied as soon as the first row's last option is placed, so their bottoms
    // reach B before the window is sized.
    if (inRowBlock && i == rowFirst_ + optionsPerRow_ - 1) placeRowBlock(pass);
  }
  // The default content is set here. restoreStoredState captures it before loading any stored
  // state.
  setContent(options::defaultContent(block_, language_, preset_));
}

// The rows of a row block after its first: a copy of the first row's controls per
// staff, 25 pixels apart.
void TDActOpt::placeRowBlock(FirstPassState& pass) {
  // rowControls_ holds the first row's controls, then each further row's, in row order. Each copy
  // gets the same option's default field value.
  const options::OptionDialogContent defaults = options::defaultContent(block_, language_, preset_);
  for (int column = 0; column < optionsPerRow_; ++column)
    rowControls_.push_back(slots_[static_cast<size_t>(rowFirst_ + column)]->control);
  for (int row = 1; row < rowCount_; ++row) {
    for (int column = 0; column < optionsPerRow_; ++column) {
      const int option = rowFirst_ + column;
      const OptionSlot& slot = *slots_[static_cast<size_t>(option)];
      forms::Control& control =
          *createControl(option, slot.sheet, "Row" + std::to_string(row) + "Option" + std::to_string(option));
      const forms::Control& first = *slot.control;
      control.setBounds(first.left(), first.top() + row * kRowStep, first.width(), first.height());
      setField(option, &control, defaults.fields[static_cast<size_t>(option)]);
      rowControls_.push_back(&control);
      pass.B = std::max(pass.B, control.bottom());
    }
  }
}

int TDActOpt::screenPixelsPerInch() const { return app().backend().screen().pixelsPerInch; }

// --- window size and buttons

void TDActOpt::placeButtons(int contentRight, int contentBottom) {
  const int language = language_;
  // A variant with a linked sub-dialog names its button after that dialog's menu caption, without
  // the product prefix. Otherwise the button opens the About box.
  const int linked = options::linkedSubDialog(variant_);
  SubMask1.setVisible(true);
  if (linked != 0) {
    const int subPreset = env_.presets().subDialogPreset(variant_);
    SubMask1.setCaption(std::string(
        host::catalogue::withoutProductPrefix(menuCaption(linked, subPreset, language, env_.hostVersionNumber))));
  } else {
    SubMask1.setCaption(language == 1 ? "\xDC" "ber..." : "A&bout...");
  }

  // The content is at least as wide as the designed form (or the variant's minimum)
  // and takes in the unit labels beside distance fields.
  int R = contentRight;
  // Visible unit labels widen the content, with 5 pixels to spare.
  for (const auto& slot : slots_)
    if (slot->unitLabel && slot->unitLabel->visible()) R = std::max(R, slot->unitLabel->right() + 5);
  const int wanted = std::max(kDesignedWidth, options::minimumDialogWidth(variant_));
  // The form width adds page margins, sheet borders, 16 pixels and the window frame to the
  // content's right edge. If the result falls short of the wanted width, R grows by the
  // difference: with a frame of 16 and R 300 the form is 356, so R becomes 344 for 400.
  auto formWidthFor = [&](int right) { return 2 * kPageLeft + 2 * kSheetBorder + right + 16 + nonClientWidth(); };
  if (formWidthFor(R) < wanted) R += wanted - formWidthFor(R);

  const int pageWidth = 2 * kSheetBorder + R + 16;
  // The page height covers two thirds of the tab height, the palette row and the content bottom. A
  // B of 200 gives 16 + 26 + 200 + 2 = 244.
  const int pageHeight = kSheetTop * 2 / 3 + kPageTop + contentBottom + 2;
  PageControl1.setBounds(kPageLeft, kPageTop, pageWidth, pageHeight);
  const int sheetWidth = pageWidth - 2 * kSheetBorder;
  for (forms::TabSheet* sheet : sheets_) sheet->setBounds(kSheetBorder, kSheetTop, sheetWidth, pageHeight - kSheetTop - kSheetBorder);
  // The special list is stretched down to the content bottom, now that B includes the row block.
  if (specialList_) specialList_->setHeight(contentBottom - specialList_->top() - 2);
  for (const SeparatorPair& pair : separators_)
    for (forms::Bevel* line : {pair.upper, pair.lower}) line->setWidth(sheetWidth - 2 * kSheetBorder - 22);

  // The button row under the pages: OK, Cancel, Undo above Redo, Defaults, the sub-dialog button.
  const int top = PageControl1.bottom() + kButtonHeight * 2 / 7;
  OKBtn.setBounds(0, top, kButtonWidth, kButtonHeight);
  CancelBtn.setBounds(OKBtn.right() + kButtonGap, top, kButtonWidth, kButtonHeight);
  // Redo takes the lower half of its slot and Undo stands 2 above it. Both are 44 by 11 and
  // together fit in a button's height.
  RedoBtn.setBounds(CancelBtn.right() + kButtonGap, top + kButtonHeight / 2 + 2, kSmallButtonWidth, kSmallButtonHeight);
  UndoBtn.setBounds(RedoBtn.left(), RedoBtn.top() - 2 - kSmallButtonHeight, kSmallButtonWidth, kSmallButtonHeight);
  DefaultBtn.setBounds(RedoBtn.right() + kButtonGap, top, kButtonWidth, kButtonHeight);
  SubMask1.setBounds(DefaultBtn.right() + kButtonGap, top, std::max(kButtonWidth, textWidth(SubMask1.caption()) + 16),
                     kButtonHeight);
  // With a kernel, OK starts the command and undo and redo stay. Without one, they are hidden.
  if (kernel_) {
    OKBtn.setCaption(language == 1 ? "&Start" : "Go");
  } else {
    OKBtn.setCaption("&OK");
    UndoBtn.setVisible(false);
    RedoBtn.setVisible(false);
  }

  // Extra buttons: a command that must read before it may paste (or compare) gets
  // its first extra button beside OK, which stays disabled until that was used.
  const options::DialogButtonCaptions captions = options::dialogButtonCaptions(variant_);
  const char* extra1 = captions.extra1.in(language);
  const char* extra2 = captions.extra2.in(language);
  const char* okCaption = captions.ok.in(language);
  bool extraBesideOk = false;
  btExtra1.setVisible(false);
  btExtra2.setVisible(false);
  // Three cases. With only a second extra button, it stands under OK. With a first extra button
  // and an OK caption, the first extra stands left of a disabled OK and enables it when clicked.
  // With a first extra button and no OK caption, both extras stand under the row, the first
  // spanning from Cancel to the sub-dialog button.
  if (!extra1) {
    if (extra2) {
      btExtra2.setCaption(extra2);
      btExtra2.setBounds(OKBtn.left(), RedoBtn.bottom() + 5, kButtonWidth, kButtonHeight);
      btExtra2.setVisible(true);
    }
  } else if (okCaption) {
    OKBtn.setCaption(okCaption);
    OKBtn.setEnabled(false);
    btExtra2.setCaption(extra1);
    btExtra2.setBounds(OKBtn.left() - 5 - (kButtonWidth - 6), top, kButtonWidth - 6, kButtonHeight);
    btExtra2.setEnabled(true);
    btExtra2.setVisible(true);
    btExtra2.onClick = [this](forms::Control&) {
      OKBtn.setEnabled(true);
      OKBtn.setFocus();
    };
    extraBesideOk = true;
  } else {
    btExtra2.setCaption(extra2 ? extra2 : "");
    btExtra2.setBounds(OKBtn.left(), RedoBtn.bottom() + 5, kButtonWidth, kButtonHeight);
    btExtra2.setVisible(true);
    btExtra1.setCaption(extra1);
    btExtra1.setBounds(CancelBtn.left(), RedoBtn.bottom() + 5, SubMask1.right() - CancelBtn.left(), kButtonHeight);
    btExtra1.setVisible(true);
  }

  // The row is centred under the pages.
  const int leftmost = extraBesideOk ? btExtra2.left() : OKBtn.left();
  // The span from the leftmost button to the sub-dialog button is centred under the pages. With
  // the page at 8, width 400, a span of 320 and leftmost 0, the shift is 8 + 40 = 48.
  const int shift = PageControl1.left() + (pageWidth - (SubMask1.right() - leftmost)) / 2 - leftmost;
  for (forms::Button* button : {&OKBtn, &CancelBtn, &DefaultBtn, &SubMask1, &UndoBtn, &RedoBtn, &btExtra1, &btExtra2})
    button->setLeft(button->left() + shift);

  int lowest = 0;
  // Only visible buttons set the client height, so a hidden extra row adds nothing.
  for (forms::Button* button : {&OKBtn, &CancelBtn, &DefaultBtn, &SubMask1, &UndoBtn, &RedoBtn, &btExtra1, &btExtra2})
    if (button->visible()) lowest = std::max(lowest, button->bottom());
  const int clientWidth = 2 * kPageLeft + pageWidth;
  setClientSize(clientWidth, lowest + kButtonHeight / 4);

  // Palette boxes along the top (shown only when the dialog is a palette).
  Label1.setBounds(clientWidth - 330, 6, 60, 13);
  cbCollapse.setBounds(clientWidth - 265, 4, 130, 17);
  cbAutoClose.setBounds(clientWidth - 130, 4, 50, 17);
  cbInactivate.setBounds(clientWidth - 75, 4, 70, 17);

  // The centred Cancel ignores the shift applied above.
  if (!showOk_) {  // a command that only shows (the font list): Cancel alone, centred
    for (forms::Button* button : {&OKBtn, &UndoBtn, &RedoBtn, &DefaultBtn}) button->setVisible(false);
    OKBtn.setEnabled(false);
    CancelBtn.setLeft((clientWidth - CancelBtn.width()) / 2);
  }
  // The built size is kept after the client size is set.
  builtWidth_ = width();
  builtHeight_ = height();
}

// --- stored state and finish

void TDActOpt::restoreStoredState() {
  // The window is kept on screen before the defaults are captured and any stored state is loaded.
  keepOnScreen(width(), height());
  captureDefaults();
  // Explicit values from the caller replace stored state, so nothing is loaded.
  if (explicitValues_) return;
  loadState(false, keySuffix_);
  // A number out of its range (or anything the dialog cannot hold) brings back every default.
  if (!options::storedContentUsable(block_, language_, preset_, content())) restoreDefaults();
}

void TDActOpt::finishBuild() {
  // building_ is cleared before the enabling state and the updates that follow.
  building_ = false;
  // The enabling rules start from the content as restored, with the variant's two-reference
  // requirement.
  enabling_.emplace(block_, language_, content(), options::requiresTwoCheckedReferences(variant_));
  UpdateAll();
  fillRowHeads();
  bindEvents();
  fillKernelList();
}

}  // namespace framework
