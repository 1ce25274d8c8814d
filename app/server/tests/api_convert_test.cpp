// POST /convert and POST /save over real HTTP.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <stdexcept>

#include "test_support.h"
#include "text_util.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using testing::TestServer;
using wexlid::Json;

// The fixture mixes ASCII with multibyte UTF-8 characters, so the converted text has fewer code
// points than bytes, which the check on chars below depends on.
const std::string csv = "名字,数量\n\xC3\xA9,\xF0\x9F\x98\x80\n";

TEST(ApiConvert, ConvertsAndReportsTextCharsTimeAndOutput) {
  TestServer s;
  testing::write_file(s.dir / "in" / "t.csv", csv);
  // The source path is padded with spaces and a tab, so a 200 with ok true shows the handler trims
  // surrounding whitespace before it looks for the file.
  const auto r = s.post_json("/convert", {{"source", "  " + (s.dir / "in" / "t.csv").native() + " \t"}});
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
  const Json j = testing::body_json(r);
  ASSERT_EQ(j["ok"], true) << r->body;
  const std::string text = j["text"];
  EXPECT_NE(text.find("名字"), std::string::npos);
  EXPECT_NE(text.find("\xF0\x9F\x98\x80"), std::string::npos);
  // chars must equal count_code_points of the returned text, so the server counts code points
  // rather than bytes.
  EXPECT_EQ(j["chars"], count_code_points(text));
  EXPECT_LT(j["chars"].get<std::size_t>(), text.size());  // code points, not bytes
  // Only the type is checked because the time varies from run to run.
  EXPECT_TRUE(j["elapsed_ms"].is_number_unsigned());
  // With no output field sent, the reply still has the output key, set to null.
  EXPECT_TRUE(j["output"].is_null());
  // Keys come out sorted by bytes (chars, elapsed_ms, ok, output, text), so the body must open
  // with chars.
  EXPECT_TRUE(r->body.starts_with("{\"chars\":"));  // keys in byte order

  // With an output file in folders that do not exist yet.
  const std::string out = (s.dir / "new" / "deeper" / "t.md").native();
  // Both parent folders are new, so success shows the handler creates missing directories; the
  // written file must match the text from the first reply byte for byte.
  const auto w = s.post_json("/convert", {{"source", (s.dir / "in" / "t.csv").native()}, {"output", out}});
  EXPECT_EQ(testing::body_json(w)["output"], out);
  EXPECT_EQ(testing::read_file(out), text);

  // A blank output writes nothing and is echoed as sent.
  const auto b = s.post_json("/convert", {{"source", (s.dir / "in" / "t.csv").native()}, {"output", "   "}});
  // A whitespace-only output writes no file, yet the reply echoes the raw value untrimmed, unlike
  // the source, which is trimmed.
  EXPECT_EQ(testing::body_json(b)["output"], "   ");
  EXPECT_EQ(testing::body_json(b)["ok"], true);
}

