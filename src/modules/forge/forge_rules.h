// The forge rules as plain functions over ForgeTables: values at a level, reinforce,
// inherit and return terms, blessing (open, bless, re-roll), step-up, suits,
// crafting, transform, and a hero's equipment attributes and their power. Nothing
// here holds a piece: the caller passes its state and applies what comes back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/decimal.h"
#include "base/random.h"
#include "base/result.h"
#include "common/attr.h"
#include "common/notation.h"
#include "modules/forge/equipment_id.h"
#include "modules/forge/forge_cfg.h"

namespace court::modules::forge {

// Attribute totals by attribute id.
using AttrMap = std::map<int, int64_t>;

// A piece's blessing; level 0 means not opened (attribute, quality and experience 0).
struct Blessing {
  int32_t attr = 0;
  int quality = 0;
  int level = 0;
  int exp = 0;
  bool opened() const { return level > 0; }
  bool operator==(const Blessing&) const = default;
};

// What a piece is, as the service holds it.
struct PieceState {
  int32_t id = 0;
  int quality = 0;
  int level = 0;  // reinforce level 0-120
  Blessing bless;
  bool operator==(const PieceState&) const = default;
};

// Why a rule refuses. The service maps: not_offered -> not_offered, at_top -> at_top,
// not_blessed -> not_blessed, bad_state / bad_request -> bad_request.
enum class ForgeRefusal : uint8_t {
  not_offered,  // the piece has no row for that service (no blessing, no return, ...)
  at_top,       // level 120, blessing level 20, top quality
  not_blessed,  // a blessing or re-roll before the blessing was opened
  bad_state,    // a piece state the tables can not hold (quality outside the tier, ...)
  bad_request,  // a count below 1, a giver at 0, a re-roll type not 1 or 2, ...
};

// ---- States and values --------------------------------------------------------

// Whether a state fits its id: a quality of the tier, level 0-120 (0 for the ring and
// 999994), a blessing only on a blessable piece with an attribute of its type,
// quality 1-5, level 0-20 and experience below the next level's need. Error text
// names the fault.
Status check_piece(const ForgeTables& t, const PieceState& p);

// Growth ratio of level n (0-200): the grow_ratio of the range holding n.
std::optional<int32_t> growth_ratio(const ForgeTables& t, int level);

// One attribute of a piece: its base, its gain per level and its value at the level
// (base + floor(gain x sum of grow_ratio over levels 1..n / 10000), plus the blessing's
// data when the blessing is of this attribute).
struct PieceAttr {
  int attr = 0;
  int64_t base = 0;
  int64_t gain = 0;
  int64_t bless = 0;
  int64_t value = 0;
};
// Every non-zero attribute of a piece (attribute 1-8 columns in id order, then the
// blessing's attribute if it is none of them). The ring and 999994 hold their base.
Result<std::vector<PieceAttr>> piece_attrs(const ForgeTables& t, const PieceState& p);
// The same as a map.
Result<AttrMap> piece_values(const ForgeTables& t, const PieceState& p);
// The data of a blessing, or none when it is not opened or has no row.
std::optional<int32_t> blessing_value(const ForgeTables& t, const Blessing& b);

// ---- Reinforce, inherit, return -------------------------------------------------

struct ReinforceTerms {
  int to_level = 0;
  int64_t coin = 0;  // the sum of cost_coin of every level reached
};
// `levels` (1 or more) further levels, each at its own price; refused whole when the
// piece can not take them all (at_top) or is not reinforceable (not_offered).
Result<ReinforceTerms> reinforce_terms(const ForgeTables& t, const PieceState& p, int levels,
                                       ForgeRefusal* why = nullptr);

struct InheritTerms {
  int level = 0;     // what the receiver takes; the giver drops to 0
  int64_t coin = 0;  // cost_coin of eqm_heir at that level
};
// A giver at L >= 1 to another reinforceable piece below L (any slot).
Result<InheritTerms> inherit_terms(const ForgeTables& t, const PieceState& giver, const PieceState& receiver,
                                   ForgeRefusal* why = nullptr);

struct ReturnTerms {
  int64_t coin = 0;  // the row's cost
  std::vector<common::ItemCount> gain;
};
// The row of (id, quality, blessing level); not_offered without one.
Result<ReturnTerms> return_terms(const ForgeTables& t, const PieceState& p, ForgeRefusal* why = nullptr);

// ---- Blessing -------------------------------------------------------------------

// The attribute weights of the piece's blessing type, or none.
const BlessTypeRow* bless_weights(const ForgeTables& t, int32_t id);
// The experience that reaching level k (2-20) needs; none outside.
std::optional<int32_t> level_need(const ForgeTables& t, int level);

struct BlessOpen {
  std::vector<common::ItemCount> cost;  // the type-1 re-roll price
  Blessing after;                       // drawn attribute, quality 1, level 1, experience 0
};
// Opening a blessing (level 0): not_offered without a blessing type or price,
// bad_request when already opened.
Result<BlessOpen> bless_open(const ForgeTables& t, const PieceState& p, Random& random,
                             ForgeRefusal* why = nullptr);
// The price of opening, without a draw.
Result<std::vector<common::ItemCount>> open_price(const ForgeTables& t, const PieceState& p,
                                                  ForgeRefusal* why = nullptr);

struct BlessRun {
  int times = 0;
  std::vector<common::ItemCount> cost;  // times x the price of one blessing, merged
  int64_t exp = 0;                      // experience gained
  Blessing after;
};
// `times` blessings (1 or more): +exp each, the next level when the need is reached;
// refused whole (at_top) when one would fall at level 20.
Result<BlessRun> bless_terms(const ForgeTables& t, const PieceState& p, int times, ForgeRefusal* why = nullptr);
// Blessings from the present state to level 20 (0 at 20).
int blessings_to_top(const ForgeTables& t, const Blessing& b);

struct Reroll {
  int type = 0;
  std::vector<common::ItemCount> cost;
  Blessing after;  // level and experience kept
};
// Re-roll 1 draws the attribute anew; re-roll 2 the attribute and the quality (never lower).
Result<Reroll> reroll_terms(const ForgeTables& t, const PieceState& p, int type, Random& random,
                            ForgeRefusal* why = nullptr);
// The price of a re-roll type, without a draw.
Result<std::vector<common::ItemCount>> reroll_price(const ForgeTables& t, const PieceState& p, int type,
                                                    ForgeRefusal* why = nullptr);
// One draw of a new blessing quality from a present one.
Result<int> draw_bless_quality(const ForgeTables& t, int quality, Random& random);
// One draw of a blessing attribute for a piece.
Result<int32_t> draw_bless_attr(const ForgeTables& t, int32_t id, Random& random);

// ---- Step-up, crafting, transform, papers --------------------------------------------

struct StepUpTerms {
  int quality = 0;  // the quality reached; level and blessing stay
  std::vector<common::ItemCount> cost;
};
// The next quality up to the tier's top (at_top there; not_offered for the ring and 999994).
Result<StepUpTerms> step_up_terms(const ForgeTables& t, const PieceState& p, ForgeRefusal* why = nullptr);

struct CraftTerms {
  std::vector<common::ItemCount> cost;      // the coin price
  std::vector<common::ItemCount> material;  // the paper among them
  PieceState piece;                         // quality 4, level 0, unblessed
};
Result<CraftTerms> craft_terms(const ForgeTables& t, int32_t id, ForgeRefusal* why = nullptr);

struct TransformTerms {
  int32_t target = 0;  // the same-tier, same-slot piece of the other series
  int64_t gold = 0;
  PieceState after;  // quality, level and blessing kept
};
Result<TransformTerms> transform_terms(const ForgeTables& t, const PieceState& p, ForgeRefusal* why = nullptr);

// The piece a paper names, and the pieces whose crafting asks it.
struct PaperUse {
  std::optional<int32_t> names;
  std::vector<int32_t> asked_by;  // ascending id
};
PaperUse paper_use(const ForgeTables& t, int32_t paper);

// ---- A hero's equipment -------------------------------------------------------------

// Whether a set of worn pieces fits a hero: each a valid state, one per slot 0-4 and
// one ring (999994 in slot 4). The error names the two pieces of one slot.
Status check_worn(const ForgeTables& t, std::span<const PieceState> worn);

struct SuitShare {
  int32_t suit = 0;
  int count = 0;                    // pieces of the suit worn
  std::vector<const SuitRow*> rows;  // every row with num <= count, in file order
};

struct HeroEquipment {
  AttrMap pieces;                     // worn values with blessings
  std::vector<SuitShare> suits;       // suits with a piece worn, ascending suit id
  std::optional<int> lowest_level;    // among reinforceable pieces; none when none worn
  const WholeBonus* bonus = nullptr;  // the highest row at or below the lowest level
  AttrMap total;                      // pieces + suit rows + bonus
};
// The attributes a hero holds from its worn pieces (check_worn first; an invalid set is
// an error).
Result<HeroEquipment> hero_equipment(const ForgeTables& t, std::span<const PieceState> worn);
// Combat power of an attribute map (ids 1-14; others are an error), exact.
Result<Decimal> equipment_power(const common::FightRatios& ratios, const AttrMap& attrs);

// ---- Item lists ----------------------------------------------------------------------

// Adds `times` x `more` to `into`, merging groups of one item (first appearance order).
void add_items(std::vector<common::ItemCount>& into, std::span<const common::ItemCount> more, int64_t times = 1);
// "{12001,10},{12002,5}", "" for none.
std::string items_text(std::span<const common::ItemCount> items);

}  // namespace court::modules::forge
