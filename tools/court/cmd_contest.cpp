// `court contest phase|band|answer|buy|reward`: the fashion contest's rules over the
// shipped tables, one line per result.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "modules/activity/activity_cfg.h"
#include "modules/fashion_contest/contest_rules.h"
#include "moment.h"

namespace court::cli {

namespace fc = modules::fashion_contest;

// Answers one of five questions about the fashion contest and prints the result line by line. The
// first positional word picks the branch in cmd_contest, after the word count is checked and the
// contest tables are loaded. The phase branch also reads the activity calendar, and the answer
// branch the subject's star thresholds. Moments travel as minutes since 1970 in a single zone:
// local_minute makes them from text, phase_at works on them, and moment_text turns them back into
// dates.
const CommandSpec& contest_spec() {
  static const CommandSpec kSpec{
      "contest",
      "contest phase --at \"YYYY-MM-DD HH:MM\" | band RATER SCORE [--seed N] | answer SUBJECT SCORE SECONDS [--best] | "
      "buy N [--egg] [--vip V] | reward TYPE PLACE",
      "the fashion contest's rules over the shipped tables",
      {{"at", "\"YYYY-MM-DD HH:MM\"", "a moment in the service's zone"},
       {"seed", "N", "the seed of the line draws (default 1)"},
       {"best", "", "the backed rater is the best rater"},
       {"egg", "", "eggs (else flowers)"},
       {"vip", "V", "the VIP level (default 0)"},
       data_option(),
       root_option()},
      "0 printed, 1 a value the data refuses or tables that do not load, 2 bad usage",
      "phase: the phase at the moment (the final from 16:00), the contest's start, final, end and next start\n"
      "band: the band the score falls in, the emperor's verdict line and the rater's reply\n"
      "answer: stars need the subject's thresholds; prints stars, time score, bonus, total, good or poor, reward\n"
      "buy: the N-th purchase's price, whether the VIP level allows it, and the giving limit after it\n"
      "reward: the reward of a place of ranking TYPE (1-3), rank 0's for an unplaced entrant, or none"};
  return kSpec;
}

namespace {

// "YYYY-MM-DD HH:MM" as minutes since 1970-01-01 00:00 of the same zone.
std::optional<int64_t> local_minute(const std::string& t) {
  auto m = read_local_moment(t);
  if (!m) return std::nullopt;
  // Whole days become minutes and the minute of the day is added: 1970-01-02 01:30 is 1 * 1440 +
  // 90 = 1530.
  return m->day * 1440 + m->minute;
}

// The inverse of local_minute, done with integer arithmetic alone so that no time zone of the
// machine can shift the result. It expects minutes from 0 on, because / and % round toward zero.
std::string moment_text(int64_t minute) {
  // Counts days from 0000-03-01 instead of 1970-01-01, which lies 719468 days later. With years
  // starting in March, the leap day falls at the very end of a year and does not disturb the month
  // arithmetic.
  const int64_t z = minute / 1440 + 719468;
  // An era is the Gregorian cycle of 400 years, 146097 days. The adjustment for a negative z makes
  // the division round down instead of toward zero.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365: one for every four years, with the century
  // years put back and the last day of the era held in year 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and each run of five from there has 153 days (31+30+31+30+31).
  // For 1970-01-01, doy is 306, so mp is 1532 / 153 = 10, which becomes month 1, and the day is
  // 306 - 306 + 1 = 1.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  // January and February belong to the March-based year that began before them, so they add one.
  // Minute 0 has era 4 and yoe 369, which makes 1969, and month 1 lifts it to 1970.
  const int64_t y = yoe + era * 400 + (m <= 2);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(minute % 1440 / 60),
                static_cast<long long>(minute % 60));
  return buf;
}

std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& i : items) {
    // Two items print as "{5,2},{7,1}", id before count; the comma is left out while out is empty.
    out += (out.empty() ? "{" : ",{") + std::to_string(i.item_id) + "," + std::to_string(i.count) + "}";
  }
  return out.empty() ? "none" : out;
}

std::optional<int64_t> number_in(const std::string& text, int64_t lo, int64_t hi) {
  auto v = whole_number(text);
  // Both ends of the range are allowed. Unreadable text and a number out of range give the same
  // empty result, so a caller needs one test, and the hi it passes is what keeps its later cast to
  // int32_t lossless.
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

}  // namespace

