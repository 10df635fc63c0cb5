// The data checks of the prize draws' and score games' tables.
#include "modules/prize_draws/prize_draws_check.h"

#include <map>
#include <set>

#include "common/checked_rows.h"

namespace court::modules::prize_draws {

namespace {

// Tests the prize tables' rows against their data rules and adds a fault at the cell of each
// broken rule, going on to later rows rather than stopping. check_prize_tables is the entry: for
// one binding after another it has `over` fetch the rows and hand them, with their table, to the
// matching check. The checks share nothing but the report; each walks its rows in table order,
// counts them and builds its faults through this helper. Rules that span rows, such as order,
// duplicates and sums, keep what they need in locals, so the order of rows matters to ranks,
// ladders and prices.
template <class R>
void fault(common::CheckReport& report, const common::TableBinding<R>& b, const common::ConfigTable& table, size_t i,
           const char* field, const std::string& message) {
  // `field` opens the message and also finds the cell, so it has to be a column name of the bound
  // table. This is why checks shared by several tables take a differing column as a parameter.
  report.add(Error(std::string(field) + ": " + message, b.position(table, i, field)));
}

std::string n(int64_t v) { return std::to_string(v); }

}  // namespace

// Rows are judged alone but for their ids, which gather in a set: the first row with an id passes
// and each later one with it is faulted.
void check_national_reward(const common::ConfigTable& table, const std::vector<NationalPrizeRow>& rows,
                           common::CheckReport& report) {
  const auto& b = national_reward_binding();
  std::set<int32_t> ids;
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("prize pools");
    if (!ids.insert(rows[i].id).second) fault(report, b, table, i, "id", "prize " + n(rows[i].id) + " twice");
    // An empty list fails here just as two groups do.
    if (rows[i].rewards.size() != 1) fault(report, b, table, i, "rewards", "a prize row holds exactly one group");
    if (rows[i].lim < 1) fault(report, b, table, i, "lim", "a prize's win limit must be 1 or more (9999 none)");
  }
}

// Serves two tables whose columns may differ, so the rules on `type` and on a missing label first
// ask the schema whether the column is there. A faulted tier still adds its weight to `pool`,
// which is judged once after the loop.
void check_prize_tiers(const common::ConfigTable& table, const common::TableBinding<PrizeTier>& b,
                       const std::vector<PrizeTier>& rows, common::CheckReport& report) {
  std::set<int32_t> qualities;
  int64_t pool = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("prize tiers");
    const PrizeTier& t = rows[i];
    if (!qualities.insert(t.quality).second) fault(report, b, table, i, "quality", "tier " + n(t.quality) + " twice");
    if (b.schema().field("type") && t.type != kFixedTier && t.type != kRepickableTier) {
      fault(report, b, table, i, "type", "a tier's type is 1 (fixed once picked) or 2 (re-pickable)");
    }
    // Only a label that is present can be compared; the next check faults an absent one where the
    // column exists. A row therefore gets one label fault at most.
    if (t.label && t.label->quality != t.quality) {
      fault(report, b, table, i, "label", "the label's quality " + n(t.label->quality) + " is not the row's " + n(t.quality));
    }
    if (b.schema().field("label") && !t.label) fault(report, b, table, i, "label", "a tier needs its label");
    // The test against 1 comes first because a negative num cast to size_t would become a huge
    // count. A tier without candidates fails with any num, since nothing lies between 1 and 0.
    if (t.num < 1 || static_cast<size_t>(t.num) > t.rewards.size()) {
      fault(report, b, table, i, "num", "picks must be 1 to the tier's " + n(static_cast<int64_t>(t.rewards.size())) + " candidates");
    }
    std::set<int32_t> items;
    bool one_weight = true;
    for (const WeightedPrize& p : t.rewards) {
      // Leaving at the first repeat gives the tier a single fault for repeats; the candidates
      // after it are not compared for weight either.
      if (!items.insert(p.item_id).second) {
        fault(report, b, table, i, "rewards", "candidate " + n(p.item_id) + " twice in the tier (a pick names a tier and an item)");
        break;
      }
      // All are measured against the first candidate and the result is kept in a flag, so a tier
      // with many odd weights is faulted once, after the loop.
      if (p.weight != t.rewards.front().weight || p.flag != t.rewards.front().flag) one_weight = false;
    }
    if (!one_weight) fault(report, b, table, i, "rewards", "every candidate of a tier has one weight and one flag");
    // A full pool holds `num` picks of each tier, all at the tier's weight: 2 picks of 500 and 3
    // of 3000 make 1000 + 9000 = 10000. The first weight stands for the tier, and an empty tier
    // adds nothing.
    if (!t.rewards.empty()) pool += static_cast<int64_t>(t.num) * t.rewards.front().weight;
  }
  // A sum has no cell of its own, so the fault goes to the last row. The test for empty rows also
  // keeps rows.size() - 1 from wrapping round.
  if (!rows.empty() && pool != 10000) {
    fault(report, b, table, rows.size() - 1, "num", "a full pool weighs " + n(pool) + ", not 10000");
  }
}

