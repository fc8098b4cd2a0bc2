#pragma once
// Example scores built in code. examples/ holds their saved files; a test keeps
// the two the same.
#include "simhost/document.h"

namespace simhost {

// A sonatina for flute, violin and piano: four staves, twenty measures in four
// sections with changes of time signature (4/4, 3/4, 6/8, 4/4) and key signature
// (none, one sharp, one flat, none), notes, chords and rests, and a second layer
// in the piano's right hand.
Document exampleSonatina();

}  // namespace simhost
