/*
 * Builds the batch print dialog, the batch audio dialog and the per-file copies dialog on NVForm,
 * tying control events to member handlers. Both batch dialogs share one set of folder controls.
 * Changing the path box calls edPathChange, which tidies the path, skips refilling when nothing
 * changed, and otherwise refills the drive, folder and file lists. A click in the folder list
 * rewrites the path box, which runs that handler again. The OK handler saves the dialog's state,
 * collects the selected files into an order and passes it with the dialog to BatchJobs, and each
 * destructor reports the dialog gone. The copies dialog runs modally inside the print dialog's OK
 * handler.
 */
#include "batch/batch_forms.h"

#include "batch/batch_paths.h"

namespace batch {

namespace {

const char* const kPrintInfo =
    "This plug-in prints all selected files to Finale's currently active printer. If the process stops, such as due "
    "to a printer error, you can reactivate it by clicking Finale's menu bar.";
const char* const kAudioInfo =
    "This plug-in saves all selected MUS or XML files as WAV or MP3. If the \r\nprocess stops, you can reactivate it "
    "by clicking Finale's menu bar.";
constexpr int kPrintNotice = 4;  // "Please be sure that your current document is saved. ..."

// Creates the four folder controls under the given parent. The file list is made first; the other
// three follow in the braced list's left-to-right order.
FolderControls folderControls(framework::NVForm& form, forms::Control* parent) {
  auto& listBox = form.add<forms::ListBox>("ListBox", parent);
  listBox.setMultiSelect(true);
  // Each click adds a file to the selection or takes it away.
  listBox.setExtendedSelect(false);
  return FolderControls{form.add<forms::Edit>("edPath", parent), form.add<forms::ComboBox>("DriveComboBox1", parent),
                        form.add<forms::ListBox>("DLB", parent), listBox};
}

// Fills the drive, folder and file lists for the path box's folder.
void fillFolder(FolderControls& folder, platform::FileSystem& files, const std::string& mask) {
  const std::string path = folder.edPath.text();
  // The drive list holds one item: the path's drive and colon ("C:" for C:\Scores), or two
  // backslashes for any other path.
  folder.DriveComboBox1.setItems({path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string("\\\\")});
  folder.DriveComboBox1.setItemIndex(0);
  std::vector<std::string> folders;
  if (path.size() > 3) folders.push_back("..");
  for (const std::string& name : files.listFolders(path)) folders.push_back(name);
  folder.DLB.setItems(folders);
  // A failed file listing leaves the file list empty instead of keeping the old names.
  folder.ListBox.setItems(files.listFiles(path, mask).value_or(std::vector<std::string>{}));
}

void connectFolderList(FolderControls& folder) {
  folder.DLB.onClick = [&folder](forms::Control&) {
    // A click with no folder chosen (index -1) changes nothing.
    const int at = folder.DLB.itemIndex();
    if (at < 0) return;
    const std::string item = folder.DLB.items()[size_t(at)];
    std::string path = folder.edPath.text();
    if (item == "..") {
      const size_t slash = path.find_last_of('\\', path.size() > 1 && path.back() == '\\' ? path.size() - 2 : std::string::npos);
      path = slash == std::string::npos ? path : path.substr(0, slash <= 2 ? slash + 1 : slash);
    } else {
      path = joinPath(path, item);
    }
    folder.edPath.setText(path);  // fires edPathChange
  };
}

// Returns the selected names in list order. An empty result means nothing was chosen.
std::vector<std::string> selectedFiles(const forms::ListBox& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.itemCount(); ++i)
    if (list.selected(i)) names.push_back(list.items()[size_t(i)]);
  return names;
}

// Places OK at the left, Defaults beside it and Cancel at the right, each 75×25 and 4 pixels above
// the bottom. For example, a client area 320 wide puts Cancel at x 237.
void placeButtons(framework::NVForm& form, forms::Button& ok, forms::Button& cancel, forms::Button& defaults) {
  const int top = form.clientHeight() - 25 - 4;
  ok.setBounds(8, top, 75, 25);
  defaults.setBounds(88, top, 75, 25);
  cancel.setBounds(form.clientWidth() - 83, top, 75, 25);
}

}  // namespace

