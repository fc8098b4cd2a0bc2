#include "host/plugin/command_families.h"

#include "commands/align/align_registration.h"
#include "commands/beams/beams_registration.h"
#include "commands/expressions/expressions_registration.h"
#include "commands/spacing/spacing_registration.h"
#include "staffsys/staffsys_registration.h"

namespace host::plugin {

void registerCommandFamilies(framework::kernel::CommandBodies& bodies, const CommandFamilyServices& services) {
  commands::spacing::registerSpacingCommands(bodies);
  commands::align::registerAlignCommands(bodies, services.expressionDefinitions);
  commands::beams::registerBeamCommands(bodies);
  commands::expressions::registerExpressionCommands(bodies, services.textExpressions);
  staffsys::registerStaffSystemCommands(bodies);
}

}  // namespace host::plugin
