/*
 * Copies, scales and aligns the staff lists of staff systems. copyOptimization copies one system's
 * staff list and groups onto a range of targets: it deletes each target's groups and their
 * orphaned name texts first, then marks the target optimized. scaleStaffPositions finds the span
 * of selected staves in each optimized system and passes their positions to scalePositions. That
 * function stretches or compresses their distances from the top staff. alignFacingPages pairs each
 * system with the system at the same index on the facing page and moves shared staves down until
 * they sit at equal heights, allowing for differing page heights. Each tool loads TStaffSystems
 * first and reports the number of changed systems in a ToolResult.
 */
#include "staffsys/tools/system_optimization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "staffsys/model/groups.h"
#include "staffsys/model/instruments.h"
#include "staffsys/model/staff_systems.h"

namespace staffsys {

namespace sy = records::staff_system;

namespace {

// Deletes the groups of a system and the name texts that nothing else names then.
void deleteGroups(StaffHost& host, int32_t system) {
  TGroups groups(host);
  groups.load(system);
  // The name texts are gathered before the save, so that any the deleted groups alone named can be
  // found afterwards.
  std::vector<int32_t> texts;
  for (TGroupRec& group : groups.list()) {
    group.deleteMark = 1;
    texts.push_back(group.fullNameText());
    texts.push_back(group.shortNameText());
  }
  groups.save(system, nullptr);
  NameTexts names(host);
  // Sorting and dropping duplicates checks each text once, even when full and short names share
  // one.
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  for (int32_t text : texts)
    if (text > 0 && !names.named(text)) names.remove(text);
}

bool sameStaves(const TInstruments& source, const TInstruments& target) {
  // With equal sizes, every target staff being in the source means the same staves; their order is
  // not compared.
  if (source.size() != target.size()) return false;
  return std::all_of(target.list().begin(), target.list().end(),
                     [&](const TInstrRec& rec) { return source.contains(rec.staff()); });
}

// Marks the system optimized; on Finale 2001 and 2002 its first field also holds
// the low 16 bits of the first staff's position. Saves when anything changed.
bool markOptimized(StaffHost& host, TStaffSystems& systems, int number, const TInstruments& list) {
  const StaffSystem* system = systems.at(number);
  if (!system) return false;
  SystemRecord record = system->record;
  // ORs in the optimized bit so the other flag bits are kept.
  sy::flags.set(record.data(), uint16_t(sy::flags.get(record.data()) | sy::kOptimized));
  if ((host.versionYear == 2001 || host.versionYear == 2002) && !list.empty())
    sy::firstWord.set(record.data(), int16_t(uint16_t(uint32_t(list.list().front().position()) & 0xFFFF)));
  // An unchanged record is not saved, and the function reports false.
  if (record == system->record) return false;
  return systems.save(number, record);
}

}  // namespace

int copyTargets(StaffHost& host, const CopyOptions& options) {
  TStaffSystems systems(host);
  systems.load();
  const int last = std::min<int>(options.last, systems.count());
  // For example, first 2 and last 999 over 10 systems give 9 targets; a first past the end gives
  // 0.
  return std::max(0, last - options.first + 1);
}

ToolResult copyOptimization(StaffHost& host, const CopyOptions& options, const StepProgress& progress,
                            const StaffNotices& notices) {
  ToolResult result;
  TStaffSystems systems(host);
  systems.load();
  // An empty score succeeds with nothing changed.
  if (systems.count() == 0) {
    result.success = true;
    return result;
  }
  // From 0 names the global list; only numbers above the system count are rejected.
  if (options.from < 0 || options.from > systems.count()) {
    notices.show(messages::kInvalidFrom);
    return result;
  }
  const int last = std::min<int>(options.last, systems.count());

  TGroups sourceGroups(host);
  sourceGroups.load(options.from);
  TInstruments source(host);
  source.load(options.from, StaffNames::extended);
  if (source.empty()) {
    notices.show(messages::kFromNotOptimized);
    return result;
  }

  for (int target = options.first; target <= last; ++target) {
    // The step counts from 1 at `first`, matching copyTargets. Cancelling returns without success,
    // and targets already written stay saved.
    if (progress && !progress(target - options.first + 1)) {
      result.cancelled = true;
      return result;
    }
    // A system copied onto itself would only gain duplicate name texts.
    if (target == options.from) continue;
    TInstruments list(host);
    list.load(target);
    // An empty staff list marks a system that is not optimized.
    if (list.empty() && !options.toNotOptimized) continue;
    // The same-staves test applies only to targets that already have a list.
    if (options.sameStavesOnly && !list.empty() && !sameStaves(source, list)) continue;

    // Each target gets its own copy, so the source list stays unchanged for the next target.
    TInstruments copy = source;
    copy.save(target);
    deleteGroups(host, target);
    TGroups groups = sourceGroups;
    // Clearing the mark ensures each copied group is written rather than dropped.
    for (TGroupRec& group : groups.list()) group.deleteMark = 0;
    groups.save(target, nullptr, /*force: every group gets its own name texts*/ true);
    // A target counts as changed whatever markOptimized returns.
    markOptimized(host, systems, target, copy);
    ++result.systemsChanged;
  }
  result.success = true;
  return result;
}

ScaleOutcome scalePositions(std::vector<int32_t>& positions, size_t first, size_t last, const ScaleOptions& options) {
  ScaleOutcome outcome;
  if (positions.empty() || first > last || last >= positions.size()) {
    outcome.skipped = true;
    return outcome;
  }
  // The top is the position of smallest magnitude in the range, and the bottom the largest.
  int64_t top = positions[first];
  int64_t bottom = positions[first];
  for (size_t i = first; i <= last; ++i) {
    const int64_t p = positions[i];
    if (std::llabs(p) < std::llabs(top)) top = p;
    if (std::llabs(p) > std::llabs(bottom)) bottom = p;
  }
  // Nothing to scale: no staff below the top, or every staff at one height.
  if (bottom == 0 || (bottom == top && !options.specifyPercentage)) {
    outcome.skipped = true;
    return outcome;
  }
  // The target takes the bottom's sign, so downward (negative) layouts scale downward.
  const int64_t target = bottom < 0 ? -std::llabs(int64_t(options.bottom)) : std::llabs(int64_t(options.bottom));
  // Integer division truncates. For example, positions 0, -200 and -500 with a bottom option of
  // 4000 give a target of -4000 and 800 percent, so -200 becomes -1600.
  const int64_t percentage = options.specifyPercentage ? options.percentage : (target - top) * 100 / (bottom - top);
  outcome.percentage = percentage;
  // A computed percentage applies only in a direction the options allow, either expanding or
  // compressing.
  const bool apply = options.specifyPercentage || (percentage < 100 && options.compress) ||
                     (percentage > 100 && options.expand);
  if (!apply) return outcome;
  outcome.applied = true;
  const auto scaled = [&](int64_t p) {
    const int64_t product = (p - top) * percentage;
    // Rounded half away from zero.
    const int64_t rounded = product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    return top + rounded;
  };
  // Later staves shift by target minus bottom, -3500 in the example, not by the rounded scaled
  // bottom.
  int64_t newBottom = options.specifyPercentage ? scaled(bottom) : target;
  for (size_t i = first; i <= last; ++i) {
    // Results are clamped to the 32-bit range before narrowing.
    const int64_t value = std::clamp<int64_t>(scaled(positions[i]), INT32_MIN, INT32_MAX);
    positions[i] = int32_t(value);
  }
  // Staves after the range move by the bottom's shift so their distances to it are kept.
  if (options.adjustSubsequent && (first > 0 || last + 1 < positions.size()))
    for (size_t i = last + 1; i < positions.size(); ++i)
      positions[i] = int32_t(std::clamp<int64_t>(positions[i] + (newBottom - bottom), INT32_MIN, INT32_MAX));
  return outcome;
}

ToolResult scaleStaffPositions(StaffHost& host, const ScaleOptions& options, const StaffSelection& selection,
                               const StaffNotices& notices) {
  ToolResult result;
  TStaffSystems systems(host);
  systems.load();
  const int last = std::min<int>(options.to, systems.count());
  bool skippedNotOptimized = false;
  for (int number = std::max<int>(options.from, 1); number <= last; ++number) {
    const StaffSystem* system = systems.at(number);
    if (!system->optimized()) {
      skippedNotOptimized = true;
      continue;
    }
    TInstruments list(host);
    list.load(number);
    size_t first = 0;
    size_t end = list.size();  // one after the last staff to scale
    // The span runs from the first to the last staff whose slot is selected, so unselected staves
    // between them are scaled too.
    if (!selection.all) {
      first = list.size();
      end = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        const int32_t slot = host.fx.InstToSlot(list.list()[i].staff());
        if (slot < selection.firstSlot || slot > selection.lastSlot) continue;
        first = std::min(first, i);
        end = i + 1;
      }
      // None of the selected staves is in this system.
      if (end == 0) continue;
    }
    // An empty staff list leaves nothing to scale.
    if (first >= end) continue;
    std::vector<int32_t> positions;
    for (const TInstrRec& rec : list.list()) positions.push_back(rec.position());
    const ScaleOutcome outcome = scalePositions(positions, first, end - 1, options);
    if (!outcome.applied) continue;
    bool changed = false;
    for (size_t i = 0; i < positions.size(); ++i) {
      // Only systems whose positions really moved are saved and counted.
      changed = changed || list.list()[i].position() != positions[i];
      list.list()[i].setPosition(positions[i]);
    }
    if (changed) {
      list.save(number);
      ++result.systemsChanged;
    }
  }
  if (skippedNotOptimized) notices.show(messages::kNotOptimizedSkipped);
  result.success = true;
  return result;
}

