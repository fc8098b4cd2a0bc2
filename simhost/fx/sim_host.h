#pragma once
// The replacement Finale host: one open document and everything the FX_
// functions reach through it (records, entry frames, the selection, undo blocks,
// mass edits), plus the host's own side that tests and the command-line program
// drive (undo and redo, the scripted Cancel, logs of view calls, call counts).
//
// Finale is one process-global host: the exported FX_ functions (fx_exports.h)
// forward to the host that was activated last.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/fx/fx_signatures.h"
#include "host/records/layouts.h"
#include "host/records/lyrics.h"
#include "simhost/document/document.h"
#include "simhost/fx/mass_edit.h"
#include "simhost/fx/undo_history.h"
#include "host/plugin/version_year.h"
#include "simhost/fx/working_frames.h"

namespace simhost {

using RegionRecord = std::array<uint8_t, records::region::kSize>;

// Finale's release year for a host version number: the same rule the plug-in uses.
using host::plugin::versionYearOf;

// A host call that leaves the document alone, or marks a block or mass edit,
// as the log keeps it: the function, up to two of its numbers, its text.
struct LoggedCall {
  fx::FunctionId function{};
  int32_t first = 0;
  int32_t second = 0;
  std::string text;  // Windows-1252
  bool operator==(const LoggedCall&) const = default;
};

class SimHost {
 public:
  // A Finale 2009 host (version number 0x0E000000) with an empty document.
  SimHost();
  explicit SimHost(Document document);
  ~SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  // Changes made here directly are not undoable; call forgetUndoHistory() after
  // changing a document whose history matters.
  Document& document() { return document_; }
  const Document& document() const { return document_; }

  // --- several open documents. The front one is document(): every FX_ call
  // reaches it. The others wait behind it with their own records, undo history,
  // selection and title; closing the front one brings the next to the front.
  struct OpenDocumentInfo {
    int32_t id = 0;
    std::string title;  // Windows-1252, as Finale's window shows it
    std::string path;   // the file it was opened from; empty for the first document
  };
  // The document becomes the front one (the one in front so far waits behind
  // it); returns its id. Refused (0) while an edit block or entry frame is open.
  int32_t openDocument(Document document, std::string title, std::string path);
  // Closes the front document without saving; false when none is open or a
  // block or frame is open. With none left, document() is an empty document
  // nobody sees and documentCount() is 0.
  bool closeFrontDocument();
  // Brings an open document to the front; false for an unknown id or while a
  // block or frame is open.
  bool bringDocumentToFront(int32_t id);
  int32_t documentCount() const { return frontOpen_ ? int32_t(behind_.size()) + 1 : 0; }
  // Front first.
  std::vector<OpenDocumentInfo> openDocuments() const;
  const OpenDocumentInfo& frontDocument() const { return front_; }
  void setFrontTitle(std::string title) { front_.title = std::move(title); }
  // What FX_OpenDocument does with a path: the replacement Finale reads the file
  // and opens it (openDocument); without an opener every path fails.
  void setDocumentOpener(std::function<bool(const std::string& path)> opener) { opener_ = std::move(opener); }
  // Called after the front document changed (opened, closed, brought to front).
  void setFrontChanged(std::function<void()> changed) { frontChanged_ = std::move(changed); }

  // --- the process-global host the FX_ exports forward to
  void activate();
  void deactivate();
  static SimHost* active();

  // --- version
  void setVersionNumber(uint32_t number) { versionNumber_ = number; }
  uint32_t versionNumber() const { return versionNumber_; }
  int32_t versionYear() const { return versionYearOf(versionNumber_); }

  // --- view and selection
  // Non-zero: the document is not in scroll view with all staves. Both region
  // records carry it.
  void setViewIndicator(int16_t view) { viewIndicator_ = view; }
  // Sets the selection from a region record; false (nothing changes) when it
  // does not fit the document.
  bool select(const RegionRecord& region);
  void clearSelection();
  RegionRecord selection() const;
  RegionRecord documentRegion() const;
  void setLayerShown(int32_t layer, bool shown);
  void setFinalePath(std::string path) { finalePath_ = std::move(path); }
  // Runs FX_ExecuteMenuItem's command; without a handler every command is accepted.
  void setMenuCommandHandler(std::function<int32_t(int32_t command)> handler) { menuCommands_ = std::move(handler); }

