// The data checks of the timed-operations frame's tables.
#include "modules/activate_operate/activate_operate_check.h"

#include <map>
#include <set>
#include <utility>

#include "common/data_manager.h"
#include "common/view_classes.h"

namespace court::modules::activate_operate {

namespace {

// Reads the frame's six tables and adds their faults to a CheckReport, going on after a faulty row
// so that one run shows as much as it can. check_operate_tables drives it: read fetches a table
// and turns it into typed rows, then that table's check walks the rows. Read keeps the table
// beside its rows because a fault's cell is found by row index and column, so the rows must stay
// in table order. The checks share no state beyond the report they add to.
template <class R>
struct Read {
  const common::ConfigTable* table = nullptr;
  std::vector<R> rows;
};

// A table that cannot be fetched or parsed leaves one entry in the report and gives nullopt, so
// the caller skips that table's checks and goes on to the next.
template <class R>
std::optional<Read<R>> read(common::DataManager& data, const common::TableBinding<R>& b, common::CheckReport& report) {
  auto table = data.get(b.schema().table);
  if (!table.ok()) {
    report.add(table.error());
    return std::nullopt;
  }
  auto rows = b.read(**table);
  if (!rows.ok()) {
    report.add(rows.error());
    return std::nullopt;
  }
  return Read<R>{*table, std::move(*rows)};
}

}  // namespace

void check_params(const common::ConfigTable& table, const std::vector<OperateParam>& params,
                  common::CheckReport& report) {
  const auto& b = act_sub_misc_binding();
  // Keyed by name alone, so one name under two types is a fault too. The repeating row still gets
  // its term and number checked.
  std::set<std::string> names;
  for (size_t i = 0; i < params.size(); ++i) {
    report.count("operation parameters");
    const OperateParam& p = params[i];
    if (!names.insert(p.name).second) {
      report.add(Error("parameter '" + p.name + "' twice; a name occurs once in the whole table",
                       b.position(table, i, "name")));
    }
    auto term = parse_term(p);
    if (!term.ok()) {
      report.add(common::at_cell(Error("value_term: " + term.error().message, term.error().pos),
                                 b.position(table, i, "value_term")));
      // Without a parsed term the expected value_int is unknown, so the number is not judged.
      continue;
    }
    // A plain parameter may hold any number in value_int.
    if (std::holds_alternative<std::monostate>(*term)) continue;
    // A structured parameter's number is 0, except the lucky ranking's place count,
    // which is its id count.
    const auto* ids = std::get_if<std::vector<int32_t>>(&*term);
    // An id list of three ids wants value_int 3; a weighted list or any other structured term
    // wants 0.
    const int64_t want = ids ? static_cast<int64_t>(ids->size()) : 0;
    if (p.value_int != want) {
      report.add(Error("value_int of '" + p.name + "' must be " + std::to_string(want) +
                           (ids ? " (its id count)" : " (the value is structured)"),
                       b.position(table, i, "value_int")));
    }
  }
}

void check_chest_bonus(const common::ConfigTable& table, const std::vector<ChestBonusRow>& rows,
                       common::CheckReport& report) {
  const auto& b = act_sub_active_box_reward_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("chest bonus rows");
    // Each row is held against the one before it, even a faulty one: 5, 3, 4 reports the 3 but not
    // the 4. Equal neighbours are a fault.
    if (rows[i].value <= 0 || (i > 0 && rows[i].value <= rows[i - 1].value)) {
      report.add(Error("value must be positive and rise from row to row", b.position(table, i, "value")));
    }
    if (rows[i].reward.empty()) report.add(Error("reward must not be empty", b.position(table, i, "reward")));
  }
}

void check_charge_rank(const common::ConfigTable& table, const std::vector<ChargeRankRow>& rows,
                       common::CheckReport& report) {
  const auto& b = act_sub_charge_rank_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("top-up ranking places");
    // The expected rank comes from the row index, so after a gap the later rows are reported too:
    // 1, 3, 4 faults both the 3 and the 4.
    if (rows[i].rank != static_cast<int32_t>(i + 1)) {
      report.add(Error("rank must be " + std::to_string(i + 1) + ": places count from 1 without gaps",
                       b.position(table, i, "rank")));
    }
    // Equal limits may follow each other: 100, 50, 50 passes, while 50, 60 faults the second row.
    if (rows[i].limit < 0 || (i > 0 && rows[i].limit > rows[i - 1].limit)) {
      report.add(Error("limit must be 0 or more and never rise from place to place", b.position(table, i, "limit")));
    }
  }
}

