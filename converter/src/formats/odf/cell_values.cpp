#include "formats/odf/cell_values.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/numeric.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"

namespace converter {
namespace {

using kolvex::saturating_add;

// Optional sign, digits with optional fraction and exponent, all of the text.
std::optional<double> parse_double(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  // from_chars also reads the words inf, infinity and nan.
  const std::size_t lead = text.front() == '-' ? 1 : 0;
  if (lead >= text.size() || !((text[lead] >= '0' && text[lead] <= '9') || text[lead] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: what a decimal reader rounds to.
    return std::strtod(std::string(text).c_str(), nullptr);
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<std::string> office_attr(const XmlNode& cell, std::string_view name) {
  if (auto v = odf_attr(cell, odf_ns::office, name)) return std::string(*v);
  return std::nullopt;
}

std::optional<std::string> number_attr(const XmlNode& cell, double scale) {
  const auto text = odf_attr(cell, odf_ns::office, "value");
  if (!text) return std::nullopt;
  const auto value = parse_double(*text);
  if (!value) return std::nullopt;
  return odf_number_text(*value * scale);
}

void append_two_digits(std::string& out, std::uint64_t n) {
  out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
}

}  // namespace

std::string odf_number_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Fixed notation of the largest double needs 309 digits and a sign.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "NaN";
  return std::string(buffer, result.ptr);
}

std::optional<std::string> odf_value_text(const XmlNode& cell) {
  const auto type = odf_attr(cell, odf_ns::office, "value-type");
  if (!type) return std::nullopt;
  if (*type == "float") return number_attr(cell, 1.0);
  if (*type == "percentage") {
    auto text = number_attr(cell, 100.0);
    if (text) *text += '%';
    return text;
  }
  if (*type == "currency") {
    auto text = number_attr(cell, 1.0);
    if (!text) return std::nullopt;
    if (auto currency = odf_attr(cell, odf_ns::office, "currency"); currency && !currency->empty()) {
      *text += ' ';
      *text += *currency;
    }
    return text;
  }
  if (*type == "date") return office_attr(cell, "date-value");
  if (*type == "time") {
    if (auto v = odf_attr(cell, odf_ns::office, "time-value")) return odf_duration_text(*v);
    return std::nullopt;
  }
  if (*type == "boolean") {
    if (auto v = odf_attr(cell, odf_ns::office, "boolean-value")) return std::string(*v == "true" ? "TRUE" : "FALSE");
    return std::nullopt;
  }
  if (*type == "string") return office_attr(cell, "string-value");
  return std::nullopt;
}

std::string odf_duration_text(std::string_view text) {
  std::string digits;
  double total = 0;
  bool time_part = false;
  bool negative = false;
  const auto amount = [&digits]() -> std::optional<double> {
    if (digits.empty()) return std::nullopt;
    return parse_double(digits);
  };
  for (char c : text) {
    if (c == 'P') continue;
    if (c == '-') {
      if (total == 0 && digits.empty()) {
        negative = true;
      } else {
        digits.clear();
      }
      continue;
    }
    if ((c >= '0' && c <= '9') || c == '.') {
      digits += c;
      continue;
    }
    if (c == 'T') {
      time_part = true;
      continue;
    }
    if (c == 'Y' || c == 'M' || c == 'W' || c == 'D' || c == 'H' || c == 'S') {
      const std::optional<double> value = amount();
      const double v = value.value_or(0.0);
      digits.clear();
      if (!time_part) {
        if (c == 'Y' || c == 'M') {
          if (value && *value != 0) return std::string(text);
        } else if (c == 'W') {
          total += v * 604800;
        } else if (c == 'D') {
          total += v * 86400;
        }
      } else if (c == 'H') {
        total += v * 3600;
      } else if (c == 'M') {
        total += v * 60;
      } else if (c == 'S') {
        total += v;
      }
      continue;
    }
    digits.clear();
  }

  const double ms_value = std::round(total * 1000);
  if (!(ms_value >= 0 && ms_value < 1e18)) return std::string(text);
  const auto ms = static_cast<std::uint64_t>(ms_value);
  const std::uint64_t hours = ms / 3600000;
  const std::uint64_t minutes = ms % 3600000 / 60000;
  const std::uint64_t rest = ms % 60000;

  std::string out;
  if (negative) out += '-';
  out += std::to_string(hours);
  out += ':';
  append_two_digits(out, minutes);
  out += ':';
  append_two_digits(out, rest / 1000);
  if (rest % 1000 != 0) {
    out += '.';
    const std::uint64_t frac = rest % 1000;
    out += static_cast<char>('0' + frac / 100);
    out += static_cast<char>('0' + frac / 10 % 10);
    out += static_cast<char>('0' + frac % 10);
  }
  return out;
}

std::uint64_t inlines_text_bytes(const std::vector<Inline>& inlines) {
  std::uint64_t total = 0;
  for (const Inline& in : inlines) {
    std::uint64_t bytes = 0;
    if (const auto* t = std::get_if<Text>(&in)) {
      bytes = t->text.size();
    } else if (const auto* l = std::get_if<Link>(&in)) {
      bytes = saturating_add(l->target.value.size(), inlines_text_bytes(l->content));
    } else if (const auto* i = std::get_if<Image>(&in)) {
      bytes = i->alt.size();
    } else if (const auto* b = std::get_if<Bookmark>(&in)) {
      bytes = b->name.size();
    } else if (const auto* f = std::get_if<FootnoteRef>(&in)) {
      bytes = f->id.size();
    } else if (std::holds_alternative<LineBreak>(in)) {
      bytes = 1;
    } else if (const auto* m = std::get_if<Math>(&in)) {
      bytes = m->latex.size();
    } else if (std::holds_alternative<Checkbox>(in)) {
      bytes = 3;
    }
    total = saturating_add(total, bytes);
  }
  return total;
}

std::uint64_t blocks_text_bytes(const std::vector<Block>& blocks) {
  std::uint64_t total = 0;
  for (const Block& block : blocks) {
    std::uint64_t bytes = 0;
    if (const auto* h = std::get_if<Heading>(&block)) {
      bytes = inlines_text_bytes(h->content);
    } else if (const auto* p = std::get_if<Paragraph>(&block)) {
      bytes = inlines_text_bytes(p->content);
    } else if (const auto* l = std::get_if<List>(&block)) {
      for (const ListItem& item : l->items) bytes = saturating_add(bytes, blocks_text_bytes(item.blocks));
    } else if (const auto* t = std::get_if<Table>(&block)) {
      for (const TableRow& row : t->rows) {
        for (const TableCell& cell : row) {
          if (!cell.covered) bytes = saturating_add(bytes, blocks_text_bytes(cell.content));
        }
      }
    } else if (const auto* q = std::get_if<Quote>(&block)) {
      bytes = blocks_text_bytes(q->blocks);
    } else if (const auto* c = std::get_if<Code>(&block)) {
      bytes = c->text.size();
    } else if (const auto* d = std::get_if<DisplayMath>(&block)) {
      bytes = d->latex.size();
    }
    total = saturating_add(total, bytes);
  }
  return total;
}

}  // namespace converter