void check_optional_draw(const common::ConfigTable& table, const std::vector<OptionalDrawRow>& rows,
                         common::CheckReport& report) {
  const auto& b = optional_draw_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("draw prices");
    const OptionalDrawRow& r = rows[i];
    // The number must follow from the row's position; the second test catches a thirteenth row
    // that is numbered correctly. Fewer than 12 rows pass.
    if (r.draw_num != static_cast<int32_t>(i) + 1 || r.draw_num > 12) {
      fault(report, b, table, i, "draw_num", "draws are numbered 1 to 12 in order");
    }
    // The first row is compared with 0, which rules out a negative price; equal prices pass. Only
    // the row before counts, so 100, 50, 60 is faulted at 50 alone.
    if (r.gold_cost < (i ? rows[i - 1].gold_cost : 0)) {
      fault(report, b, table, i, "gold_cost", "a draw's price never falls below the one before");
    }
    if (r.silver_cost < (i ? rows[i - 1].silver_cost : 0)) {
      fault(report, b, table, i, "silver_cost", "a draw's price never falls below the one before");
    }
  }
}

void check_eggs(const common::ConfigTable& table, const std::vector<EggRow>& rows, common::CheckReport& report) {
  const auto& b = smash_egg_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("eggs");
    const EggRow& e = rows[i];
    // The rules below all read the bands, so an egg without them gets this one fault and is left.
    if (!e.reward_range) {
      fault(report, b, table, i, "reward_range", "an egg needs its bands");
      continue;
    }
    const auto& bands = e.reward_range->bands;
    int64_t weight = 0;
    for (size_t k = 0; k < bands.size(); ++k) {
      weight += bands[k].weight;
      // With bands 10 to 19 and 20 to 49 the second starts at 19 + 1 = 20 and passes; a start of
      // 21 would leave a gap and 19 an overlap.
      if (k > 0 && bands[k].min != bands[k - 1].max + 1) {
        fault(report, b, table, i, "reward_range",
              "band " + n(static_cast<int64_t>(k + 1)) + " must start at " + n(int64_t{bands[k - 1].max} + 1) +
                  ", one above the band before");
      }
    }
    if (weight != 100) fault(report, b, table, i, "reward_range", "the bands weigh " + n(weight) + ", not 100");
    // For those two bands `range` has to be {10,49}.
    if (!e.range || e.range->min != bands.front().min || e.range->max != bands.back().max) {
      fault(report, b, table, i, "range",
            "must be {" + n(bands.front().min) + "," + n(bands.back().max) + "}, the bands' ends");
    }
    const int32_t item = e.reward_range->item_id;
    // The first band's min is taken as the least pay, which holds while the bands rise. If it is
    // 10, a cost of 9 of the same item passes and 10 does not; a second cost group fails whatever
    // its size.
    if (e.cost.size() != 1 || e.cost.front().item_id != item || e.cost.front().count >= bands.front().min) {
      fault(report, b, table, i, "cost",
            "a smash must cost less than the least pay, " + n(bands.front().min) + " of item " + n(item));
    }
  }
}

void check_hammers(const common::ConfigTable& table, const std::vector<HammerRow>& rows, common::CheckReport& report) {
  const auto& b = hammer_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("hammers");
    if (rows[i].ham_lim < 1) fault(report, b, table, i, "ham_lim", "a hammer allows 1 smash or more");
    if (rows[i].crti_num < 1) fault(report, b, table, i, "crti_num", "the critical interval is 1 or more (9999 never)");
  }
}

