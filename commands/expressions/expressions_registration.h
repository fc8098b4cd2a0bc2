#pragma once
// The text expression commands: kernel command 109 `TextExprSorter` (the sort
// with the options of its options dialog), menu command 4, the sorter dialog, and
// kernel command 172 `Expr`, the expression conversion.
#include <cstdint>

#include "framework/form_context.h"
#include "framework/kernel/command_bodies.h"
#include "host/fx/finale_host.h"
#include "textexpr/catalogue/text_expressions.h"

namespace commands::expressions {

inline constexpr int kTextExprSorterVariant = 9;  // code 109
inline constexpr int kExprVariant = 72;            // code 172
inline constexpr int32_t kSorterFormCode = 4;
inline constexpr int32_t kBrowserFormCode = 5;

void registerExpressionCommands(framework::kernel::CommandBodies& bodies, textexpr::TTextExpressions& catalogue);

// Menu command 4: the sorter dialog in sort-now mode, run modally inside one undo
// block. Returns 1 when the user pressed Go and the sort ran, else 0.
int32_t runTextExprSorterForm(framework::FormContext& context, textexpr::TTextExpressions& catalogue,
                              host::FinaleHost& finale);

}  // namespace commands::expressions
