/*
 * Supplies the data and small rules behind the expression browser's cells. It holds a static table
 * of playback types whose parameters address bytes or words of a definition's two playback words,
 * along with column tables and visibility, filter flag packing, the size of the two-dimensional
 * grid, parsing of typed cell text, and shrinking or splitting a text to fit a cell. The functions
 * are independent, except that the playback accessors go through playbackTypeOf and the parsers
 * through integerOf. fitText calls back into the caller's width and line-height measures.
 */
#include "commands/expressions/browser_cells.h"

#include <algorithm>
#include <charconv>
#include <cctype>

namespace commands::expressions::browser {

// ------------------------------------------------------------------ playback

const std::vector<PlaybackType>& playbackTypes() {
  // Built once, on the first call. Each parameter lists its offset, maximum, may-be-negative and
  // eight-bit values in that order, so Patch's four parameters are single bytes at offsets 1, 0, 3
  // and 2.
  static const std::vector<PlaybackType> kTypes = {
      {0x01, "Tempo", "Tempo", {{2, 16384}, {0, 1000}}},
      {0x02, "Key velocity", "Anschlagst.", {{0, 127}}},
      {0x03, "Transpose", "Transpose", {{0, 127, true}}},
      {0x04, "Dump", "Dump", {{0, 32767}}},
      {0x05, "Channel", "Kanal", {{0, 15}}},
      {0x06, "Restrike", "Restrike", {{0, 32767}}},
      {0x07, "Play Tempos", "Tempo beachten", {}},
      {0x08, "Ignore Tempos", "Tempo ignor.", {}},
      {0xB0, "Controller", "Controller", {{2, 127}, {0, 127}}},
      {0xC0, "Patch", "Klang", {{1, 4, false, true}, {0, 127, false, true}, {3, 127, false, true}, {2, 127, false, true}}},
      {0xD0, "Pressure", "Druck", {{0, 127}}},
      {0xE0, "Pitch", "H\xF6he", {{0, 16383, true}}},
  };
  return kTypes;
}

// Linear search of the table by type byte.
const PlaybackType* playbackTypeOf(const textexpr::TTxtExprRec& definition) {
  for (const PlaybackType& type : playbackTypes())
    if (type.typeByte == definition.playbackType()) return &type;
  return nullptr;
}

namespace {

// The playback word holding a byte offset (0, 1: first; 2, 3: second).
int16_t& wordAt(textexpr::TTxtExprRec& definition, int offset) {
  return offset < 2 ? definition.playback1 : definition.playback2;
}

// Gives null when the definition's type is not in the table or index is outside that type's
// parameter list, so callers check only one pointer.
const PlaybackParameter* parameterOf(const textexpr::TTxtExprRec& definition, int index) {
  const PlaybackType* type = playbackTypeOf(definition);
  if (!type || index < 0 || index >= int(type->parameters.size())) return nullptr;
  return &type->parameters[size_t(index)];
}

}  // namespace

std::optional<int> playbackValue(const textexpr::TTxtExprRec& definition, int index) {
  const PlaybackParameter* parameter = parameterOf(definition, index);
  if (!parameter) return std::nullopt;
  // The const_cast serves only to share wordAt; the word is only read here.
  const uint16_t word = uint16_t(wordAt(const_cast<textexpr::TTxtExprRec&>(definition), parameter->offset));
  // An eight-bit parameter reads the low byte at even offsets and the high byte at odd ones: word
  // 0x1234 gives 0x34 at offset 0 and 0x12 at offset 1. A full-word parameter is read as signed.
  if (parameter->eightBit) return parameter->offset % 2 == 0 ? word & 0xFF : word >> 8;
  return int(int16_t(word));
}

bool setPlaybackValue(textexpr::TTxtExprRec& definition, int index, int value) {
  const PlaybackParameter* parameter = parameterOf(definition, index);
  if (!parameter) return false;
  // Example: Pitch (maximum 16383, may be negative) stores -20000 as -16383, while Channel stores
  // -3 as 0.
  const int lowest = parameter->mayBeNegative ? -parameter->maximum : 0;
  value = std::clamp(value, lowest, parameter->maximum);
  int16_t& word = wordAt(definition, parameter->offset);
  if (parameter->eightBit) {
    const uint16_t old = uint16_t(word);
    // Only the addressed byte changes. The other byte of the shared word is kept, so the two
    // parameters in one word do not overwrite each other.
    word = int16_t(parameter->offset % 2 == 0 ? (old & 0xFF00) | value : (old & 0x00FF) | (value << 8));
  } else {
    word = int16_t(value);
  }
  return true;
}

// ------------------------------------------------------------------ columns

namespace {

// Each entry gives a logical column, its English and German headers, and a width sample. The style
// columns 4 to 10 and the parameter columns 12 to 15 are written as bare numbers.
const ColumnInfo kColumns[] = {
    {column::kNumber, "", "", ""},
    {column::kText, "", "", ""},
    {column::kFont, "Font", "Schriftart", "Times New Roman Set"},
    {column::kSize, "siz", "pk", "8822"},
    {4, "B", "F", "aaa"},
    {5, "I", "K", "aaa"},
    {6, "U", "U", "aaa"},
    {7, "O", " R", "aaa"},
    {8, "S", "S", "aaa"},
    {9, "T", "D", "aaa"},
    {10, "A", "f", "aaa"},
    {column::kPlaybackType, "playback", "Wiedergabe", "key velocityXX"},
    {12, "", "", "123345"},
    {13, "", "", "123345"},
    {14, "", "", "123345"},
    {15, "", "", "123345"},
    {column::kUsage, "usage", "verw.", "1sd23345"},
    {column::kMetatool, "meta", "Taste", "**meta**"},
};

}  // namespace

const ColumnInfo& columnInfo(int logical) {
  for (const ColumnInfo& info : kColumns)
    if (info.logical == logical) return info;
  // An unknown logical column falls back to the number column's entry.
  return kColumns[0];
}

int styleBitOf(int logical) {
  if (logical < column::kFirstStyle || logical > column::kLastStyle) return 0;
  // Example: column 4 gives 1, and column 10 gives 64.
  return 1 << (logical - column::kFirstStyle);
}

std::vector<int> visibleColumns(const Details& details) {
  std::vector<int> columns = {column::kNumber, column::kText};
  // The first two style columns come with fonts alone; the other five also need allStyles.
  if (details.fonts) columns.insert(columns.end(), {column::kFont, column::kSize, 4, 5});
  if (details.fonts && details.allStyles) columns.insert(columns.end(), {6, 7, 8, 9, 10});
  if (details.playback) columns.insert(columns.end(), {column::kPlaybackType, 12, 13, 14, 15});
  if (details.others) columns.insert(columns.end(), {column::kUsage, column::kMetatool});
  return columns;
}

// ------------------------------------------------------------------ filters and layout

int filterFlags(const FilterChoice& choice) {
  // Example: the defaults (textual, musical, usage item 4) give 1 + 2 + 0 = 3, which is
  // kNoFiltering. Usage item 0 adds 64, and metatools only adds 256.
  return (choice.textual ? 1 : 0) + (choice.musical ? 2 : 0) + (choice.playbackOnly ? 4 : 0) +
         (choice.search ? 8 : 0) + (choice.metatoolsOnly ? 256 : 0) + (4 - choice.usageItem) * 16;
}

TwoDimLayout twoDimLayout(int clientHeight, int fixedRowHeight, int horizontalScrollBar, int cellHeight,
                          int shownCount) {
  TwoDimLayout layout;
  // The scroll bar counts at 1.2 times its height.
  const int usable = clientHeight - fixedRowHeight - horizontalScrollBar * 12 / 10;
  // Each cell takes its height plus one. The + 1 adds the fixed row, and both counts are kept at 2
  // or more.
  layout.rows = std::max(2, usable / (cellHeight + 1) + 1);
  // Example: client 200, fixed row 20 and scroll bar 15 leave 200 - 20 - 18 = 162. Cells of 20
  // then give 162 / 21 + 1 = 8 rows, and 20 shown cells give (20 + 7) / 7 + 1 = 4 columns.
  layout.cols = std::max(2, (std::max(0, shownCount) + layout.rows - 1) / (layout.rows - 1) + 1);
  return layout;
}

// ------------------------------------------------------------------ edits

namespace {

// Accepts surrounding blanks and one leading plus. Empty text, or anything left over after the
// number, makes the text unreadable.
std::optional<int> integerOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ptr != end) return std::nullopt;
  // A number beyond the integer range is as large as any field allows.
  if (ec == std::errc::result_out_of_range) return text.front() == '-' ? -1000000 : 1000000;
  if (ec != std::errc()) return std::nullopt;
  // Every result stays within ±1000000, so the callers' int conversions and narrower clamps cannot
  // overflow.
  return int(std::clamp<long long>(value, -1000000, 1000000));
}

}  // namespace

