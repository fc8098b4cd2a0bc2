/*
 * Writes an SVG picture to a file. The text is written unchanged unless the path ends in .png or
 * .pdf in any letter case. For those endings librsvg renders the picture through cairo onto an
 * image surface or a PDF surface. Any failure sets error and returns false.
 */
#include "render/raster.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>

namespace render {

namespace {

// Only the tail of text is lowercased, so ending must be given in lower case; "SCORE.PNG" matches
// ".png".
bool endsWith(const std::string& text, const char* ending) {
  const std::string e = ending;
  if (text.size() < e.size()) return false;
  for (size_t i = 0; i < e.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - e.size() + i])) != e[i]) return false;
  return true;
}

}  // namespace

bool writePicture(const std::string& svg, const std::string& path, std::string& error, double scale) {
  const bool png = endsWith(path, ".png"), pdf = endsWith(path, ".pdf");
  if (!png && !pdf) {
    std::ofstream out(path, std::ios::binary);
    out << svg;
    if (!out) error = "cannot write " + path;
    return bool(out);
  }
  GError* gerror = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
  if (!handle) {
    error = std::string("cannot read the picture: ") + (gerror ? gerror->message : "unknown");
    if (gerror) g_error_free(gerror);
    return false;
  }
  gdouble width = 0, height = 0;  // points
  rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height);
  // A picture with no usable intrinsic size is drawn on a 612 by 792 point page.
  if (width <= 0 || height <= 0) width = 612, height = 792;
  // A PNG gets 4 pixels per point times scale; at scale 1 a width of 612 points becomes 2448
  // pixels. A PDF is drawn in points.
  const double pixelsPerPoint = png ? scale * 4 : 1;
  cairo_surface_t* surface =
      png ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * pixelsPerPoint), int(height * pixelsPerPoint))
          : cairo_pdf_surface_create(path.c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, width * pixelsPerPoint, height * pixelsPerPoint};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
  if (!ok) error = std::string("cannot draw the picture: ") + (gerror ? gerror->message : "unknown");
  if (gerror) g_error_free(gerror);
  cairo_destroy(cr);
  // The PNG is saved only after drawing has succeeded and the cairo context is gone.
  if (ok && png && cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    ok = false;
    error = "cannot write " + path;
  }
  // Finishing flushes the PDF that cairo streams to path, so write errors show up only in the
  // status checked next.
  cairo_surface_finish(surface);
  if (ok && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    ok = false;
    error = "cannot write " + path;
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

}  // namespace render
