#pragma once
// The text expression sorter dialog. In sort-now mode (menu command 4) Go sorts
// the document's definitions, renumbers every use and can delete unused ones; in
// display-options mode (the browser's "Options...") Go stores the options and
// sorts the catalogue in memory only. Each mode keeps its own stored state
// (suffix "" and "EX").
#include <cstdint>
#include <functional>
#include <string_view>

#include "framework/nvform.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"
#include "textexpr/catalogue/text_expressions.h"

namespace commands::expressions {

class TTextExprSorter : public framework::NVForm {
 public:
  static constexpr const char* kName = "TextExprSorter";
  enum class Mode { SortNow, DisplayOptions };

  // `viewingPart` tells whether Finale shows a part (not the score) right now.
  // Without a catalogue the dialog only shows itself: Apply does nothing and gives 0.
  TTextExprSorter(framework::FormContext& context, textexpr::TTextExpressions* catalogue,
                  std::function<bool()> viewingPart);

  Mode mode() const { return mode_; }
  void setMode(Mode mode) { mode_ = mode; }
  bool deletingAllowed() const { return deletingAllowed_; }
  void setDeletingAllowed(bool allowed) { deletingAllowed_ = allowed; }
  // The stored state's suffix of the mode.
  std::string_view stateSuffix() const { return mode_ == Mode::SortNow ? "" : "EX"; }
  // The window was made screen-high and scrolls its controls.
  bool scrollBars() const { return scrollBars_; }

  // Reads the options into the catalogue and sorts: in sort-now mode the document
  // is reloaded and written, otherwise only the catalogue's order changes. 0 keeps
  // the dialog open (stopped by a message or a refused question).
  int16_t Apply(bool keepNumbers);
  // Copies the dialog's options into the catalogue (keep numbers cleared).
  void ReadOptions();

  forms::Label& Info;
  forms::Label& Label5;
  forms::GroupBox& GroupBox1;
  forms::Label& Label4;
  forms::CheckBox& SepFamilies;
  forms::CheckBox& SepSizes;
  forms::CheckBox& SepStyles;
  forms::Label& Label3;
  forms::Edit& FamPriority;
  forms::UpDown& UpDown1;
  forms::Edit& SizePriority;
  forms::UpDown& UpDown2;
  forms::Edit& StylePriority;
  forms::UpDown& UpDown3;
  forms::Label& Label1;
  forms::Edit& AddFonts;
  forms::CheckBox& MusicFontsFirst;
  forms::CheckBox& DoSortMusical;
  forms::CheckBox& EmptyStick;
  forms::CheckBox& cbMindDescription;
  forms::CheckBox& CaseSens;
  forms::CheckBox& DeleteUnused;
  forms::CheckBox& NoSorting;
  forms::Button& TxtSortGoBtn;
  forms::Button& DefaultsBtn;
  forms::Button& CancelBtn;

 private:
  void fitToScreen();
  void FormShow();
  void setCaptions();
  void priorityChanged(int field);
  void updatePriorityVisibility();
  void DeleteUnusedClick();
  void DefaultsBtnClick();
  void TxtSortGoBtnClick();

  textexpr::TTextExpressions* catalogue_;
  std::function<bool()> viewingPart_;
  Mode mode_ = Mode::SortNow;
  bool deletingAllowed_ = true;
  bool scrollBars_ = false;
  bool settling_ = false;  // the priority fields are being changed by the dialog itself
};

}  // namespace commands::expressions