  // --- undo blocks (the host's Edit menu)
  bool undo() { return undo_.undo(); }
  bool redo() { return undo_.redo(); }
  std::vector<std::string> undoHistory() const { return undo_.undoNames(); }
  std::vector<std::string> redoHistory() const { return undo_.redoNames(); }
  void forgetUndoHistory() { undo_.forget(); }
  UndoHistory::ChangeCount undoableChanges() const { return undo_.changeCount(); }
  int openEditBlocks() const { return undo_.nesting(); }

  // --- mass edit
  MassEdits& massEdits() { return massEdits_; }
  const MassEdits& massEdits() const { return massEdits_; }

  // --- entry frames the plug-in holds
  size_t openFrames() const { return frames_.openCount(); }

  // --- logs and counters
  const std::vector<LoggedCall>& callLog() const { return log_; }
  void clearCallLog() { log_.clear(); }
  uint64_t callCount(fx::FunctionId function) const { return calls_[size_t(function)]; }
  uint64_t totalCalls() const;
  void resetCallCounts() { calls_.fill(0); }
  // The interface version the plug-in passed with its last call of that function.
  uint32_t lastVersionArgument(fx::FunctionId function) const { return versions_[size_t(function)]; }
  // Counts one FX_ call (the exports call this before forwarding). Its version
  // argument chooses the form of 'SODT' the record functions serve.
  void noteCall(fx::FunctionId function, uint32_t version) {
    ++calls_[size_t(function)];
    versions_[size_t(function)] = version;
    callVersion_ = version;
  }

  // --- injected failures: the n-th FX_ call from now (1 = the next one) answers 0
  // and does nothing else, as when Finale refuses it. 0 injects none. Only calls
  // through the exports count (the plug-in's calls, not a test's direct ones).
  void failCall(uint64_t n) {
    failCountdown_ = n;
    failFunction_.reset();
    failedCall_.reset();
  }
  // The same for the n-th call of one function from now.
  void failCall(fx::FunctionId function, uint64_t n) {
    failCall(n);
    failFunction_ = function;
  }
  // The function whose call was made to fail, once it has been.
  std::optional<fx::FunctionId> failedCall() const { return failedCall_; }
  // Counts one call for the injected failure; true when this call is the one that fails.
  bool callFails(fx::FunctionId function) {
    if (failCountdown_ == 0 || (failFunction_ && *failFunction_ != function) || --failCountdown_ != 0) return false;
    failedCall_ = function;
    return true;
  }

  // --- the view: 0 is the score, else the part shown
  void setCurrentPart(int32_t partId) { currentPart_ = partId; }
  // Page view showing that page (1..), or scroll view (0, the default).
  void setCurrentPage(int32_t page) { currentPage_ = page < 0 ? 0 : page; }

  // --- a document whose records the host will not change: while locked,
  // FX_SaveEData, FX_CreateEData and FX_DeleteEData refuse (answer 0) and the
  // records stay as they are. Entry frames are not affected.
  void setRecordsLocked(bool locked) { recordsLocked_ = locked; }
  bool recordsLocked() const { return recordsLocked_; }

  // --- a host that fills the buffer for a record of that tag and still answers 0
  // from FX_LoadEData, as some Finale releases do for a few records.
  void setLoadReportsFailure(uint32_t tag, bool reports) {
    if (reports) failingLoads_.insert(tag); else failingLoads_.erase(tag);
  }

  // --- the record layouts the plug-in chose: for each tag, every (interface
  // version, buffer size) that its FX_LoadEData, FX_SaveEData and FX_CreateEData
  // calls passed with a buffer, whether or not the host took them. Tests read it
  // to see which form of a record a command asked for on this host version.
  struct RecordForm {
    uint32_t version = 0;
    uint32_t size = 0;
    auto operator<=>(const RecordForm&) const = default;
  };
  std::set<RecordForm> recordFormsUsed(uint32_t tag) const;

