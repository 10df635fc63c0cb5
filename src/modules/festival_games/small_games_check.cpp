// The data checks of the small festival games' tables.
#include "modules/festival_games/small_games_check.h"

#include <map>
#include <set>

#include "common/markup.h"

namespace court::modules::festival_games {

namespace {

// Walks the rows of the games' tables and adds a fault at the row and field that breaks a rule,
// then goes on, so one run can show many faults. Rows that test false end a check before it counts
// or reports anything. Where order matters, a check carries the value it expects next from row to
// row. check_small_games fetches the rows through the bindings and hands them to the checks, which
// share nothing but the report.
std::string n(int64_t v) { return std::to_string(v); }

// Low 1 and high 3 give "VIP 1-3", low and high both 4 give "VIP 4", and low 7 with no high gives
// "VIP 7 and above".
std::string bracket_text(int32_t low, std::optional<int32_t> high) {
  return "VIP " + n(low) + (high ? (*high == low ? "" : "-" + n(*high)) : " and above");
}

// The lines of a markup text: each line's plain and coloured words run together.
std::vector<std::string> markup_lines(const std::vector<common::MarkupToken>& tokens) {
  // Starting with one empty line means the result is never empty, so check_christmas may take
  // front() even for an empty description.
  std::vector<std::string> lines(1);
  for (const common::MarkupToken& t : tokens) {
    if (t.kind == common::MarkupToken::Kind::newline) {
      lines.emplace_back();
    } else {
      lines.back() += t.text;
    }
  }
  return lines;
}

}  // namespace

void check_christmas(const common::CheckedRows<ChristmasRow>& gifts, common::CheckReport& report) {
  if (!gifts) return;
  const auto& rows = gifts.rows;
  // Both expectations run across the rows: a first bracket of VIP 0-2 with gifts 572101 and 572102
  // makes the next one due at VIP 3 with gift 572103.
  int64_t next_low = 0;
  int64_t next_gift = kFirstGiftId;
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("gift brackets");
    const ChristmasRow& r = rows[i];
    if (r.type != static_cast<int32_t>(i) + 1) gifts.fault(report, i, "type", "brackets are typed 1, 2, 3 ... in order");
    const VipBracket& b = r.level_description;
    if (b.low != next_low) {
      gifts.fault(report, i, "level_description",
                  bracket_text(b.low, b.high) + " does not follow on from VIP " + n(next_low) + " (a gap or an overlap)");
    }
    if (!b.high && i + 1 != rows.size()) {
      gifts.fault(report, i, "level_description", "only the last bracket is open above");
    }
    if (b.high && i + 1 == rows.size()) {
      gifts.fault(report, i, "level_description", "the last bracket must hold every level above it (\"vipN及以上\")");
    }
    // Widened to 64 bits before the addition, so a bracket ending at the largest int32 does not
    // overflow.
    next_low = b.high ? static_cast<int64_t>(*b.high) + 1 : next_low;
    if (r.reward_id.empty()) gifts.fault(report, i, "reward_id", "a bracket names at least one gift");
    for (int32_t id : r.reward_id) {
      if (id != next_gift) {
        gifts.fault(report, i, "reward_id", "gift " + n(id) + " where " + n(next_gift) + " comes next");
        // The expected id stays where it was, so the ids left in this row are skipped and the next
        // row is measured against the same missing gift.
        break;
      }
      ++next_gift;
    }
    auto tokens = common::tokenize_markup(r.description);
    // Only the text checks below are skipped; the bracket and gift checks of this row are already
    // done, and next_low and next_gift have moved on.
    if (!tokens.ok()) continue;  // the schema check reports it at its cell
    const std::vector<std::string> lines = markup_lines(*tokens);
    if (lines.front() != kGiftHeading) {
      gifts.fault(report, i, "description", "a description starts with the heading \"" + std::string(kGiftHeading) + "\"");
    }
    // A type outside 1 to 7 gives 0, which turns the line count check off and keeps the index
    // inside kGiftLines. Type 4 reads index 3 and wants 4 lines.
    const int want = r.type >= 1 && r.type <= 7 ? kGiftLines[r.type - 1] : 0;
    // The heading is not a numbered line, so a heading and three goods lines count as 3.
    const int got = static_cast<int>(lines.size()) - 1;
    if (want && got != want) {
      gifts.fault(report, i, "description", "bracket " + n(r.type) + " lists " + n(want) + " lines, not " + n(got));
    }
    for (int k = 1; k <= got; ++k) {
      const std::string& line = lines[static_cast<size_t>(k)];
      const std::string mark = n(k) + ".";
      // The second half refuses a line that is only its number: "2." fails where "2." followed by
      // goods passes.
      if (line.compare(0, mark.size(), mark) != 0 || line.size() == mark.size()) {
        gifts.fault(report, i, "description", "line " + n(k) + " starts \"" + mark + "\" and names its goods");
        break;
      }
    }
  }
  // next_gift is one past the last gift accepted, so a full table leaves it at 572101 + 21 =
  // 572122 and the last id is 572121.
  if (!rows.empty() && next_gift != kFirstGiftId + kGiftIds) {
    gifts.fault(report, rows.size() - 1, "reward_id",
                "the gifts end at " + n(next_gift - 1) + ", not " + n(kFirstGiftId + kGiftIds - 1));
  }
}