void check_group_buy(const common::ConfigTable& table, const std::vector<GroupBuyRow>& rows,
                     common::CheckReport& report) {
  const auto& b = act_sub_group_buy_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("group-buy goods");
    const GroupBuyRow& g = rows[i];
    // The five tests are independent, so one row can add several faults, each at its own cell.
    if (g.item.size() != 1) report.add(Error("item must be one item group", b.position(table, i, "item")));
    if (g.price <= 0) report.add(Error("price must be positive", b.position(table, i, "price")));
    if (g.discount.empty()) report.add(Error("discount must hold its steps", b.position(table, i, "discount")));
    if (g.limit <= 0) report.add(Error("limit must be positive", b.position(table, i, "limit")));
    if (g.type != 1 && g.type != 2) report.add(Error("type must be 1 or 2", b.position(table, i, "type")));
  }
}

void check_count_ranges(const common::ConfigTable& table, const std::vector<CountRangeRow>& rows,
                        common::CheckReport& report) {
  const auto& b = comment_probability_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("count ranges");
    // The first row may start anywhere from 1 to 99999; later ones must exceed the row before.
    if (rows[i].id < 1 || rows[i].id > 99999 || (i > 0 && rows[i].id <= rows[i - 1].id)) {
      report.add(Error("id must rise from row to row, from 1 up to 99999", b.position(table, i, "id")));
    }
  }
}

void check_tabs(const common::ConfigTable& table, const std::vector<OperateTab>& tabs,
                const std::function<bool(const std::string&)>& view_known, common::CheckReport& report) {
  const auto& b = act_sub_tab_binding();
  std::set<std::string> words;
  for (size_t i = 0; i < tabs.size(); ++i) {
    report.count("operation tabs");
    const OperateTab& t = tabs[i];
    // The order matters: a word enters the set only once it is well formed, so a malformed word is
    // reported for its form and cannot count as a first use.
    if (t.word.empty() || !common::is_view_class_name(t.word) || !words.insert(t.word).second) {
      report.add(Error("word must be a name of letters and digits from a capital, once in the table",
                       b.position(table, i, "word")));
    }
    // An empty view is valid and skips the lookup.
    if (!t.view.empty() && !view_known(t.view)) {
      report.add(Error("view " + t.view + " is no known view class", b.position(table, i, "view")));
    }
  }
}

void check_operate_tables(common::CheckContext& c, common::CheckReport& report) {
  common::DataManager& data = c.zh_cn;  // no table of the frame has a regional variant
  if (auto r = read(data, act_sub_misc_binding(), report)) check_params(*r->table, r->rows, report);
  if (auto r = read(data, act_sub_active_box_reward_binding(), report)) check_chest_bonus(*r->table, r->rows, report);
  if (auto r = read(data, act_sub_charge_rank_binding(), report)) check_charge_rank(*r->table, r->rows, report);
  if (auto r = read(data, act_sub_group_buy_binding(), report)) check_group_buy(*r->table, r->rows, report);
  if (auto r = read(data, comment_probability_binding(), report)) check_count_ranges(*r->table, r->rows, report);
  // The tabs come last because they also need the list of view classes; if that fails to load, the
  // return below drops no other table's checks.
  if (auto r = read(data, act_sub_tab_binding(), report)) {
    auto listed = common::load_view_classes(c.base_dir);
    if (!listed.ok()) {
      report.add(listed.error());
      return;
    }
    const std::set<std::string> known(listed->begin(), listed->end());
    // A view counts as known if it is in the loaded list or a registered feature owns it. The
    // lambda borrows known and c, which is sound because check_tabs calls it before returning and
    // does not keep it.
    check_tabs(*r->table, r->rows,
               [&](const std::string& cls) { return known.count(cls) > 0 || c.features->owns_view(cls); }, report);
  }
}

}  // namespace court::modules::activate_operate