// ------------------------------------------------------------------ the copies grid

CopiesGrid::CopiesGrid(forms::Form& owner, std::string name) : forms::ListBox(owner, std::move(name), "TStringGrid") {}

// Every row gets the same copies text. The first row is selected, or -1 when there are no files.
void CopiesGrid::setRows(const std::vector<std::string>& names, const std::string& copies) {
  rows_.clear();
  for (const std::string& name : names) rows_.emplace_back(name, copies);
  refresh();
  setItemIndex(rows_.empty() ? -1 : 0);
}

// Column 0 is the name and any other column is the copies. A row out of range, such as -1 with
// nothing selected, gives an empty string.
std::string CopiesGrid::cell(int col, int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return col == 0 ? rows_[size_t(row)].first : rows_[size_t(row)].second;
}

// An out-of-range row is ignored. The selection index is saved and set again after refresh, which
// replaces every line of the list.
void CopiesGrid::setCell(int col, int row, const std::string& text) {
  if (row < 0 || row >= rowCount()) return;
  (col == 0 ? rows_[size_t(row)].first : rows_[size_t(row)].second) = text;
  const int at = itemIndex();
  refresh();
  setItemIndex(at);
}

// Each row is shown as one line: the name, a tab, then the copies.
void CopiesGrid::refresh() {
  std::vector<std::string> lines;
  for (const auto& [name, copies] : rows_) lines.push_back(name + "\t" + copies);
  setItems(lines);
}

TfmCopies::TfmCopies(framework::FormContext& context, const std::vector<std::string>& files, const std::string& copies)
    : NVForm(context, kName),
      Grid(add<CopiesGrid>("Grid")),
      InplaceEdit(add<forms::Edit>("InplaceEdit")),
      OkButton(add<forms::Button>("OkButton")),
      BitBtn1(add<forms::Button>("BitBtn1")) {
  setCaption(context.german() ? "Anzahl Kopien" : "Number of Copies");
  setClientSize(320, 300);
  Grid.setBounds(8, 8, 304, 220);
  InplaceEdit.setBounds(8, 234, 100, 21);
  OkButton.setCaption("OK");
  OkButton.setDefault(true);
  OkButton.setModalResult(forms::mrOk);
  BitBtn1.setCaption(context.german() ? "&Abbrechen" : "&Cancel");
  BitBtn1.setCancel(true);
  BitBtn1.setModalResult(forms::mrCancel);
  // OkButton is passed both as ok and as defaults, so the second setBounds wins and OK ends at x
  // 88.
  placeButtons(*this, OkButton, BitBtn1, OkButton);
  Grid.setRows(files, copies);
  // A click copies the chosen row's copies into the editor, and each edit writes straight back
  // into that row. With no row chosen, the editor gets empty text and the write is ignored.
  Grid.onClick = [this](forms::Control&) { InplaceEdit.setText(Grid.cell(1, Grid.itemIndex())); };
  InplaceEdit.onChange = [this](forms::Control&) { Grid.setCell(1, Grid.itemIndex(), InplaceEdit.text()); };
  designDone();
}

// ------------------------------------------------------------------ print dialog

