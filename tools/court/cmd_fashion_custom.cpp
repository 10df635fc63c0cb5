// `court fashion custom ID,...`: which custom set the pieces belong to, the option each
// part type counts (the best listed), the score, the tier it reaches, the tier's bonus
// and what the next tier needs.
#include "cmd_fashion.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion/fashion_sets.h"

namespace court::cli {

namespace {

// Scores a list of pieces against the one custom set they belong to. The list is parsed in full
// before the tables load; then each piece is traced to its set, and the command goes on only if
// they all lead to the same one. custom_standing_of does the scoring, and the lines after it print
// its picks, the bonus of the tier reached and the distance to the next tier. A malformed list
// gives 2, while a well-formed list that fits no single set gives 1.
std::string attrs_text(const std::vector<common::AttrValue>& attrs) {
  std::string out;
  for (const auto& a : attrs) out += (out.empty() ? "{" : ",{") + std::to_string(a.attr_id) + "," + std::to_string(a.value) + "}";
  return out.empty() ? "none" : out;
}

std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& a : items) out += (out.empty() ? "{" : ",{") + std::to_string(a.item_id) + "," + std::to_string(a.count) + "}";
  return out.empty() ? "none" : out;
}

}  // namespace

const CommandSpec& fashion_custom_spec() {
  static const CommandSpec kSpec{
      "fashion custom",
      "fashion custom ID,... [--data DIR]",
      "prints the custom set's score, tier and bonus for the listed pieces (the best option of each part type counts)",
      {data_option(), root_option()},
      "0 printed, 1 a piece that is no option of a custom set, pieces of both custom sets, or tables that do not "
      "load, 2 bad usage"};
  return kSpec;
}

int run_fashion_custom(const Argv& argv) {
  auto args = parse_args(argv, fashion_custom_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court fashion custom takes one list of ids: ID,ID,...");
  std::vector<int32_t> pieces;
  const std::string& list = args->positional[0];
  size_t from = 0;
  // Runs at least once, and each pass either adds a piece or returns, so `pieces` is never empty
  // afterwards. The <= lets the part after the last comma through: for "7,8" the passes start at 0
  // and 2, and the next start, 4, is past the size of 3.
  while (from <= list.size()) {
    const size_t comma = std::min(list.find(',', from), list.size());
    auto id = whole_number(list.substr(from, comma - from));
    if (!id || *id < 1 || *id > INT32_MAX) {
      return usage_error("'" + list.substr(from, comma - from) + "' in '" + list + "' is not a wearable id");
    }
    pieces.push_back(static_cast<int32_t>(*id));
    // Steps over the comma; after the last id this is size + 1, which ends the loop.
    from = comma + 1;
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = modules::fashion::SetTables::load(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  // The custom set each piece is an option of.
  std::set<int32_t> sets;
  for (int32_t id : pieces) {
    // 0 stands for "not found". Several parts share the id of their set, and the search does not
    // stop at a match, so the last part listing the piece decides.
    int32_t found = 0;
    for (const auto& part : tables->custom_parts()) {
      for (const auto& o : part.options) {
        if (o.fashion_id == id) found = part.id;
      }
    }
    if (found == 0) {
      std::fprintf(stderr, "error: %d is no option of a custom set\n", id);
      return 1;
    }
    sets.insert(found);
  }
  // Each piece has inserted a set id by now, so a size other than 1 means at least two. The set is
  // sorted, so the message names the lowest and the highest id.
  if (sets.size() != 1) {
    std::fprintf(stderr, "error: the pieces belong to the custom sets %d and %d; list one set's\n", *sets.begin(),
                 *sets.rbegin());
    return 1;
  }
  const int32_t set_id = *sets.begin();
  const auto standing = modules::fashion::custom_standing_of(*tables, set_id, pieces);
  const auto tiers = tables->tiers_of(set_id);
  std::printf("custom set %d: score %lld, tier %d of %zu\n", set_id, static_cast<long long>(standing.score),
              standing.tier, tiers.size());
  for (const auto& p : standing.picks) {
    // A part type without a listed piece still has a pick, with fashion_id 0, so the output shows
    // which part types add nothing to the score.
    if (p.fashion_id == 0) {
      std::printf("  part type %d: none (0)\n", p.type);
    } else {
      std::printf("  part type %d: %d (%d)\n", p.type, p.fashion_id, p.score);
    }
  }
  // `top` is null when there is no tier to take a bonus from; it has to be tested before its
  // attributes or rewards are read.
  std::printf("bonus %s\n", standing.top ? attrs_text(standing.top->attrs).c_str() : "none");
  if (standing.top) std::printf("rewards of the tier %s\n", items_text(standing.top->rewards).c_str());
  if (static_cast<size_t>(standing.tier) < tiers.size()) {
    // standing.tier counts from 1 with 0 for none reached, while `tiers` is indexed from 0, so the
    // same number points at the next tier: at tier 2 of 5, tiers[2] is the third. The check above
    // keeps the index inside the list. With a score of 30 and a next tier at 50 the line ends in
    // "20 more".
    const auto* next = tiers[static_cast<size_t>(standing.tier)];
    std::printf("next tier %d at %d (%lld more)\n", standing.tier + 1, next->score,
                static_cast<long long>(next->score - standing.score));
  } else {
    std::printf("next tier none\n");
  }
  return 0;
}

}  // namespace court::cli
