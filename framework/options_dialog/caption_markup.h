#pragma once
// The markup inside an option caption, read in this order:
//   1. Mac OS Roman German letters become Windows-1252; an empty caption becomes "*".
//   2. "/Title/" in front opens a tab sheet. The title ends at the first "/*" when the
//      caption has one (the "*" stays as the marker of step 3), else at the next "/".
//   3. A leading "*" marks an activity option of its sheet.
//   4. Every part ending in a line feed is a line of the sheet's hint; the label is
//      what follows the last line feed.
//   5. A label that does not end in ":" or "?" gets ":" appended.
//   6. For radio groups, the text before "[" is the group's caption and the
//      comma-separated texts between "[" and "]" are its choices.
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct CaptionMarkup {
  bool opensSheet = false;
  std::string sheetTitle;
  bool activity = false;
  std::vector<std::string> hintLines;
  std::string label;  // the label text after steps 1 to 5
  // Step 6, filled when the label holds "[": the text before it and the choices.
  bool hasChoices = false;
  std::string groupCaption;
  std::vector<std::string> choices;
};

// Reads a caption (Windows-1252, in the dialog's language).
CaptionMarkup parseCaption(std::string_view caption);

// The caption a radio group shows: " " + text before "[" + " ", or nothing when the
// caption starts with "[".
std::string radioGroupCaption(const CaptionMarkup& markup);

}  // namespace framework
