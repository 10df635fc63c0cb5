// FashionContestsManager: the client's side of the fashion contest. It sends the
// contest requests with the player's login, keeps what the service reports
// (FashionContestsData), plays the contest's dialogues (10001 on the first entry,
// 10005 and 10003 at backing, 10004 before the questions, 10002 to a finalist in the
// final, 10006 after the contest) and picks the raters' lines.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/fashion_contest/contest_cfg.h"
#include "service/game_service.h"

namespace court::modules::fashion_contest {

// What the service reported last.
struct FashionContestsData {
  std::optional<service::ContestState> state;
  std::optional<service::ContestBought> last_buy;
  std::vector<service::ContestMessage> messages;  // of the finalist asked about last
};

// One rater's part of the election as the screen shows it: its score, the emperor's
// verdict from that score's band and the rater's reply from the same band.
struct ElectionLine {
  int32_t rater_id = 0;
  int64_t score = 0;
  std::string verdict;
  std::string reply;
};

struct FashionContestsConstants {
  static constexpr int32_t kIntroDialogue = 10001;
  static constexpr int32_t kFinalistDialogue = 10002;
  static constexpr int32_t kBackingDialogue = 10003;
  static constexpr int32_t kQuestionsDialogue = 10004;
  static constexpr int32_t kElectionDialogue = 10005;
  static constexpr int32_t kAfterDialogue = 10006;
};

class FashionContestsManager {
 public:
  explicit FashionContestsManager(common::FeatureContext& context);

  const FashionContestsData& data() const { return data_; }
  // The contest's tables (read on first use; null when they do not read).
  const ContestTables* tables();

  // Each request carries the player's login; without one in a zone it is an error and
  // nothing is sent. The answer updates the kept data, plays what it calls for, then
  // reaches `done`.
  Status refresh(service::Callback<service::ContestState> done);
  Status back(int32_t rater_id, service::Callback<service::ContestState> done);
  Status question(service::Callback<service::ContestState> done);
  Status answer(std::vector<int32_t> items, service::Callback<service::ContestState> done);
  Status buy(bool egg, service::Callback<service::ContestBought> done);
  Status give(int64_t finalist_role_id, bool egg, int count, service::Callback<service::ContestState> done);
  Status slogan(std::string text, service::Callback<service::ContestState> done);
  Status message(int64_t finalist_role_id, std::string text, service::Callback<service::Accepted> done);
  Status messages(int64_t finalist_role_id, service::Callback<std::vector<service::ContestMessage>> done);

  // The raters' lines, drawn evenly (the emperor's placeholders never show): what a
  // rater says unbacked and when backed; the election once backed; the best rater's
  // announcement and answer; the backed rater's comment on an answer.
  std::string unchecked_line(int32_t rater_id);
  std::string choose_line(int32_t rater_id);
  std::vector<ElectionLine> election_lines();
  std::pair<std::string, std::string> best_lines();
  std::string comment_line(const service::ContestQuestion& answered);

 private:
  void play(int32_t dialogue_id);
  void keep(const service::ContestState& state);
  std::string draw(const LineList& lines);

  common::FeatureContext& context_;
  FashionContestsData data_;
  std::optional<ContestTables> tables_;
  bool tried_ = false;
  bool entered_ = false;
  std::set<std::pair<int64_t, int32_t>> played_;  // (contest start, dialogue) played
  SeededRandom random_{0x5eed};
};

// The `ask` verbs: contest_state, contest_back, contest_question, contest_answer,
// contest_buy, contest_give, contest_slogan, contest_message, contest_messages.
void register_contest_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::fashion_contest
