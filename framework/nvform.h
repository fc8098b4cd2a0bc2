#pragma once
// The form base of every dialog: a remembered state in the settings store (the form
// state string), a snapshot of the designed defaults, placement that stays on
// screen, collapsing of inactive palettes, Alt-letter accelerators and hover
// tracking.
//
// Form state string, one line:
//   "C" number "."   for each custom number 1..customNumber(0)
//   "T" text "."     for each custom text 1..customNumber(-1) ("." inside a text is kept as 0x0E)
//   "P" left "," top "S" width "," height
//   ":" index ":" value   for each component that yields a value, in component order
// Component values by class: TCheckBox "0"/"1"/"2" (unchecked/ticked/grayed);
// TLMDCheckBox "0"/"1"/"G"; TPageControl and the radio groups "0" + index as one
// character (nothing when none is selected); TEdit, TCourierEdit, TMyEdit, TComboBox
// their text (also when empty); MyDrawGrid "rows+4096*cols,top+4096*left,row+4096*col".
// A ":" inside a value is kept as the character 0x0F.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/form_context.h"
#include "framework/options/registry_values.h"
#include "platform/forms/form.h"

namespace framework {

class NVForm : public forms::Form {
 public:
  // The settings key every form state lives under.
  static constexpr std::string_view kSettingsKey = options::registry::kSettingsKey;

  NVForm(FormContext& context, std::string name);

  FormContext& context() const { return context_; }
  bool german() const { return context_.german(); }

  // Values a form keeps that no control holds. customNumber(0) is how many custom
  // numbers the form keeps, customNumber(-1) how many custom texts; 1..n are the values.
  virtual int32_t customNumber(int index);
  virtual void setCustomNumber(int index, int32_t value);
  virtual std::string customText(int index);
  virtual void setCustomText(int index, const std::string& text);

  // --- the state string
  std::string stateText();
  // The placement part of the state string: "P" left "," top "S" width "," height.
  std::string placementText() const;
  // Applies a state string. Stops at the first entry that is out of range or not
  // accepted (and then, with fallBack, restores the defaults); returns false when it
  // stopped. Positions and the active page are restored only with restorePosition,
  // the size only with restoreSize as well.
  bool applyState(std::string_view state, bool restorePosition, bool restoreSize, bool fallBack);
  // Reads the state stored under the form's value name and applies it (positions
  // restored, defaults on a bad entry). Nothing stored: nothing changes.
  void loadState(bool restoreSize, std::string_view suffix = {});
  void saveState(std::string_view suffix = {});
  // The value name a form's state is stored under: object name + suffix, with the
  // first "_" and the digits (anything up to "9") after it taken out.
  static std::string settingsValueName(std::string_view objectName, std::string_view suffix);

  // --- defaults
  // Takes the current state as the defaults (the build of a dialog ends with it).
  void captureDefaults();
  const std::string& defaultState() const { return defaultState_; }
  void restoreDefaults();

  // Moves the form so that at least widthMargin x heightMargin pixels of it stay on the
  // primary screen (not when forms may stand on a second monitor).
  void keepOnScreen(int widthMargin, int heightMargin);

  // --- collapsing: -1 follows the palette preference, 0 never, 1 whenever inactive
  int collapseMode() const { return collapseMode_; }
  void setCollapseMode(int mode) { collapseMode_ = mode; }
  bool collapsed() const { return collapse_.collapsed; }

  // --- window events of a modeless form (modal forms only fire their handlers)
  void activationChanged(bool activating) override;
  // Alt + character from the system menu: true when a control took it (the menu closes).
  bool menuChar(char c);
  // The mouse pointer is over that control (or none).
  void pointerOver(forms::Control* control);

 protected:
  // The most derived constructor calls this once its components exist: takes the
  // defaults and keeps the form on screen with its own size as margins.
  void designDone();

 private:
  enum class EntryResult { Applied, Skipped, Rejected };
  EntryResult applyComponentValue(forms::Component& component, const std::string& value, bool restorePosition);
  std::string componentValue(const forms::Component& component, bool& alwaysWritten) const;
  void collapseStep(bool activating, bool forced);
  bool hostWindowVisible() const;

  struct CollapseRecord {
    bool collapsed = false;
    int savedWidth = 0;
    int savedHeight = 0;
  };

  FormContext& context_;
  int collapseMode_ = -1;
  std::string defaultState_;
  CollapseRecord collapse_;
};

}  // namespace framework
