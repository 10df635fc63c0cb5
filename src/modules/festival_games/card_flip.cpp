// The card flip's days, boards, prices and draw.
#include "modules/festival_games/card_flip.h"

#include <algorithm>
#include <numeric>

namespace court::modules::festival_games {

// Turns a day and a count of resets into a board, reads flip and reset prices from their tables,
// and draws a card by weight. flip_chance and draw_card share `won` and covered_weight, so the
// chance shown is the chance drawn with. Nothing here changes `won`: the caller must add each
// drawn index before the next flip, or the same prize can come again.
std::optional<int32_t> festival_day(int64_t first_day, int64_t today) {
  // The 1 makes the first day day 1: with first_day 100, today 106 gives 7 and 107 gives none.
  const int64_t d = today - first_day + 1;
  if (d < 1 || d > kFestivalDays) return std::nullopt;
  return static_cast<int32_t>(d);
}

// Negative counts are taken as 0. 9 resets give position 10, and 10 resets wrap to 1.
int32_t board_position(int32_t resets) { return std::max(resets, 0) % kBoardsPerDay + 1; }

const CardBoardRow* board_of(const std::vector<CardBoardRow>& boards, int32_t day, int32_t resets) {
  // Board ids run on across the days, ten to a day: day 3 after 2 resets is 10 * 2 + 3 = 23.
  return find_board(boards, kBoardsPerDay * (day - 1) + board_position(resets));
}

const CardBoardRow* find_board(const std::vector<CardBoardRow>& boards, int32_t id) {
  for (const CardBoardRow& b : boards) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

std::optional<common::ItemCount> flip_price(const std::vector<CardPriceRow>& prices, size_t open,
                                            CardCurrency currency) {
  if (open >= kCardsPerBoard) return std::nullopt;
  for (const CardPriceRow& p : prices) {
    if (p.open_card != static_cast<int32_t>(open)) continue;
    const auto& list = currency == CardCurrency::gold ? p.gold : p.coupon;
    // A price must be exactly one item; an empty or longer list yields no price.
    if (list.size() != 1) return std::nullopt;
    return list.front();
  }
  return std::nullopt;
}

std::optional<int32_t> reset_price(const std::vector<CardResetRow>& resets, int32_t n) {
  if (n < 1 || n > kMostResets) return std::nullopt;
  for (const CardResetRow& r : resets) {
    if (r.time == n) return r.price;
  }
  return std::nullopt;
}

namespace {

bool is_won(const std::vector<size_t>& won, size_t i) { return std::find(won.begin(), won.end(), i) != won.end(); }

int64_t covered_weight(const CardBoardRow& board, const std::vector<size_t>& won) {
  int64_t sum = 0;
  for (size_t i = 0; i < board.best_item.size(); ++i) {
    if (!is_won(won, i)) sum += board.best_item[i].weight;
  }
  return sum;
}

}  // namespace

Chance flip_chance(const CardBoardRow& board, const std::vector<size_t>& won, size_t index) {
  if (index >= board.best_item.size() || is_won(won, index)) return {0, 1};
  const int64_t total = covered_weight(board, won);
  const int64_t w = board.best_item[index].weight;
  // With weights 20, 30 and 50 and the last one won, index 1 has 30 of 50, which the divisor 10
  // brings to 3/5.
  const int64_t g = std::gcd(w, total);
  return {w / g, total / g};
}

Result<size_t> draw_card(const CardBoardRow& board, const std::vector<size_t>& won, Random& random) {
  const int64_t total = covered_weight(board, won);
  // Must come before the draw, which needs a range above zero.
  if (total <= 0) return Error("every card of board " + std::to_string(board.id) + " is open");
  // Each covered card owns a stretch of the range as long as its weight: for weights 20 and 30,
  // picks 0 to 19 take the first and 20 to 49 the second.
  int64_t pick = static_cast<int64_t>(random.below(static_cast<uint64_t>(total)));
  for (size_t i = 0; i < board.best_item.size(); ++i) {
    if (is_won(won, i)) continue;
    pick -= board.best_item[i].weight;
    if (pick < 0) return i;
  }
  return Error("every card of board " + std::to_string(board.id) + " is open");
}

}  // namespace court::modules::festival_games
