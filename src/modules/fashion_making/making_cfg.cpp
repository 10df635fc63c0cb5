// The fashion-making activity's notation, bindings and the reading of all its tables.
#include "modules/fashion_making/making_cfg.h"

#include <chrono>

#include "common/data_manager.h"
#include "common/table_read.h"

namespace court::modules::fashion_making {

using common::CellForm;
using common::NotationValue;

namespace {

Error fail_at(int column, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, column}); }

// Both bounds are inclusive and are tested before the narrowing cast, so an oversized number is
// refused rather than wrapped. That holds only while the bounds themselves fit int32_t.
Result<int32_t> whole(const NotationValue& v, const char* what, int64_t least, int64_t most) {
  if (!v.is_integer()) return fail_at(v.column, std::string(what) + " must be a whole number");
  if (v.integer < least || v.integer > most) {
    return fail_at(v.column, std::string(what) + " must be " + std::to_string(least) + " to " + std::to_string(most));
  }
  return static_cast<int32_t>(v.integer);
}

// Catches what the separate ranges cannot, month lengths and leap years: 2023,2,29 has a valid
// month and day but is refused here.
bool real_date(int32_t y, int32_t m, int32_t d) {
  const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                        std::chrono::day(static_cast<unsigned>(d))};
  return ymd.ok();
}

}  // namespace

Result<FixedDateTime> read_fixed_date_time(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // The sizes are tested before the elements they guard, so short-circuiting keeps the indexing in
  // range for an empty or short cell.
  if (n->size() != 2 || !(*n)[0].is_group() || !(*n)[1].is_group() || (*n)[0].items.size() != 3 ||
      (*n)[1].items.size() != 3) {
    // An empty cell has no first value to point at, so the error falls back to column 1.
    return fail_at(n->empty() ? 1 : (*n)[0].column, "expected {year,month,day},{hour,minute,second}");
  }
  const auto& date = (*n)[0].items;
  const auto& time = (*n)[1].items;
  FixedDateTime t;
  // Holds references into the parsed notation and into t, so the loop below writes straight into
  // the result.
  struct Part {
    const NotationValue& v;
    const char* what;
    int64_t least, most;
    int32_t& out;
  };
  const Part parts[] = {{date[0], "a year", 1970, 9999, t.year},   {date[1], "a month", 1, 12, t.month},
                        {date[2], "a day", 1, 31, t.day},          {time[0], "an hour", 0, 23, t.hour},
                        {time[1], "a minute", 0, 59, t.minute},    {time[2], "a second", 0, 59, t.second}};
  // Parts are read in written order and the first bad one ends the read: {2024,13,40} reports the
  // month, not the day.
  for (const Part& p : parts) {
    auto v = whole(p.v, p.what, p.least, p.most);
    if (!v.ok()) return v.error();
    p.out = *v;
  }
  // Runs after the loop because it needs all three date parts filled and in range.
  if (!real_date(t.year, t.month, t.day)) return fail_at(date[2].column, "no such day in that month");
  return t;
}

// Expects a real date, as read_fixed_date_time returns; a default FixedDateTime has month 0 and
// day 0 and names no moment. With an offset of 28800, 1970-01-02 08:00:00 gives 86400 + 28800 -
// 28800 = 86400.
int64_t fixed_unix_seconds(const FixedDateTime& t, int64_t zone_offset) {
  const std::chrono::sys_days days{std::chrono::year_month_day{
      std::chrono::year(t.year), std::chrono::month(static_cast<unsigned>(t.month)),
      std::chrono::day(static_cast<unsigned>(t.day))}};
  // The day count is widened first because days times 86400 outgrows 32 bits for dates from 2038
  // on.
  const int64_t local = static_cast<int64_t>(days.time_since_epoch().count()) * 86400 + t.hour * 3600 +
                        t.minute * 60 + t.second;
  // A zone east of UTC reaches a given clock time earlier, so its positive offset is subtracted.
  return local - zone_offset;
}