// The word count is checked before the tables load, but numbers and option values are checked
// inside the branches. Tables that do not load therefore give 1 even when a number is also bad.
int cmd_contest(const Argv& argv) {
  auto args = parse_args(argv, contest_spec());
  if (!args) return args.exit_code;
  if (args->positional.empty()) return usage_error("court contest takes phase, band, answer, buy or reward");
  const std::string what = args->positional[0];
  // Counts the query word too, so "band 10001 500" wants 3. Zero marks an unknown word. The size
  // check against it is what lets the branches index p[1] to p[3] without asking again.
  const size_t want = what == "phase" ? 1 : what == "band" || what == "reward" ? 3 : what == "answer" ? 4 : what == "buy" ? 2 : 0;
  if (want == 0) return usage_error("unknown contest query '" + what + "'");
  if (args->positional.size() != want) return usage_error("court contest " + what + ": wrong number of arguments");
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = fc::ContestTables::load(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  const auto& p = args->positional;

  if (what == "phase") {
    auto at = args->get("at");
    if (!at) return usage_error("--at \"YYYY-MM-DD HH:MM\" is required");
    auto minute = local_minute(*at);
    if (!minute) return usage_error("--at takes \"YYYY-MM-DD HH:MM\", not '" + *at + "'");
    auto calendar = modules::activity::activity_limit_binding().load(data);
    if (!calendar.ok()) {
      std::fprintf(stderr, "%s\n", calendar.error().format().c_str());
      return 1;
    }
    const modules::activity::CalendarEntry* row = nullptr;
    for (const auto& e : *calendar) {
      // The loop does not stop at a match, so the last row with id 6 would win. row points into
      // calendar, which has to stay alive until phase_at has been called.
      if (e.id == 6) row = &e;
    }
    if (!row) {
      std::fprintf(stderr, "error: activity_limit has no row 6 (the contest)\n");
      return 1;
    }
    // The weekdays, start and end come from the calendar row, while the final's start is a
    // constant of the contest rules.
    auto ph = fc::phase_at(fc::ContestWindow{row->day.days, row->time.start, fc::ContestConstants::kFinalStartMinute,
                                             row->time.end},
                           *minute);
    if (!ph) {
      std::fprintf(stderr, "error: the contest's calendar row names no weekday\n");
      return 1;
    }
    std::printf("phase %s\n", std::string(fc::phase_name(ph->phase)).c_str());
    std::printf("contest %s, final %s, end %s\n", moment_text(ph->contest_start).c_str(),
                moment_text(ph->final_start).c_str(), moment_text(ph->end).c_str());
    std::printf("next %s\n", moment_text(ph->next_start).c_str());
    return 0;
  }

  if (what == "band") {
    auto rater_id = number_in(p[1], 1, INT32_MAX);
    auto score = number_in(p[2], 0, INT64_MAX / 2);
    auto seed = number_in(args->get_or("seed", "1"), 0, INT64_MAX);
    if (!rater_id || !score || !seed) return usage_error("band takes a rater id, a score from 0 and --seed N from 0");
    // Being backable is a rule of its own, apart from having a row, so an id can pass here and
    // still fail the lookup below.
    if (!fc::backable(static_cast<int32_t>(*rater_id))) {
      std::fprintf(stderr, "error: %s is no rater to back (10001-10006)\n", p[1].c_str());
      return 1;
    }
    const fc::MatchRater* rater = fc::find_rater(*tables, static_cast<int32_t>(*rater_id));
    const fc::MatchRater* emperor = fc::find_rater(*tables, fc::ContestConstants::kEmperor);
    if (!rater || !emperor) {
      std::fprintf(stderr, "error: fashion_match_rater has no row %s or no emperor's row\n", p[1].c_str());
      return 1;
    }
    // The same score is placed twice, in the rater's bands and in the emperor's. The bound printed
    // below is the rater's; the emperor's band only supplies the verdict line.
    const fc::ScoreBand* band = fc::band_for(rater->normal, *score);
    const fc::ScoreBand* verdict = fc::band_for(emperor->normal, *score);
    if (!band || !verdict) {
      std::fprintf(stderr, "error: the rater has no score bands\n");
      return 1;
    }
    // One generator serves both draws, the emperor's first. The order is part of what a seed
    // means: swapping the draws could change the lines printed for the same seed.
    SeededRandom random(static_cast<uint64_t>(*seed));
    std::printf("bound %d\n", band->bound);
    std::printf("emperor: %s\n", fc::draw_line(verdict->lines, random).c_str());
    std::printf("rater %d: %s\n", rater->id, fc::draw_line(band->lines, random).c_str());
    return 0;
  }

  if (what == "answer") {
    auto subject = number_in(p[1], 1, INT32_MAX);
    // Score and seconds are each held to a quarter of the int64_t range, so adding the two can not
    // overflow.
    auto score = number_in(p[2], 0, INT64_MAX / 4);
    auto seconds = number_in(p[3], 0, INT64_MAX / 4);
    if (!subject || !score || !seconds) return usage_error("answer takes a subject id, a score and seconds, each from 0");
    const auto pool = fc::pool(*tables, fc::ContestConstants::kQuestionPool);
    // A subject outside the pool is refused even if the score table has a row for it.
    if (std::find(pool.begin(), pool.end(), static_cast<int32_t>(*subject)) == pool.end()) {
      std::fprintf(stderr, "error: %s is not in the question pool\n", p[1].c_str());
      return 1;
    }
    auto base = data.get("fashion_score_score_base");
    // A table that does not load, a missing row and a missing column all end in the one error
    // below; the ok() tests keep a failed load from being dereferenced.
    const common::ConfigRow* row = base.ok() ? (*base)->find(static_cast<int32_t>(*subject)) : nullptr;
    auto col = base.ok() ? (*base)->column("score_star") : std::nullopt;
    if (!row || !col) {
      std::fprintf(stderr, "error: subject %s has no row in fashion_score_score_base\n", p[1].c_str());
      return 1;
    }
    auto stars_of = common::read_form<common::CellForm::star_values>(row->str_at(*col));
    // Two things can be absent: the cell may not read as star values, or it may read but hold
    // none. Hence the double dereference further down.
    if (!stars_of.ok() || !stars_of->has_value()) {
      std::fprintf(stderr, "error: subject %s has no star thresholds\n", p[1].c_str());
      return 1;
    }
    const auto& sv = **stars_of;
    // Each threshold reached adds one star. With thresholds 100, 200 and 300, a score of 250 gives
    // 2 and exactly 300 gives 3.
    const int stars = (*score >= sv.for_stars(1)) + (*score >= sv.for_stars(2)) + (*score >= sv.for_stars(3));
    const fc::AnswerScore s = fc::score_answer(*score, stars, *seconds, args->has("best"));
    const int32_t type = fc::answer_reward_type(stars);
    const fc::MatchAnswerReward* reward = fc::answer_reward(*tables, type);
    std::printf("stars %d\n", stars);
    std::printf("time score %lld, bonus %lld, total %lld\n", static_cast<long long>(s.time_score),
                static_cast<long long>(s.bonus), static_cast<long long>(s.total));
    std::printf("%s\n", s.good ? "good" : "poor");
    if (reward) {
      std::printf("reward type %d: %d flowers, %d eggs, %s\n", type, reward->flower_count, reward->egg_count,
                  items_text(reward->reward).c_str());
    } else {
      std::printf("reward type %d: none\n", type);
    }
    return 0;
  }

  if (what == "buy") {
    auto nth = number_in(p[1], 1, INT32_MAX);
    auto vip = number_in(args->get_or("vip", "0"), 0, 1000);
    if (!nth || !vip) return usage_error("buy takes a purchase number from 1 and --vip V from 0");
    const fc::PurchaseDecision d = fc::decide_purchase(*tables, args->has("egg") ? fc::Gift::egg : fc::Gift::flower,
                                                       static_cast<int32_t>(*nth), static_cast<int32_t>(*vip));
    const char* kind = args->has("egg") ? "eggs" : "flowers";
    // Printed before the verdict is looked at, so a refused purchase still shows its price.
    std::printf("price %s\n", d.cost.empty() ? "none" : items_text(d.cost).c_str());
    // A refusal over the VIP level is a normal answer: it goes on to the giving limit and returns
    // 0. Only a purchase without a row ends here with 1.
    switch (d.verdict) {
      case fc::PurchaseVerdict::allowed: std::printf("allowed: grants %d %s\n", d.grant, kind); break;
      case fc::PurchaseVerdict::vip_none: std::printf("refused: VIP %lld buys no %s\n", static_cast<long long>(*vip), kind); break;
      case fc::PurchaseVerdict::at_vip_cap:
        std::printf("refused: VIP %lld buys at most %d purchases of %s\n", static_cast<long long>(*vip), d.vip_cap, kind);
        break;
      case fc::PurchaseVerdict::no_row:
        std::fprintf(stderr, "error: fashion_match_popularity_buy has no purchase %lld\n", static_cast<long long>(*nth));
        return 1;
    }
    // The limit is looked up by the purchase number alone; neither the kind of gift nor the VIP
    // level plays a part.
    if (auto limit = fc::limit_at(*tables, static_cast<int32_t>(*nth))) {
      std::printf("limit %d after %lld purchases\n", *limit, static_cast<long long>(*nth));
    } else {
      std::printf("limit none after %lld purchases\n", static_cast<long long>(*nth));
    }
    return 0;
  }

  // reward TYPE PLACE
  auto type = number_in(p[1], 1, 3);
  // Place 0 is accepted, unlike ranking 0, and goes to rank_reward as it stands.
  auto place = number_in(p[2], 0, INT32_MAX);
  if (!type || !place) return usage_error("reward takes a ranking 1-3 and a place from 0");
  const fc::MatchRankReward* r = fc::rank_reward(*tables, static_cast<int32_t>(*type), static_cast<int32_t>(*place));
  // No matching reward is an answer and not an error, so the command still returns 0.
  if (!r) {
    std::printf("none\n");
  } else if (r->rank != 0) {
    std::printf("rank %d: %s\n", r->rank, items_text(r->reward).c_str());
  } else {
    std::printf("rank 0 (unplaced): %s\n", items_text(r->reward).c_str());
  }
  return 0;
}

}  // namespace court::cli
