// The contest's rules as plain functions: rater lines by band, purchases and the
// giving limit, answer scoring and its reward, rank rewards, the phase at a time,
// the election and the rankings with their ties, and the player-text rule.
//
// They take dress-up scores as numbers: the service grades with the catalogue's one
// grading function and passes the result on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "modules/fashion_contest/contest_cfg.h"

namespace court::modules::fashion_contest {

struct ContestConstants {
  static constexpr int32_t kFirstRater = 10001;  // 10001-10006 can be backed
  static constexpr int32_t kLastRater = 10006;
  static constexpr int32_t kEmperor = 10007;     // his lines judge; his placeholders never show
  static constexpr int kElectionPool = 1;        // row of fashion_match_subject
  static constexpr int kQuestionPool = 2;
  static constexpr int kQuestions = 3;
  static constexpr int kFinalists = 10;
  static constexpr int64_t kTimeAllowance = 600;  // seconds an answer earns time score for
  static constexpr int kBestBonusDivisor = 5;     // the best rater's bonus: a fifth of the dress-up score
  static constexpr int kGoodStars = 2;            // stars from which an answer is good
  static constexpr int kFinalStartMinute = 16 * 60;  // default split of the window
  static constexpr size_t kSloganChars = 30;
  static constexpr size_t kMessageChars = 60;
  static constexpr int32_t kToken = 10023;
};

enum class Gift { flower, egg };

// ---- Raters and lines ------------------------------------------------------------

const MatchRater* find_rater(const ContestTables& t, int32_t id);
// Raters 10001-10006 can be backed; the emperor's row never is.
bool backable(int32_t rater_id);
// The first group whose bound is above the score; from the last bound on, the last
// group (null only for no groups).
const ScoreBand* band_for(const BandLines& bands, int64_t score);
// One line of a list, an even draw ("" for an empty list).
const std::string& draw_line(const LineList& lines, Random& random);

// ---- Pools -----------------------------------------------------------------------

// The subjects of pool 1 (election) or 2 (questions); empty when the row is missing.
std::span<const int32_t> pool(const ContestTables& t, int which);

// ---- Purchases and the limit -----------------------------------------------------

enum class PurchaseVerdict { allowed, vip_none, at_vip_cap, no_row };
struct PurchaseDecision {
  PurchaseVerdict verdict = PurchaseVerdict::no_row;
  int32_t nth = 0;                        // the purchase asked about (1-based)
  std::vector<common::ItemCount> cost;    // row nth's price, when it has a row
  int32_t grant = 0;                      // flowers or eggs it grants
  int32_t vip_cap = 0;                    // purchases of this kind the VIP level allows
};
// The `nth` purchase of a kind (flowers and eggs counted apart, per contest) at a VIP
// level: row nth's price and grant, within the VIP row's `flower` or `egg`.
PurchaseDecision decide_purchase(const ContestTables& t, Gift kind, int32_t nth, int32_t vip);
// The most of a kind a player may give in a contest after `num` purchases of it.
std::optional<int32_t> limit_at(const ContestTables& t, int32_t num);

// ---- Answers ---------------------------------------------------------------------

// 3 stars type 1, 1-2 type 2, 0 type 3.
int32_t answer_reward_type(int stars);
const MatchAnswerReward* answer_reward(const ContestTables& t, int32_t type);

struct AnswerScore {
  int64_t dress = 0;
  int64_t time_score = 0;  // max(0, 600 - seconds)
  int64_t bonus = 0;       // a fifth of the dress-up score (floor) when the backed rater is best
  int64_t total = 0;
  int stars = 0;
  bool good = false;  // two stars or more: the rater says an `excellent` line
};
AnswerScore score_answer(int64_t dress_score, int stars, int64_t seconds, bool backed_best);

// ---- Rank rewards ----------------------------------------------------------------

// The row paying place `place` of ranking `type`; for place 0 (unplaced) or a place
// past the listed ones, the ranking's rank 0 row when it has one; else null.
const MatchRankReward* rank_reward(const ContestTables& t, int32_t type, int32_t place);

// ---- Phase at a time -------------------------------------------------------------

// The contest's weekly window in the service zone's minutes of the day.
struct ContestWindow {
  std::vector<int> weekdays;  // 0 Sunday .. 6 Saturday
  int start = 12 * 60;
  int final_start = ContestConstants::kFinalStartMinute;
  int end = 20 * 60;
};
enum class Phase { preliminary, final, results };
std::string_view phase_name(Phase phase);
// Where a moment (minutes since 1970-01-01 00:00 in the service zone) stands: the
// contest running, or the last one's results until the next start. Times are in the
// same minutes; a window with no weekday has no contest (nullopt).
struct PhaseAt {
  Phase phase = Phase::results;
  int64_t contest_start = 0;  // the start of the contest running or last run
  int64_t final_start = 0;
  int64_t end = 0;
  int64_t next_start = 0;  // the next contest's start after this one
};
std::optional<PhaseAt> phase_at(const ContestWindow& window, int64_t local_minute);

// ---- Election and rankings -------------------------------------------------------

struct RaterScore {
  int32_t rater_id = 0;
  int64_t score = 0;
};
// The highest score; ties go to the lower id. 0 for no raters.
int32_t best_rater(std::span<const RaterScore> scores);

struct Entrant {
  int64_t role_id = 0;
  int64_t value = 0;
  int64_t reached_at = 0;  // when the value was reached (any ascending clock)
};
struct Placed {
  int64_t role_id = 0;
  int64_t value = 0;
  int32_t place = 0;  // from 1
};
// Descending value; ties to the earlier to reach it, then the lower role id.
std::vector<Placed> rank_entrants(std::vector<Entrant> entrants);

// ---- Player text -----------------------------------------------------------------

// Valid UTF-8 of 1 to `max_chars` characters with no control character. The text is
// shown as written, never as markup.
bool player_text_ok(std::string_view text, size_t max_chars);

}  // namespace court::modules::fashion_contest
