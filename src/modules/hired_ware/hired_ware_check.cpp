// The artifact table checks.
#include "modules/hired_ware/hired_ware_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_manager.h"
#include "common/table_read.h"
#include "modules/hired_ware/hired_ware_cfg.h"

namespace court::modules::hired_ware {

namespace {

// Taking int64_t lets 32-bit ids and the 64-bit sums share one helper without narrowing.
std::string num(int64_t v) { return std::to_string(v); }

// The words of the grade rules: names, unlock texts and previews are built from them.
constexpr std::string_view kArtifactWord = "御器";
// These words are compared with the table's text exactly, so changing one here changes what the
// cells must contain.
constexpr std::string_view kGradeWord = "阶";
constexpr std::string_view kUnlockedWord = "解锁";
constexpr std::string_view kSkinLine = "解锁皮肤：";
constexpr std::string_view kActiveLine = "解锁主动技能：";
constexpr std::string_view kPassiveLine = "解锁被动技能：";
constexpr std::string_view kRaisedLine = "御器属性提升";
constexpr std::string_view kSkinSkillBefore = "获取皮肤：";
// The leading space is part of the text that check_skills compares.
constexpr std::string_view kSkinSkillAfter = " 解锁";
// This is a marker of nine plain characters written out in the cell, not a line break.
constexpr std::string_view kNewline = "{newline}";

// Grade 12 becomes 御器十二阶, with the numeral from grade_numeral between the two words.
std::string grade_name(int lev) { return std::string(kArtifactWord) + grade_numeral(lev) + std::string(kGradeWord); }

// There is always one more line than there are markers, so an empty text gives one empty line and
// never an empty list. For "a{newline}b" the marker is found at 1, "a" is taken, and the search
// goes on at 10 with "b". The views point into `text`, which has to outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (true) {
    size_t next = text.find(kNewline, at);
    out.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) break;
    at = next + kNewline.size();
  }
  return out;
}

// For messages only: attribute 1 at 50 and attribute 3 at 20 are written {1,50},{3,20}, and an
// empty map is written as a word so the message still reads.
std::string attrs_string(const std::map<int32_t, int64_t>& m) {
  std::string out;
  for (const auto& [id, v] : m) out += (out.empty() ? "{" : ",{") + num(id) + "," + num(v) + "}";
  return out.empty() ? "empty" : out;
}

// Values of a repeated attribute are added, so {1,5},{1,7} compares equal to {1,12}, and the order
// in the cell does not matter. An attribute listed with value 0 still makes an entry and differs
// from one left out.
std::map<int32_t, int64_t> as_map(std::span<const common::AttrValue> list) {
  std::map<int32_t, int64_t> out;
  for (const auto& v : list) out[v.attr_id] += v.value;
  return out;
}

// One table read with its records, for faults at their cells.
template <class R>
struct Read {
  // A reference is enough because the binding functions return statics that live as long as the
  // program.
  const common::TableBinding<R>& binding;
  // Stays null when the read failed. ok() rests on this alone, and fault() dereferences it without
  // a test.
  const common::ConfigTable* table = nullptr;
  // An index into `rows` is also the row index given to binding.position(), so the rows must not
  // be sorted or filtered after the read.
  std::vector<R> rows;
  bool ok() const { return table != nullptr; }
};

// A failed read is reported here once and leaves the table null. check_hired_ware then skips the
// checks that need the table, so one bad cell does not set off a chain of further faults.
template <class R>
Read<R> read(common::DataManager& data, const common::TableBinding<R>& b, common::CheckReport& report) {
  Read<R> r{b};
  auto t = common::read_bound_table(data, b, r.rows);
  if (!t.ok()) {
    report.add(t.error());
    return r;
  }
  r.table = *t;
  report.count("artifact rows", r.rows.size());
  return r;
}

