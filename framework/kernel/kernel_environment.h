#pragma once
// Everything a kernel object works with besides its own values: the host access,
// the plug-in state of the invocation, the message routines, the options dialog,
// the registered command bodies and the optional pieces. One lives as long as the
// plug-in; every kernel of the session refers to it.
#include <functional>
#include <memory>

#include "framework/kernel/command_bodies.h"
#include "framework/kernel/kernel_seams.h"
#include "framework/msgbox.h"
#include "framework/options/descriptor_blocks.h"
#include "framework/options/option_controls.h"
#include "framework/options/option_reader.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "platform/keyboard.h"

namespace framework::kernel {

struct KernelEnvironment {
  KernelEnvironment(host::FinaleHost& fx, host::compat::RecordAccess& records, KernelSession& session,
                    Messages& messages, OptionsDialogRunner& dialogs, const CommandBodies& bodies)
      : fx(fx), records(records), session(session), messages(messages), dialogs(dialogs), bodies(bodies) {}

  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  KernelSession& session;
  Messages& messages;
  OptionsDialogRunner& dialogs;
  const CommandBodies& bodies;

  TextExpressionCatalogue* catalogue = nullptr;  // null: no catalogue is kept
  platform::Keyboard* keyboard = nullptr;        // null: bodies cannot type into Finale
  options::BlockLookup blocks = options::descriptorBlock;
  // The host's pitch-name conversion for options holding a pitch name ("C4").
  options::NoteNameToMidi noteNameToMidi;
  // Makes the staff systems, instruments and groups for a body that asks.
  std::function<std::unique_ptr<StaffModel>(TMiscKernel&)> staffModels;
  // Finale's Human Playback is on; unset: treated as off.
  std::function<bool()> humanPlaybackOn;
  // Off while a multi-step command chains other commands on its own saved region:
  // then every command keeps the region copied at invocation.
  bool freshRegionRule = true;
};

}  // namespace framework::kernel
