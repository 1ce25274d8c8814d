// Number-format codes and values from the input: the first eight bytes are
// the value's bits, the ninth picks the date system, the rest is the code.
// Parses the code, renders the value and a text through it, and reads the
// code as a decimal number as the cell and condition readers do.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "formats/sheets/cells/date_time.h"
#include "formats/sheets/cells/decimal_digits.h"
#include "formats/sheets/cells/format_parse.h"
#include "formats/sheets/cells/render_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, 8);
  const double value = std::bit_cast<double>(bits);
  const bool date1904 = (data[8] & 1) != 0;
  const std::string_view code(reinterpret_cast<const char*>(data + 9), size - 9);
  const auto format = converter::numformat_parse(code);
  const converter::NumberFormat* f = format ? &*format : nullptr;
  (void)converter::numformat_value(f, value, date1904);
  (void)converter::numformat_value(f, static_cast<double>(static_cast<std::int32_t>(bits)) / 7, date1904);
  (void)converter::numformat_text(f, "text\xC2\xA0value");
  (void)converter::read_decimal_number(code);
  return 0;
}
