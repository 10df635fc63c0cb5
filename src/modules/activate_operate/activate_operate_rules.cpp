// The timed operations' rules.
#include "modules/activate_operate/activate_operate_rules.h"

#include <algorithm>
#include <charconv>

namespace court::modules::activate_operate {

// Only n - 1 steps are added, so the first draw costs fee_min, and an n below 1 is priced like the
// first. With fee_min 10, fee_step 5 and fee_max 50, room is 9; draw 20 asks for 19 steps, takes
// 9, gets 55 and is held to 50, or 25 when halved.
int64_t cat_paid_price(const CatParams& cat, int64_t n, bool lucky_halved) {
  const int64_t steps = std::max<int64_t>(0, n - 1);
  // Capped before multiplying so a long day cannot overflow.
  const int64_t room = cat.fee_step > 0 ? (cat.fee_max - cat.fee_min) / cat.fee_step + 1 : 0;
  const int64_t price = std::min(cat.fee_max, cat.fee_min + cat.fee_step * std::min(steps, room));
  return lucky_halved ? price / 2 : price;
}

// The max with 0 keeps the yield flat up to below_lev. With 1000 coin, a step of 50 and below_lev
// 30, level 20 yields 1000 and level 33 yields 1150.
int64_t cat_yield(const CatParams& cat, int level) {
  return cat.below_lev_coin + cat.beyond_lev_coin_step * std::max(0, level - cat.below_lev);
}

Result<int32_t> cat_multiplier(const CatParams& cat, Random& random) { return common::draw(cat.crit_rate, random); }

CatNext cat_next(const CatParams& cat, const CatDay& day, int64_t now, bool lucky_halved) {
  CatNext out;
  out.free_left = std::max(0, cat.free_draw_num - day.free_used);
  if (out.free_left > 0) {
    // last_free_at means nothing before the day's first free draw, so that draw is due at once.
    const int64_t due = day.free_used == 0 ? now : day.last_free_at + cat.free_wait;
    if (now >= due) {
      out.free = true;
      return out;
    }
    out.wait = due - now;
  }
  // Reached both when no free draw is left and while one is still waiting, so a waiting result
  // carries wait and a paid price together. The +1 turns the draws already paid into the number of
  // the next one.
  out.price = cat_paid_price(cat, day.paid_used + 1, lucky_halved);
  return out;
}

std::optional<int64_t> fixed_gold_of_day(const std::vector<common::SpanAmount>& spans, int64_t day) {
  for (const common::SpanAmount& s : spans) {
    // Both ends of a span belong to it, and where spans overlap the earlier one in the list wins.
    if (s.from <= day && day <= s.to) return s.amount;
  }
  return std::nullopt;
}

std::vector<common::CountReward> signin_totals_at(const std::vector<common::CountReward>& totals, int64_t days) {
  std::vector<common::CountReward> out;
  for (const common::CountReward& t : totals) {
    if (days >= t.n) out.push_back(t);
  }
  return out;
}

std::vector<common::TargetTier> tiers_reached(const std::vector<common::TargetTier>& tiers, int64_t value) {
  std::vector<common::TargetTier> out;
  for (const common::TargetTier& t : tiers) {
    if (value >= t.threshold) out.push_back(t);
  }
  return out;
}

std::vector<common::RankRow> charge_rank_sheet(const std::vector<ChargeRankRow>& rows) {
  std::vector<common::RankRow> out;
  for (const ChargeRankRow& r : rows) out.push_back({{r.rank, r.rank}, r.reward, r.limit});
  return out;
}

std::vector<common::RankPlace> topup_ranking(const std::vector<ChargeRankRow>& rows,
                                             std::vector<common::RankEntrant> entrants) {
  return common::rank_entrants(std::move(entrants), common::place_minimums(charge_rank_sheet(rows), false));
}

std::vector<common::RankPlace> race_ranking(int32_t places, std::vector<common::RankEntrant> entrants) {
  // A negative count must become 0 before the cast, or size_t would turn it into a huge vector
  // length.
  return common::rank_entrants(std::move(entrants), std::vector<int64_t>(static_cast<size_t>(std::max(0, places)), 0));
}

GroupPrice group_buy_price(const GroupBuyRow& goods, int64_t buyers) {
  GroupPrice out;
  for (const common::DiscountStep& s : goods.discount) {
    // There is no break, so the last matching step wins and the steps must ascend by buyers. At 85
    // percent a price of 150 is exactly 127.5 and charges 127.
    if (buyers >= s.buyers) out.percent = s.percent;
  }
  out.exact = Decimal::from_units(static_cast<int64_t>(goods.price) * out.percent, 2);
  out.charged = out.exact.to_integer(Rounding::floor);
  return out;
}

std::string price_text(const Decimal& d) {
  std::string s = d.to_string();
  // Without a point the zeros belong to the number: stripping them would turn "1350" into "135".
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::optional<int32_t> count_range(const std::vector<CountRangeRow>& ranges, int64_t n) {
  if (n < 1) return std::nullopt;
  for (size_t i = 0; i < ranges.size(); ++i) {
    // The id is the row's inclusive upper bound, so rows must ascend. With bounds 10, 50 and 100 a
    // count of 11 gives 2, the row's position and not its id.
    if (ranges[i].id >= n) return static_cast<int32_t>(i + 1);
  }
  return std::nullopt;
}

const OperateTab* find_tab(const std::vector<OperateTab>& tabs, const std::string& arg) {
  int32_t type = 0;
  auto res = std::from_chars(arg.data(), arg.data() + arg.size(), type);
  // The whole argument must be digits that fit; "21x" is compared as a word instead.
  const bool numeric = !arg.empty() && res.ec == std::errc() && res.ptr == arg.data() + arg.size();
  for (const OperateTab& t : tabs) {
    if (numeric ? t.type == type : t.word == arg) return &t;
  }
  return nullptr;
}

TabChoice choose_tab(const std::vector<OperateTab>& tabs, const std::vector<int32_t>& running, const std::string& arg) {
  TabChoice out;
  auto runs = [&](int32_t type) { return std::find(running.begin(), running.end(), type) != running.end(); };
  if (!arg.empty()) {
    const OperateTab* named = find_tab(tabs, arg);
    if (!named) {
      out.unknown = true;
    } else if (runs(named->type)) {
      out.type = named->type;
      return out;
    } else {
      out.not_running = true;
    }
  }
  // Reached with an empty, unknown or idle argument. The order of tabs decides, not that of
  // running, and a flag set above stays set beside the type chosen here.
  for (const OperateTab& t : tabs) {
    if (runs(t.type)) {
      out.type = t.type;
      break;
    }
  }
  return out;
}

}  // namespace court::modules::activate_operate