// Example: "300" gives 255, and "" or "abc" gives 11.
int sizeFromText(std::string_view text) { return std::clamp(integerOf(text).value_or(11), 0, 255); }

std::optional<char> metatoolKeyFromText(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  // Lower-case letters are accepted and stored upper-cased.
  const char c = char(std::toupper(static_cast<unsigned char>(text[0])));
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return c;
  return std::nullopt;
}

int integerOrZero(std::string_view text) { return integerOf(text).value_or(0); }

int cellsPerRowFrom(std::string_view choice) {
  // substr copes with shorter text. "12 per row" gives 12, "5 per row" reads "5 " as 5, and a
  // choice starting with a letter gives 5.
  std::string first(choice.substr(0, 2));
  const std::optional<int> n = integerOf(first);
  return std::clamp(n.value_or(5), 1, 20);
}

// ------------------------------------------------------------------ fitting

Fitting fitText(std::string_view text, int size, int cellWidth, int cellHeight, const FitRules& rules,
                const Measure& width, const std::function<int(int size)>& lineHeight) {
  Fitting fit;
  // A size below 1 is raised to 1, so the divisions below always have a positive size.
  fit.size = std::max(1, size);
  fit.lines = {std::string(text)};
  // A line fits when its width plus half the size is no wider than the cell.
  const auto fitsOneLine = [&](int s, std::string_view line) { return width(s, line) + s / 2 <= cellWidth; };
  const int start = fit.size;
  // Shrinking or two lines are tried only when the text misses one line and either two lines fit
  // the cell height or shrinking is allowed.
  if (!fitsOneLine(fit.size, text) && (cellHeight >= 2 * lineHeight(fit.size) || rules.shrinkToFit)) {
    if (cellHeight < 2 * lineHeight(fit.size))
      fit.size = std::max(1, fit.size * cellHeight / std::max(1, 2 * lineHeight(fit.size)));
    if (rules.shrinkToFit && !fitsOneLine(fit.size, text))
      fit.size = std::max(1, fit.size * cellWidth / std::max(1, width(fit.size, text) + fit.size / 2));
    if (!fitsOneLine(fit.size, text)) {
      const int n = int(text.size());
      // A split must leave both parts non-empty, each fitting on one line, with two lines fitting
      // the height.
      const auto splitFits = [&](int at) {
        return at > 0 && at < n && fitsOneLine(fit.size, text.substr(0, size_t(at))) &&
               fitsOneLine(fit.size, text.substr(size_t(at))) && 2 * lineHeight(fit.size) <= cellHeight;
      };
      int split = -1;
      // First at the last blank before the end, then anywhere.
      for (int i = n - 3; i >= 2 && split < 0; --i)
        if (text[size_t(i)] == ' ' && splitFits(i)) split = i;
      for (int i = n - 1; i >= 1 && split < 0; --i)
        if (splitFits(i)) split = i;
      if (split >= 0) {
        std::string first(text.substr(0, size_t(split)));
        std::string second(text.substr(size_t(split)));
        // The blank the split was made at is dropped from the start of the second line.
        if (!second.empty() && second.front() == ' ') second.erase(0, 1);
        fit.lines = {first, second};
        return fit;
      }
      // With no split, the original size comes back and both shrinks are undone. A shrink that
      // made the text fit on one line is kept, since this branch is then skipped.
      fit.size = start;
    }
  }
  if (!fitsOneLine(fit.size, text)) {
    if (rules.adjustWidth) {
      // The size stays and the needed width is reported instead.
      fit.widenTo = width(fit.size, text) + fit.size / 2;
    } else if (rules.shrinkToFit) {
      // Steps down one pixel at a time, at most 400 times and never below 1; the text may still
      // not fit afterwards.
      for (int i = 0; i < 400 && fit.size > 1 && !fitsOneLine(fit.size, text); ++i) --fit.size;
    }
  }
  return fit;
}

}  // namespace commands::expressions::browser
