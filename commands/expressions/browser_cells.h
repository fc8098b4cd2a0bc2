#pragma once
// What the text expression browser shows in its cells, as data and small rules:
// the playback types with their parameter fields, the columns of the
// one-dimensional view, the filter flags of the controls, the place of the k-th
// definition in the two-dimensional view, the readings of edited cell texts and
// the fitting of a text into a cell.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textexpr/catalogue/txt_expr_rec.h"

namespace commands::expressions::browser {

// ------------------------------------------------------------------ playback

// One parameter of a playback effect: a field of the definition's header at that
// byte offset after the style word (0, 1: first playback word; 2, 3: second).
struct PlaybackParameter {
  int offset = 0;
  int maximum = 0;
  bool mayBeNegative = false;
  bool eightBit = false;
};

struct PlaybackType {
  int typeByte = 0;
  const char* english = "";
  const char* german = "";
  std::vector<PlaybackParameter> parameters;
};

// The twelve named playback types, in the order the browser lists them.
const std::vector<PlaybackType>& playbackTypes();
// The type of a definition's playback type byte; null for 0 and unnamed bytes.
const PlaybackType* playbackTypeOf(const textexpr::TTxtExprRec& definition);
// The value of parameter `index` (0..3); nothing when the type has no such parameter.
std::optional<int> playbackValue(const textexpr::TTxtExprRec& definition, int index);
// Stores a value into parameter `index`, limited to its range (-maximum..maximum
// when it may be negative, else 0..maximum). False when there is no such parameter.
bool setPlaybackValue(textexpr::TTxtExprRec& definition, int index, int value);

// ------------------------------------------------------------------ columns

// Logical columns of the one-dimensional view.
namespace column {
inline constexpr int kNumber = 0;
inline constexpr int kText = 1;
inline constexpr int kFont = 2;
inline constexpr int kSize = 3;
inline constexpr int kFirstStyle = 4;  // 4..10: style bits 1, 2, 4, 8, 16, 32, 64
inline constexpr int kLastStyle = 10;
inline constexpr int kPlaybackType = 11;
inline constexpr int kFirstParameter = 12;  // 12..15
inline constexpr int kLastParameter = 15;
inline constexpr int kUsage = 20;
inline constexpr int kMetatool = 21;
}  // namespace column

struct ColumnInfo {
  int logical = 0;
  const char* english = "";
  const char* german = "";
  const char* widthSample = "";
};

// The header and width sample of a logical column (the text column's width is a
// quarter of the grid's and has no sample).
const ColumnInfo& columnInfo(int logical);
// The style bit of a style column (1, 2, 4, ... 64), 0 for other columns.
int styleBitOf(int logical);

struct Details {
  bool fonts = true;
  bool allStyles = true;
  bool playback = true;
  bool others = true;
};
// The logical columns shown, in display order.
std::vector<int> visibleColumns(const Details& details);

// ------------------------------------------------------------------ filters and layout

struct FilterChoice {
  bool textual = true;
  bool musical = true;
  bool playbackOnly = false;
  bool search = false;
  bool metatoolsOnly = false;
  int usageItem = 4;  // 0 used, 1 unused, 2 ">= x", 3 "1 to x", 4 any
};
// The catalogue's filter flags for the controls' choice; 3 means no filtering.
int filterFlags(const FilterChoice& choice);
inline constexpr int kNoFiltering = 3;

// Rows and columns of the two-dimensional view (both counting the fixed ones).
struct TwoDimLayout {
  int rows = 2;
  int cols = 2;
  // Grid column and row of the k-th shown cell (0-based).
  int colOf(int k) const { return k / (rows - 1) + 1; }
  int rowOf(int k) const { return k % (rows - 1) + 1; }
  // The shown index of a cell; -1 for a fixed cell.
  int indexOf(int col, int row) const { return col < 1 || row < 1 ? -1 : (col - 1) * (rows - 1) + row - 1; }
};
TwoDimLayout twoDimLayout(int clientHeight, int fixedRowHeight, int horizontalScrollBar, int cellHeight,
                          int shownCount);

// ------------------------------------------------------------------ edits

// A size typed into a size cell: the integer (11 when unreadable) within 0..255.
int sizeFromText(std::string_view text);
// A metatool key typed into its cell: '0'..'9' or 'A'..'Z' (upper-cased); nothing otherwise.
std::optional<char> metatoolKeyFromText(std::string_view text);
// A playback value typed into its cell: the integer, 0 when unreadable.
int integerOrZero(std::string_view text);
// A cells-per-row choice: its first two characters as a number, 5 when they are none;
// kept within 1..20.
int cellsPerRowFrom(std::string_view choice);

// ------------------------------------------------------------------ fitting

// How a text is drawn in a cell: its size in pixels and one or two lines.
struct Fitting {
  int size = 0;
  std::vector<std::string> lines;
  int widenTo = 0;  // the width the column needs (adjust width), 0 when it fits
};
// Measures a text at a size in pixels.
using Measure = std::function<int(int size, std::string_view text)>;
struct FitRules {
  bool shrinkToFit = true;
  bool adjustWidth = false;  // only in the one-dimensional view
};
// Fits a text of `size` pixels into a cell; `lineHeight` gives a line's height at a size.
Fitting fitText(std::string_view text, int size, int cellWidth, int cellHeight, const FitRules& rules,
                const Measure& width, const std::function<int(int size)>& lineHeight);

}  // namespace commands::expressions::browser
