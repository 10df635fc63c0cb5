// The rules every stage dungeon shares.
#include "common/stage_rules.h"

namespace court::common {

// Turns facts the caller has already gathered into entry decisions, clear pay and foe strength,
// keeping no state of its own. A stage row passes through stage_pay into clear_pay, which applies
// the lucky day, splits the hero experience and draws the drop. The entry check looks nothing up,
// so the feature, order and cost answers must be worked out first. Only the drop draw uses the
// caller's Random.
std::optional<int32_t> stage_feature(StageKind kind) {
  switch (kind) {
    case StageKind::dream:
    case StageKind::love: return 10078;
    case StageKind::pet:
    case StageKind::pet_hard: return 10066;
    case StageKind::normal:
    case StageKind::memoirist:
    case StageKind::fashion: return std::nullopt;
  }
  return std::nullopt;
}

bool opens_in_order(StageKind kind) { return kind != StageKind::dream && kind != StageKind::love; }

std::string_view entry_refusal_name(EntryRefusal why) {
  switch (why) {
    case EntryRefusal::feature_locked: return "feature_locked";
    case EntryRefusal::level_too_low: return "level_too_low";
    case EntryRefusal::not_open: return "not_open";
    case EntryRefusal::at_cap: return "at_cap";
    case EntryRefusal::short_of_goods: return "short_of_goods";
  }
  return "";
}

// Default facts give not_open: the feature counts as open and level 0 meets min_lev 0, but
// stage_open starts false.
std::optional<EntryRefusal> entry_refusal(const EntryFacts& f) {
  if (!f.feature_open) return EntryRefusal::feature_locked;
  if (f.role_level < f.min_lev) return EntryRefusal::level_too_low;
  if (!f.stage_open) return EntryRefusal::not_open;
  // An equal count already refuses, so a max_num of 0 admits no entry.
  if (f.clears_spent >= f.max_num) return EntryRefusal::at_cap;
  if (!f.cost_held) return EntryRefusal::short_of_goods;
  return std::nullopt;
}

bool stage_open_in_order(std::optional<int> stars_before) { return !stars_before || *stars_before >= 1; }

// A stage outside the set has place 0, which drops the place term from the result.
int64_t foe_strength(const StageSet& set, const Stage& stage) {
  return foe_strength(stage.min_lev, set.dungeon_place(stage));
}

LuckyFacts lucky_facts(const LuckyDays& days, const std::optional<LuckyRun>& run, int64_t now, int role_level) {
  return {days.bonus_holds(kExpLuckyDay, run, now, role_level),
          days.bonus_holds(kFashionLuckyDay, run, now, role_level)};
}

StagePay stage_pay(const Stage& stage) {
  return {stage.role_exp, stage.partner_exp, stage.coin, stage.honor, stage.attainment, stage.rare_out};
}

int64_t role_exp_paid(StageKind kind, int64_t role_exp, const LuckyFacts& lucky) {
  // Multiplying first keeps the fraction until the end: 101 pays 606 / 5 = 121, while dividing
  // first would give 120.
  if (kind == StageKind::normal && lucky.exp_day) return role_exp * 6 / 5;
  return role_exp;
}

std::vector<int64_t> split_evenly(int64_t total, size_t parts) {
  std::vector<int64_t> out;
  if (parts == 0) return out;
  const auto n = static_cast<int64_t>(parts);
  const int64_t share = total / n;
  const int64_t left = total % n;
  out.reserve(parts);
  // 10 over 3 has share 3 and left 1, giving 4, 3, 3, so the shares add up to the total.
  for (int64_t i = 0; i < n; ++i) out.push_back(share + (i < left ? 1 : 0));
  return out;
}

std::optional<ItemCount> draw_one(std::span<const ItemCount> groups, Random& random) {
  if (groups.empty()) return std::nullopt;
  return groups[static_cast<size_t>(random.below(groups.size()))];
}

ClearPay clear_pay(StageKind kind, const StagePay& stage, std::span<const int32_t> heroes, const LuckyFacts& lucky,
                   Random& random) {
  ClearPay out;
  out.role_exp = role_exp_paid(kind, stage.role_exp, lucky);
  const std::vector<int64_t> shares = split_evenly(stage.partner_exp, heroes.size());
  // There is one share per hero, so the index fits both lists; with no heroes, partner_exp goes to
  // nobody.
  for (size_t i = 0; i < shares.size(); ++i) out.hero_exp.push_back({heroes[i], shares[i]});
  out.coin = stage.coin;
  out.honor = stage.honor;
  out.attainment = stage.attainment;
  out.drop = draw_one(stage.rare_out, random);
  return out;
}

bool spends_clear(StageKind kind, int stars) { return kind == StageKind::fashion || stars >= 1; }

namespace {

// S = kFoeBase + kFoePerLevel x min_lev^2 + kFoePerPlace x place (docs/dungeons.md).
constexpr int64_t kFoeBase = 10;
constexpr int64_t kFoePerLevel = 12;
constexpr int64_t kFoePerPlace = 5;

}  // namespace

int64_t foe_strength(int64_t min_lev, int64_t place_in_dungeon) {
  // Level 10 at place 3 gives 10 + 1200 + 15 = 1225.
  return kFoeBase + kFoePerLevel * min_lev * min_lev + kFoePerPlace * place_in_dungeon;
}

}  // namespace court::common
