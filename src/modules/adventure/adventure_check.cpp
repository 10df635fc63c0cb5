// The encounter's data checks.
#include "modules/adventure/adventure_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "component/story/script.h"
#include "modules/adventure/adventure_cfg.h"
#include "modules/adventure/adventure_data.h"

namespace court::modules::adventure {

namespace story = component::story;

namespace {

// The answer paths the events use, every one of them.
const std::vector<std::string_view> kPaths = {"{1}",     "{2}",         "{3}",         "{1,11}",      "{1,12}",
                                              "{2,21}",  "{2,22}",      "{1,12,121}",  "{1,12,123}",  "{2,21,212}",
                                              "{2,22,221}", "{2,22,222}", "{3,32,321}"};

// What each NPC's line offers, as the kinds of the materials its adventures yield.
const std::map<int32_t, std::set<MaterialKind>>& offered_kinds() {
  // An NPC with no entry here offers no materials, and a yield row for it is an error. A new NPC
  // with yields therefore needs an entry as well as its row.
  static const std::map<int32_t, std::set<MaterialKind>> kKinds = {
      {10012, {MaterialKind::hair, MaterialKind::headwear}},
      {10004, {MaterialKind::jewelry, MaterialKind::hand_held}},
      {10018, {MaterialKind::clothes}},
      {10034, {MaterialKind::fashion_step, MaterialKind::equipment_step}},
  };
  return kKinds;
}

// Divides by 10 until one digit is left: 5003 goes 500, 50, 5. Zero and negative ids give -1,
// which matches neither event type.
int first_digit(int32_t n) {
  if (n <= 0) return -1;
  while (n >= 10) n /= 10;
  return n;
}

// The number of choices a dialogue asks for, by dialogue id; scripts that do not read
// are left to the shared script check.
std::map<int32_t, size_t> selects_by_dialogue(common::DataManager& data, common::CheckReport& report) {
  // Filled from the scripts that can be read. If the dialogues as a whole fail to load, the error
  // is reported and the map stays empty.
  std::map<int32_t, size_t> out;
  auto dialogues = AdventureTalkSource().dialogues(data);
  if (!dialogues.ok()) {
    report.add(dialogues.error());
    return out;
  }
  for (const auto& d : *dialogues) {
    auto script = story::read_script_cell(d.script, d.cell);
    if (!script.ok()) continue;
    // An event stands in the pools of several NPCs: its dialogue cannot name one.
    for (const story::Statement& st : script->statements) {
      if (st.actor != story::Actor::npc) continue;
      report.add(Error("an encounter's dialogue has no NPC line (script line " + std::to_string(st.line) +
                           ", column " + std::to_string(st.column) + ")",
                       d.cell));
      // One error per dialogue is enough, at its first NPC line. The dialogue's choices are still
      // counted below.
      break;
    }
    // Each select statement is one question, so a script with two of them gives 2, to be matched
    // with the number of answers in an event's path.
    out[d.id] = static_cast<size_t>(std::count_if(script->statements.begin(), script->statements.end(),
                                                  [](const story::Statement& st) { return st.actor == story::Actor::select; }));
  }
  return out;
}

}  // namespace

// Checks events, answer paths, pool rows and yields in turn, adding every error found and going
// on. Only a failed load ends it early, since each part works on the loaded data.
void check_adventure_tables(common::DataManager& data, common::CheckReport& report) {
  auto loaded = AdventureData::load(data);
  if (!loaded.ok()) {
    report.add(loaded.error());
    return;
  }
  const AdventureData& adv = *loaded;
  const std::map<int32_t, size_t> selects = selects_by_dialogue(data, report);

  // The tables are fetched again for the sake of error positions. An index into the loaded rows is
  // used as a row of the table, so the loaded rows must stay in table order.
  auto events_table = data.get(adventure_event_base_binding().schema().table);
  auto pools_table = data.get(adventure_adventure_base_binding().schema().table);
  auto yield_table = data.get(adventure_npc_yield_binding().schema().table);
  if (!events_table.ok() || !pools_table.ok() || !yield_table.ok()) return;  // loaded above: cannot fail
  auto at_event = [&](size_t i, std::string_view field) {
    return adventure_event_base_binding().position(**events_table, i, field);
  };

  std::set<std::string> used;
  const auto events = adv.events();
  for (size_t i = 0; i < events.size(); ++i) {
    const AdventureEvent& e = events[i];
    report.count("adventure events");
    const std::string eid = std::to_string(e.eid);
    // Event 1023 must be of type 1 and event 5001 of type 5.
    if (first_digit(e.eid) != e.type) {
      report.add(Error("event " + eid + " is of type " + std::to_string(e.type) + ": its first digit is its type",
                       at_event(i, "type")));
    }
    if (e.type == kDialogueEvent) {
      // A dialogue has the event's id plus 10000: event 1023 plays 11023. The tests form a chain,
      // since looking up a dialogue or comparing its questions tells nothing while the id itself
      // is wrong.
      if (e.talk_id != e.eid + 10000) {
        report.add(Error("dialogue event " + eid + " plays dialogue " + std::to_string(e.eid + 10000) + ", not " +
                             std::to_string(e.talk_id),
                         at_event(i, "talk_id")));
      } else if (auto it = selects.find(e.talk_id); it == selects.end()) {
        report.add(Error("dialogue " + std::to_string(e.talk_id) + " has no adventure_talk row", at_event(i, "talk_id")));
      } else if (it->second != e.answer.questions()) {
        report.add(Error("dialogue " + std::to_string(e.talk_id) + " asks " + std::to_string(it->second) +
                             " questions, the answer path answers " + std::to_string(e.answer.questions()),
                         at_event(i, "answer")));
      }
      // Stands outside the chain, so a missing path is reported even when the talk_id is wrong
      // too.
      if (e.answer.empty()) report.add(Error("dialogue event " + eid + " has no answer path", at_event(i, "answer")));
    } else if (e.type == kQuietEvent) {
      if (e.talk_id != 0) {
        report.add(Error("event " + eid + " of type 5 has no dialogue: talk_id 0", at_event(i, "talk_id")));
      }
      if (!e.answer.empty()) {
        report.add(Error("event " + eid + " of type 5 has no dialogue: an empty answer path", at_event(i, "answer")));
      }
    } else {
      // The digit rule alone would let event 3001 of type 3 pass; this branch catches it.
      report.add(Error("event " + eid + " is of type " + std::to_string(e.type) + ": types are 1 and 5",
                       at_event(i, "type")));
    }
    if (e.answer.empty()) continue;
    // Paths are compared as text, so `answer_path_text` has to write them just as `kPaths` does,
    // such as "{1,12}" with no space. The path is noted as used before it is looked up, whatever
    // the event's type.
    const std::string path = answer_path_text(e.answer);
    used.insert(path);
    if (std::find(kPaths.begin(), kPaths.end(), path) == kPaths.end()) {
      report.add(Error("answer path " + path + " is none of the thirteen the events use", at_event(i, "answer")));
    }
  }
  // The reverse of the test above: the list may hold no path that the events have dropped. Data
  // and list thus have to change together, and so does the count spelled out in the message above.
  // No single row is at fault, so the error points to the start of the table.
  for (std::string_view p : kPaths) {
    if (!used.count(std::string(p))) {
      report.add(Error("no event uses the answer path " + std::string(p), SourcePos{(*events_table)->path(), 1, 1}));
    }
  }

  const auto entries = adv.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    report.count("adventure pool rows");
    // The column exists but has to stay blank: a condition written there would have no effect, and
    // the error tells the data's editor so.
    if (!entries[i].condition.empty()) {
      report.add(Error("a pool row's condition is empty: no condition is read",
                       adventure_adventure_base_binding().position(**pools_table, i, "condition")));
    }
  }

