// `court operate store [--team TEAM]`: the products a build of a store team offers, in
// display order; `court operate tree [--shakes N] [--tokens T]`: the money tree's next
// shake after N shakes of a period and the exchanges T tokens buy.
#include <climits>
#include <cstdio>
#include <string>

#include "args.h"
#include "cmd_operate_store.h"
#include "common/data_manager.h"
#include "modules/cash_cow/cash_cow_cfg.h"
#include "modules/charge/charge_cfg.h"
#include "modules/charge/charge_rules.h"

namespace court::cli {

namespace {

// Runs the two `court operate` verbs that read the store's and the money tree's tables. Both go
// one way: the words are parsed against the verb's static spec, the option values are checked, a
// DataManager for Region::zh_cn loads one config, and the rules turn it into lines on stdout.
// Option values are checked before the data root is looked up, so a bad one is reported even where
// the tables are absent. Messages go to stderr, and a failed load is printed and turned into exit
// code 1 by one shared helper, which lets a caller return it directly.
int print_load_error(const Error& e) {
  std::fprintf(stderr, "%s\n", e.format().c_str());
  return 1;
}

}  // namespace

const CommandSpec& operate_store_spec() {
  static const CommandSpec kSpec{
      "operate store",
      "operate store [--team TEAM] [--data DIR]",
      "prints the products a build of a store team offers, in display order: id, name, price as written, "
      "currency, goods, first-purchase tier and x4 where it takes part in the quadruple offer",
      {{"team", "TEAM", "the store team (default charge_team_test)"}, data_option(), root_option()},
      "0 printed, 1 a team off the code forms or tables that do not load, 2 bad usage"};
  return kSpec;
}

int run_operate_store(const Argv& argv) {
  auto args = parse_args(argv, operate_store_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court operate store takes no words, only --team");
  const std::string team = args->get_or("team", std::string(modules::charge::kTestTeam));
  // A malformed team answers 1, not the 2 of bad usage, and does so before the data root is looked
  // for.
  if (auto st = modules::charge::check_store_team(team); !st.ok()) {
    std::fprintf(stderr, "error: team %s is off the code forms: %s\n", team.c_str(), st.error().message.c_str());
    return 1;
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto cfg = modules::charge::ChargeCfg::load(data);
  if (!cfg.ok()) return print_load_error(cfg.error());
  const auto products = cfg->products(team);
  // A team without products is an ordinary answer: the line is printed, the loop below does
  // nothing and the exit code stays 0.
  if (products.empty()) std::printf("no products\n");
  for (const modules::charge::ChargeProduct* p : products) {
    // The goods are written item x count, so 10 of item 5 read 5x10. The x4 mark needs
    // quadruple_charge to be exactly 1; other values print nothing.
    std::printf("%s %s %s %s %dx%d %s%s\n", p->id.c_str(), p->name.c_str(), p->price.c_str(), p->cur.c_str(), p->item_id,
                p->item_num, p->first_charge.c_str(), p->quadruple_charge == 1 ? " x4" : "");
  }
  return 0;
}

const CommandSpec& operate_tree_spec() {
  static const CommandSpec kSpec{
      "operate tree",
      "operate tree [--shakes N] [--tokens T] [--data DIR]",
      "prints the money tree's next shake after N shakes of a period and its price (or 'no shake left'), "
      "and how many times T tokens take each exchange",
      {{"shakes", "N", "shakes already made in the period (default 0)"},
       {"tokens", "T", "tree tokens held (default 0)"},
       data_option(),
       root_option()},
      "0 printed, 1 tables that do not load, 2 bad usage"};
  return kSpec;
}

int run_operate_tree(const Argv& argv) {
  namespace tree = modules::cash_cow;
  auto args = parse_args(argv, operate_tree_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court operate tree takes no words, only --shakes and --tokens");
  auto shakes = whole_number(args->get_or("shakes", "0"));
  // The empty result is tested first because the comparisons dereference it. Shakes are capped at
  // INT32_MAX, while tokens below have no upper bound of their own here.
  if (!shakes || *shakes < 0 || *shakes > INT32_MAX) {
    // The default "0" passes the check above, so this message is reached only with a --shakes the
    // caller gave.
    return usage_error("--shakes takes a whole number from 0, not '" + args->get_or("shakes", "") + "'");
  }
  auto tokens = whole_number(args->get_or("tokens", "0"));
  if (!tokens || *tokens < 0) return usage_error("--tokens takes a whole number from 0, not '" + args->get_or("tokens", "") + "'");
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto cfg = tree::CashCowCfg::load(data);
  if (!cfg.ok()) return print_load_error(cfg.error());
  // A null row means the period has no further shake. That is a result with exit code 0, not an
  // error.
  if (const tree::ShakePrice* next = tree::next_shake(*cfg, *shakes)) {
    std::string price;
    for (const auto& c : next->cost) {
      // Gold is a bare count and other items are ID x count, joined by commas: 20 gold and 3 of
      // item 7 give "20,7x3".
      price += (price.empty() ? "" : ",") +
               (c.item_id == modules::charge::kGold ? std::to_string(c.count) : std::to_string(c.item_id) + "x" + std::to_string(c.count));
    }
    // A shake with an empty cost list leaves the text empty, so it is printed as price 0.
    std::printf("next %d price %s\n", next->num, price.empty() ? "0" : price.c_str());
  } else {
    std::printf("no shake left\n");
  }
  for (const tree::TreeExchange& e : cfg->exchanges) {
    // Each exchange is measured against the full token count, not what an earlier one would leave,
    // so the lines are alternatives and must not be added up.
    const int64_t times = tree::exchange_times(e, *tokens);
    if (times > 0) std::printf("exchange %d times %lld\n", e.id, static_cast<long long>(times));
    else std::printf("exchange %d not offered\n", e.id);
  }
  return 0;
}

}  // namespace court::cli
