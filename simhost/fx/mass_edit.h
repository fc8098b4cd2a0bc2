#pragma once
// Finale's mass edit: a progress display with a Cancel button around a command
// that works through a region. One runs at a time. The scripted user can press
// Cancel once the progress has reached a chosen measure.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "host/records/layouts.h"

namespace simhost {

struct MassEditReport {
  int32_t handle = 0;
  std::array<uint8_t, records::region::kSize> region{};
  int32_t measureCount = 0;
  int32_t current = 0;     // the last progress value (0 before the first report)
  int32_t progressCalls = 0;
  bool cancelled = false;  // the user pressed Cancel
  bool ended = false;
  bool failed = false;     // the plug-in ended it as failed
};

class MassEdits {
 public:
  // Starts a mass edit and returns its handle; 0 when one is already running,
  // the region is missing or the measure count is negative.
  int32_t start(const void* region, int32_t measureCount);
  // Reports progress; 1 to go on, 0 when the user cancelled (or the handle is
  // not the running mass edit, which must stop too).
  int32_t progress(int32_t handle, int32_t current);
  // Ends the running mass edit; 0 for any other handle.
  int32_t end(int32_t handle, int32_t failed);

  // The user presses Cancel when a progress report reaches `current` (the
  // reported value is at least that); applies once, to the mass edit that gets there.
  void cancelAt(int32_t current) { cancelAt_ = current; }
  void keepGoing() { cancelAt_.reset(); }

  // Called at the start, at every progress report and at the end.
  void onReport(std::function<void(const MassEditReport&)> listener) { listener_ = std::move(listener); }

  bool running() const { return report_.has_value() && !report_->ended; }
  // The running or the last finished mass edit.
  const std::optional<MassEditReport>& last() const { return report_; }

 private:
  void tell() const;

  std::optional<MassEditReport> report_;
  std::optional<int32_t> cancelAt_;
  int32_t lastHandle_ = 0;
  std::function<void(const MassEditReport&)> listener_;
};

}  // namespace simhost
