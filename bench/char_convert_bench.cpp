// The regional converter over a generated task table of about 1 MB (target under
// 5 ms, Release): every row a task text of the kind the variants convert.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/source_root.h"
#include "i18n/char_convert.h"

namespace {

using namespace court;

const i18n::CharConverter& converter() {
  static const i18n::CharConverter kConverter = [] {
    auto c = i18n::CharConverter::load(source_root());
    if (!c.ok()) {
      std::fprintf(stderr, "the character pairs do not load: %s\n", c.error().format().c_str());
      std::abort();
    }
    return std::move(c).value();
  }();
  return kConverter;
}

// A task table's text: id, label, title, progress text, reward, jump; ~1 MB.
std::string task_table() {
  std::string out = "id:key\tlabel_text:str\ttitle:str\tdesc:str\trewards:str\tjump:str\n";
  for (int id = 100001; out.size() < (1u << 20); ++id) {
    out += std::to_string(id) + "\t每周任务\t活动期间登录游戏\t完成充值(%s/" + std::to_string(id % 500) +
           ")元宝，进入宫殿参加竞技场战斗\t{60059,3},{51009,1}\twin_ActivateOperateView_LuckyCat\n";
  }
  return out;
}

void BM_ConvertTaskTable(benchmark::State& state) {
  const std::string text = task_table();
  std::string out;
  for (auto _ : state) {
    converter().convert_into(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ConvertTaskTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
