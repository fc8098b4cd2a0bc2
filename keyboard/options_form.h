#pragma once
// `TOptionsForm` ("Noctavo Options"): the settings dialog of the keyboard
// features. It edits the browser hotkey and metatool key, the keyboard features
// switch and the list of key reassignments (each edited in `TAddKeyAssForm`
// while this form is hidden), shows every suppressed message again and opens the
// program options. OK stores the settings; OK and Cancel reload them.
#include <functional>
#include <string>
#include <vector>

#include "framework/nvform.h"
#include "keyboard/add_key_ass_form.h"
#include "keyboard/keyboard_settings.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"
#include "platform/settings_store.h"

namespace keyboard {

struct OptionsFormHost {
  platform::SettingsStore& store;
  int32_t versionYear = 2009;
  // The plug-in's settings: reloaded from the store after OK and Cancel.
  KeyboardSettings& settings;
  AssignmentEditorHost editor;
  // Every suppressed message and question is shown again.
  std::function<void()> showAllMessages;
  // Runs the program options dialog modally and re-reads the program options.
  std::function<void()> moreProgramOptions;
  // The form is closing (OK, Cancel or the window's close box); it is released afterwards.
  std::function<void()> closed;
  // Runs the assignment editor modally; true on OK. Unset: `TAddKeyAssForm`.
  std::function<bool(TAssignment&)> editAssignment;
};

// The caption of the menu command as Finale's main menu shows it now, accelerator
// marks removed; nothing when the command is not in the menu.
std::optional<std::string> menuCaption(platform::MenuSystem& menus, platform::WindowHandle mainWindow, int32_t id);
// One line of the assignment list.
std::string assignmentLine(const TAssignment& record, bool german, const std::optional<std::string>& menuText);

class TOptionsForm : public framework::NVForm {
 public:
  static constexpr const char* kName = "OptionsForm";

  TOptionsForm(framework::FormContext& context, OptionsFormHost host);
  // A form freed without OK or Cancel (the plug-in unloading) still says it is closed.
  ~TOptionsForm() override;

  forms::Panel& Panel1;
  forms::Label& Label3;
  forms::GroupBox& HotKeyBox;
  forms::ComboBox& HotKey;
  forms::CheckBox& _shift;
  forms::CheckBox& _Ctrl;
  forms::CheckBox& _Alt;
  forms::Button& Listen1;
  forms::Panel& Panel2;
  forms::Label& Label2;
  forms::GroupBox& GroupBox1;
  forms::Edit& Metatool;
  forms::GroupBox& GroupBox2;
  forms::Button& ShowAllMsgs;
  forms::Button& MoreBtn;
  forms::Panel& Panel3;
  forms::CheckBox& AssignButton;
  forms::CheckListBox& AssignBox;
  forms::Button& AddBtn;
  forms::Button& EditBtn;
  forms::Button& RemoveBtn;
  forms::Memo& Memo1;
  forms::Button& OkButton;
  forms::Button& Defaults;
  forms::Button& BitBtn1;

  // The records the list shows (edited in place until OK).
  const std::vector<TAssignment>& assignments() const { return assignments_; }
  bool editing() const { return editing_; }

  void FormShow();
  void AddBtnClick();
  void EditBtnClick();
  void RemoveBtnClick();
  void OkButtonClick();
  void BitBtn1Click();
  void AssignButtonClick();
  void ListenKey(int key);

 private:
  void fillList();
  bool runEditor(TAssignment& record);
  void finish();

  OptionsFormHost host_;
  std::vector<TAssignment> assignments_;
  bool editing_ = false;
  bool listening_ = false;
  bool finished_ = false;
};

}  // namespace keyboard
