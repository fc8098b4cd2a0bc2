#pragma once
// The replacement host's form backend: nothing is drawn; a scripted user fills in
// and closes modal dialogs and answers message boxes, and tests or the command-line
// program act on modeless forms through perform().
//
// Scripts: answer(match, actions) queues a list of user actions for the next modal
// dialog that matches: its object name or caption equals `match`, or the caption of
// one of its showing labels or memos contains it (so a message box is found by a
// piece of its message). Scripts are used in the order they were queued, each once.
// A dialog with no script left is closed with its default button, else its cancel
// button, else with mrCancel.
//
// Text metrics are deterministic: a line is as high as the font's line height, and
// every character is (height * 6 + 6) / 13 pixels wide (6 for the 13-pixel dialog
// font, 5 for 11 pixels), one more in bold.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/backend.h"
#include "simhost/forms/recording_canvas.h"

namespace forms {
class Control;
class DrawGrid;
}

namespace simhost {

struct UserAction {
  enum class Kind {
    Click, Type, Check, SetState, Select, SelectTab, Close, CheckItem, Leave, UpDown, Scroll, Wait, Resize,
    Cell, DblClickCell, Drag, Key, Wheel, TypeCell
  };
  Kind kind = Kind::Click;
  std::string control;  // the control's name (empty for Close)
  std::string text;     // Type
  int value = 0;        // Check: 0/1; SetState: 0 unchecked, 1 checked, 2 grayed; Select/SelectTab: index; Close: result
                        // CheckItem: line; UpDown: steps (negative: down); Scroll: top line; Wait: ms; Resize: width
  int value2 = 0;       // CheckItem: 0/1; Resize: height
  // Grids: Cell/DblClickCell: value col, value2 row, value3 1 with Shift; Drag: value, value2 from
  // and value3, value4 to; Key: value the key code, value3 1 with Shift, value4 1 with Ctrl;
  // Wheel: value notches (positive: away from the user); TypeCell: text typed key by key.
  int value3 = 0;
  int value4 = 0;

  static UserAction click(std::string control) { return {Kind::Click, std::move(control), {}, 0}; }
  static UserAction type(std::string control, std::string text) { return {Kind::Type, std::move(control), std::move(text), 0}; }
  static UserAction check(std::string control, bool checked) { return {Kind::Check, std::move(control), {}, checked ? 1 : 0}; }
  static UserAction setState(std::string control, int state) { return {Kind::SetState, std::move(control), {}, state}; }
  static UserAction select(std::string control, int index) { return {Kind::Select, std::move(control), {}, index}; }
  static UserAction selectTab(std::string control, int index) { return {Kind::SelectTab, std::move(control), {}, index}; }
  static UserAction close(int result) { return {Kind::Close, {}, {}, result}; }
  // A check list's line checked or unchecked by a click on its box (no click when it already is).
  static UserAction checkItem(std::string control, int line, bool checked) {
    return {Kind::CheckItem, std::move(control), {}, line, checked ? 1 : 0};
  }
  // The focus leaves the control (its OnExit).
  static UserAction leave(std::string control) { return {Kind::Leave, std::move(control), {}, 0}; }
  // Clicks on an up-down's arrows: `steps` up, or down when negative.
  static UserAction upDown(std::string control, int steps) { return {Kind::UpDown, std::move(control), {}, steps}; }
  // Scrolls a list so that `line` is its top line.
  static UserAction scroll(std::string control, int line) { return {Kind::Scroll, std::move(control), {}, line}; }
  // Lets `ms` milliseconds of virtual time pass (timers fire).
  static UserAction wait(int ms) { return {Kind::Wait, {}, {}, ms}; }
  // Drags the dialog's frame to that size.
  static UserAction resize(int width, int height) { return {Kind::Resize, {}, {}, width, height}; }
  // A click on a grid's cell (with Shift held when `shift`).
  static UserAction cell(std::string grid, int col, int row, bool shift = false) {
    return {Kind::Cell, std::move(grid), {}, col, row, shift ? 1 : 0, 0};
  }
  static UserAction dblClickCell(std::string grid, int col, int row) {
    return {Kind::DblClickCell, std::move(grid), {}, col, row, 0, 0};
  }
  // The mouse pressed on one cell, dragged to another and released there.
  static UserAction drag(std::string grid, int fromCol, int fromRow, int toCol, int toRow) {
    return {Kind::Drag, std::move(grid), {}, fromCol, fromRow, toCol, toRow};
  }
  // A key pressed on a control (virtual key code, see keyCodeNamed).
  static UserAction key(std::string control, int keyCode, bool shift = false, bool ctrl = false) {
    return {Kind::Key, std::move(control), {}, keyCode, 0, shift ? 1 : 0, ctrl ? 1 : 0};
  }
  static UserAction wheel(std::string grid, int notches) { return {Kind::Wheel, std::move(grid), {}, notches, 0, 0, 0}; }
  // Characters typed into a grid, one after the other (the first opens its cell editor).
  static UserAction typeCell(std::string grid, std::string text) {
    return {Kind::TypeCell, std::move(grid), std::move(text), 0, 0, 0, 0};
  }
};

// One modal showing as the user saw it.
struct ShownDialog {
  std::string form;                  // object name
  std::string caption;
  std::vector<std::string> texts;    // captions of the showing labels and memos, in component order
  std::vector<std::string> buttons;  // captions of the showing buttons and check boxes
  int result = 0;                    // the modal result the user left it with
};

// A scripted action that could not be done: no control of that name, a hidden
// or disabled one, a value the control does not take. Thrown by the scripted
// user unless faults are collected (setCancelOnScriptFault).
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What went wrong with a script, for the person who wrote it.
struct ScriptFault {
  std::string caption;                // the dialog's caption
  std::string form;                   // its object name
  std::string problem;                // the error's text
  std::vector<std::string> controls;  // names of the controls an action can name
};

// The virtual key code of a key name a script uses: "Enter", "Esc", "Space", "F2",
// "Up", "Down", "Left", "Right", "PageUp", "PageDown", "Home", "End", "Delete",
// "Tab", "Backspace" (any case); -1 for an unknown name.
int keyCodeNamed(std::string_view name);

class HeadlessForms : public forms::Backend {
 public:
  void answer(std::string match, std::vector<UserAction> actions);
  // With this on, a script that cannot be done does not throw into the program
  // showing the dialog: the dialog is cancelled, the remaining scripts are
  // dropped, every later dialog is cancelled too, and scriptFault() says what
  // went wrong. A command then stops as if the user had cancelled.
  void setCancelOnScriptFault(bool on) { cancelOnFault_ = on; }
  const std::optional<ScriptFault>& scriptFault() const { return fault_; }
  size_t pendingScripts() const { return scripts_.size(); }
  // Every modal showing so far.
  const std::vector<ShownDialog>& transcript() const { return transcript_; }
  void clearTranscript() { transcript_.clear(); }

