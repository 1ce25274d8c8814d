#pragma once
// The encodings of RTF text: code pages, font character sets and byte-order
// marks, with one decoder per encoding for a whole conversion.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/encoding.h"

namespace converter {

using namespace kolvex;

// The encoding of an \ansicpg value; windows-1252 for the rest.
TextEncoding rtf_encoding_for_code_page(std::int32_t code_page);
// The encoding of an \fcharset value; `fallback` for the rest.
TextEncoding rtf_encoding_for_charset(std::int32_t charset, TextEncoding fallback);

// A byte-order mark at the start overrides the fallback encoding.
std::string rtf_decode_bytes(std::span<const std::uint8_t> bytes, TextEncoding fallback);

// rtf_decode_bytes with the decoders kept open between calls, and ASCII
// copied as it is.
class RtfDecoders {
 public:
  RtfDecoders();
  ~RtfDecoders();
  RtfDecoders(const RtfDecoders&) = delete;
  RtfDecoders& operator=(const RtfDecoders&) = delete;

  std::string decode(std::span<const std::uint8_t> bytes, TextEncoding fallback);

 private:
  TextDecoder& decoder_for(TextEncoding encoding);
  std::vector<std::unique_ptr<TextDecoder>> decoders_;
};

}  // namespace converter
