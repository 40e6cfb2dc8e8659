// The texts' share of a frame: a frame of the busiest tab looks up some 60 texts through tr(),
// so one lookup has to stay far under a microsecond; building a language's table happens once,
// when the player first picks it, and has to stay well under a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/language.h"
#include "text/mo_catalog.h"

namespace {

const Language& german() { return *stored_language("de"); }

// Every text the German catalogue holds, as fresh copies: tr() is handed the code's own string
// literals, never the catalogue's bytes.
std::vector<std::string> english_texts() {
  std::vector<std::string> texts;
  for (const MoEntry& entry : read_mo(catalogue_bytes(german()))) {
    if (!entry.original.empty()) texts.emplace_back(entry.original.data());
  }
  return texts;
}

void BM_TrEveryText(benchmark::State& state) {
  const std::vector<std::string> texts = english_texts();
  set_language(german());
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(tr(text.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  set_language(kEnglish);
}
BENCHMARK(BM_TrEveryText);

void BM_TrInEnglish(benchmark::State& state) {
  const std::vector<std::string> texts = english_texts();
  set_language(kEnglish);
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(tr(text.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_TrInEnglish);

void BM_BuildLanguageTable(benchmark::State& state) {
  for (auto _ : state) {
    const Translation translation(catalogue_bytes(german()), german().plural);
    benchmark::DoNotOptimize(translation.size());
  }
}
BENCHMARK(BM_BuildLanguageTable);

}  // namespace

BENCHMARK_MAIN();
