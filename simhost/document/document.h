#pragma once
// The replacement host's in-memory document: records keyed by tag and three keys,
// entry frames per staff x measure x layer, and the staves in score order.
// Every change goes through the mutators below so that an open undo block can
// record what it replaced.
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/document/frame_index.h"

namespace simhost {

using Bytes = std::vector<uint8_t>;

struct RecordKey {
  uint32_t tag = 0;
  int32_t key1 = 0;
  int32_t key2 = 0;
  int32_t inci = 0;
  auto operator<=>(const RecordKey&) const = default;
};

struct FrameKey {
  int32_t staff = 0;    // staff id
  int32_t measure = 0;  // 1-based
  int32_t layer = 0;    // 1..kLayers
  auto operator<=>(const FrameKey&) const = default;
};

inline constexpr int kLayers = 4;

struct Staff {
  int32_t id = 0;
  std::string name;  // Windows-1252
};

// What a change replaced, so that undo can put it back.
struct Change;

class Document {
 public:
  // --- records (measures 'SOMS' and staves 'SOIS' are records too)
  const std::map<RecordKey, Bytes>& records() const { return records_; }
  const Bytes* record(const RecordKey& key) const;
  void setRecord(const RecordKey& key, Bytes bytes);
  bool eraseRecord(const RecordKey& key);

  // --- entry frames: count x EXENTRY bytes; an absent frame is empty
  const std::map<FrameKey, Bytes>& frames() const { return frames_; }
  const Bytes* frame(const FrameKey& key) const;
  // The stored frame's bytes (empty when there is none), found without a visit to
  // the frame map: the quick way to read a frame that is about to be copied.
  std::span<const uint8_t> frameBytes(const FrameKey& key) const;
  void setFrame(const FrameKey& key, Bytes entries);  // empty bytes remove the frame
  // Stores a copy of `entries` (a buffer the document does not own, such as a
  // working copy) when it differs from the stored frame; returns whether it did.
  // A frame of the same size takes the bytes into its own block, so saving over a
  // frame allocates nothing unless its size changes or an undo block keeps the
  // old bytes.
  bool writeFrame(const FrameKey& key, std::span<const uint8_t> entries);
  // A fresh entry number, unique in the document.
  int32_t newEntryNumber();
  int32_t highestEntryNumber() const { return nextEntryNumber_ - 1; }
  void noteEntryNumber(int32_t number);  // the loader reports numbers already used

  // --- staves in score order (slot = index + 1). The score order is the global
  // staff list: the 'SOIu' records of system 0 at indices 0, 1, 2, ... up to the
  // first missing index (a staff listed twice counts once, at its first place).
  // A staff's name is the text of its 'SOIS' full-name text block, else of its
  // abbreviated-name text block, without text-insert commands ("^font(..)").
  const std::vector<Staff>& staves() const;
  // Writes that order into the global list: a staff already listed keeps its
  // record and position, a new one goes 300 EVPU below the staff above it; indices
  // past the last staff are deleted. A non-empty name becomes the text of the
  // staff's full-name text block (a new block when the staff has none; a missing
  // 'SOIS' record is created).
  void setStaves(std::vector<Staff> staves);
  int32_t staffIdAtSlot(int32_t slot) const;  // 0 when no such slot
  int32_t slotOfStaff(int32_t staffId) const;  // 0 when no such staff
  // The plain text of a text block (its 'txbl' text without text-insert commands);
  // empty when there is none.
  std::string blockPlainText(int32_t block) const;
  // A text block ('SOTX' header and 'txbl' text) with the next free number; returns the number.
  int32_t addTextBlock(std::string_view text);
  // The distance between staves that the global list gives a staff added below another.
  static constexpr int32_t kDefaultStaffDistance = -300;

  // --- measures 1..measureCount(), each with its 'SOMS' record
  int32_t measureCount() const { return measureCount_; }
  void setMeasureCount(int32_t count);

  // --- the font table: names (Windows-1252) by font number 0..kMaxFontNumber.
  // Changes are journalled like records: the host adds a font a plug-in asks for.
  const std::map<int32_t, std::string>& fonts() const { return fonts_; }
  void setFont(int32_t number, std::string name);
  // The lowest font number whose name equals `name` without regard to the case of
  // its letters (Windows-1252), as Windows compares font names.
  std::optional<int32_t> findFont(std::string_view name) const;
  // The number of `name`, found as findFont does, or else added to the table: one
  // above the highest number, or the lowest free number when that would pass
  // kMaxFontNumber. Nothing when the name is empty, longer than kMaxFontNameLength
  // or the table is full.
  std::optional<int32_t> findOrAddFont(std::string_view name);
  static constexpr int32_t kMaxFontNumber = 255;  // a definition's font word holds a byte
  static constexpr size_t kMaxFontNameLength = 255;

  // --- undo journal: while recording, every mutator appends what it replaced
  void startRecording();
  std::vector<Change> stopRecording();
  bool recording() const { return recording_; }
  // Puts back what the changes replaced (in reverse order) and returns the
  // changes that redo them.
  std::vector<Change> revert(const std::vector<Change>& changes);
  // Takes changes no undo block will replay any more (dropped history, undone
  // blocks) and keeps the memory of their replaced frames for the next saves
  // inside an undo block, so a session does not hand that memory back to the
  // system after every command and fault it in again for the next one.
  void recycle(std::vector<Change> changes);

  bool operator==(const Document&) const;

 private:
  void noteEntryNumbers(std::span<const uint8_t> entries);
  void eraseFont(int32_t number);
  // A copy of `entries` in a recycled block when there is one.
  Bytes blockHolding(std::span<const uint8_t> entries);

  // The record found last: a pass over frames asks for its measure's record at
  // every frame. Points into records_, so a copied or moved document starts
  // without it, and every change to records_ forgets it.
  struct LastRecord {
    const Bytes* bytes = nullptr;
    RecordKey key;
    LastRecord() = default;
    LastRecord(const LastRecord&) {}
    LastRecord& operator=(const LastRecord&) {
      bytes = nullptr;
      return *this;
    }
  };

  std::map<RecordKey, Bytes> records_;
  mutable LastRecord lastRecord_;
  std::map<FrameKey, Bytes> frames_;
  mutable FrameIndex frameIndex_;  // fast frame lookup; rebuilt after copies
  // The score order as read from the global list, rebuilt after a change to the
  // records it is read from.
  void noteRecordChange(uint32_t tag, int32_t key1);
  void rebuildStaves() const;
  mutable std::vector<Staff> staves_;
  mutable std::vector<int32_t> staffIds_;  // the staves' ids in slot order: a short scan finds a slot
  mutable bool stavesStale_ = false;
  int32_t measureCount_ = 0;
  std::map<int32_t, std::string> fonts_;
  int32_t nextEntryNumber_ = 1;
  bool recording_ = false;
  std::vector<Change> journal_;
  std::vector<Bytes> spareBlocks_;
  std::vector<Change> spareJournal_;
  size_t spareBytes_ = 0;
  // Enough for the replaced frames of a command over a large score.
  static constexpr size_t kMaxSpareBytes = size_t{64} << 20;
};

struct Change {
  enum class Kind { Record, Frame, MeasureCount, Font };
  Kind kind = Kind::Record;
  RecordKey record;
  FrameKey frame;
  std::optional<Bytes> before;  // nothing: the record or frame did not exist
  int32_t measureCountBefore = 0;
  int32_t fontNumber = 0;
  std::optional<std::string> fontBefore;  // nothing: the number had no name
};

}  // namespace simhost
