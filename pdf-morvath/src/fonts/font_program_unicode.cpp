#include "fonts/font_program_unicode.h"

#include "fonts/sfnt/cmap.h"
#include "fonts/sfnt/font_file.h"

namespace morvath {
namespace {

bool qualifies(const sfnt::CmapSubtable& s) {
  if (s.format == 8 || s.format == 14) return false;
  if (s.platform_id == 0) return true;
  if (s.platform_id != 3) return false;
  if (s.encoding_id == 0 || s.encoding_id == 1) return true;
  return s.encoding_id == 10 && (s.format == 12 || s.format == 13);
}

}  // namespace

bool font_program_maps_unicode(kolvex::ByteView program) {
  const auto font = sfnt::FontFile::parse(program);
  if (!font) return false;
  const auto subtables = sfnt::read_cmap(*font);
  if (!subtables) return false;
  for (const sfnt::CmapSubtable& s : *subtables)
    if (qualifies(s) && sfnt::cmap_maps_any_code(s)) return true;
  return false;
}

}  // namespace morvath
