// The settings stores on this machine's disk: what one save costs (the flush to the disk
// included), what the stores cost per frame while a slider is dragged, and loading, splitting,
// finding and saving a file at the 4 MiB cap (a million lines), which must stay linear and well
// under 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "models/bindings/panel.h"
#include "platform/files.h"
#include "settings/ini.h"
#include "settings/key_rules.h"
#include "settings/store_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFrameNs = 16'700'000;  // one frame at 60 per second

// A temporary directory on the disk the benchmarks run from, removed afterwards.
class BenchDir {
 public:
  BenchDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
      const fs::path dir = fs::temp_directory_path() / ("glimwick-store-bench-" + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(dir, ec)) root_ = dir;
    }
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Writes `bytes` to `name` and dates it back, as a file nobody is writing any more.
  fs::path file(const std::string& name, const std::string& bytes) const {
    const fs::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    return path;
  }

 private:
  fs::path root_;
};

// Exactly the 4 MiB cap: two settings, then 1,048,570 lines of four bytes. The keys the
// benchmarks change and look up stand on the first lines, so every lookup walks the whole file;
// the changes never make the file longer.
std::string capped_file() {
  std::string bytes = "fps_limit=30\nkey_l2=RRR\n";
  while (bytes.size() < platform::kMaxSettingsFileBytes) bytes += "a=1\n";
  return bytes;
}

// A settings file as the game writes it: a few dozen lines.
std::string usual_file() {
  std::string bytes = "[Display]\n";
  for (int i = 0; i < 40; ++i) bytes += "setting_" + std::to_string(i) + "=" + std::to_string(i * 7) + "\n";
  return bytes + "fps_limit=30\nkey_l2=R\n";
}