void check_change_gold(const common::CheckedRows<ChangeGoldRow>& rows, common::CheckReport& report) {
  if (!rows) return;
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    report.count("convert amounts");
    const ChangeGoldRow& r = rows.rows[i];
    if (r.vip_lev != static_cast<int32_t>(i)) {
      rows.fault(report, i, "vip_lev", "VIP levels run 0, 1, 2 ... in order");
      // The amount depends on the level, so a row with the wrong level is not also judged by its
      // amount.
      continue;
    }
    if (r.num != convert_amount_by_rule(r.vip_lev)) {
      rows.fault(report, i, "num", "VIP " + n(r.vip_lev) + " converts " + n(convert_amount_by_rule(r.vip_lev)) + ", not " + n(r.num));
    }
  }
}

void check_collect(const common::CheckedRows<CollectRow>& slots, const common::CheckedRows<CollectRewardRow>& groups,
                   common::CheckReport& report) {
  if (!slots) return;
  constexpr int32_t kFirstItem = 90786;
  constexpr int32_t kItems = 10;
  std::map<int32_t, int32_t> next_slot;
  std::set<int32_t> items;
  for (size_t i = 0; i < slots.rows.size(); ++i) {
    report.count("collection slots");
    const CollectRow& r = slots.rows[i];
    // Each group counts its own slots from 1, so rows of different groups may be mixed. The
    // reference stays valid because a std::map does not move its entries.
    int32_t& want = next_slot.try_emplace(r.base_id_group, 1).first->second;
    if (r.base_id != want) slots.fault(report, i, "base_id", "slot " + n(r.base_id) + " where slot " + n(want) + " comes next");
    // Counting goes on from the slot found, not the one expected: slots 1, 2, 4, 5 give one fault
    // at 4 and none at 5.
    want = r.base_id + 1;
    if (r.item_id < kFirstItem || r.item_id >= kFirstItem + kItems) {
      // An item outside the range never reaches the insert, so `items` holds only the collection's
      // own items and its size alone tells whether one is missing.
      slots.fault(report, i, "item_id", "item " + n(r.item_id) + " is none of the collection's 90786-90795");
    } else if (!items.insert(r.item_id).second) {
      slots.fault(report, i, "item_id", "item " + n(r.item_id) + " fills two slots");
    }
  }
  if (!slots.rows.empty() && static_cast<int32_t>(items.size()) != kItems) {
    for (int32_t item = kFirstItem; item < kFirstItem + kItems; ++item) {
      if (!items.count(item)) {
        slots.fault(report, slots.rows.size() - 1, "item_id", "item " + n(item) + " fills no slot");
        // Only the lowest missing item is named, at the last row, since a missing item has no row
        // of its own.
        break;
      }
    }
  }
  // The checks within the slots above still run when the reward table has no rows to offer; only
  // the matching of groups is left out.
  if (!groups) return;
  std::set<int32_t> entries;
  for (size_t i = 0; i < groups.rows.size(); ++i) {
    const int32_t g = groups.rows[i].base_id_group;
    if (!entries.insert(g).second) groups.fault(report, i, "base_id_group", "group " + n(g) + " twice");
    // next_slot got a key for each group seen among the slots, so it also serves as the list of
    // groups that have any.
    if (!next_slot.count(g)) groups.fault(report, i, "base_id_group", "group " + n(g) + " has no slots");
  }
  for (size_t i = 0; i < slots.rows.size(); ++i) {
    const int32_t g = slots.rows[i].base_id_group;
    if (!entries.count(g)) {
      slots.fault(report, i, "base_id_group", "group " + n(g) + " has no entry in festival_act_collect_reward");
      // Entering the missing group here keeps its further slots from repeating the same fault.
      entries.insert(g);
    }
  }
}