// Call this only with a Read that is ok() and with a field name that its binding declares.
template <class R>
void fault(common::CheckReport& report, const Read<R>& r, size_t index, std::string_view field, std::string msg) {
  report.add(Error(std::move(msg), r.binding.position(*r.table, index, field)));
}

// The pointers refer into the row vectors held by check_hired_ware, which must stay alive and
// unresized while these maps are in use.
struct Names {
  std::map<int32_t, const SkinRow*> skins;
  std::map<int32_t, const SkillRow*> skills;
};

// Walks the grades once, carrying the attributes that all earlier grades add up to, and then walks
// them again to compare each preview with the grade after it.
void check_grades(const Read<GradeRow>& g, const Names& names, common::CheckReport& report) {
  std::map<int32_t, int64_t> total;
  for (size_t i = 0; i < g.rows.size(); ++i) {
    const GradeRow& r = g.rows[i];
    const int want = static_cast<int>(i) + 1;
    if (r.lev != want) {
      fault(report, g, i, "lev", "grade " + num(r.lev) + " where grade " + num(want) + " belongs");
      // Leaving here also skips the row count and the previews, both of which rely on grades that
      // run in order from 1.
      return;  // the rows after a missing grade would all be off by one
    }
    if (r.name != grade_name(r.lev)) fault(report, g, i, "name", "the name of grade " + num(r.lev) + " is " + grade_name(r.lev));
    const std::map<int32_t, int64_t> sum = as_map(r.attr_sum);
    // The comparison comes before this grade's own gains are added, so grade 1 must have an empty
    // sum. If grade 1 has 10 steps of {1,5} and a breakthrough of {1,20}, grade 2 must show
    // {1,70}.
    if (sum != total) {
      fault(report, g, i, "attr_sum", "the running total is " + attrs_string(total) + ", not " + attrs_string(sum));
    }
    const bool top = r.lev == kTopGrade;
    if (top) {
      // One fault at the exp cell covers all five fields, whichever of them is filled.
      if (r.exp != 0 || !r.expend.empty() || !r.attr_up.empty() || !r.break_cost.empty() || !r.break_attr.empty()) {
        fault(report, g, i, "exp", "grade 30 has no steps and no breakthrough");
      }
    } else {
      if (r.exp <= 0) fault(report, g, i, "exp", "grade " + num(r.lev) + " has no steps");
      if (r.expend.empty()) fault(report, g, i, "expend", "grade " + num(r.lev) + " has no step price");
      if (r.break_cost.empty()) fault(report, g, i, "break_cost", "grade " + num(r.lev) + " has no breakthrough price");
      // Each step grants attr_up once, hence the factor exp. Widening exp first makes the product
      // 64-bit, so it can not overflow int32_t.
      for (const auto& v : r.attr_up) total[v.attr_id] += int64_t{r.exp} * v.value;
      for (const auto& v : r.break_attr) total[v.attr_id] += v.value;
    }
    for (int32_t s : r.skill_unlock) {
      if (!names.skills.count(s)) fault(report, g, i, "skill_unlock", "skill " + num(s) + " is not in artifact_skill");
    }
    // 0 means the grade brings no skin, so it is not looked up.
    if (r.skin_unlock != 0 && !names.skins.count(r.skin_unlock)) {
      fault(report, g, i, "skin_unlock", "skin " + num(r.skin_unlock) + " is not in artifact_skin");
    }
  }
  // The order was proved above, so a wrong count means grades are absent at the end or run past
  // 30. An empty table is caught here as well.
  if (g.rows.size() != static_cast<size_t>(kTopGrade)) {
    report.add(Error("artifact_advanced holds " + num(static_cast<int64_t>(g.rows.size())) + " grades, not 30",
                     SourcePos{g.table->path(), 1, 1}));
  }
  // Previews: the next grade's skins by name, then its skills by type, then the line
  // every preview ends with; empty at the top.
  for (size_t i = 0; i < g.rows.size(); ++i) {
    const GradeRow& r = g.rows[i];
    // The last row present is treated as the top, even in a table that is too short, so grades[i +
    // 1] below is always inside the rows.
    if (i + 1 == g.rows.size()) {
      if (!r.desc.empty()) fault(report, g, i, "desc", "the top grade previews nothing");
      continue;
    }
    const GradeRow& next = g.rows[i + 1];
    std::vector<std::string_view> lines = split_lines(r.desc);
    size_t at = 0;
    // Tests one line and moves `at` forward only when it fits. With a name, the rest of the line
    // must equal it; with an empty name, any text after the prefix will do, and the id serves only
    // the message.
    auto expect_line = [&](std::string_view prefix, std::string_view name, int32_t id) -> bool {
      // The bound on `at` comes first because the other tests index `lines`. The second substr can
      // not throw: it is reached only when the prefix matched, so the line is at least that long.
      if (at >= lines.size() || lines[at].substr(0, prefix.size()) != prefix ||
          (name.empty() ? lines[at].size() == prefix.size() : lines[at].substr(prefix.size()) != name)) {
        fault(report, g, i, "desc",
              "the preview's line " + num(static_cast<int64_t>(at) + 1) + " must be " + std::string(prefix) +
                  (name.empty() ? "<name of " + num(id) + ">" : std::string(name)));
        return false;
      }
      ++at;
      return true;
    };
    // Once a line is wrong the later ones can not be matched to their places, so a preview gets at
    // most one fault.
    bool fine = true;
    if (next.skin_unlock != 0) {
      auto s = names.skins.find(next.skin_unlock);
      if (s != names.skins.end()) fine = expect_line(kSkinLine, s->second->name, next.skin_unlock);
    }
    for (int32_t skill : next.skill_unlock) {
      auto s = names.skills.find(skill);
      if (!fine || s == names.skills.end()) continue;
      // A SkillRow has no name to compare with, so the empty name asks only that something follows
      // the prefix for its type.
      fine = expect_line(s->second->type == kActiveSkill ? kActiveLine : kPassiveLine, "", skill);
    }
    if (!fine) continue;
    // Exactly one line must be left. With one skin and two skills matched, `at` is 3, so the
    // preview must have four lines and the last must be the closing one.
    if (at + 1 != lines.size() || lines[at] != kRaisedLine) {
      fault(report, g, i, "desc", "the preview must end with " + std::string(kRaisedLine) + " and nothing after it");
    }
  }
}

