#include "api_routes.h"

#include <chrono>
#include <filesystem>

#include "api_server.h"
#include "app_page_assets_embedded.h"
#include "base/atomic_write.h"
#include "batch_job.h"
#include "batch_plan.h"
#include "http_reply.h"
#include "json_body.h"
#include "os_error.h"
#include "text_util.h"

namespace app {
namespace fs = std::filesystem;
using wexlid::Json;

namespace {

constexpr const char* busy_message = "已有批量转换任务正在进行，请等待完成或先取消。";

bool refuse(httplib::Response& res, const BodyRefusal& r) {
  reply_text(res, r.status, r.text);
  return false;
}

std::string_view page_type(std::string_view name) {
  const auto dot = name.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "js" || ext == "mjs") return "application/javascript; charset=utf-8";
  if (ext == "json") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "ico") return "image/x-icon";
  if (ext == "woff2") return "font/woff2";
  return "application/octet-stream";
}

Route page_file(std::string path, const app::page_assets::File& file) {
  const std::string_view data = file.data;
  const std::string type(page_type(file.path));
  return {"GET", std::move(path), true, [data, type](const httplib::Request&, httplib::Response& res) {
            res.status = 200;
            res.set_content(data.data(), data.size(), type.c_str());
          }};
}

// ---- POST /convert

void handle_convert(const ApiContext& ctx, const httplib::Request& req, httplib::Response& res) {
  auto body = read_json_body(req);
  if (!body) return (void)refuse(res, body.error());
  auto params = decode_convert_params(*body);
  if (!params) return (void)refuse(res, params.error());
  const auto start = std::chrono::steady_clock::now();

  const std::string source(trim_white_space(params->source));
  if (source.empty()) return json_error(res, "请提供输入文件路径。");
  const fs::path path(source);
  std::error_code ec;
  const auto st = has_nul(source) ? fs::file_status(fs::file_type::not_found) : fs::status(path, ec);
  if (!fs::is_regular_file(st)) {
    if (fs::is_directory(st)) return json_error(res, "输入来源是目录：整个目录的转换请用「批量转换…」。");
    if (fs::exists(st)) return json_error(res, "输入来源不是普通文件（设备、管道或套接字）：" + source);
    return json_error(res, "文件不存在：" + source);
  }

  converter::Result<std::string> result;
  try {
    result = ctx.pool->submit([convert = ctx.convert, path] { return convert(path); }).get();
  } catch (const std::exception& e) {
    return json_error(res, std::string("转换线程异常：") + e.what());
  }
  if (!result) return json_error(res, convert_error_message(result.error()));

  const std::string& text = *result;
  if (params->output && !trim_white_space(*params->output).empty()) {
    const fs::path out(*params->output);  // exactly as sent
    (void)kolvex::create_parent_folders(out);
    if (auto written = kolvex::write_file_replacing(out, text); !written) {
      return json_error(res, "写入输出文件失败：" + os_error_text(written.error()));
    }
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  reply_json(res, Json{{"ok", true},
                       {"text", text},
                       {"chars", count_code_points(text)},
                       {"elapsed_ms", static_cast<std::uint64_t>(elapsed.count())},
                       {"output", params->output ? Json(*params->output) : Json(nullptr)}});
}

// ---- POST /save

void handle_save(const httplib::Request& req, httplib::Response& res) {
  auto body = read_json_body(req);
  if (!body) return (void)refuse(res, body.error());
  const Json& j = *body;
  const auto field = [&](const char* key) -> const Json* {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? &*it : nullptr;
  };
  const Json* text = field("text");
  if (!text) return reply_text(res, 400, "missing text");
  const Json* path_value = field("path");
  if (!path_value) return reply_text(res, 400, "missing path");
  const std::string& path = path_value->get_ref<const std::string&>();
  const fs::path target(path);
  (void)kolvex::create_parent_folders(target);
  if (auto written = kolvex::write_file_replacing(target, text->get_ref<const std::string&>()); !written) {
    return json_error(res, "保存失败：" + os_error_text(written.error()));
  }
  reply_json(res, Json{{"ok", true}, {"path", path}});
}

// ---- GET /dialog/pop

void handle_dialog_pop(AppState& state, httplib::Response& res) {
  auto pick = state.take_dialog();
  if (!pick) {
    res.status = 204;
    res.set_content("", text_type);
    return;
  }
  reply_json(res, Json{{"kind", pick->kind}, {"path", pick->path ? Json(path_text(*pick->path)) : Json(nullptr)}});
}

// ---- POST /batch/start

void handle_batch_start(const ApiContext& ctx, const httplib::Request& req, httplib::Response& res) {
  auto body = read_json_body(req);
  if (!body) return (void)refuse(res, body.error());
  auto params = decode_batch_params(*body);
  if (!params) return (void)refuse(res, params.error());
  if (auto job = ctx.state->job(); job && job->is_running()) return json_error(res, busy_message);

  const fs::path source{std::string(trim_white_space(params->source))};
  std::optional<fs::path> output;
  if (params->output) {
    const std::string_view trimmed = trim_white_space(*params->output);
    if (!trimmed.empty()) output = fs::path(std::string(trimmed));
  }
  const bool recursive = params->recursive;

  kolvex::Expected<BatchPlan, std::string> plan = kolvex::unexpected(std::string());
  try {
    plan = ctx.pool->submit([source, output, recursive] { return plan_batch(source, output, recursive); }).get();
  } catch (const std::exception& e) {
    return json_error(res, std::string("扫描目录线程异常：") + e.what());
  }
  if (!plan) return json_error(res, plan.error());

  auto job = std::make_shared<BatchJob>(AppState::take_job_id(), *plan);
  if (!ctx.state->install_job_if_idle(job)) return json_error(res, busy_message);
  const bool posted = ctx.pool->post([job, items = std::move(plan->items), convert = ctx.convert] {
    run_batch_worker(job, items, convert);
  });
  if (!posted) job->finish("转换线程异常：the worker pool is shutting down");
  reply_json(res, Json{{"ok", true}, {"output_root", job->output_root}, {"skipped", job->skipped}, {"total", job->total}});
}

// ---- GET /batch/status

// Decimal, with an optional "+", no overflow.
std::optional<std::uint64_t> parse_u64(std::string_view s, std::string& why) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) {
    why = "cannot parse integer from empty string";
    return std::nullopt;
  }
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      why = "invalid digit found in string";
      return std::nullopt;
    }
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (v > (UINT64_MAX - d) / 10) {
      why = "number too large to fit in target type";
      return std::nullopt;
    }
    v = v * 10 + d;
  }
  return v;
}

