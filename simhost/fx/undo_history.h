#pragma once
// Named undo blocks over the document's change journal. Blocks opened inside an
// open block fold into it (the outermost name counts). A closed block that
// changed something goes onto the undo stack and clears the redo stack.
// Undo and redo replay only what the block replaced, never whole snapshots.
#include <string>
#include <vector>

#include "simhost/document/document.h"

namespace simhost {

class UndoHistory {
 public:
  explicit UndoHistory(Document& document) : document_(document) {}

  // Opens a block (or a nested one). Returns the nesting depth after opening.
  int open(std::string name);
  // Closes the innermost block; false when none is open.
  bool close();
  int nesting() const { return nesting_; }

  // Undoes the newest block: the document becomes exactly what it was before it.
  // False when there is nothing to undo or a block is open.
  bool undo();
  // Redoes the newest undone block; false when there is none or a block is open.
  bool redo();

  // Names of the blocks that can be undone / redone, oldest first.
  std::vector<std::string> undoNames() const;
  std::vector<std::string> redoNames() const;

  // What the blocks that can be undone changed: records and entry frames, each
  // counted once, and only when it differs now from what it was before them.
  struct ChangeCount {
    size_t records = 0;
    size_t frames = 0;
  };
  ChangeCount changeCount() const;

  // Drops both stacks: the document changed in a way no block recorded, so
  // replaying older blocks would produce a document that never existed.
  void forget();

  // Exchanges the stacks with another history (each keeps its own document):
  // how the host moves a document and its history to or from the front.
  // Refused (false) while either has a block open.
  bool swapStacks(UndoHistory& other);

 private:
  struct Block {
    std::string name;
    std::vector<Change> changes;
  };

  void dropRedo();

  Document& document_;
  int nesting_ = 0;
  std::string openName_;
  std::vector<Block> undo_;
  std::vector<Block> redo_;
};

}  // namespace simhost
