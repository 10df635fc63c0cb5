// PrizeDrawsManager: the client's side of the prize draws and the score games. It
// sends the section's requests with the player's login and keeps, per run, what the
// views show: the pool with chances and wins left, the picks (no draw until full),
// the prices, ladders, standings, the egg's bands and smashes left, the open board.
// The part types the screens name hold their parts as plain state beside it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/prize_draws/draw_rules.h"
#include "modules/prize_draws/gift_board.h"
#include "modules/prize_draws/pets_match.h"
#include "modules/prize_draws/prize_draws_cfg.h"
#include "service/game_service.h"

namespace court::modules::prize_draws {

// What the figure board's screens fix: the board's side, a place's stamina, the top
// level, the props with their `use` and the day's stamina.
struct ActivateOperateFansGiftBoxConstants {
  int32_t side = kGiftSide;
  int32_t place_stamina = kGiftPlaceStamina;
  int32_t top_level = kTopFigureLevel;
  int32_t raise_below = kRaiseBelowLevel;
  int32_t stamina_gain = kStaminaPropGain;
  std::vector<PropRow> props;  // from act_sub_gift_item, table order
};

// A pet prop as its button shows it: the row, and how often this game used it.
struct ActOperPopPetsItem {
  PropRow row;
  int32_t used = 0;
  int32_t left() const { return row.use > used ? row.use - used : 0; }
};

// The pet match as the screens hold it: the board the service answered, its moves,
// score and multiplier, and the props.
struct ActOperPopGameData {
  std::optional<service::GameBoard> board;
  std::vector<ActOperPopPetsItem> props;
  int64_t best = 0;
  int64_t total = 0;
  int32_t free_games = 0;
  int32_t extra_games = 0;
  int32_t bought_games = 0;
};

// What the pet screens work out from the tables: stars of a score, the next extra
// game's price (nullopt: refused), the park tokens a score earns.
struct ActOperPopGameHelper {
  const PrizeDrawsCfg* cfg = nullptr;
  int32_t stars(int64_t score) const;
  std::optional<int32_t> next_game_price(int32_t bought) const;
  std::vector<common::ItemCount> tokens(int64_t score) const;
};

// A prize of a pool as its row shows it: the prize, its chance as it stands (weight
// over the available sum, per ten thousand at two places) and its wins left.
struct PoolLine {
  service::PrizePoolEntry entry;
  std::string chance;  // "1.00" per ten thousand; "0.00" once used up
};

// The pool lines of a state: chances over the prizes still available.
std::vector<PoolLine> pool_lines_of(const service::PrizeState& state);

class PrizeDrawsManager {
 public:
  explicit PrizeDrawsManager(common::FeatureContext& context);

  // The sub-activity type a word names ("national", "optional", "palace", "wish",
  // "egg", "gift", "lantern", "pets"), or nullopt.
  static std::optional<int32_t> kind_of(const std::string& word);

  // Kept per run (sub_id): the last state the service reported.
  const service::PrizeState* state(int32_t sub_id) const;
  // The pool's lines as they stand; empty while a picked pool is not full.
  std::vector<PoolLine> pool_lines(int32_t sub_id) const;
  // Whether a draw is offered: the pool is full and some prize is left.
  bool can_draw(int32_t sub_id) const;
  // The self-chosen draw's next price (its row), or null once the twelve are made.
  const OptionalDrawRow* next_optional_price(int32_t sub_id) const;
  // An egg's smashes left today and its next critical smash (nullopt: never).
  int32_t smashes_left(int32_t sub_id, int32_t egg_id) const;
  std::optional<int32_t> next_critical(int32_t sub_id, int32_t egg_id) const;
  // The open figure board of a run, as the service answered it.
  const service::GameBoard* board(int32_t sub_id) const;
  const ActivateOperateFansGiftBoxConstants& gift_constants() const { return gift_constants_; }
  ActOperPopGameData pets_data(int32_t sub_id) const;
  ActOperPopGameHelper pets_helper() const { return {cfg_ ? &*cfg_ : nullptr}; }
  // The tables (read on first use); null when they do not read.
  const PrizeDrawsCfg* cfg();

  // The run of a kind running now (asks the service for the runs), then `then` with
  // its sub_id; an error when none runs.
  using RunThen = std::function<void(const service::Answer<int32_t>& sub_id)>;
  Status run_of(int32_t type, RunThen then);

  // Without a login in a zone each is an error and nothing is sent; answers update
  // the kept state, then reach `done`.
  Status refresh(int32_t sub_id, service::Callback<service::PrizeState> done);
  Status pick(int32_t sub_id, std::vector<service::PrizePick> picks, service::Callback<service::PrizeState> done);
  Status draw(int32_t sub_id, int32_t kind, service::Callback<service::PrizeChange> done);
  Status optional_draw(int32_t sub_id, service::Callback<service::PrizeChange> done);
  Status wish_choose(int32_t sub_id, int32_t wish_id, service::Callback<service::PrizeState> done);
  Status wish(int32_t sub_id, service::Callback<service::PrizeChange> done);
  Status egg_smash(int32_t sub_id, int32_t egg_id, service::Callback<service::PrizeChange> done);
  Status lantern_light(int32_t sub_id, int32_t kind, int32_t count, service::Callback<service::PrizeChange> done);
  // The games: `pets` picks the pet match; `move` a play-file line.
  Status game_start(bool pets, int32_t sub_id, service::Callback<service::GameMoveReply> done);
  Status game_move(bool pets, int32_t sub_id, const std::string& move, service::Callback<service::GameMoveReply> done);
  Status game_end(bool pets, int32_t sub_id, service::Callback<service::GameMoveReply> done);
  Status buy_game(int32_t sub_id, service::Callback<service::PrizeChange> done);
  Status claim(int32_t sub_id, const std::string& table, int32_t row, service::Callback<service::PrizeChange> done);
  Status buy(int32_t sub_id, const std::string& table, int32_t goods, int32_t count,
             service::Callback<service::PrizeChange> done);

 private:
  Result<common::PlayerSession> login() const;
  service::Callback<service::PrizeChange> keep_change(int32_t sub_id, service::Callback<service::PrizeChange> done);
  service::Callback<service::PrizeState> keep_state(int32_t sub_id, service::Callback<service::PrizeState> done);
  service::Callback<service::GameMoveReply> keep_board(int32_t sub_id, service::Callback<service::GameMoveReply> done);

  common::FeatureContext& context_;
  std::optional<PrizeDrawsCfg> cfg_;
  bool cfg_tried_ = false;
  ActivateOperateFansGiftBoxConstants gift_constants_;
  std::map<int32_t, service::PrizeState> states_;
  std::map<int32_t, service::GameBoard> boards_;
};

// The verbs of the run step `ask`, one per request of the section.
void register_prize_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::prize_draws