void handle_batch_status(AppState& state, const httplib::Request& req, httplib::Response& res) {
  constexpr const char* prefix = "Failed to deserialize query string: ";
  for (const char* key : {"id", "since"}) {
    if (req.params.count(key) > 1) return reply_text(res, 400, std::string(prefix) + "duplicate field `" + key + "`");
  }
  std::optional<std::uint64_t> id;
  std::string why;
  if (const auto it = req.params.find("id"); it != req.params.end()) {
    id = parse_u64(trim_white_space(it->second), why);  // not a number: as if absent
  }
  std::uint64_t since = 0;
  if (const auto it = req.params.find("since"); it != req.params.end()) {
    const auto v = parse_u64(it->second, why);
    if (!v) return reply_text(res, 400, std::string(prefix) + "since: " + why);
    since = *v;
  }
  res.set_header("Cache-Control", "no-store");
  const auto job = state.job();
  if (!job) return reply_json(res, Json{{"state", "idle"}});
  reply_json(res, job->snapshot(id && *id == job->id ? since : 0));
}

// ---- POST /batch/cancel

void handle_batch_cancel(AppState& state, httplib::Response& res) {
  const auto job = state.job();
  if (!job || !job->is_running()) return json_error(res, "当前没有进行中的批量转换任务。");
  job->cancel.store(true);
  reply_json(res, Json{{"ok", true}});
}

// ---- /_prefs

void handle_set_prefs(PrefsStore& prefs, const httplib::Request& req, httplib::Response& res) {
  auto parsed = wexlid::parse_json_strict(req.body);
  if (!parsed) return reply_text(res, 400, "invalid json");
  if (!parsed->is_object()) return reply_text(res, 400, "expected object");
  if (auto saved = prefs.merge(*parsed); !saved) return reply_text(res, 500, "save prefs: " + saved.error());
  reply_json(res, Json{{"ok", true}});
}

}  // namespace

std::vector<Route> app_routes(const std::shared_ptr<ApiContext>& ctx) {
  std::vector<Route> routes;
  if (const auto* index = app::page_assets::find("index.html")) routes.push_back(page_file("/", *index));
  for (const auto& file : app::page_assets::all()) {
    if (file.path != "index.html") routes.push_back(page_file("/" + std::string(file.path), file));
  }
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  routes.push_back({"POST", "/convert", false, [ctx](Req req, Res res) { handle_convert(*ctx, req, res); }});
  routes.push_back({"POST", "/save", false, [](Req req, Res res) { handle_save(req, res); }, max_save_body_bytes});
  routes.push_back({"GET", "/dialog/pop", false, [ctx](Req, Res res) { handle_dialog_pop(*ctx->state, res); }});
  routes.push_back({"POST", "/batch/start", false, [ctx](Req req, Res res) { handle_batch_start(*ctx, req, res); }});
  routes.push_back({"GET", "/batch/status", false, [ctx](Req req, Res res) { handle_batch_status(*ctx->state, req, res); }});
  routes.push_back({"POST", "/batch/cancel", false, [ctx](Req, Res res) { handle_batch_cancel(*ctx->state, res); }});
  routes.push_back({"GET", "/version", false, [](Req, Res res) { reply_json(res, Json{{"version", "0.3.0"}}); }});
  routes.push_back({"GET", "/_prefs", false, [ctx](Req, Res res) { reply_json(res, ctx->prefs->load()); }});
  routes.push_back({"POST", "/_prefs", false, [ctx](Req req, Res res) { handle_set_prefs(*ctx->prefs, req, res); }});
  return routes;
}

}  // namespace app
