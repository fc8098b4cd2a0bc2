#pragma once
// The two batch dialogs and the per-file copies dialog:
//  - `TPrintMultipleFiles` ("Noctavo: Print Multiple Files", command 8),
//  - `TFSaveMultipleFiles` ("Noctavo: Save Multiple Files As Audio", command 10),
//  - `TfmCopies`: one row per selected file, its name and the copies to print.
// The file lists show the files of the folder in the path box that match the
// mask; "&Go!" hands the selected files to the jobs (batch_job.h).
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_job.h"
#include "framework/nvform.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"

namespace batch {

inline constexpr int32_t kPrintFormCode = 8;
inline constexpr int32_t kAudioFormCode = 10;

// The folder part shared by both dialogs: path box, drive list, folder list and
// the multi-select file list.
struct FolderControls {
  forms::Edit& edPath;
  forms::ComboBox& DriveComboBox1;
  forms::ListBox& DLB;
  forms::ListBox& ListBox;
};

// The grid of the per-file copies dialog: one line per file; a line is chosen by
// selecting it, and the in-place editor changes its copies.
class CopiesGrid : public forms::ListBox {
 public:
  CopiesGrid(forms::Form& owner, std::string name);
  void setRows(const std::vector<std::string>& names, const std::string& copies);
  std::string cell(int col, int row) const;
  void setCell(int col, int row, const std::string& text);
  int rowCount() const { return int(rows_.size()); }

 private:
  void refresh();
  std::vector<std::pair<std::string, std::string>> rows_;
};

class TfmCopies : public framework::NVForm {
 public:
  static constexpr const char* kName = "fmCopies";
  TfmCopies(framework::FormContext& context, const std::vector<std::string>& files, const std::string& copies);
  CopiesGrid& Grid;
  forms::Edit& InplaceEdit;
  forms::Button& OkButton;
  forms::Button& BitBtn1;
};

class TPrintMultipleFiles : public framework::NVForm {
 public:
  static constexpr const char* kName = "PrintMultipleFiles";
  TPrintMultipleFiles(framework::FormContext& context, BatchJobs& jobs, platform::FileSystem& files,
                      framework::Messages& messages, int32_t versionYear);
  ~TPrintMultipleFiles() override;

  forms::Panel& Panel1;
  forms::Label& Label1;
  forms::Edit& edCopies;
  forms::CheckBox& cbIndividual;
  forms::Edit& edPause;
  forms::RadioGroup& rbPages;  // rbLR, rbL, rbR as one group
  forms::CheckBox& cb2Up;
  forms::CheckBox& cbLeaveDlgOpenOnce;
  FolderControls folder;
  forms::Button& OkButton;
  forms::Button& BitBtn1;
  forms::Button& Defaults;

  void edPathChange();
  void OkButtonClick();

 private:
  BatchJobs& jobs_;
  platform::FileSystem& files_;
  framework::Messages& messages_;
  std::string shownPath_;
};

class TFSaveMultipleFiles : public framework::NVForm {
 public:
  static constexpr const char* kName = "FSaveMultipleFiles";
  TFSaveMultipleFiles(framework::FormContext& context, BatchJobs& jobs, platform::FileSystem& files);
  ~TFSaveMultipleFiles() override;

  forms::Panel& Panel1;
  forms::Label& Label1;
  forms::RadioGroup& rbType;     // rbXML, rbMUS
  forms::RadioGroup& rbQuality;  // rbLR "WAV"; "MP3" is not offered
  forms::CheckBox& cbCopyInstruments;
  FolderControls folder;
  forms::Button& OkButton;
  forms::Button& BitBtn1;
  forms::Button& Defaults;

  void edPathChange();
  void OkButtonClick();

 private:
  BatchJobs& jobs_;
  platform::FileSystem& files_;
  std::string shownPath_;
  int shownType_ = -1;
};

}  // namespace batch
