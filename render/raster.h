#pragma once
// Turns an SVG picture into PNG or PDF through librsvg and cairo.
#include <string>

namespace render {

// Writes the picture to `path` as PNG (pixels per EVPU: `scale`) or PDF (by the
// file name's ending: .png, .pdf, else SVG text as is). False, with `error`,
// when the picture cannot be drawn or the file cannot be written.
bool writePicture(const std::string& svg, const std::string& path, std::string& error, double scale = 0.5);

}  // namespace render
