// The fashion contest's tables as typed records: raters and their lines, the two
// subject pools, answer rewards, purchases, the giving limit, VIP caps, rank rewards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::fashion_contest {

// A line list: one or more lines, each in double quotes, joined by commas. A line
// holds no double quote.
using LineList = std::vector<std::string>;
Result<LineList> read_line_list(std::string_view text);

// Score band lines: {bound,"line","line"...} groups in ascending bound.
struct ScoreBand {
  int32_t bound = 0;
  LineList lines;
};
using BandLines = std::vector<ScoreBand>;
Result<BandLines> read_band_lines(std::string_view text);

struct MatchRater {  // fashion_match_rater
  int32_t id = 0;
  int32_t npc_id = 0;  // npcId
  int32_t sex = 0;     // 0 a consort, 1 a prince
  LineList unchecked, choose, excellent, badly;
  BandLines normal;
  LineList best;
  int line = 0;
};

struct MatchSubjectPool {  // fashion_match_subject: row 1 the election, row 2 the questions
  std::vector<int32_t> subject;
  int line = 0;
};

struct MatchAnswerReward {  // fashion_match_answer_reward
  int32_t type = 0;
  int32_t flower_count = 0;
  int32_t egg_count = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct MatchPurchase {  // fashion_match_popularity_buy: the `count`-th purchase
  int32_t count = 0;
  std::vector<common::ItemCount> cost;
  int32_t flower_count = 0;
  int32_t egg_count = 0;
  int line = 0;
};

struct MatchLimit {  // fashion_match_ip_limit
  int32_t num = 0;
  int32_t limit = 0;
  int line = 0;
};

struct MatchVipBuy {  // fashion_match_vip_buy: `num` is the VIP level
  int32_t num = 0;
  int32_t flower = 0;
  int32_t egg = 0;
  int line = 0;
};

struct MatchRankReward {  // fashion_match_rank_reward
  int32_t type = 0;  // ranking 1-3
  int32_t rank = 0;  // place from 1; 0 the unplaced
  std::vector<common::ItemCount> reward;
  int line = 0;
};

const common::TableBinding<MatchRater>& fashion_match_rater_binding();
const common::TableBinding<MatchSubjectPool>& fashion_match_subject_binding();
const common::TableBinding<MatchAnswerReward>& fashion_match_answer_reward_binding();
const common::TableBinding<MatchPurchase>& fashion_match_popularity_buy_binding();
const common::TableBinding<MatchLimit>& fashion_match_ip_limit_binding();
const common::TableBinding<MatchVipBuy>& fashion_match_vip_buy_binding();
const common::TableBinding<MatchRankReward>& fashion_match_rank_reward_binding();

// Every contest table, read once.
struct ContestTables {
  std::vector<MatchRater> raters;  // in file order
  std::vector<MatchSubjectPool> pools;
  std::vector<MatchAnswerReward> answer_rewards;
  std::vector<MatchPurchase> purchases;
  std::vector<MatchLimit> limits;
  std::vector<MatchVipBuy> vip_buys;
  std::vector<MatchRankReward> rank_rewards;

  static Result<ContestTables> load(common::DataManager& data);
};

}  // namespace court::modules::fashion_contest
