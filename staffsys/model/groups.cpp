/*
 * Reads a system's staff group records from the host, names them, and writes them back after
 * edits. A group's extent is judged by place, not staff number: StaffOrder gives each staff its
 * 1-based position in an instrument list, with 0 for absent, and inRange and rangeSize build on
 * that. TGroups holds the loaded groups with a deleteMark each. adjustForRemoved and
 * regroupForInserted move group bounds or mark groups when staves leave or enter the system. save
 * then deletes the marked records, copies shared name texts, writes the rest and drops the marked
 * rows. A file-wide flag shows the "names not saved" alert once until resetNameAlert clears it.
 */
#include "staffsys/model/groups.h"

#include <algorithm>

#include "staffsys/model/instruments.h"

namespace staffsys {

namespace g = records::staff_group;

namespace {
// Shared by every TGroups; once set, later saves in extended-name mode stay silent until
// resetNameAlert.
bool gNameAlertShown = false;
constexpr const char* kNamesNotSaved = "Group names will not be saved - we loaded Quirebench names!";

// Tries each id from kFirstId to kLastId and skips ids whose load fails, so the result is in id
// order and may have gaps.
std::vector<TGroupRec> readGroups(StaffHost& host, int32_t system) {
  std::vector<TGroupRec> groups;
  for (int32_t id = g::kFirstId; id <= g::kLastId; ++id) {
    TGroupRec group;
    // Reset for every id because load takes the buffer size in and may change it.
    uint32_t size = g::kSize;
    if (!host.records.load(g::kTag, system, id, group.record.data(), &size)) continue;
    group.id = int16_t(id);
    groups.push_back(group);
  }
  return groups;
}

// Full name first, short name as fallback; empty when both are missing or empty.
std::string textOf(StaffHost& host, const TGroupRec& group) {
  NameTexts texts(host);
  std::string name = texts.read(group.fullNameText()).value_or("");
  if (name.empty()) name = texts.read(group.shortNameText()).value_or("");
  return name;
}

// True for names under 6 characters made only of digits, dots, spaces and the letters i, v, x,
// such as "2" or "III."; an empty name never counts.
bool onlyPartNumber(const std::string& name) {
  return !name.empty() && name.size() < 6 &&
         name.find_first_not_of(" .0123456789ivxIVX") == std::string::npos;
}

// The order of a system's staves: its own list, or the global list for a system
// that is not optimized.
StaffOrder orderOf(StaffHost& host, int32_t system) {
  TInstruments list(host);
  list.load(system);
  // System 0 holds the global list, which stands in when a system has no list of its own.
  if (list.empty() && system != 0) list.load(0);
  return StaffOrder::of(list);
}

// The group name of a staff (by the extended rules) among `groups`, with its place in the group.
std::string groupNameOfStaff(StaffHost& host, const std::vector<TGroupRec>& groups, const StaffOrder& order,
                             int32_t staff) {
  // The innermost group around the staff wins; on equal size the earlier group stays, because only
  // a strictly smaller range replaces it.
  const TGroupRec* smallest = nullptr;
  int around = 0;
  for (const TGroupRec& group : groups) {
    if (!inRange(order, group, staff)) continue;
    ++around;
    if (!smallest || rangeSize(order, group) < rangeSize(order, *smallest)) smallest = &group;
  }
  if (!smallest) return {};
  std::string name = textOf(host, *smallest);
  // If the innermost group has no text but two or more groups contain the staff, the first
  // containing group with a text lends its name, while n and k below still come from the innermost
  // group.
  if (name.empty() && around >= 2) {
    for (const TGroupRec& group : groups) {
      if (!inRange(order, group, staff)) continue;
      name = textOf(host, group);
      if (!name.empty()) break;
    }
  }
  if (name.empty()) return {};
  const int n = rangeSize(order, *smallest);
  // k is the staff's 1-based place inside the group: with the group at places 4..6 and the staff
  // at 5, n=3 and k=2 give "Name [2/3]"; a two-staff group gives upper or lower instead.
  const int k = order.place(staff) - order.place(smallest->first()) + 1;
  if (n == 2)
    return name + " [" + (k == 1 ? (host.language == 1 ? "oben" : "upper") : (host.language == 1 ? "unten" : "lower")) +
           "]";
  return name + " [" + std::to_string(k) + "/" + std::to_string(n) + "]";
}
}  // namespace

// 1-based place, or 0 when the staff is not in the list; callers treat 0 as absent.
int StaffOrder::place(int32_t staff) const {
  const auto it = std::find(staves.begin(), staves.end(), staff);
  return it == staves.end() ? 0 : int(it - staves.begin()) + 1;
}

StaffOrder StaffOrder::of(const TInstruments& list) {
  StaffOrder order;
  for (const TInstrRec& rec : list.list()) order.staves.push_back(rec.staff());
  return order;
}

// All three staves must be present, and the places are compared, so staff numbers that run out of
// order still fall in range.
bool inRange(const StaffOrder& order, const TGroupRec& group, int32_t staff) {
  const int first = order.place(group.first());
  const int last = order.place(group.last());
  const int at = order.place(staff);
  return first != 0 && last != 0 && at != 0 && first <= at && at <= last;
}

// Inclusive count, e.g. first at place 3 and last at 5 gives 3; 0 when the first staff is absent
// or the last comes before it, which includes an absent last.
int rangeSize(const StaffOrder& order, const TGroupRec& group) {
  const int first = order.place(group.first());
  const int last = order.place(group.last());
  return first != 0 && last >= first ? last - first + 1 : 0;
}

// The group name is looked up only when the staff's own name is empty or only a part number, first
// in this system and then in system 0.
std::string extendedStaffName(StaffHost& host, int32_t staff, int32_t system) {
  const StaffNameTexts texts = staffNameTexts(host, staff);
  NameTexts names(host);
  std::string own = names.read(texts.full).value_or("");
  if (own.empty()) own = names.read(texts.abbreviated).value_or("");

  std::string group;
  if (own.empty() || onlyPartNumber(own)) {
    group = groupNameOfStaff(host, readGroups(host, system), orderOf(host, system), staff);
    if (group.empty() && system != 0) group = groupNameOfStaff(host, readGroups(host, 0), orderOf(host, 0), staff);
  }
  std::string name;
  // No own name gives the group name or "#" plus the staff number; a part number with a group
  // gives "group (own)"; otherwise the own name stands.
  if (own.empty())
    name = !group.empty() ? group : std::string(host.language == 1 ? "System" : "Staff") + " #" + std::to_string(staff);
  else if (onlyPartNumber(own) && !group.empty())
    name = group + " (" + own + ")";
  else
    name = own;
  // The 0x0004 bit of the staff's text flags appends the same suffix in either language.
  if (texts.flags & 0x0004) name += host.language == 1 ? " (transp.)" : " (transp.)";
  return name;
}

// A group without a text of its own is shown as "[first...last]" using the extended names of its
// end staves.
std::string extendedGroupName(StaffHost& host, const TGroupRec& group, int32_t system) {
  std::string name = textOf(host, group);
  if (!name.empty()) return name;
  return "[" + extendedStaffName(host, group.first(), system) + "..." + extendedStaffName(host, group.last(), system) +
         "]";
}

void TGroups::resetNameAlert() { gNameAlertShown = false; }

// Extended names are used only when asked for and the host was invoked before; skipOneStaff drops
// single-staff groups and makeNames labels unnamed ones "[Group id]".
void TGroups::load(int32_t system, LoadOptions options) {
  system_ = system;
  list_.clear();
  extendedNames_ = options.extendedNames && host_->invokedBefore;
  for (TGroupRec& group : readGroups(*host_, system)) {
    if (options.skipOneStaff && group.first() == group.last()) continue;
    group.name = extendedNames_ ? extendedGroupName(*host_, group, system) : textOf(*host_, group);
    if (group.name.empty() && options.makeNames) group.name = "[Group " + std::to_string(group.id) + "]";
    list_.push_back(std::move(group));
  }
  loaded_ = list_.size();
  modified_ = false;
}

// Order: delete marked records, copy texts, save the unmarked rows, then drop marked rows from the
// list. Every save is tried, because the call comes before `&& ok`.
bool TGroups::save(int32_t system, const TGroups* scoreGroups, bool force) {
  bool ok = true;
  for (const TGroupRec& group : list_)
    if (group.deleteMark) host_->fx.DeleteEData(g::kTag, system, group.id, 0);
  // In extended-name mode the names are derived, not stored texts, so nothing is copied and the
  // alert is shown instead.
  const bool copyTexts = scoreGroups != nullptr || force;
  if (copyTexts && extendedNames_) {
    if (!gNameAlertShown) host_->fx.AlertMessage(kNamesNotSaved);
    gNameAlertShown = true;
  } else if (copyTexts) {
    NameTexts texts(*host_);
    // A zero text is never copied and force copies every other one; otherwise only texts also used
    // by a score group are copied, and the id from texts.copy is stored in the record.
    const auto shared = [&](int32_t text) {
      if (text == 0) return false;
      if (force) return true;
      for (const TGroupRec& score : scoreGroups->list())
        if (score.fullNameText() == text || score.shortNameText() == text) return true;
      return false;
    };
    for (TGroupRec& group : list_) {
      if (group.deleteMark) continue;
      if (shared(group.fullNameText()))
        g::fullNameText.set(group.record.data(), int16_t(texts.copy(group.fullNameText())));
      if (shared(group.shortNameText()))
        g::shortNameText.set(group.record.data(), int16_t(texts.copy(group.shortNameText())));
    }
  }
  for (const TGroupRec& group : list_)
    if (!group.deleteMark) ok = host_->records.save(g::kTag, system, group.id, group.record.data(), g::kSize) && ok;
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](const TGroupRec& group) { return group.deleteMark != 0; }),
              list_.end());
  system_ = system;
  modified_ = false;
  return ok;
}