namespace {

bool selected(const AlignOptions& options, int32_t staff) {
  // An empty staff list selects every staff.
  return options.staves.empty() || std::find(options.staves.begin(), options.staves.end(), staff) != options.staves.end();
}

// Moves the staff at `index` down by `amount` (EVPU, positive), and with
// `subsequent` every staff below it too.
void moveDown(TInstruments& list, size_t index, int64_t amount, bool subsequent) {
  // Positions are negative going down, so moving down subtracts; without `subsequent` only the one
  // staff moves.
  const size_t end = subsequent ? list.size() : index + 1;
  for (size_t i = index; i < end; ++i)
    list.list()[i].setPosition(int32_t(std::max<int64_t>(INT32_MIN, list.list()[i].position() - amount)));
}

// Aligns the staves of a left and a right system; the right one moves only when `rightInRange`.
bool alignPair(StaffHost& host, const AlignOptions& options, const StaffSystem& left, const Page& leftPage,
               const StaffSystem& right, const Page& rightPage, bool rightInRange) {
  TInstruments leftList(host), rightList(host);
  leftList.load(left.number);
  rightList.load(right.number);
  const std::vector<TInstrRec> leftBefore = leftList.list(), rightBefore = rightList.list();
  for (size_t i = 0; i < leftList.size(); ++i) {
    const int32_t staff = leftList.list()[i].staff();
    const int j = rightList.indexOf(staff);
    // indexOf is 1-based, with 0 for a staff the right system lacks.
    if (j == 0 || !selected(options, staff)) continue;
    // Heights on the left page's scale (EVPU from the page's top, negative down).
    const int64_t leftHeight = int64_t(left.top()) + leftList.list()[i].position();
    const int64_t rightOwn = int64_t(right.top()) + rightList.list()[size_t(j) - 1].position();
    // Converts the right height to the left page's scale. For example, -1000 on a 2000-high right
    // page becomes -1500 against a 3000-high left page.
    const int64_t rightHeight = rightOwn * leftPage.height / rightPage.height;
    // The higher staff moves down to the lower one. The left system may always move, but the right
    // system moves only inside the range.
    if (leftHeight > rightHeight) {
      moveDown(leftList, i, leftHeight - rightHeight, options.moveSubsequent);
    } else if (rightHeight > leftHeight && rightInRange) {
      // The distance is converted back to the right page's scale.
      const int64_t amount = (rightHeight - leftHeight) * rightPage.height / leftPage.height;
      moveDown(rightList, size_t(j) - 1, amount, options.moveSubsequent);
    }
  }
  // moveDown never changes list sizes, so the lists are compared index by index.
  const auto differs = [](const std::vector<TInstrRec>& a, const std::vector<TInstrRec>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].position() != b[i].position()) return true;
    return false;
  };
  bool changed = false;
  // A list counts as changed only when its save succeeds.
  if (differs(leftBefore, leftList.list())) changed = leftList.save(left.number) || changed;
  if (differs(rightBefore, rightList.list())) changed = rightList.save(right.number) || changed;
  return changed;
}

}  // namespace