  // Acts on a modeless form as its user, then frees the forms released meanwhile.
  void perform(forms::Form& form, const std::vector<UserAction>& actions);

  void setScreen(const forms::ScreenInfo& screen) { screen_ = screen; }
  // What a scripted wait does: lets that many milliseconds of virtual time pass.
  // Without it a wait is a mistake in the script.
  void setWaiter(std::function<void(int ms)> waiter) { waiter_ = std::move(waiter); }
  void setTranslucencyAvailable(bool available) { translucencyAvailable_ = available; }
  // The alpha a window was made translucent with, -1 when it is opaque.
  int translucency(const forms::Form& form) const;
  int inactiveCaptionDraws(const forms::Form& form) const;

  // forms::Backend
  forms::ScreenInfo screen() override { return screen_; }
  forms::TextSize textExtent(const forms::Font& font, std::string_view text) override;
  void runModal(forms::Form& form, int attempt) override;
  void formShown(forms::Form&) override {}
  void formHidden(forms::Form&) override {}
  void formDestroyed(forms::Form& form) override;
  bool translucencyAvailable() override { return translucencyAvailable_; }
  bool setTranslucent(forms::Form& form, int alpha) override;
  void clearTranslucent(forms::Form& form) override;
  void drawCaptionInactive(forms::Form& form) override;

  // What the grid draws now, call by call.
  std::vector<CanvasCall> drawing(forms::DrawGrid& grid);

 private:
  struct Script {
    std::string match;
    std::vector<UserAction> actions;
  };
  // Applies actions until the form has a modal result; returns how many were used.
  size_t apply(forms::Form& form, const std::vector<UserAction>& actions, size_t from);
  void act(forms::Form& form, const UserAction& action);
  void actOnGrid(forms::Form& form, forms::Control& control, const UserAction& action);
  static bool matches(const forms::Form& form, const std::string& match);
  static void closeByDefault(forms::Form& form);

  forms::ScreenInfo screen_;
  bool translucencyAvailable_ = true;
  std::vector<Script> scripts_;
  // Actions still to come for a modal showing that refused to close.
  std::map<const forms::Form*, std::vector<UserAction>> pending_;
  std::vector<ShownDialog> transcript_;
  bool cancelOnFault_ = false;
  std::function<void(int ms)> waiter_;
  std::optional<ScriptFault> fault_;
  std::map<const forms::Form*, int> alpha_;
  std::map<const forms::Form*, int> inactiveDraws_;
};

}  // namespace simhost