// `items` maps a prize item to the row that first used it, so that a repeat can name the earlier
// wish.
void check_wishes(const common::ConfigTable& table, const std::vector<WishRow>& rows, common::CheckReport& report) {
  const auto& b = wish_reward_binding();
  std::map<int32_t, size_t> items;
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("wish prizes");
    const WishRow& w = rows[i];
    // Together the two tests also force max_num to be 1 or more.
    if (w.min_num < 1 || w.min_num > w.max_num) {
      fault(report, b, table, i, "min_num", "must be 1 to max_num " + n(w.max_num));
    }
    if (w.lim_num < 1) fault(report, b, table, i, "lim_num", "a prize can be granted 1 time or more");
    if (w.reward.size() != 1) {
      fault(report, b, table, i, "reward", "a wish prize is one item group");
      // The duplicate test reads the first group, which an empty list lacks, so such a row is left
      // out of `items`.
      continue;
    }
    // emplace keeps the entry already there: a third use of an item still names the first wish,
    // not the second.
    auto [it, fresh] = items.emplace(w.reward.front().item_id, i);
    if (!fresh) {
      fault(report, b, table, i, "reward",
            "prize item " + n(w.reward.front().item_id) + " is already wish " + n(rows[it->second].id) + "'s");
    }
  }
}

// Both maps are keyed by type, so a table may hold several rankings, even with their rows mixed:
// types 1, 2, 1 expect places 1, 1, 2.
void check_place_ranks(const common::ConfigTable& table, const common::TableBinding<PlaceRankRow>& b,
                       const std::vector<PlaceRankRow>& rows, const char* limit_field, common::CheckReport& report) {
  std::map<int32_t, size_t> last;   // type -> its last row
  std::map<int32_t, int32_t> seen;  // type -> its rows so far
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("rank places");
    const PlaceRankRow& r = rows[i];
    auto it = last.find(r.type);
    // Row k of a ranking is place k, so one wrong row is the only one reported.
    const int32_t want = ++seen[r.type];
    if (r.rank != want) fault(report, b, table, i, "rank", "must be " + n(want) + ": places count from 1 without gaps");
    if (r.limit < 0 || (it != last.end() && r.limit > rows[it->second].limit)) {
      fault(report, b, table, i, limit_field, "must be 0 or more and never rise from place to place");
    }
    // Set only after the comparison above; earlier, the row would be compared with itself and a
    // rising minimum would pass.
    last[r.type] = i;
  }
}

// The expected start comes from the last place actually written in the ranking's previous row:
// after a band ending at 3 the next must start at 4. A wrong end therefore shows as a fault on the
// following band.
void check_gift_rank(const common::ConfigTable& table, const std::vector<GiftRankRow>& rows,
                     common::CheckReport& report) {
  const auto& b = gift_rank_binding();
  std::map<int32_t, size_t> last;
  std::map<int32_t, int32_t> bands;
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("rank bands");
    const GiftRankRow& r = rows[i];
    auto it = last.find(r.type);
    const int32_t want = it == last.end() ? 1 : rows[it->second].rank.last + 1;
    if (r.rank.first != want) {
      fault(report, b, table, i, "rank", "the band must start at place " + n(want) + ", without gap or overlap");
    }
    if (r.limit < 0 || (it != last.end() && r.limit > rows[it->second].limit)) {
      fault(report, b, table, i, "limit", "must be 0 or more and never rise from band to band");
    }
    const int32_t band = ++bands[r.type];
    // The third band of type 2 needs 20003. Both sides are 64-bit so that a large type cannot
    // overflow the product.
    if (int64_t{r.gears} != int64_t{r.type} * 10000 + band) {
      fault(report, b, table, i, "gears", "must be " + n(int64_t{r.type} * 10000 + band) + " (type x 10000 + band " + n(band) + ")");
    }
    last[r.type] = i;
  }
}

void check_gift_box(const common::ConfigTable& table, const std::vector<GiftLevelRow>& rows,
                    common::CheckReport& report) {
  const auto& b = gift_box_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("figure levels");
    // Level 1 thus needs 0 points, and level 5 needs 4.
    if (rows[i].point != rows[i].lev - 1) fault(report, b, table, i, "point", "must be lev - 1, " + n(rows[i].lev - 1));
  }
}

void check_gift_reward(const common::ConfigTable& table, const std::vector<ScoreLevelRow>& rows,
                       common::CheckReport& report) {
  const auto& b = gift_reward_binding();
  // Level 1's total. It grows by the rule alone and never takes in a row's own value, so one wrong
  // row does not upset the expectation for the next.
  int64_t want = 200;
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("score levels");
    const int64_t k = static_cast<int64_t>(i) + 1;
    if (rows[i].lev != k) fault(report, b, table, i, "lev", "must be " + n(k) + ": levels count from 1");
    // The step from level k - 1 to k is 200 x ceil((k - 1) / 2).
    if (i > 0) want += 200 * (((k - 1) + 1) / 2);
    if (rows[i].point != want) fault(report, b, table, i, "point", "must be " + n(want) + " by the levels' rule");
  }
}