void BM_SplitLines(benchmark::State& state) {
  const std::string bytes = capped_file();
  for (auto _ : state) {
    Lines lines;
    lines.assign_split(bytes);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

// One change of a key that stands on each of 300,000 lines: every line is rewritten in one pass
// over the file (each line shifting the rest of it once took half a minute).
void BM_ChangeAKeyOnEveryLine(benchmark::State& state) {
  std::string bytes;
  for (int i = 0; i < 300'000; ++i) bytes += "k=1\n";
  Lines lines;
  for (auto _ : state) {
    state.PauseTiming();
    lines.assign_split(bytes);
    state.ResumeTiming();
    apply_setting(lines, KeyRule::exact, "k", "22");
    benchmark::DoNotOptimize(lines.text_size());
  }
}
BENCHMARK(BM_ChangeAKeyOnEveryLine)->Unit(benchmark::kMillisecond);

// The settings file under either store.
Ini& file_of(Ini& store) { return store; }
Ini& file_of(KavriControls::Panel& panel) { return panel.store; }

template <typename Store>
void load(Store& store);
template <>
void load(Ini& ini) {
  ini.load();
}
template <>
void load(KavriControls::Panel& panel) {
  panel.Load();
}

Ini store_on(const fs::path& file, Ini*) { return Ini(file); }
KavriControls::Panel store_on(const fs::path& file, KavriControls::Panel*) {
  KavriControls::Panel panel;
  panel.store.path = file;
  return panel;
}

// Change and write at once, the way a click is written.
void change_and_write(Ini& ini, const std::string& value) {
  ini.set("fps_limit", value);
  ini.flush();
}
void change_and_write(KavriControls::Panel& panel, const std::string& value) {
  panel.Set("key_l2", value, true);
  panel.Flush();
}

template <typename Store>
void BM_LoadCapped(benchmark::State& state) {
  const BenchDir dir;
  const fs::path file = dir.file("kavri.ini", capped_file());
  for (auto _ : state) {
    Store store = store_on(file, static_cast<Store*>(nullptr));
    load(store);
    benchmark::DoNotOptimize(file_of(store).lines.size());
  }
}
BENCHMARK(BM_LoadCapped<Ini>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCapped<KavriControls::Panel>)->Unit(benchmark::kMillisecond);

// One change written: the look at the file, the merge check, the new file written and flushed
// to the disk, the rename.
template <typename Store>
void save_bench(benchmark::State& state, std::string (*contents)()) {
  const BenchDir dir;
  Store store = store_on(dir.file("kavri.ini", contents()), static_cast<Store*>(nullptr));
  load(store);
  int round = 0;
  for (auto _ : state) change_and_write(store, std::to_string(++round % 2));
}
void BM_SaveSettings(benchmark::State& state, std::string (*contents)()) { save_bench<Ini>(state, contents); }
void BM_SaveBindings(benchmark::State& state, std::string (*contents)()) {
  save_bench<KavriControls::Panel>(state, contents);
}
BENCHMARK_CAPTURE(BM_SaveSettings, usual, usual_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveBindings, usual, usual_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveSettings, capped, capped_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveBindings, capped, capped_file)->Unit(benchmark::kMillisecond);

// The lookups of one frame of a tab (every key the tab reads) in a file at the size cap, with
// the lines as they were the frame before, or changed since (a setting just set): the first
// frame after a change finds every key again.
template <typename Store>
void frame_lookups(benchmark::State& state, const std::vector<std::string>& keys) {
  const BenchDir dir;
  Store store = store_on(dir.file("kavri.ini", capped_file()), static_cast<Store*>(nullptr));
  load(store);
  const bool changed = state.range(0) != 0;
  std::string value;
  const auto look_up_all = [&] {
    for (const std::string& key : keys) {
      if constexpr (std::is_same_v<Store, Ini>) {
        benchmark::DoNotOptimize(store.find(key, value));
      } else {
        benchmark::DoNotOptimize(store.Find(key, value));
      }
    }
  };
  look_up_all();  // the frames before: every key has been asked for once
  int frame = 0;
  for (auto _ : state) {
    if (changed) {
      state.PauseTiming();
      file_of(store).lines.push_back("bench_frame=" + std::to_string(++frame));  // any change at all
      state.ResumeTiming();
    }
    look_up_all();
  }
}
// The keys the OPTIONS tab reads, and those of the CONTROLS tab (bindings, mouse, slots).
std::vector<std::string> options_keys() {
  return {"display_mode", "fps_limit", "show_fps",   "render_resolution", "graphics_quality",
          "anisotropy",   "upscaler",  "output_res", "sharpen",           "sharpness"};
}
std::vector<std::string> controls_keys() {
  std::vector<std::string> keys;
  for (const KavriControls::Binding& binding : KavriControls::kBindings)
    keys.push_back(std::string("key_") + binding.name);
  for (const KavriControls::MouseButton& button : KavriControls::kMouseButtons) keys.push_back(button.key);
  for (const char* key : {"mouse_look", "mouse_sens", "mouse_invert_y", "weapon_switch"}) keys.push_back(key);
  for (int slot = 1; slot <= KavriControls::kWeaponSlotCount; ++slot) keys.push_back("weapon" + std::to_string(slot));
  return keys;
}
void BM_OptionsFrameLookupsCapped(benchmark::State& state) { frame_lookups<Ini>(state, options_keys()); }
void BM_ControlsFrameLookupsCapped(benchmark::State& state) {
  frame_lookups<KavriControls::Panel>(state, controls_keys());
}
BENCHMARK(BM_OptionsFrameLookupsCapped)->Arg(0)->Arg(1)->ArgNames({"changed"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlsFrameLookupsCapped)->Arg(0)->Arg(1)->ArgNames({"changed"})->Unit(benchmark::kMillisecond);

// A slider dragged across its range: a change every frame, 60 frames a second (the frame clock
// is stepped rather than slept). The time is the stores' share of each frame; `writes` how many
// frames wrote the file.
template <typename Store>
void drag_bench(benchmark::State& state, std::string (*contents)()) {
  const BenchDir dir;
  Store store = store_on(dir.file("kavri.ini", contents()), static_cast<Store*>(nullptr));
  load(store);
  std::int64_t now = monotonic_ns();
  std::int64_t frames = 0, writes = 0;
  for (auto _ : state) {
    now += kFrameNs;
    ++frames;
    const bool waited = file_of(store).disk.waiting();
    if constexpr (std::is_same_v<Store, Ini>) {
      store.sync(now);
      writes += waited && !file_of(store).disk.waiting();
      store.set("fps_limit", std::to_string(frames % 100));
    } else {
      store.Sync(now);
      writes += waited && !file_of(store).disk.waiting();
      store.Set("key_l2", std::to_string(frames % 100), true);
    }
    writes += !file_of(store).disk.waiting();
  }
  state.counters["writes per frame"] = static_cast<double>(writes) / static_cast<double>(frames);
}
void BM_DragSettings(benchmark::State& state, std::string (*contents)()) { drag_bench<Ini>(state, contents); }
void BM_DragBindings(benchmark::State& state, std::string (*contents)()) {
  drag_bench<KavriControls::Panel>(state, contents);
}
BENCHMARK_CAPTURE(BM_DragSettings, usual, usual_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DragBindings, usual, usual_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DragSettings, capped, capped_file)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DragBindings, capped, capped_file)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
