// The tiered arena's bindings and the checks that let the rules index them directly.
#include "modules/arena_plus/arena_plus_cfg.h"

#include <array>
#include <map>
#include <string>
#include <utility>

#include "common/table_read.h"

namespace court::modules::arena_plus {

using common::CellForm;

// Binds the tiered arena's three tables to records, reads them and holds them to their rules.
// ArenaPlusData::load and check_arena_plus_tables share one path, read_all and then faults, so
// they judge by the same rules. They differ in the end: load returns the first fault or hands over
// the rows, while the check reports every fault and adds row counts. Rows and their source tables
// travel together in Read, because the rules need the rows and a fault's position needs the table.
const common::TableBinding<ArenaPlusChallengeCount>& arena_plus_challenge_count_binding() {
  // Built once, on the first call, and kept for the rest of the run, so callers may hold the
  // returned reference. The other two bindings work the same way.
  static const auto kBinding = [] {
    common::TableBinding<ArenaPlusChallengeCount> b("arena_plus_challenge_count");
    b.field<CellForm::integer>("vip", &ArenaPlusChallengeCount::vip)
        .field<CellForm::integer>("count", &ArenaPlusChallengeCount::count)
        .line(&ArenaPlusChallengeCount::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ArenaPlusParagraph>& arena_plus_paragraph_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArenaPlusParagraph> b("arena_plus_paragraph");
    b.field<CellForm::integer>("paragraph", &ArenaPlusParagraph::paragraph)
        .field<CellForm::integer>("id", &ArenaPlusParagraph::id)
        .field<CellForm::text>("name", &ArenaPlusParagraph::name)
        .field<CellForm::integer>("score", &ArenaPlusParagraph::score)
        .field<CellForm::item_list>("reward", &ArenaPlusParagraph::reward)
        .line(&ArenaPlusParagraph::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ArenaPlusRankReward>& arena_plus_rank_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArenaPlusRankReward> b("arena_plus_rank_reward");
    b.field<CellForm::integer>("paragraph", &ArenaPlusRankReward::paragraph)
        .field<CellForm::integer>("rank", &ArenaPlusRankReward::rank)
        .field<CellForm::item_list>("reward", &ArenaPlusRankReward::reward)
        .line(&ArenaPlusRankReward::line);
    return b;
  }();
  return kBinding;
}

namespace {

// Tier names, lowest first, and the grade words after them, lowest first.
const std::array<std::string_view, kTierCount> kTierNames = {"新秀", "铁骑", "天将"};
// The numerals count down as the grades climb: grade 1 is 新秀三阶, grade 3 is 新秀一阶 and grade 4 is
// 铁骑三阶.
const std::array<std::string_view, kGradesPerTier> kGradeWords = {"三阶", "二阶", "一阶"};

// The rewards a band of two or more ranks may pay, each used by at least one band.
const std::array<std::string_view, 16> kBandRewards = {
    "{10027,8500},{10001,500}", "{10027,8000},{10001,400}", "{10027,6500},{10001,250}",
    "{10027,6000},{10001,240}", "{10027,5000},{10001,240}", "{10027,4200},{10001,210}",
    "{10027,3000},{10001,180}", "{10027,2600},{10001,180}", "{10027,2200},{10001,160}",
    "{10027,1900},{10001,160}", "{10027,1600},{10001,140}", "{10027,1000},{10001,120}",
    "{10027,900},{10001,120}",  "{10027,800},{10001,110}",  "{10027,700},{10001,110}",
    "{10027,600},{10001,100}"};

// The table pointers do not own anything; they serve for names, paths and cell positions when a
// fault is reported.
struct Read {
  ArenaPlusData rows;
  const common::ConfigTable* challenges = nullptr;
  const common::ConfigTable* grades = nullptr;
  const common::ConfigTable* ranks = nullptr;
};

// Stops at the first table that does not read, so the rules run only when all three have been
// read.
Result<Read> read_all(common::DataManager& data) {
  Read r;
  auto c = common::read_bound_table(data, arena_plus_challenge_count_binding(), r.rows.challenges);
  if (!c.ok()) return c.error();
  auto g = common::read_bound_table(data, arena_plus_paragraph_binding(), r.rows.grades);
  if (!g.ok()) return g.error();
  auto k = common::read_bound_table(data, arena_plus_rank_reward_binding(), r.rows.ranks);
  if (!k.ok()) return k.error();
  r.challenges = *c;
  r.grades = *g;
  r.ranks = *k;
  return r;
}

// A fault of the whole table, such as a wrong row count, has no cell of its own and is placed at
// the start of the file.
SourcePos header(const common::ConfigTable& t) { return SourcePos{t.path(), 1, 1}; }

std::string n(int64_t v) { return std::to_string(v); }

// The count of `item` in a reward (0 when absent).
int64_t count_of(const std::vector<common::ItemCount>& reward, int32_t item) {
  // The first entry of the item decides; a second entry of the same item is not added to it.
  for (const auto& ic : reward) {
    if (ic.item_id == item) return ic.count;
  }
  return 0;
}

void check_challenges(const Read& r, common::CheckReport& report) {
  const auto& b = arena_plus_challenge_count_binding();
  const auto& rows = r.rows.challenges;
  if (rows.size() != static_cast<size_t>(kVipRows)) {
    report.add(Error(r.challenges->name() + ": VIP levels 1-20 take " + n(kVipRows) + " rows, not " + n(rows.size()),
                     header(*r.challenges)));
  }
  // A wrong row count does not end the check: the rows present are still tested, so one run shows
  // all faults.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].vip != static_cast<int32_t>(i + 1)) {
      report.add(Error("vip: row " + n(i + 1) + " holds VIP " + n(rows[i].vip) + " (levels run 1-20 in order)",
                       b.position(*r.challenges, i, "vip")));
    }
    // Equal neighbours pass, so counts 5, 5, 6 are fine and 5, 4 is a fault. The first row has no
    // predecessor and is held only to the minimum of 1.
    if (rows[i].count < 1 || (i > 0 && rows[i].count < rows[i - 1].count)) {
      report.add(Error("count: " + n(rows[i].count) + (rows[i].count < 1 ? " grants no challenge" : " falls below the level before"),
                       b.position(*r.challenges, i, "count")));
    }
  }
}

void check_grades(const Read& r, common::CheckReport& report) {
  const auto& b = arena_plus_paragraph_binding();
  const auto& rows = r.rows.grades;
  const size_t want = static_cast<size_t>(kTierCount * kGradesPerTier);
  if (rows.size() != want) {
    report.add(Error(r.grades->name() + ": " + n(want) + " grades, not " + n(rows.size()), header(*r.grades)));
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const ArenaPlusParagraph& g = rows[i];
    if (g.id != static_cast<int32_t>(i + 1)) {
      report.add(Error("id: row " + n(i + 1) + " holds grade " + n(g.id) + " (grades run 1-9 in order)",
                       b.position(*r.grades, i, "id")));
    }
    // Integer division groups the rows by three: index 4 gives 4 / 3 = 1, so grade 5 belongs to
    // tier 2.
    const int32_t tier = static_cast<int32_t>(i / kGradesPerTier) + 1;
    if (g.paragraph != tier) {
      report.add(Error("paragraph: grade " + n(i + 1) + " is of tier " + n(tier) + ", not " + n(g.paragraph),
                       b.position(*r.grades, i, "paragraph")));
    }
    // Rows beyond the ninth have no name to compare with, and index 9 would read past the end of
    // kTierNames.
    if (i < want) {
      const std::string name = std::string(kTierNames[i / kGradesPerTier]) + std::string(kGradeWords[i % kGradesPerTier]);
      if (g.name != name) {
        report.add(Error("name: grade " + n(i + 1) + " is named \"" + name + "\", not \"" + g.name + "\"",
                         b.position(*r.grades, i, "name")));
      }
    }
    if (i == 0 && g.score != 0) {
      report.add(Error("score: the lowest grade starts at 0, not " + n(g.score), b.position(*r.grades, i, "score")));
    }
    // The rise must be strict: two grades with the same least score could not be told apart by
    // score.
    if (i > 0 && g.score <= rows[i - 1].score) {
      report.add(Error("score: " + n(g.score) + " does not rise above the grade before (" + n(rows[i - 1].score) + ")",
                       b.position(*r.grades, i, "score")));
    }
    // The size is tested first, so front() is not called on an empty reward. The comparison with
    // the grade before runs only for a reward of the right shape.
    if (g.reward.size() != 1 || g.reward.front().item_id != kTierCurrency) {
      report.add(Error("reward: a grade pays one count of item " + n(kTierCurrency), b.position(*r.grades, i, "reward")));
    } else if (i > 0 && count_of(g.reward, kTierCurrency) <= count_of(rows[i - 1].reward, kTierCurrency)) {
      report.add(Error("reward: " + n(count_of(g.reward, kTierCurrency)) + " does not rise above the grade before",
                       b.position(*r.grades, i, "reward")));
    }
  }
}

// Writes a reward in the notation of kBandRewards, such as "{10027,8500},{10001,500}", so that it
// can serve as a lookup key. Item order and the lack of spaces must match that list exactly.
std::string written(const std::vector<common::ItemCount>& reward) {
  std::string s;
  for (const auto& ic : reward) {
    if (!s.empty()) s += ',';
    s += "{" + n(ic.item_id) + "," + n(ic.count) + "}";
  }
  return s;
}

// Derives the tier and rank each row must hold from its index, then compares its reward with the
// row before and records which band rewards are in use.
void check_ranks(const Read& r, common::CheckReport& report) {
  const auto& b = arena_plus_rank_reward_binding();
  const auto& rows = r.rows.ranks;
  const size_t want = static_cast<size_t>(kTierCount * kTierSheetRows);
  if (rows.size() != want) {
    report.add(Error(r.ranks->name() + ": tiers 3, 2, 1 of ranks 1-1001 take " + n(want) + " rows, not " + n(rows.size()),
                     header(*r.ranks)));
  }
  std::map<std::string, bool> in_band;  // band reward -> used by two ranks or more
  for (std::string_view w : kBandRewards) in_band[std::string(w)] = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ArenaPlusRankReward& k = rows[i];
    // The sheet starts with the highest tier. Index 0 is tier 3 rank 1, index 1000 is tier 3 rank
    // 1001, and index 1001 gives 3 - 1 = tier 2, rank 1.
    const int32_t tier = kTierCount - static_cast<int32_t>(i / kTierSheetRows);
    const int32_t rank = static_cast<int32_t>(i % kTierSheetRows) + 1;
    if (k.paragraph != tier) {
      report.add(Error("paragraph: row " + n(i + 1) + " is of tier " + n(tier) + ", not " + n(k.paragraph),
                       b.position(*r.ranks, i, "paragraph")));
    }
    if (k.rank != rank) {
      report.add(Error("rank: row " + n(i + 1) + " holds rank " + n(k.rank) + ", not " + n(rank),
                       b.position(*r.ranks, i, "rank")));
    }
    // Rank 1 opens a tier, so it is not compared with the last row of the tier above. This also
    // keeps rows[i - 1] valid at index 0.
    if (rank == 1) continue;
    const ArenaPlusRankReward& before = rows[i - 1];
    for (const auto& ic : k.reward) {
      // An item the rank before does not pay counts as 0 there, so a newly added item is also a
      // rise. An item that is dropped is no fault.
      if (ic.count > count_of(before.reward, ic.item_id)) {
        report.add(Error("reward: " + n(ic.count) + " of item " + n(ic.item_id) + " rises above the rank before",
                         b.position(*r.ranks, i, "reward")));
        // One rising item is enough; the row gets a single reward fault.
        break;
      }
    }
    // Two neighbouring ranks of one tier with equal rewards form a band, which marks that reward
    // as used. A reward paid at a single rank stays unmarked.
    if (k.reward == before.reward) {
      if (auto it = in_band.find(written(k.reward)); it != in_band.end()) it->second = true;
    }
  }
  for (const auto& [reward, used] : in_band) {
    if (!used) {
      report.add(Error("reward: the band reward \"" + reward + "\" pays no band of two or more ranks", header(*r.ranks)));
    }
  }
}

// The order here decides which fault load returns when several tables have one: challenges first,
// then grades, then ranks.
void faults(const Read& r, common::CheckReport& report) {
  check_challenges(r, report);
  check_grades(r, report);
  check_ranks(r, report);
}

}  // namespace

Result<ArenaPlusData> ArenaPlusData::load(common::DataManager& data) {
  auto r = read_all(data);
  if (!r.ok()) return r.error();
  common::CheckReport report;
  faults(*r, report);
  // A report that is not ok holds at least one error, so front() is valid.
  if (!report.ok()) return report.errors().front();
  // Moves the vectors out of the local Read; its table pointers are left behind, and the data
  // returned does not depend on them.
  return std::move(r->rows);
}

void check_arena_plus_tables(common::DataManager& data, common::CheckReport& report) {
  auto r = read_all(data);
  if (!r.ok()) {
    report.add(r.error());
    return;
  }
  // The row counts below are added even when faults were found.
  faults(*r, report);
  report.count("tiered arena grades", r->rows.grades.size());
  report.count("tiered arena rank places", r->rows.ranks.size());
}

}  // namespace court::modules::arena_plus
