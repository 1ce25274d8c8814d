#pragma once
// One-page PDFs for the content tests, the fuzz target and the benchmarks:
// a page whose content is given, with fonts F1 (Helvetica, every width 500)
// and F2 (no widths at all), and forms or images the caller adds.

#include <cstdint>
#include <string>
#include <vector>

#include "support/pdf_writer.h"

namespace morvath::testing {

class ContentPdf {
 public:
  ContentPdf();

  // Object numbers of the two fonts.
  int wide_font() const { return wide_font_; }
  int bare_font() const { return bare_font_; }

  // A form stream; `resources` is the body of its Resources dictionary
  // (empty: no Resources entry), `extra` more dictionary entries.
  int add_form(const std::string& content, const std::string& resources, const std::string& extra = "");
  // Reserves a form's number for one that draws itself.
  int reserve() { return writer_.reserve(); }
  void set_form(int number, const std::string& content, const std::string& resources, const std::string& extra = "");
  int add_image();
  int add_stream(const std::string& content) { return writer_.add_stream("", content); }
  int add_stream_with(const std::string& dict, const std::string& data) { return writer_.add_stream(dict, data); }

  // The file; `xobjects` is the body of the page's XObject dictionary,
  // `contents` the page's /Contents value (empty: one stream of `content`).
  std::string finish(const std::string& content, const std::string& xobjects = "",
                     const std::string& contents = "");

  static std::string fonts_entry(int wide, int bare);

 private:
  PdfWriter writer_;
  int catalog_ = 0;
  int tree_ = 0;
  int wide_font_ = 0;
  int bare_font_ = 0;
};

std::string ref(int number);

// A page of `content` with the default fonts and nothing else.
std::string content_pdf(const std::string& content);

// Crafted pages: `n` operators; `n` inline images without EI; `n` nested
// marked-content sequences with MCIDs 1 to n around one string; `n` q and
// `n` Tj shown in a font whose name is `name_bytes` long; one stream of
// `stream_bytes` listed `times` times in /Contents.
std::string many_operators_pdf(std::size_t n);
std::string inline_images_without_end_pdf(std::size_t n);
std::string nested_marked_content_pdf(std::size_t n);
std::string long_font_name_pdf(std::size_t name_bytes, std::size_t n);
std::string repeated_stream_pdf(std::size_t stream_bytes, std::size_t times);

// A Flate-compressed form whose content inflates to `form_bytes`, drawn
// `draws` times by one page. With `one_string` its content is a single
// string of that size shown in F1, else blank padding before a short one.
std::string big_form_drawn_pdf(std::size_t form_bytes, std::size_t draws, bool one_string);
// `pages` pages whose /Contents is the same Flate-compressed stream of
// `stream_bytes`: blank padding, then a short string shown in F1.
std::string big_stream_every_page_pdf(std::size_t stream_bytes, std::size_t pages);

// One Tj of `n` bytes A in a font whose ToUnicode reads A as the UTF-16BE
// hex `unicode_hex` ("05D0": Hebrew alef), in a Flate-compressed stream.
std::string one_long_string_pdf(std::size_t n, const std::string& unicode_hex);
// `pages` pages sharing one stream "q /X Do Q": pages 1 and 2 map /X to one
// form of `dense_strings` short strings, every later page to a small form
// of its own showing "Small form of page N".
std::string one_stream_own_forms_pdf(std::size_t pages, std::size_t dense_strings);
// One page showing a line, with `links` Link annotations whose action is
// one object holding a URI of `uri_bytes` bytes after its scheme and host.
std::string shared_uri_links_pdf(std::size_t links, std::size_t uri_bytes);
// One TJ array of `strings` one-letter strings in F1, each followed by a
// gap that cuts the array there, in a Flate-compressed stream.
std::string cut_tj_array_pdf(std::size_t strings);
// `pages` pages sharing one such stream.
std::string cut_tj_every_page_pdf(std::size_t strings, std::size_t pages);
// `pages` pages sharing one Flate-compressed stream that draws, `draws`
// times, a form showing `lines` distinct lines of prose in F1.
std::string form_on_every_page_pdf(std::size_t lines, std::size_t draws, std::size_t pages);

// `pages` pages of `words` Arabic words each, a Tj a word, in a font whose
// ToUnicode reads codes 1 to 28 as the letters alef to yeh: a simple font
// (one-byte codes), or with `two_byte` a Type0 Identity-H font (codes 0001
// to 001C); the same text either way.
std::string arabic_words_pdf(std::size_t pages, std::size_t words, bool two_byte);

// One page of a line of text whose AcroForm holds `fields` text fields,
// each /V naming one indirect string of `value_bytes` bytes of prose.
std::string shared_value_fields_pdf(std::size_t fields, std::size_t value_bytes);

}  // namespace morvath::testing
