// Typed records of the tutorial steps (guide_cfg) and the chains they make.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/condition_token.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::guide {

// A node path below a screen's wrapper, "Node/node_task/Node/node_in/btn_go": names of
// letters, digits and "_" joined by "/". Empty means none (only `prepare` may be empty).
using NodePath = std::vector<std::string>;
Result<NodePath> parse_node_path(std::string_view text);
std::string node_path_text(const NodePath& path);

// A condition as the table writes it ("lev_4", "guide_14", "" for always).
std::string condition_text(const common::Condition& condition);

// One row of guide_cfg: one tutorial step.
struct GuideStep {
  int id = 0;
  int next = 0;  // the step that follows in the same tutorial; 0 ends it
  common::Condition cond1;
  common::Condition cond2;
  std::string screen;                  // the view class whose tree holds the target
  NodePath target;                     // the control the step points at
  NodePath prepare;                    // tapped as the step starts (a tab to select), or empty
  std::optional<common::IconName> bubble;  // the instruction bubble (an i18n_ frame)
  int line = 0;
};

const common::TableBinding<GuideStep>& guide_cfg_binding();

// The steps, read once, and their tutorials: a tutorial is a chain of steps from a
// first step (one no other step names as `next`) along `next`.
class GuideCfg {
 public:
  GuideCfg() = default;
  explicit GuideCfg(std::vector<GuideStep> steps);

  // Reads guide_cfg; fails at the cell of a `next` that names no step, a chain that
  // comes back on itself, or a step two chains share.
  static Result<GuideCfg> load(common::DataManager& data);
  // The same faults over rows read before, each at its `next` cell of `table`.
  static std::vector<Error> chain_faults(const std::vector<GuideStep>& steps, const common::ConfigTable& table);

  const std::vector<GuideStep>& steps() const { return steps_; }
  const GuideStep* step(int id) const;
  // The first steps of the tutorials, ascending.
  std::vector<int> first_steps() const;
  // The steps of the tutorial holding `id`, from `id` to its end.
  std::vector<int> chain_from(int id) const;

 private:
  std::vector<GuideStep> steps_;
  std::map<int, size_t> index_;
};

}  // namespace court::modules::guide
