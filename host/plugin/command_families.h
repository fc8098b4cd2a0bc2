#pragma once
// Where every command family registers itself with the kernel: one line per
// family in command_families.cpp. A new command lives in its family's folder and
// is registered by that family's registration function (or a new family's line here).
#include "framework/form_context.h"
#include "framework/kernel/command_bodies.h"
#include "textexpr/catalogue/expression_definitions.h"
#include "textexpr/catalogue/text_expressions.h"

namespace host::plugin {

// What the families may use when they register: the pieces a loaded plug-in has.
struct CommandFamilyServices {
  textexpr::ExpressionDefinitions& expressionDefinitions;  // the program-wide catalogue's definitions
  textexpr::TTextExpressions& textExpressions;              // the program-wide catalogue itself
  framework::FormContext& forms;                            // for result windows such as TFInfoForm
};

void registerCommandFamilies(framework::kernel::CommandBodies& bodies, const CommandFamilyServices& services);

}  // namespace host::plugin
