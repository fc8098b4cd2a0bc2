/*
 * Groups document edits into named blocks. The outermost open() starts the document's recording,
 * and the matching close() turns what was recorded into one undo block, so nested open/close pairs
 * must balance. Undo and redo move a block between the two stacks by replaying it through the
 * document's revert, and keep what revert returns as the block for the opposite direction. Change
 * lists that leave the stacks go back to the document through recycle.
 */
#include "simhost/fx/undo_history.h"

#include <map>
#include <optional>
#include <utility>

namespace simhost {

int UndoHistory::open(std::string name) {
  // Only the outermost open names the block and starts recording; inner opens only deepen the
  // nesting.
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
  // A block that recorded nothing is dropped and leaves the redo stack intact.
  if (!changes.empty()) {
    // std::exchange moves the name out and leaves openName_ empty for the next outermost open.
    undo_.push_back(Block{std::exchange(openName_, {}), std::move(changes)});
    dropRedo();
  }
  return true;
}

bool UndoHistory::undo() {
  if (nesting_ > 0 || undo_.empty()) return false;
  Block block = std::move(undo_.back());
  undo_.pop_back();
  // What revert returns becomes the redo block under the same name, and the replayed list goes
  // back to the document.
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

UndoHistory::ChangeCount UndoHistory::changeCount() const {
  // The first change of a key, oldest block first, holds what it was before all of them.
  std::map<RecordKey, const std::optional<Bytes>*> records;
  std::map<FrameKey, const std::optional<Bytes>*> frames;
  for (const Block& block : undo_) {
    for (const Change& change : block.changes) {
      // try_emplace keeps the first entry per key, so later blocks never overwrite the oldest
      // before-value; the pointers point into undo_, which this const method leaves untouched.
      if (change.kind == Change::Kind::Record) records.try_emplace(change.record, &change.before);
      if (change.kind == Change::Kind::Frame) frames.try_emplace(change.frame, &change.before);
    }
  }
  const auto recordDiffers = [](const Bytes* now, const std::optional<Bytes>& before) {
    // A record counts when it exists now but was absent or different before, or is absent now but
    // existed before: a record set from absent to A and then back to absent across two blocks
    // counts 0.
    return now ? !before || *before != *now : before.has_value();
  };
  // An empty frame and an absent one are the same.
  const auto frameDiffers = [](const Bytes* now, const std::optional<Bytes>& before) {
    const bool nowEmpty = !now || now->empty(), beforeEmpty = !before || before->empty();
    return nowEmpty != beforeEmpty || (!nowEmpty && *now != *before);
  };
  ChangeCount count;
  for (const auto& [key, before] : records) count.records += recordDiffers(document_.record(key), *before) ? 1 : 0;
  for (const auto& [key, before] : frames) count.frames += frameDiffers(document_.frame(key), *before) ? 1 : 0;
  return count;
}

void UndoHistory::forget() {
  for (Block& block : undo_) document_.recycle(std::move(block.changes));
  undo_.clear();
  dropRedo();
}

bool UndoHistory::swapStacks(UndoHistory& other) {
  if (nesting_ != 0 || other.nesting_ != 0) return false;
  undo_.swap(other.undo_);
  redo_.swap(other.redo_);
  return true;
}

void UndoHistory::dropRedo() {
  for (Block& block : redo_) document_.recycle(std::move(block.changes));
  redo_.clear();
}

}  // namespace simhost