// Marked groups are skipped here and in startingAt, whose k is 0-based in list order and runs from
// 0 to countStartingAt minus 1.
int TGroups::countStartingAt(int32_t staff) const {
  return int(std::count_if(list_.begin(), list_.end(),
                           [&](const TGroupRec& group) { return !group.deleteMark && group.first() == staff; }));
}

const TGroupRec* TGroups::startingAt(int32_t staff, int k) const {
  for (const TGroupRec& group : list_)
    if (!group.deleteMark && group.first() == staff && k-- == 0) return &group;
  return nullptr;
}

TGroupRec* TGroups::find(int16_t id) {
  for (TGroupRec& group : list_)
    if (group.id == id) return &group;
  return nullptr;
}

// One above the highest id, marked groups included; 1 for an empty list.
int16_t TGroups::nextId() const {
  int16_t highest = 0;
  for (const TGroupRec& group : list_) highest = std::max(highest, group.id);
  return int16_t(highest + 1);
}

// above and below are the staff's neighbours in the list order, 0 at either edge or when the staff
// is absent: with order [7,3,9], removing 3 gives 7 and 9.
void TGroups::adjustForRemoved(int32_t staff, const TInstruments& list) {
  const StaffOrder order = StaffOrder::of(list);
  const int at = order.place(staff);
  const int32_t above = at > 1 ? order.staves[size_t(at) - 2] : 0;
  const int32_t below = at != 0 && at < int(order.staves.size()) ? order.staves[size_t(at)] : 0;
  for (TGroupRec& group : list_) {
    // A group starting at the removed staff starts at the next staff if that staff is still inside
    // the group; otherwise it is marked, and so is a single-staff group.
    if (group.first() == staff) {
      if (group.last() != staff && below != 0 && inRange(order, group, below))
        group.setFirst(below);
      else
        group.deleteMark = 1;
      modified_ = true;
    }
    // Groups already marked above are left alone here.
    if (group.last() == staff && !group.deleteMark) {
      if (above != 0 && inRange(order, group, above))
        group.setLast(above);
      else
        group.deleteMark = 1;
      modified_ = true;
    }
  }
}