void check_drink_make(const common::CheckedRows<DrinkMakeRow>& make, const common::CheckedRows<DrinkRow>& drinks,
                      common::CheckReport& report) {
  if (!make || !drinks) return;
  constexpr int32_t kFirstMaterial = 2;
  constexpr int32_t kLastMaterial = 7;
  // A std::set gives the drink ids in rising order without repeats, which is the order the
  // expected list needs after its first entry.
  std::set<int32_t> ids;
  for (const DrinkRow& d : drinks.rows) ids.insert(d.id);
  std::set<int32_t> materials;
  for (size_t i = 0; i < make.rows.size(); ++i) {
    report.count("drink lists");
    const DrinkMakeRow& r = make.rows[i];
    // The range is tested before the insert, so `materials` takes in only 2 to 7, and a failed
    // insert means the material came before.
    if (r.material < kFirstMaterial || r.material > kLastMaterial || !materials.insert(r.material).second) {
      make.fault(report, i, "material", "materials are 2 to 7, each once");
      continue;
    }
    // With drinks 10001 to 10003 in the table, material 3 wants {10002,50},{10001,10},{10003,10}:
    // its own drink first, then the others by id.
    std::vector<common::WeightedChoice> want{{10000 + (r.material - 1), 50}};
    for (int32_t id : ids) {
      if (id != want.front().choice) want.push_back({id, 10});
    }
    // The comparison is of whole lists, so the right weights in another order are a fault too; the
    // text built below shows the full list expected.
    if (r.drink != want) {
      std::string text;
      for (const auto& w : want) text += (text.empty() ? "{" : ",{") + n(w.choice) + "," + n(w.weight) + "}";
      make.fault(report, i, "drink", "material " + n(r.material) + " weighs " + text);
    }
  }
}

void check_charms(const common::CheckedRows<CharmRow>& charms, common::CheckReport& report) {
  if (!charms) return;
  for (size_t i = 0; i < charms.rows.size(); ++i) {
    report.count("charms");
    const CharmRow& c = charms.rows[i];
    // Both ends are allowed: a chance of 0 and one equal to the scale pass.
    if (c.rand < 0 || c.rand > kChanceScale) charms.fault(report, i, "rand", "a chance is 0 to 10000");
    if (c.gold_cost < 0) charms.fault(report, i, "gold_cost", "a cost must not be negative");
    if (c.name.empty()) charms.fault(report, i, "name", "a charm needs its name");
  }
}

void check_eyesight(const common::CheckedRows<EyesightRow>& levels, common::CheckReport& report) {
  if (!levels) return;
  for (size_t i = 0; i < levels.rows.size(); ++i) {
    report.count("eyesight levels");
    const EyesightRow& l = levels.rows[i];
    if (l.eyesight_lev != static_cast<int32_t>(i) + 1) levels.fault(report, i, "eyesight_lev", "levels run 1, 2, 3 ... in order");
    // Each setting is paired with its column name, so the fault lands on the cell that is out of
    // range.
    const std::pair<const char*, int32_t> places[] = {{"left", l.left}, {"mid", l.mid}, {"right", l.right}};
    for (auto [field, v] : places) {
      if (v < 0 || v > 3) levels.fault(report, i, field, "a place's setting is 0 to 3");
    }
    if (l.round < 1) levels.fault(report, i, "round", "a game has at least one round");
    if (l.time < 1) levels.fault(report, i, "time", "a game allows at least one second");
  }
}

