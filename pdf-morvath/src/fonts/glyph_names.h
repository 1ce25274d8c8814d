#pragma once
// Glyph names to characters: the Adobe glyph list, the Zapf Dingbats names,
// the names of TeX fonts, then the names that spell their code point
// ("uniXXXX", "uXXXX"). The table is built on the first lookup, once per
// process, and only read afterwards, so any thread may call.

#include <optional>
#include <string_view>

namespace morvath {

std::optional<char32_t> glyph_name_to_unicode(std::string_view name);

}  // namespace morvath
