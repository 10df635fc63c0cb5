// The feast's rules.
#include "modules/feast/feast_rules.h"

#include <algorithm>
#include <optional>

#include "base/utf8.h"

namespace court::modules::feast {

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a refusal is added. The return after it serves a value outside the enum.
std::string_view refusal_name(FeastRefusal refusal) {
  switch (refusal) {
    case FeastRefusal::unknown_id: return "unknown_id";
    case FeastRefusal::no_partner: return "no_partner";
    case FeastRefusal::not_a_guest: return "not_a_guest";
    case FeastRefusal::feast_full: return "feast_full";
    case FeastRefusal::at_cap: return "at_cap";
    case FeastRefusal::sold_out: return "sold_out";
    case FeastRefusal::already_claimed: return "already_claimed";
    case FeastRefusal::not_offered: return "not_offered";
    case FeastRefusal::bad_text: return "bad_text";
    case FeastRefusal::bad_request: return "bad_request";
  }
  return "bad_request";
}

namespace {

// Scans in file order and returns the first match, so a duplicate key hides the later row. The
// pointer leads into the table's own vector and is good only while that vector is neither changed
// nor destroyed.
template <class R, class K>
const R* find_row(const std::vector<R>& rows, K R::*key, K value) {
  for (const R& r : rows) {
    if (r.*key == value) return &r;
  }
  return nullptr;
}

// Copies the matching rows in file order, so a RewardSet does not depend on the tables staying
// alive. A round without rows gives an empty list.
template <class R>
std::vector<R> of_round(const std::vector<R>& rows, int32_t round) {
  std::vector<R> out;
  for (const R& r : rows) {
    if (r.round == round) out.push_back(r);
  }
  return out;
}

}  // namespace

const FeastKind* kind_of(const FeastTables& tables, int32_t kind) { return find_row(tables.kinds, &FeastKind::id, kind); }

RewardSet reward_set(const FeastTables& tables, int32_t round) {
  RewardSet set;
  set.round = round;
  set.steps = of_round(tables.steps, round);
  set.ranks = of_round(tables.ranks, round);
  set.visits = of_round(tables.visits, round);
  // Visits fire in threshold order whatever order the file lists them in.
  std::stable_sort(set.visits.begin(), set.visits.end(),
                   [](const FeastVisit& a, const FeastVisit& b) { return a.number < b.number; });
  // Steps, ranks and ends keep their file order; the sort above touches the visits alone, and
  // being stable it keeps the file order of visits with equal thresholds.
  set.ends = of_round(tables.ends, round);
  return set;
}

// A partner named for a feast that is no wedding is not refused.
std::optional<FeastRefusal> hold_refusal(const FeastKind& kind, int64_t partner) {
  if (is_wedding(kind) && partner == 0) return FeastRefusal::no_partner;
  return std::nullopt;
}

// The host check comes first, so a host asking to join a full feast hears not_a_guest. `guests` is
// the count before this one joins: with room for 20, a count of 19 lets one more in and 20
// refuses.
std::optional<FeastRefusal> join_refusal(const FeastKind& kind, const Hosts& hosts, int64_t role, int32_t guests) {
  if (hosts.hosts(role)) return FeastRefusal::not_a_guest;
  if (guests >= kind.num) return FeastRefusal::feast_full;
  return std::nullopt;
}

const FeastAction* action_of(const FeastTables& tables, int32_t type) {
  return find_row(tables.actions, &FeastAction::type, type);
}

// With a limit of 3, two earlier uses leave room for one more and three do not.
bool action_left(const FeastAction& action, int32_t used) { return action.number == 0 || used < action.number; }

// Standing is checked before the limit, so a stranger hears not_a_guest whatever `used` says.
std::optional<FeastRefusal> act_refusal(const FeastAction& action, bool guest, int32_t used) {
  if (!guest) return FeastRefusal::not_a_guest;
  if (!action_left(action, used)) return FeastRefusal::at_cap;
  return std::nullopt;
}

ActionGain action_gain(const FeastAction& action, bool pays) {
  ActionGain gain;
  gain.cost = action.cost;
  // The cost is already set above this test, so it is charged either way. Without `pays`, contr
  // keeps its 0 and reward stays empty.
  if (pays) {
    gain.contr = action.contr;
    gain.reward = action.reward;
  }
  return gain;
}

// The match is exact and in lower case, so "Rock" is an error. The digits follow the values of the
// Hand enum and must change with it.
Result<Hand> read_hand(std::string_view word) {
  if (word == "rock" || word == "1") return Hand::rock;
  if (word == "scissors" || word == "2") return Hand::scissors;
  if (word == "paper" || word == "3") return Hand::paper;
  return Error("a hand is rock, scissors or paper", SourcePos{"", 1, 1});
}

std::string_view hand_name(Hand hand) {
  switch (hand) {
    case Hand::rock: return "rock";
    case Hand::scissors: return "scissors";
    case Hand::paper: return "paper";
  }
  return "rock";
}

std::string_view outcome_name(GameOutcome outcome) {
  switch (outcome) {
    case GameOutcome::win: return "win";
    case GameOutcome::draw: return "draw";
    case GameOutcome::lose: return "lose";
  }
  return "draw";
}

GameOutcome play_game(Hand guest, Hand service) {
  if (guest == service) return GameOutcome::draw;
  const bool wins = (guest == Hand::rock && service == Hand::scissors) ||
                    (guest == Hand::scissors && service == Hand::paper) ||
                    (guest == Hand::paper && service == Hand::rock);
  // Equal hands have already returned as a draw, so whatever is not a win here is a loss.
  return wins ? GameOutcome::win : GameOutcome::lose;
}

// The draw gives 0 to 2, and adding 1 moves it onto the enum's values 1 to 3.
Hand draw_hand(Random& random) { return static_cast<Hand>(static_cast<int32_t>(random.below(3)) + 1); }

const FeastWord* banter_of(const FeastTables& tables, int32_t game) {
  // Both guards protect the index below: an empty table would mean a remainder by zero, and a game
  // below 1 would turn into a huge unsigned number. With 5 rows, game 5 takes the last row and
  // game 6 the first again.
  if (tables.words.empty() || game < 1) return nullptr;
  return &tables.words[static_cast<size_t>(game - 1) % tables.words.size()];
}

const FeastQuestion* question_after(const FeastTables& tables, int32_t answered) {
  // The negative test has to come before the cast to an unsigned type. With 0 answered the first
  // row comes back, and once `answered` equals the row count there is none left.
  if (answered < 0 || static_cast<size_t>(answered) >= tables.questions.size()) return nullptr;
  return &tables.questions[static_cast<size_t>(answered)];
}

bool message_fits(std::string_view text) {
  // Validity is settled first, so the character count at the end works on well-formed text.
  if (text.empty() || !utf8::valid(text) || utf8::first_invalid_or_c1(text)) return false;
  // The bytes are read as unsigned on purpose. Where plain char is signed, the bytes of a
  // multi-byte character would be negative, fall below 0x20 and get the message refused.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  // Characters are counted and not bytes, so 60 characters of three bytes each, 180 bytes in all,
  // still fit.
  return utf8::length(text) <= kMessageMaxChars;
}

int64_t atmosphere(const std::vector<int64_t>& guest_contributions) {
  int64_t sum = 0;
  for (int64_t c : guest_contributions) sum += c;
  return sum;
}

const FeastFlower* flower_of(const FeastTables& tables, int32_t id) {
  return find_row(tables.flowers, &FeastFlower::id, id);
}

FlowerSent send_flower(const FeastFlower& flower) {
  FlowerSent sent;
  sent.cost = flower.cost;
  sent.contr = flower.contr;
  sent.charisma_each_host = flower.charisma;
  // For any other type the effect fields keep their defaults, an empty id and zero plays, even if
  // the row has values there.
  if (flower.type == kFlowerEffect) {
    sent.effect_id = flower.effect_id;
    sent.effect_plays = flower.count;
  }
  return sent;
}

const FeastGift* gift_of(const FeastTables& tables, int32_t id) { return find_row(tables.gifts, &FeastGift::id, id); }

const FeastPrize* prize_at(const FeastTables& tables, int32_t index) {
  // Places count from 1, so an index equal to the row count is the last valid one. That is why the
  // test is `>` here and `>=` in question_after, which counts from 0.
  if (index < 1 || static_cast<size_t>(index) > tables.prizes.size()) return nullptr;
  return &tables.prizes[static_cast<size_t>(index - 1)];
}

const FeastPrize* prize_of(const FeastTables& tables, std::string_view key) {
  for (const FeastPrize& p : tables.prizes) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

// `sold` is the number sold before this purchase: with a stock of 3, the third sale sees 2 and
// passes, and the next sees 3 and is refused.
std::optional<FeastRefusal> prize_refusal(const FeastPrize& prize, int32_t sold) {
  if (sold >= prize.count) return FeastRefusal::sold_out;
  return std::nullopt;
}

// The order decides which reason is given: outside a wedding everyone hears not_offered, and
// `taken` matters just for guests of a wedding.
std::optional<FeastRefusal> sugar_box_refusal(const FeastKind& kind, bool guest, bool taken) {
  if (!is_wedding(kind)) return FeastRefusal::not_offered;
  if (!guest) return FeastRefusal::not_a_guest;
  if (taken) return FeastRefusal::already_claimed;
  return std::nullopt;
}

// The reference points into the table, so the tables must outlive its use.
const FeastSugarBox& draw_sugar_box(const FeastTables& tables, Random& random) {
  return tables.sugar_boxes[static_cast<size_t>(random.below(tables.sugar_boxes.size()))];
}

namespace {

// The rows whose threshold (`mark` of the row) `after` reaches and, given `before`,
// `before` did not yet: the ladder steps by contribution, the visits by atmosphere.
template <class Row, class Mark>
std::vector<Row> rows_reached(const std::vector<Row>& rows, std::optional<int64_t> before, int64_t after, Mark mark) {
  std::vector<Row> out;
  for (const Row& r : rows) {
    const int64_t m = mark(r);
    // The lower bound is strict and the upper one inclusive, so back-to-back ranges neither skip
    // nor repeat a row. With marks 100, 200 and 300, going from 100 to 250 gives the row at 200
    // alone. If `after` is not above `before`, nothing comes back.
    if ((!before || *before < m) && after >= m) out.push_back(r);
  }
  return out;
}

int64_t step_mark(const FeastStep& s) { return s.contr; }
int64_t visit_mark(const FeastVisit& v) { return v.number; }

}  // namespace

// Without a `before`, a row whose mark is 0 counts as reached at contribution 0. steps_between
// starting from 0 leaves such a row out.
std::vector<FeastStep> steps_reached(const RewardSet& set, int64_t contribution) {
  return rows_reached(set.steps, std::nullopt, contribution, step_mark);
}

std::vector<FeastStep> steps_between(const RewardSet& set, int64_t before, int64_t after) {
  return rows_reached(set.steps, before, after, step_mark);
}

// The threshold order comes from the sort in reward_set. A set put together by other means gives
// its visits in the order it holds them.
std::vector<FeastVisit> visits_reached(const RewardSet& set, int64_t atmosphere) {
  return rows_reached(set.visits, std::nullopt, atmosphere, visit_mark);
}

std::vector<FeastVisit> visits_between(const RewardSet& set, int64_t before, int64_t after) {
  return rows_reached(set.visits, before, after, visit_mark);
}

std::vector<common::RankPlace> feast_places(std::vector<common::RankEntrant> entrants) {
  // The parentheses matter: they build ten entries of 0, one per paid place, where braces would
  // build a list of the two numbers 10 and 0.
  return common::rank_entrants(std::move(entrants), std::vector<int64_t>(kPaidPlaces, 0));
}

const FeastRank* place_reward(const RewardSet& set, int32_t place) {
  // The range is checked before the rows, so a row for place 11 in the table would not be handed
  // out.
  if (place < 1 || place > kPaidPlaces) return nullptr;
  for (const FeastRank& r : set.ranks) {
    if (r.number == place) return &r;
  }
  return nullptr;
}

}  // namespace court::modules::feast