// Works out for each skill what unlocks it and from that the text its row should show, so this
// table can not drift from the grades and skins.
void check_skills(const Read<SkillRow>& s, const Read<GradeRow>& g, const Names& names, common::CheckReport& report) {
  std::map<int32_t, int> unlock_grade;
  for (const GradeRow& r : g.rows) {
    // emplace keeps the first entry, so a skill named by several grades belongs to the earliest
    // row.
    for (int32_t id : r.skill_unlock) unlock_grade.emplace(id, r.lev);
  }
  std::map<int32_t, int32_t> skin_of;
  for (const auto& [skin, row] : names.skins) {
    // The skins come in ascending id, so a skill shared by several skins belongs to the lowest
    // one.
    for (int32_t id : row->skill) skin_of.emplace(id, skin);
  }
  std::set<int32_t> seen;
  for (size_t i = 0; i < s.rows.size(); ++i) {
    const SkillRow& r = s.rows[i];
    if (!seen.insert(r.skill_id).second) fault(report, s, i, "skill_id", "skill " + num(r.skill_id) + " is listed twice");
    if (r.type != kActiveSkill && r.type != kPassiveSkill) {
      fault(report, s, i, "type", "type " + num(r.type) + " is neither 1 (active) nor 2 (passive)");
    }
    auto grade = unlock_grade.find(r.skill_id);
    auto skin = skin_of.find(r.skill_id);
    std::string want;
    // A grade takes precedence over a skin when both name the skill. Grade 5 gives 御器五阶解锁.
    if (grade != unlock_grade.end()) {
      want = grade_name(grade->second) + std::string(kUnlockedWord);
    } else if (skin != skin_of.end()) {
      // at() can not throw here, because the ids in skin_of were taken from the same map.
      want = std::string(kSkinSkillBefore) + names.skins.at(skin->second)->name + std::string(kSkinSkillAfter);
    } else {
      fault(report, s, i, "skill_id", "no grade and no skin unlocks skill " + num(r.skill_id));
      continue;
    }
    if (r.desc != want) fault(report, s, i, "desc", "the unlock text is " + want);
  }
}

