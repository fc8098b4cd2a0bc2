/*
 * Registers the kernel bodies of the staff-system commands and supplies the staff model they use.
 * Each body reads the dialog's options from the kernel into an option struct, builds a host with
 * staffHostOf, and passes both, with bilingual notices, to a tool function whose success becomes
 * the kernel result. Scale and copy run as first-stage bodies, update groups as a plain body, and
 * ProcessParts as a measure step. That step's PartMeasureStep lives as long as the step object, so
 * the smart shapes read by begin and the collected entry links span all measures of the run.
 */
#include "staffsys/staffsys_registration.h"

#include "framework/kernel/tmisc_kernel.h"
#include "host/records/layouts.h"
#include "staffsys/model/groups.h"
#include "staffsys/model/instruments.h"
#include "staffsys/model/staff_systems.h"
#include "staffsys/parts/part_measure_step.h"
#include "staffsys/tools/system_optimization.h"
#include "staffsys/tools/update_groups.h"

namespace staffsys {

namespace kernel = framework::kernel;
namespace region = records::region;

namespace {

// Command variant numbers used for registration; kWholeDocumentQuestion is the question number
// copy optimization hands to chooseRegion.
constexpr int kScaleStaves = 14;
constexpr int kCopyOpt = 16;
constexpr int kProcessParts = 26;
constexpr int kDistribParts = 27;
constexpr int kUpdtGrps = 43;
constexpr int kWholeDocumentQuestion = 11;

class ScoreStaffModel : public kernel::StaffModel {
 public:
  // host_ is declared first, so it is copied before the three collections are built from it;
  // reordering the members would hand them an unset host. The flag is passed on as skipOneStaff
  // when the groups load.
  ScoreStaffModel(StaffHost host, bool groupsOfSeveralStaves) : host_(host), systems_(host_), staves_(host_), groups_(host_) {
    systems_.load();
    staves_.load(0);
    groups_.load(0, {.makeNames = false, .skipOneStaff = groupsOfSeveralStaves, .extendedNames = false});
  }

  std::vector<framework::KernelStaff> staves() const override {
    std::vector<framework::KernelStaff> list;
    const StaffOrder order = StaffOrder::of(staves_);
    for (const TInstrRec& rec : staves_.list()) {
      std::string prefix = groups_.smallestGroupPrefix(rec.staff(), order);
      // A staff in no group gets an empty prefix, and the guard keeps pop_back off an empty
      // string; otherwise the prefix loses its last character.
      if (!prefix.empty()) prefix.pop_back();
      list.push_back({std::move(prefix), rec.name, rec.staff()});
    }
    return list;
  }

  std::vector<std::string> groupNames() const override {
    std::vector<std::string> names;
    for (const TGroupRec& group : groups_.list())
      names.push_back(group.name.empty() ? extendedGroupName(host_, group, 0) : group.name);
    return names;
  }

