// The rules every stage dungeon shares: the feature a dungeon needs, the entry check
// with its reason, the order stages open in, the pay of a clear, kept stars and the
// foe's strength. Plain functions over values: the service and the command call the same.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "common/lucky_day.h"
#include "common/notation.h"
#include "common/stage_model.h"

namespace court::common {

// ---- Dungeons ---------------------------------------------------------------------

// The feature a dungeon needs open (10078 dream and bond, 10066 both pet dungeons);
// none for the dungeons every role may play.
std::optional<int32_t> stage_feature(StageKind kind);

// Whether the kind's stages open one after another (every kind but dream and bond,
// which open by weekday and by hero gate).
bool opens_in_order(StageKind kind);

// ---- Entry --------------------------------------------------------------------------

// Why an entry is refused; the service answers the Reason of the same name.
enum class EntryRefusal : uint8_t { feature_locked, level_too_low, not_open, at_cap, short_of_goods };
std::string_view entry_refusal_name(EntryRefusal why);

// What the entry check weighs, gathered by the caller from the role and the row.
struct EntryFacts {
  bool feature_open = true;  // the kind's stage_feature is open for the role (or it needs none)
  int64_t role_level = 0;
  int64_t min_lev = 0;
  bool stage_open = false;  // by the kind's rule: stage_open_in_order, a dream chapter open
                            // today, a bond gate met
  int64_t clears_spent = 0;
  int64_t max_num = 0;
  bool cost_held = false;  // the role holds the entry cost (a free stage: true)
};

// The first refusal in the order feature, level, open, clears, cost; none when the
// stage may be entered.
std::optional<EntryRefusal> entry_refusal(const EntryFacts& facts);

// A stage of a dungeon that opens in order: the dungeon's first stage is open; any
// other once the stage before it in order holds a star (place s after place s - 1,
// a chapter's first after the last of the chapter before). `stars_before` is the
// stars that stage holds (StageSet::stage_before), none for the dungeon's first stage.
bool stage_open_in_order(std::optional<int> stars_before);

// ---- A clear ------------------------------------------------------------------------

// Lucky days whose bonus a clear reads.
inline constexpr int32_t kExpLuckyDay = 10001;      // normal-dungeon role_exp x 6/5
inline constexpr int32_t kFashionLuckyDay = 10003;  // fashion-dungeon coin x 3/2

// Which of those hold for a role now: LuckyDays::bonus_holds of each (so from each
// day's min_lev: 40 and 32 in the shipped table).
struct LuckyFacts {
  bool exp_day = false;
  bool fashion_day = false;
};
LuckyFacts lucky_facts(const LuckyDays& days, const std::optional<LuckyRun>& run, int64_t now, int role_level);

// The pay columns of a stage row (an empty cell reads 0 / none).
struct StagePay {
  int64_t role_exp = 0;
  int64_t partner_exp = 0;
  int64_t coin = 0;
  int64_t honor = 0;
  int64_t attainment = 0;
  std::vector<ItemCount> rare_out;
};
// A stage record's pay columns (`coin` its plain one: a fashion stage pays by stars).
StagePay stage_pay(const Stage& stage);

struct HeroExp {
  int32_t hero_id = 0;
  int64_t exp = 0;
  friend bool operator==(const HeroExp&, const HeroExp&) = default;
};

// What a won fight pays.
struct ClearPay {
  int64_t role_exp = 0;
  std::vector<HeroExp> hero_exp;  // in the order the heroes were sent
  int64_t coin = 0;
  int64_t honor = 0;
  int64_t attainment = 0;
  std::optional<ItemCount> drop;  // one group of rare_out
};

// A clear's pay: role_exp (x 6/5 rounded down in the normal dungeon on the exp lucky
// day), partner_exp split over `heroes`, coin, honour, attainment, and one rare_out
// group drawn evenly from `random` (drawn only when the list is not empty).
ClearPay clear_pay(StageKind kind, const StagePay& stage, std::span<const int32_t> heroes, const LuckyFacts& lucky,
                   Random& random);

// role_exp as a clear pays it (the lucky day only in the normal dungeon).
int64_t role_exp_paid(StageKind kind, int64_t role_exp, const LuckyFacts& lucky);

// `total` over `parts` shares: each the whole part of total / parts, the remainder one
// each to the first shares. No shares for 0 parts.
std::vector<int64_t> split_evenly(int64_t total, size_t parts);

// One group of `groups`, each as likely (random.below(size)); none for an empty list.
std::optional<ItemCount> draw_one(std::span<const ItemCount> groups, Random& random);

// The stars a stage keeps after a result: the better of the two.
constexpr int kept_stars(int held, int result) { return held > result ? held : result; }

// Whether a result of `stars` spends one of the stage's clears: a won fight (a loss
// pays its entry and keeps the clear); in the fashion dungeon every dressing, 0 stars
// too (it pays nothing).
bool spends_clear(StageKind kind, int stars);

// ---- The foe ------------------------------------------------------------------------

// The strength S of a stage's foe, for common::battle_stars(P, S): from the stage's
// min_lev and its place along its dungeon (1 for the first stage, in chapter and place
// order), rising along every dungeon whose min_lev never falls. The formula is written
// down in docs/dungeons.md.
int64_t foe_strength(int64_t min_lev, int64_t place_in_dungeon);

// foe_strength of a stage of a set (its place: StageSet::dungeon_place).
int64_t foe_strength(const StageSet& set, const Stage& stage);

}  // namespace court::common
