// `court banquet POINTS [--vip V] [--stars S]`: the night banquet's grade of a points
// total, its name, the next threshold, the grade's pool and the extra challenges a VIP
// level may buy a day; with --stars, the points and grade after such a challenge.
#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "modules/fashion_battle/fashion_battle_cfg.h"
#include "modules/fashion_battle/fashion_battle_rules.h"

namespace court::cli {

namespace fb = modules::fashion_battle;

namespace {

// Turns a points total from the command line into the night banquet's grade and prints what
// follows from it, one fact per line. The arguments are checked first, so bad usage returns 2
// before a table is read. The tables are then loaded once for region zh_cn, and the rule functions
// take their rows from them. The grade found by grade_of supplies the id that next_threshold
// needs, while challenge_move works out the state after a challenge from the points themselves.
constexpr int64_t kMostPoints = 1000000000;
// A level within this bound fits an int, so the cast in cmd_banquet loses nothing.
constexpr int64_t kMostVip = 99;

std::string id_list(const std::vector<int32_t>& ids) {
  std::string out;
  // The comma depends on out still being empty, so none leads the list: ids 3 and 5 give "3,5",
  // and no ids give an empty string.
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

}  // namespace

const CommandSpec& banquet_spec() {
  static const CommandSpec kSpec{
      "banquet",
      "banquet POINTS [--vip V] [--stars S] [--data DIR]",
      "the night banquet's grade of POINTS (its name, the next threshold, its subject pool) and the extra "
      "challenges VIP level V may buy a day; with --stars, the points and grade after a challenge winning S stars",
      {{"vip", "V", "the VIP level, 0-99 (default 0)"},
       {"stars", "S", "the stars a challenge wins, 0-3"},
       data_option(),
       root_option()},
      "0 printed, 1 tables that do not load, 2 bad usage"};
  return kSpec;
}

int cmd_banquet(const Argv& argv) {
  auto args = parse_args(argv, banquet_spec());
  if (!args) return args.exit_code;
  const auto& pos = args->positional;
  if (pos.size() != 1) return usage_error("court banquet takes one points total");
  auto points = whole_number(pos[0]);
  if (!points || *points < 0 || *points > kMostPoints) {
    return usage_error("points take a whole number from 0 to " + std::to_string(kMostPoints) + ", not '" + pos[0] + "'");
  }
  int64_t vip = 0;
  if (auto v = args->get("vip")) {
    auto n = whole_number(*v);
    if (!n || *n < 0 || *n > kMostVip) return usage_error("--vip takes 0 to 99, not '" + *v + "'");
    vip = *n;
  }
  // Stays empty when --stars is not given, which differs from --stars 0: a zero still prints the
  // "after" line.
  std::optional<int64_t> stars;
  if (auto s = args->get("stars")) {
    stars = whole_number(*s);
    // Text that is no number leaves stars empty, so it has to be refused here; further down an
    // empty value means the option was not given.
    if (!stars || *stars < 0 || *stars > 3) return usage_error("--stars takes 0 to 3, not '" + *s + "'");
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = fb::BanquetTables::load(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  const fb::BanquetGrade& g = fb::grade_of(tables->grades, *points);
  std::printf("points %lld grade %d %s\n", static_cast<long long>(*points), g.id, g.name.c_str());
  if (auto next = fb::next_threshold(tables->grades, g.id)) {
    std::printf("next %d\n", *next);
  } else {
    std::printf("next none (the top grade)\n");
  }
  std::printf("pool %s\n", id_list(g.subject_ids).c_str());
  std::printf("buys %d at VIP %lld\n", fb::extra_challenges(tables->buys, static_cast<int>(vip)),
              static_cast<long long>(vip));
  if (stars) {
    const fb::ChallengeMove m = fb::challenge_move(tables->grades, *points, static_cast<int>(*stars));
    // The lookup may find no row; the name then prints as nothing while the grade's number still
    // shows.
    const fb::BanquetGrade* after = fb::grade_row(tables->grades, m.grade_after);
    std::printf("after %lld stars: points %lld grade %d %s%s\n", static_cast<long long>(*stars),
                static_cast<long long>(m.points_after), m.grade_after, after ? after->name.c_str() : "",
                m.promoted ? " promoted" : "");
  }
  return 0;
}

}  // namespace court::cli
