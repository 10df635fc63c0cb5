// Craft recipes (fashion_produce): the record, its binding and the craft rules as plain
// functions, shared by the client and the service.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "modules/fashion/fashion_shop.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion {

// The `limit` of a recipe: {1,v} asks VIP level v or more, {2,v} official grade v or
// more; {1,0} asks nothing.
enum class LimitKind : int { vip = 1, grade = 2 };
struct CraftLimit {
  LimitKind kind = LimitKind::vip;
  int32_t value = 0;
  friend bool operator==(const CraftLimit&, const CraftLimit&) = default;
};
// One group {kind,value}, kind 1 or 2, value 0 or more.
Result<CraftLimit> read_craft_limit(std::string_view text);

// fashion_produce: the recipe of one garment.
struct Recipe {
  int32_t id = 0;  // the garment it yields
  CraftLimit limit;
  std::vector<common::ItemCount> cost;
  std::vector<common::ItemCount> material;
  int32_t start_time = 0;  // Unix seconds; 0 and 0: always offered
  int32_t end_time = 0;
  int line = 0;
};
const common::TableBinding<Recipe>& fashion_produce_binding();

class CraftTables {
 public:
  CraftTables() = default;
  explicit CraftTables(std::vector<Recipe> recipes);
  static Result<CraftTables> load(common::DataManager& data);

  // The recipe yielding a garment, or null.
  const Recipe* recipe(int32_t fashion_id) const;
  std::span<const Recipe> recipes() const { return recipes_; }

 private:
  std::vector<Recipe> recipes_;
  std::unordered_map<int32_t, size_t> index_;
};

// A recipe with both times 0 is offered always; any other from start_time until (not
// at) end_time.
bool recipe_offered(const Recipe& recipe, int64_t now);
// The recipes on offer at a moment, in file order.
std::vector<const Recipe*> recipes_offered(const CraftTables& tables, int64_t now);
// Whether a role of that VIP level and official grade meets the limit.
bool limit_met(const CraftLimit& limit, int vip, int grade);
// Everything a craft takes: the cost, then the materials.
std::vector<common::ItemCount> craft_price(const Recipe& recipe);

// What a role crafting `fashion_id` now meets: not_offered without a recipe, for the
// other sex's garment or outside its window; limit_not_met; already_owned (a garment
// is crafted once); short_of_goods when any group of the cost or materials is short.
struct CraftRole {
  int sex = 0;
  int vip = 0;
  int grade = 0;
};
Refusal craft_verdict(const CraftTables& tables, int32_t fashion_id, const CraftRole& role, int64_t now,
                      const OwnsItem& owns, const Goods& goods);

}  // namespace court::modules::fashion
