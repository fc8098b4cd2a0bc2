// The form state string: writing it from the form and applying it back.
#include <charconv>
#include <optional>

#include "framework/nvform.h"
#include "platform/forms/controls.h"

namespace framework {
namespace {

constexpr char kColonMark = '\x0F';  // stands for ":" inside a component value
constexpr char kDotMark = '\x0E';    // stands for "." inside a custom text
constexpr int kGridFactor = 4096;    // a grid packs row + 4096 * column into one number
// Window positions and sizes beyond this are no placement the window system
// keeps; a stored one is garbage (and would overflow the arithmetic of keeping
// the form on screen and of resizing its controls).
constexpr int32_t kLargestCoordinate = 32767;

std::string replaced(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    if (c == from) c = to;
  }
  return result;
}

// A decimal integer (optional "-"), nothing else; none for garbage or overflow.
std::optional<int32_t> decimal(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading "+" or spaces, so "+5" and " 5" give none; "-12" gives -12 and
  // "2147483648" gives none.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Reads up to the separator (or the end) and steps over the separator.
std::string_view takeUntil(std::string_view s, size_t& pos, char separator) {
  // For example, in "10,20S300" from 0 with ',', it returns "10" and leaves pos at 3. A missing
  // separator returns the rest of the string and moves pos to the end.
  const size_t end = s.find(separator, pos);
  const std::string_view field = s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? s.size() : end + 1;
  return field;
}

bool isOneOf(const std::string& className, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (className == name) return true;
  }
  return false;
}

bool isTextClass(const std::string& className) {
  return isOneOf(className, {"TEdit", "TCourierEdit", "TMyEdit", "TComboBox"});
}

// One character "0" + index; -1 when the value is not a single character.
int characterIndex(const std::string& value) { return value.size() == 1 ? static_cast<unsigned char>(value[0]) - '0' : -1; }

}  // namespace

// Classes are matched by name first and then cast. A failed cast yields an empty value with
// alwaysWritten false, so no entry is written.
std::string NVForm::componentValue(const forms::Component& component, bool& alwaysWritten) const {
  alwaysWritten = false;
  const std::string& cls = component.className();
  if (cls == "TCheckBox") {
    if (auto* box = dynamic_cast<const forms::CheckBox*>(&component)) {
      // The digit is the numeric value of the check state; applyComponentValue reads back only 0,
      // 1 and 2.
      return std::string(1, static_cast<char>('0' + static_cast<int>(box->state())));
    }
  } else if (cls == "TLMDCheckBox") {
    if (auto* box = dynamic_cast<const forms::CheckBox*>(&component)) {
      if (box->state() == forms::CheckState::Checked) return "1";
      return box->state() == forms::CheckState::Grayed ? "G" : "0";
    }
  } else if (cls == "TPageControl") {
    // No page: no entry (an index below 0 could not be read back).
    if (auto* pages = dynamic_cast<const forms::PageControl*>(&component); pages && pages->activePageIndex() >= 0) {
      // Index 10 becomes ':', which stateText writes as the colon mark and applyState turns back,
      // so it still reads back as one character.
      return std::string(1, static_cast<char>('0' + pages->activePageIndex()));
    }
  } else if (isOneOf(cls, {"TRadioGroup", "TLMDRadioGroup"})) {
    if (auto* group = dynamic_cast<const forms::RadioGroup*>(&component); group && group->itemIndex() >= 0) {
      return std::string(1, static_cast<char>('0' + group->itemIndex()));
    }
  } else if (isTextClass(cls)) {
    if (auto* control = dynamic_cast<const forms::Control*>(&component)) {
      // Text values are written even when empty, so an emptied edit is restored as empty instead
      // of keeping its designed text.
      alwaysWritten = true;
      return control->text();
    }
  } else if (cls == "MyDrawGrid") {
    if (auto* grid = dynamic_cast<const forms::DrawGrid*>(&component)) {
      alwaysWritten = true;
      // For example, 10 rows and 3 columns give 10 + 4096 * 3 = 12298, and top row 2 with left
      // column 1 gives 4098.
      return std::to_string(grid->rowCount() + kGridFactor * grid->colCount()) + "," +
             std::to_string(grid->topRow() + kGridFactor * grid->leftCol()) + "," +
             std::to_string(grid->row() + kGridFactor * grid->col());
    }
  }
  return {};
}

