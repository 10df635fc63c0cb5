// The bindings of the encounter's tables and its dialogue source.
#include "modules/adventure/adventure_cfg.h"

namespace court::modules::adventure {

namespace story = component::story;
using common::CellForm;

// The binding is built at the first call and kept in a local static, which C++ initialises once
// even with several threads; callers share it by reference. The other bindings here follow the
// same pattern. Each `field` call ties a column name to a member, so a renamed column must be
// changed here.
const common::TableBinding<AdventureNpc>& adventure_npc_info_binding() {
  static const auto kBinding = [] {
    common::TableBinding<AdventureNpc> b("adventure_npc_info");
    b.field<CellForm::integer>("npc_id", &AdventureNpc::npc_id)
        .field<CellForm::screen_point>("pos", &AdventureNpc::pos)
        .field<CellForm::integer>("adv_id", &AdventureNpc::adv_id)
        .field<CellForm::text>("talk", &AdventureNpc::talk)
        .line(&AdventureNpc::line);
    return b;
  }();
  return kBinding;
}

// The condition is read as plain text, so a filled cell still loads and is left for the data check
// to report.
const common::TableBinding<AdventureEntry>& adventure_adventure_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<AdventureEntry> b("adventure_adventure_base");
    b.field<CellForm::integer>("base_id", &AdventureEntry::base_id)
        .field<CellForm::text>("condition", &AdventureEntry::condition)
        .field<CellForm::integer>("eid", &AdventureEntry::eid)
        .line(&AdventureEntry::line);
    return b;
  }();
  return kBinding;
}

// The answer column has no ready cell form: `read_answer_path` parses it, and the name "answer
// path" goes with that reader.
const common::TableBinding<AdventureEvent>& adventure_event_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<AdventureEvent> b("adventure_event_base");
    b.field<CellForm::integer>("eid", &AdventureEvent::eid)
        .field<CellForm::integer>("type", &AdventureEvent::type)
        .field<CellForm::integer>("talk_id", &AdventureEvent::talk_id)
        .field("answer", "answer path", &read_answer_path, &AdventureEvent::answer)
        .field<CellForm::integer>("fight_id", &AdventureEvent::fight_id)
        .field<CellForm::integer>("fashion", &AdventureEvent::fashion)
        .field<CellForm::integer>("official", &AdventureEvent::official)
        .line(&AdventureEvent::line);
    return b;
  }();
  return kBinding;
}

// Just the table name is given here; the columns come from the story component, so a change to
// them belongs there.
const common::TableBinding<AdventureTalk>& adventure_talk_binding() {
  static const auto kBinding = story::dialogue_table_binding("adventure_talk");
  return kBinding;
}

// One row holds an NPC's whole list of materials in a single cell, so an error in one item can
// point no closer than the `items` cell.
const common::TableBinding<AdventureYield>& adventure_npc_yield_binding() {
  static const auto kBinding = [] {
    common::TableBinding<AdventureYield> b("adventure_npc_yield");
    b.field<CellForm::integer>("npc_id", &AdventureYield::npc_id)
        .field<CellForm::id_list>("items", &AdventureYield::items)
        .line(&AdventureYield::line);
    return b;
  }();
  return kBinding;
}

// The source keeps no state, so a temporary one will do, as in the data check.
Result<std::vector<story::Dialogue>> AdventureTalkSource::dialogues(common::DataManager& data) const {
  return story::read_dialogue_table(data, adventure_talk_binding());
}

}  // namespace court::modules::adventure
