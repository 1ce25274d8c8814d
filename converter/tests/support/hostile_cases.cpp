#include "support/hostile_cases.h"

#include "support/hostile_budget.h"
#include "support/hostile_epub.h"
#include "support/hostile_multiplied.h"
#include "support/hostile_sheets.h"
#include "support/hostile_slides.h"
#include "support/hostile_styles.h"
#include "support/hostile_xml.h"

#include <string>

#include "support/content_pdf.h"
#include "support/document_shapes.h"

namespace test_support {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::span<const HostileCase> hostile_cases() {
  using F = converter::DocumentFormat;
  using O = HostileCase::Outcome;
  static const HostileCase cases[] = {
      {"xml text of 900k references", F::Docx, [] { return make_xml_references(900000); }, O::Converts, 0.2},
      {"100k fields never ended", F::Docx, [] { return make_docx_unclosed_fields(100000); }, O::Converts, 1.1},
      {"20k paragraphs in 250 quotes", F::Epub, [] { return make_nested_quotes(20000); }, O::Converts, 0.7},
      {"100k paragraphs in 120 list items", F::Epub, [] { return make_nested_list_items(100000); }, O::Converts, 1.2},
      {"20k paragraph styles in one chain", F::Docx, [] { return make_docx_style_chain(20000); }, O::Converts, 0.4},
      {"20k character styles in one chain", F::Docx, [] { return make_docx_run_style_chain(20000); }, O::Converts, 0.4},
      {"20k OpenDocument styles in one chain", F::Odt, [] { return make_odf_style_chain(20000); }, O::Converts, 0.2},
      {"200k selectors over 20k elements", F::Epub, [] { return make_epub_css_selectors(200000, 20000); }, O::Converts,
       0.25},
      {"100k class tokens under 100k rules", F::Epub, [] { return make_epub_long_class_list(100000, 100000); },
       O::Converts, 0.15},
      {"20k chapters with style elements", F::Epub, [] { return make_epub_style_chapters(20000, 100000); },
       O::Converts, 0.5},
      {"one chapter under 99,990 names", F::Epub, [] { return make_epub_repeated_spine(99990); }, O::Converts, 2.0},
      {"one chart drawn 10k times", F::Docx, [] { return make_chart_many_refs(10000); }, O::Converts, 0.4},
      {"chart declaring 2M points, none held", F::Docx, [] { return make_chart_huge_ptcount(1999999); }, O::Converts,
       0.1},
      {"chart declaring 2M points, the last held", F::Docx, [] { return make_chart_sparse_point(1999999); },
       O::OutputLimit, 0.6},
      {"30k-character list label on 20k items", F::Docx, [] { return make_docx_long_lvltext(20000); },
       O::OutputLimit, 0.8},
      {"100 KB link target on 20k links", F::Docx, [] { return make_docx_shared_long_link(20000); }, O::OutputLimit,
       0.5},
      {"100 KB number prefix on 20k items", F::Odt, [] { return make_odf_long_num_prefix(20000); }, O::OutputLimit,
       0.6},
      {"100 KB outline prefix on 20k headings", F::Odt, [] { return make_odf_long_outline_prefix(20000); },
       O::OutputLimit, 0.5},
      {"one formula in 5k frames", F::Odt, [] { return make_odf_formula_many_frames(5000); }, O::OutputLimit, 0.5},
      {"100 KB control label in 20k cells", F::Odt, [] { return make_odf_shared_control_label(20000); },
       O::OutputLimit, 0.5},
      {"60k tables of repeated cells", F::Odt, [] { return make_odf_many_repeated_tables(60000); }, O::OutputLimit,
       1.5},
      {"one master named 10k times", F::Ppt, [] { return make_ppt_shared_master(10000); }, O::Converts, 0.01},
      {"23k masters over one row of styles", F::Ppt, [] { return make_ppt_overlapping_masters(23000); },
       O::ReadLimit, 0.5},
      {"3k slides over one 480k-unit text", F::Ppt, [] { return make_ppt_overlapping_slides(3000, 480000); },
       O::OutputLimit, 0.9},
      {"248 nested notes shapes listed 2k times", F::Pptx, [] { return make_pptx_nested_notes(248, 2000); },
       O::Converts, 0.2},
      {"1.1 MB slide declared 10 B, 10k listings", F::Pptx,
       [] { return make_pptx_slide_declared_small(1100000, 10000, 10); }, O::InputLimit, 0.07},
      {"100 MiB slide, bad CRC, 10k listings", F::Pptx,
       [] { return make_pptx_slide_failing_checksum(100 << 20, 10000); }, O::Unreadable, 1.6},
      {"fallback count of 2 billion over 1.5 MB", F::Rtf, [] { return make_rtf_huge_uc(1500000); }, O::Converts, 0.03},
      {"120 nested links over 350k runs", F::Rtf, [] { return make_rtf_nested_links(120, 350000); }, O::Converts,
       0.2},
      {"248 nested math groups over 466k pieces", F::Rtf, [] { return make_rtf_nested_math(248, 466000); },
       O::Converts, 0.3},
      {"250 nested hyperlinks over 500k runs", F::Docx, [] { return make_docx_nested_hyperlinks(250, 500000); },
       O::Converts, 1.8},
      {"250 nested simple fields over 500k runs", F::Docx,
       [] { return make_docx_nested_simple_fields(250, 500000); }, O::Converts, 1.8},
      {"20k complex fields begun in a row", F::Docx, [] { return make_docx_fields_in_a_row(20000); }, O::Converts, 0.3},
      {"200k list instances of one abstract", F::Docx, [] { return make_docx_list_instances(200000, 300); },
       O::Converts, 0.9},
      {"240 nested text links over 500k spans", F::Odt, [] { return make_odt_nested_links(240, 500000); },
       O::Converts, 1.0},
      {"200 nested book links over 300k spans", F::Epub, [] { return make_epub_nested_links(200, 300000); },
       O::Converts, 0.8},
      {"one 200k-point diagram in 1k frames", F::Pptx, [] { return make_pptx_shared_diagram(200000, 1000); },
       O::OutputLimit, 1.6},
      {"16 chapters of a million paragraphs", F::Epub, [] { return make_epub_many_paragraphs(16, 999990); },
       O::OutputLimit, 2.8},
      {"a million # in a format over 20k cells", F::Spreadsheet,
       [] { return make_xlsx_long_number_format(1000000, 20000); }, O::Converts, 0.3},
      {"a million # in a binary format over 20k cells", F::Spreadsheet,
       [] { return make_xlsb_long_number_format(1000000, 20000); }, O::Converts, 0.15},
      {"60k # in a BIFF format over 250k cells", F::Spreadsheet,
       [] { return make_xls_long_number_format(60000, 250000); }, O::Converts, 0.2},
      {"a million @ in a format over 20k empty texts", F::Spreadsheet,
       [] { return make_xlsx_long_text_format(1000000, 20000); }, O::Converts, 0.2},
      {"200k General keywords in one format", F::Spreadsheet, [] { return make_xlsx_many_general_keywords(200000); },
       O::Converts, 0.02},
      {"one BIFF sheet under 100k names", F::Spreadsheet, [] { return make_xls_sheet_named_many_times(100000); },
       O::InputLimit, 0.2},
      {"a 64-record drawing under 200k names", F::Spreadsheet,
       [] { return make_xls_drawing_named_many_times(200000); }, O::ReadLimit, 0.2},
      {"one binary sheet listed 20k times", F::Spreadsheet,
       [] { return make_xlsb_sheet_listed_many_times(20000, 3000); }, O::InputLimit, 0.01},
      {"one 100x10 binary sheet listed 20k times", F::Spreadsheet,
       [] { return make_xlsb_sheet_listed_many_times(20000, 1000); }, O::GridLimit, 0.1},
      {"one 100x10 BIFF sheet under 20k names", F::Spreadsheet,
       [] { return make_xls_number_sheet_named_many_times(20000, 1000); }, O::GridLimit, 0.03},
      {"a 60k-character BIFF text under 20k names", F::Spreadsheet,
       [] { return make_xls_long_text_sheet_named_many_times(20000, 60000); }, O::InputLimit, 0.05},
      {"a 60k-character binary text listed 20k times", F::Spreadsheet,
       [] { return make_xlsb_long_text_sheet_listed_many_times(20000, 60000); }, O::InputLimit, 0.1},
      {"a 60k-character text listed 20k times", F::Spreadsheet,
       [] { return make_xlsx_long_text_sheet_listed_many_times(20000, 60000); }, O::InputLimit, 0.15},
      {"100 MiB sheet, bad CRC, 10k listings", F::Spreadsheet,
       [] { return make_xlsx_sheet_failing_checksum(100 << 20, 10000); }, O::Unreadable, 1.9},
      {"100 MiB XLSB sheet, bad CRC, 10k listings", F::Spreadsheet,
       [] { return make_xlsb_sheet_failing_checksum(100 << 20, 10000); }, O::Unreadable, 1.7},
      {"100 MiB sheet rels, 10k listings", F::Spreadsheet,
       [] { return make_xlsx_white_space_sheet_rels(100 << 20, 10000); }, O::InputLimit, 0.04},
      {"100 MiB XLSB sheet rels, 10k listings", F::Spreadsheet,
       [] { return make_xlsb_white_space_sheet_rels(100 << 20, 10000); }, O::InputLimit, 0.01},
      {"800 table rows of 1,000 grid fillers", F::Docx, [] { return make_docx_grid_fillers(800); }, O::Converts, 0.8},
      {"4k table rows of 1,000 grid fillers", F::Docx, [] { return make_docx_grid_fillers(4001); }, O::OutputLimit, 0.06},
      {"21k table rows of 1,000 grid fillers", F::Docx, [] { return make_docx_grid_fillers(21000); }, O::OutputLimit,
       0.3},
      {"a Word 97 table row of 400k cells", F::Doc, [] { return make_doc_wide_table_row(400000); }, O::Converts,
       0.3},
      {"one TJ array of 11M elements", F::Pdf, [] { return bytes_of(morvath::testing::cut_tj_array_pdf(5'500'000)); },
       O::PageLimit, 1.2},
      {"a TJ array of 990k pieces on each of 40 pages", F::Pdf,
       [] { return bytes_of(morvath::testing::cut_tj_every_page_pdf(990'000, 40)); }, O::OutputLimit, 1.9},
      {"a 100-line form drawn 100 times on 120 pages", F::Pdf,
       [] { return bytes_of(morvath::testing::form_on_every_page_pdf(100, 100, 120)); }, O::OutputLimit, 0.8},
      {"a 1 MB string form drawn 200 times", F::Pdf,
       [] { return bytes_of(morvath::testing::big_form_drawn_pdf(1'000'000, 200, true)); }, O::OutputLimit, 0.5},
      {"one Hebrew Tj of 100 MB", F::Pdf,
       [] { return bytes_of(morvath::testing::one_long_string_pdf(100'000'000, "05D0")); }, O::OutputLimit, 1.0},
      {"1k pages of 900k operators of their own", F::Pdf,
       [] { return bytes_of(morvath::testing::operators_on_pages_of_their_own_pdf(1'000, 900'000)); },
       O::InputLimit, 0.9},
      {"one form drawn 10k times on each of 400 pages", F::Pdf,
       [] { return bytes_of(morvath::testing::form_drawn_on_every_page_pdf(400, 10'000)); }, O::Converts, 1.3},
      {"100 pages of Arabic words in a two-byte font", F::Pdf,
       [] { return bytes_of(morvath::testing::arabic_words_pdf(100, 300, true)); }, O::Converts, 0.9},
      {"10k form fields naming one 200 KB value", F::Pdf,
       [] { return bytes_of(morvath::testing::shared_value_fields_pdf(10'000, 200'000)); }, O::OutputLimit, 0.4},
      {"1k pages of one stream drawing forms of their own", F::Pdf,
       [] { return bytes_of(morvath::testing::one_stream_own_forms_pdf(1'000, 12'000)); }, O::Converts, 1.0},
      {"2k links sharing one 1 MB URI", F::Pdf,
       [] { return bytes_of(morvath::testing::shared_uri_links_pdf(2'000, 1'000'000)); }, O::OutputLimit, 0.6},
      {"200 pages under a loop of 22k parents", F::Pdf,
       [] { return bytes_of(morvath::testing::parent_loop_pdf(200, 22'000)); }, O::Converts, 0.7},
  };
  return cases;
}

}  // namespace test_support