TPrintMultipleFiles::TPrintMultipleFiles(framework::FormContext& context, BatchJobs& jobs, platform::FileSystem& files,
                                         framework::Messages& messages, int32_t versionYear)
    : NVForm(context, kName),
      Panel1(add<forms::Panel>("Panel1")),
      Label1(add<forms::Label>("Label1", &Panel1)),
      edCopies(add<forms::Edit>("edCopies", &Panel1)),
      cbIndividual(add<forms::CheckBox>("cbIndividual", &Panel1)),
      edPause(add<forms::Edit>("edPause", &Panel1)),
      rbPages(add<forms::RadioGroup>("rbPages", &Panel1)),
      cb2Up(add<forms::CheckBox>("cb2Up", &Panel1)),
      cbLeaveDlgOpenOnce(add<forms::CheckBox>("cbLeaveDlgOpenOnce", &Panel1)),
      folder(folderControls(*this, &Panel1)),
      OkButton(add<forms::Button>("OkButton")),
      BitBtn1(add<forms::Button>("BitBtn1")),
      Defaults(add<forms::Button>("Defaults")),
      jobs_(jobs),
      files_(files),
      messages_(messages) {
  setCaption("Noctavo: Print Multiple Files");
  setPosition(forms::FormPosition::ScreenCenter);
  setClientSize(424, 478);
  Panel1.setBounds(0, 0, 424, 440);
  Label1.setCaption(kPrintInfo);
  Label1.setWordWrap(true);
  edCopies.setText("1");
  cbIndividual.setCaption("Specify individually (extra dialog)");
  rbPages.setItems({"Left and Right", "&Left", "&Right  Pages"});
  rbPages.setItemIndex(0);
  cb2Up.setCaption("&2-up");
  cbLeaveDlgOpenOnce.setCaption("&Leave Print Dialog Open Before First File");
  OkButton.setCaption("&Go!");
  OkButton.setDefault(true);
  BitBtn1.setCaption("&Cancel");
  BitBtn1.setCancel(true);
  Defaults.setCaption("&Defaults");
  placeButtons(*this, OkButton, BitBtn1, Defaults);
  folder.edPath.onChange = [this](forms::Control&) { edPathChange(); };
  connectFolderList(folder);
  OkButton.onClick = [this](forms::Control&) { OkButtonClick(); };
  BitBtn1.onClick = [this](forms::Control&) { close(); };
  Defaults.onClick = [this](forms::Control&) { restoreDefaults(); };
  onClose = [](forms::CloseAction& action) { action = forms::CloseAction::Free; };
  designDone();
  // Stored state is loaded after designDone so it replaces the defaults set above. The version
  // check comes after it, so from 2007 on the stored copies are overridden.
  loadState(false);
  // From 2007 on Finale prints one copy per job here.
  if (versionYear >= 2007) {
    edCopies.setText("1");
    edCopies.setEnabled(false);
    cbIndividual.setChecked(false);
    cbIndividual.setEnabled(false);
  }
  // shownPath_ is still empty here, so this first call fills the lists for the loaded path.
  edPathChange();
}

TPrintMultipleFiles::~TPrintMultipleFiles() { jobs_.dialogGone(this); }

void TPrintMultipleFiles::edPathChange() {
  const std::string path = tidyFolder(folder.edPath.text());
  // Refills only when the tidied path differs from the one shown or the file list is empty.
  // shownPath_ is set before the tidied text is written back, so the change event that write fires
  // sees the new path.
  if (path == shownPath_ && folder.ListBox.itemCount() > 0) return;
  shownPath_ = path;
  if (folder.edPath.text() != path) folder.edPath.setText(path);
  fillFolder(folder, files_, "*.MUS");
}

void TPrintMultipleFiles::OkButtonClick() {
  // State is saved before the selection is checked, so it is kept even when no file is chosen and
  // no job starts.
  saveState();
  const std::vector<std::string> names = selectedFiles(folder.ListBox);
  if (names.empty()) return;
  PrintOrder order;
  order.folder = shownPath_;
  const int copies = parseCopies(edCopies.text());
  int pause = 0;
  {
    const std::string text = edPause.text();
    // Only 1 to 6 digits are accepted; any other text, empty included, gives a pause of 0. The
    // six-digit cap keeps std::stoi within int.
    pause = text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6 ? 0 : std::stoi(text);
  }
  order.pause = pause;
  // Index 1 is left pages and 2 is right pages. Index 0, or no choice at all, prints both.
  order.pages = rbPages.itemIndex() == 1 ? Pages::left : rbPages.itemIndex() == 2 ? Pages::right : Pages::both;
  order.twoUp = cb2Up.checked();
  order.leaveDialogOpenOnce = cbLeaveDlgOpenOnce.checked();
  // The copies grid opens with every file at the common count. Cancel drops the order with the
  // state already saved, and each row's copies text is parsed again.
  if (cbIndividual.checked()) {
    TfmCopies grid(context(), names, std::to_string(copies));
    if (grid.showModal() != forms::mrOk) return;
    for (int row = 0; row < grid.Grid.rowCount(); ++row)
      order.files.emplace_back(grid.Grid.cell(0, row), parseCopies(grid.Grid.cell(1, row)));
  } else {
    for (const std::string& name : names) order.files.emplace_back(name, copies);
  }
  // The notice is shown before the job starts, and the dialog is handed to the job along with the
  // order.
  messages_.message(kPrintNotice);
  jobs_.startPrint(std::move(order), this);
}

