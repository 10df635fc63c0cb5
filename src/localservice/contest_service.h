// What the fashion contest's handlers (contest_*.cpp) share: the tables and the
// weekly window they decide by, and the store of contests, entries, questions,
// places and messages over the service's file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "localservice/service_store.h"
#include "modules/fashion_contest/contest_rules.h"

namespace court::localservice {

struct ContestRules {
  modules::fashion_contest::ContestTables tables;
  modules::fashion_contest::ContestWindow window;  // calendar row 6, split at the final's start
  int join_level = 0;                              // row 6's `lev`
  int final_prompt = 7;                            // the join prompt sent when the final starts
  // Scored catalogue items by (sex, part type 1-5): what the raters' election outfits
  // are drawn from.
  std::map<std::pair<int, int>, std::vector<int32_t>> election_items;
};

// One contest, named by its start (unix seconds): the election and whether it paid.
struct StoredContest {
  int64_t start = 0, final_start = 0, end = 0;
  int32_t subject = 0;
  int32_t best_rater = 0;
  std::vector<std::pair<int32_t, int64_t>> scores;  // rater -> election score, by rater id
  bool paid = false;
};

// A role's part in one contest. The `*_seq` fields order who reached a value first.
struct StoredEntry {
  int64_t role_id = 0;
  int32_t rater_id = 0;
  int64_t total = 0, total_seq = 0;
  int answers = 0;
  int64_t flowers = 0, eggs = 0;
  int flower_buys = 0, egg_buys = 0;
  int64_t flowers_given = 0, eggs_given = 0, given_seq = 0;
  int64_t votes = 0, votes_seq = 0;
  std::string slogan;
};

struct StoredQuestion {
  int idx = 0;
  int32_t subject_id = 0;
  int64_t drawn_at = 0;
  bool answered = false;
  int64_t dress_score = 0, time_score = 0, bonus = 0, total = 0;
  int stars = 0;
  bool good = false;
  int reward_type = 0;
};

struct StoredPlace {
  int type = 0;
  int place = 0;  // 0 unplaced
};

// No transactions: a handler wraps one request in one.
class ContestStore {
 public:
  explicit ContestStore(SqliteDb& db) : db_(&db) {}

  Result<std::optional<StoredContest>> contest(int64_t start);
  Status put_contest(const StoredContest& c);
  // The contests that ended by `now` and have not paid, oldest first.
  Result<std::vector<int64_t>> unpaid_ended(int64_t now);
  Status mark_paid(int64_t start);
  // The next value of the contest's order counter.
  Result<int64_t> next_seq(int64_t start);

  Result<std::optional<StoredEntry>> entry(int64_t start, int64_t role_id);
  Result<std::vector<StoredEntry>> entries(int64_t start);
  Status put_entry(int64_t start, const StoredEntry& e);

  Result<std::vector<StoredQuestion>> questions(int64_t start, int64_t role_id);
  Status put_question(int64_t start, int64_t role_id, const StoredQuestion& q);

  // Places of a paid contest, written in batches (a contest of many entrants pays in
  // one transaction).
  Status put_places(int64_t start, int type, const std::vector<std::pair<int64_t, int>>& role_places);
  Result<std::vector<StoredPlace>> places(int64_t start, int64_t role_id);
  // Adds each role's items to its balance, in batches.
  Status credit_many(const std::map<std::pair<int64_t, int32_t>, int64_t>& role_items);

  Status add_message(int64_t start, int64_t to_role, int64_t from_role, const std::string& text, int64_t at);
  // (id, from_role, text, at), oldest first.
  struct MessageRow {
    int64_t id = 0, from_role = 0, at = 0;
    std::string text;
  };
  Result<std::vector<MessageRow>> messages(int64_t start, int64_t to_role);

 private:
  SqliteDb* db_;
};

// Pays a contest that has ended, once, in one transaction: ranking 1 by preliminary
// totals, 2 by the finalists' votes, 3 by flowers and eggs given (rank 0 for every
// other entrant), each tie to the earlier to reach the value, then the lower role id.
// A contest paid before (or unknown) is left alone.
Status pay_contest(SqliteDb& db, const modules::fashion_contest::ContestTables& tables, int64_t start);

}  // namespace court::localservice
