#pragma once
// Example scores built in code. examples/ holds their saved files; a test keeps
// the two the same.
#include <cstdint>
#include <span>
#include <string_view>

#include "simhost/document/document.h"

namespace simhost {

// A sonatina for flute, violin and piano: four staves, twenty measures in four
// sections with changes of time signature (4/4, 3/4, 6/8, 4/4) and key signature
// (none, one sharp, one flat, none), notes, chords and rests, and a second layer
// in the piano's right hand.
Document exampleSonatina();

// The sonatina laid out by beat charts, as Finale's note spacing leaves an even
// layout: in every measure one chart element per beat, 45 EVPU apart from 20, with
// minimum positions 10 EVPU apart, the barline 45 EVPU after the last beat, a
// minimum width of 40 and the measure width to match (no free space). Expand,
// Compress, Make Space, Add Space, Leading White-space and Remove Extraneous
// Elements have work to do in every measure; Proportionality finds it even.
Document exampleSonatinaCharted();

// A study in dynamics for violin and violoncello: ten measures of 4/4 laid out
// by beat charts that Finale's note spacing left uneven (a squeezed short note
// here, a wide one there), and dynamics that stand at different heights under the
// staves: note-attached and measure-attached text expressions, crescendo and
// decrescendo hairpins, and a "dolce" that is not a dynamic. Measures 9 and 10
// rest, shown as a multimeasure rest. The document holds the definitions of its
// text expressions (dynamicsStudyExpressions()) in both forms a host of 2004 and
// later keeps, with their text blocks and fonts. Spacing commands (Expand,
// Proportionality) and Align/Move have work to do on it.
Document exampleDynamics();

// The text expression definitions the dynamics study refers to, by number.
struct ExampleExpression {
  int16_t number;
  std::string_view text;  // Windows-1252
  std::string_view font;
  int size = 0;       // points
  int16_t style = 0;  // font effects (1 bold, 2 italic)
};
std::span<const ExampleExpression> dynamicsStudyExpressions();

// An orchestra in staff systems: fourteen staves (flutes 1 and 2, oboe, clarinet,
// bassoon, horns 1 to 4, trumpet, violins I and II, viola, violoncello) in named
// groups (woodwinds, horns 1-2 and 3-4, strings with a brace over the violins, and
// an unnamed bracket over the flutes), 40 measures in 10 systems of 4 measures on
// 5 pages of 2 systems. The woodwinds are tacet in measures 1 to 16, the oboe
// plays again from measure 17. Systems 1 to 4 are optimized without the
// woodwinds (system 2 holds its violas 60 EVPU lower than the others), system 5
// is optimized but hides the oboe although it plays there, systems 6 to 10 are
// not optimized. The staff list manager, Copy System Optimization, Scale Staff
// Positions and Update Groups have work to do on it.
Document exampleOrchestra();

// Expressions as a host before 2009 keeps them, for flute, oboe, clarinet and
// bassoon, four measures of 4/4 (400 EVPU wide) with quarter notes, the bassoon
// resting in measure 1: an f shown on every staff (measure 1, beat 2); a p on a
// staff list of the oboe and the bottom staff, 10 EVPU higher on the oboe
// (measure 2); "dolce" on the flute alone (measure 2); text blocks on the flute
// ("^font(Arial)^size(14)^efx(bold)Allegro", measure 3) and on the clarinet (a
// two-line "poco" / "rit.", measure 4), with the expression font defaults Times
// New Roman 12. Expressions (splitting, note attachment, text blocks) has work to
// do on it on a host of 2004.
Document exampleExpressions2004();

// Beaming work for the beam breaker: one flute staff, five measures of 4/4, a new
// beam starting on every beat and no other beam flags. Measure 1: four groups of four sixteenths.
// Measure 2: a quintuplet and a septuplet of sixteenths, each in the time of a
// quarter, then an eighth and two sixteenths, then two eighths. Measure 3: three
// eighths, two sixteenths, four eighths. Measure 4: sixteenth and eighth rests
// among sixteenths and eighths. Measure 5: eight sixteenths that carry an old
// secondary break after the third, and a half note.
Document exampleBeams();

// A harp on a grand staff (treble staff 1, bass staff 2), eight measures of 4/4
// in E flat major. Pedal by pedal: measure 1 sets D, C, B flat, E flat, F and G;
// F goes to F sharp in measure 2; B flat goes to B natural and F back in
// measure 3; a chord in measure 4 needs two changes (C sharp, F sharp); F natural and
// G flat follow in measure 5; the F sharp of measure 6 can be written G flat
// (the G pedal is flat); A is first heard, as A flat, in measure 7. Harp
// pedaling has work to do on it.
Document exampleHarp();

// A tempo study for violin: ten measures of 4/4 played at the document's playback
// tempo of 96 quarters per minute, "Pi\xF9 mosso" (a text expression that plays back
// as 120 quarters per minute) at measure 5 and a relative tempo change of 500 per
// mille at measure 9. The whole study lasts 26 seconds.
Document exampleTempoStudy();

// Winds and strings as a score writes several players on one staff, four
// measures of 4/4: "Flutes 1.2" in two-note chords (measure 1), the first flute
// alone over the second's rest in layer 2 ("1.", measure 2), the second alone in
// layer 2 under a rest ("2.", measure 3) and both in unison ("a2", measure 4),
// the marks as measure expressions; "Flute 1" and "Flute 2" below hold copies of
// that music to be made into the two parts. Horns 1.2 and 3.4 in the group "Horns"
// (chords, "a2" in measure 2, chords, "1." over a layer-2 rest in measure 4), and
// divisi first violins (double stops, a three-note chord, two layers, a double
// stop). Process extracted parts and the part distribution have work to do on it.
Document exampleWinds();
// Handbells: one treble staff, seven measures of 4/4. Measure 1 is left empty
// for the bells-used chart; measure 2 holds C sharp 5, D flat 5, C5 and C6,
// measure 3 a C4-E4 chord, a B3 with a diamond notehead (character 79) and a G4
// with an x notehead (character 192), measure 4 the B3 diamond again and a D5
// with an x; measures 5 to 7 are empty.
Document exampleHandbells();

// A button accordion part in normal notation, one treble staff, three measures
// of 4/4 with the bass letters as verse 1 ("C G C F Bb"): measure 1 C4 ("C"),
// E4, G4 ("G") and a C4-E4 chord; measure 2 under a plain line (smart shape type
// 11, the other bellows direction) C4 ("C"), F4 ("F"), B flat 3 ("Bb") and a
// D4-C5 chord; measure 3 a G sharp 4, which no button plays, an A4 and a half rest.
Document exampleAccordion();

// String harmonics for violin (staff 1) and harp (staff 2), three measures of
// 4/4. Violin: measure 1 a perfect fourth G4-C5 as a quarter, A4-D5 as a half and
// a fifth D4-A4 as a quarter; measure 2 a major sixth E4-C sharp 5 and an
// augmented fourth F4-B4, halves; measure 3 the fourth G4-C5 as a whole note.
// Harp: a C5 quarter marked with a small circle (articulation definition 1,
// character "o") in measure 1.
Document exampleHarmonics();

}  // namespace simhost