namespace {
std::string withoutTrailingDot(std::string name) {
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}
// Matches when either name is a prefix of the other, so an empty name matches any.
bool namesMatch(const std::string& a, const std::string& b) {
  return a.starts_with(b) || b.starts_with(a);
}
}  // namespace

// For each score group around the inserted staff, in global order, a system group is reused when
// its name and bracket kind match and, among the system's staves other than the new one, it covers
// exactly the score group's staves. Otherwise a copy of the score group is added.
void TGroups::regroupForInserted(int32_t staff, const TInstruments& list, const TInstruments& global,
                                 const TGroups& scoreGroups) {
  const StaffOrder globalOrder = StaffOrder::of(global);
  const auto present = [&](int32_t id) { return list.contains(id); };
  for (const TGroupRec& score : scoreGroups.list()) {
    if (!inRange(globalOrder, score, staff)) continue;
    TGroupRec* match = nullptr;
    for (TGroupRec& group : list_) {
      if (!namesMatch(withoutTrailingDot(group.name), score.name) || group.bracketKind() != score.bracketKind())
        continue;
      bool fits = true;
      for (const TInstrRec& rec : list.list()) {
        const bool inGroup = inRange(globalOrder, group, rec.staff());
        const bool inScore = inRange(globalOrder, score, rec.staff());
        if (inGroup && !inScore) fits = false;
        if (rec.staff() != staff && inScore && !inGroup) fits = false;
      }
      if (fits) {
        match = &group;
        break;
      }
    }
    if (match) {
      const int at = globalOrder.place(staff);
      // The matched group first widens to take in the new staff, then both ends are pulled inward
      // to the first and last staves the system holds.
      if (globalOrder.place(match->first()) == 0 || at < globalOrder.place(match->first())) match->setFirst(staff);
      if (globalOrder.place(match->last()) == 0 || at > globalOrder.place(match->last())) match->setLast(staff);
      match->deleteMark = 0;
      // Shrink to the staves the system shows.
      const int first = globalOrder.place(match->first());
      const int last = globalOrder.place(match->last());
      for (int p = first; p <= last; ++p)
        if (present(globalOrder.staves[size_t(p) - 1])) {
          match->setFirst(globalOrder.staves[size_t(p) - 1]);
          break;
        }
      for (int p = last; p >= first; --p)
        if (present(globalOrder.staves[size_t(p) - 1])) {
          match->setLast(globalOrder.staves[size_t(p) - 1]);
          break;
        }
      modified_ = true;
      continue;
    }
    TGroupRec copy = score;
    copy.deleteMark = 0;
    int first = globalOrder.place(copy.first());
    // Both ends walk inward past staves the system lacks; a walk past either end of the global
    // order takes the inserted staff.
    while (!present(copy.first())) {
      ++first;
      copy.setFirst(first <= int(globalOrder.staves.size()) ? globalOrder.staves[size_t(first) - 1] : staff);
    }
    int last = globalOrder.place(copy.last());
    while (!present(copy.last())) {
      --last;
      copy.setLast(last >= 1 ? globalOrder.staves[size_t(last) - 1] : staff);
    }
    copy.id = nextId();
    list_.push_back(std::move(copy));
    modified_ = true;
  }
}

// Name of the innermost named group around the staff plus a space, skipping marked groups and
// names made up as "[...]"; empty when none qualifies.
std::string TGroups::smallestGroupPrefix(int32_t staff, const StaffOrder& order) const {
  const TGroupRec* best = nullptr;
  for (const TGroupRec& group : list_) {
    if (group.deleteMark || group.name.empty() || group.name.front() == '[' || !inRange(order, group, staff)) continue;
    if (!best || rangeSize(order, group) < rangeSize(order, *best)) best = &group;
  }
  return best ? best->name + " " : std::string();
}

}  // namespace staffsys