  const auto yields = adv.yields();
  for (size_t i = 0; i < yields.size(); ++i) {
    const AdventureYield& y = yields[i];
    const SourcePos at = adventure_npc_yield_binding().position(**yield_table, i, "items");
    auto kinds = offered_kinds().find(y.npc_id);
    if (kinds == offered_kinds().end()) {
      report.add(Error("NPC " + std::to_string(y.npc_id) + " offers no materials", at));
      // With no kinds to compare against, the items of this row are skipped.
      continue;
    }
    // An empty list is reported here, and the loop below then has nothing to do.
    if (y.items.empty()) report.add(Error("NPC " + std::to_string(y.npc_id) + " yields nothing", at));
    for (int32_t item : y.items) {
      report.count("adventure yield items");
      const MaterialKind kind = material_kind(item);
      // For NPC 10018, which offers clothes alone, a hair item is an error; for 10012 it passes.
      if (!kinds->second.count(kind)) {
        report.add(Error("item " + std::to_string(item) + " (" + std::string(material_kind_name(kind)) +
                             ") is not of the kinds NPC " + std::to_string(y.npc_id) + " offers",
                         at));
      }
    }
  }
  // Looks from the other side for offering NPCs that have no yield row. An NPC absent from the
  // loaded data is passed over.
  for (const auto& [npc, kinds] : offered_kinds()) {
    // A row with an empty list has been reported above already, so `none_of` makes sure that the
    // row itself is absent. The capture `npc = npc` makes a plain copy, because C++17 lambdas
    // cannot capture a structured binding by name.
    if (adv.npc(npc) && adv.yield_items(npc).empty() &&
        std::none_of(yields.begin(), yields.end(), [npc = npc](const AdventureYield& y) { return y.npc_id == npc; })) {
      report.add(Error("NPC " + std::to_string(npc) + " has no adventure_npc_yield row",
                       SourcePos{(*yield_table)->path(), 1, 1}));
    }
  }
}

}  // namespace court::modules::adventure
