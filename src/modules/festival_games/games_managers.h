// The client's side of the festival activity points, cake making, card flip and
// climb: a manager per activity sends its requests with the player's login and keeps,
// per run, the last state the service answered, and the notices about the role (a
// ranking paid, a festival day begun). The festival manager finds the runs open now.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::festival_games {

// What every manager of the section shares: the login check, the notice subscription
// (only notices about the played role reach on_notice) and a guard for answers that
// arrive after the manager is gone.
class GamesManagerBase {
 public:
  explicit GamesManagerBase(common::FeatureContext& context);
  virtual ~GamesManagerBase();
  GamesManagerBase(const GamesManagerBase&) = delete;
  GamesManagerBase& operator=(const GamesManagerBase&) = delete;

  // The rankings paid to the role that this manager keeps, in the order they came.
  const std::vector<service::RankingPaid>& rankings_paid() const { return paid_; }

 protected:
  Result<common::PlayerSession> login() const;
  service::GameService& service() const;
  // Keeps the answer's value in `into` when it came, then tells `done`.
  template <class T>
  service::Callback<T> keep(std::map<int32_t, T>& into, int32_t sub_id, service::Callback<T> done) {
    return [alive = alive_, &into, sub_id, done = std::move(done)](const service::Answer<T>& a) {
      if (*alive && a.ok()) into[sub_id] = a.value();
      if (done) done(a);
    };
  }
  // Keeps the state carried by a change (its `state` member) when it came, then tells `done`.
  template <class S, class C>
  service::Callback<C> keep_state(std::map<int32_t, S>& into, int32_t sub_id, service::Callback<C> done) {
    return [alive = alive_, &into, sub_id, done = std::move(done)](const service::Answer<C>& a) {
      if (*alive && a.ok()) into[sub_id] = a.value().state;
      if (done) done(a);
    };
  }
  // After a ladder claim: asks the state again (`again`) when the claim came, then tells `done`.
  service::Callback<service::PrizeChange> refresh_after(std::function<void()> again,
                                                        service::Callback<service::PrizeChange> done) {
    return [alive = alive_, again = std::move(again), done = std::move(done)](const auto& a) {
      if (*alive && a.ok()) again();
      if (done) done(a);
    };
  }
  // The state kept for run `sub_id`, or null before its first answer.
  template <class T>
  static const T* kept(const std::map<int32_t, T>& states, int32_t sub_id) {
    auto it = states.find(sub_id);
    return it == states.end() ? nullptr : &it->second;
  }
  virtual void on_notice(const service::Notice& notice);
  // The ranking (RankingPaid::ranking) this manager keeps; empty: none.
  std::string ranking_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  common::FeatureContext& context_;

 private:
  std::vector<service::RankingPaid> paid_;
  int notice_handle_ = -1;
};

class FestivalManager : public GamesManagerBase {
 public:
  explicit FestivalManager(common::FeatureContext& context) : GamesManagerBase(context) {}

  // The section's runs open at the last answer (none before the first).
  const std::optional<service::FestivalState>& state() const { return state_; }
  // The festival days begun while the client ran, in the order told.
  const std::vector<service::FestivalDayBegun>& days_begun() const { return days_; }

  Status refresh(service::Callback<service::FestivalState> done);
  // The run of `type` open now (asks the service), then `then` with its sub_id, or
  // not_running when none is open.
  Status run_of(int32_t type, std::function<void(const service::Answer<int32_t>&)> then);

 private:
  void on_notice(const service::Notice& notice) override;
  std::optional<service::FestivalState> state_;
  std::vector<service::FestivalDayBegun> days_;
};

// The activity points of a run and the ladder rows claimed.
class ActiveLadderManager : public GamesManagerBase {
 public:
  explicit ActiveLadderManager(common::FeatureContext& context) : GamesManagerBase(context) {}
  const service::ActiveState* state(int32_t sub_id) const;
  Status refresh(int32_t sub_id, service::Callback<service::ActiveState> done);
  // A ladder row (its threshold) by operate_claim; the points are asked again after it.
  Status claim(int32_t sub_id, int32_t value, service::Callback<service::PrizeChange> done);

 private:
  std::map<int32_t, service::ActiveState> states_;
};

class CakeManager : public GamesManagerBase {
 public:
  explicit CakeManager(common::FeatureContext& context);
  const service::CakeState* state(int32_t sub_id) const;
  Status refresh(int32_t sub_id, service::Callback<service::CakeState> done);
  Status hand_in(int32_t sub_id, int32_t order, service::Callback<service::CakeChange> done);
  Status claim(int32_t sub_id, int32_t grams, service::Callback<service::PrizeChange> done);

 private:
  std::map<int32_t, service::CakeState> states_;
};

class CardFlipManager : public GamesManagerBase {
 public:
  explicit CardFlipManager(common::FeatureContext& context) : GamesManagerBase(context) {}
  const service::CardState* state(int32_t sub_id) const;
  Status refresh(int32_t sub_id, service::Callback<service::CardState> done);
  Status flip(int32_t sub_id, bool coupon, service::Callback<service::CardChange> done);
  Status reset(int32_t sub_id, service::Callback<service::CardChange> done);

 private:
  std::map<int32_t, service::CardState> states_;
};

class ClimbManager : public GamesManagerBase {
 public:
  explicit ClimbManager(common::FeatureContext& context);
  const service::ClimbState* state(int32_t sub_id) const;
  Status refresh(int32_t sub_id, service::Callback<service::ClimbState> done);
  Status use(int32_t sub_id, int32_t item, service::Callback<service::ClimbChange> done);
  Status claim(int32_t sub_id, int32_t metres, service::Callback<service::PrizeChange> done);

 private:
  std::map<int32_t, service::ClimbState> states_;
};

// The verbs of the run step `ask`, one per request of the section.
void register_games_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::festival_games
