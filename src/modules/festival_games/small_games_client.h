// The other festival games' client side: a manager that sends their requests with
// the player's login and keeps what their views show (the cattle found today, the
// charm's last use, the slots filled, the drinks made, the fund), and the eyesight
// game's data: the game as the service drew it, its token kept in memory only, and
// the bottles' drawing settings.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::festival_games {

// The eyesight game under way: the rounds to show and the token its result carries.
// The token is never shown, printed or stored; a result spends it.
class ActivateOperateMayDayEyeSightQuizGameData {
 public:
  bool playing() const { return game_.has_value(); }
  const service::EyesightGame* game() const { return game_ ? &*game_ : nullptr; }
  void start(service::EyesightGame game) { game_ = std::move(game); }
  // The token for the result, and the game ended on the client's side.
  std::optional<std::string> take_token();
  const std::optional<service::EyesightVerdict>& last() const { return last_; }
  void end(const service::EyesightVerdict& verdict) { last_ = verdict; }

 private:
  std::optional<service::EyesightGame> game_;
  std::optional<service::EyesightVerdict> last_;
};

// How the bottles of a level are drawn: the level's left, middle and right settings
// and its speed (they set the drawing only, never the result).
struct ActivateOperateMayDayEyeSightBottleData {
  int32_t left = 0, mid = 0, right = 0, speed = 0;
  static ActivateOperateMayDayEyeSightBottleData of(const service::EyesightGame& game) {
    return {game.left, game.mid, game.right, game.speed};
  }
};

class SmallGamesManager {
 public:
  explicit SmallGamesManager(common::FeatureContext& context);
  ~SmallGamesManager();
  SmallGamesManager(const SmallGamesManager&) = delete;
  SmallGamesManager& operator=(const SmallGamesManager&) = delete;

  // The run of `type` open now (asks the service for the runs), then `then` with its
  // sub_id, or the refusal not_running when none runs.
  using RunThen = std::function<void(const service::Answer<int32_t>& sub_id)>;
  Status run_of(int32_t type, RunThen then);

  // Without a login in a zone each is an error and nothing is sent.
  Status cattle_find(int32_t sub_id, int32_t monster_id, service::Callback<service::SmallGameChange> done);
  Status gold_convert(int32_t sub_id, service::Callback<service::SmallGameChange> done);
  Status christmas_claim(int32_t sub_id, service::Callback<service::SmallGameChange> done);
  Status charm_use(int32_t sub_id, int32_t charm_id, service::Callback<service::SmallGameChange> done);
  Status collect_put(int32_t sub_id, int32_t slot, service::Callback<service::SmallGameChange> done);
  Status drink_make(int32_t sub_id, int32_t material, service::Callback<service::SmallGameChange> done);
  Status drink_claim(int32_t sub_id, int32_t drink_type, service::Callback<service::SmallGameChange> done);
  Status eyesight_start(int32_t sub_id, int32_t level, service::Callback<service::EyesightGame> done);
  // The guesses of the game under way; an error when none is.
  Status eyesight_result(const std::vector<service::EyesightPlace>& guesses,
                         service::Callback<service::EyesightVerdict> done);
  Status fund_state(int32_t sub_id, service::Callback<service::FundState> done);
  Status fund_buy(int32_t sub_id, service::Callback<service::SmallGameChange> done);
  Status fund_claim(int32_t sub_id, int32_t target, service::Callback<service::PrizeChange> done);
  Status fund_exchange(int32_t sub_id, int32_t goods, int32_t count, service::Callback<service::PrizeChange> done);

  const std::set<int32_t>& cattle_found() const { return cattle_; }
  const std::optional<service::SmallGameChange>& last_charm() const { return charm_; }
  const std::set<int32_t>& slots_filled() const { return slots_; }
  const std::set<int32_t>& drinks_made() const { return drinks_; }
  const service::FundState* fund() const { return fund_ ? &*fund_ : nullptr; }
  ActivateOperateMayDayEyeSightQuizGameData& eyesight() { return eyesight_; }

 private:
  Result<common::PlayerSession> login() const;
  service::GameService& service() const;
  service::SmallGameRequest request(const common::PlayerSession& s, int32_t sub_id, int32_t id) const;
  // An answer's callback that first runs `keep` on a value (while the manager lives).
  template <class T>
  service::Callback<T> then(std::function<void(const T&)> keep, service::Callback<T> done);

  common::FeatureContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::set<int32_t> cattle_;
  std::optional<service::SmallGameChange> charm_;
  std::set<int32_t> slots_;
  std::set<int32_t> drinks_;
  std::optional<service::FundState> fund_;
  ActivateOperateMayDayEyeSightQuizGameData eyesight_;
};

void register_small_games_client(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_games
