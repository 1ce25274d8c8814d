// The first name of a bare CFF program, and the program style that reads it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fonts/cff_font_name.h"
#include "fonts/font_descriptor_style.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kolvex::ByteView bytes(data, size);
  const auto name = morvath::bare_cff_first_name(bytes);
  if (name && name->size() > size) __builtin_trap();
  (void)morvath::font_program_style(bytes, [](std::string_view n) { return morvath::FontStyle{n.empty(), false}; });
  return 0;
}