 private:
  // Mutable so the const groupNames can pass it on as non-const.
  mutable StaffHost host_;
  TStaffSystems systems_;
  TInstruments staves_;
  TGroups groups_;
};

// The lambdas capture the kernel by reference, so the notices must not outlive k.
StaffNotices noticesOf(kernel::TMiscKernel& k) {
  StaffNotices notices;
  notices.show = [&k](const Bilingual& text) { k.messages().plainMessage(text.english, text.german); };
  notices.ask = [&k](const Bilingual& text) { return k.messages().plainQuestion(text.english, text.german); };
  notices.askNumbered = [&k](int id) { return k.messages().question(id, 0, 0, true); };
  return notices;
}

// Staff ids of the lines the user selected in the options dialog's staff list
// (score order); none selected: empty.
std::vector<int32_t> selectedStaves(kernel::TMiscKernel& k) {
  std::vector<int32_t> staves;
  const std::vector<uint8_t>& lines = k.selectionList();
  for (size_t line = 0; line < lines.size(); ++line)
    if (lines[line]) {
      // List lines count from 0 and slots from 1; a slot with no staff gives 0 and is left out.
      const int32_t staff = k.fx().SlotToInst(int32_t(line) + 1);
      if (staff != 0) staves.push_back(staff);
    }
  return staves;
}

int16_t scaleStavesBody(kernel::TMiscKernel& k, int) {
  StaffHost host = staffHostOf(k);
  const StaffNotices notices = noticesOf(k);
  // Options counted from 1 in the option table: slot = number - 1.
  if (k.activeTab() <= 1) {
    AlignOptions options;
    options.staves = selectedStaves(k);
    options.from = k.option(1);
    options.to = k.option(2);
    options.firstPageEven = k.option(3) != 0;
    options.moveSubsequent = k.option(4) != 0;
    return alignFacingPages(host, options, notices).success ? kernel::result::kDone : kernel::result::kFailed;
  }
  const kernel::RegionRecord* chosen = k.chooseRegion(true, messages::kScaleAllQuestion);
  if (!chosen) return kernel::result::kFailed;
  uint8_t selection[region::kSize] = {}, document[region::kSize] = {};
  k.fx().GetCurERegions(selection, document);
  StaffSelection staves;
  staves.firstSlot = region::firstSlot.get(chosen->data());
  staves.lastSlot = region::lastSlot.get(chosen->data());
  // Example: with the document's last slot at 12, a region of slots 1..12 counts as all staves,
  // while 2..12 does not.
  staves.all = staves.firstSlot <= 1 && staves.lastSlot >= region::lastSlot.get(document);
  ScaleOptions options;
  options.from = k.option(5);
  options.to = k.option(6);
  options.specifyPercentage = k.option(7) != 0;
  options.percentage = k.option(8);
  options.bottom = k.option(9);
  options.expand = k.option(10) != 0;
  options.compress = k.option(11) != 0;
  options.adjustSubsequent = k.option(12) != 0;
  return scaleStaffPositions(host, options, staves, notices).success ? kernel::result::kDone : kernel::result::kFailed;
}

int16_t copyOptBody(kernel::TMiscKernel& k, int) {
  StaffHost host = staffHostOf(k);
  CopyOptions options;
  options.from = k.option(0);
  options.first = k.option(1);
  options.last = k.option(2);
  options.sameStavesOnly = k.option(3) != 0;
  options.toNotOptimized = k.option(4) != 0;
  const kernel::RegionRecord* chosen = k.chooseRegion(true, kWholeDocumentQuestion);
  if (!chosen) return kernel::result::kFailed;
  const int targets = copyTargets(host, options);
  // One progress step per target system; a cancel keeps the systems copied so far.
  const int32_t massEdit = targets > 0 ? k.fx().StartMassEdit(chosen->data(), targets) : 0;
  const StepProgress progress = [&](int step) {
    return massEdit == 0 || k.fx().MassEditProgress(massEdit, step, -1) != 0;
  };
  const ToolResult result = copyOptimization(host, options, progress, noticesOf(k));
  // The mass edit is closed with 1 when the copy failed and with 0 when it succeeded.
  if (massEdit != 0) k.fx().EndMassEdit(massEdit, result.success ? 0 : 1);
  return result.success ? kernel::result::kDone : kernel::result::kFailed;
}

bool updateGroupsBody(kernel::TMiscKernel& k, int) {
  // Without a staff model the command stops before reading the region or options.
  if (!k.createStaffModel()) return false;
  const kernel::RegionRecord* current = k.currentRegion();
  if (!current) return false;
  StaffHost staff = staffHostOf(k);
  UpdateGroupsHost host{staff};
  host.firstMeasure = region::firstMeasure.get(current->data());
  host.lastMeasure = region::lastMeasure.get(current->data());
  // handle is shared by the three callbacks and stays 0 until startMassEdit runs, so updateGroups
  // must start the mass edit before it reports progress or ends it.
  int32_t handle = 0;
  host.startMassEdit = [&](int steps) {
    handle = k.fx().StartMassEdit(current->data(), steps);
    return handle != 0;
  };
  host.progress = [&](int step) { return k.fx().MassEditProgress(handle, step, -1) != 0; };
  host.endMassEdit = [&](bool cancelled) { k.fx().EndMassEdit(handle, cancelled ? 1 : 0); };
  UpdateGroupsOptions options;
  options.selectedGroups = k.selectionList();
  options.rebuild = k.option(1) != 0;
  options.identifyByName = k.option(2) != 0;
  options.names = k.option(3) != 0;
  options.namePositions = k.option(4) != 0;
  options.instruments = k.option(5) != 0;
  options.brackets = k.option(6) != 0;
  options.otherFlags = k.option(7) != 0;
  options.addNew = k.option(8) != 0;
  return updateGroups(host, options, noticesOf(k)).success;
}

// 126 `ProcessParts`: the part measure step for every staff of the selection in
// each measure the kernel's mass edit reaches.
class ProcessPartsStep : public kernel::MeasureStep {
 public:
  // The options are read and prepared once here and begin reads the smart shapes, so every later
  // apply reuses them; with no current region the slot range stays 0..-1 and apply visits no
  // staff.
  explicit ProcessPartsStep(kernel::TMiscKernel& k)
      : step_(parts::PartHost{k.fx(), k.records(), k.versionYear()}, parts::processPartsOptionsOf(k.values()),
              parts::partOptionsOf(k.subValues()), k.activeTab()) {
    if (const kernel::RegionRecord* current = k.currentRegion()) {
      firstSlot_ = region::firstSlot.get(current->data());
      lastSlot_ = region::lastSlot.get(current->data());
    }
    step_.begin();
  }

  kernel::MeasureStepResult apply(kernel::TMiscKernel& k, int32_t measure, std::span<uint8_t>) override {
    kernel::MeasureStepResult result;
    result.handled = true;
    // Slots run in rising order; the first staff whose frame the host refuses stops the loop and
    // marks the measure refused, so the later staves of that measure stay untouched.
    for (int32_t slot = firstSlot_; slot <= lastSlot_ && !result.hostRefused; ++slot) {
      const int32_t staff = k.fx().SlotToInst(slot);
      if (staff != 0 && !step_.run(measure, staff)) result.hostRefused = true;
    }
    return result;
  }

 private:
  parts::PartMeasureStep step_;
  int32_t firstSlot_ = 0;
  int32_t lastSlot_ = -1;
};

}  // namespace

StaffHost staffHostOf(kernel::TMiscKernel& k) {
  return StaffHost{k.fx(), k.records(), k.language(), k.versionYear(), true};
}

std::unique_ptr<kernel::StaffModel> makeDocumentStaffModel(StaffHost host, bool groupsOfSeveralStaves) {
  return std::make_unique<ScoreStaffModel>(host, groupsOfSeveralStaves);
}

std::unique_ptr<kernel::StaffModel> makeStaffModel(kernel::TMiscKernel& k) {
  // The group model gets skipOneStaff set only for the part distribution variant.
  return makeDocumentStaffModel(staffHostOf(k), k.variant() == kDistribParts);
}

void registerStaffSystemCommands(kernel::CommandBodies& bodies) {
  bodies.setFirstStageBody(kScaleStaves, scaleStavesBody);
  bodies.setFirstStageBody(kCopyOpt, copyOptBody);
  bodies.setBody(kUpdtGrps, updateGroupsBody);
  bodies.setMeasureStep(
      kProcessParts, [](kernel::TMiscKernel& k) { return std::make_unique<ProcessPartsStep>(k); }, true);
}

}  // namespace staffsys
