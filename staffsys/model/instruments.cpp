/*
 * Keeps a staff system's usage records as an in-memory list of TInstrRec and names each staff.
 * load reads records from index 0 up to the first one the host cannot load. save writes the list
 * back as indices 0..n-1 and deletes the stored records after them. insertAfter and remove edit
 * the list in place and shift the positions of the staves below, so the vertical spacing stays
 * consistent. createCopy and reloadWhenMissing reload through load, using the system and naming
 * rule kept from the last load or save.
 */
#include "staffsys/model/instruments.h"

#include <algorithm>

#include "staffsys/model/names.h"

namespace staffsys {

namespace u = records::staff_usage;
namespace st = records::staff;

TInstrRec TInstrRec::of(int32_t staff, int32_t position) {
  TInstrRec rec;
  u::staff.set(rec.usage.data(), int16_t(staff));
  rec.setPosition(position);
  return rec;
}

// When the staff record cannot be loaded, `found` stays false and both text ids stay 0. Callers
// can therefore tell an absent record from a staff without names.
StaffNameTexts staffNameTexts(StaffHost& host, int32_t staff) {
  StaffNameTexts texts;
  uint8_t spec[st::kSize] = {};
  uint32_t size = st::kSize;
  if (!host.records.load(st::kTag, staff, 0, spec, &size)) return texts;
  texts.full = st::fullNameText.get(spec);
  texts.abbreviated = st::shortNameText.get(spec);
  texts.flags = st::flags.get(spec);
  texts.found = true;
  return texts;
}

std::string TInstruments::plainName(StaffHost& host, int32_t staff) {
  const StaffNameTexts texts = staffNameTexts(host, staff);
  NameTexts names(host);
  std::string name = names.read(texts.full).value_or("");
  if (name.empty()) name = names.read(texts.abbreviated).value_or("");
  // With host.language 1 the fallback reads "[System n]"; otherwise it reads "[Staff n]".
  if (name.empty()) name = (host.language == 1 ? "[System " : "[Staff ") + std::to_string(staff) + "]";
  return name;
}

void TInstruments::load(int32_t system, StaffNames names) {
  system_ = system;
  names_ = names;
  list_.clear();
  // The first index that fails to load ends the list, so a gap hides every later record. loaded_
  // counts only the entries kept after unusable and repeated staves are skipped.
  for (int32_t index = 0; index <= u::kMaxIndex; ++index) {
    TInstrRec rec;
    uint32_t size = u::kSize;
    if (!host_->records.load(u::kTag, system, index, rec.usage.data(), &size)) break;
    if (rec.staff() < 1 || contains(rec.staff())) continue;  // unusable or listed twice: its first place counts
    list_.push_back(rec);
  }
  loaded_ = list_.size();
  // Extended names are used only when they are asked for and the plug-in was invoked before;
  // otherwise every staff gets its plain name.
  const bool extended = names == StaffNames::extended && host_->invokedBefore;
  for (TInstrRec& rec : list_)
    rec.name = extended ? extendedStaffName(*host_, rec.staff(), system) : plainName(*host_, rec.staff());
}

bool TInstruments::save(int32_t system) {
  bool ok = true;
  for (size_t i = 0; i < list_.size(); ++i)
    ok = host_->records.save(u::kTag, system, int32_t(i), list_[i].usage.data(), u::kSize) && ok;
  // Deletion stops at the first index the host cannot delete, which is taken to be the end of the
  // old records.
  for (int32_t index = int32_t(list_.size()); index <= u::kMaxIndex; ++index)
    if (!host_->fx.DeleteEData(u::kTag, system, index, 0)) break;
  system_ = system;
  loaded_ = list_.size();
  return ok;
}

int TInstruments::indexOf(int32_t staff) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i].staff() == staff) return int(i) + 1;
  return 0;
}

int32_t TInstruments::staffAt(int index) const {
  if (index < 1 || index > int(list_.size())) return 0;
  return list_[size_t(index) - 1].staff();
}

namespace {
// A gap of less than 100 EVPU downward is too small to separate two staves.
int32_t atLeastAStaff(int32_t gap) { return gap >= -99 ? -200 : gap; }
}  // namespace

