// Bond stage gates against the awakening texts that announce them.
#include "app/bond_gate_check.h"

#include <map>
#include <string>

namespace court::app {

void check_bond_gate_texts(const common::ConfigTable& table, const std::vector<common::Stage>& stages,
                           const std::vector<modules::hero::AwakeDescription>& texts, common::CheckReport& report) {
  std::map<int32_t, const modules::hero::AwakeDescription*> by_hero;
  // Holds pointers into texts, so the list has to stay unchanged during the call. Of two rows for
  // the same hero the later one counts.
  for (const auto& t : texts) by_hero[t.hero_id] = &t;
  const auto& b = common::stage_binding(common::StageKind::love);
  for (size_t i = 0; i < stages.size(); ++i) {
    const common::Stage& s = stages[i];
    if (!s.gate) continue;  // the bond check reports it
    report.count("bond gates");
    auto it = by_hero.find(s.gate->hero_id);
    if (it == by_hero.end()) {
      report.add(Error("limit: hero " + std::to_string(s.gate->hero_id) + " has no awake_description row",
                       b.position(table, i, "limit")));
      // Reported and left, since the loop below needs the hero's row.
      continue;
    }
    // The brackets belong to the search, so a stage named 月 is not found in a text that names
    // 《月光》.
    const std::string named = "《" + s.name + "》";
    bool found = false;
    for (const common::LevelText& t : it->second->description) {
      // Both conditions have to hold for the same text; the name under another level does not
      // count.
      if (t.level == s.gate->awakening() && t.text.find(named) != std::string::npos) found = true;
    }
    if (!found) {
      report.add(Error("limit: hero " + std::to_string(s.gate->hero_id) + "'s awakening text of level " +
                           std::to_string(s.gate->awakening()) + " does not name " + named,
                       b.position(table, i, "limit")));
    }
  }
}

void check_bond_gates(common::CheckContext& c, common::CheckReport& report) {
  // Each region's data is checked by itself: continue leaves out a region whose tables do not read
  // and goes on with the other.
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto table = data->get(common::stage_table_name(common::StageKind::love));
    if (!table.ok()) continue;  // the schema check reports a missing table
    auto stages = common::stage_binding(common::StageKind::love).read(**table);
    auto texts = modules::hero::awake_description_binding().load(*data);
    if (!stages.ok() || !texts.ok()) continue;  // the schema check reports bad cells
    check_bond_gate_texts(**table, *stages, *texts, report);
  }
}

}  // namespace court::app