ToolResult alignFacingPages(StaffHost& host, const AlignOptions& options, const StaffNotices& notices) {
  ToolResult result;
  TStaffSystems systems(host);
  systems.load();
  TPages pages(host);
  pages.load(systems.count());
  const int from = std::max<int>(options.from, 1);
  const int last = std::min<int>(options.to, systems.count());
  const auto inRange = [&](int system) { return system >= from && system <= last; };
  // By default even pages are left pages, for example page 2 left and page 3 right; firstPageEven
  // swaps this.
  const auto isLeft = [&](int page) { return (page + (options.firstPageEven ? 1 : 0)) % 2 == 0; };
  bool skippedNotOptimized = false;
  for (int number = from; number <= last; ++number) {
    const StaffSystem* system = systems.at(number);
    if (!system->optimized()) {
      skippedNotOptimized = true;
      continue;
    }
    const int page = pages.pageOfSystem(number);
    if (page == 0) continue;
    // Gives the 0-based position of the system on its page.
    const int index = number - pages.at(page)->firstSystem;
    const int facing = isLeft(page) ? page + 1 : page - 1;
    if (!pages.at(facing)) continue;
    const auto [facingFirst, facingEnd] = pages.systemsOf(facing, systems.count());
    const int partner = facingFirst + index;
    if (partner >= facingEnd) continue;  // the facing page has fewer systems
    const int leftSystem = isLeft(page) ? number : partner;
    const int rightSystem = isLeft(page) ? partner : number;
    // A pair whose left system lies in the range was aligned when the loop reached it.
    if (!isLeft(page) && inRange(leftSystem)) continue;
    const StaffSystem* other = systems.at(partner);
    if (!other->optimized()) {
      skippedNotOptimized = true;
      continue;
    }
    const Page& leftPage = *pages.at(isLeft(page) ? page : facing);
    const Page& rightPage = *pages.at(isLeft(page) ? facing : page);
    // Without page heights the two pages cannot be compared.
    if (leftPage.height <= 0 || rightPage.height <= 0) continue;
    // Each changed pair counts once.
    if (alignPair(host, options, *systems.at(leftSystem), leftPage, *systems.at(rightSystem), rightPage,
                  inRange(rightSystem)))
      ++result.systemsChanged;
  }
  if (skippedNotOptimized) notices.show(messages::kNotOptimizedSkipped);
  result.success = true;
  return result;
}

}  // namespace staffsys
