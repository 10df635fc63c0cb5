// The card flip: festival days, boards, flip and reset prices and the draw of a card.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "common/notation.h"
#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {

inline constexpr int32_t kFestivalDays = 7;
inline constexpr int32_t kBoardsPerDay = 10;
inline constexpr size_t kCardsPerBoard = 6;
inline constexpr int32_t kMostResets = 50;

// The festival day (1-7) of `today`, counted from the run's first day; both are day
// numbers of the service's zone. None before the first day and after the seventh.
std::optional<int32_t> festival_day(int64_t first_day, int64_t today);

// A day starts on its board 1 and each reset takes the next (board 1 again after 10):
// the position of the board after `resets` resets of the day.
int32_t board_position(int32_t resets);
// The board of `day` after `resets` resets, or null when the pool lacks it.
const CardBoardRow* board_of(const std::vector<CardBoardRow>& boards, int32_t day, int32_t resets);
const CardBoardRow* find_board(const std::vector<CardBoardRow>& boards, int32_t id);

enum class CardCurrency { gold, coupon };
// The price of the next flip with `open` cards open, in the currency picked; none
// once all six are open (the price table ends there).
std::optional<common::ItemCount> flip_price(const std::vector<CardPriceRow>& prices, size_t open,
                                            CardCurrency currency);
// The `gold` price of reset `n` of the day (the first is 1); none for n < 1 and after
// the 50th.
std::optional<int32_t> reset_price(const std::vector<CardResetRow>& resets, int32_t n);

// The chance of prize `index` on the next flip while the prizes `won` (indexes into
// best_item) are open: its weight over the weights still covered, in lowest terms.
// 0/1 for a prize already won.
struct Chance {
  int64_t num = 0;
  int64_t den = 1;
  friend bool operator==(const Chance&, const Chance&) = default;
};
Chance flip_chance(const CardBoardRow& board, const std::vector<size_t>& won, size_t index);

// One flip: draws among the prizes still covered, by weight, from `random`; returns
// the index into best_item. Refused when every prize is open.
Result<size_t> draw_card(const CardBoardRow& board, const std::vector<size_t>& won, Random& random);

}  // namespace court::modules::festival_games
