/*
 * Builds the rows the staff list manager shows for one staff system and writes the edited rows
 * back to the document. loadList fills rowTexts, checked and positions from the score's list
 * (system 0) and the current system's list. apply turns checked rows and positions into inserts,
 * removals and moves in systemStaves_ and, with write, saves them inside one undo block.
 * managerState holds the system shown and whether its list may be written. apply(true) clears that
 * flag, so a write must be followed by loadList(true) before the next one. reset and optimize
 * replace the system's list with the global one.
 */
#include "staffsys/manager/slm_kernel.h"

#include <algorithm>

#include "host/records/layouts.h"

namespace staffsys {

namespace ex = records::exentry;
namespace sys = records::staff_system;

// One state serves the whole run and is shared by every kernel and form. The destructor clears
// listValid, so a list read by one kernel is not taken as valid by the next.
ManagerState& managerState() {
  static ManagerState state;
  return state;
}

namespace {

constexpr int kMaxLayers = 4;

// Pads with spaces or cuts to exactly width characters.
void fit(std::string& text, size_t width) { text.resize(width, ' '); }

}  // namespace

TSLMKernel::TSLMKernel(StaffHost& host, int32_t reserved)
    : host_(host),
      systemStaves_(host),
      scoreStaves_(host),
      systemGroups_(host),
      scoreGroups_(host),
      reserved_(reserved),
      pages_(host),
      systems_(host) {}

TSLMKernel::~TSLMKernel() { managerState().listValid = false; }

// Clearing scoreLoaded_ makes the next loadList(true) read the score's list and groups again, e.g.
// after a copy or a scale changed them.
void TSLMKernel::loadSystems() {
  scoreLoaded_ = false;
  systems_.load();
  pages_.load(systems_.count());
}

// Rows count from 0 while staffAt is asked with row + 1, so row 0 asks for place 1 of the score
// list.
int32_t TSLMKernel::staffOfRow(int row) const { return scoreStaves_.staffAt(row + 1); }

bool TSLMKernel::inSystem(int row) const { return systemStaves_.contains(staffOfRow(row)); }

bool TSLMKernel::hasNotes(int32_t staff, int32_t firstMeasure, int32_t endMeasure) {
  const int32_t reported = host_.fx.GetMaxLayers();
  // A reported count outside 1..kMaxLayers is replaced by kMaxLayers, which keeps the layer loop
  // bounded.
  const int layers = reported >= 1 && reported <= kMaxLayers ? reported : kMaxLayers;
  for (int32_t measure = firstMeasure; measure < endMeasure; ++measure)
    for (int layer = 1; layer <= layers; ++layer) {
      fx::Frame frame;
      // A frame that does not load is skipped; a loaded one is freed before any return.
      if (!host_.fx.LoadTGF(staff, measure, layer, &frame)) continue;
      bool found = false;
      // An entry counts only when its flags hold kIsNote, so rests are ignored. Measures
      // firstMeasure..endMeasure-1 are searched, e.g. 5 and 8 search 5, 6 and 7; an empty range
      // gives false.
      for (int i = 0; i < frame.count && !found; ++i)
        found = (ex::flags.get(frame.entries + size_t(i) * ex::kSize) & ex::kIsNote) != 0;
      host_.fx.FreeTGF(&frame);
      if (found) return true;
    }
  return false;
}

std::string TSLMKernel::rowText(bool notes, const std::string& name, int32_t staff, const TGroups& groups,
                                int32_t slots[3]) {
  std::string text = notes ? "*" : " ";
  text += name;
  std::string columns[3];
  int from = 0;
  const int count = groups.countStartingAt(staff);
  for (int k = 0; k < count; ++k) {
    const TGroupRec* group = groups.startingAt(staff, k);
    if (!group) continue;
    // A named group of this one staff fills the name field when the staff's own name is empty,
    // that is when text holds only the marker.
    if (!group->name.empty() && text.size() == 1 && group->first() == staff && group->last() == staff) {
      text += group->name;
      continue;
    }
    // Takes the first free column at or right of the last one used; a slot is free at 0.
    int column = -1;
    for (int j = from; j < 3 && column < 0; ++j)
      if (slots[j] <= 0) column = j;
    if (column < 0) continue;  // three groups are open already: a fourth is not drawn
    columns[column] = group->name.empty() ? "\\" : group->name;
    // The slot keeps the group's last staff so that later rows draw its line, or it is freed at
    // once when the group ends on this staff.
    slots[column] = group->last() == staff ? 0 : group->last();
    from = column;
  }
  fit(text, kRowNameWidth);
  for (int j = 0; j < 3; ++j) {
    fit(columns[j], kGroupColumnWidth);
    // An empty column under an open group draws its line: / on the group's last staff, which frees
    // the slot, and otherwise the broken bar. A group over staves 3 to 5 shows its name at 3, the
    // bar at 4 and / at 5.
    if (columns[j][0] == ' ' && slots[j] > 0) {
      if (slots[j] == staff) {
        columns[j][0] = '/';
        slots[j] = 0;
      } else {
        columns[j][0] = kBrokenBar;
      }
    }
    text += columns[j];
  }
  return text;
}

void TSLMKernel::loadList(bool reload) {
  ManagerState& state = managerState();
  rowTexts.clear();
  checked.clear();
  positions.clear();
  hasRows_ = false;
  if (reload) replaced = false;
  // The hint for system 0 comes once per kernel.
  if (state.currentSystem == 0 && !hintShown) {
    if (showSystemZeroHint) showSystemZeroHint();
    hintShown = true;
  }
  const int32_t number = state.currentSystem;
  if (reload) {
    // The score's list and groups stay as they are while the dialog runs; they are
    // read again with the system table (after Copy and Scale).
    if (!scoreLoaded_) {
      scoreStaves_.load(0);
      scoreGroups_.load(0);
      scoreLoaded_ = true;
    }
    systemStaves_.load(number);
    systemGroups_.load(number);
  }
  if (number > 0 && reload) {
    // The record is copied so that apply can read and set its flags later.
    const StaffSystem* current = systems_.at(number);
    systemRecord_ = current ? current->record : SystemRecord{};
    systemValid_ = current && current->valid();
    // A missing or not optimized system gets one placeholder row, in German when language is 1.
    // hasRows_ stays false and the list is not made valid, so apply does nothing for it.
    if (!current || !current->optimized()) {
      rowTexts.push_back(host_.language == 1 ? "System ist nicht optimiert" : "Staff system is  not optimized");
      checked.push_back(false);
      positions.push_back(0);
      return;
    }
  }
  // The global list has no measures, so no staff is searched for notes.
  if (number == 0) systemValid_ = false;
  int32_t first = 0, end = 0;
  if (systemValid_) {
    first = sys::firstMeasure.get(systemRecord_.data());
    end = sys::endMeasure.get(systemRecord_.data());
  }
  int32_t slots[3] = {0, 0, 0};
  for (TInstrRec& staff : scoreStaves_.list()) {
    staff.hasNotes = systemValid_ && hasNotes(staff.staff(), first, end);
    rowTexts.push_back(rowText(staff.hasNotes, staff.name, staff.staff(), scoreGroups_, slots));
    const int index = systemStaves_.indexOf(staff.staff());
    // indexOf is 0 for a staff not in the system list and 1-based otherwise. In optimizeMode a
    // staff is checked exactly when it has notes.
    checked.push_back(optimizeMode ? staff.hasNotes : index != 0);
    // A staff outside the system sits 200 below the row above, e.g. at -600 under -400, or at 0 on
    // the first row.
    int32_t position = 0;
    if (optimizeMode) position = staff.position();
    else if (index != 0) position = systemStaves_.list()[size_t(index - 1)].position();
    else position = positions.empty() ? 0 : positions.back() - 200;
    positions.push_back(position);
  }
  // optimizeMode lasts for one build only.
  optimizeMode = false;
  hasRows_ = !scoreStaves_.empty();
  modified_ = false;
  // Only a reload makes the list writable.
  if (reload) state.listValid = true;
}

void TSLMKernel::apply(bool write) {
  ManagerState& state = managerState();
  // Nothing is applied for the global list, for a placeholder row, or for a list not read since
  // the last write.
  if (!hasRows_ || !state.listValid || state.currentSystem <= 0) return;
  // After reset, the replaced list must be written even when no row changes.
  if (replaced) modified_ = true;
  for (int row = 0; row < rowCount(); ++row) {
    if (!checked[size_t(row)]) continue;
    // First the positions of rows already in the system are copied into its records.
    const int index = systemStaves_.indexOf(staffOfRow(row));
    if (index == 0) continue;
    TInstrRec& rec = systemStaves_.list()[size_t(index - 1)];
    if (rec.position() != positions[size_t(row)]) {
      rec.setPosition(positions[size_t(row)]);
      modified_ = true;
    }
  }
  int32_t previousChecked = 0;
  for (int row = 0; row < rowCount(); ++row) {
    const int32_t staff = staffOfRow(row);
    const bool present = systemStaves_.contains(staff);
    if (checked[size_t(row)] && !present) {
      // A newly checked staff goes after the last checked staff above it (previousChecked is 0
      // when there is none), and the system's groups are rebuilt from the score's.
      systemStaves_.insertAfter(staff, previousChecked, scoreStaves_);
      modified_ = true;
      systemGroups_.regroupForInserted(staff, systemStaves_, scoreStaves_, scoreGroups_);
    } else if (!checked[size_t(row)] && present) {
      // Groups are adjusted while the staff is still in the list, and only then is it removed.
      systemGroups_.adjustForRemoved(staff, systemStaves_);
      systemStaves_.remove(staff);
      modified_ = true;
    }
    if (checked[size_t(row)]) previousChecked = staff;
    const int index = systemStaves_.indexOf(staff);
    // Each row whose staff is in the system takes that staff's position from the system list,
    // newly inserted ones included.
    if (index != 0) positions[size_t(row)] = systemStaves_.list()[size_t(index - 1)].position();
  }
  // Without write this is a preview: the in-memory list changes, the document does not.
  if (!write) return;
  const bool optimizedBefore = (sys::flags.get(systemRecord_.data()) & sys::kOptimized) != 0;
  // When nothing changed in an optimized system, no undo block is opened, but listValid is cleared
  // as after a write.
  if (!modified_ && optimizedBefore) {
    state.listValid = false;
    return;
  }
  // Each write is one undo block of its own, so that Cancel keeps it undoable.
  const bool blockOpened = host_.fx.StartFinaleEdit(kManagerEditName) != 0;
  if (modified_) {
    systemStaves_.save(state.currentSystem);
    systemGroups_.save(state.currentSystem, &scoreGroups_);
    modified_ = false;
  }
  // A system written for the first time is marked optimized and its record saved.
  if (!optimizedBefore) {
    sys::flags.set(systemRecord_.data(), uint16_t(sys::flags.get(systemRecord_.data()) | sys::kOptimized));
    systems_.save(state.currentSystem, systemRecord_);
  }
  if (blockOpened) host_.fx.EndFinaleEdit();
  state.listValid = false;
}

void TSLMKernel::reset() {
  if (managerState().currentSystem <= 0) return;
  // Every group of the system is marked for deletion, and the global list is taken as the system's
  // list under its number.
  for (TGroupRec& group : systemGroups_.list()) group.deleteMark = 1;
  systemStaves_.load(0);
  systemStaves_.setSystem(managerState().currentSystem);
  systemGroups_.setModified(true);
  replaced = true;
  // A system that was not optimized gets its rows now.
  const StaffSystem* current = systems_.at(managerState().currentSystem);
  if (current) systemValid_ = current->valid();
  // There is no reload, so the rows show the global list just taken rather than the document's
  // system list.
  loadList(false);
}

void TSLMKernel::optimize() {
  if (managerState().currentSystem < 1) return;
  reset();
  // The rows are built again with checks taken from the notes and with global positions, then
  // previewed into the system list.
  optimizeMode = true;
  loadList(false);
  apply(false);
}

}  // namespace staffsys
