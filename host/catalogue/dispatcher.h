#pragma once
// Turns a command code into action: codes below 100 open their form, codes of
// 100 and more run in the command kernel. Refuses commands the host no longer
// needs or cannot support, never starts a command twice, and says so when a
// command is not part of this build.
#include <cstdint>
#include <vector>

#include "host/catalogue/catalogue_state.h"
#include "host/catalogue/command_registry.h"
#include "host/catalogue/message_sink.h"

namespace host::catalogue {

// Sends a menu command (WM_COMMAND) to Finale's main window.
class HostCommandPoster {
 public:
  virtual ~HostCommandPoster() = default;
  virtual void postCommand(int32_t commandId) = 0;
};

// The host menu commands that make Finale redraw its beat charts; none after
// Finale 2000, whose beat charts follow changes by themselves.
std::vector<int32_t> beatChartRefreshCommands(int32_t versionYear);

struct DispatchCall {
  int32_t hostValue = 0;
  int32_t code = 0;
  bool shift = false;
  bool mayShowDialog = true;
  const options::OptionValues* overrides = nullptr;
  bool run = true;
};

class Dispatcher {
 public:
  Dispatcher(CatalogueState& state, const CommandRegistry& registry, MessageSink& messages,
             HostCommandPoster& hostCommands)
      : state_(state), registry_(registry), messages_(messages), hostCommands_(hostCommands) {}

  // True when the command reports success (result 1). May be called again from
  // inside a running command to chain another one.
  bool dispatch(const DispatchCall& call);

 private:
  int32_t runForm(const CommandRequest& request);
  int32_t runKernel(const CommandRequest& request);
  void show(const Bilingual& message);

  CatalogueState& state_;
  const CommandRegistry& registry_;
  MessageSink& messages_;
  HostCommandPoster& hostCommands_;
};

}  // namespace host::catalogue
