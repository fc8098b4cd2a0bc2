#pragma once
// The records that hang on an entry by its number (expressions, articulations,
// tuplets, beam breaks, noteheads, tie alterations, accidental positions,
// playback versions) and the smart shapes whose
// ends name entries, as the part commands change them when an entry changes its
// number, gives its notes to another entry or goes.
#include <cstdint>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"

namespace staffsys::parts {

struct PartHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  int32_t versionYear = 2009;
};

class EntryDetails {
 public:
  explicit EntryDetails(PartHost host) : host_(host) {}

  // Every detail record of `from` goes to `to` (indexed records after those `to`
  // has); false when the host refused a write.
  bool move(int32_t from, int32_t to);
  // Deletes every detail record of the entry.
  void remove(int32_t entry);
  // Deletes the details of the entry's notes (noteheads, tie alterations) except
  // those of the note `keptNote` (0: of every note).
  void keepNoteDetails(int32_t entry, uint16_t keptNote);

  // The note-attached expressions of `from` go to `to` (the same entry: they stay),
  // each of a kind placed from the notes lowered by 12 EVPU per staff step the kept
  // note lies above the note it was measured from (`top` or, for one measured from
  // below, `bottom`). False when the host refused a write.
  bool keepExpressions(int32_t from, int32_t to, int top, int bottom, int kept);

  // Deletes the tie alterations of the entry's notes.
  void removeTieAlterations(int32_t entry);
  // Shows the hidden tuplets that start on the entry.
  bool unhideTuplets(int32_t entry);
  // Puts the accidental of a note back where the host places it: deletes the
  // note's accidental position record ('edAC'). The caller clears the flags that
  // announce it.
  void resetAccidentalPosition(int32_t entry, uint16_t noteId);

 private:
  // True when an expression of that definition is placed from the entry's notes:
  // before 2004 every one; from 2004 one without a category, or whose category is
  // of type 3 or 4.
  bool placedFromNotes(int16_t definition, bool textExpression);
  int32_t countOf(uint32_t tag, int32_t entry);

  PartHost host_;
};

// The smart shapes of the document, read once per run: their ends and flags, so
// that a measure finds those on its entries without reading every shape again.
class SmartShapeIndex {
 public:
  explicit SmartShapeIndex(PartHost host) : host_(host) {}
  void load();

  // True when a shape starts or ends on the entry.
  bool attached(int32_t entry) const;
  // Frees the direction of the slurs that start or end on the entry.
  bool unfreezeSlurs(int32_t entry);
  // The shapes that named `from` name `to`.
  bool renumber(int32_t from, int32_t to);
  // The note-attached shapes of the staff that start or end in the measure become
  // attached to the measure (their times stay).
  bool detach(int32_t staff, int32_t measure);

 private:
  struct Shape {
    int32_t number;
    int16_t type;
    uint16_t flags;
    int16_t staff;
    int16_t startMeasure, endMeasure;
    int32_t startEntry, endEntry;
  };
  uint32_t tag() const;
  uint16_t size() const;
  // Loads the record, lets `change` edit it and saves it; false when refused.
  template <class Change>
  bool rewrite(Shape& shape, Change change);

  PartHost host_;
  std::vector<Shape> shapes_;
};

}  // namespace staffsys::parts
