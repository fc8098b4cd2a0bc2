/*
 * Filters one collected expression and marks non-dynamic text expressions as followers when other
 * expressions are to be adjusted. It then assigns the expression's side and sort key and moves it
 * into the list.
 */
#include "commands/align/classifier.h"

#include "commands/align/dynamics_glyphs.h"

namespace commands::align {

TExpression* classify(std::unique_ptr<TExpression> expression, TExpressions& list, const AlignOptions& options,
                      textexpr::ExpressionDefinitions& definitions, int32_t measureDuration) {
  TExpression& e = *expression;
  if (e.isTextExpression()) {
    const int32_t number = e.catalogueNumber();
    // Catalogue numbers outside 1 to count have no definition to check, so the expression is
    // dropped.
    if (number < 1 || number > definitions.count()) return nullptr;
    if (options.onlyDynamicTextExpressions) {
      const textexpr::ExpressionDefinition definition = definitions.definition(number);
      const bool dynamic = definition.isDynamic || namesGradualDynamic(definition.text);
      if (!dynamic) {
        // Tempo marks and the like move along with the dynamics; music-font symbols stay.
        if (definition.usesMusicFont || !options.adjustOtherExpressions) return nullptr;
        // Set before the type filters below, so a follower can still be dropped there.
        e.follower = true;
      }
    }
  }
  if (e.isShapeExpression() && !options.shapeExpressions) return nullptr;
  if (e.isTextExpression() && !options.textExpressions) return nullptr;

  // Without separate sides every object counts as below, so alignBelow alone decides; a height of
  // exactly 0 counts as above.
  e.above = options.alignSeparately && e.absoluteHeight() >= 0;
  if (e.above ? !options.alignAbove : !options.alignBelow) return nullptr;

  e.sortKey = sortKeyOf(e.measure, e.horizontalPosition, measureDuration);
  return &list.adopt(std::move(expression));
}

}  // namespace commands::align
