#include "staffsys/tools/update_groups.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "staffsys/model/groups.h"
#include "staffsys/model/instruments.h"
#include "staffsys/model/staff_systems.h"

namespace staffsys {

namespace g = records::staff_group;

namespace {

// The 16-bit words each option copies, by byte offset.
constexpr uint16_t kInstrumentWords[] = {0, 2};
constexpr uint16_t kNamePositionWords[] = {6, 8, 24, 26};
constexpr uint16_t kBracketWords[] = {10, 14, 18};
constexpr uint16_t kOtherWords[] = {20, 28};

template <size_t N>
void copyWords(TGroupRec& to, const TGroupRec& from, const uint16_t (&offsets)[N]) {
  for (uint16_t offset : offsets) records::Field<int16_t>{offset}.set(to.record.data(), records::Field<int16_t>{offset}.get(from.record.data()));
}

// A score group trimmed to the staves of one system.
bool trim(const TGroupRec& score, const TInstruments& scoreList, const TInstruments& system, TGroupRec& trimmed) {
  const int first = scoreList.indexOf(score.first());
  const int last = scoreList.indexOf(score.last());
  if (first == 0 || last == 0) return false;
  int32_t top = 0, bottom = 0;
  for (int i = first; i <= last; ++i) {
    const int32_t staff = scoreList.staffAt(i);
    if (!system.contains(staff)) continue;
    if (top == 0) top = staff;
    bottom = staff;
  }
  if (top == 0) return false;
  trimmed = score;
  trimmed.deleteMark = 0;
  trimmed.setFirst(top);
  trimmed.setLast(bottom);
  return true;
}

// Writes the text of the score group's name text into the system group's own
// text, when they differ. A text the system group shares with another group or a
// staff is first replaced by a copy of its own, so that no other name changes.
void updateName(StaffHost& host, TGroupRec& group, const TGroupRec& score, const records::Field<int16_t>& field) {
  NameTexts texts(host);
  const int32_t scoreText = field.get(score.record.data());
  const int32_t ownText = field.get(group.record.data());
  const std::string wanted = texts.readRaw(scoreText).value_or("");
  const std::optional<std::string> current = texts.readRaw(ownText);
  if (current.value_or("") == wanted) return;
  if (ownText == 0 || !current) {
    if (!wanted.empty()) field.set(group.record.data(), int16_t(texts.create(wanted)));
    return;
  }
  // The text is shared when any record other than this group names it (the
  // group's own stored record names it once).
  bool shared = ownText == scoreText;
  if (!shared) {
    // Count the names of this text: the group itself names it once in the document.
    int32_t key1 = INT32_MIN, key2 = INT32_MIN, inci = INT32_MIN;
    int uses = 0;
    uint8_t bytes[g::kSize];
    while (host.fx.NextEData(g::kTag, &key1, &key2, &inci)) {
      uint32_t size = g::kSize;
      if (host.records.load(g::kTag, key1, key2, bytes, &size) &&
          (g::fullNameText.get(bytes) == ownText || g::shortNameText.get(bytes) == ownText))
        ++uses;
    }
    shared = uses > 1;
    namespace st = records::staff;
    key1 = key2 = inci = INT32_MIN;
    uint8_t spec[st::kSize];
    while (!shared && host.fx.NextEData(st::kTag, &key1, &key2, &inci)) {
      uint32_t size = st::kSize;
      if (host.records.load(st::kTag, key1, key2, spec, &size) &&
          (st::fullNameText.get(spec) == ownText || st::shortNameText.get(spec) == ownText))
        shared = true;
    }
  }
  if (shared)
    field.set(group.record.data(), int16_t(texts.create(wanted)));
  else
    texts.write(ownText, wanted);
}

}  // namespace

UpdateGroupsResult updateGroups(UpdateGroupsHost& host, const UpdateGroupsOptions& options,
                                const StaffNotices& notices) {
  UpdateGroupsResult result;
  StaffHost& staff = host.staff;
  staff.fx.UpdateLayout(1, 0);
  TStaffSystems systems(staff);
  systems.load();
  int first = systems.systemOfMeasure(host.firstMeasure);
  int last = systems.systemOfMeasure(host.lastMeasure);
  if (first == 0 || last == 0 || last < first) {
    if (!notices.ask(messages::kSelectionNotRecognized)) return result;
    first = 1;
    last = systems.count();
  }

  TGroups scoreGroups(staff);
  scoreGroups.load(0);
  TInstruments scoreList(staff);
  scoreList.load(0, StaffNames::extended);
  const bool noneSelected =
      std::none_of(options.selectedGroups.begin(), options.selectedGroups.end(), [](uint8_t on) { return on != 0; });
  const auto selected = [&](size_t index) {
    return options.rebuild || noneSelected ||
           (index < options.selectedGroups.size() && options.selectedGroups[index] != 0);
  };

  if (!host.startMassEdit(last - first + 1)) return result;
  bool ambiguityShown = false;
  for (int number = first; number <= last; ++number) {
    if (!host.progress(number - first + 1)) {
      result.cancelled = true;
      break;
    }
    TGroups groups(staff);
    groups.load(number);
    // The name texts the system's groups had: those that nothing names after the
    // save belonged to groups that went, and go with them.
    std::vector<int32_t> goneTexts;
    for (const TGroupRec& group : groups.list()) {
      goneTexts.push_back(group.fullNameText());
      goneTexts.push_back(group.shortNameText());
    }
    TInstruments list(staff);
    list.load(number);
    bool changed = false;
    if (options.rebuild)
      for (TGroupRec& group : groups.list()) {
        group.deleteMark = 1;
        changed = true;
      }

    for (size_t index = 0; index < scoreGroups.list().size(); ++index) {
      if (!selected(index)) continue;
      const TGroupRec& score = scoreGroups.list()[index];
      TGroupRec trimmed;
      if (!trim(score, scoreList, list, trimmed)) continue;

      TGroupRec* match = nullptr;
      if (!options.rebuild) {
        int best = 0, ties = 0;
        for (TGroupRec& group : groups.list()) {
          int points = group.name == score.name ? 1 : 0;
          if (!options.identifyByName && group.first() == trimmed.first() && group.last() == trimmed.last()) ++points;
          if (points > best) {
            best = points;
            ties = 1;
            match = &group;
          } else if (points == best && points > 0) {
            ++ties;
          }
        }
        if (best > 0 && ties > 1) {
          if (!ambiguityShown) notices.show(messages::kAmbiguousGroup);
          ambiguityShown = true;
          continue;
        }
      }
      if (match) {
        if (options.instruments) copyWords(*match, trimmed, kInstrumentWords);
        if (options.names) {
          updateName(staff, *match, trimmed, g::fullNameText);
          updateName(staff, *match, trimmed, g::shortNameText);
        }
        if (options.namePositions) copyWords(*match, trimmed, kNamePositionWords);
        if (options.brackets) copyWords(*match, trimmed, kBracketWords);
        if (options.otherFlags) copyWords(*match, trimmed, kOtherWords);
        changed = true;
      } else if (options.addNew || options.rebuild) {
        // A group that is being rebuilt gives its id to the score group; a group
        // that stays keeps it, and the score group takes the next free id.
        auto same = std::find_if(groups.list().begin(), groups.list().end(),
                                 [&](const TGroupRec& group) { return group.id == trimmed.id; });
        if (same != groups.list().end() && same->deleteMark) {
          groups.list().erase(same);
        } else if (same != groups.list().end()) {
          trimmed.id = groups.nextId();
        }
        groups.list().push_back(trimmed);
        changed = true;
      }
    }
    if (changed) {
      groups.save(number, &scoreGroups);
      NameTexts texts(staff);
      std::sort(goneTexts.begin(), goneTexts.end());
      goneTexts.erase(std::unique(goneTexts.begin(), goneTexts.end()), goneTexts.end());
      for (int32_t text : goneTexts)
        if (text > 0 && !texts.named(text)) texts.remove(text);
      ++result.systemsChanged;
    }
  }
  host.endMassEdit(result.cancelled);
  result.success = !result.cancelled;
  return result;
}

}  // namespace staffsys
