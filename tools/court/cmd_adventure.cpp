// `court adventure npcs|pool|event|yield|draw`: the encounter's NPCs, pools, events and
// their answers, what an adventure yields, and what a freshly seeded service draws.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "base/random.h"
#include "commands.h"
#include "common/data_manager.h"
#include "modules/adventure/adventure_data.h"
#include "modules/adventure/adventure_helper.h"

namespace court::cli {

namespace adv = modules::adventure;

namespace {

// Prints parts of the adventure tables, or replays the draws of a seeded generator over them.
// cmd_adventure checks the verb, its id and the options that belong to it before it touches the
// data root, so bad usage is reported without loading anything. It then loads AdventureData once
// and hands it to one print function per verb, whose return value becomes the exit status. Lookups
// that find nothing go through not_found, which gives status 1.
std::string id_list(std::span<const int32_t> ids) {
  std::string out;
  // The comma goes before every id but the first: 3 and 5 give "3,5", and an empty list gives an
  // empty string.
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

// Accepts 0 to 2147483647 and gives nullopt for the rest, so "-1" and "2147483648" are refused
// before the value is narrowed to 32 bits.
std::optional<int32_t> id_word(const std::string& w) {
  auto n = whole_number(w);
  if (!n || *n < 0 || *n > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*n);
}

// Returns the status so that a caller can report and leave in one statement.
int not_found(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

int print_npcs(const adv::AdventureData& data) {
  for (const adv::AdventureNpc& n : data.npcs()) {
    // The position is optional in the data; an NPC without one prints "pos none".
    const std::string pos = n.pos ? n.pos->x.to_string() + "," + n.pos->y.to_string() : "none";
    std::printf("npc %d pos %s pool %d talk %s\n", n.npc_id, pos.c_str(), n.adv_id, n.talk.c_str());
  }
  return 0;
}

// A pool without entries counts as unknown, so the NPC search runs only for a pool that has
// something to show.
int print_pool(const adv::AdventureData& data, int32_t pool) {
  const auto rows = data.pool(pool);
  if (rows.empty()) return not_found("no pool " + std::to_string(pool));
  std::string npc = "none";
  for (const adv::AdventureNpc& n : data.npcs()) {
    // Rows with NPC id 0 are passed over, and a pool that only they use prints "npc none". If
    // several NPCs share the pool, the last one in table order is shown.
    if (n.adv_id == pool && n.npc_id != 0) npc = std::to_string(n.npc_id);
  }
  std::string eids;
  // Each id brings its own leading space, which is why the format below has none after the colon:
  // "pool 3 npc 7: 11 12".
  for (const adv::AdventureEntry* e : rows) eids += " " + std::to_string(e->eid);
  std::printf("pool %d npc %s:%s\n", pool, npc.c_str(), eids.c_str());
  return 0;
}

int print_event(const adv::AdventureData& data, int32_t eid) {
  const adv::AdventureEvent* e = data.event(eid);
  if (!e) return not_found("no event " + std::to_string(eid));
  std::printf("event %d type %d talk %d\n", e->eid, e->type, e->talk_id);
  const std::vector<int> answers = e->answer.answers();
  // An event without answers is still a success: it prints this line, the loop below does nothing
  // and the status is 0.
  if (answers.empty()) std::printf("no dialogue\n");
  for (size_t k = 0; k < answers.size(); ++k) std::printf("question %zu: answer %d\n", k + 1, answers[k]);
  return 0;
}

int print_yield(const adv::AdventureData& data, int32_t npc, bool matched, bool lucky) {
  const auto items = data.yield_items(npc);
  if (items.empty()) return not_found("NPC " + std::to_string(npc) + " yields nothing");
  std::printf("items %s count %lld\n", id_list(items).c_str(), static_cast<long long>(adv::yield_count(matched, lucky)));
  return 0;
}

// The same draws, in the same order, as a fresh service seeded so: the event at each
// start, the material at each answer (the event's own answers given, so a match).
int print_draws(const adv::AdventureData& data, int32_t npc_id, uint64_t seed, int64_t count) {
  // Id 0 is refused without a lookup, in line with print_pool, which does not count it as an NPC
  // either.
  const adv::AdventureNpc* npc = npc_id == 0 ? nullptr : data.npc(npc_id);
  if (!npc) return not_found("no NPC " + std::to_string(npc_id) + " stands in the scene");
  const auto pool = data.pool(npc->adv_id);
  const auto items = data.yield_items(npc_id);
  // Both lists must hold something before the loop, because each draw takes an index into them.
  if (pool.empty() || items.empty()) return not_found("NPC " + std::to_string(npc_id) + " offers no adventure");
  // One generator serves the whole run, so draws depend on those before them. A larger --count
  // only adds lines: the first three of --count 5 are those of --count 3.
  SeededRandom random(seed);
  for (int64_t k = 1; k <= count; ++k) {
    // The event must be drawn before the item; swapping the two would hand each the other's random
    // number and change the output for a given seed.
    const adv::AdventureEntry* e = pool[adv::draw_index(pool.size(), random)];
    const int32_t item = items[adv::draw_index(items.size(), random)];
    std::printf("draw %lld: event %d item %d count %lld\n", static_cast<long long>(k), e->eid, item,
                static_cast<long long>(adv::yield_count(true, false)));
  }
  return 0;
}

}  // namespace

const CommandSpec& adventure_spec() {
  // "matched" and "lucky" have no placeholder, which makes them flags to be read with has(); the
  // other options take a value and are read with get().
  static const CommandSpec kSpec{
      "adventure",
      "adventure npcs | pool ID | event EID | yield NPC [--matched] [--lucky] | draw NPC --seed N [--count K] "
      "[--data DIR]",
      "the encounter's NPCs, an event pool, an event and its answers, what an adventure yields, and what a fresh "
      "service seeded N draws",
      {{"matched", "", "yield: the picks matched the answers"},
       {"lucky", "", "yield: the adventure's lucky day holds for the role"},
       {"seed", "N", "draw: the seed of the service's draws"},
       {"count", "K", "draw: how many adventures, 1-1000 (default 1)"},
       data_option(),
       root_option()},
      "0 printed, 1 an unknown id or tables that do not load, 2 bad usage"};
  return kSpec;
}

int cmd_adventure(const Argv& argv) {
  auto args = parse_args(argv, adventure_spec());
  if (!args) return args.exit_code;
  const auto& pos = args->positional;
  if (pos.empty()) return usage_error("court adventure takes npcs, pool, event, yield or draw");
  const std::string& verb = pos[0];
  const bool takes_id = verb == "pool" || verb == "event" || verb == "yield" || verb == "draw";
  if (verb != "npcs" && !takes_id) return usage_error("court adventure has no verb '" + verb + "'");
  // The verb is counted too, so a verb with an id needs two words and "npcs" one.
  if (pos.size() != (takes_id ? 2u : 1u)) {
    return usage_error(takes_id ? "court adventure " + verb + " takes one id" : "court adventure npcs takes no id");
  }
  std::optional<int32_t> id;
  // Parses and tests in one step. The id stays empty for "npcs" alone, and that verb never reads
  // it below.
  if (takes_id && !(id = id_word(pos[1]))) return usage_error("an id is a whole number from 0, not '" + pos[1] + "'");
  // The parser accepts any option of the spec with any verb, so the pairing of options and verbs
  // is enforced here and in the next check.
  if ((args->has("matched") || args->has("lucky")) && verb != "yield") {
    return usage_error("--matched and --lucky go with yield");
  }
  if ((args->get("seed") || args->get("count")) && verb != "draw") return usage_error("--seed and --count go with draw");
  // Only count starts with a value, 1; seed is empty until the draw branch fills it.
  std::optional<int64_t> seed, count = 1;
  if (verb == "draw") {
    auto seed_text = args->get("seed");
    if (!seed_text) return usage_error("court adventure draw needs --seed N");
    seed = whole_number(*seed_text);
    // Negative seeds are refused, so the later cast to an unsigned type keeps the number as typed.
    if (!seed || *seed < 0) return usage_error("--seed takes a whole number from 0, not '" + *seed_text + "'");
    if (auto c = args->get("count")) {
      count = whole_number(*c);
      if (!count || *count < 1 || *count > 1000) return usage_error("--count takes 1 to 1000, not '" + *c + "'");
    }
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = adv::AdventureData::load(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  if (verb == "npcs") return print_npcs(*tables);
  if (verb == "pool") return print_pool(*tables, *id);
  if (verb == "event") return print_event(*tables, *id);
  if (verb == "yield") return print_yield(*tables, *id, args->has("matched"), args->has("lucky"));
  // Only "draw" is left, and its branch above has made sure that both seed and count hold values.
  return print_draws(*tables, *id, static_cast<uint64_t>(*seed), *count);
}

}  // namespace court::cli
