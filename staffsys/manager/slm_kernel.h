#pragma once
// The document side of the staff list manager (TSLMKernel): the rows of one staff
// system (every score staff in score order, checked when the system shows it),
// their positions, the group columns, and writing the edited list back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "staffsys/model/groups.h"
#include "staffsys/model/instruments.h"
#include "staffsys/model/staff_systems.h"

namespace staffsys {

// What the manager keeps while the host runs: the system it shows (0: the global
// list) and whether its list may be written back, the timer's tick counter and
// the re-entrancy counters of the three navigation fields.
struct ManagerState {
  int16_t currentSystem = 0;
  bool listValid = false;
  int ticks = 0;
  int systemCounter = 0;
  int pageCounter = 0;
  int measureCounter = 0;
};
ManagerState& managerState();

// The broken bar of the Windows Latin-1 code page: a group column running on.
inline constexpr char kBrokenBar = '\xA6';
inline constexpr int kRowNameWidth = 17;
inline constexpr int kGroupColumnWidth = 16;
// The name of the undo block each write of the manager opens.
inline constexpr const char* kManagerEditName = "NV Staff List Manager";

class TSLMKernel {
 public:
  explicit TSLMKernel(StaffHost& host, int32_t reserved = 0);
  ~TSLMKernel();

  // Reads the system table and the pages.
  void loadSystems();
  // Builds the rows of the current system; with reload the system's record, list
  // and groups are read from the document first (and the list becomes valid).
  // Returns false when the system is not optimized (one row saying so).
  void loadList(bool reload);
  // Applies the rows to the system's list: preview (no write) or write (one undo block).
  void apply(bool write);
  // Empties the system's list and groups and takes the global list instead.
  void reset();
  // Reset, then every staff with notes checked at its global place.
  void optimize();

  int32_t system() const { return managerState().currentSystem; }
  bool systemValid() const { return systemValid_; }
  bool hasRows() const { return hasRows_; }
  bool modified() const { return modified_; }
  const StaffSystem* currentSystemRecord() const { return systems_.at(system()); }

  // The rows.
  std::vector<std::string> rowTexts;
  std::vector<bool> checked;
  std::vector<int32_t> positions;
  int rowCount() const { return int(rowTexts.size()); }
  int32_t staffOfRow(int row) const;
  bool inSystem(int row) const;

  TInstruments& systemStaves() { return systemStaves_; }
  TInstruments& scoreStaves() { return scoreStaves_; }
  TGroups& systemGroups() { return systemGroups_; }
  TStaffSystems& systems() { return systems_; }
  TPages& pages() { return pages_; }

  int32_t pageNumber = 0;
  int32_t lastFirstMeasure = 0;
  int32_t lastScrolledMeasure = 0;
  bool replaced = false;
  bool optimizeMode = false;
  bool hintShown = false;
  bool searching = false;
  int32_t presetSystem = -1;
  // Shows message 7 (system 0 is the global list); set by the form.
  std::function<void()> showSystemZeroHint;

  // The row text of a staff: marker, name and three group columns, from `slots`
  // (the open groups' last staves, kept from row to row).
  static std::string rowText(bool hasNotes, const std::string& name, int32_t staff, const TGroups& scoreGroups,
                             int32_t slots[3]);
  // Whether the staff has a note (not a rest) in measures first..end-1 of any layer.
  bool hasNotes(int32_t staff, int32_t firstMeasure, int32_t endMeasure);

 private:
  StaffHost& host_;
  TInstruments systemStaves_;
  TInstruments scoreStaves_;
  TGroups systemGroups_;
  TGroups scoreGroups_;
  SystemRecord systemRecord_{};
  int32_t reserved_;
  TPages pages_;
  TStaffSystems systems_;
  bool hasRows_ = false;
  bool systemValid_ = false;
  bool modified_ = false;
  bool scoreLoaded_ = false;
};

}  // namespace staffsys