void TInstruments::insertAfter(int32_t staff, int32_t after, const TInstruments& global) {
  if (contains(staff)) return;
  const int k = global.indexOf(staff);
  const auto globalPosition = [&](int index) { return global.list()[size_t(index) - 1].position(); };
  TInstrRec rec = k != 0 ? global.list()[size_t(k) - 1] : TInstrRec::of(staff, 0);
  rec.hasNotes = false;
  // Gaps are negative because positions grow downward. For example, global positions -300 and -600
  // give gapBelow -300. A staff that is last in the global list, or not in it at all, gets -200.
  const int32_t gapBelow = k != 0 && k < int(global.size()) ? globalPosition(k + 1) - globalPosition(k) : -200;

  if (list_.empty()) {
    list_.push_back(rec);
    return;
  }
  const int j = after == 0 ? 0 : indexOf(after);
  if (j == 0) {
    // At the top: the staff takes the top place and the others move down.
    const int32_t shift = atLeastAStaff(gapBelow);
    rec.setPosition(list_.front().position());
    for (TInstrRec& other : list_) other.setPosition(other.position() + shift);
    list_.insert(list_.begin(), rec);
    return;
  }
  const auto position = [&](int index) { return list_[size_t(index) - 1].position(); };
  const bool bottom = j == int(list_.size());
  // Below the bottom staff there is no staff to keep a distance to: the gap the
  // staff has below it in the global list stands in for it, and nothing moves.
  const int32_t gapAfterP = bottom ? atLeastAStaff(gapBelow) : position(j + 1) - position(j);
  const int32_t gapAboveP = j > 1 ? position(j) - position(j - 1) : gapAfterP;
  const int32_t gapAboveS = k >= 2 ? globalPosition(k) - globalPosition(k - 1) : gapBelow;
  // The new staff sits at the average of its gap above in the global list and the anchor's own gap
  // above. For example, -300 and -250 give -275, so the staff goes 275 EVPU below the anchor.
  const int32_t o = atLeastAStaff((gapAboveS + gapAboveP) / 2);
  rec.setPosition(position(j) + o);
  if (!bottom) {
    // w is the distance from where the next staff should sit to where it is now. For example:
    // anchor -500, new staff -775, gapBelow -300, gapAfterP -250 gives a target of -1050. The next
    // staff is at -750, so w is -300.
    int32_t w = rec.position() + (gapBelow + gapAfterP) / 2 - position(j + 1);
    w = atLeastAStaff(w);
    for (size_t i = size_t(j); i < list_.size(); ++i) list_[i].setPosition(list_[i].position() + w);
  }
  list_.insert(list_.begin() + j, rec);
}

void TInstruments::remove(int32_t staff) {
  const int index = indexOf(staff);
  if (index == 0) return;
  const size_t at = size_t(index) - 1;
  if (at + 1 < list_.size()) {
    // d is the removed staff's gap to the next staff. For example, -300 to -600 gives -300, so
    // every staff below moves 300 EVPU up.
    const int32_t d = list_[at + 1].position() - list_[at].position();
    for (size_t i = at + 1; i < list_.size(); ++i) list_[i].setPosition(list_[i].position() - d);
  }
  list_.erase(list_.begin() + std::ptrdiff_t(at));
}

bool TInstruments::reloadWhenMissing(int32_t staff) {
  uint32_t size = 0;
  bool missing = false;
  if (staff != 0) {
    const int index = indexOf(staff);
    // A staff that is not in the list counts as missing, as does one whose record at its stored
    // index no longer loads.
    missing = index == 0 || !host_->records.load(u::kTag, system_, index - 1, nullptr, &size);
  } else if (!list_.empty()) {
    missing = !host_->records.load(u::kTag, system_, int32_t(list_.size()) - 1, nullptr, &size);
  }
  if (missing) load(system_, names_);
  return missing;
}

int32_t TInstruments::createCopy(int index, bool copyNames, bool clearField12) {
  const int32_t original = staffAt(index);
  if (original == 0) return 0;
  int32_t created = 0;
  if (!host_->fx.CreateStaffCopy(original, &created) || created <= 0) return 0;
  uint8_t spec[st::kSize] = {};
  uint32_t size = st::kSize;
  if (host_->records.load(st::kTag, created, 0, spec, &size)) {
    NameTexts texts(*host_);
    const int32_t full = st::fullNameText.get(spec);
    const int32_t abbreviated = st::shortNameText.get(spec);
    // Without copyNames both name text ids become 0, so the copy has no names. With copyNames it
    // gets new texts rather than sharing the original's.
    st::fullNameText.set(spec, int16_t(copyNames ? texts.copy(full) : 0));
    st::shortNameText.set(spec, int16_t(copyNames ? texts.copy(abbreviated) : 0));
    if (clearField12) records::Field<int16_t>{12}.set(spec, 0);
    host_->records.save(st::kTag, created, 0, spec, st::kSize);
  }
  // The list is reloaded so that it shows the new staff wherever the host placed it.
  load(system_, names_);
  return created;
}

}  // namespace staffsys