// The other direction of the link: check_skills looks for what unlocks a skill, and this looks for
// the skills that a skin names.
void check_skins(const Read<SkinRow>& k, const Names& names, common::CheckReport& report) {
  for (size_t i = 0; i < k.rows.size(); ++i) {
    for (int32_t id : k.rows[i].skill) {
      if (!names.skills.count(id)) fault(report, k, i, "skill", "skill " + num(id) + " is not in artifact_skill");
    }
  }
}

void check_skill_levels(const Read<SkillLevelRow>& u, common::CheckReport& report) {
  std::map<int32_t, int> next_level;
  for (size_t i = 0; i < u.rows.size(); ++i) {
    const SkillLevelRow& r = u.rows[i];
    // A type seen for the first time starts at level 1; later rows get its running counter. The
    // reference lets ++want below advance the value in the map, and rows of different types may be
    // mixed.
    int& want = next_level.try_emplace(r.type, 1).first->second;
    if (r.lev != want) {
      fault(report, u, i, "lev", "type " + num(r.type) + " level " + num(r.lev) + " where level " + num(want) + " belongs");
      // The counter stays put, so for levels 1, 2, 4, 5 both 4 and 5 are reported against level 3,
      // and the loop after this one reports that the type stops at 2.
      continue;
    }
    ++want;
    // Both sides are truth values that must agree: the top level has an empty cost and the others
    // do not. The message then tells which way it failed.
    if ((r.lev == kTopSkillLevel) != r.cost.empty()) {
      fault(report, u, i, "cost", r.cost.empty() ? "only level 30 has no price" : "level 30 is the top: no price");
    }
  }
  for (const auto& [type, want] : next_level) {
    // The counter holds the level still expected, so a complete type ends at 31.
    if (want != kTopSkillLevel + 1) {
      report.add(Error("type " + num(type) + " stops at level " + num(want - 1), SourcePos{u.table->path(), 1, 1}));
    }
  }
}

void check_wash_levels(const Read<WashLevelRow>& w, common::CheckReport& report) {
  // Starts one below the first slot, so the first slot to open is expected to be 10001 by the same
  // rule as the rest.
  int32_t last_slot = kFirstSlot - 1;
  for (size_t i = 0; i < w.rows.size(); ++i) {
    const WashLevelRow& r = w.rows[i];
    const int want = static_cast<int>(i) + 1;
    if (r.lev != want) {
      fault(report, w, i, "lev", "wash level " + num(r.lev) + " where level " + num(want) + " belongs");
      // As with the grades, later rows would all be off by one, so the row count and the last slot
      // are not tested either.
      return;
    }
    if ((r.lev == kTopWashLevel) != r.cost.empty()) {
      fault(report, w, i, "cost", r.cost.empty() ? "only level 2000 has no price" : "level 2000 is the top: no price");
    }
    if (r.position_id == 0) continue;
    if (r.position_id != last_slot + 1) {
      fault(report, w, i, "position_id",
            "slot " + num(r.position_id) + " opens where slot " + num(last_slot + 1) + " is next (each once, ascending)");
    }
    // Taking the larger keeps a slot that goes back from lowering the expectation. For 10001,
    // 10003, 10002, the 10003 is reported against 10002, and then the 10002 against 10004.
    last_slot = std::max(last_slot, r.position_id);
  }
  if (w.rows.size() != static_cast<size_t>(kTopWashLevel)) {
    report.add(Error("artifact_quenching holds " + num(static_cast<int64_t>(w.rows.size())) + " levels, not 2000",
                     SourcePos{w.table->path(), 1, 1}));
  }
  // The loop tests only the slots that appear, so a track that ends early shows up here.
  if (last_slot != kLastSlot) {
    report.add(Error("slots open only up to " + num(last_slot) + ", not 10020", SourcePos{w.table->path(), 1, 1}));
  }
}

