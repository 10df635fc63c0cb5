// The fairy ring's declarations and data checks.
#include "modules/forge/fairy_feature.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/checked_rows.h"
#include "effect/feature.h"
#include "modules/forge/fairy_cfg.h"
#include "modules/forge/fairy_rules.h"
#include "modules/forge/forge_cfg.h"

namespace court::modules::forge {

namespace {

// Declares the fairy ring's tables, views and data check to the feature registry, and holds that
// check. The check reads the tables once and passes their rows to one helper per subject, which
// counts what it examined and files a fault at the row and column concerned. Faults do not stop
// the run, so one pass can report many. Helpers run only when the tables they need could be read.
// Several rules tie tables together: pools to the order in which families open, and the ring's
// return to the level prices.
std::string num(int64_t v) { return std::to_string(v); }

std::string items_string(const std::map<int32_t, int64_t>& items) {
  std::string out;
  // The map orders the items by id, so equal contents give equal text, such as
  // "{51095,3},{51096,1}".
  for (const auto& [item, count] : items) out += (out.empty() ? "{" : ",{") + num(item) + "," + num(count) + "}";
  return out;
}

// The five ids before the heroes in fairy_offset.
constexpr int32_t kOffsetOthers[] = {0, 1, 10001, 10002, 10003};

void check_levels(const common::CheckedRows<FairyLevelRow>& base, common::CheckReport& report) {
  for (size_t i = 0; i < base.rows.size(); ++i) {
    const FairyLevelRow& r = base.rows[i];
    report.count("fairy levels");
    // The row's position is the level it must hold, so a gap, a repeat or a swap shows up at the
    // first row out of place.
    if (r.lev != static_cast<int32_t>(i)) base.fault(report, i, "lev", "expected level " + num(static_cast<int64_t>(i)) + " here");
    // A price belongs to the level being left, so levels 0 to 6 need one and level 7, with nowhere
    // to go, must have none.
    if (r.lev < kFairyTop && r.cost.empty()) base.fault(report, i, "cost", "level " + num(r.lev) + " has a price");
    if (r.lev >= kFairyTop && !r.cost.empty()) base.fault(report, i, "cost", "the top level 7 has no price");
    for (const auto& c : r.cost) {
      if (c.item_id != kFairyLevelItem && c.item_id != kFairyLevelItem2) {
        base.fault(report, i, "cost", "a level is paid in items 51095 and 51096, not " + num(c.item_id));
      }
    }
  }
  // The loop cannot notice missing rows at the end, so the count is checked apart: kFairyTop + 1
  // is eight rows.
  if (base.rows.size() != kFairyTop + 1) base.fault(report, 0, "lev", "one row a level 0-7");
}

void check_skins(const common::CheckedRows<FairySkinRow>& skins, common::CheckReport& report) {
  std::map<int32_t, int> per_quality;
  for (size_t i = 0; i < skins.rows.size(); ++i) {
    const FairySkinRow& s = skins.rows[i];
    report.count("fairy skins");
    // Skin ids run in step with levels from 10001 at level 0, so skin 10004 must have get_lev 3.
    if (s.get_lev != s.id - kFairyFirstSkin) {
      skins.fault(report, i, "get_lev", "skin " + num(s.id) + " is reached at level " + num(s.id - kFairyFirstSkin));
    }
    if (s.quality < 1 || s.quality > 4) skins.fault(report, i, "quality", "a skin's quality is 1-4");
    if (s.name.empty()) skins.fault(report, i, "name", "a skin has a name");
    if (s.shape_id.empty()) skins.fault(report, i, "shape_id", "a skin is drawn by an effect");
    // The third and later skins of one quality are each reported; fewer than two are not.
    if (++per_quality[s.quality] > 2) skins.fault(report, i, "quality", "two skins a quality");
  }
}

void check_families(const FairyTables& t, const common::CheckedRows<FairyIndexRow>& index,
                    const common::CheckedRows<FairyPoolRow>& pools, const common::CheckedRows<FairyQualityRow>& qualities,
                    common::CheckReport& report) {
  std::map<int32_t, int32_t> opens_at;  // family -> lev
  std::vector<int32_t> order;
  for (size_t i = 0; i < index.rows.size(); ++i) {
    const FairyIndexRow& r = index.rows[i];
    report.count("fairy families");
    if (r.lev != static_cast<int32_t>(i)) index.fault(report, i, "lev", "expected level " + num(static_cast<int64_t>(i)) + " here");
    for (int32_t f : r.skill) {
      const int32_t rest = f - kFairyFamilyFirst;
      // For 26021 the rest is 20, which is family 2. 26025 fails on the remainder, and 26081 fails
      // because its number 8 is past the last family, 7.
      if (rest < 0 || rest % 10 != 0 || rest / 10 >= kFairyFamilies) {
        index.fault(report, i, "skill", num(f) + " is no family (26001, 26011, ..., 26071)");
      } else if (!opens_at.emplace(f, r.lev).second) {
        index.fault(report, i, "skill", "family " + num(f) + " opens twice");
      } else {
        // Only valid families seen for the first time are added, so each family in this list has
        // an entry in opens_at.
        order.push_back(f);
      }
    }
  }
  // One pool a family, in opening order, at the family's level, holding its five skills.
  for (size_t i = 0; i < pools.rows.size(); ++i) {
    const FairyPoolRow& p = pools.rows[i];
    report.count("fairy pools");
    if (p.pool_id != 10001 + static_cast<int32_t>(i)) pools.fault(report, i, "pool_id", "expected pool " + num(10001 + static_cast<int64_t>(i)) + " here");
    // Pools are matched to families by position alone. Without this test a surplus pool would read
    // past the end of the list.
    if (i >= order.size()) {
      pools.fault(report, i, "pool_id", "a pool past the families that open");
      continue;
    }
    const int32_t family = order[i];
    std::vector<int32_t> want, have;
    // Family 26021 gives 20 + 25001 + k, the skills 25021 to 25025.
    for (int k = 0; k < 5; ++k) want.push_back(family - kFairyFamilyFirst + kFairySkillFirst + k);
    for (const auto& c : p.skill) have.push_back(c.choice);
    // The vectors are compared whole, so a missing, extra or reordered skill is a fault. The
    // weights are not looked at.
    if (have != want) {
      pools.fault(report, i, "skill", "the pool of family " + num(family) + " holds skills " + num(want.front()) + "-" + num(want.back()) + " in order");
    }
    if (p.lev != opens_at[family]) {
      pools.fault(report, i, "lev", "family " + num(family) + " opens at level " + num(opens_at[family]) + ", not " + num(p.lev));
    }
    for (const auto& c : p.skill) {
      if (!fairy_skill_quality(t, c.choice)) pools.fault(report, i, "skill", "skill " + num(c.choice) + " has no quality row");
    }
  }
  if (pools.rows.size() < order.size()) {
    // The pool count is the position of the first family left without a pool, and the condition
    // above keeps it in range. Only that family is named, even if more lack one.
    pools.fault(report, pools.rows.empty() ? 0 : pools.rows.size() - 1, "pool_id", "family " + num(order[pools.rows.size()]) + " has no pool");
  }
  for (size_t i = 0; i < qualities.rows.size(); ++i) {
    const FairyQualityRow& q = qualities.rows[i];
    report.count("fairy skill qualities");
    if (!family_of_skill(q.id)) {
      qualities.fault(report, i, "id", num(q.id) + " is no fairy skill");
    } else if (q.quality != q.id % 10 - 1) {
      qualities.fault(report, i, "quality", "skill " + num(q.id) + " has quality " + num(q.id % 10 - 1));
    }
  }
}

void check_enchant(const common::CheckedRows<FairyLevelRow>& enchant, common::CheckReport& report) {
  int32_t before = 0;
  for (size_t i = 0; i < enchant.rows.size(); ++i) {
    const FairyLevelRow& r = enchant.rows[i];
    report.count("fairy enchant prices");
    if (r.lev != static_cast<int32_t>(i)) enchant.fault(report, i, "lev", "expected level " + num(static_cast<int64_t>(i)) + " here");
    // This test guards the cost[0] reads below. A row that fails it leaves the price to compare
    // with unchanged, so the next row is measured against the last good one.
    if (r.cost.size() != 1 || r.cost[0].item_id != kFairyEnchantItem) {
      enchant.fault(report, i, "cost", "an enchant is paid in item 51097 alone");
      continue;
    }
    // Equal prices on neighbouring levels pass; only a drop is reported.
    if (r.cost[0].count < before) enchant.fault(report, i, "cost", "the enchant price falls");
    before = r.cost[0].count;
  }
  if (enchant.rows.size() != kFairyTop + 1) enchant.fault(report, 0, "lev", "one row a level 0-7");
}

void check_offsets(common::CheckContext& ctx, const common::CheckedRows<FairyOffsetRow>& offsets, common::CheckReport& report) {
  // The heroes are the roster's; the roster is read as a plain table of ids.
  std::set<int32_t> roster;
  // If the table or its column cannot be had, the roster stays empty and each row after the first
  // five is reported as no roster hero.
  if (auto table = ctx.zh_cn.get("hero_roster"); table.ok()) {
    if (auto col = (*table)->column("hero_id")) {
      for (const common::ConfigRow& row : (*table)->rows()) roster.insert(row.int_at(*col));
    }
  }
  int32_t last_hero = 0;
  for (size_t i = 0; i < offsets.rows.size(); ++i) {
    const int32_t id = offsets.rows[i].hero_id;
    report.count("fairy offsets");
    // The first five rows are fixed by position and skip the hero rules, so 10003 does not count
    // as the last hero.
    if (i < std::size(kOffsetOthers)) {
      if (id != kOffsetOthers[i]) offsets.fault(report, i, "hero_id", "expected " + num(kOffsetOthers[i]) + " here (0, 1, 10001-10003 first)");
      continue;
    }
    if (!roster.count(id)) {
      offsets.fault(report, i, "hero_id", num(id) + " is no roster hero");
    } else if (id <= last_hero) {
      offsets.fault(report, i, "hero_id", num(id) + " does not follow " + num(last_hero));
    }
    // The highest id so far is kept, even after a fault. With 50, 40, 45 both 40 and 45 are
    // reported, each against 50.
    last_hero = std::max(last_hero, id);
  }
}

// The ring's return at blessing level 0 counts the ring (one 51095) and every level
// price below its fairy level.
void check_return(common::CheckContext& ctx, const common::CheckedRows<FairyLevelRow>& base, common::CheckReport& report) {
  auto reback = common::checked_rows(ctx, eqm_eqm_reback_binding());
  if (!reback) return;
  for (size_t i = 0; i < reback.rows.size(); ++i) {
    const ReturnRow& r = reback.rows[i];
    // Other pieces, and the ring at higher blessing levels, are not checked against the level
    // prices.
    if (r.id != kRing || r.godblesslev != 0) continue;
    report.count("ring returns");
    std::map<int32_t, int64_t> want{{kFairyLevelItem, 1}};
    for (const FairyLevelRow& l : base.rows) {
      // A ring at fairy level 2 has paid the prices of levels 0 and 1, so those two are added to
      // the one 51095 it starts from.
      if (l.lev >= r.quality) continue;
      for (const auto& c : l.cost) want[c.item_id] += c.count;
    }
    std::map<int32_t, int64_t> have;
    // Counts are summed by item on both sides, so the order of the gains, or one item split over
    // two entries, makes no difference.
    for (const auto& g : r.gain) have[g.item_id] += g.count;
    if (have != want) {
      reback.fault(report, i, "gain", "the ring at fairy level " + num(r.quality) + " returns " + items_string(want) +
                                          " by fairy_base, not " + items_string(have));
    }
  }
}

}  // namespace

void register_fairy(common::FeatureRegistry& registry) {
  // Each table is registered through its shared binding, the same one that check_fairy reads with.
  registry.table(fairy_base_binding())
      .table(fairy_skin_binding())
      .table(fairy_index_binding())
      .table(fairy_pool_binding())
      .table(fairy_quality_binding())
      .table(fairy_enchant_cost_binding())
      .table(fairy_offset_binding())
      .view("ForgeFairyGetView")
      .view("ForgeFairyPromoteView")
      .view("ForgeFairySkillView")
      .view("ForgeFairySkillLibView")
      .view("ForgeFairyChangeView")
      .check("fairy ring", check_fairy);
  effect::effect_id_field(registry, "fairy_skin", "shape_id");
  // -- 26c: client lines (manager, ask verbs) below --
}

void check_fairy(common::CheckContext& ctx, common::CheckReport& report) {
  auto base = common::checked_rows(ctx, fairy_base_binding());
  auto skins = common::checked_rows(ctx, fairy_skin_binding());
  auto index = common::checked_rows(ctx, fairy_index_binding());
  auto pools = common::checked_rows(ctx, fairy_pool_binding());
  auto qualities = common::checked_rows(ctx, fairy_quality_binding());
  auto enchant = common::checked_rows(ctx, fairy_enchant_cost_binding());
  auto offsets = common::checked_rows(ctx, fairy_offset_binding());
  if (base) check_levels(base, report);
  if (skins) check_skins(skins, report);
  // The three tables are checked against one another, so the family check is skipped if one of
  // them could not be read.
  if (index && pools && qualities) {
    FairyTables t;
    // Only the qualities are filled in, for the skill quality lookup in check_families. The other
    // members of t stay empty and must not be relied on there.
    t.qualities = common::KeyedRows<FairyQualityRow>(qualities.rows, &FairyQualityRow::id);
    check_families(t, index, pools, qualities, report);
  }
  if (enchant) check_enchant(enchant, report);
  if (offsets) check_offsets(ctx, offsets, report);
  // The return is worked out from the level prices, so a fault in fairy_base can show up here a
  // second time.
  if (base) check_return(ctx, base, report);
}

}  // namespace court::modules::forge
