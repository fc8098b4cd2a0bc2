#pragma once
// Where a document's measures and staves stand on the page, read from the host's
// records: measure widths (or the beat chart's barline for measures positioned by
// it), the staves in score order, and the entries' positions from the host's own
// entry layout (simhost/document/entry_layout.h). The host stores no system or
// page breaks and no staff distances yet; for those the layout uses one default,
// docs/render.md gives the numbers. Units are EVPU (288 per inch), y downwards.
#include <cstdint>
#include <optional>
#include <vector>

#include "simhost/document/document.h"

namespace render {

struct Range {
  int32_t first = 0;
  int32_t last = 0;
};

inline constexpr int32_t kPageWidth = 2448;   // US letter
inline constexpr int32_t kPageHeight = 3168;
inline constexpr int32_t kMargin = 144;
inline constexpr int32_t kNameIndent = 360;   // room for staff names before every system
inline constexpr int32_t kStaffDistance = 288;  // top line to top line
inline constexpr int32_t kSystemGap = 288;      // below a system's last staff
inline constexpr int32_t kFirstSystemTop = kMargin + 96;

struct MeasurePlace {
  int32_t measure = 0;
  int32_t left = 0;       // the measure's left edge (its positions count from here)
  int32_t width = 0;      // left edge to bar line
  int32_t headerLeft = 0; // clef, key or time signature drawn from here (left when none)
  bool clef = false;      // system start: clef and key
  bool key = false;
  bool time = false;
};

struct SystemPlace {
  int32_t top = 0;                  // top line of the first staff
  int32_t left = 0;                 // the system's left line
  std::vector<int32_t> staffTops;   // per shown staff, in order
  std::vector<MeasurePlace> measures;
  int32_t right() const { return measures.empty() ? left : measures.back().left + measures.back().width; }
};

struct PageLayout {
  int32_t width = kPageWidth;
  int32_t height = kPageHeight;
  std::vector<SystemPlace> systems;
};

struct ScoreLayout {
  std::vector<int32_t> staffIds;  // the shown staves, score order
  std::vector<PageLayout> pages;
};

// The distance from the measure's left edge to its bar line.
int32_t measureWidth(const simhost::Document& document, int32_t measure);

// Lays out the selected measures and staves (all when not given). Only the
// pages' frames are built; nothing is drawn.
ScoreLayout layoutScore(const simhost::Document& document, std::optional<Range> measures,
                        std::optional<Range> slots);

}  // namespace render
