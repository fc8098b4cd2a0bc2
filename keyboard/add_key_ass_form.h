#pragma once
// `TAddKeyAssForm` ("Key Assignment"): edits one key reassignment. The key to
// remap with Shift/Ctrl/Alt, the action (another key, or a command of Finale's
// menu chosen through up to four menu levels), ask for confirmation, within
// Speedy Entry only. OK checks the choice and writes the record in place.
#include <array>
#include <string>
#include <vector>

#include "framework/nvform.h"
#include "keyboard/key_assignments.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"
#include "platform/keyboard.h"
#include "platform/menu_system.h"

namespace keyboard {

// What the editor reads of the host: Finale's main menu and the keyboard layout.
struct AssignmentEditorHost {
  platform::MenuSystem& menus;
  platform::WindowHandle mainWindow = 0;
  platform::Keyboard& keys;
};

class TAddKeyAssForm : public framework::NVForm {
 public:
  static constexpr const char* kName = "AddKeyAssForm";
  static constexpr int kMenuLevels = 4;
  static constexpr size_t kItemsPerLevel = 100;
  static constexpr const char* kSeparatorText = "--------";

  TAddKeyAssForm(framework::FormContext& context, AssignmentEditorHost host, TAssignment& record);

  // Runs the editor modally on the record; true when OK wrote it.
  static bool edit(framework::FormContext& context, AssignmentEditorHost host, TAssignment& record);

  forms::GroupBox& HotKeyBox;
  forms::Label& HotKeyLabel;
  forms::ComboBox& HotKey;
  forms::CheckBox& _Shift;
  forms::CheckBox& _Ctrl;
  forms::CheckBox& _Alt;
  forms::Button& Listen1;
  forms::RadioGroup& Action;
  forms::GroupBox& NewKeyBox;
  forms::ComboBox& NewKey;
  forms::CheckBox& nshift;
  forms::CheckBox& nctrl;
  forms::CheckBox& nalt;
  forms::Button& Listen2;
  forms::Label& MenuLabel;
  forms::ComboBox& Menu1;
  forms::ComboBox& Menu2;
  forms::ComboBox& Menu3;
  forms::ComboBox& Menu4;
  forms::CheckBox& xAsk;
  forms::CheckBox& xSpeedyOnly;
  forms::Button& OkBtn;
  forms::Button& CancelBtn;

  void FormShow();
  void ActionClick();
  void MenuChange(int level);
  void OkBtnClick();
  // The next key pressed after Listen1 / Listen2 (F1 excepted).
  void ListenKey(int which, int key, bool shift, bool ctrl, bool alt);

 private:
  struct Level {
    std::vector<platform::MenuItem> items;
  };
  forms::ComboBox& menuBox(int level);
  void fillLevel(int level, platform::MenuHandle menu, int firstPosition);
  // Fills the levels down to the item with that identifier; false when it is not in the menu.
  bool selectCommand(platform::MenuHandle menu, int level, int firstPosition, int32_t id);
  // The key code of a combo box's text and the modifiers the layout adds; 0 when none.
  uint16_t keyOf(const std::string& text, forms::CheckBox& shift, forms::CheckBox& ctrl, forms::CheckBox& alt);
  void layOut();

  AssignmentEditorHost host_;
  TAssignment& record_;
  std::array<Level, kMenuLevels> levels_;
  int32_t inaccessibleId_ = 0;
  int listening_ = 0;
};

}  // namespace keyboard
