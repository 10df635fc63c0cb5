// `court festival ladder|card|climb|cake`: the activity-point, cake and climb ladders
// with the places a value meets, a day's prize boards with their prices, what a
// climbing item climbs and what a cake order takes and pays. Tab-separated lines.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "festival_verbs.h"
#include "modules/festival_games/cake.h"
#include "modules/festival_games/card_flip.h"
#include "modules/festival_games/climb.h"
#include "modules/festival_games/games_cfg.h"
#include "modules/festival_games/games_sheets.h"

namespace court::cli {

namespace fg = modules::festival_games;

namespace {

std::string num(int64_t v) { return std::to_string(v); }

// Puts a comma before each pair but the first, so {5,1} followed by {6,2} becomes "{5,1},{6,2}".
// An empty list becomes "none", which keeps its cell filled in the tab-separated output.
std::string items(const std::vector<common::ItemCount>& list) {
  std::string s;
  for (const auto& ic : list) s += (s.empty() ? "{" : ",{") + num(ic.item_id) + "," + num(ic.count) + "}";
  return s.empty() ? "none" : s;
}

std::string item(const common::ItemCount& ic) { return "{" + num(ic.item_id) + "," + num(ic.count) + "}"; }

// Joins the cells with tabs between them and none at the end. Cells are not escaped, so a tab or
// line break inside a text would be read as a new column or row.
void print_line(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
  std::printf("%s\n", out.c_str());
}

// A value the data lacks or the tables refuse: one line naming it, status 1.
int bad(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

// A whole number within [least, most], or nullopt.
std::optional<int64_t> whole_in(const std::string& text, int64_t least, int64_t most) {
  // Both ends are inclusive. Callers rely on the upper limit: those that pass INT32_MAX later cast
  // the result to int32_t without a further check.
  auto v = whole_number(text);
  if (!v || *v < least || *v > most) return std::nullopt;
  return v;
}

// The tables of the four activities, or nullopt with the fault printed.
std::optional<fg::GamesTables> load(const Args& args) {
  auto root = args.root();
  if (!root) return std::nullopt;
  // The manager is local, while the filled tables are returned by value and used after it is gone.
  common::DataManager data(args.data_dir(*root), Region::zh_cn);
  fg::GamesTables t;
  if (auto st = fg::load_games_tables(data, t); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return std::nullopt;
  }
  return t;
}

// One ladder row: its threshold, its text (or -) and its reward.
struct LadderLine {
  // The unit depends on the table the row comes from: activity points, grams of cake or metres
  // climbed.
  int64_t threshold = 0;
  std::string text;
  std::vector<common::ItemCount> reward;
};

// Prints the reached rows, then exactly one "next" line. With thresholds 10, 50 and 100 and a
// value of 60, rows 10 and 50 are reached and 100 is next; once no row is left, the line says
// "none".
void print_ladder(const std::vector<LadderLine>& rows, int64_t value) {
  // Filled in the order of rows, so the indexes in the progress result can be used directly on
  // rows. Sorting or filtering only one of the two would pair thresholds with the wrong rewards.
  std::vector<int64_t> thresholds;
  for (const LadderLine& r : rows) thresholds.push_back(r.threshold);
  const fg::LadderProgress p = fg::ladder_progress(thresholds, value);
  for (size_t i : p.reached) print_line({"reached", num(rows[i].threshold), rows[i].text, items(rows[i].reward)});
  if (p.next) {
    const LadderLine& n = rows[*p.next];
    print_line({"next", num(n.threshold), n.text, items(n.reward)});
  } else {
    print_line({"next", "none"});
  }
}

// A value can meet the minimum of several places, so each gets its own line. What is shown is
// which minimums are met, not the place a player would hold among others.
void print_places(const std::vector<fg::PlaceRow>& rows, int64_t value) {
  const std::vector<int32_t> met = fg::places_met(rows, value);
  if (met.empty()) print_line({"places", "none"});
  for (int32_t place : met) {
    // The row is used without a null check because the place was just found in these same rows;
    // both calls must be given the same table.
    const fg::PlaceRow* r = fg::place_row(rows, place);
    print_line({"place", num(place), num(r->limit), items(r->reward)});
  }
}

// Brings the activity and cake rows to the shape print_ladder takes. They get "-" as their text,
// so their lines have as many columns as the climb rows, which have a text of their own.
std::vector<LadderLine> lines_of(const std::vector<fg::LadderStep>& rows) {
  std::vector<LadderLine> out;
  for (const fg::LadderStep& r : rows) out.push_back({r.threshold, "-", r.reward});
  return out;
}

}  // namespace

// ---- court festival ladder ------------------------------------------------------------

const CommandSpec& festival_ladder_spec() {
  // The fund is named in the usage, but its options are described by its own help, since
  // festival_ladder hands it over before parsing with this spec.
  static const CommandSpec kSpec{
      "festival ladder",
      "festival ladder active|cake|climb|fund VALUE",
      "a festival ladder at a counted value: the rows reached (threshold, text, reward) and the next; for cake and "
      "climb also the places whose minimum the value meets (place, minimum, reward)",
      {data_option(), root_option()},
      "0 shown, 1 tables that do not load, 2 bad usage",
      "active counts the activity points of the run's days, cake the grams of cake handed in, climb the metres "
      "climbed; fund is the lovers' fund (court festival ladder fund --help)."};
  return kSpec;
}

// The fund is passed on first, with its word removed, so `fund 5` arrives there as just `5`. For
// the others, the ladder name and value are checked before the tables load, so a misspelt name is
// a usage error even when the data is missing.
int festival_ladder(const Argv& argv) {
  // The fund's ladder takes words of its own.
  if (!argv.empty() && argv.front() == "fund") return festival_fund_ladder(Argv(argv.begin() + 1, argv.end()));
  auto args = parse_args(argv, festival_ladder_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court festival ladder takes a ladder and a value");
  const std::string& which = args->positional[0];
  if (which != "active" && which != "cake" && which != "climb") {
    return usage_error("no ladder '" + which + "' (active, cake, climb, fund)");
  }
  // The value is counted in 64 bits, and anything above half that range is refused with the same
  // message as a negative one.
  auto value = whole_in(args->positional[1], 0, INT64_MAX / 2);
  if (!value) return usage_error("a value is a whole number from 0, not '" + args->positional[1] + "'");
  auto t = load(*args);
  if (!t) return 1;
  if (which == "active") {
    // Activity points have a ladder only; cake and climb also have ranking places, so they print
    // those after it.
    print_ladder(lines_of(t->active_reward), *value);
  } else if (which == "cake") {
    print_ladder(lines_of(t->cake_prog), *value);
    print_places(t->cake_rank, *value);
  } else {
    // Climb milestones are converted here rather than in lines_of because they keep their
    // threshold in num and carry a description to show.
    std::vector<LadderLine> rows;
    for (const fg::ClimbMilestoneRow& r : t->climb_milestones) rows.push_back({r.num, r.desc, r.reward});
    print_ladder(rows, *value);
    print_places(t->climb_rank, *value);
  }
  return 0;
}

// ---- court festival card --------------------------------------------------------------

const CommandSpec& festival_card_spec() {
  static const CommandSpec kSpec{
      "festival card",
      "festival card DAY [--board K] [--open N] [--reset N]",
      "a festival day's prize board: its id, show id and prizes (item, count, weight, first-flip chance), the next "
      "flip's price in gold and in coupons (or none) and a reset's price (or none)",
      {{"board", "K", "the day's board 1-10 (default 1: a day starts there, each reset takes the next)"},
       {"open", "N", "cards already open on the board, 0-6 (default 0)"},
       {"reset", "N", "the day's reset whose price is shown, from 1 (default 1)"},
       data_option(),
       root_option()},
      "0 shown, 1 a day or board the data lacks, or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Reads the three options through one table of limits, then prints the board, its prizes and the
// two prices. A missing board ends with 1, but a price that does not exist is an ordinary answer,
// printed as "none".
int festival_card(const Argv& argv) {
  auto args = parse_args(argv, festival_card_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court festival card takes one festival day");
  auto day = whole_in(args->positional[0], 1, INT32_MAX);
  if (!day) return usage_error("a festival day is a whole number from 1, not '" + args->positional[0] + "'");
  // These defaults describe the start of a day: first board, no card open, first reset. The loop
  // below overwrites only those that were given.
  int64_t board = 1, open = 0, reset = 1;
  struct Opt {
    const char* name;
    int64_t least, most;
    // A reference to one of the locals above, so writing through it sets that variable even though
    // the loop sees each Opt as const.
    int64_t& into;
    const char* says;
  };
  // With `--board 3 --open 2`, the pass for board stores 3, the pass for open stores 2, and the
  // pass for reset finds nothing and leaves 1.
  for (const Opt& o : {Opt{"board", 1, fg::kBoardsPerDay, board, "a board of the day, 1-10"},
                       Opt{"open", 0, static_cast<int64_t>(fg::kCardsPerBoard), open, "cards open, 0-6"},
                       Opt{"reset", 1, INT32_MAX, reset, "a reset's number from 1"}}) {
    auto v = args->get(o.name);
    if (!v) continue;
    auto n = whole_in(*v, o.least, o.most);
    if (!n) return usage_error("--" + std::string(o.name) + " takes " + o.says + ", not '" + *v + "'");
    o.into = *n;
  }
  auto t = load(*args);
  if (!t) return 1;
  const int32_t d = static_cast<int32_t>(*day);
  // Board k of the day is the one a day reaches after k - 1 resets.
  const fg::CardBoardRow* b = fg::board_of(t->card_boards, d, static_cast<int32_t>(board - 1));
  if (!b) return bad("festival day " + num(d) + " has no board " + num(board) + " in festival_act_card_pool");
  print_line({"board", num(b->id)});
  print_line({"show", num(b->show)});
  for (size_t i = 0; i < b->best_item.size(); ++i) {
    const fg::WeightedItem& p = b->best_item[i];
    // The empty argument means no card is open yet, so these are first-flip chances whatever
    // --open says; that option affects only the flip price below.
    const fg::Chance c = fg::flip_chance(*b, {}, i);
    print_line({"prize", num(p.item_id), num(p.count), num(p.weight), num(c.num) + "/" + num(c.den)});
  }
  const size_t opened = static_cast<size_t>(open);
  auto gold = fg::flip_price(t->card_prices, opened, fg::CardCurrency::gold);
  auto coupon = fg::flip_price(t->card_prices, opened, fg::CardCurrency::coupon);
  // The price line needs both currencies, so if either is lacking the flip is shown as "none"
  // rather than with a single price.
  if (gold && coupon) {
    print_line({"flip", item(*gold), item(*coupon)});
  } else {
    print_line({"flip", "none"});
  }
  auto price = fg::reset_price(t->card_resets, static_cast<int32_t>(reset));
  // The reset price is a bare amount, so it is paired with the gold item id to print in the same
  // {item,count} form as the flip prices.
  print_line({"reset", num(reset), price ? item({fg::kCardGold, *price}) : "none"});
  return 0;
}

// ---- court festival climb -------------------------------------------------------------

const CommandSpec& festival_climb_spec() {
  static const CommandSpec kSpec{
      "festival climb",
      "festival climb ITEM [--boost P]",
      "a climbing item: its type and effect, the metres one use climbs (with a boost of P percent in force), or for a "
      "boost its percent and seconds",
      {{"boost", "P", "the largest boost in force, in percent (default 0)"}, data_option(), root_option()},
      "0 shown, 1 an item the data lacks or tables that do not load, 2 bad usage"};
  return kSpec;
}

// An item is either a boost or something that climbs, and the second line's label tells which:
// "boost" with percent and seconds, or "metres". For a boost item, --boost is still checked but
// has no effect on the output.
int festival_climb(const Argv& argv) {
  auto args = parse_args(argv, festival_climb_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court festival climb takes one climbing item");
  auto id = whole_in(args->positional[0], 1, INT32_MAX);
  if (!id) return usage_error("an item is a whole number from 1, not '" + args->positional[0] + "'");
  int64_t boost = 0;
  if (auto v = args->get("boost")) {
    auto n = whole_in(*v, 0, INT32_MAX);
    if (!n) return usage_error("--boost takes a whole percent from 0, not '" + *v + "'");
    boost = *n;
  }
  auto t = load(*args);
  if (!t) return 1;
  // The search does not stop at the first match, so if an id occurred twice the later row would be
  // used. The pointer refers into the loaded tables, which stay alive until the function returns.
  const fg::ClimbItemRow* it = nullptr;
  for (const fg::ClimbItemRow& r : t->climb_items) {
    if (r.id == *id) it = &r;
  }
  if (!it) return bad("no climbing item " + num(*id) + " in festival_act_climb_property");
  print_line({"item", num(it->id), num(it->type), num(it->effect)});
  // With a start time of 0, the end time of the boost equals its length, which is why until can be
  // printed as the seconds it lasts.
  if (auto b = fg::boost_of(*it, 0)) {
    print_line({"boost", num(b->percent), num(b->until)});
  } else {
    // Reached only for items that boost_of does not treat as a boost. The result is dereferenced
    // directly, so climb_metres has to give a value for all of those.
    print_line({"metres", num(*fg::climb_metres(*it, static_cast<int32_t>(boost)))});
  }
  return 0;
}

// ---- court festival cake --------------------------------------------------------------

const CommandSpec& festival_cake_spec() {
  static const CommandSpec kSpec{
      "festival cake",
      "festival cake ORDER",
      "a cake order: the ingredients it takes, its weight in grams (what progress and score count) and its reward",
      {data_option(), root_option()},
      "0 shown, 1 an order the data lacks or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Looks the order up by id and prints four labelled lines. An unknown order ends with 1 before any
// line is printed, so a reader of the output never sees a partial order.
int festival_cake(const Argv& argv) {
  auto args = parse_args(argv, festival_cake_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court festival cake takes one order");
  auto id = whole_in(args->positional[0], 1, INT32_MAX);
  if (!id) return usage_error("an order is a whole number from 1, not '" + args->positional[0] + "'");
  auto t = load(*args);
  if (!t) return 1;
  const fg::CakeOrder* o = fg::find_cake_order(t->cake_orders, static_cast<int32_t>(*id));
  if (!o) return bad("no cake order " + num(*id) + " in festival_act_cake_making");
  print_line({"order", num(o->id)});
  print_line({"ingredients", items(o->task_need)});
  // The weight comes from the order's label, and is in grams like the value `court festival ladder
  // cake` takes, so weights of several orders can be added up and passed to it.
  print_line({"weight", num(o->label.grams)});
  print_line({"reward", items(o->task_reward)});
  return 0;
}

}  // namespace court::cli