  // --- a layout that lacks an entry, as Finale's does when it is out of date:
  // FX_GetEntryMetrics refuses (answers 0) an entry left out of the layout. One
  // left out until the layout is updated is laid out again by the next
  // FX_UpdateLayout; one left out for good never is.
  void leaveOutOfLayout(int32_t entryNumber, bool untilLayoutUpdate);

  // --- the FX_ functions, without the trailing interface version.
  // Records: the tag must be in the record-kind catalogue. Sizes are the kind's
  // size or its older size (which reads and writes the shared prefix); a record
  // of a variable-length kind keeps the length it was saved with (at least the
  // kind's minimum, at most its size), a load answers that length and refuses a
  // buffer too small for it. 'SODT' is served in its older form below version
  // argument 0x09000000, in its newer form from there on (refused by hosts before
  // 2004); deleting a definition deletes both forms. On hosts of 2004 and later a
  // write through either form, or of a text block's text, is seen through the
  // other form (definition_forms.h).
  int32_t LoadEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, void* buffer, uint32_t* size);
  int32_t SaveEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, const void* buffer, uint32_t size);
  int32_t CreateEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, int32_t newKeySlot, const void* buffer,
                      uint32_t size, int32_t* newKey);
  int32_t DeleteEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci);
  // The record of the tag after (before) the given keys in key order, whose keys
  // are written back. Start with INT32_MIN (INT32_MAX) in all three keys.
  int32_t NextEData(uint32_t tag, int32_t* key1, int32_t* key2, int32_t* inci);
  int32_t PreviousEData(uint32_t tag, int32_t* key1, int32_t* key2, int32_t* inci);

  int32_t LoadTGF(int32_t staff, int32_t measure, int32_t layer, fx::Frame* frame);
  int32_t SaveTGF(fx::Frame* frame);
  int32_t FreeTGF(fx::Frame* frame);
  int32_t InsertEXENTRY(fx::Frame* frame, int32_t index, const void* entry);
  int32_t DeleteEXENTRY(fx::Frame* frame, int32_t index);
  int32_t GetTGFDuration(fx::Frame* frame);
  // The laid-out boxes of a stored entry of that staff and measure
  // (records::entry_metrics, at least its size); the layout model is in entry_layout.h.
  // Refused for an entry left out of the layout (leaveOutOfLayout).
  int32_t GetEntryMetrics(int32_t entryNumber, int32_t staff, int32_t measure, void* metrics, uint32_t size);

  int32_t StartMassEdit(const void* region, int32_t measureCount);
  int32_t MassEditProgress(int32_t handle, int32_t current, int32_t extra);
  int32_t EndMassEdit(int32_t handle, int32_t failed);

  int32_t StartFinaleEdit(const char* name);
  int32_t EndFinaleEdit();

  int32_t GetCurERegions(void* selection, void* document);
  int32_t SetCurERegion(const void* region);
  int32_t RedrawMusic();
  int32_t UpdateLayout(int32_t all, int32_t flags);
  int32_t ScrollTo(int32_t measure, int32_t flags);
  int32_t GetShowLayer(int32_t layer);
  int32_t GetMaxLayers();
  int32_t ExecuteMenuItem(int32_t command);
  int32_t GetFinalePath(char* buffer, uint32_t size);

  int32_t SlotToInst(int32_t slot);
  int32_t InstToSlot(int32_t staff);
  int32_t GetKeySig(int32_t staff, int32_t measure);
  int32_t GetMeasureDuration(int32_t measure);
  int32_t AlertMessage(const char* text);
  int32_t NoteToMidi(const void* note, int32_t key, int32_t* midiKey);
  int32_t MidiNoteToString(int32_t midiKey, char* name, uint32_t size);
  int32_t StringToMidiNote(const char* name, int32_t* midiKey);
  // Lyrics: the syllables of a lyric text as records::lyrics reads it; the font
  // named by "^font(..)" is found in the font table (not added; 0 when missing).
  int32_t GetSyllable(uint32_t textTag, int32_t lyric, int32_t* next, void* info, uint32_t size);
  int32_t SyllableInfo(uint32_t textTag, int32_t lyric, int32_t syllable, void* info, uint32_t size);

  // The document's font table. A name is refused when the buffer cannot hold it
  // with its terminator. Names compare without regard to the case of their
  // letters; a name the table lacks is added (Document::findOrAddFont), except
  // while the records are locked.
  int32_t FontNumToName(int32_t number, char* name, uint32_t size);
  int32_t FontNameToNum(const char* name, int32_t* number);
  int32_t GetCurrentPartID();
  // A new staff as a copy of a staff of the score: the next free staff id (at most
  // 32767), a copy of the 'SOIS' record, and a place right below the staff in the
  // global staff list (the staves below move down by the gap the staff had to
  // the next one, or 300 EVPU below the last staff). Refused while records are locked.
  int32_t CreateStaffCopy(int32_t staff, int32_t* newStaff);
  // The page shown in page view; 0 in scroll view.
  int32_t GetCurrentPage();
  int32_t OpenDocument(const char* path);
  int32_t GetWindowCount();

 private:
  std::vector<records::lyrics::Syllable> lyricSyllables(uint32_t textTag, int32_t lyric) const;
  void fillSyllableInfo(const records::lyrics::Syllable& syllable, uint8_t* info) const;
  struct WaitingDocument {
    explicit WaitingDocument(Document d) : document(std::move(d)) {}
    Document document;
    UndoHistory undo{document};
    RegionRecord selection{};
    OpenDocumentInfo info;
  };
  // The front document and a waiting one change places.
  bool swapWithFront(WaitingDocument& waiting);
  bool mayChangeFront() const { return undo_.nesting() == 0 && frames_.openCount() == 0; }

  // A change made outside any block cannot be undone and ends the history.
  void changedDocument();
  // The document tag a record call of `tag` addresses at the current version
  // argument; nothing when this host does not have that form.
  std::optional<uint32_t> storedTagOf(uint32_t tag) const;
  void log(fx::FunctionId function, int32_t first = 0, int32_t second = 0, std::string text = {});
  // The text block a stored newer definition form names, before it is replaced.
  std::optional<int32_t> definitionTextBlock(const RecordKey& key) const;
  // On hosts of 2004 and later, a write through either 'SODT' form or a text
  // block's text is seen through the other form (definition_forms.h).
  void keepDefinitionFormsTogether(const RecordKey& written, std::optional<int32_t> previousBlock);
  void noteRecordForm(uint32_t tag, uint32_t size) { recordForms_[tag].insert({callVersion_, size}); }

  Document document_;
  UndoHistory undo_{document_};
  WorkingFrames frames_;
  MassEdits massEdits_;
  uint32_t versionNumber_ = fx::kInterfaceVersion;
  uint32_t callVersion_ = fx::kInterfaceVersion;
  int32_t currentPart_ = 0;
  int32_t currentPage_ = 0;
  bool recordsLocked_ = false;
  std::set<uint32_t> failingLoads_;
  std::map<uint32_t, std::set<RecordForm>> recordForms_;
  std::map<int32_t, bool> outOfLayout_;  // entry number -> laid out again by the next update
  int16_t viewIndicator_ = 0;
  uint64_t failCountdown_ = 0;
  std::optional<fx::FunctionId> failFunction_;
  std::optional<fx::FunctionId> failedCall_;
  RegionRecord selection_{};
  std::array<bool, kLayers> layerShown_{true, true, true, true};
  std::string finalePath_ = "C:\\Finale\\";
  std::function<int32_t(int32_t)> menuCommands_;
  std::vector<LoggedCall> log_;
  OpenDocumentInfo front_{1, "Untitled", {}};
  bool frontOpen_ = true;
  std::vector<std::unique_ptr<WaitingDocument>> behind_;  // next in front first
  int32_t nextDocumentId_ = 2;
  std::function<bool(const std::string&)> opener_;
  std::function<void()> frontChanged_;
  std::array<uint64_t, size_t(fx::FunctionId::Count)> calls_{};
  std::array<uint32_t, size_t(fx::FunctionId::Count)> versions_{};
};

}  // namespace simhost