bool valid_slot(int32_t slot) { return slot >= kFirstSlot && slot <= kLastSlot; }

// (slot, attribute) -> weight, for the band check.
using Weighted = std::map<std::pair<int32_t, int32_t>, int32_t>;

// Besides reporting, it returns which attributes each slot can roll. check_bands takes that map as
// the list of band sets that must exist.
Weighted check_weights(const Read<WashWeightRow>& w, WashKind kind, common::CheckReport& report) {
  Weighted out;
  std::map<int32_t, std::pair<int64_t, size_t>> sums;  // slot -> (sum, last row)
  for (size_t i = 0; i < w.rows.size(); ++i) {
    const WashWeightRow& r = w.rows[i];
    if (!valid_slot(r.position_id)) {
      fault(report, w, i, "position_id", "slot " + num(r.position_id) + " is not 10001-10020");
      // A row with a foreign slot goes into neither the sums nor the returned map, so no bands are
      // asked for it.
      continue;
    }
    if (r.type < 1 || r.type > 10) fault(report, w, i, "type", "attribute " + num(r.type) + " is not 1-10");
    if (kind == WashKind::normal && (r.type == 4 || r.type == 9 || r.type == 10)) {
      fault(report, w, i, "type", "the normal wash never rolls attribute " + num(r.type));
    }
    if (r.rand <= 0) fault(report, w, i, "rand", "a weight must be positive");
    // The first weight stays in the map, but the repeated row still counts in the slot's sum
    // below.
    if (!out.emplace(std::pair{r.position_id, r.type}, r.rand).second) {
      fault(report, w, i, "type", "attribute " + num(r.type) + " twice in slot " + num(r.position_id));
    }
    // A new slot starts at zero. `last` is overwritten by each row, so a wrong sum is reported at
    // the slot's final row.
    auto& [sum, last] = sums[r.position_id];
    sum += r.rand;
    last = i;
  }
  // Goes through the slots themselves and not the sums found, since a slot without any row has no
  // entry to visit. Weights of 6000, 3000 and 900 give 9900 and are reported.
  for (int32_t slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    auto it = sums.find(slot);
    if (it == sums.end()) {
      report.add(Error("slot " + num(slot) + " has no weights", SourcePos{w.table->path(), 1, 1}));
    } else if (it->second.first != 10000) {
      fault(report, w, it->second.second, "rand",
            "the weights of slot " + num(slot) + " sum to " + num(it->second.first) + ", not 10000");
    }
  }
  return out;
}

