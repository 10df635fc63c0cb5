// The festival fashion dungeon, the fashion shops and the fashion-making activity: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

// Every request of the section names the session's role (login token and zone) and
// one run of its sub-activity (`sub_id`); the service acts on the stored role.
struct FestivalRunRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
};

// ---- The festival fashion dungeon ----------------------------------------------------

// A stage of the run as it stands for the role: best stars and score, plays,
// and whether it is open (the first stage, or the one before holds a star).
struct FestivalStageLine {
  int32_t stage = 0;
  int32_t stars = 0;
  int64_t score = 0;
  int32_t plays = 0;
  bool open = false;
  bool operator==(const FestivalStageLine&) const = default;
};
// A goal of the run: reached by the role's stars and clears, claimed once.
struct FestivalGoalLine {
  int32_t id = 0;
  bool reached = false;
  bool claimed = false;
  bool operator==(const FestivalGoalLine&) const = default;
};
struct FestivalDungeonState {
  int32_t sub_id = 0;
  std::vector<FestivalStageLine> stages;  // the run's, in stage order
  std::vector<FestivalGoalLine> goals;    // the run's, in file order
  int32_t stars = 0;                      // held on the run's stages
  int64_t score = 0;                      // the ranking's value: the sum of best stage scores
  int32_t place = 0;                      // as the ranking stands now (0: unplaced)
};
// A play of a stage in an outfit of owned wearables, graded by the service.
struct FestivalPlayRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t stage = 0;
  std::vector<int32_t> outfit;
};
struct FestivalPlayResult {
  int32_t stage = 0;
  int32_t subject = 0;
  int64_t score = 0;
  int32_t stars = 0;  // 0: not cleared
  FestivalDungeonState state;  // after it
};
// A claim of goal `id` of the run.
struct FestivalClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t id = 0;
};
struct FestivalClaimed {
  std::vector<ItemCredit> granted;
  FestivalDungeonState state;  // after it
};

// ---- The fashion shops -------------------------------------------------------------------

struct HeldCard {
  int32_t card_id = 0;
  int64_t count = 0;
  bool operator==(const HeldCard&) const = default;
};
struct BoughtGoods {
  int32_t id = 0;
  int64_t count = 0;
  bool operator==(const BoughtGoods&) const = default;
};
// The role's cards held and the pick-a-piece goods bought in the run.
struct FashionShopState {
  int32_t sub_id = 0;
  int32_t type = 0;
  std::vector<HeldCard> cards;     // ascending card id, none of count 0
  std::vector<BoughtGoods> chose;  // ascending goods id
};
// A discount card (`id` its card), a pick-a-piece row (`id` its goods): one each.
struct ShopIdRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t id = 0;
};
// A piece of a discount or sale group by its `index`; `card` 0 for the shown price.
struct ShopPieceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t group = 0;
  int32_t index = 0;
  int32_t card = 0;
};
struct ShopChange {
  std::vector<ItemCredit> spent;    // the price, and a card used
  std::vector<ItemCredit> granted;  // the piece or item, and set rewards it completes
  FashionShopState state;           // after it
};

// ---- Fashion making ------------------------------------------------------------------------

// A slot of the design: the tiers made, ascending, and the one shown (0: none made).
struct MakingSlotLine {
  int32_t slot = 0;
  std::vector<int32_t> made;
  int32_t shown = 0;
  bool operator==(const MakingSlotLine&) const = default;
};
struct MakingState {
  int32_t sub_id = 0;
  std::vector<MakingSlotLine> slots;  // slots 1-5
  int64_t points = 0;                 // material points
  bool declared = false;
  std::vector<int32_t> tags;       // declared, in row order
  std::vector<int32_t> occasions;  // declared, as picked
  std::vector<int32_t> claimed;    // ladder rows claimed, by `score`, ascending
  int64_t closes_at = 0;           // unix seconds: the run's end or the fixed date-time before it
  int32_t place = 0;               // as the ranking stands now (0: unplaced or not declared)
};
// Makes tier `tier` of slot `slot`, or shows a made one (making_choose).
struct MakingTierRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t slot = 0;
  int32_t tier = 0;
};
// The declaration: one tag of each tag row and two different occasions of the occasion row.
struct MakingDeclareRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  std::vector<int32_t> tags;
  std::vector<int32_t> occasions;
};
struct MakingChange {
  std::vector<ItemCredit> spent;
  std::vector<ItemCredit> granted;
  int32_t story = 0;  // the story step the change reached (0: none)
  MakingState state;  // after it
};

}  // namespace court::service
