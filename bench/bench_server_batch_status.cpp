// Status polling while a folder conversion runs: a batch of 1,000 small
// documents converts on the worker pool while one client polls
// GET /batch/status as fast as it can, as the page does every 300 ms.
// Reports the latency of the polls that found the job running (p50, p99,
// max); run under `taskset -c 0,1` to see it on two cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <httplib.h>

#include "api_server.h"
#include "base/random_hex.h"
#include "secret.h"
#include "strict_json.h"

namespace {
namespace fs = std::filesystem;

void BM_BatchStatusWhileConverting(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("kolvex-bench-" + kolvex::random_hex(6));
  const fs::path src = root / "docs";
  fs::create_directories(src);
  for (int i = 0; i < 1000; ++i) {
    std::ofstream(src / ("doc" + std::to_string(i) + ".csv")) << "名字,数量,备注\n苹果," << i << ",新鲜\n梨,2,\n";
  }
  app::ServerOptions options;
  options.settings.folder = root / "settings";
  options.secret = app::make_secret();
  options.first_port = 30000;
  options.kit = std::make_shared<wexlid::Kit>(wexlid::KitConfig{"kolvex", "kolvex", ""});
  auto server = app::ApiServer::start(options, std::make_shared<app::AppState>());
  if (!server) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  httplib::Client client("127.0.0.1", (*server)->port());
  client.set_default_headers({{"X-Kolvex-Secret", options.secret}});
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);

  std::vector<double> latencies_ms;
  std::uint64_t batches = 0, documents = 0;
  double batch_seconds = 0;
  for (auto _ : state) {
    // A fresh output folder each time: new files, as on a first conversion.
    const std::string start_body =
        wexlid::dump_json({{"source", src.native()}, {"output", (root / ("out" + std::to_string(batches))).native()}});
    const auto started = std::chrono::steady_clock::now();
    auto r = client.Post("/batch/start", start_body, "application/json");
    if (!r || r->body.find("\"ok\":true") == std::string::npos) {
      state.SkipWithError("batch did not start");
      break;
    }
    std::uint64_t id = 0, since = 0;
    for (;;) {
      const auto t0 = std::chrono::steady_clock::now();
      auto s = client.Get(("/batch/status?id=" + std::to_string(id) + "&since=" + std::to_string(since)).c_str());
      const auto t1 = std::chrono::steady_clock::now();
      if (!s) break;
      const auto j = wexlid::Json::parse(s->body);
      id = j["id"];
      since += j["items"].size();
      if (j["state"] != "running") break;
      latencies_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    batch_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ++batches;
    documents += since;
  }
  std::sort(latencies_ms.begin(), latencies_ms.end());
  const auto at = [&](double q) {
    return latencies_ms.empty() ? 0.0 : latencies_ms[static_cast<std::size_t>(q * (latencies_ms.size() - 1))];
  };
  state.counters["polls"] = static_cast<double>(latencies_ms.size());
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = latencies_ms.empty() ? 0.0 : latencies_ms.back();
  state.counters["docs_per_s"] = batch_seconds > 0 ? static_cast<double>(documents) / batch_seconds : 0.0;
  (*server)->stop();
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_BatchStatusWhileConverting)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
