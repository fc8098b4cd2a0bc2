#include "simhost/fx/undo_history.h"

#include <utility>

namespace simhost {

int UndoHistory::open(std::string name) {
  if (nesting_++ == 0) {
    openName_ = std::move(name);
    document_.startRecording();
  }
  return nesting_;
}

bool UndoHistory::close() {
  if (nesting_ == 0) return false;
  if (--nesting_ > 0) return true;
  std::vector<Change> changes = document_.stopRecording();
  if (!changes.empty()) {
    undo_.push_back(Block{std::exchange(openName_, {}), std::move(changes)});
    dropRedo();
  }
  return true;
}

bool UndoHistory::undo() {
  if (nesting_ > 0 || undo_.empty()) return false;
  Block block = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(Block{std::move(block.name), document_.revert(block.changes)});
  document_.recycle(std::move(block.changes));
  return true;
}

bool UndoHistory::redo() {
  if (nesting_ > 0 || redo_.empty()) return false;
  Block block = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(Block{std::move(block.name), document_.revert(block.changes)});
  document_.recycle(std::move(block.changes));
  return true;
}

std::vector<std::string> UndoHistory::undoNames() const {
  std::vector<std::string> names;
  for (const Block& block : undo_) names.push_back(block.name);
  return names;
}

std::vector<std::string> UndoHistory::redoNames() const {
  std::vector<std::string> names;
  for (const Block& block : redo_) names.push_back(block.name);
  return names;
}

void UndoHistory::forget() {
  for (Block& block : undo_) document_.recycle(std::move(block.changes));
  undo_.clear();
  dropRedo();
}

void UndoHistory::dropRedo() {
  for (Block& block : redo_) document_.recycle(std::move(block.changes));
  redo_.clear();
}

}  // namespace simhost
