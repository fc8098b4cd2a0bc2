/*
 * Installs the align command's body in the kernel's command table. When run, the body takes the
 * kernel's current region and wraps the kernel's messages in an AlignMessages adapter. It builds
 * the staff system layout through the optional factory and hands these, with the decoded options
 * and a progress callback, to alignDynamics, returning its success flag.
 */
#include "commands/align/align_registration.h"

#include "commands/align/align_body.h"
#include "framework/kernel/tmisc_kernel.h"

namespace commands::align {
namespace {

namespace kernel = framework::kernel;

constexpr int kAlignDynamics = 29;

// The align command's messages through the kernel's message routines.
class KernelAlignMessages : public AlignMessages {
 public:
  explicit KernelAlignMessages(framework::Messages& messages) : messages_(messages) {}
  void show(const Bilingual& text, int32_t number) override {
    messages_.plainMessage(text.english, text.german, 0, number);
  }
  void showNumbered(int32_t id) override { messages_.message(id); }

 private:
  framework::Messages& messages_;
};

}  // namespace

void registerAlignCommands(kernel::CommandBodies& bodies, textexpr::ExpressionDefinitions& definitions,
                           SystemLayoutFactory systems) {
  // definitions is captured by reference, so the catalogue must outlive the registered body;
  // systems is captured by copy.
  bodies.setBody(kAlignDynamics, [&definitions, systems](kernel::TMiscKernel& k, int) {
    const kernel::RegionRecord* region = k.currentRegion();
    if (!region) return false;
    KernelAlignMessages messages(k.messages());
    const AlignHost host{k.fx(), k.records(), k.versionYear()};
    const std::unique_ptr<StaffSystemLayout> layout = systems ? systems(k) : nullptr;
    AlignSources sources;
    // sources holds only a raw pointer; layout owns the object and lives until the body returns.
    sources.systems = layout.get();
    const AlignResult result = alignDynamics(
        host, *region, alignOptionsFrom(k.values()), [&k](int32_t slot) { return k.progress(slot); }, definitions,
        messages, sources);
    return result.success;
  });
}

}  // namespace commands::align
