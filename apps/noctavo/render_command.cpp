// noctavo render DOC [--select M1-M2[,S1-S2]] [--page N] [--layers] -o FILE: draws
// a document as engraved music, as SVG, PNG or PDF by the output's ending.
#include <charconv>
#include <optional>
#include <string>

#include "apps/noctavo/cli.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "simhost/files/document_file.h"

namespace noctavo::cli {

namespace {

// The whole text must be a decimal int32 of at least 1. Empty text, trailing characters such as
// "3x", overflow, zero and negatives all give nullopt.
std::optional<int32_t> positive(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

// "5" becomes 5-5 and "5-8" becomes 5-8. "8-5" and "5-" are refused, the latter because its empty
// second half fails positive(). Without a dash, substr(0, npos) is the whole text.
std::optional<render::Range> rangeOf(std::string_view text) {
  const size_t dash = text.find('-');
  const auto first = positive(text.substr(0, dash));
  const auto last = dash == std::string_view::npos ? first : positive(text.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return render::Range{*first, *last};
}

}  // namespace

// Measures come before the comma, staff slots after it. The measures are stored before the slots
// are read, so a false return may leave options.measures set.
bool parseRenderSelection(std::string_view value, render::RenderOptions& options) {
  const size_t comma = value.find(',');
  const auto measures = rangeOf(value.substr(0, comma));
  if (!measures) return false;
  options.measures = measures;
  if (comma != std::string_view::npos) {
    const auto slots = rangeOf(value.substr(comma + 1));
    if (!slots) return false;
    options.slots = slots;
  }
  return true;
}

int runRender(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string document = invocation.operands[0];
  // Needs one operand and a value for -o; both are dereferenced without a check.
  const std::string output = *invocation.value("-o");
  render::RenderOptions options;
  if (const std::optional<std::string> select = invocation.value("--select")) {
    if (!parseRenderSelection(*select, options))
      return invocation.badUsage(err, quotedArgument(*select) +
                                          " is no selection (measures M1-M2, optionally staves S1-S2 after a comma)");
  }
  if (const std::optional<std::string> page = invocation.value("--page")) {
    const auto number = positive(*page);
    if (!number) return invocation.badUsage(err, quotedArgument(*page) + " is no page number");
    options.page = *number;
  }
  options.colourLayers = invocation.has("--layers");
  simhost::Document loaded;
  try {
    loaded = simhost::loadDocument(document);
  } catch (const simhost::DocumentFileError& failure) {
    err << "noctavo render: " << failure.what() << "\n";
    return kExitBadInput;
  }
  const int32_t staves = int32_t(loaded.staves().size());
  // Only each range's start is checked against the document. On a 10-measure document, --select
  // 12-20 is refused here while 8-20 passes this check.
  if ((options.measures && options.measures->first > loaded.measureCount()) ||
      (options.slots && options.slots->first > staves)) {
    err << "noctavo render: the selection does not fit the document (" << loaded.measureCount() << " measures, "
        << staves << " staves)\n";
    return kExitBadInput;
  }
  std::string error;
  // renderPage signals failure by returning nothing and filling error, which counts as bad input.
  const auto result = render::renderPage(loaded, options, error);
  if (!result) {
    err << "noctavo render: " << error << "\n";
    return kExitBadInput;
  }
  // Parts the renderer could not draw are reported one per line but do not stop the run.
  for (const std::string& item : result->notUnderstood) err << "noctavo render: not drawn: " << item << "\n";
  // A failure to write the picture exits with kExitFailed, unlike the input problems above, which
  // exit with kExitBadInput.
  if (!render::writePicture(result->svg, output, error)) {
    err << "noctavo render: " << error << "\n";
    return kExitFailed;
  }
  out << "page " << options.page << " of " << result->pageCount << " written to " << output << "\n";
  return kExitOk;
}

}  // namespace noctavo::cli
