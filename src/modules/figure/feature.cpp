// What the figure feature declares: `npc_name` and the shape tables, that every NPC a
// dialogue script names has a name for its plate, and the figure data's rules.
#include "modules/figure/feature.h"

#include <set>
#include <string>

#include "base/utf8.h"
#include "component/story/script.h"
#include "modules/figure/figure_check.h"
#include "modules/figure/npc_names.h"
#include "modules/figure/shape_cfg.h"

namespace court::modules::figure {

namespace {

// Checks that NPC names have an allowed length and that the NPCs named by dialogue scripts have a
// name row, once for each of the two language data sets. The ids of a table's rows go into a set,
// and the statements of the registered dialogue sources are then looked up in it, so the names
// must be read first. A name table that fails costs only its own language, as the loop moves on to
// the other. register_feature hands this check to the registry beside the figure data check.
void check_names(common::CheckContext& c, common::CheckReport& report) {
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto table = data->get(npc_name_binding().schema().table);
    if (!table.ok()) {
      report.add(table.error());
      continue;
    }
    auto rows = npc_name_binding().read(**table);
    if (!rows.ok()) {
      report.add(rows.error());
      continue;
    }
    std::set<int32_t> named;
    for (size_t i = 0; i < rows->size(); ++i) {
      const NpcName& r = (*rows)[i];
      // Entered before the name is judged, so an NPC with a bad name is not also reported as
      // having no row.
      named.insert(r.npc_id);
      report.count("npc names");
      if (r.name.empty() || utf8::length(r.name) > kNpcNameMaxChars) {
        report.add(Error("an NPC name holds 1 to " + std::to_string(kNpcNameMaxChars) + " characters",
                         npc_name_binding().position(**table, i, "name")));
      }
    }
    const auto* sources = c.features ? c.features->find_part<component::story::DialogueSources>() : nullptr;
    // With no features in the context or no dialogue sources registered, only the names themselves
    // are checked.
    if (!sources) continue;
    for (const auto& source : sources->all()) {
      auto dialogues = source->dialogues(*data);
      if (!dialogues.ok()) continue;  // the script check reports it
      for (const auto& d : *dialogues) {
        auto script = component::story::read_script_cell(d.script, d.cell);
        if (!script.ok()) continue;
        for (const auto& st : script->statements) {
          if (st.actor != component::story::Actor::npc || !st.names_npc || named.count(st.npc_id)) continue;
          // The error's position is the script's cell, so the place inside the script goes into
          // the message. An unnamed NPC is reported for each statement that names it.
          report.add(Error("NPC " + std::to_string(st.npc_id) + " has no npc_name row (script line " +
                               std::to_string(st.line) + ", column " + std::to_string(st.column) + ")",
                           d.cell));
        }
      }
    }
  }
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("figure")
      .table(npc_name_binding(), common::Need::at_start)
      .table(shape_base_binding(), common::Need::at_start)
      .table(shape_pose_binding(), common::Need::at_start)
      .table(shape_eye_binding(), common::Need::at_start)
      .check("npc names", check_names)
      .check("figure data", check_figure_data);
}

}  // namespace court::modules::figure