const common::TableBinding<FeastMain>& feast_main_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastMain> b("festival_act_fashion_feast_main");
    b.field<CellForm::integer>("rank", &FeastMain::rank)
        .field<CellForm::integer>("type", &FeastMain::type)
        .field<CellForm::integer>("rank_id", &FeastMain::rank_id)
        .field<CellForm::integer>("male_fashion_id", &FeastMain::male_fashion_id)
        .field<CellForm::integer>("female_fashion_id", &FeastMain::female_fashion_id)
        .field<CellForm::text>("desc_female", &FeastMain::desc_female)
        .field<CellForm::text>("desc_male", &FeastMain::desc_male)
        .field<CellForm::integer>("is_origin", &FeastMain::is_origin)
        .field<CellForm::item_list>("mun", &FeastMain::mun)
        .line(&FeastMain::line);
    return b;
  }();
  return kBinding;
}

// The meaning of `list` depends on `type`: tags for types 1 and 3, occasions for types 2 and 4.
const common::TableBinding<FeastFeature>& feast_features_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastFeature> b("festival_act_fashion_feast_features");
    b.field<CellForm::integer>("type", &FeastFeature::type)
        .field<CellForm::id_list>("list", &FeastFeature::list)
        .field<CellForm::integer>("num", &FeastFeature::num)
        .line(&FeastFeature::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastScore>& feast_score_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastScore> b("festival_act_fashion_feast_score");
    b.field<CellForm::integer>("id", &FeastScore::id)
        .field<CellForm::integer>("score", &FeastScore::score)
        .line(&FeastScore::line);
    return b;
  }();
  return kBinding;
}

// `desc` and `color` both follow from `score`, and check_ladder compares them, so a changed
// threshold means editing all three columns.
const common::TableBinding<FeastReward>& feast_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastReward> b("festival_act_fashion_feast_reward");
    b.field<CellForm::text>("desc", &FeastReward::desc)
        .field<CellForm::integer>("score", &FeastReward::score)
        .field<CellForm::item_list>("reward", &FeastReward::reward)
        .field<CellForm::integer>("color", &FeastReward::color)
        .line(&FeastReward::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastRank>& feast_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastRank> b("festival_act_fashion_feast_rank");
    b.field<CellForm::integer>("rank", &FeastRank::rank)
        .field<CellForm::item_list>("reward", &FeastRank::reward)
        .line(&FeastRank::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastStory>& feast_story_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastStory> b("festival_act_fashion_feast_story");
    b.field<CellForm::integer>("id", &FeastStory::id)
        .field<CellForm::integer>("story", &FeastStory::story)
        .line(&FeastStory::line);
    return b;
  }();
  return kBinding;
}

// The custom parser refuses an impossible date while the table is being read, before it can reach
// fixed_unix_seconds.
const common::TableBinding<FeastTime>& feast_time_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastTime> b("festival_act_fashion_feast_time");
    b.field("time", "fixed date-time", &read_fixed_date_time, &FeastTime::time).line(&FeastTime::line);
    return b;
  }();
  return kBinding;
}

// Takes the table name from MakingTalkSource::kName, so the source and its binding cannot name
// different tables.
const common::TableBinding<component::story::DialogueRow>& making_talk_binding() {
  static const auto kBinding = component::story::dialogue_table_binding(std::string(MakingTalkSource::kName));
  return kBinding;
}

Result<std::vector<component::story::Dialogue>> MakingTalkSource::dialogues(common::DataManager& data) const {
  return component::story::read_dialogue_table(data, making_talk_binding());
}

// Rows gather in a local, so a failure returns only the error and never a partly filled set.
Result<MakingTables> load_making_tables(common::DataManager& data) {
  MakingTables t;
  if (Status st = common::read_into(feast_main_binding(), data, t.main); !st.ok()) return st.error();
  if (Status st = common::read_into(feast_features_binding(), data, t.features); !st.ok()) return st.error();
  if (Status st = common::read_into(feast_score_binding(), data, t.scores); !st.ok()) return st.error();
  if (Status st = common::read_into(feast_reward_binding(), data, t.ladder); !st.ok()) return st.error();
  if (Status st = common::read_into(feast_rank_binding(), data, t.ranks); !st.ok()) return st.error();
  if (Status st = common::read_into(feast_story_binding(), data, t.stories); !st.ok()) return st.error();
  std::vector<FeastTime> times;
  if (Status st = common::read_into(feast_time_binding(), data, times); !st.ok()) return st.error();
  // Zero rows would make front() undefined, and with several there would be no telling which one
  // closes the activity.
  if (times.size() != 1) {
    return Error("festival_act_fashion_feast_time: expected one row, found " + std::to_string(times.size()));
  }
  t.closes = times.front().time;
  return t;
}

}  // namespace court::modules::fashion_making
