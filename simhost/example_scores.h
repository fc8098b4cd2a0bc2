#pragma once
// Example scores built in code. examples/ holds their saved files; a test keeps
// the two the same.
#include <cstdint>
#include <span>
#include <string_view>

#include "simhost/document.h"

namespace simhost {

// A sonatina for flute, violin and piano: four staves, twenty measures in four
// sections with changes of time signature (4/4, 3/4, 6/8, 4/4) and key signature
// (none, one sharp, one flat, none), notes, chords and rests, and a second layer
// in the piano's right hand.
Document exampleSonatina();

// A study in dynamics for violin and violoncello: ten measures of 4/4 laid out
// by beat charts that Finale's note spacing left uneven (a squeezed short note
// here, a wide one there), and dynamics that stand at different heights under the
// staves: note-attached and measure-attached text expressions, crescendo and
// decrescendo hairpins, and a "dolce" that is not a dynamic. Measures 9 and 10
// rest, shown as a multimeasure rest. Spacing commands (Expand, Proportionality)
// and Align/Move have work to do on it.
Document exampleDynamics();

// The text expression definitions the dynamics study refers to, by number.
struct ExampleExpression {
  int16_t number;
  std::string_view text;  // Windows-1252
  std::string_view font;
};
std::span<const ExampleExpression> dynamicsStudyExpressions();

}  // namespace simhost
