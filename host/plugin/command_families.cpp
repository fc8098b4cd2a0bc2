/*
 * Registers each command family's bodies with the kernel, handing each family the program-wide
 * services it needs. Align/Move also receives a factory that builds a layout over the document's
 * staff systems for each kernel it is given. The staff systems are loaded when that layout is
 * constructed, so a layout reflects the document as it stood when the factory ran.
 */
#include "host/plugin/command_families.h"

#include <cstdint>
#include <memory>

#include "commands/align/align_registration.h"
#include "commands/beams/beams_registration.h"
#include "commands/duration/duration_registration.h"
#include "commands/expressions/expressions_registration.h"
#include "commands/harp/harp_registration.h"
#include "commands/pitches/pitches_used.h"
#include "commands/spacing/spacing_registration.h"
#include "staffsys/model/staff_systems.h"
#include "staffsys/staffsys_registration.h"

namespace host::plugin {

namespace {

// The document's staff systems as Align/Move sees them: a passage ends with the
// system that holds its start. Measure expressions are measured from the staff's
// top line in every system.
class DocumentSystemLayout : public commands::align::StaffSystemLayout {
 public:
  explicit DocumentSystemLayout(staffsys::StaffHost host) : host_(host), systems_(host_) { systems_.load(); }
  int32_t lastMeasureOfSystem(int32_t measure) override {
    const staffsys::StaffSystem* system = systems_.at(systems_.systemOfMeasure(measure));
    // endMeasure() is one past the system's last measure: a system whose endMeasure() is 9 makes 8
    // the last measure. A measure that lies in no system yields a null system, and INT32_MAX then
    // leaves the passage unbounded.
    return system ? system->endMeasure() - 1 : INT32_MAX;
  }
  // Both parameters are ignored; every staff and measure gets offset 0.
  int32_t staffOffset(int32_t, int32_t) override { return 0; }

 private:
  // Declared before systems_ so it is initialised first, because systems_ is constructed from this
  // member; swapping the two would hand systems_ an uninitialised host.
  staffsys::StaffHost host_;
  staffsys::TStaffSystems systems_;
};

}  // namespace

void registerCommandFamilies(framework::kernel::CommandBodies& bodies, const CommandFamilyServices& services) {
  commands::spacing::registerSpacingCommands(bodies);
  commands::align::registerAlignCommands(
      bodies, services.expressionDefinitions,
      [](framework::kernel::TMiscKernel& k) -> std::unique_ptr<commands::align::StaffSystemLayout> {
        return std::make_unique<DocumentSystemLayout>(staffsys::staffHostOf(k));
      });
  commands::beams::registerBeamCommands(bodies);
  commands::expressions::registerExpressionCommands(bodies, services.textExpressions);
  commands::harp::registerHarpCommands(bodies, services.expressionDefinitions);
  commands::duration::registerDurationCommands(bodies);
  commands::pitches::registerPitchCommands(bodies, services.forms);
  staffsys::registerStaffSystemCommands(bodies);
}

}  // namespace host::plugin
