/*
 * Wires the Align/Move body into the kernel's body table. The registered function gives the align
 * command the kernel's current region, host access, option values and mass-edit progress. It also
 * passes the catalogue's expression definitions and an adapter that routes the command's messages
 * through the kernel's message routines.
 */
#include "framework/kernel/connected_bodies.h"

#include "commands/align/align_body.h"
#include "framework/kernel/tmisc_kernel.h"

namespace framework::kernel {
namespace {

constexpr int kAlignDynamics = 29;

// The align command's messages through the kernel's message routines.
class KernelAlignMessages : public commands::align::AlignMessages {
 public:
  explicit KernelAlignMessages(Messages& messages) : messages_(messages) {}
  void show(const commands::align::Bilingual& text, int32_t number) override {
    messages_.plainMessage(text.english, text.german, 0, number);
  }
  void showNumbered(int32_t id) override { messages_.message(id); }

 private:
  Messages& messages_;
};

}  // namespace

void connectAlignMove(CommandBodies& bodies, commands::align::ExpressionDefinitions& definitions) {
  // The definitions are captured by reference, so they must outlive the body table. With no
  // current region the body fails before any message or host call.
  bodies.setBody(kAlignDynamics, [&definitions](TMiscKernel& kernel, int) {
    const RegionRecord* region = kernel.currentRegion();
    if (!region) return false;
    KernelAlignMessages messages(kernel.messages());
    const commands::align::AlignHost host{kernel.fx(), kernel.records(), kernel.versionYear()};
    const commands::align::AlignResult result = commands::align::alignDynamics(
        host, *region, commands::align::alignOptionsFrom(kernel.values()),
        [&kernel](int32_t slot) { return kernel.progress(slot); }, definitions, messages);
    return result.success;
  });
}

}  // namespace framework::kernel
