// `court hero fate [--star S] [--lit FATE:K,...]`: the fates open at a hero star
// level, each fate's next star and its cost, each fate's total and their sum.
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_hero_study.h"
#include "common/data_manager.h"
#include "modules/hero/hero_fate.h"

namespace court::cli {

const CommandSpec& hero_fate_spec() {
  static const CommandSpec kSpec{
      "hero fate",
      "hero fate [--star S] [--lit FATE:K,...] [--data DIR]",
      "prints the fates open at a hero star level, each open fate's stars lit, its next star and cost and its "
      "total (its last lit star's row), and the sum over the fates",
      {{"star", "S", "the hero's star level, 1 to 6 (default 1)"},
       {"lit", "FATE:K,...", "the stars lit per fate"},
       data_option(),
       root_option()},
      "0 printed, 1 an unknown or locked fate, a count beyond its stars, or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Text that cannot be read ends with 2, a readable value that the range or the tables refuse with
// 1: `--star x` gives 2, `--star 7` gives 1.
int run_hero_fate(const Argv& argv) {
  namespace hero = modules::hero;
  auto args = parse_args(argv, hero_fate_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court hero fate takes no positional words");
  auto star = whole_number(args->get_or("star", "1"));
  if (!star) return usage_error("--star takes a star level, not '" + args->get_or("star", "") + "'");
  if (*star < 1 || *star > 6) {
    std::fprintf(stderr, "error: star level %lld is outside 1 to 6\n", static_cast<long long>(*star));
    return 1;
  }
  // Stays empty without --lit, and then each open fate is shown with 0 stars lit.
  std::map<int32_t, int32_t> lit;
  if (auto text = args->get("lit")) {
    std::string error;
    auto fates = read_fate_list(*text, error);
    if (!fates) return usage_error(error);
    lit = *fates;
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto fates = hero::HeroFateData::load(data);
  if (!fates.ok()) {
    std::fprintf(stderr, "%s\n", fates.error().format().c_str());
    return 1;
  }
  const auto s = static_cast<int32_t>(*star);
  const auto open = fates->open_fates(s);
  // All of --lit is checked before anything is printed. A fate missing from the table is told
  // apart from one that is only locked at this star level, so the listed test has to come before
  // the open test.
  for (const auto& [fate, k] : lit) {
    if (!fates->listed(fate)) {
      std::fprintf(stderr, "error: no fate %d in fate_open_limit\n", fate);
      return 1;
    }
    if (std::find(open.begin(), open.end(), fate) == open.end()) {
      std::fprintf(stderr, "error: fate %d is not open at star level %d\n", fate, s);
      return 1;
    }
    const size_t stars = fates->stars_of(fate).size();
    // read_fate_list lets through only 0 to 99, so the cast cannot wrap a negative number. A count
    // equal to the number of stars is allowed and means all are lit.
    if (static_cast<size_t>(k) > stars) {
      std::fprintf(stderr, "error: fate %d has %zu stars, not %d\n", fate, stars, k);
      return 1;
    }
  }
  std::string list;
  for (int32_t f : open) list += (list.empty() ? "" : ",") + std::to_string(f);
  std::printf("open fates: %s\n", list.c_str());
  for (int32_t f : open) {
    // Looked up with find, because operator[] would add a zero entry to `lit`, which is passed on
    // whole for the totals below.
    auto it = lit.find(f);
    const int32_t k = it == lit.end() ? 0 : it->second;
    const size_t stars = fates->stars_of(f).size();
    std::string next = "all lit";
    // A null result leaves "all lit" standing. Otherwise the cost is written as item and count: 20
    // of item 501 reads "501x20".
    if (const hero::FateStar* n = hero::next_star(*fates, f, k)) {
      next = "next " + std::to_string(n->star_id) + " " + n->star_name + " cost " + std::to_string(n->star_active.item.item_id) +
             "x" + std::to_string(n->star_active.item.count);
    }
    std::printf("fate %d: %d of %zu lit, %s, total %s\n", f, k, stars, next.c_str(),
                attr_values_text(hero::fate_total(*fates, f, k)).c_str());
  }
  // Sums over `lit`, which the checks above have limited to open fates with counts they can hold.
  std::printf("totals: %s\n", attr_values_text(hero::fate_attributes(*fates, lit)).c_str());
  return 0;
}

}  // namespace court::cli
