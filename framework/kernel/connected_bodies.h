#pragma once
// The pieces of other subsystems the kernel is connected to in this build: the
// program-wide text expression catalogue, and the Align/Move body (code 129),
// which reads the catalogue's definitions.
#include "commands/align/expression_definitions.h"
#include "framework/kernel/command_bodies.h"
#include "framework/kernel/kernel_seams.h"
#include "textexpr/catalogue/text_expressions.h"

namespace framework::kernel {

// The program-wide catalogue as the kernel brings it up to date before a body.
class ProgramCatalogue : public TextExpressionCatalogue {
 public:
  explicit ProgramCatalogue(textexpr::TTextExpressions& catalogue) : catalogue_(catalogue) {}

  void load(bool withNewerData, bool newerFlavour) override { catalogue_.load(withNewerData, newerFlavour); }
  void ensureCurrent(bool withNewerData) override { catalogue_.ensureCurrent(withNewerData); }
  // The definitions (and the font names they refer to) are read by a current catalogue.
  void ensureNamesAndDefinitions() override { catalogue_.ensureCurrent(false); }

 private:
  textexpr::TTextExpressions& catalogue_;
};

// Registers the body of `AlignDynamics` (variant 29): it aligns the current region
// inside the kernel's mass edit, whose progress is its cancel check.
void connectAlignMove(CommandBodies& bodies, commands::align::ExpressionDefinitions& definitions);

}  // namespace framework::kernel