// Every case expects HTTP 200 with ok false, so user-facing failures travel in the JSON body, not
// in the status code.
TEST(ApiConvert, UserFacingFailures) {
  TestServer s;
  testing::write_file(s.dir / "data.xyz", "nothing a converter knows");
  testing::write_file(s.dir / "t.csv", csv);
  fs::create_directories(s.dir / "folder");
  // A directory named like an output file makes the write fail; the check after the loop proves
  // the failed write left it in place.
  fs::create_directories(s.dir / "taken.md");
  // A FIFO with a .pdf name must be refused by its file type, not accepted because of its
  // extension.
  ASSERT_EQ(::mkfifo((s.dir / "pipe.pdf").c_str(), 0600), 0);
  const std::string missing = (s.dir / "missing.docx").native();
  // error is matched as a prefix at the check in the loop, so cases whose tail depends on the OS
  // (the failed write, the path with an embedded NUL) list only the fixed words.
  struct Case {
    Json body;
    std::string error;
  } cases[] = {
      {{{"source", " \t "}}, "请提供输入文件路径。"},
      {{{"source", (s.dir / "folder").native()}}, "输入来源是目录：整个目录的转换请用「批量转换…」。"},
      {{{"source", " " + missing + " "}}, "文件不存在：" + missing},
      {{{"source", (s.dir / "data.xyz").native()}},
       "无法识别的格式，或扫描版 PDF 需要 OCR（kolvex 不支持 OCR）：unrecognized file content and extension: " +
           (s.dir / "data.xyz").native()},
      {{{"source", (s.dir / "t.csv").native()}, {"output", (s.dir / "taken.md").native()}}, "写入输出文件失败："},
      {{{"source", (s.dir / "t.csv").native() + std::string(1, '\0') + "x"}}, "文件不存在："},
      {{{"source", "/dev/zero"}}, "输入来源不是普通文件（设备、管道或套接字）：/dev/zero"},
      {{{"source", (s.dir / "pipe.pdf").native()}},
       "输入来源不是普通文件（设备、管道或套接字）：" + (s.dir / "pipe.pdf").native()},
  };
  for (const auto& c : cases) {
    const auto r = s.post_json("/convert", c.body);
    ASSERT_EQ(r->status, 200);
    const Json j = testing::body_json(r);
    EXPECT_EQ(j["ok"], false) << r->body;
    EXPECT_TRUE(j["error"].get<std::string>().starts_with(c.error)) << r->body;
    // A failed reply never carries the text key.
    EXPECT_FALSE(j.contains("text"));
    // error sorts before ok, so on failure the body must open with it.
    EXPECT_TRUE(r->body.starts_with("{\"error\":"));
  }
  EXPECT_TRUE(fs::is_directory(s.dir / "taken.md"));
}

// The real converter is replaced through ServerOptions::convert so each ConvertError kind can be
// fed through the full HTTP path and its exact user message checked.
TEST(ApiConvert, EachConverterErrorHasItsMessage) {
  using converter::ConvertError;
  // The optional sits behind a shared_ptr so the lambda copy held by the server and the loop below
  // see the same value, and each request returns whatever the loop last stored.
  auto pick = std::make_shared<std::optional<ConvertError>>();
  ServerOptions options;
  options.convert = [pick](const fs::path&) -> converter::Result<std::string> {
    // An empty pick makes the converter throw instead, which covers the last case, where the
    // exception text is wrapped as a thread failure.
    if (!*pick) throw std::runtime_error("reader fault");
    return kolvex::unexpected(**pick);
  };
  TestServer s(options);
  // The content is irrelevant since the converter is replaced, but the file must exist to get past
  // the handler's existence check.
  testing::write_file(s.dir / "doc.docx", "x");
  struct Case {
    std::optional<ConvertError> error;
    std::string message;
  } cases[] = {
      {ConvertError::unsupported("no reader for Docx"),
       "无法识别的格式，或扫描版 PDF 需要 OCR（kolvex 不支持 OCR）：no reader for Docx"},
      {ConvertError::malformed("word/document.xml", "bad"), "文档结构异常，未能提取内容：word/document.xml: bad"},
      {ConvertError::malformed(std::nullopt, "not a ZIP archive"), "文档结构异常，未能提取内容：not a ZIP archive"},
      {ConvertError::encrypted(), "文档已加密或受密码保护"},
      {ConvertError::resource_limit("max_xml_depth", "deep"), "超出安全限制，文档可能过大或过于复杂"},
      {ConvertError::missing_part("word/document.xml"), "文档缺少必要部件，可能已损坏"},
      {ConvertError::io(std::make_error_code(std::errc::permission_denied)),
       "无法读取文件：" + std::make_error_code(std::errc::permission_denied).message() + " (os error 13)"},
      {std::nullopt, "转换线程异常：reader fault"},
  };
  for (const auto& c : cases) {
    *pick = c.error;
    const auto j = testing::body_json(s.post_json("/convert", {{"source", (s.dir / "doc.docx").native()}}));
    // The whole reply must equal this two-key object, so a failure carries no elapsed_ms, output
    // or text. A malformed error with no part gives only the reason, and io appends the numeric OS
    // error after its message.
    EXPECT_EQ(j, (Json{{"ok", false}, {"error", c.message}}));
  }
}

