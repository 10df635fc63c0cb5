// The data checks of the night banquet's tables.
#include "modules/fashion_battle/fashion_battle_check.h"

#include <set>

#include "common/checked_rows.h"

namespace court::modules::fashion_battle {

namespace {

// Tests the banquet's grades, its purchase counts and the price its subjects share. The functions
// grade_faults, buy_count_faults and cost_faults work on plain rows and return what they find
// without touching a report; check_banquet reads the tables, calls them and places each fault at
// its cell. The price test needs both the grades and the subjects, so it comes last.
std::string num(int64_t v) { return std::to_string(v); }

std::string cost_text(const std::vector<common::ItemCount>& cost) {
  if (cost.empty()) return "none";
  std::string out;
  for (const auto& c : cost) out += (out.empty() ? "" : ",") + ("{" + num(c.item_id) + "," + num(c.count) + "}");
  return out;
}

struct SubjectCost {
  int32_t subject_id = 0;
  std::vector<common::ItemCount> cost;
  int line = 0;
};

// The one column of the catalogue's subjects the banquet prices by.
const common::TableBinding<SubjectCost>& subject_cost_binding() {
  // A second, narrower binding on the subject table: only the id, the cost and the line are read
  // here.
  static const auto kBinding = [] {
    common::TableBinding<SubjectCost> b("fashion_score_score_base");
    b.field<common::CellForm::integer>("subject_id", &SubjectCost::subject_id)
        .field<common::CellForm::item_list>("cost", &SubjectCost::cost)
        .line(&SubjectCost::line);
    return b;
  }();
  return kBinding;
}

}  // namespace

std::vector<RowFault> grade_faults(std::span<const BanquetGrade> grades) {
  std::vector<RowFault> out;
  for (size_t i = 0; i < grades.size(); ++i) {
    const BanquetGrade& g = grades[i];
    if (g.id != static_cast<int32_t>(i) + 1) out.push_back({i, "id", "grade " + num(g.id) + " stands in row " + num(i + 1)});
    if (i > 0 && g.score <= grades[i - 1].score) {
      out.push_back({i, "score", "score " + num(g.score) + " does not rise above " + num(grades[i - 1].score)});
    }
    if (g.subject_ids.empty()) out.push_back({i, "subject_ids", "the pool is empty"});
    for (size_t k = 1; k < g.subject_ids.size(); ++k) {
      if (g.subject_ids[k] <= g.subject_ids[k - 1]) {
        out.push_back({i, "subject_ids",
                       "the pool does not ascend: " + num(g.subject_ids[k]) + " after " + num(g.subject_ids[k - 1])});
        // Only the first break in a pool is reported: 3, 2, 1 gives one fault, for 2 after 3.
        break;
      }
    }
  }
  return out;
}

std::vector<RowFault> buy_count_faults(std::span<const BanquetBuyCount> buys) {
  std::vector<RowFault> out;
  for (size_t i = 0; i < buys.size(); ++i) {
    // Row index 0 must hold level 0, so a gap in the levels also faults the rows after it.
    if (buys[i].lev != static_cast<int32_t>(i)) {
      out.push_back({i, "lev", "VIP level " + num(buys[i].lev) + " stands in row " + num(i + 1) + " (levels run from 0)"});
    }
    if (buys[i].count < 0) out.push_back({i, "count", "count " + num(buys[i].count) + " is negative"});
  }
  return out;
}

std::vector<CostFault> cost_faults(std::span<const BanquetGrade> grades,
                                   const std::map<int32_t, std::vector<common::ItemCount>>& costs) {
  std::vector<CostFault> out;
  std::set<int32_t> pooled;
  for (const BanquetGrade& g : grades) pooled.insert(g.subject_ids.begin(), g.subject_ids.end());
  const std::vector<common::ItemCount>* first = nullptr;
  int32_t first_id = 0;
  // The set runs in ascending order without repeats, so the lowest pooled id that has a cost entry
  // becomes the measure for the others. Ids without an entry are passed over.
  for (int32_t id : pooled) {
    auto it = costs.find(id);
    if (it == costs.end()) continue;
    if (!first) {
      first = &it->second;
      first_id = id;
    } else if (it->second != *first) {
      out.push_back({id, "cost " + cost_text(it->second) + " of banquet subject " + num(id) + " differs from " +
                             cost_text(*first) + " of subject " + num(first_id) +
                             ": a bought challenge costs what the banquet's subjects cost"});
    }
  }
  return out;
}

void check_banquet(common::CheckContext& ctx, common::CheckReport& report) {
  auto grades = common::checked_rows(ctx, fashion_banquet_score_base_binding());
  if (grades) {
    report.count("banquet grades", grades.rows.size());
    for (const RowFault& f : grade_faults(grades.rows)) grades.fault(report, f.index, f.field, f.message);
  }
  auto buys = common::checked_rows(ctx, fashion_banquet_buy_count_binding());
  if (buys) {
    report.count("banquet VIP rows", buys.rows.size());
    for (const RowFault& f : buy_count_faults(buys.rows)) buys.fault(report, f.index, f.field, f.message);
  }
  auto subjects = common::checked_rows(ctx, subject_cost_binding());
  // The banquet tables have had their own faults reported by now; only the price comparison
  // depends on both grades and subjects.
  if (!grades || !subjects) return;
  std::map<int32_t, std::vector<common::ItemCount>> costs;
  std::map<int32_t, size_t> index_of;
  for (size_t i = 0; i < subjects.rows.size(); ++i) {
    // Both maps keep the first row of a repeated subject id, so the cost compared and the row
    // index reported belong together.
    costs.emplace(subjects.rows[i].subject_id, subjects.rows[i].cost);
    index_of.emplace(subjects.rows[i].subject_id, i);
  }
  // The faults name only ids found in costs, and index_of has the same keys, so this lookup
  // doesn't insert a new entry.
  for (const CostFault& f : cost_faults(grades.rows, costs)) subjects.fault(report, index_of[f.subject], "cost", f.message);
}

}  // namespace court::modules::fashion_battle
