// `court fashion SUB ...`: the dispatch to the wardrobe's subcommands, and `court
// fashion item ID`: what an item is and gives at a quality and experience.
#include <climits>
#include <cstdio>
#include <map>
#include <ctime>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "args.h"
#include "cmd_fashion.h"
#include "commands.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_growth.h"
#include "modules/fashion/wardrobe_power.h"
#include "subcommands.h"

namespace court::cli {

namespace {

// Routes the words after `court fashion` to a subcommand through one static family table, then
// answers `item` itself. run_fashion_item checks the id and options, fills a FashionItemQuery and
// hands it to the print_fashion_item functions in the order of the header's list. The growth lines
// are printed here; print_power is shared with the box subcommand. The query carries a pointer to
// the DataManager of the run, from which the growth printer loads its own tables. Bad usage exits
// with 2, an unknown id or unreadable tables with 1.
const CommandFamily& fashion_family() {
// Turns a name of the header's list into a table row: `box` becomes Subcommand{"box",
// fashion_box_spec, run_fashion_box}. A name added to the list therefore needs both functions or
// the build fails.
#define COURT_FASHION_ENTRY(name) Subcommand{#name, fashion_##name##_spec, run_fashion_##name},
  static const CommandFamily kFamily{
      "fashion", "subcommand", "SUB",
      "the wardrobe's rules for one item, a custom set, a returning suit or the cosmetic box", " ...",
      {COURT_FASHION_SUBCOMMANDS(COURT_FASHION_ENTRY)}};
#undef COURT_FASHION_ENTRY
  return kFamily;
}

// Joins the pairs in the map's order, by ascending id: values 20 for id 1 and 5 for id 3 give
// "{1,20},{3,5}".
std::string attr_list(const std::map<int, int64_t>& values) {
  std::string out;
  for (const auto& [id, v] : values) out += (out.empty() ? "{" : ",{") + std::to_string(id) + "," + std::to_string(v) + "}";
  return out.empty() ? "none" : out;
}

std::string item_list(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "{" : ",{") + std::to_string(i.item_id) + "," + std::to_string(i.count) + "}";
  return out;
}

}  // namespace

const CommandSpec& fashion_spec() {
  // Built on the first call, when fashion_family() builds its own static table too, so neither
  // depends on the order in which files initialise their globals.
  static const CommandSpec kSpec = family_spec(fashion_family());
  return kSpec;
}

int cmd_fashion(const Argv& argv) { return run_family(fashion_family(), fashion_spec(), argv); }

// ---- court fashion item --------------------------------------------------------------

const CommandSpec& fashion_item_spec() {
  static const CommandSpec kSpec{
      "fashion item",
      "fashion item ID [--quality Q] [--exp N] [--vip V] [--grade G] [--at \"YYYY-MM-DD HH:MM\"] [--data DIR]",
      "prints an item's level, attributes, power, next need and step-up cost at a quality and experience, and "
      "how it is crafted, bought, collected and returned",
      {{"quality", "Q", "the item's quality, 0-5 (default: the catalogue's)"},
       {"exp", "N", "its reinforce experience (default 0)"},
       {"vip", "V", "the player's VIP level (default 0)"},
       {"grade", "G", "the player's official grade (default 0)"},
       {"at", "\"YYYY-MM-DD HH:MM\"", "the moment of the service's zone (UTC+8) offers are decided at (default now)"},
       data_option(), root_option()},
      "0 printed, 1 an id without a catalogue row or tables that do not load, 2 bad usage"};
  return kSpec;
}

