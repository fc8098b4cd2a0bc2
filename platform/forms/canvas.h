#pragma once
// A surface a control draws itself on: a font, a brush colour and a text colour,
// rectangles filled with the brush and texts written in the font. The window
// system's backend draws for real; the replacement host's records the calls.
#include <string>
#include <string_view>

#include "platform/forms/types.h"

namespace forms {

inline constexpr Color clHighlightText = 0x8000000E;
inline constexpr Color clWindowText = 0x80000008;

// A rectangle in pixels; right and bottom lie just outside it.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// A font as a canvas draws with it: a control font and the lines through or under the text.
struct CanvasFont {
  std::string name = "MS Sans Serif";
  int height = 13;  // line height in pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  bool operator==(const CanvasFont&) const = default;
  // The same face as a control font (for measuring).
  Font controlFont() const { return Font{name, height, bold, italic}; }
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  const CanvasFont& font() const { return font_; }
  void setFont(const CanvasFont& font) { font_ = font; }
  Color brushColor() const { return brush_; }
  void setBrushColor(Color color) { brush_ = color; }
  Color textColor() const { return text_; }
  void setTextColor(Color color) { text_ = color; }

  // Fills the rectangle with the brush colour.
  virtual void fillRect(const Rect& rect) = 0;
  // Writes a text in the font with its top-left corner at x, y, clipped to `clip`.
  virtual void textRect(const Rect& clip, int x, int y, std::string_view text) = 0;
  // The size of one line of text in the current font.
  virtual TextSize textExtent(std::string_view text) = 0;
  int textWidth(std::string_view text) { return textExtent(text).width; }
  int textHeight(std::string_view text) { return textExtent(text).height; }

 private:
  CanvasFont font_;
  Color brush_ = clWindow;
  Color text_ = clWindowText;
};

}  // namespace forms
