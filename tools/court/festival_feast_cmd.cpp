// `court festival feast KIND`: a feast kind as its tables and rules give it: title,
// reward set, cost, duration and guest cap; the guests' actions; the ladder steps a
// contribution has reached; the NPC visits an atmosphere has reached; a place's reward.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "festival_verbs.h"
#include "modules/feast/feast_cfg.h"
#include "modules/feast/feast_rules.h"
#include "modules/figure/npc_names.h"

namespace court::cli {

namespace feast = modules::feast;

namespace {

std::string num(int64_t v) { return std::to_string(v); }

// Joins the list without spaces: item 101 twice and item 102 once give "{101,2},{102,1}". An empty
// list gives "none", so a printed field is never blank.
std::string items(const std::vector<common::ItemCount>& list) {
  std::string s;
  for (const auto& ic : list) s += (s.empty() ? "{" : ",{") + num(ic.item_id) + "," + num(ic.count) + "}";
  return s.empty() ? "none" : s;
}

// The switch has no default, so a type that matches none of the cases falls through to the "?" at
// the end and the action's line is still printed.
const char* action_name(int32_t type) {
  switch (static_cast<feast::ActionKind>(type)) {
    case feast::ActionKind::food: return "food";
    case feast::ActionKind::wine: return "wine";
    case feast::ActionKind::rock_paper_scissors: return "rock-paper-scissors";
    case feast::ActionKind::rob: return "treasure robbing";
    case feast::ActionKind::message: return "message";
    case feast::ActionKind::answer: return "right answer";
  }
  return "?";
}

// A non-negative whole number of an option, or none (the usage error printed).
std::optional<int64_t> count_option(const Args& args, const std::string& name, int64_t fallback) {
  // An absent option gives the fallback, and only a bad value gives nullopt. The caller must
  // therefore return at once on nullopt, as the error is already printed.
  auto text = args.get(name);
  if (!text) return fallback;
  auto v = whole_number(*text);
  if (!v || *v < 0) {
    usage_error("--" + name + " takes a whole number from 0, not '" + *text + "'");
    return std::nullopt;
  }
  return v;
}

}  // namespace

// One static spec serves all calls, so the reference handed out does not dangle.
const CommandSpec& festival_feast_spec() {
  static const CommandSpec kSpec{
      "festival feast",
      "festival feast KIND [--contribution N] [--atmosphere N] [--rank R] [--data DIR]",
      "prints a feast kind: title, reward set, cost, time, guest cap, the guests' actions, the ladder steps a "
      "contribution has reached, the NPC visits an atmosphere has reached and what a place pays",
      {{"contribution", "N", "a guest's contribution in the feast (default 0)"},
       {"atmosphere", "N", "the feast's atmosphere (default 0)"},
       {"rank", "R", "a contribution place from 1: its reward, or none past 10"},
       data_option(),
       root_option()},
      "0 printed, 1 a kind the data lacks or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Arguments are checked before the tables load, and the kind and the NPC names are both resolved
// before printing starts, so a failure there leaves no partial report. The kind leads to its
// reward set, from which the steps, visits and place reward are then taken.
int festival_feast(const Argv& argv) {
  auto args = parse_args(argv, festival_feast_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court festival feast takes one feast kind");
  auto kind_id = whole_number(args->positional[0]);
  if (!kind_id || *kind_id < 1 || *kind_id > INT32_MAX) {
    return usage_error("a feast kind is a whole number from 1, not '" + args->positional[0] + "'");
  }
  auto contribution = count_option(*args, "contribution", 0);
  if (!contribution) return 2;
  auto atmosphere = count_option(*args, "atmosphere", 0);
  if (!atmosphere) return 2;
  // Has no upper limit here, unlike the kind: a place beyond the paid ones is a valid question
  // whose answer is "none".
  std::optional<int64_t> rank;
  if (auto text = args->get("rank")) {
    rank = whole_number(*text);
    if (!rank || *rank < 1) return usage_error("--rank takes a place from 1, not '" + *text + "'");
  }
  auto root = args->root();
  if (!root) return 1;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = feast::load_feast_tables(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  // The cast is exact because the kind was limited to INT32_MAX above. The pointer refers to a row
  // of the tables, so they must outlive it.
  const feast::FeastKind* kind = feast::kind_of(*tables, static_cast<int32_t>(*kind_id));
  if (!kind) {
    std::fprintf(stderr, "error: feast_feast_base has no kind %lld\n", static_cast<long long>(*kind_id));
    return 1;
  }
  // Loaded even when no visit will be printed, so a name table that fails to load ends the command
  // with 1 whatever the atmosphere.
  auto names = modules::figure::NpcNameTable::load(data);
  if (!names.ok()) {
    std::fprintf(stderr, "%s\n", names.error().format().c_str());
    return 1;
  }
  const feast::RewardSet set = feast::reward_set_of(*tables, *kind);

  std::printf("feast %d: %s\n", kind->id, kind->title.c_str());
  std::printf("%s, reward set %d\n", feast::is_wedding(*kind) ? "wedding (needs a partner)" : "personal banquet",
              kind->round);
  std::printf("cost %s, time %d s, guests up to %d\n", items(kind->cost).c_str(), kind->time, kind->num);
  for (const feast::FeastAction& a : tables->actions) {
    // The strings made by items and num are temporaries that last until the whole printf call
    // ends, which is what keeps their c_str pointers valid. A number of 0 means no limit, while 3
    // prints "3 a feast".
    std::printf("action %d %s: contr %d, cost %s, reward %s, %s\n", a.type, action_name(a.type), a.contr,
                items(a.cost).c_str(), items(a.reward).c_str(),
                a.number == 0 ? "no limit" : (num(a.number) + " a feast").c_str());
  }
  // The count printed is reached out of all steps in the set, so "0 of N" with no step lines below
  // is a normal result.
  const auto steps = feast::steps_reached(set, *contribution);
  std::printf("steps reached at contribution %lld: %zu of %zu\n", static_cast<long long>(*contribution), steps.size(),
              set.steps.size());
  for (const feast::FeastStep& s : steps) std::printf("  step %d at %d: %s\n", s.id, s.contr, items(s.reward).c_str());
  const auto visits = feast::visits_reached(set, *atmosphere);
  std::printf("visits reached at atmosphere %lld: %zu of %zu\n", static_cast<long long>(*atmosphere), visits.size(),
              set.visits.size());
  for (const feast::FeastVisit& v : visits) {
    // An NPC missing from the name table is shown as "(no name)" with its id, and does not change
    // the exit status.
    const auto name = names->npc_name(v.npcid);
    std::printf("  at %d: NPC %d %s: %s\n", v.number, v.npcid, name ? name->c_str() : "(no name)", v.content.c_str());
  }
  if (rank) {
    // The comparison is made on the 64-bit value before the cast. A place such as 4294967297 would
    // otherwise narrow to 1 and be shown the first place's reward; here it gives null and prints
    // "none".
    const feast::FeastRank* r = *rank <= feast::kPaidPlaces ? feast::place_reward(set, static_cast<int32_t>(*rank)) : nullptr;
    std::printf("place %lld: %s\n", static_cast<long long>(*rank), r ? items(r->reward).c_str() : "none");
  }
  return 0;
}

}  // namespace court::cli