int run_fashion_item(const Argv& argv) {
  auto args = parse_args(argv, fashion_item_spec());
  if (!args) return args.exit_code;
  auto root = args->root();
  if (!root) return 2;
  if (args->positional.size() != 1) return usage_error("court fashion item takes one item id");
  auto id = whole_number(args->positional[0]);
  // The upper bound keeps the later cast to int32_t exact: 2147483648 is refused here instead of
  // wrapping to a negative id.
  if (!id || *id < 1 || *id > INT32_MAX) return usage_error("an item id is a whole number from 1, not '" + args->positional[0] + "'");
  // Reads one numeric option. An absent option gives the fallback as it stands, without the range
  // check; a bad value prints its usage error here and gives nullopt, so the caller only has to
  // return 2.
  auto number = [&](const char* name, int64_t least, int64_t most, int64_t fallback) -> std::optional<int64_t> {
    auto v = args->get(name);
    if (!v) return fallback;
    auto n = whole_number(*v);
    if (!n || *n < least || *n > most) {
      usage_error("--" + std::string(name) + " takes a whole number from " + std::to_string(least) + " to " +
                  std::to_string(most) + ", not '" + *v + "'");
      return std::nullopt;
    }
    return n;
  };
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto catalogue = modules::fashion::FashionData::load(data);
  if (!catalogue.ok()) {
    std::fprintf(stderr, "%s\n", catalogue.error().format().c_str());
    return 1;
  }
  const modules::fashion::FashionItem* item = catalogue->item(static_cast<int32_t>(*id));
  if (!item) {
    std::fprintf(stderr, "error: item %lld has no row in fashion_base\n", static_cast<long long>(*id));
    return 1;
  }
  FashionItemQuery q;
  q.id = item->id;
  q.sex = item->sex;
  // The catalogue has to be loaded before this, because the item's own quality is the default. An
  // unknown id therefore exits with 1 before a bad --quality is noticed.
  auto quality = number("quality", 0, modules::fashion::kTopQuality, item->quality);
  auto exp = number("exp", 0, INT32_MAX, 0);
  auto vip = number("vip", 0, 99, 0);
  auto grade = number("grade", 0, 99, 0);
  // Tests whether the options hold a value, not whether they are zero, so `--exp 0` passes. All
  // four have been read by now, so each bad one has printed its own message.
  if (!quality || !exp || !vip || !grade) return 2;
  q.quality = static_cast<int>(*quality);
  q.exp = *exp;
  q.vip = static_cast<int>(*vip);
  q.grade = static_cast<int>(*grade);
  q.now = static_cast<int64_t>(std::time(nullptr));
  if (auto at = args->get("at")) {
    // The offset is in minutes, 480 for UTC+8: 08:00 in the argument is 00:00 UTC of the same day.
    // The zone of the machine plays no part.
    auto t = app::unix_seconds_at(*at, 8 * 60);
    if (!t) return usage_error("--at takes \"YYYY-MM-DD HH:MM\", not '" + *at + "'");
    q.now = *t;
  }
  q.data = &data;
  std::printf("item %d %s (part type %d, sex %d)\n", item->id, item->name.c_str(), item->type, item->sex);
  int status = 0;
#define COURT_FASHION_PRINT(name) \
  if (print_fashion_item_##name(q) != 0) status = 1;
  // Expands to one call for each part. A part that fails sets the status to 1 but does not stop
  // the parts after it, so the output can be partial.
  COURT_FASHION_ITEM_LINES(COURT_FASHION_PRINT)
#undef COURT_FASHION_PRINT
  return status;
}

bool print_power(const common::FightRatios& ratios, const modules::fashion::WardrobeAttrs& attrs) {
  auto power = modules::fashion::wardrobe_power(ratios, attrs);
  if (!power.ok()) {
    std::fprintf(stderr, "%s\n", power.error().format().c_str());
    return false;
  }
  std::printf("power %lld (exact %s)\n", static_cast<long long>(common::combat_power_for_display(*power)),
              power->to_string().c_str());
  return true;
}

int print_fashion_item_growth(const FashionItemQuery& q) {
  namespace fashion = modules::fashion;
  auto catalogue = fashion::FashionData::load(*q.data);
  // Each load runs only if the one before succeeded; otherwise its error is passed along. Checking
  // `ratios` alone is enough: if it is ok, `growth` and `catalogue` are ok too and may be
  // dereferenced below.
  auto growth = catalogue.ok() ? fashion::GrowthTables::load(*q.data) : Result<fashion::GrowthTables>(catalogue.error());
  auto ratios = growth.ok() ? common::FightRatios::load(*q.data) : Result<common::FightRatios>(growth.error());
  if (!ratios.ok()) {
    std::fprintf(stderr, "%s\n", ratios.error().format().c_str());
    return 1;
  }
  // Dereferenced below without a null check: the caller must pass an id that the catalogue holds,
  // as run_fashion_item does by looking it up first.
  const fashion::FashionItem* item = catalogue->item(q.id);
  const int level = fashion::level_of(*growth, q.exp);
  std::printf("quality %d, reinforce level %d, experience %lld\n", q.quality, level, static_cast<long long>(q.exp));
  const fashion::ItemAttrs attrs = fashion::item_attributes(*growth, item->rule_id, q.quality, level);
  std::printf("attributes: role %s, heroes %s\n", attr_list(attrs.role).c_str(), attr_list(attrs.heroes).c_str());
  // wardrobe_power works on a whole wardrobe's totals, so the single item is added to an empty
  // one; the power printed is that of this item alone.
  fashion::WardrobeAttrs totals;
  totals.add(attrs);
  if (!print_power(*ratios, totals)) return 1;
  if (auto need = fashion::next_need(*growth, q.exp)) {
    std::printf("next level: %lld more experience\n", static_cast<long long>(*need));
  } else {
    std::printf("next level: none (level %d takes no more)\n", level);
  }
  // An error here is read as "no further step": it prints "final" and leaves the exit code at 0.
  auto cost = fashion::step_up_cost(*growth, q.quality);
  if (cost.ok()) {
    std::printf("step-up to quality %d: %s\n", q.quality + 1, item_list(*cost).c_str());
  } else {
    std::printf("step-up: final\n");
  }
  return 0;
}

}  // namespace court::cli
