// Reading guide_cfg into typed steps and following their chains.
#include "modules/guide/guide_cfg.h"

#include <set>
#include <utility>

#include "base/excerpt.h"
#include "common/data_manager.h"

namespace court::modules::guide {

using common::CellForm;

namespace {

// Turns the rows of guide_cfg into typed steps and answers questions about the chains their next
// values form. The binding runs a reader on each cell, load passes the typed rows to chain_faults,
// and a GuideCfg is returned only when no fault comes back. Lookups then go through index_, which
// maps a step id to its position in steps_.
bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// parse_node_path accepts empty text because prepare may be empty, so the rule that a target must
// be given is kept here.
Result<NodePath> read_target(std::string_view text) {
  if (text.empty()) return Error("a node path is required");
  return parse_node_path(text);
}

}  // namespace

Result<NodePath> parse_node_path(std::string_view text) {
  NodePath path;
  if (text.empty()) return path;
  size_t start = 0;
  // Runs one past the last character, so that the end of the text closes a name just as a slash
  // does. For "a/b", i = 1 stores "a" and sets start to 2, then i = 3 stores "b".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/') {
      if (!name_char(text[i])) {
        return Error("bad node path \"" + excerpt(text) + "\": names are letters, digits and _ joined by /",
                     SourcePos{"", 1, static_cast<int>(i) + 1});
      }
      continue;
    }
    // No character since the last slash means an empty name. This catches "/a", "a//b" and also
    // "a/", where the end is reached with i and start both 2.
    if (i == start) {
      return Error("bad node path \"" + excerpt(text) + "\": an empty name", SourcePos{"", 1, static_cast<int>(i) + 1});
    }
    path.emplace_back(text.substr(start, i - start));
    start = i + 1;
  }
  return path;
}

std::string node_path_text(const NodePath& path) {
  std::string out;
  for (const auto& p : path) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string condition_text(const common::Condition& c) {
  using K = common::ConditionKind;
  switch (c.kind) {
    case K::always: return "";
    case K::lev: return "lev_" + std::to_string(c.n);
    case K::guide: return "guide_" + std::to_string(c.n);
    case K::grade: return "grade_" + std::to_string(c.n);
    case K::gradeup: return "gradeup_" + std::to_string(c.n);
    case K::notincheck: return "notincheck";
  }
  return "";
}

// A token that does not read would keep its tutorial (and the features its step opens)
// from ever starting: the binding refuses the table at the cell instead.
const common::TableBinding<GuideStep>& guide_cfg_binding() {
  // Built on the first call and shared by later ones, so the returned reference stays valid for
  // callers to keep.
  static const auto kBinding = [] {
    common::TableBinding<GuideStep> b("guide_cfg");
    b.field<CellForm::integer>("id", &GuideStep::id)
        .field<CellForm::integer>("next", &GuideStep::next)
        .field("cond1", "condition token", &common::parse_condition, &GuideStep::cond1)
        .field("cond2", "condition token", &common::parse_condition, &GuideStep::cond2)
        .field<CellForm::view_class>("screen", &GuideStep::screen)
        .field("target", "node path", &read_target, &GuideStep::target)
        .field("prepare", "node path", &parse_node_path, &GuideStep::prepare)
        .field<CellForm::icon_name>("bubble", &GuideStep::bubble)
        .line(&GuideStep::line);
    return b;
  }();
  return kBinding;
}

GuideCfg::GuideCfg(std::vector<GuideStep> steps) : steps_(std::move(steps)) {
  // For a repeated id emplace keeps the first row. Positions are stored rather than pointers, so
  // the index still fits after a GuideCfg is copied or moved.
  for (size_t i = 0; i < steps_.size(); ++i) index_.emplace(steps_[i].id, i);
}

std::vector<Error> GuideCfg::chain_faults(const std::vector<GuideStep>& steps, const common::ConfigTable& table) {
  std::vector<Error> faults;
  std::map<int, size_t> index;
  for (size_t i = 0; i < steps.size(); ++i) index.emplace(steps[i].id, i);
  std::map<int, int> named_by;  // step -> the step whose next names it
  for (size_t i = 0; i < steps.size(); ++i) {
    const GuideStep& s = steps[i];
    // The index in steps is passed as the table row, so steps must stand in the table's row order
    // or faults point at the wrong cell.
    auto at = [&] { return guide_cfg_binding().position(table, i, "next"); };
    if (s.next == 0) continue;
    if (!index.count(s.next)) {
      faults.push_back(Error("next names step " + std::to_string(s.next) + ", which has no row", at()));
      continue;
    }
    // The first step to name a follower keeps it. If steps 1 and 2 both have next 3, the fault
    // lands on the row of step 2 and mentions step 1.
    if (auto [it, fresh] = named_by.emplace(s.next, s.id); !fresh) {
      faults.push_back(Error("step " + std::to_string(s.next) + " follows both step " + std::to_string(it->second) +
                                 " and step " + std::to_string(s.id),
                             at()));
      continue;
    }
    // Follow the chain: coming back to this step is a loop.
    std::set<int> seen{s.id};
    // Ends at 0 or at an id without a row; that missing id is reported at the row naming it.
    for (int n = s.next; n != 0 && index.count(n);) {
      // Any repeat must stop the walk, but only a return to s is reported. With 1 -> 2 -> 3 -> 2,
      // the walk from 1 stops at 2 silently, and the walk from 2 reports the loop.
      if (!seen.insert(n).second) {
        if (n == s.id) faults.push_back(Error("the steps after step " + std::to_string(s.id) + " come back to it", at()));
        break;
      }
      n = steps[index[n]].next;
    }
  }
  return faults;
}

Result<GuideCfg> GuideCfg::load(common::DataManager& data) {
  auto steps = guide_cfg_binding().load(data);
  if (!steps.ok()) return steps.error();
  // The table itself is needed to place a fault at its next cell. Only the first fault is
  // returned.
  auto faults = chain_faults(*steps, **data.get("guide_cfg"));
  if (!faults.empty()) return faults.front();
  return GuideCfg(std::move(*steps));
}

// The pointer leads into steps_, so it lasts no longer than this GuideCfg. An unknown id gives
// null, which ends the walk in chain_from.
const GuideStep* GuideCfg::step(int id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &steps_[it->second];
}

std::vector<int> GuideCfg::first_steps() const {
  // The sets give ascending order and drop repeats. In a closed loop every step is named, so such
  // a loop has no first step.
  std::set<int> named, first;
  for (const auto& s : steps_) {
    if (s.next) named.insert(s.next);
  }
  for (const auto& s : steps_) {
    if (!named.count(s.id)) first.insert(s.id);
  }
  return {first.begin(), first.end()};
}

std::vector<int> GuideCfg::chain_from(int id) const {
  std::vector<int> out;
  std::set<int> seen;
  // The seen set ends the walk even on steps built without load: 1 -> 2 -> 1 from 1 gives 1, 2. An
  // unknown id gives an empty list.
  for (const GuideStep* s = step(id); s && seen.insert(s->id).second; s = step(s->next)) out.push_back(s->id);
  return out;
}

}  // namespace court::modules::guide