// Each file fails inside the real converter; every message must have the fixed words, a full-width
// colon and a non-empty reason after it, and all four must differ.
TEST(ApiConvert, BrokenDocumentsSayWhatIsWrong) {
  TestServer s;
  // The length is passed explicitly because the literal holds NUL bytes that would otherwise end
  // the string early; 40 filler bytes then cut the archive short.
  const std::string docx_head("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
  const std::pair<const char*, std::string> files[] = {
      {"text.pdf", "这只是一段文字，不是 PDF。\n"},
      {"empty.pdf", ""},
      {"empty.docx", ""},
      {"cut.docx", docx_head + std::string(40, 'x')},
  };
  std::set<std::string> messages;
  for (const auto& [name, bytes] : files) {
    testing::write_file(s.dir / name, bytes);
    const Json j = testing::body_json(s.post_json("/convert", {{"source", (s.dir / name).native()}}));
    ASSERT_EQ(j["ok"], false) << name;
    const std::string error = j["error"];
    messages.insert(error);
    // The fixed words, then the converter's own reason.
    const auto colon = error.find("：");
    ASSERT_NE(colon, std::string::npos) << name << ": " << error;
    EXPECT_GT(error.size(), colon + std::string("：").size()) << name << ": " << error;
  }
  // A set the same size as the file list proves no two files produced the same message.
  EXPECT_EQ(messages.size(), std::size(files));
}

// run_convert_job is called directly, skipping the handler's existence check, so the error comes
// from the real read and carries OS error 2.
TEST(ApiConvert, RealReadErrorIsReported) {
  // A missing file read by the job itself (the handler's check passed).
  const auto r = run_convert_job("/nonexistent/kolvex/x.csv");
  ASSERT_FALSE(r);
  EXPECT_EQ(convert_error_message(r.error()), "无法读取文件：No such file or directory (os error 2)");
}

// Refusals are plain text with their own status: 415 for the media type, 400 when the body is not
// one JSON value (trailing garbage included), 422 for a wrong shape, a wrong type or a duplicate
// key.
TEST(ApiConvert, RequestRefusals) {
  TestServer s;
  struct Case {
    std::string body, type;
    int status;
    std::string text;
  } cases[] = {
      {R"({"source":"x"})", "text/plain", 415, "Expected request with `Content-Type: application/json`"},
      {R"({"source":"x"})", "application/jsonx", 415, "Expected request with"},
      {"{", "application/json", 400, "Failed to parse the request body as JSON: "},
      {R"({"source":"x"} x)", "application/json", 400, "Failed to parse the request body as JSON: "},
      {R"({"output":"x"})", "application/json", 422,
       "Failed to deserialize the JSON body into the target type: missing field `source`"},
      {R"({"source":5})", "application/json", 422,
       "Failed to deserialize the JSON body into the target type: invalid type: integer `5`"},
      {R"([1])", "application/json", 422,
       "Failed to deserialize the JSON body into the target type: invalid type: sequence, expected struct ConvertParams"},
      {R"({"source":"a","source":"b"})", "application/json", 422,
       "Failed to deserialize the JSON body into the target type: duplicate field `source`"},
      {R"({"source":"a","output":7})", "application/json", 422, "Failed to deserialize"},
  };
  for (const auto& c : cases) {
    const auto r = s.post("/convert", c.body, c.type);
    EXPECT_EQ(r->status, c.status) << c.body << " " << c.type;
    EXPECT_TRUE(r->body.starts_with(c.text)) << r->body;
    // Every refusal uses the same plain-text content type, whatever caused it.
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  }
  // Problem+json style types are JSON too.
  EXPECT_EQ(s.post("/convert", R"({"source":""})", "application/problem+json; charset=utf-8")->status, 200);
  // 3 << 20 bytes is 3 MiB of payload, past the body cap of /convert, so the reply is 413 with a
  // fixed message.
  const auto big = s.post("/convert", R"({"source":")" + std::string(3 << 20, 'a') + "\"}");
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(big->body, "Failed to buffer the request body: length limit exceeded");
  // A known path with the wrong method is 405 and names the allowed method; an unknown path is
  // 404.
  EXPECT_EQ(s.get("/convert")->status, 405);
  EXPECT_EQ(s.get("/convert")->get_header_value("Allow"), "POST");
  EXPECT_EQ(s.get("/no/such/route")->status, 404);
}

