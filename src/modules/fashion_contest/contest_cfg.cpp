// Readers of the contest's line notations and the bindings of its tables.
#include "modules/fashion_contest/contest_cfg.h"

#include "base/utf8.h"

namespace court::modules::fashion_contest {

namespace {

// A cursor over a cell that reports errors at the character column it stands on.
class Cursor {
 public:
  // Keeps a view of the cell, not a copy, so the text must outlive the cursor. Copying a cursor is
  // cheap and marks a position to report later.
  explicit Cursor(std::string_view text) : text_(text) {}
  bool done() const { return at_ >= text_.size(); }
  // Gives '\0' past the end, so `take` and the digit loop fail there without a bounds check of
  // their own.
  char peek() const { return done() ? '\0' : text_[at_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  // `at_` counts bytes, while an editor counts characters, so the offset is converted: after
  // multi-byte text such as Chinese the two differ. The file name is left empty and the line is 1,
  // since a cursor knows only its own cell.
  Error fail(std::string message) const {
    return Error(std::move(message), SourcePos{"", 1, utf8::column_of(text_, at_)});
  }
  // "line": the text between two double quotes, not empty.
  Result<std::string> quoted() {
    if (!take('"')) return fail("a line starts with a double quote");
    // There is no escape for a quote, so the next one ends the line. Searching bytes is enough: in
    // UTF-8 no byte of a multi-byte character equals a double quote.
    const size_t end = text_.find('"', at_);
    if (end == std::string_view::npos) return fail("the line has no closing double quote");
    if (end == at_) return fail("a line is empty");
    std::string line(text_.substr(at_, end - at_));
    at_ = end + 1;
    return line;
  }
  // Reads digits only, so a sign or a space is refused as a missing bound.
  Result<int32_t> number() {
    const size_t start = at_;
    int64_t v = 0;
    while (peek() >= '0' && peek() <= '9') {
      v = v * 10 + (text_[at_] - '0');
      // Tested after each digit, so `v` is at most INT32_MAX before the next multiplication and
      // cannot overflow its 64 bits; the final cast loses nothing either.
      if (v > INT32_MAX) return fail("the bound is too large");
      ++at_;
    }
    if (at_ == start) return fail("a group starts with its bound");
    return static_cast<int32_t>(v);
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// Reads quoted lines up to `stop` or the end of the text and leaves `stop` unread for the caller.
// A comma must be followed by another line, so `"a","b",` fails at the quote it expects after the
// last comma.
Result<LineList> lines_until(Cursor& c, char stop) {
  LineList out;
  for (;;) {
    auto line = c.quoted();
    if (!line.ok()) return line.error();
    out.push_back(std::move(*line));
    // The end of the text also ends the list. For a group that lacks its '}' the error then comes
    // from `read_band_lines`, which looks for the brace next.
    if (c.done() || c.peek() == stop) return out;
    if (!c.take(',')) return c.fail("lines are joined by commas");
  }
}

}  // namespace

Result<LineList> read_line_list(std::string_view text) {
  Cursor c(text);
  if (c.done()) return c.fail("a line list holds one line or more");
  // '\0' is what `peek` gives at the end of the text: a bare list has no closing mark and runs to
  // the end of its cell.
  auto out = lines_until(c, '\0');
  if (!out.ok()) return out.error();
  return out;
}

// Reads groups such as {2000,"a","b"},{5000,"c"} and stops at the first fault. An empty cell is an
// error, so a result that reads holds at least one band, and each band at least one line.
Result<BandLines> read_band_lines(std::string_view text) {
  Cursor c(text);
  if (c.done()) return c.fail("score bands hold one group or more");
  BandLines out;
  for (;;) {
    if (!c.take('{')) return c.fail("a group starts with '{'");
    // Kept so that a bound out of order is reported at its first digit; by then `c` has moved past
    // the number.
    const Cursor at_bound = c;
    auto bound = c.number();
    if (!bound.ok()) return bound.error();
    // Strictly rising: after 2000 a second 2000 is refused as well as 1000.
    if (!out.empty() && *bound <= out.back().bound) return at_bound.fail("bounds ascend");
    if (!c.take(',')) return c.fail("the bound is followed by a comma and lines");
    auto lines = lines_until(c, '}');
    if (!lines.ok()) return lines.error();
    if (!c.take('}')) return c.fail("the group has no closing '}'");
    out.push_back({*bound, std::move(*lines)});
    // The text may end only after a whole group. A comma after the last group sends the loop round
    // again, where the missing '{' is reported.
    if (c.done()) return out;
    if (!c.take(',')) return c.fail("groups are joined by commas");
  }
}

// Like the bindings below, built once on first use and returned by reference. Column names are
// spelled as the table has them, hence "npcId" for `npc_id`. Columns in the contest's own
// notations pass their reader along with a name for the notation; `normal` is the only one in
// score bands.
const common::TableBinding<MatchRater>& fashion_match_rater_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MatchRater> b("fashion_match_rater");
    b.field<common::CellForm::integer>("id", &MatchRater::id)
        .field<common::CellForm::integer>("npcId", &MatchRater::npc_id)
        .field<common::CellForm::integer>("sex", &MatchRater::sex)
        .field("unchecked", "line list", &read_line_list, &MatchRater::unchecked)
        .field("choose", "line list", &read_line_list, &MatchRater::choose)
        .field("excellent", "line list", &read_line_list, &MatchRater::excellent)
        .field("badly", "line list", &read_line_list, &MatchRater::badly)
        .field("normal", "score band lines", &read_band_lines, &MatchRater::normal)
        .field("best", "line list", &read_line_list, &MatchRater::best)
        .line(&MatchRater::line);
    return b;
  }();
  return kBinding;
}

// The record has no key column: its pools are told apart by row order alone, so the order of the
// rows must be kept.
const common::TableBinding<MatchSubjectPool>& fashion_match_subject_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MatchSubjectPool> b("fashion_match_subject");
    b.field<common::CellForm::id_list>("subject", &MatchSubjectPool::subject).line(&MatchSubjectPool::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MatchAnswerReward>& fashion_match_answer_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MatchAnswerReward> b("fashion_match_answer_reward");
    b.field<common::CellForm::integer>("type", &MatchAnswerReward::type)
        .field<common::CellForm::integer>("flower_count", &MatchAnswerReward::flower_count)
        .field<common::CellForm::integer>("egg_count", &MatchAnswerReward::egg_count)
        .field<common::CellForm::item_list>("reward", &MatchAnswerReward::reward)
        .line(&MatchAnswerReward::line);
    return b;
  }();
  return kBinding;
}

// `cost` is an item list, so one purchase can ask for several kinds of item.
const common::TableBinding<MatchPurchase>& fashion_match_popularity_buy_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MatchPurchase> b("fashion_match_popularity_buy");
    b.field<common::CellForm::integer>("count", &MatchPurchase::count)
        .field<common::CellForm::item_list>("cost", &MatchPurchase::cost)
        .field<common::CellForm::integer>("flower_count", &MatchPurchase::flower_count)
        .field<common::CellForm::integer>("egg_count", &MatchPurchase::egg_count)
        .line(&MatchPurchase::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MatchLimit>& fashion_match_ip_limit_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MatchLimit> b("fashion_match_ip_limit");
    b.field<common::CellForm::integer>("num", &MatchLimit::num)
        .field<common::CellForm::integer>("limit", &MatchLimit::limit)
        .line(&MatchLimit::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MatchVipBuy>& fashion_match_vip_buy_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MatchVipBuy> b("fashion_match_vip_buy");
    b.field<common::CellForm::integer>("num", &MatchVipBuy::num)
        .field<common::CellForm::integer>("flower", &MatchVipBuy::flower)
        .field<common::CellForm::integer>("egg", &MatchVipBuy::egg)
        .line(&MatchVipBuy::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MatchRankReward>& fashion_match_rank_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MatchRankReward> b("fashion_match_rank_reward");
    b.field<common::CellForm::integer>("type", &MatchRankReward::type)
        .field<common::CellForm::integer>("rank", &MatchRankReward::rank)
        .field<common::CellForm::item_list>("reward", &MatchRankReward::reward)
        .line(&MatchRankReward::line);
    return b;
  }();
  return kBinding;
}

// All or nothing: the tables load one after another and the first that fails gives its error,
// dropping those already read. A caller holding a `ContestTables` from here therefore knows that
// all seven were read. A new table needs its own load and test here, or its vector stays empty
// without an error.
Result<ContestTables> ContestTables::load(common::DataManager& data) {
  ContestTables t;
  auto raters = fashion_match_rater_binding().load(data);
  if (!raters.ok()) return raters.error();
  // Moved out only after the test above, since a failed result holds no rows.
  t.raters = std::move(*raters);
  auto pools = fashion_match_subject_binding().load(data);
  if (!pools.ok()) return pools.error();
  t.pools = std::move(*pools);
  auto answers = fashion_match_answer_reward_binding().load(data);
  if (!answers.ok()) return answers.error();
  t.answer_rewards = std::move(*answers);
  auto buys = fashion_match_popularity_buy_binding().load(data);
  if (!buys.ok()) return buys.error();
  t.purchases = std::move(*buys);
  auto limits = fashion_match_ip_limit_binding().load(data);
  if (!limits.ok()) return limits.error();
  t.limits = std::move(*limits);
  auto vip = fashion_match_vip_buy_binding().load(data);
  if (!vip.ok()) return vip.error();
  t.vip_buys = std::move(*vip);
  auto ranks = fashion_match_rank_reward_binding().load(data);
  if (!ranks.ok()) return ranks.error();
  t.rank_rewards = std::move(*ranks);
  return t;
}

}  // namespace court::modules::fashion_contest