std::string NVForm::placementText() const {
  return "P" + std::to_string(left()) + "," + std::to_string(top()) + "S" + std::to_string(width()) + "," +
         std::to_string(height());
}

// The order of entries matters: applyState reads the C entries, then the T entries, then the
// placement, then the components, and stops at the first entry that does not fit.
std::string NVForm::stateText() {
  std::string state;
  const int numbers = customNumber(0);
  for (int i = 1; i <= numbers; ++i) state += "C" + std::to_string(customNumber(i)) + ".";
  const int texts = customNumber(-1);
  // A "." inside a custom text would end the entry early, hence the mark.
  for (int j = 1; j <= texts; ++j) state += "T" + replaced(customText(j), '.', kDotMark) + ".";
  state += placementText();
  for (int i = 0; i < componentCount(); ++i) {
    bool always = false;
    const std::string value = componentValue(component(i), always);
    // An empty value is written only for classes that always write. The index is the component's
    // position, so a stored index refers to whatever component stands at that position.
    if (always || !value.empty()) state += ":" + std::to_string(i) + ":" + replaced(value, ':', kColonMark);
  }
  return state;
}

NVForm::EntryResult NVForm::applyComponentValue(forms::Component& component, const std::string& value,
                                                bool restorePosition) {
  const std::string& cls = component.className();
  if (cls == "TCheckBox") {
    // Skipped leaves the component alone and parsing continues; Rejected stops the whole string.
    auto* box = dynamic_cast<forms::CheckBox*>(&component);
    if (!box) return EntryResult::Skipped;
    if (value != "0" && value != "1" && value != "2") return EntryResult::Rejected;
    box->setState(static_cast<forms::CheckState>(value[0] - '0'));
    return EntryResult::Applied;
  }
  if (cls == "TLMDCheckBox") {
    auto* box = dynamic_cast<forms::CheckBox*>(&component);
    if (!box) return EntryResult::Skipped;
    if (value == "0") box->setState(forms::CheckState::Unchecked);
    else if (value == "1") box->setState(forms::CheckState::Checked);
    else if (value == "G") box->setState(forms::CheckState::Grayed);
    else return EntryResult::Rejected;
    return EntryResult::Applied;
  }
  if (cls == "TPageControl") {
    auto* pages = dynamic_cast<forms::PageControl*>(&component);
    if (!pages) return EntryResult::Skipped;
    const int index = characterIndex(value);
    // An out-of-range index is rejected. A valid index is accepted but not applied when its page's
    // tab is hidden or restorePosition is false.
    if (index < 0 || index >= pages->pageCount()) return EntryResult::Rejected;
    if (restorePosition && pages->page(index).tabVisible()) pages->setActivePageIndex(index);
    return EntryResult::Applied;
  }
  if (isOneOf(cls, {"TRadioGroup", "TLMDRadioGroup"})) {
    auto* group = dynamic_cast<forms::RadioGroup*>(&component);
    if (!group) return EntryResult::Skipped;
    // Only an existing choice: an index at or past the item count selects nothing.
    const int index = characterIndex(value);
    if (index < 0 || index >= group->itemCount()) return EntryResult::Rejected;
    group->setItemIndex(index);
    return EntryResult::Applied;
  }
  if (isTextClass(cls)) {
    if (auto* combo = dynamic_cast<forms::ComboBox*>(&component)) {
      // Combo boxes take the text through setTextMatching even when restorePosition is false.
      combo->setTextMatching(value);
      return EntryResult::Applied;
    }
    auto* edit = dynamic_cast<forms::Edit*>(&component);
    if (!edit) return EntryResult::Skipped;
    // Such edits count as applied, so parsing goes on.
    if (edit->restoreOnlyWithPositions() && !restorePosition) return EntryResult::Applied;
    edit->setText(value);
    return EntryResult::Applied;
  }
  if (cls == "MyDrawGrid") {
    auto* grid = dynamic_cast<forms::DrawGrid*>(&component);
    if (!grid) return EntryResult::Skipped;
    size_t pos = 0;
    const auto counts = decimal(takeUntil(value, pos, ','));
    const auto topLeft = decimal(takeUntil(value, pos, ','));
    const auto current = decimal(takeUntil(value, pos, ','));
    // A malformed or negative grid value is ignored but still reported as applied, so later
    // entries still load.
    if (!counts || !topLeft || !current || *counts < 0 || *topLeft < 0 || *current < 0) return EntryResult::Applied;
    const int rows = *counts % kGridFactor, cols = *counts / kGridFactor;
    const int row = *current % kGridFactor, col = *current / kGridFactor;
    // Counts are restored only when both are positive and the current cell lies inside them; 12298
    // gives 10 rows and 3 columns.
    if (rows > 0 && cols > 0 && row < rows && col < cols) {
      grid->setCounts(cols, rows);
      // topLeft is split the other way round: the quotient is the left column and the remainder
      // the top row.
      grid->setTopLeft(*topLeft / kGridFactor, *topLeft % kGridFactor);
      grid->setCurrent(col, row);
    }
    return EntryResult::Applied;
  }
  return EntryResult::Skipped;
}

