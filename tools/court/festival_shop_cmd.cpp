// `court festival shop discount|chose|sale ...`: what a row of the festival fashion
// shops gives a role of one sex and what it costs, by the shops' own rules.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "festival_text.h"
#include "festival_verbs.h"
#include "modules/festival_shop/shop_cfg.h"
#include "modules/festival_shop/shop_rules.h"

namespace court::cli {

namespace shop = modules::festival_shop;

namespace {

using festival_text::fail;
using festival_text::num;
using festival_text::item;

// Any value but 1 reads as female; the option check in festival_shop lets just 0 and 1 through.
const char* sex_word(int32_t sex) { return sex == 1 ? "male" : "female"; }

// A garment's catalogue name, or "(no name)".
std::string garment_name(common::DataManager& data, int32_t id) {
  // A missing table, row or name each ends in "(no name)", so a gap in the catalogue never stops
  // the shop's row from being printed. The name is returned as a string of its own, independent of
  // the table.
  auto base = data.get("fashion_base");
  const common::ConfigRow* row = base.ok() ? (*base)->find(id) : nullptr;
  if (!row) return "(no name)";
  auto name = row->get_str("name");
  return name.ok() ? std::string(*name) : "(no name)";
}

// A whole number of a word within [least, most], or nullopt.
std::optional<int32_t> whole_in(const std::string& text, int64_t least, int64_t most) {
  // The range is tested on the wide value before it is narrowed, so a number too large for 32 bits
  // is refused instead of wrapped. Callers must pass bounds that themselves fit in int32_t.
  auto v = whole_number(text);
  if (!v || *v < least || *v > most) return std::nullopt;
  return static_cast<int32_t>(*v);
}

}  // namespace

const CommandSpec& festival_shop_spec() {
  static const CommandSpec kSpec{
      "festival shop",
      "festival shop discount GROUP [--card C] [--sex S] | chose ID [--sex S] | sale GROUP [--sex S]",
      "prints a festival fashion shop's row for a sex: each piece, its set and its price (the discount shop's "
      "with a card's discount, the pick-a-piece shop's goods with their limit, the fashion sale's)",
      {{"card", "C", "discount only: the card spent on the piece (default none)"},
       {"sex", "S", "0 a female role (default), 1 a male role"},
       data_option(),
       root_option()},
      "0 printed, 1 a group, goods or card the data lacks or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Checks the words and options, loads the shop tables, then takes one branch per shop. Each branch
// asks the shop rules for ready-made lines and formats them; no price is worked out here. An id
// the rules find nothing for ends with status 1.
int festival_shop(const Argv& argv) {
  auto args = parse_args(argv, festival_shop_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court festival shop takes discount, chose or sale and an id");
  const std::string& verb = args->positional[0];
  // Tested ahead of the id, so a misspelt shop is what gets reported. The sale code at the end has
  // no test of its own and depends on this check having ruled out other words.
  if (verb != "discount" && verb != "chose" && verb != "sale") {
    return usage_error("court festival shop has no shop '" + verb + "' (discount, chose or sale)");
  }
  auto id = whole_in(args->positional[1], 1, INT32_MAX);
  if (!id) return usage_error("an id is a whole number from 1, not '" + args->positional[1] + "'");
  int32_t sex = 0;
  if (auto text = args->get("sex")) {
    auto s = whole_in(*text, 0, 1);
    if (!s) return usage_error("--sex takes 0 (female) or 1 (male), not '" + *text + "'");
    sex = *s;
  }
  std::optional<int32_t> card_id;
  if (auto text = args->get("card")) {
    // The card is refused for the other two shops before its value is looked at, since neither of
    // their branches would use it.
    if (verb != "discount") return usage_error("--card goes with discount");
    card_id = whole_in(*text, 1, INT32_MAX);
    if (!card_id) return usage_error("--card takes a card id, not '" + *text + "'");
  }
  auto root = args->root();
  if (!root) return 1;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = shop::load_shop_tables(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  // Captures `data` by reference and looks the name up at each call, so it must not outlive this
  // function. The discount, pick-a-piece and sale branches share it to word a piece alike.
  auto print_piece = [&](const shop::ShopLine& l) {
    return "piece " + num(l.piece) + " " + garment_name(data, l.piece) + ", set " + num(l.set);
  };

  if (verb == "discount") {
    // Empty means no card was given, which is different from a card whose discount is some number;
    // discount_lines receives that distinction.
    std::optional<int32_t> discount;
    std::string card_text = "no card";
    if (card_id) {
      // An unknown card stops the command here; otherwise the lines would show undiscounted prices
      // as though the card had been applied.
      const shop::FashionCard* card = shop::card_by_id(tables->cards, *card_id);
      if (!card) return fail("festival_act_fashion_card has no card " + num(*card_id));
      discount = card->discount;
      card_text = "card " + num(card->card_id) + " (pays " + num(card->discount) + " %)";
    }
    const auto lines = shop::discount_lines(tables->card_prices, *id, sex, discount);
    // No lines is taken as an unknown group, and it is tested before the heading so that a refusal
    // prints nothing to stdout.
    if (lines.empty()) return fail("festival_act_fashion_card_price has no group " + num(*id));
    std::printf("discount group %d, %s, %s\n", *id, sex_word(sex), card_text.c_str());
    for (const auto& l : lines) {
      std::printf("index %d: %s: shown %s, pays %s\n", l.index, print_piece(l).c_str(), item(l.shown).c_str(),
                  item(l.price).c_str());
    }
    return 0;
  }
  if (verb == "chose") {
    auto l = shop::chose_line(tables->chose, *id, sex);
    if (!l) return fail("festival_act_fashion_chose has no goods " + num(*id));
    // Goods with set 0 are printed as a plain item number, without a look in the garment
    // catalogue. With a nonzero set they are worded as a piece with its name and set.
    const std::string what = l->set ? print_piece(*l) : "item " + num(l->piece);
    std::printf("goods %d, %s: index %d: %s: pays %s, %d a role\n", *id, sex_word(sex), l->index, what.c_str(),
                item(l->price).c_str(), l->limit);
    return 0;
  }
  // Reached for "sale" alone, as the other two shops have returned by now. The lines are built
  // from two tables, the sale rows and the sets, whereas each of the other shops takes its lines
  // from one.
  const auto lines = shop::sale_lines(tables->sell, tables->sets, *id, sex);
  if (lines.empty()) return fail("festival_act_fashion_sell has no group " + num(*id));
  std::printf("sale group %d, %s\n", *id, sex_word(sex));
  for (const auto& l : lines) {
    std::printf("index %d: %s: list %s, pays %s\n", l.index, print_piece(l).c_str(), item(l.shown).c_str(),
                item(l.price).c_str());
  }
  return 0;
}

}  // namespace court::cli
