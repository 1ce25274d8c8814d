#include "base/text/encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "base/text/utf8.h"

namespace kolvex {
namespace {

enum class Kind : std::uint8_t { Utf8, Utf16Le, Utf16Be, Replacement, UserDefined, SingleByte, MultiByte };

struct EncodingInfo {
  std::string_view name;
  Kind kind;
  const char* icu;  // ICU converter name; null when decoded here
};

// The WHATWG encodings. The ICU names are the canonical converter names so
// that no alias resolution can pick a different table.
constexpr EncodingInfo encodings[] = {
    {"UTF-8", Kind::Utf8, nullptr},
    {"IBM866", Kind::SingleByte, "ibm-866_P100-1995"},
    {"ISO-8859-2", Kind::SingleByte, "ibm-912_P100-1995"},
    {"ISO-8859-3", Kind::SingleByte, "ibm-913_P100-2000"},
    {"ISO-8859-4", Kind::SingleByte, "ibm-914_P100-1995"},
    {"ISO-8859-5", Kind::SingleByte, "ibm-915_P100-1995"},
    {"ISO-8859-6", Kind::SingleByte, "ibm-1089_P100-1995"},
    {"ISO-8859-7", Kind::SingleByte, "ibm-9005_X110-2007"},
    {"ISO-8859-8", Kind::SingleByte, "ibm-5012_P100-1999"},
    {"ISO-8859-8-I", Kind::SingleByte, "ibm-5012_P100-1999"},
    {"ISO-8859-10", Kind::SingleByte, "iso-8859_10-1998"},
    {"ISO-8859-13", Kind::SingleByte, "ibm-921_P100-1995"},
    {"ISO-8859-14", Kind::SingleByte, "iso-8859_14-1998"},
    {"ISO-8859-15", Kind::SingleByte, "ibm-923_P100-1998"},
    {"ISO-8859-16", Kind::SingleByte, nullptr},  // not in ICU's data: table below
    {"KOI8-R", Kind::SingleByte, "ibm-878_P100-1996"},
    {"KOI8-U", Kind::SingleByte, "ibm-1168_P100-2002"},
    {"macintosh", Kind::SingleByte, "macos-0_2-10.2"},
    {"windows-874", Kind::SingleByte, "windows-874-2000"},
    {"windows-1250", Kind::SingleByte, "ibm-5346_P100-1998"},
    {"windows-1251", Kind::SingleByte, "ibm-5347_P100-1998"},
    {"windows-1252", Kind::SingleByte, "ibm-5348_P100-1997"},
    {"windows-1253", Kind::SingleByte, "ibm-5349_P100-1998"},
    {"windows-1254", Kind::SingleByte, "ibm-5350_P100-1998"},
    {"windows-1255", Kind::SingleByte, "ibm-9447_P100-2002"},
    {"windows-1256", Kind::SingleByte, "ibm-9448_X100-2005"},
    {"windows-1257", Kind::SingleByte, "ibm-9449_P100-2002"},
    {"windows-1258", Kind::SingleByte, "ibm-5354_P100-1998"},
    {"x-mac-cyrillic", Kind::SingleByte, "macos-7_3-10.2"},
    {"GBK", Kind::MultiByte, "gb18030"},  // the GBK decoder is the gb18030 decoder
    {"gb18030", Kind::MultiByte, "gb18030"},
    {"Big5", Kind::MultiByte, "ibm-1375_P100-2008"},
    {"EUC-JP", Kind::MultiByte, "euc-jp-2007"},
    {"ISO-2022-JP", Kind::MultiByte, "ISO_2022,locale=ja,version=0"},
    {"Shift_JIS", Kind::MultiByte, "ibm-943_P15A-2003"},
    {"EUC-KR", Kind::MultiByte, "windows-949-2000"},
    {"replacement", Kind::Replacement, nullptr},
    {"UTF-16BE", Kind::Utf16Be, nullptr},
    {"UTF-16LE", Kind::Utf16Le, nullptr},
    {"x-user-defined", Kind::UserDefined, nullptr},
};
constexpr std::size_t encoding_count = std::size(encodings);

struct Label {
  std::string_view label;
  std::string_view encoding;
};

// The WHATWG label table (labels are lower case).
constexpr Label labels[] = {
    {"unicode-1-1-utf-8", "UTF-8"}, {"unicode11utf8", "UTF-8"}, {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"}, {"utf8", "UTF-8"}, {"x-unicode20utf8", "UTF-8"},
    {"866", "IBM866"}, {"cp866", "IBM866"}, {"csibm866", "IBM866"}, {"ibm866", "IBM866"},
    {"csisolatin2", "ISO-8859-2"}, {"iso-8859-2", "ISO-8859-2"}, {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"}, {"iso88592", "ISO-8859-2"}, {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"}, {"l2", "ISO-8859-2"}, {"latin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"}, {"iso-8859-3", "ISO-8859-3"}, {"iso-ir-109", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"}, {"iso88593", "ISO-8859-3"}, {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"}, {"l3", "ISO-8859-3"}, {"latin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"}, {"iso-8859-4", "ISO-8859-4"}, {"iso-ir-110", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"}, {"iso88594", "ISO-8859-4"}, {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"}, {"l4", "ISO-8859-4"}, {"latin4", "ISO-8859-4"},
    {"csisolatincyrillic", "ISO-8859-5"}, {"cyrillic", "ISO-8859-5"}, {"iso-8859-5", "ISO-8859-5"},
    {"iso-ir-144", "ISO-8859-5"}, {"iso8859-5", "ISO-8859-5"}, {"iso88595", "ISO-8859-5"},
    {"iso_8859-5", "ISO-8859-5"}, {"iso_8859-5:1988", "ISO-8859-5"},
    {"arabic", "ISO-8859-6"}, {"asmo-708", "ISO-8859-6"}, {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"}, {"csisolatinarabic", "ISO-8859-6"}, {"ecma-114", "ISO-8859-6"},
    {"iso-8859-6", "ISO-8859-6"}, {"iso-8859-6-e", "ISO-8859-6"}, {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-ir-127", "ISO-8859-6"}, {"iso8859-6", "ISO-8859-6"}, {"iso88596", "ISO-8859-6"},
    {"iso_8859-6", "ISO-8859-6"}, {"iso_8859-6:1987", "ISO-8859-6"},
    {"csisolatingreek", "ISO-8859-7"}, {"ecma-118", "ISO-8859-7"}, {"elot_928", "ISO-8859-7"},
    {"greek", "ISO-8859-7"}, {"greek8", "ISO-8859-7"}, {"iso-8859-7", "ISO-8859-7"},
    {"iso-ir-126", "ISO-8859-7"}, {"iso8859-7", "ISO-8859-7"}, {"iso88597", "ISO-8859-7"},
    {"iso_8859-7", "ISO-8859-7"}, {"iso_8859-7:1987", "ISO-8859-7"}, {"sun_eu_greek", "ISO-8859-7"},
    {"csiso88598e", "ISO-8859-8"}, {"csisolatinhebrew", "ISO-8859-8"}, {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"}, {"iso-8859-8-e", "ISO-8859-8"}, {"iso-ir-138", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"}, {"iso88598", "ISO-8859-8"}, {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"}, {"visual", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"}, {"iso-8859-8-i", "ISO-8859-8-I"}, {"logical", "ISO-8859-8-I"},
    {"csisolatin6", "ISO-8859-10"}, {"iso-8859-10", "ISO-8859-10"}, {"iso-ir-157", "ISO-8859-10"},
    {"iso8859-10", "ISO-8859-10"}, {"iso885910", "ISO-8859-10"}, {"l6", "ISO-8859-10"},
    {"latin6", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"}, {"iso8859-13", "ISO-8859-13"}, {"iso885913", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"}, {"iso8859-14", "ISO-8859-14"}, {"iso885914", "ISO-8859-14"},
    {"csisolatin9", "ISO-8859-15"}, {"iso-8859-15", "ISO-8859-15"}, {"iso8859-15", "ISO-8859-15"},
    {"iso885915", "ISO-8859-15"}, {"iso_8859-15", "ISO-8859-15"}, {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"cskoi8r", "KOI8-R"}, {"koi", "KOI8-R"}, {"koi8", "KOI8-R"}, {"koi8-r", "KOI8-R"}, {"koi8_r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"}, {"koi8-u", "KOI8-U"},
    {"csmacintosh", "macintosh"}, {"mac", "macintosh"}, {"macintosh", "macintosh"},
    {"x-mac-roman", "macintosh"},
    {"dos-874", "windows-874"}, {"iso-8859-11", "windows-874"}, {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"}, {"tis-620", "windows-874"}, {"windows-874", "windows-874"},
    {"cp1250", "windows-1250"}, {"windows-1250", "windows-1250"}, {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"}, {"windows-1251", "windows-1251"}, {"x-cp1251", "windows-1251"},
    {"ansi_x3.4-1968", "windows-1252"}, {"ascii", "windows-1252"}, {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"}, {"csisolatin1", "windows-1252"}, {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"}, {"iso-ir-100", "windows-1252"}, {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"}, {"iso_8859-1", "windows-1252"}, {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"}, {"latin1", "windows-1252"}, {"us-ascii", "windows-1252"},
    {"windows-1252", "windows-1252"}, {"x-cp1252", "windows-1252"},
    {"cp1253", "windows-1253"}, {"windows-1253", "windows-1253"}, {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"}, {"csisolatin5", "windows-1254"}, {"iso-8859-9", "windows-1254"},
    {"iso-ir-148", "windows-1254"}, {"iso8859-9", "windows-1254"}, {"iso88599", "windows-1254"},
    {"iso_8859-9", "windows-1254"}, {"iso_8859-9:1989", "windows-1254"}, {"l5", "windows-1254"},
    {"latin5", "windows-1254"}, {"windows-1254", "windows-1254"}, {"x-cp1254", "windows-1254"},
    {"cp1255", "windows-1255"}, {"windows-1255", "windows-1255"}, {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"}, {"windows-1256", "windows-1256"}, {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"}, {"windows-1257", "windows-1257"}, {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"}, {"windows-1258", "windows-1258"}, {"x-cp1258", "windows-1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic"}, {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"chinese", "GBK"}, {"csgb2312", "GBK"}, {"csiso58gb231280", "GBK"}, {"gb2312", "GBK"},
    {"gb_2312", "GBK"}, {"gb_2312-80", "GBK"}, {"gbk", "GBK"}, {"iso-ir-58", "GBK"}, {"x-gbk", "GBK"},
    {"gb18030", "gb18030"},
    {"big5", "Big5"}, {"big5-hkscs", "Big5"}, {"cn-big5", "Big5"}, {"csbig5", "Big5"}, {"x-x-big5", "Big5"},
    {"cseucpkdfmtjapanese", "EUC-JP"}, {"euc-jp", "EUC-JP"}, {"x-euc-jp", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP"}, {"iso-2022-jp", "ISO-2022-JP"},
    {"csshiftjis", "Shift_JIS"}, {"ms932", "Shift_JIS"}, {"ms_kanji", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"}, {"shift_jis", "Shift_JIS"}, {"sjis", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"}, {"x-sjis", "Shift_JIS"},
    {"cseuckr", "EUC-KR"}, {"csksc56011987", "EUC-KR"}, {"euc-kr", "EUC-KR"}, {"iso-ir-149", "EUC-KR"},
    {"korean", "EUC-KR"}, {"ks_c_5601-1987", "EUC-KR"}, {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"}, {"ksc_5601", "EUC-KR"}, {"windows-949", "EUC-KR"},
    {"csiso2022kr", "replacement"}, {"hz-gb-2312", "replacement"}, {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"}, {"iso-2022-kr", "replacement"}, {"replacement", "replacement"},
    {"unicodefffe", "UTF-16BE"}, {"utf-16be", "UTF-16BE"},
    {"csunicode", "UTF-16LE"}, {"iso-10646-ucs-2", "UTF-16LE"}, {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"}, {"unicodefeff", "UTF-16LE"}, {"utf-16", "UTF-16LE"}, {"utf-16le", "UTF-16LE"},
    {"x-user-defined", "x-user-defined"},
};

const EncodingInfo* find_encoding(std::string_view name) {
  for (const auto& e : encodings)
    if (e.name == name) return &e;
  return nullptr;
}

bool is_label_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// --- ICU ------------------------------------------------------------------

struct ToUnicodeContext {
  bool gb18030 = false;
  bool unassigned = false;  // set when a byte had no mapping
};

// Every unmappable or malformed sequence becomes one U+FFFD (ICU's own
// substitution may write U+001A for single-byte tables). gb18030 decodes a
// lone 0x80 to the euro sign, as the web does.
void to_unicode_callback(const void* context, UConverterToUnicodeArgs* args, const char* units,
                         int32_t length, UConverterCallbackReason reason, UErrorCode* err) {
  if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
  auto* ctx = static_cast<ToUnicodeContext*>(const_cast<void*>(context));
  ctx->unassigned = true;
  UChar sub = 0xFFFD;
  if (ctx->gb18030 && length == 1 && static_cast<unsigned char>(units[0]) == 0x80) sub = 0x20AC;
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &sub, 1, 0, err);
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr open_converter(const char* icu_name, ToUnicodeContext* ctx) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr cnv(ucnv_open(icu_name, &err));
  if (U_FAILURE(err)) return nullptr;
  ucnv_setToUCallBack(cnv.get(), to_unicode_callback, ctx, nullptr, nullptr, &err);
  if (U_FAILURE(err)) return nullptr;
  return cnv;
}

void append_utf16_units(std::string& out, const UChar* units, std::size_t n, char16_t& pending_high) {
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = units[i];
    if (pending_high) {
      if (u >= 0xDC00 && u <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((char32_t(pending_high) - 0xD800) << 10) + (u - 0xDC00));
        pending_high = 0;
        continue;
      }
      out += replacement_character;
      pending_high = 0;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      pending_high = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      out += replacement_character;
    } else {
      append_utf8(out, u);
    }
  }
}

std::string decode_icu_with(std::span<const std::uint8_t> bytes, UConverter* cnv) {
  std::string out;
  if (!cnv) {
    // ICU's data lacks the table; nothing can be decoded faithfully.
    if (!bytes.empty()) out = replacement_character;
    return out;
  }
  out.reserve(bytes.size() + bytes.size() / 2);
  const char* src = reinterpret_cast<const char*>(bytes.data());
  const char* src_end = src + bytes.size();
  std::array<UChar, 4096> buf;
  char16_t pending_high = 0;
  for (;;) {
    UChar* target = buf.data();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &target, buf.data() + buf.size(), &src, src_end, nullptr, true, &err);
    append_utf16_units(out, buf.data(), static_cast<std::size_t>(target - buf.data()), pending_high);
    if (err == U_BUFFER_OVERFLOW_ERROR) continue;
    break;  // done, or an error ICU could not substitute
  }
  if (pending_high) out += replacement_character;
  return out;
}

std::string decode_icu(std::span<const std::uint8_t> bytes, const EncodingInfo& info) {
  ToUnicodeContext ctx;
  ctx.gb18030 = info.name == "GBK" || info.name == "gb18030";
  ConverterPtr cnv = open_converter(info.icu, &ctx);
  return decode_icu_with(bytes, cnv.get());
}

// --- Single-byte encodings: a 256-entry table per encoding ----------------

using ByteTable = std::array<char32_t, 256>;

constexpr char16_t iso_8859_16_high[96] = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

ByteTable build_table(const EncodingInfo& info) {
  ByteTable t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<char32_t>(b);
  if (info.name == "ISO-8859-16") {
    for (int b = 0xA0; b < 0x100; ++b) t[b] = iso_8859_16_high[b - 0xA0];
    return t;
  }
  ToUnicodeContext ctx;
  ConverterPtr cnv = open_converter(info.icu, &ctx);
  for (int b = 0x80; b < 0x100; ++b) {
    if (!cnv) {
      t[b] = 0xFFFD;
      continue;
    }
    ucnv_resetToUnicode(cnv.get());
    ctx.unassigned = false;
    const char in = static_cast<char>(b);
    const char* src = &in;
    UChar out[4];
    UChar* target = out;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(cnv.get(), &target, out + 4, &src, &in + 1, nullptr, true, &err);
    const bool one = U_SUCCESS(err) && target - out == 1;
    if (ctx.unassigned || !one) {
      // The web's windows-* tables give unassigned C1 bytes their C1 code points.
      t[b] = (b <= 0x9F && info.name.starts_with("windows-")) ? static_cast<char32_t>(b) : 0xFFFD;
    } else if (out[0] >= 0xE000 && out[0] <= 0xF8FF && info.name != "macintosh") {
      // ICU's best-fit private-use mappings are holes on the web (the Apple
      // logo of macintosh is the one private-use character it keeps).
      t[b] = 0xFFFD;
    } else {
      t[b] = out[0];
    }
  }
  if (info.name == "windows-1255") t[0xCA] = 0x05BA;
  if (info.name == "KOI8-U") {
    // The web's KOI8-U is the KOI8-RU variant.
    t[0xAE] = 0x045E;
    t[0xBE] = 0x040E;
  }
  return t;
}

const ByteTable& table_for(const EncodingInfo& info) {
  static std::array<std::unique_ptr<ByteTable>, encoding_count> tables;
  static std::array<std::once_flag, encoding_count> once;
  const std::size_t i = static_cast<std::size_t>(&info - encodings);
  std::call_once(once[i], [&] { tables[i] = std::make_unique<ByteTable>(build_table(info)); });
  return *tables[i];
}

std::string decode_single_byte(std::span<const std::uint8_t> bytes, const EncodingInfo& info) {
  const ByteTable& t = table_for(info);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (std::uint8_t b : bytes) {
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      append_utf8(out, t[b]);
  }
  return out;
}

std::string decode_utf16(std::span<const std::uint8_t> bytes, bool little_endian) {
  std::string out;
  out.reserve(bytes.size());
  char16_t pending_high = 0;
  const std::size_t n = bytes.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
    const UChar u = little_endian ? static_cast<UChar>(a | (b << 8)) : static_cast<UChar>((a << 8) | b);
    append_utf16_units(out, &u, 1, pending_high);
  }
  if (pending_high) out += replacement_character;
  if (bytes.size() % 2) out += replacement_character;
  return out;
}

}  // namespace

std::optional<TextEncoding> encoding_for_label(std::string_view label) {
  while (!label.empty() && is_label_space(label.front())) label.remove_prefix(1);
  while (!label.empty() && is_label_space(label.back())) label.remove_suffix(1);
  if (label.empty() || label.size() > 32) return std::nullopt;
  char lower[32];
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view key(lower, label.size());
  for (const auto& l : labels)
    if (l.label == key) return TextEncoding{find_encoding(l.encoding)->name};
  return std::nullopt;
}

std::string decode_to_utf8(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
  const EncodingInfo* info = find_encoding(encoding.name);
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!info) return sanitize_utf8(view);
  switch (info->kind) {
    case Kind::Utf8:
      return sanitize_utf8(view);
    case Kind::Utf16Le:
      return decode_utf16(bytes, true);
    case Kind::Utf16Be:
      return decode_utf16(bytes, false);
    case Kind::Replacement:
      return bytes.empty() ? std::string() : std::string(replacement_character);
    case Kind::UserDefined: {
      std::string out;
      out.reserve(bytes.size() * 2);
      for (std::uint8_t b : bytes) append_utf8(out, b < 0x80 ? char32_t{b} : char32_t{0xF780u + b - 0x80u});
      return out;
    }
    case Kind::SingleByte:
      return decode_single_byte(bytes, *info);
    case Kind::MultiByte:
      return decode_icu(bytes, *info);
  }
  return sanitize_utf8(view);
}

struct TextDecoder::Icu {
  ToUnicodeContext ctx;
  ConverterPtr cnv;
};

TextDecoder::TextDecoder(TextEncoding encoding) : encoding_(encoding) {
  const EncodingInfo* info = find_encoding(encoding.name);
  if (info && info->kind == Kind::MultiByte) {
    icu_ = std::make_unique<Icu>();
    icu_->ctx.gb18030 = info->name == "GBK" || info->name == "gb18030";
    icu_->cnv = open_converter(info->icu, &icu_->ctx);
  }
}

TextDecoder::~TextDecoder() = default;

std::string TextDecoder::decode(std::span<const std::uint8_t> bytes) {
  if (!icu_) return decode_to_utf8(bytes, encoding_);
  if (icu_->cnv) ucnv_resetToUnicode(icu_->cnv.get());
  return decode_icu_with(bytes, icu_->cnv.get());
}

}  // namespace kolvex
