/*
 * Records each fill and text as a CanvasCall, taking the brush or text colour and the font in
 * force at that call. Texts are measured with the same fixed metrics the headless forms backend
 * uses, so measured and recorded widths agree.
 */
#include "simhost/forms/recording_canvas.h"

namespace simhost {

forms::TextSize headlessTextExtent(const forms::Font& font, std::string_view text) {
  // For example, a 13-pixel font gives (78 + 6) / 13 = 6 pixels per character, or 7 in bold, so
  // "abc" measures 18 by 13. The width counts bytes and does not split lines.
  const int advance = (font.height * 6 + 6) / 13 + (font.bold ? 1 : 0);
  // Fonts small enough to give 0 here still advance 1 pixel per character.
  return {static_cast<int>(text.size()) * (advance < 1 ? 1 : advance), font.height};
}

void RecordingCanvas::fillRect(const forms::Rect& rect) {
  CanvasCall call;
  call.kind = CanvasCall::Kind::Fill;
  call.rect = rect;
  call.color = brushColor();
  calls_.push_back(std::move(call));
}

void RecordingCanvas::textRect(const forms::Rect& clip, int x, int y, std::string_view text) {
  CanvasCall call;
  call.kind = CanvasCall::Kind::Text;
  call.rect = clip;
  call.x = x;
  call.y = y;
  call.text = std::string(text);
  call.font = font();
  call.color = textColor();
  calls_.push_back(std::move(call));
}

forms::TextSize RecordingCanvas::textExtent(std::string_view text) {
  // Measures with the control font of the canvas font.
  return headlessTextExtent(font().controlFont(), text);
}

std::vector<std::string> RecordingCanvas::texts() const {
  std::vector<std::string> result;
  for (const CanvasCall& call : calls_)
    if (call.kind == CanvasCall::Kind::Text) result.push_back(call.text);
  return result;
}

}  // namespace simhost
