// Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

// The session's role and nothing more: the listing, the state, the next question, a sugar box.
struct FeastRequest {
  std::string session;
  int64_t zone_id = 0;
};
// Holds a feast of `kind` (1-4).
struct FeastHoldRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t kind = 0;
};
// Joins the running feast of which the role named is a host (the holder or the partner).
struct FeastJoinRequest {
  std::string session;
  int64_t zone_id = 0;
  std::string host_name;
};
// One of the guests' plain actions: 1 food, 2 wine, 4 treasure robbing.
struct FeastActRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t action = 0;
};
// A game of rock-paper-scissors: the guest's hand, 1 rock, 2 scissors, 3 paper.
struct FeastRpsRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hand = 0;
};
// The answer to the question the guest was asked: its number 1-4.
struct FeastAnswerRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t choice = 0;
};
struct FeastMessageRequest {
  std::string session;
  int64_t zone_id = 0;
  std::string text;
};
// A flower or screen effect by its id, a gift-money option by its id.
struct FeastIdRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t id = 0;
};
// A prize by its group (the prize item and its count, the row's key).
struct FeastPrizeRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t item_id = 0;
  int64_t count = 0;
};

// A running feast as the listing shows it.
struct FeastEntry {
  int64_t feast_id = 0;
  int32_t kind = 0;
  std::string holder;
  std::string partner;  // empty: none
  int32_t guests = 0;
  int32_t cap = 0;
  int64_t ends_at = 0;  // unix seconds
  bool operator==(const FeastEntry&) const = default;
};
struct FeastListing {
  std::vector<FeastEntry> feasts;  // the earliest held first
};

// A guest's place by contribution.
struct FeastRanked {
  int32_t place = 0;
  int64_t role_id = 0;
  std::string name;
  int64_t contribution = 0;
  bool operator==(const FeastRanked&) const = default;
};
// The role's uses of an action kind in the feast; limit 0: no limit.
struct FeastUse {
  int32_t action = 0;
  int32_t used = 0;
  int32_t limit = 0;
  bool operator==(const FeastUse&) const = default;
};
// A prize group and how many are left this feast.
struct FeastStock {
  ItemCredit prize;
  std::vector<ItemCredit> cost;
  int64_t left = 0;
  bool operator==(const FeastStock&) const = default;
};
// A guest's message: plain text, never markup.
struct FeastMessage {
  int64_t role_id = 0;
  std::string name;
  std::string text;
  int64_t at = 0;  // unix seconds
  bool operator==(const FeastMessage&) const = default;
};

// The feast the role is in, as the role sees it.
struct FeastState {
  int64_t feast_id = 0;
  int32_t kind = 0;
  bool host = false;          // the holder or the partner, not a guest
  int64_t seconds_left = 0;
  int64_t atmosphere = 0;     // the sum of the guests' contributions
  int32_t guests = 0;
  int64_t contribution = 0;   // the role's own (0 for a host)
  std::vector<FeastUse> uses;  // per action kind 1-6
  int32_t questions_asked = 0;  // of the feast's ten
  bool sugar_box_taken = false;
  std::vector<FeastRanked> top;       // places 1-10
  std::vector<int32_t> visits;        // the visits made, in order (their row ids)
  std::vector<FeastStock> stock;      // the prizes in file order
  std::vector<FeastMessage> messages;  // the newest last, at most kFeastMessagesShown
};
inline constexpr int kFeastMessagesShown = 10;

// What one action, flower, gift, prize or box did to the role.
struct FeastChange {
  std::vector<ItemCredit> spent;
  std::vector<ItemCredit> granted;  // the action's reward, ladder steps reached, the prize or the box
  std::vector<int32_t> steps;       // ladder rows reached by this change, ascending
  int64_t contribution = 0;
  int64_t atmosphere = 0;
  bool operator==(const FeastChange&) const = default;
};
// A game: both hands, the outcome (1 the guest won, 0 a draw, -1 the guest lost) and the banter row.
struct FeastRpsResult {
  FeastChange change;
  int32_t hand = 0;
  int32_t service_hand = 0;
  int32_t outcome = 0;
  int32_t word_id = 0;
};
// The question the guest is asked now: its place among the feast's ten and its row.
struct FeastQuestion {
  int32_t number = 0;
  int32_t question_id = 0;
};
struct FeastAnswered {
  FeastChange change;
  int32_t question_id = 0;
  bool right = false;
};

}  // namespace court::service