// The weights decide which sets are needed, the band rows fill them, and the caps bound them. Each
// set must have three bands that join without a gap and stay inside the bounds of its slot and
// attribute.
void check_bands(const Read<WashBandRow>& b, const Weighted& weighted, const Read<WashScopeRow>& scope,
                 common::CheckReport& report) {
  std::map<std::pair<int32_t, int32_t>, const WashScopeRow*> caps;
  for (const WashScopeRow& r : scope.rows) caps.emplace(std::pair{r.position_id, r.type}, &r);
  std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> groups;
  for (size_t i = 0; i < b.rows.size(); ++i) {
    const WashBandRow& r = b.rows[i];
    const auto key = std::pair{r.position_id, r.type};
    if (!weighted.count(key)) {
      fault(report, b, i, "type", "attribute " + num(r.type) + " has no weight in slot " + num(r.position_id));
      // Leaving the row out of the groups means an attribute without a weight is reported once and
      // not examined further.
      continue;
    }
    if (!r.num) {
      fault(report, b, i, "num", "a band is a min-max pair");
      continue;
    }
    // Indices are kept in table order, which is the order the bands must rise in.
    groups[key].push_back(i);
  }
  // Walking the weights and not the groups is what reveals an attribute that has no band row at
  // all.
  for (const auto& [key, weight] : weighted) {
    auto g = groups.find(key);
    if (g == groups.end() || g->second.size() != 3) {
      // A set with the wrong number of bands is reported at its last row. One with no rows has no
      // cell to point at, so the error goes to the top of the table.
      const size_t at = g == groups.end() ? 0 : g->second.back();
      report.add(Error("slot " + num(key.first) + " attribute " + num(key.second) + " needs three bands",
                       g == groups.end() ? SourcePos{b.table->path(), 1, 1} : b.binding.position(*b.table, at, "num")));
      continue;
    }
    const std::vector<size_t>& rows = g->second;
    for (size_t k = 1; k < rows.size(); ++k) {
      const common::MinMax& before = *b.rows[rows[k - 1]].num;
      const common::MinMax& band = *b.rows[rows[k]].num;
      // Bands 1-10, 11-20, 21-30 pass; a second band starting at 12 is reported with 11 expected.
      // The sum is done in 64 bits so that a maximum of INT32_MAX does not overflow.
      if (int64_t{band.min} != int64_t{before.max} + 1) {
        fault(report, b, rows[k], "num",
              "the band must start at " + num(int64_t{before.max} + 1) + ", one above the band before");
      }
    }
    auto cap = caps.find(key);
    if (cap == caps.end()) {
      fault(report, b, rows.front(), "type", "slot " + num(key.first) + " attribute " + num(key.second) + " has no cap");
      continue;
    }
    // The bands in between join their neighbours, so comparing the first minimum and the last
    // maximum with the bounds covers the whole set.
    const common::MinMax& low = *b.rows[rows.front()].num;
    const common::MinMax& high = *b.rows[rows.back()].num;
    if (low.min < cap->second->limie_down) {
      fault(report, b, rows.front(), "num", "the band starts below the lowest value " + num(cap->second->limie_down));
    }
    if (high.max > cap->second->limit_up) {
      fault(report, b, rows.back(), "num", "the band ends above the cap " + num(cap->second->limit_up));
    }
  }
}

// Tests the bounds on their own; whether the bands stay inside them is left to check_bands.
void check_scope(const Read<WashScopeRow>& s, common::CheckReport& report) {
  std::set<std::pair<int32_t, int32_t>> seen;
  for (size_t i = 0; i < s.rows.size(); ++i) {
    const WashScopeRow& r = s.rows[i];
    if (!valid_slot(r.position_id)) fault(report, s, i, "position_id", "slot " + num(r.position_id) + " is not 10001-10020");
    if (r.type < 1 || r.type > 10) fault(report, s, i, "type", "attribute " + num(r.type) + " is not 1-10");
    if (!seen.insert({r.position_id, r.type}).second) {
      fault(report, s, i, "type", "attribute " + num(r.type) + " twice in slot " + num(r.position_id));
    }
    // Equal bounds pass, which leaves the attribute a single value.
    if (r.limie_down > r.limit_up) fault(report, s, i, "limit_up", "the cap is below the lowest value");
  }
}