// Saving creates missing parent folders, and the reply echoes the path it wrote.
TEST(ApiSave, WritesTextAndRefusesMalformedBodies) {
  TestServer s;
  const fs::path target = s.dir / "saved" / "new" / "out.md";
  const auto r = s.post_json("/save", {{"text", "# 标题\n"}, {"path", target.native()}});
  EXPECT_EQ(testing::body_json(r), (Json{{"ok", true}, {"path", target.native()}}));
  EXPECT_EQ(testing::read_file(target), "# 标题\n");
  // Saving empty text truncates the existing file to zero bytes.
  s.post_json("/save", {{"text", ""}, {"path", target.native()}});
  EXPECT_EQ(testing::read_file(target), "");

  // A directory with a .md name is the target of the last case; it must survive the failed save.
  fs::create_directories(s.dir / "dir.md");
  struct Case {
    std::string body;
    int status;
    std::string reply;
  } cases[] = {
      {R"({"text":5})", 400, "missing text"},
      {R"({"text":"x"})", 400, "missing path"},
      {R"([1,2])", 400, "missing text"},
      {R"({"text":"x","path":""})", 200, "保存失败："},
      {R"({"text":"x","path":")" + (s.dir / "dir.md").native() + "\"}", 200, "保存失败："},
  };
  // Malformed bodies (text missing or not a string, or not an object, which reports text first)
  // get 400 and a plain reply; a failed write gets 200 with an error that has a fixed prefix.
  for (const auto& c : cases) {
    const auto res = s.post("/save", c.body);
    EXPECT_EQ(res->status, c.status) << c.body;
    if (c.status == 200) {
      EXPECT_TRUE(testing::body_json(res)["error"].get<std::string>().starts_with(c.reply)) << res->body;
    } else {
      EXPECT_EQ(res->body, c.reply);
    }
  }
  EXPECT_TRUE(fs::is_directory(s.dir / "dir.md"));
  // /save requires a JSON content type, unlike /_prefs, which accepts text/plain.
  EXPECT_EQ(s.post("/save", R"({"text":"x","path":"y"})", "text/plain")->status, 415);
}

TEST(ApiSave, TakesWhatAConversionMayProduce) {
  TestServer s;
  // Past the cap of the other routes, and heavier still once quoted.
  std::string text;
  while (text.size() < (3u << 20)) text += "| 名称 | \"引号\" \\ \t反斜杠 |\n";
  text += std::string(1, '\x01');
  const fs::path target = s.dir / "big.md";
  const auto r = s.post_json("/save", {{"text", text}, {"path", target.native()}});
  ASSERT_EQ(r->status, 200) << r->body.substr(0, 200);
  EXPECT_EQ(testing::body_json(r), (Json{{"ok", true}, {"path", target.native()}}));
  // The file must match byte for byte, so nothing is lost or re-encoded on the way.
  EXPECT_EQ(testing::read_file(target), text);
  // The other routes keep theirs.
  EXPECT_EQ(s.post("/_prefs", R"({"x":")" + std::string(3 << 20, 'a') + "\"}", "text/plain")->status, 413);
}

}  // namespace
}  // namespace app
