// The contest's rules over its records.
#include "modules/fashion_contest/contest_rules.h"

#include <algorithm>

#include "base/arith.h"
#include "base/utf8.h"

namespace court::modules::fashion_contest {

namespace {
}  // namespace

// Lookups and arithmetic over loaded tables and plain values; no table is changed, and the one
// thing that moves on between calls is the random source a line draw takes from. Table lookups
// scan row by row and mostly hand back pointers, references or spans into the caller's tables,
// which must outlive the result. A missing row comes back as null, an empty span, nullopt or a
// verdict, not as an error. Scoring, phases and rankings are computed afresh from their arguments.
const MatchRater* find_rater(const ContestTables& t, int32_t id) {
  for (const auto& r : t.raters) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

bool backable(int32_t rater_id) {
  return rater_id >= ContestConstants::kFirstRater && rater_id <= ContestConstants::kLastRater;
}

// Bounds are exclusive and the first match wins, so groups must ascend: with bounds 1000, 3000 and
// 5000, a score of 1000 falls in the second group.
const ScoreBand* band_for(const BandLines& bands, int64_t score) {
  for (const auto& b : bands) {
    if (score < b.bound) return &b;
  }
  // At or past the last bound no group's bound is above the score: the last group
  // answers, so every score from 5000 up takes the third.
  return bands.empty() ? nullptr : &bands.back();
}

const std::string& draw_line(const LineList& lines, Random& random) {
  // The result is a reference, so the empty case needs a string that outlives the call.
  static const std::string kNone;
  if (lines.empty()) return kNone;
  return lines[random.below(lines.size())];
}

std::span<const int32_t> pool(const ContestTables& t, int which) {
  // `which` counts from 1 and picks by position in the table. Zero must be refused before the
  // subtraction below, which would wrap.
  if (which < 1 || static_cast<size_t>(which) > t.pools.size()) return {};
  return t.pools[static_cast<size_t>(which) - 1].subject;
}

PurchaseDecision decide_purchase(const ContestTables& t, Gift kind, int32_t nth, int32_t vip) {
  PurchaseDecision d;
  d.nth = nth;
  const MatchPurchase* row = nullptr;
  // No break: of two rows with the same count, the later one wins.
  for (const auto& p : t.purchases) {
    if (p.count == nth) row = &p;
  }
  if (row) {
    d.cost = row->cost;
    d.grant = kind == Gift::flower ? row->flower_count : row->egg_count;
  }
  const MatchVipBuy* cap = nullptr;
  for (const auto& v : t.vip_buys) {
    if (v.num == vip) cap = &v;
  }
  // A VIP level past the table keeps the top row's caps.
  if (!cap && !t.vip_buys.empty() && vip > t.vip_buys.back().num) cap = &t.vip_buys.back();
  d.vip_cap = cap ? (kind == Gift::flower ? cap->flower : cap->egg) : 0;
  // The cap is judged before the row: with a cap of 5 and no row 6, purchase 6 is at_vip_cap; with
  // a cap of 8 it is no_row. Cost and grant are filled in even when the verdict refuses.
  if (d.vip_cap <= 0) {
    d.verdict = PurchaseVerdict::vip_none;
  } else if (nth > d.vip_cap) {
    d.verdict = PurchaseVerdict::at_vip_cap;
  } else if (!row) {
    d.verdict = PurchaseVerdict::no_row;
  } else {
    d.verdict = PurchaseVerdict::allowed;
  }
  return d;
}

std::optional<int32_t> limit_at(const ContestTables& t, int32_t num) {
  for (const auto& l : t.limits) {
    if (l.num == num) return l.limit;
  }
  return std::nullopt;
}

int32_t answer_reward_type(int stars) {
  if (stars >= 3) return 1;
  if (stars >= 1) return 2;
  return 3;
}

const MatchAnswerReward* answer_reward(const ContestTables& t, int32_t type) {
  for (const auto& r : t.answer_rewards) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

AnswerScore score_answer(int64_t dress_score, int stars, int64_t seconds, bool backed_best) {
  AnswerScore s;
  s.dress = dress_score;
  s.stars = stars;
  // Negative seconds count as 0, so time score stays within 0 to 600. A dress score of 1234 after
  // 45 seconds with the best rater backed gives 1234 + 555 + 246 = 2035.
  s.time_score = std::max<int64_t>(0, ContestConstants::kTimeAllowance - std::max<int64_t>(0, seconds));
  s.bonus = backed_best ? floor_div(dress_score, ContestConstants::kBestBonusDivisor) : 0;
  s.total = s.dress + s.time_score + s.bonus;
  s.good = stars >= ContestConstants::kGoodStars;
  return s;
}

const MatchRankReward* rank_reward(const ContestTables& t, int32_t type, int32_t place) {
  const MatchRankReward* unplaced = nullptr;
  for (const auto& r : t.rank_rewards) {
    if (r.type != type) continue;
    if (place > 0 && r.rank == place) return &r;
    // Only noted, since the exact place may still follow.
    if (r.rank == 0) unplaced = &r;
  }
  return unplaced;
}

std::string_view phase_name(Phase phase) {
  switch (phase) {
    case Phase::preliminary: return "preliminary";
    case Phase::final: return "final";
    case Phase::results: return "results";
  }
  return "results";
}

std::optional<PhaseAt> phase_at(const ContestWindow& w, int64_t local_minute) {
  if (w.weekdays.empty() || w.start >= w.end) return std::nullopt;
  auto runs_on = [&w](int64_t day) {
    // The second modulo keeps days before 1970 in range: day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    const int weekday = static_cast<int>(((day % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return std::find(w.weekdays.begin(), w.weekdays.end(), weekday) != w.weekdays.end();
  };
  const int64_t today = floor_div(local_minute, 1440);
  // The latest start at or before the moment: within the last week and a day.
  int64_t day = today;
  while (!(runs_on(day) && day * 1440 + w.start <= local_minute)) --day;
  int64_t next = day + 1;
  while (!runs_on(next)) ++next;
  PhaseAt p;
  p.contest_start = day * 1440 + w.start;
  p.final_start = day * 1440 + std::clamp(w.final_start, w.start, w.end);
  p.end = day * 1440 + w.end;
  p.next_start = next * 1440 + w.start;
  // Each phase includes its first minute and excludes its last bound: at `end` exactly, results
  // have begun.
  p.phase = local_minute < p.final_start ? Phase::preliminary : local_minute < p.end ? Phase::final : Phase::results;
  return p;
}

int32_t best_rater(std::span<const RaterScore> scores) {
  const RaterScore* best = nullptr;
  for (const auto& s : scores) {
    if (!best || s.score > best->score || (s.score == best->score && s.rater_id < best->rater_id)) best = &s;
  }
  return best ? best->rater_id : 0;
}

std::vector<Placed> rank_entrants(std::vector<Entrant> entrants) {
  std::sort(entrants.begin(), entrants.end(), [](const Entrant& a, const Entrant& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.reached_at != b.reached_at) return a.reached_at < b.reached_at;
    return a.role_id < b.role_id;
  });
  std::vector<Placed> out;
  out.reserve(entrants.size());
  for (size_t i = 0; i < entrants.size(); ++i) {
    // Places are never shared: two entrants at 50 take places 1 and 2.
    out.push_back({entrants[i].role_id, entrants[i].value, static_cast<int32_t>(i + 1)});
  }
  return out;
}

bool player_text_ok(std::string_view text, size_t max_chars) {
  if (text.empty() || utf8::first_invalid_or_c1(text)) return false;
  const size_t n = utf8::length(text);
  if (n > max_chars) return false;
  // Unsigned matters: as negative signed chars, the bytes of non-ASCII characters would fall below
  // 0x20 and be refused.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  // U+2028 and U+2029 break lines like a control character.
  return text.find("\xe2\x80\xa8") == std::string_view::npos && text.find("\xe2\x80\xa9") == std::string_view::npos;
}

}  // namespace court::modules::fashion_contest
