#pragma once
// Draws a document of the replacement host as engraved music: one page as SVG,
// written by our own code, with the music font's glyphs and the text font's
// letters as outlines. Positions come from score_layout.h; docs/render.md says
// what is drawn and from which records.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "render/score_layout.h"
#include "simhost/document/document.h"

namespace render {

struct RenderOptions {
  std::optional<Range> measures;
  std::optional<Range> slots;
  int32_t page = 1;
  // Items drawn highlighted (itemId names them), e.g. what a command changed.
  std::set<std::string> changed;
  bool colourLayers = false;  // layers 2-4 in their own colours
};

struct RenderResult {
  std::string svg;
  int32_t pageCount = 0;
  // Record tags and shape types the renderer does not draw, each once.
  std::vector<std::string> notUnderstood;
};

// Ids of drawn items, as they appear in the SVG's data-id attributes.
std::string entryItem(int32_t entryNumber);
std::string recordItem(const simhost::RecordKey& key);
std::string measureItem(int32_t measure);

// Renders one page; nothing (and `error` says why) when the page does not exist
// or the fonts cannot be opened.
std::optional<RenderResult> renderPage(const simhost::Document& document, const RenderOptions& options,
                                       std::string& error);

// The items that differ between two versions of a document: entries by number,
// records by key, measures whose width changed.
std::set<std::string> changedItems(const simhost::Document& before, const simhost::Document& after);

// The selected measures of both versions, one above the other, with labels and
// the changed items of the second highlighted.
std::optional<std::string> renderBeforeAfter(const simhost::Document& before, const simhost::Document& after,
                                             const RenderOptions& options, std::string& error);

}  // namespace render
