/*
 * Strips caption decorations. One function builds a new string, and the other returns a view into
 * the caller's text.
 */
#include "host/catalogue/captions.h"

namespace host::catalogue {

std::string withoutAcceleratorAndPrefix(std::string_view caption) {
  std::string text(caption);
  if (const size_t amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
  // The prefix is searched after the "&" is removed, so "&NV X" also ends as "X".
  if (const size_t prefix = text.find(kProductPrefix); prefix != std::string::npos)
    text.erase(prefix, kProductPrefix.size());
  return text;
}

std::string_view withoutProductPrefix(std::string_view caption) {
  if (caption.starts_with(kProductPrefix)) caption.remove_prefix(kProductPrefix.size());
  return caption;
}

}  // namespace host::catalogue
