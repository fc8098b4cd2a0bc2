#pragma once
// Small value types shared by the form model and its backends.
#include <cstdint>
#include <string>

namespace forms {

// Modal results as dialog buttons report them.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// A colour: either 0x00BBGGRR or a system colour (high bit set, low byte = system colour index).
using Color = uint32_t;
inline constexpr Color clBtnFace = 0x8000000F;
inline constexpr Color clWindow = 0x80000005;
inline constexpr Color clHighlight = 0x8000000D;
inline constexpr Color clInfoBk = 0x80000018;
inline constexpr Color clSilver = 0x00C0C0C0;

// Face name, line height in pixels and style of a text.
struct Font {
  std::string name = "MS Sans Serif";
  int height = 13;
  bool bold = false;
  bool italic = false;
  bool operator==(const Font&) const = default;
};

// Which edges of its parent a control keeps its distance to when the parent is resized.
struct Anchors {
  bool left = true;
  bool top = true;
  bool right = false;
  bool bottom = false;
  bool operator==(const Anchors&) const = default;
};

inline constexpr Anchors kAnchorAll{true, true, true, true};

struct TextSize {
  int width = 0;
  int height = 0;
};

// The primary screen and the window-frame metrics the forms lay themselves out with.
struct ScreenInfo {
  int width = 1920;
  int height = 1080;
  int pixelsPerInch = 96;
  int frameWidth = 3;     // fixed dialog frame, each side
  int frameHeight = 3;
  int captionHeight = 19;
};

// What closing a form does with it.
enum class CloseAction { None, Hide, Free, Minimize };

// Where a form places itself when it is shown.
enum class FormPosition { Designed, ScreenCenter };

}  // namespace forms