void check_fund(const common::CheckedRows<CoupleMisc>& misc, const common::CheckedRows<FundTarget>& targets,
                common::CheckReport& report) {
  if (!misc || !targets) return;
  int64_t gold = 0;
  int64_t tokens = 0;
  for (size_t i = 0; i < targets.rows.size(); ++i) {
    report.count("fund targets");
    const FundTarget& t = targets.rows[i];
    // The first row is compared with 0, which makes it positive; later rows must exceed the row
    // before, so an equal target is a fault.
    if (t.target <= (i ? targets.rows[i - 1].target : 0)) {
      targets.fault(report, i, "target", "targets are positive and rise from row to row");
    }
    int64_t g = 0;
    int64_t k = 0;
    bool only_two = true;
    for (const common::ItemCount& c : t.target_rewards) {
      if (c.item_id == kGoldItem) g += c.count;
      else if (c.item_id == kFundToken) k += c.count;
      else only_two = false;
    }
    // Counts are summed per item first, so gold split over two entries still matches one token
    // entry. The zero test catches an empty reward, where both sums are equal at 0.
    if (!only_two || g != k || g == 0) {
      targets.fault(report, i, "target_rewards", "a target pays gold 10001 and tokens 90846, the same count of each");
    }
    // A faulty row still adds to the totals, so a wrong reward can also show up as a mismatch in
    // the shown return below.
    gold += g;
    tokens += k;
  }
  if (misc.rows.size() != 1) {
    // Row index 1 is the second row, the first one too many. An empty table has no row to carry a
    // fault, and neither case leaves one set of constants to compare.
    if (!misc.rows.empty()) misc.fault(report, 1, "fund_cost", "the fund's constants are one row");
    return;
  }
  const CoupleMisc& m = misc.rows.front();
  if (m.fund_cost <= 0) misc.fault(report, 0, "fund_cost", "the fund has a price");
  if (m.show_fund_cost != m.fund_cost) {
    misc.fault(report, 0, "show_fund_cost", "the price shown is " + n(m.show_fund_cost) + ", the price " + n(m.fund_cost));
  }
  // Gold and tokens must each equal the shown return by themselves: targets paying 100 and 200 of
  // both need 300 here, not 600.
  if (m.show_top_rewards != gold || m.show_top_rewards != tokens) {
    misc.fault(report, 0, "show_top_rewards",
               "the return shown is " + n(m.show_top_rewards) + ", the targets pay " + n(gold) + " gold and " + n(tokens) + " tokens");
  }
}

void check_fund_shop(const common::CheckedRows<FundGoods>& shop, common::CheckReport& report) {
  if (!shop) return;
  for (size_t i = 0; i < shop.rows.size(); ++i) {
    report.count("fund goods");
    const FundGoods& g = shop.rows[i];
    if (g.id != static_cast<int32_t>(i) + 1) shop.fault(report, i, "id", "goods run 1, 2, 3 ... in order");
    if (g.reward.empty()) shop.fault(report, i, "reward", "goods give something");
    if (g.lim_num < 1) shop.fault(report, i, "lim_num", "a limit is 1 or more (999999 none)");
    // The size test comes first, so front() is never asked of an empty price.
    if (g.cost.size() != 1 || g.cost.front().item_id != kFundToken || g.cost.front().count < 1) {
      shop.fault(report, i, "cost", "goods are priced in fund tokens 90846 only");
    }
  }
}

// A check that needs two tables gets both sets of rows in one call; the temporaries live until
// that call returns, so the checks must not keep references to them.
void check_small_games(common::CheckContext& context, common::CheckReport& report) {
  check_christmas(common::checked_rows(context, christmas_gifts_binding()), report);
  check_change_gold(common::checked_rows(context, change_gold_binding()), report);
  check_collect(common::checked_rows(context, collect_binding()), common::checked_rows(context, collect_reward_binding()),
                report);
  check_drink_make(common::checked_rows(context, drink_make_binding()), common::checked_rows(context, drink_binding()),
                   report);
  check_charms(common::checked_rows(context, charm_binding()), report);
  check_eyesight(common::checked_rows(context, eyesight_binding()), report);
  check_fund(common::checked_rows(context, couple_misc_binding()), common::checked_rows(context, couple_progress_binding()),
             report);
  check_fund_shop(common::checked_rows(context, couple_shop_binding()), report);
}

}  // namespace court::modules::festival_games