bool NVForm::applyState(std::string_view s, bool restorePosition, bool restoreSize, bool fallBack) {
  // An empty string changes nothing and counts as success, and keepOnScreen is not called.
  if (s.empty()) return true;
  size_t pos = 0;
  bool stopped = false;

  const int numberCount = customNumber(0);
  // C entries beyond the form's count are parsed and dropped; if there are fewer entries, the
  // remaining numbers keep their values.
  for (int k = 1; !stopped && pos < s.size() && s[pos] == 'C'; ++k) {
    const size_t dot = s.find('.', pos);
    const auto number = dot == std::string_view::npos ? std::nullopt : decimal(s.substr(pos + 1, dot - pos - 1));
    if (!number) {
      stopped = true;
      break;
    }
    if (k <= numberCount) setCustomNumber(k, *number);
    pos = dot + 1;
  }
  const int textCount = customNumber(-1);
  // A T entry without a closing dot stops the parse.
  for (int k = 1; !stopped && pos < s.size() && s[pos] == 'T'; ++k) {
    const size_t dot = s.find('.', pos);
    if (dot == std::string_view::npos) {
      stopped = true;
      break;
    }
    if (k <= textCount) setCustomText(k, replaced(s.substr(pos + 1, dot - pos - 1), kDotMark, '.'));
    pos = dot + 1;
  }

  if (!stopped && pos < s.size() && s[pos] == 'P') {
    ++pos;
    const auto coordinate = [](std::string_view text) {
      // Garbage and coordinates beyond plus or minus 32767 become -1.
      const int32_t value = decimal(text).value_or(-1);
      return value > kLargestCoordinate || value < -kLargestCoordinate ? -1 : value;
    };
    const int32_t x = coordinate(takeUntil(s, pos, ','));
    const int32_t y = coordinate(takeUntil(s, pos, 'S'));
    const int32_t w = coordinate(takeUntil(s, pos, ','));
    const size_t colon = s.find(':', pos);
    const size_t heightEnd = colon == std::string_view::npos ? s.size() : colon;
    const int32_t h = coordinate(s.substr(pos, heightEnd - pos));
    pos = heightEnd;
    // Both x and y must be positive for anything to be restored. The size needs restoreSize and a
    // positive width and height, and it is set after the position.
    if (x > 0 && y > 0) {
      if (restorePosition) setBounds(x, y, width(), height());
      if (restoreSize && w > 0 && h > 0) setBounds(left(), top(), w, h);
    }
  }

  while (!stopped && pos < s.size()) {
    // Each entry must start with ":"; anything else, such as a second placement, stops the parse.
    const size_t indexEnd = s[pos] == ':' ? s.find(':', pos + 1) : std::string_view::npos;
    const auto index = indexEnd == std::string_view::npos ? std::nullopt : decimal(s.substr(pos + 1, indexEnd - pos - 1));
    if (!index || *index < 0 || *index >= componentCount()) {
      stopped = true;
      break;
    }
    // The value runs to the next ":" or the end of the string; colons inside values were written
    // as the colon mark.
    const size_t valueEnd = std::min(s.find(':', indexEnd + 1), s.size());
    const std::string value = replaced(s.substr(indexEnd + 1, valueEnd - indexEnd - 1), kColonMark, ':');
    if (applyComponentValue(component(*index), value, restorePosition) == EntryResult::Rejected) {
      stopped = true;
      break;
    }
    pos = valueEnd;
  }

  // Entries applied before the stop are not undone; with fallBack the defaults replace them.
  if (stopped && fallBack) restoreDefaults();
  // After a restore, the 60-pixel margins keep at least a 60x60 part of the form on screen.
  if (restorePosition) keepOnScreen(60, 60);
  return !stopped;
}

}  // namespace framework
