#pragma once
// What the command kernel takes from the pieces around it, each behind the
// narrowest interface it needs: the plug-in state of the invocation, the
// options dialog, the text expression catalogue, the open dialog of a palette
// run, and the score's staff model.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/options/option_types.h"
#include "framework/options_dialog/dialog_kernel.h"
#include "host/records/layouts.h"
#include "platform/handles.h"

namespace framework::kernel {

class TMiscKernel;
using framework::KernelStaff;

using RegionRecord = std::array<uint8_t, records::region::kSize>;

// Which of the two region records of the invocation the command works on.
enum class RegionChoice { none, selection, document };

// The plug-in state an invocation set up: host, language, the regions Finale
// handed over, the Mass Edit tool test and the keyboard hooks.
class KernelSession {
 public:
  virtual ~KernelSession() = default;
  virtual int32_t language() const = 0;  // 0 English, 1 German
  virtual int32_t versionYear() const = 0;
  virtual uint32_t hostVersionNumber() const = 0;
  virtual platform::WindowHandle mainWindow() const = 0;
  // Finale's window title as read at this invocation.
  virtual std::string hostWindowTitle() const = 0;
  // Follows "Noctavo" and dialog captions, with its leading blank (" 2.51").
  virtual std::string productVersionText() const = 0;

  // The working region records: copied at invocation, replaced by the kernel
  // with freshly fetched ones for most commands.
  virtual RegionRecord& selectionRegion() = 0;
  virtual RegionRecord& documentRegion() = 0;
  virtual RegionChoice currentRegion() const = 0;
  virtual void setCurrentRegion(RegionChoice choice) = 0;

  // Finale's Mass Edit menu is present (the Mass Edit tool is chosen).
  virtual bool massEditToolActive() = 0;
  virtual bool keyboardHookInstalled() = 0;
  // The keyboard features' message about the missing hook.
  virtual void showKeyboardHookMessage() = 0;
  virtual void reinstallKeyboardHooks() = 0;
  // Program option "Always re-hook keyboard (compatibility option)".
  virtual bool rehookEveryInvocation() const = 0;
  // A multi-step command waits for the user's next click to continue.
  virtual bool stepCommandPending() const = 0;
};

// One request for the options dialog, with the flags the dialog decides by.
struct DialogRequest {
  int variant = 0;
  int preset = 1;                  // the code's family
  bool mayShow = true;
  bool palette = false;            // the kernel wants a modeless palette
  bool runWithoutDialog = false;   // Shift held and no list-type option
  const options::OptionValues* overrides = nullptr;
};

enum class DialogOutcome {
  Confirmed,      // values are in the kernel (OK, or read without showing)
  Cancelled,
  PaletteOpened,  // a modeless dialog now owns the kernel and runs it on every Go
};

// Shows the command's options dialog modally, as a palette, or reads its stored
// values without showing it, into the kernel's value records, selection list and
// active tab.
class OptionsDialogRunner {
 public:
  virtual ~OptionsDialogRunner() = default;
  virtual DialogOutcome runDialog(const DialogRequest& request, TMiscKernel& kernel) = 0;
};

// The program-wide text expression catalogue as the kernel brings it up to date.
class TextExpressionCatalogue {
 public:
  virtual ~TextExpressionCatalogue() = default;
  virtual void load(bool withNewerData, bool newerFlavour) = 0;
  virtual void ensureCurrent(bool withNewerData) = 0;
  // The name table and the expression definitions some commands look through.
  virtual void ensureNamesAndDefinitions() = 0;
};

// The open options dialog of a palette run, as bodies report into it.
class KernelDialog {
 public:
  virtual ~KernelDialog() = default;
  virtual void setGoButton(std::string_view caption, bool enabled) = 0;
  virtual void setCaption(std::string_view caption) = 0;
  virtual void clearResultList() = 0;
  virtual void addResultLine(std::string_view line) = 0;
};

// The score's staff systems, instruments and groups, made for the bodies that
// need them (and for the options dialog's staff lists) and freed with the kernel.
class StaffModel {
 public:
  virtual ~StaffModel() = default;
  // The staves in score order, each with the group it belongs to.
  virtual std::vector<KernelStaff> staves() const = 0;
  virtual std::vector<std::string> groupNames() const = 0;
};

}  // namespace framework::kernel