void check_ladder(const common::ConfigTable& table, const common::TableBinding<LadderStep>& b,
                  const std::vector<LadderStep>& rows, const char* count_field, common::CheckReport& report) {
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("ladder steps");
    // Equal neighbours are faulted too, as a step must be strictly above the one before.
    if (rows[i].num < 1 || (i > 0 && rows[i].num <= rows[i - 1].num)) {
      fault(report, b, table, i, count_field, "must be positive and rise from step to step");
    }
  }
}

void check_lantern_shop(const common::ConfigTable& table, const std::vector<ShopGoods>& rows,
                        common::CheckReport& report) {
  const auto& b = lantern_shop_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("shop goods");
    const auto& p = rows[i].points;
    // The order matters: a price must exist before it is read and be whole before it is converted,
    // so rounding toward zero drops nothing. 2.5 and 0 are faulted, 1 passes.
    if (!p || !p->is_integer() || p->to_integer(Rounding::toward_zero) < 1) {
      fault(report, b, table, i, "cost", "a lantern price is a whole number from 1");
    }
  }
}

namespace {

// Joins fetching and checking: the check runs only if checked_rows gave rows, so a table without
// them gets no rule faults from here, and the tables after it are still checked.
template <class R, class F>
void over(common::CheckContext& ctx, const common::TableBinding<R>& binding, F check) {
  auto rows = common::checked_rows(ctx, binding);
  if (rows) check(*rows.table, rows.rows);
}

}  // namespace

// A check that serves several tables is given the same binding that fetched the rows; a different
// one would place its faults by the wrong table.
void check_prize_tables(common::CheckContext& ctx, common::CheckReport& report) {
  using T = const common::ConfigTable&;
  over(ctx, national_reward_binding(), [&](T t, const auto& r) { check_national_reward(t, r, report); });
  over(ctx, optional_reward_binding(), [&](T t, const auto& r) { check_prize_tiers(t, optional_reward_binding(), r, report); });
  over(ctx, palace_reward_binding(), [&](T t, const auto& r) { check_prize_tiers(t, palace_reward_binding(), r, report); });
  over(ctx, optional_draw_binding(), [&](T t, const auto& r) { check_optional_draw(t, r, report); });
  over(ctx, smash_egg_binding(), [&](T t, const auto& r) { check_eggs(t, r, report); });
  over(ctx, hammer_binding(), [&](T t, const auto& r) { check_hammers(t, r, report); });
  over(ctx, wish_reward_binding(), [&](T t, const auto& r) { check_wishes(t, r, report); });
  over(ctx, palace_rank_binding(), [&](T t, const auto& r) { check_place_ranks(t, palace_rank_binding(), r, "limit", report); });
  // This table's minimum stands in a column of another name than in the two other place rankings.
  over(ctx, lantern_rank_binding(), [&](T t, const auto& r) { check_place_ranks(t, lantern_rank_binding(), r, "min_integral", report); });
  over(ctx, pets_rank_binding(), [&](T t, const auto& r) { check_place_ranks(t, pets_rank_binding(), r, "limit", report); });
  over(ctx, gift_rank_binding(), [&](T t, const auto& r) { check_gift_rank(t, r, report); });
  over(ctx, gift_box_binding(), [&](T t, const auto& r) { check_gift_box(t, r, report); });
  over(ctx, gift_reward_binding(), [&](T t, const auto& r) { check_gift_reward(t, r, report); });
  over(ctx, lantern_shop_binding(), [&](T t, const auto& r) { check_lantern_shop(t, r, report); });
  // Pairs a ladder's binding with the name of its threshold column, which is `num` in two of the
  // tables and `target` in the other two.
  struct Ladder {
    const common::TableBinding<LadderStep>& binding;
    const char* field;
  };
  for (const Ladder& l : {Ladder{national_rank_binding(), "num"}, Ladder{palace_target_binding(), "num"},
                          Ladder{gift_target_binding(), "target"}, Ladder{lantern_target_binding(), "target"}}) {
    over(ctx, l.binding, [&](T t, const auto& r) { check_ladder(t, l.binding, r, l.field, report); });
  }
}

}  // namespace court::modules::prize_draws
