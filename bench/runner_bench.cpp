// The game runner's costs inside one frame: the synchronous part of a start (log naming,
// pruning, the checks, the environment, the spawn) and the once-per-frame completion check.
// A start has to stay well under one 16 ms frame, the check under 10 microseconds.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "models/package/paths.h"
#include "models/run/run.h"
#include "models/run/runner.h"
#include "screens/launcher/launcher_screen.h"
#include "shell/state.h"
#include "tests/support/runs.h"

namespace fs = std::filesystem;

namespace {

// A package in a temporary directory whose interpreter is `interpreter_text` (a script) or a
// copy of /bin/true when empty.
class BenchPackage {
 public:
  explicit BenchPackage(const std::string& interpreter_text = "") {
    std::string pattern = (fs::temp_directory_path() / "glimwick-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    const fs::path interpreter = interpreter_path(root_);
    fs::create_directories(interpreter.parent_path());
    if (interpreter_text.empty()) {
      fs::copy_file("/bin/true", interpreter);
    } else {
      std::ofstream(interpreter) << interpreter_text;
    }
    fs::permissions(interpreter, fs::perms::owner_all);
    fs::create_directories(launch_script_path(root_).parent_path());
    std::ofstream(launch_script_path(root_)) << "";
    fs::create_directories(root_ / "game" / "sce_sys");
    std::ofstream(root_ / "game" / "sce_sys" / "param.sfo") << "sfo";

    state_ = std::make_unique<LauncherState>();
    state_->paths = derive_paths(root_);
    const std::string folder = (root_ / "game").string();
    folder.copy(state_->folder.game_folder.data(), folder.size());
    fs::create_directories(state_->paths.log_dir);
  }
  ~BenchPackage() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  LauncherState& state() { return *state_; }

  // Fills the log directory up to `count` files named with `prefix`.
  void fill_logs(int count, const char* prefix) {
    for (int i = 0; i < count; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s2020%04d-000000.log", prefix, i);
      const fs::path file = state_->paths.log_dir / name;
      std::error_code ec;
      if (!fs::exists(file, ec)) std::ofstream(file) << "old log\n";
    }
  }

  // Reaps the run started last, so that no child outlives its iteration.
  void wait_for_end() {
    if (!state_->run.child) return;
    int status = 0;
    ::waitpid(static_cast<pid_t>(state_->run.child->native), &status, 0);
    state_->run.child.reset();
  }

 private:
  fs::path root_;
  std::unique_ptr<LauncherState> state_;
};

// Click to child started, with 1,000 of the launcher's logs to prune down to nine.
void BM_StartRun_Pruning1000Logs(benchmark::State& bench) {
  BenchPackage pkg;
  for (auto _ : bench) {
    bench.PauseTiming();
    pkg.fill_logs(1000, "Glimwick-");
    bench.ResumeTiming();
    play(pkg.state().run, pkg.state().stores,
         run_setup(pkg.state().paths, pkg.state().folder.game_folder, pkg.state().options.log_to_file), kGameRun);
    bench.PauseTiming();
    if (!pkg.state().run.child) bench.SkipWithError(status_of(pkg.state().run).c_str());
    pkg.wait_for_end();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_StartRun_Pruning1000Logs)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// Pruning alone: 1,000 of the launcher's logs down to nine.
void BM_PruneLogs_1000(benchmark::State& bench) {
  BenchPackage pkg;
  for (auto _ : bench) {
    bench.PauseTiming();
    pkg.fill_logs(1000, "Glimwick-");
    bench.ResumeTiming();
    prune_logs(pkg.state().paths.log_dir);
  }
}
BENCHMARK(BM_PruneLogs_1000)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// Times game-run starts only; each started child is waited for outside the timing.
void time_starts(benchmark::State& bench, BenchPackage& pkg) {
  for (auto _ : bench) {
    play(pkg.state().run, pkg.state().stores,
         run_setup(pkg.state().paths, pkg.state().folder.game_folder, pkg.state().options.log_to_file), kGameRun);
    bench.PauseTiming();
    if (!pkg.state().run.child) bench.SkipWithError(status_of(pkg.state().run).c_str());
    pkg.wait_for_end();
    bench.ResumeTiming();
  }
}

// Click to child started, scanning 1,000 other files that are never deleted.
void BM_StartRun_Scanning1000OtherFiles(benchmark::State& bench) {
  BenchPackage pkg;
  pkg.fill_logs(1000, "Other-");
  time_starts(bench, pkg);
}
BENCHMARK(BM_StartRun_Scanning1000OtherFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Click to child started without a log ("Write log file" off).
void BM_StartRun_WithoutLog(benchmark::State& bench) {
  BenchPackage pkg;
  pkg.state().options.log_to_file = false;
  time_starts(bench, pkg);
}
BENCHMARK(BM_StartRun_WithoutLog)->Unit(benchmark::kMillisecond)->UseRealTime();

// The per-frame completion check while the child still runs.
void BM_CompletionCheck_ChildRunning(benchmark::State& bench) {
  BenchPackage pkg("#!/bin/sh\nexec sleep 600\n");
  pkg.state().options.log_to_file = false;
  play(pkg.state().run, pkg.state().stores,
       run_setup(pkg.state().paths, pkg.state().folder.game_folder, pkg.state().options.log_to_file), kGameRun);
  if (!pkg.state().run.child) {
    bench.SkipWithError(status_of(pkg.state().run).c_str());
    return;
  }
  const pid_t pid = static_cast<pid_t>(pkg.state().run.child->native);
  for (auto _ : bench) {
    check_child(pkg.state().run);
    benchmark::DoNotOptimize(pkg.state().run.child);
  }
  if (!pkg.state().run.child) bench.SkipWithError("the child ended during the measurement");
  ::kill(pid, SIGTERM);
  pkg.wait_for_end();
}
BENCHMARK(BM_CompletionCheck_ChildRunning)->Unit(benchmark::kMicrosecond);

// The per-frame completion check while idle.
void BM_CompletionCheck_Idle(benchmark::State& bench) {
  BenchPackage pkg;
  for (auto _ : bench) {
    check_child(pkg.state().run);
    benchmark::DoNotOptimize(pkg.state().run.child);
  }
}
BENCHMARK(BM_CompletionCheck_Idle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