void check_wash_costs(const Read<WashCostRow>& c, common::CheckReport& report) {
  std::set<int32_t> kinds;
  for (size_t i = 0; i < c.rows.size(); ++i) {
    const WashCostRow& r = c.rows[i];
    if (r.type != 1 && r.type != 2) fault(report, c, i, "type", "wash kind " + num(r.type) + " is neither 1 nor 2");
    if (!kinds.insert(r.type).second) fault(report, c, i, "type", "wash kind " + num(r.type) + " twice");
    if (r.cost.empty()) fault(report, c, i, "cost", "a wash has a price");
    // This applies to the normal kind alone; the senior kind may have lock prices up to the limit
    // below.
    if (r.type == static_cast<int32_t>(WashKind::normal) && !r.lock_cost.empty()) {
      fault(report, c, i, "lock_cost", "the normal wash locks nothing");
    }
    // read_lock_costs numbers the groups 1, 2, ..., so their count is also the highest number of
    // locked slots that has a price.
    if (r.lock_cost.size() > static_cast<size_t>(kMaxLocks)) {
      fault(report, c, i, "lock_cost", "at most two slots are locked");
    }
  }
}

}  // namespace

std::string grade_numeral(int n) {
  // The index is the digit. The zero entry holds the first place so that the others line up.
  static constexpr std::string_view kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  const int tens = n / 10;
  const int ones = n % 10;
  // Numbers outside 1 to 99 come back in ordinary digits. The return stands before any use of the
  // digit table, so a negative n never indexes it.
  if (n <= 0 || n >= 100) return std::to_string(n);
  if (tens == 0) return std::string(kDigits[ones]);
  // A leading one is dropped before the ten and a trailing zero is not written: 10 is 十, 12 is 十二,
  // 20 is 二十 and 21 is 二十一.
  return (tens == 1 ? std::string() : std::string(kDigits[tens])) + "十" +
         (ones == 0 ? std::string() : std::string(kDigits[ones]));
}

// Reads the tables first, so every unreadable one is reported, and then runs each check whose
// tables were all read.
void check_hired_ware(common::CheckContext& ctx, common::CheckReport& report) {
  common::DataManager& data = ctx.zh_cn;
  auto grades = read(data, artifact_advanced_binding(), report);
  auto skills = read(data, artifact_skill_binding(), report);
  auto levels = read(data, artifact_skill_upgrade_binding(), report);
  auto skins = read(data, artifact_skin_binding(), report);
  auto wash = read(data, artifact_quenching_binding(), report);
  auto costs = read(data, artifact_quenching_cost_binding(), report);
  auto normal = read(data, artifact_normal_quenching_binding(), report);
  auto senior = read(data, artifact_senior_quenching_binding(), report);
  auto normal_bands = read(data, artifact_normal_quenching_att_binding(), report);
  auto senior_bands = read(data, artifact_senior_quenching_att_binding(), report);
  auto scope = read(data, artifact_quenching_scope_binding(), report);

  Names names;
  // The rows are complete by now, so the stored pointers stay good. For a repeated id, emplace
  // keeps the first row.
  for (const SkinRow& r : skins.rows) names.skins.emplace(r.skin, &r);
  for (const SkillRow& r : skills.rows) names.skills.emplace(r.skill_id, &r);
  // These three look names up in each other's tables. If one were unread, its map would be empty
  // and every reference to it would look like a fault.
  if (grades.ok() && skills.ok() && skins.ok()) {
    check_grades(grades, names, report);
    check_skills(skills, grades, names, report);
    check_skins(skins, names, report);
  }
  if (levels.ok()) check_skill_levels(levels, report);
  if (wash.ok()) check_wash_levels(wash, report);
  if (costs.ok()) check_wash_costs(costs, report);
  if (scope.ok()) check_scope(scope, report);
  if (normal.ok()) {
    // The weights must be checked first, because check_bands needs the map this returns. The
    // weight check itself does not wait for the bands or the scope to be readable.
    Weighted w = check_weights(normal, WashKind::normal, report);
    if (normal_bands.ok() && scope.ok()) check_bands(normal_bands, w, scope, report);
  }
  if (senior.ok()) {
    Weighted w = check_weights(senior, WashKind::senior, report);
    if (senior_bands.ok() && scope.ok()) check_bands(senior_bands, w, scope, report);
  }
}

}  // namespace court::modules::hired_ware