// ------------------------------------------------------------------ audio dialog

TFSaveMultipleFiles::TFSaveMultipleFiles(framework::FormContext& context, BatchJobs& jobs, platform::FileSystem& files)
    : NVForm(context, kName),
      Panel1(add<forms::Panel>("Panel1")),
      Label1(add<forms::Label>("Label1", &Panel1)),
      rbType(add<forms::RadioGroup>("rbType", &Panel1)),
      rbQuality(add<forms::RadioGroup>("rbQuality", &Panel1)),
      cbCopyInstruments(add<forms::CheckBox>("cbCopyInstruments", &Panel1)),
      folder(folderControls(*this, &Panel1)),
      OkButton(add<forms::Button>("OkButton")),
      BitBtn1(add<forms::Button>("BitBtn1")),
      Defaults(add<forms::Button>("Defaults")),
      jobs_(jobs),
      files_(files) {
  setCaption("Noctavo: Save Multiple Files As Audio");
  setPosition(forms::FormPosition::ScreenCenter);
  setClientSize(424, 478);
  Panel1.setBounds(0, 0, 424, 440);
  Label1.setCaption(kAudioInfo);
  Label1.setWordWrap(true);
  rbType.setItems({"XML", "MUS"});
  rbType.setItemIndex(0);
  rbQuality.setItems({"WAV"});
  rbQuality.setItemIndex(0);
  cbCopyInstruments.setCaption("Use Instrument List From Current Open File");
  // Copying the instrument list needs the staff tools' instrument list, which this build lacks.
  cbCopyInstruments.setEnabled(false);
  OkButton.setCaption("&Go!");
  OkButton.setDefault(true);
  BitBtn1.setCaption("&Cancel");
  BitBtn1.setCancel(true);
  Defaults.setCaption("&Defaults");
  placeButtons(*this, OkButton, BitBtn1, Defaults);
  folder.edPath.onChange = [this](forms::Control&) { edPathChange(); };
  // Switching the type changes the mask, so it refills the file list through the same handler.
  rbType.onClick = [this](forms::Control&) { edPathChange(); };
  connectFolderList(folder);
  OkButton.onClick = [this](forms::Control&) { OkButtonClick(); };
  BitBtn1.onClick = [this](forms::Control&) { close(); };
  Defaults.onClick = [this](forms::Control&) { restoreDefaults(); };
  onClose = [](forms::CloseAction& action) { action = forms::CloseAction::Free; };
  designDone();
  loadState(false);
  edPathChange();
}

TFSaveMultipleFiles::~TFSaveMultipleFiles() { jobs_.dialogGone(this); }

void TFSaveMultipleFiles::edPathChange() {
  const std::string path = tidyFolder(folder.edPath.text());
  // The list is also refilled when the type changed since the last fill. shownType_ starts at -1,
  // so it does not match the type chosen at the first call.
  if (path == shownPath_ && rbType.itemIndex() == shownType_ && folder.ListBox.itemCount() > 0) return;
  shownPath_ = path;
  shownType_ = rbType.itemIndex();
  if (folder.edPath.text() != path) folder.edPath.setText(path);
  // Index 1 lists MUS files; any other index lists XML files.
  fillFolder(folder, files_, rbType.itemIndex() == 1 ? "*.mus" : "*.xml");
}

void TFSaveMultipleFiles::OkButtonClick() {
  saveState();
  const std::vector<std::string> names = selectedFiles(folder.ListBox);
  if (names.empty()) return;
  // The third field is false only for MUS (index 1) and true for XML.
  AudioOrder order{shownPath_, names, rbType.itemIndex() != 1};
  jobs_.startAudio(std::move(order), this);
}

}  // namespace batch
