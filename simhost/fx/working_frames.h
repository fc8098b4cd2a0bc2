#pragma once
// The entry frames the plug-in has loaded: one working copy per FX_LoadTGF,
// held as contiguous EXENTRY bytes until FX_FreeTGF. The plug-in edits the
// bytes in place; inserts and deletes go through the host so that every entry
// keeps a document-unique number. Saving validates the copy and writes it back
// to the document only when its bytes differ.
//
// A handle carries its slot and the slot's generation, so a handle that was
// freed (or never given out) is refused even after its slot is reused.
// Freed slots keep their buffers, so a load-edit-save pass allocates nothing
// once the slots exist.
#include <cstdint>
#include <vector>

#include "host/fx/fx_types.h"
#include "simhost/document/document.h"

namespace simhost {

class WorkingFrames {
 public:
  enum class SaveResult { Refused, Unchanged, Written };

  // Copies the document's frame (absent = empty) into a working copy and fills
  // `frame`. The caller has checked that the staff, measure and layer exist.
  // Returns the handle, or 0 when the stored frame is damaged or no slot is left.
  int32_t load(const Document& document, const FrameKey& key, fx::Frame& frame);

  // Validates the working copy (at most twelve notes per entry; exactly the
  // entry numbers the host handed out for it; positions inside the measure) and
  // writes it to the document when it changed. The details of entries deleted
  // from the copy are deleted with them.
  SaveResult save(Document& document, fx::Frame* frame);

  // Inserts an entry (a copy of `entry`, or zeros when null) before `index` and
  // gives it a fresh document-unique number. Returns the number, 0 when refused.
  int32_t insert(Document& document, fx::Frame* frame, int32_t index, const void* entry);
  bool erase(fx::Frame* frame, int32_t index);
  // End of the latest entry (position + actual duration) in EDU, or 0.
  int32_t duration(const fx::Frame* frame) const;
  // Discards the working copy and clears `frame`.
  bool release(fx::Frame* frame);

  size_t openCount() const { return copies_.size() - freeSlots_.size(); }

 private:
  struct Copy {
    FrameKey key;
    Bytes bytes;                   // count x EXENTRY
    std::vector<int32_t> numbers;  // the entry numbers handed out for this copy, in entry order
    uint16_t generation = 0;
    bool open = false;
    bool erased = false;  // an entry was deleted: its details go when the copy is saved
  };

  // The open copy a handle names, or null.
  Copy* byHandle(int32_t handle);
  const Copy* byHandle(int32_t handle) const;
  // The open copy of a frame whose count and pointer are still the host's own.
  Copy* matching(const fx::Frame* frame);
  const Copy* matching(const fx::Frame* frame) const;
  static int32_t handleOf(size_t slot, uint16_t generation);
  static void publish(const Copy& copy, int32_t handle, fx::Frame& frame);
  bool numbersMatch(const Copy& copy);

  std::vector<Copy> copies_;
  std::vector<uint32_t> freeSlots_;
  std::vector<int32_t> scratch_;
  std::vector<int32_t> sortedNumbers_;
};

}  // namespace simhost
