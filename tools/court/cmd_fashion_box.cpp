// `court fashion box EXP`: the cosmetic box that an amount of experience makes: its
// level and need, the makeup unlocked for a sex, its attributes and power, and the
// outfit and face slots at a VIP level with the slots bought.
#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "args.h"
#include "cmd_fashion.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/cosmetic/cosmetic_rules.h"
#include "modules/fashion/fashion_shop.h"
#include "modules/fashion/wardrobe_power.h"

namespace court::cli {

namespace {

// Works out the state of a cosmetic box from the total experience fed to it and prints what that
// state gives. Options are checked first, then three tables are loaded, and the bought slots are
// sorted into outfit and face slots by what those tables sell. The level found from the experience
// decides the unlocked makeup and the attributes, and the attributes go through print_power. The
// VIP level and the bought slots affect just the slot lines at the end, not the level or the
// power.
std::string ids_text(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out.empty() ? "none" : out;
}

}  // namespace

const CommandSpec& fashion_box_spec() {
  static const CommandSpec kSpec{
      "fashion box",
      "fashion box EXP [--sex S] [--vip V] [--bought N,...] [--data DIR]",
      "prints the cosmetic box that EXP experience fed from level 1 makes (level, need, the makeup unlocked, "
      "attributes, power) and the outfit and face slots usable at a VIP level",
      {{"sex", "S", "the role's sex, 0 female or 1 male (default 0)"},
       {"vip", "V", "the player's VIP level (default 0)"},
       {"bought", "N,...", "the slots bought: outfit slots 4 and 5, face slots 7 and 8"},
       data_option(),
       root_option()},
      "0 printed, 1 a bought slot that is not for sale or tables that do not load, 2 bad usage"};
  return kSpec;
}

int run_fashion_box(const Argv& argv) {
  namespace cosmetic = modules::cosmetic;
  namespace fashion = modules::fashion;
  auto args = parse_args(argv, fashion_box_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court fashion box takes one amount of experience");
  auto exp = whole_number(args->positional[0]);
  // The experience is a total counted from the start of level 1, not the amount inside the current
  // level.
  if (!exp || *exp < 0 || *exp > INT32_MAX) return usage_error("experience is a whole number from 0, not '" + args->positional[0] + "'");
  auto sex = whole_number(args->get_or("sex", "0"));
  // The value in the message comes from the option itself: the default "0" passes the check, so
  // this point is reached only when --sex was given.
  if (!sex || (*sex != 0 && *sex != 1)) return usage_error("--sex takes 0 or 1, not '" + args->get_or("sex", "") + "'");
  auto vip = whole_number(args->get_or("vip", "0"));
  if (!vip || *vip < 0 || *vip > 99) return usage_error("--vip takes 0 to 99, not '" + args->get_or("vip", "") + "'");
  // A set, so a slot listed twice counts once and the slots are checked in ascending order,
  // whatever the order typed.
  std::set<int32_t> bought;
  if (auto list = args->get("bought")) {
    size_t from = 0;
    // Uses <= so that the word after the last comma is read too, even an empty one. For "4,5"
    // (size 3) the first pass takes "4" and moves `from` to 2; the second finds no comma, takes
    // "5" up to the end and moves `from` to 4, which ends the loop.
    while (from <= list->size()) {
      const size_t comma = std::min(list->find(',', from), list->size());
      auto n = whole_number(list->substr(from, comma - from));
      if (!n || *n < 1 || *n > 99) return usage_error("'" + list->substr(from, comma - from) + "' in '" + *list + "' is not a slot");
      bought.insert(static_cast<int32_t>(*n));
      from = comma + 1;
    }
  }
  // Looked up after the options are checked, so bad usage gives 2 without touching the data
  // directory.
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto box = cosmetic::CosmeticData::load(data);
  // An earlier failure is carried into `ratios`, so the one check below covers the three tables
  // and prints the first error.
  auto shop = box.ok() ? fashion::ShopTables::load(data) : Result<fashion::ShopTables>(box.error());
  auto ratios = shop.ok() ? common::FightRatios::load(data) : Result<common::FightRatios>(shop.error());
  if (!ratios.ok()) {
    std::fprintf(stderr, "%s\n", ratios.error().format().c_str());
    return 1;
  }
  // A bought number names a slot that one of the two kinds sells.
  std::set<int32_t> outfit_bought, face_bought;
  // An outfit slot sells when its if_buy is 1, a face slot when it has a gold price above 0. The
  // outfit table is asked first, so a number that both sell counts as an outfit slot. One number
  // that neither sells ends the command before a line of the box is printed.
  for (int32_t n : bought) {
    const fashion::OutfitSlot* o = shop->slot(n);
    bool face = false;
    for (const auto& f : box->face_slots()) face = face || (f.id == n && f.need_gold > 0);
    if (o && o->if_buy == 1) outfit_bought.insert(n);
    else if (face) face_bought.insert(n);
    else {
      std::fprintf(stderr, "error: slot %d is not for sale (outfit slots and face slots sell as their tables say)\n", n);
      return 1;
    }
  }
  const cosmetic::BoxState state = cosmetic::box_of_total(*box, *exp);
  // At the top there is no next level to measure against, so the line shows the whole amount fed
  // instead of progress inside the level.
  if (state.level >= box->top_level()) {
    std::printf("box level %d (the top), experience %lld fed\n", state.level, static_cast<long long>(*exp));
  } else {
    // state.exp is what is left inside the level and need_exp what is still missing; their sum is
    // the size of the level. With 30 held and 70 missing the line reads "30 of 100 experience,
    // next level 70 more".
    std::printf("box level %d, %lld of %lld experience, next level %lld more\n", state.level,
                static_cast<long long>(state.exp), static_cast<long long>(state.exp + cosmetic::need_exp(*box, state)),
                static_cast<long long>(cosmetic::need_exp(*box, state)));
  }
  const auto ids = cosmetic::unlocked_by_levels(*box, state.level, static_cast<int>(*sex));
  std::printf("unlocked for sex %lld: %zu makeup ids: %s\n", static_cast<long long>(*sex), ids.size(), ids_text(ids).c_str());
  const auto attrs = cosmetic::box_attr_values(*box, state.level);
  std::string attr_text;
  for (const auto& a : attrs) attr_text += (attr_text.empty() ? "{" : ",{") + std::to_string(a.attr_id) + "," + std::to_string(a.value) + "}";
  std::printf("attributes %s\n", attr_text.empty() ? "none" : attr_text.c_str());
  fashion::WardrobeAttrs totals;
  // The box's attributes are added on the role side only, unlike an item's, which can carry values
  // for heroes as well.
  totals.add_role(attrs);
  if (!print_power(*ratios, totals)) return 1;
  std::printf("outfit slots at VIP %lld: %s\n", static_cast<long long>(*vip),
              ids_text(fashion::usable_slots(*shop, static_cast<int>(*vip), outfit_bought)).c_str());
  std::vector<int32_t> usable, for_sale;
  // Usable and buyable are separate flags, so the slots are split into two lists: the usable ones
  // go on one line, the ones for sale get a line each below.
  for (const auto& s : cosmetic::face_slots(*box, static_cast<int>(*vip), face_bought)) {
    if (s.usable) usable.push_back(s.id);
    if (s.buyable) for_sale.push_back(s.id);
  }
  std::printf("face slots at VIP %lld: %s\n", static_cast<long long>(*vip), ids_text(usable).c_str());
  for (int32_t n : for_sale) {
    // The slot state supplies the id; the price is looked up again in the table row with the same
    // id.
    for (const auto& f : box->face_slots()) {
      if (f.id == n) std::printf("face slot %d for sale: %d gold\n", n, f.need_gold);
    }
  }
  return 0;
}

}  // namespace court::cli
