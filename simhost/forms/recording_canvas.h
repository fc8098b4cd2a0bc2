#pragma once
// The replacement host's canvas: nothing is drawn, every call is recorded (with
// the font and colours in force) so that tests and the HTML pictures can see what
// a control drew. Texts are measured as the headless backend measures them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/canvas.h"

namespace simhost {

struct CanvasCall {
  enum class Kind { Fill, Text };
  Kind kind = Kind::Fill;
  forms::Rect rect;       // the filled rectangle, or the text's clipping rectangle
  int x = 0, y = 0;       // Text: top-left corner
  std::string text;       // Text: Windows-1252
  forms::CanvasFont font; // Text
  forms::Color color = 0; // Fill: the brush; Text: the text colour
};

class RecordingCanvas : public forms::Canvas {
 public:
  void fillRect(const forms::Rect& rect) override;
  void textRect(const forms::Rect& clip, int x, int y, std::string_view text) override;
  forms::TextSize textExtent(std::string_view text) override;

  const std::vector<CanvasCall>& calls() const { return calls_; }
  // The texts written, in order.
  std::vector<std::string> texts() const;

 private:
  std::vector<CanvasCall> calls_;
};

// The width and height of a text in a font as the headless backend measures it.
forms::TextSize headlessTextExtent(const forms::Font& font, std::string_view text);

}  // namespace simhost
