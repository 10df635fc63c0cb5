// The data checks of fashion return.
#include "modules/fashion/fashion_return_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "common/checked_rows.h"
#include "common/data_manager.h"
#include "common/wearable_id.h"
#include "modules/fashion/fashion_cfg.h"
#include "modules/fashion/fashion_return.h"
#include "modules/fashion/fashion_return_manager.h"

namespace court::modules::fashion {

namespace {

// Checks the fashion return tables against each other and against the garment catalogue, and
// registers the tables, this check, the manager and the ask verbs. The check reads its three
// tables, builds lookups from id to row, then walks the suits and after them the pieces. It
// reports each fault at its row and column and carries on, so one run can show many. pieces_fault
// judges one sex's list of one suit and returns only its first fault as text, which the caller
// places at the right cell.
constexpr int32_t kFirstSuit = 70002, kLastSuit = 70036;

std::string num(int64_t v) { return std::to_string(v); }

// What is wrong with a suit's pieces for one sex, or "".
std::string pieces_fault(const std::vector<common::PartTypeId>& pieces, int sex,
                         const std::map<int32_t, const FashionItem*>& catalogue) {
  // Zero stands for nothing seen yet in both last_type and family: any part type from 1 up passes
  // as the first, and the first piece decides the family the rest must share.
  int last_type = 0;
  int32_t family = 0;
  bool hair = false, clothes = false;
  for (const common::PartTypeId& p : pieces) {
    auto code = common::decode_wearable(p.id);
    // This must come first, since the later tests read through code, which is empty for an id that
    // does not decode.
    if (!code || code->group != common::WearableGroup::garment) return num(p.id) + " is no garment id";
    if (code->part_type != p.part_type) return num(p.id) + " is no piece of part type " + num(p.part_type);
    if (code->sex != sex) return num(p.id) + " is no piece of sex " + num(sex);
    if (p.part_type > 5) return num(p.id) + ": a suit holds part types 1 to 5";
    // The comparison is strict, so a repeated part type fails as well as a falling one: 1, 4, 4
    // stops at the second 4.
    if (p.part_type <= last_type) return "the pieces are not in ascending part type";
    if (family != 0 && code->family != family) return num(p.id) + " is of another item family";
    auto item = catalogue.find(p.id);
    if (item == catalogue.end()) return num(p.id) + " has no row in fashion_base";
    // The part type and sex decoded from the id are compared with the suit already; here the
    // catalogue row has to agree with them too.
    if (item->second->type != p.part_type || item->second->sex != sex) return num(p.id) + "'s catalogue row differs in part type or sex";
    family = code->family;
    last_type = p.part_type;
    hair = hair || p.part_type == 1;
    clothes = clothes || p.part_type == 4;
  }
  // An empty list skips the loop and fails here, so a suit must have pieces for both sexes.
  if (!hair || !clothes) return "a suit holds hair (1) and clothes (4)";
  return "";
}

}  // namespace

void check_fashion_return(common::CheckContext& ctx, common::CheckReport& report) {
  auto suits = common::checked_rows(ctx, return_suit_binding());
  auto pieces = common::checked_rows(ctx, return_piece_binding());
  auto items = common::checked_rows(ctx, fashion_base_binding());
  // Without all three tables the comparisons would give misleading faults, so none are made.
  if (!suits || !pieces || !items) return;
  // The map points into items.rows, which must stay unchanged while it is in use. For a repeated
  // id the first row counts.
  std::map<int32_t, const FashionItem*> catalogue;
  for (const FashionItem& it : items.rows) catalogue.emplace(it.id, &it);
  std::map<int32_t, size_t> piece_of;
  for (size_t i = 0; i < pieces.rows.size(); ++i) piece_of.emplace(pieces.rows[i].id, i);

  std::set<std::string> names;
  std::set<int32_t> in_suits;
  for (size_t i = 0; i < suits.rows.size(); ++i) {
    const ReturnSuit& s = suits.rows[i];
    report.count("returning suits");
    if (s.id < kFirstSuit || s.id > kLastSuit) suits.fault(report, i, "id", num(s.id) + " is not a set id 70002-70036");
    // insert reports false for a name already in the set, so the fault lands on the later suit of
    // the two.
    if (!names.insert(s.name).second) suits.fault(report, i, "name", "\"" + s.name + "\" names another suit too");
    if (s.female_show != s.female_sets) suits.fault(report, i, "female_show", "differs from female_sets");
    if (s.male_show != s.male_sets) suits.fault(report, i, "male_show", "differs from male_sets");
    if (auto f = pieces_fault(s.female_sets, common::kSexFemale, catalogue); !f.empty()) suits.fault(report, i, "female_sets", f);
    if (auto f = pieces_fault(s.male_sets, common::kSexMale, catalogue); !f.empty()) suits.fault(report, i, "male_sets", f);
    // The sizes are compared first so that k is a valid index in both lists. The lists are then
    // matched position by position: a female id ending in 03 needs a male id ending in 13 with the
    // same part type.
    bool twins = s.female_sets.size() == s.male_sets.size();
    for (size_t k = 0; twins && k < s.female_sets.size(); ++k) {
      twins = s.male_sets[k].part_type == s.female_sets[k].part_type && s.male_sets[k].id == s.female_sets[k].id + 10;
    }
    if (!twins) suits.fault(report, i, "male_sets", "the male pieces are the female pieces + 10, part type by part type");
    for (const auto* list : {&s.female_sets, &s.male_sets}) {
      int64_t sum = 0;
      for (const common::PartTypeId& p : *list) {
        in_suits.insert(p.id);
        auto row = piece_of.find(p.id);
        if (row == piece_of.end()) {
          suits.fault(report, i, list == &s.female_sets ? "female_sets" : "male_sets", num(p.id) + " has no row in fashion_return_fashion_return_base");
          // A negative sum marks the list as incomplete, so a missing row is not reported a second
          // time as a wrong total.
          sum = -1;
          break;
        }
        sum += pieces.rows[row->second].probability;
      }
      // Weights 4000, 3500 and 2500 pass; without the last one the fault names 7500. Each sex's
      // list has to reach the total by itself.
      if (sum >= 0 && sum != 10000) {
        suits.fault(report, i, list == &s.female_sets ? "female_sets" : "male_sets",
                    "the pieces' weights sum to " + num(sum) + ", not 10000");
      }
    }
  }

  // Pieces: twins alike, tokens distinct and rising, each a catalogue garment.
  std::set<int32_t> tokens;
  // Starting at 0 means that the first token must be above 0 to count as rising.
  int32_t last_token = 0;
  for (size_t i = 0; i < pieces.rows.size(); ++i) {
    const ReturnPiece& p = pieces.rows[i];
    report.count("returning pieces");
    auto code = common::decode_wearable(p.id);
    if (!code || code->group != common::WearableGroup::garment || !catalogue.count(p.id)) {
      pieces.fault(report, i, "id", num(p.id) + " is no garment of fashion_base");
      // The rest of the row's checks need a decoded garment id, so they are skipped, and this
      // row's token is not remembered either.
      continue;
    }
    if (p.price <= 0) pieces.fault(report, i, "price", num(p.price) + " is not above 0");
    if (p.probability <= 0 || p.probability > 10000) pieces.fault(report, i, "probability", num(p.probability) + " is not 1 to 10000");
    // A repeated token is also not above the highest so far; the else keeps it from being reported
    // twice.
    if (!tokens.insert(p.item_id).second) pieces.fault(report, i, "item_id", "token " + num(p.item_id) + " is another piece's too");
    else if (p.item_id <= last_token) pieces.fault(report, i, "item_id", "tokens rise in file order");
    // The mark never falls back: with tokens 10, 30, 20, 25 both 20 and 25 are faults, because
    // each is compared with 30.
    last_token = std::max(last_token, p.item_id);
    // Pairs are compared from the male side only, so a difference is reported once, at the male
    // row.
    if (code->sex == common::kSexMale) {
      auto twin = piece_of.find(code->twin);
      if (twin == piece_of.end()) {
        pieces.fault(report, i, "id", num(p.id) + "'s female twin " + num(code->twin) + " has no row");
      } else if (pieces.rows[twin->second].price != p.price || pieces.rows[twin->second].probability != p.probability) {
        pieces.fault(report, i, "price", "price and weight differ from the female twin " + num(code->twin) + "'s");
      }
    }
  }
}

void register_fashion_return(common::FeatureRegistry& registry) {
  registry.table(return_suit_binding()).table(return_piece_binding()).check("fashion return", check_fashion_return);
  // The context is given a plain reference, while the returned shared_ptr owns the manager: the
  // manager lives only as long as that pointer is held.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<FashionReturnManager>(context);
    context.provide<FashionReturnManager>(*manager);
    return manager;
  });
  register_return_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::fashion
