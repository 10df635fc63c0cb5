// The cosmetic box's rules as plain functions: feeding experience with its level
// rises and carry, the lucky day's bonus, what each level unlocks, unlocking makeup
// by item, the box's attributes, custom-face slots and the faces themselves.
//
// The local service decides every feed, unlock and face with these functions; the
// client shows levels, needs and slots with the same ones.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include "base/random.h"
#include "common/notation.h"
#include "modules/cosmetic/cosmetic_data.h"

namespace court::modules::cosmetic {

inline constexpr int32_t kBoxExpItem = 51041;  // the box's experience item
inline constexpr int kLuckyBoxDay = 10010;     // the lucky day that favours box feeds
inline constexpr int kDoubleFeedChance = 500;  // per ten thousand, on that day
inline constexpr int kFirstFaceType = 9, kLastFaceType = 16;
inline constexpr int kFaceNameMax = 8;         // characters

// Why a box rule refuses; the service turns each into its reason.
enum class BoxRefusal {
  bad_request,    // a count outside 1-9999, an item that gives no box experience, a bad face
  at_top,         // the box is at its top level
  not_offered,    // no such makeup record, no item condition, or outside its window
  limit_not_met,  // the box is below the record's level, or the VIP level below the slot's
  already_owned,  // unlocked or bought before
  not_owned,      // a face slot not usable, a face piece not unlocked
};

// The box of one role: its level and the experience gathered within that level.
struct BoxState {
  int level = 1;
  int64_t exp = 0;
  friend bool operator==(const BoxState&, const BoxState&) = default;
};

// The experience still needed to leave the box's level (0 at the top).
int64_t need_exp(const CosmeticData& data, const BoxState& box);

// The box that `total` experience fed from level 1 makes: the levels it passes, the
// rest carried; the top keeps nothing.
BoxState box_of_total(const CosmeticData& data, int64_t total);

// ---- Feeding ---------------------------------------------------------------------------

struct FeedResult {
  BoxState box;                   // after the feed
  int32_t spent = 0;              // items taken (fewer than offered when the top is reached)
  int64_t gained = 0;             // experience the items gave, bonuses included
  int64_t lucky_bonus = 0;        // the lucky day's tenth within `gained`
  bool doubled = false;           // the lucky day's double feed happened
  std::vector<int32_t> unlocked;  // what the levels reached unlock for the sex, in level order
};

// Feeds `count` experience items to the box. Each gives its exp; on lucky day 10010
// (`lucky`) one draw of `random` doubles the feed 500 times in 10000, and the floor
// of a tenth of the feed is added. The box rises while its experience reaches the
// level's need, carrying the rest; the top level keeps no experience, and a feed that
// reaches it spends only the items it needs. Refused: a count outside 1-9999 or an
// item that is no experience item (bad_request), a box at its top (at_top).
std::variant<FeedResult, BoxRefusal> feed_box(const CosmeticData& data, const BoxState& box, int sex, int32_t item,
                                              int32_t count, bool lucky, Random& random);

// ---- Unlocking ------------------------------------------------------------------------

// What levels 1 to `level` unlock for a sex, in level order.
std::vector<int32_t> unlocked_by_levels(const CosmeticData& data, int level, int sex);
// What one level unlocks for a sex.
std::vector<int32_t> unlocked_at(const CosmeticData& data, int level, int sex);

// The unlock by item of one makeup id: the record must name an item condition, be
// of the role's sex, be reached by the box and be inside its window at `now`; the
// item condition's pieces are the cost.
std::variant<common::ItemCount, BoxRefusal> unlock_cost(const CosmeticData& data, int32_t makeup_id, int sex,
                                                        const BoxState& box, int64_t now,
                                                        const std::set<int32_t>& unlocked);

// ---- Attributes --------------------------------------------------------------------

// The box's attributes at a level as {attrId, value}: hp_max 1, atk 2, def 3, hitrate
// 5, evasion 6, critrate 7, tenacity 8; none for a level without a row.
std::vector<common::AttrValue> box_attr_values(const CosmeticData& data, int level);

// ---- Custom faces -------------------------------------------------------------------

struct FaceSlotState {
  int32_t id = 0;
  bool usable = false;     // VIP reached and, where priced, bought
  bool buyable = false;    // priced, VIP reached, not bought yet
  int32_t price = 0;       // need_gold
  int32_t need_vip = 0;
};
std::vector<FaceSlotState> face_slots(const CosmeticData& data, int vip, const std::set<int32_t>& bought);
int usable_face_slots(const CosmeticData& data, int vip, const std::set<int32_t>& bought);

// Buying a priced slot: its gold, or why not (no such slot or an unpriced one:
// bad_request; bought before: already_owned; VIP below it: limit_not_met).
std::variant<int32_t, BoxRefusal> face_slot_price(const CosmeticData& data, int32_t slot, int vip,
                                                  const std::set<int32_t>& bought);

// A face name: 1-8 characters of valid UTF-8 without control characters.
bool valid_face_name(std::string_view name);

// A face: one to eight makeup items, at most one per part type 9-16, each unlocked and of the role's sex
// (ascending part type in the answer). Refused: a piece of another kind or sex, a
// part type twice or a wrong part type (bad_request), a piece not unlocked
// (not_owned).
std::variant<std::vector<common::PartTypeId>, BoxRefusal> check_face(std::vector<common::PartTypeId> face, int sex,
                                                                     const std::set<int32_t>& unlocked);

}  // namespace court::modules::cosmetic
