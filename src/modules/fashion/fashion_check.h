// `court check`'s checks of the dress-up tables: the invariants that hold between
// cells and rows, each fault at its cell.
#pragma once

#include <span>
#include <string_view>

#include "common/data_check.h"

namespace court::modules::fashion {

// How a cell names ids.
enum class IdCell {
  integer,     // the cell is the id
  bonus_list,  // {itemId,bonus},...
  sex_ids,     // {sex,id,...},...
  id_list,     // id,id,...
};

// What the ids of a field name.
enum class IdSpace { wearable, subject };

// A (table, field) whose values name wearable items or subjects; each must have its
// row in fashion_base or fashion_score_score_base. Item lists carry item ids, another
// id space, and never belong here.
struct IdField {
  std::string_view table;
  std::string_view field;
  IdCell cell;
  IdSpace space;
};
std::span<const IdField> id_fields();

void check_catalogue(common::CheckContext& context, common::CheckReport& report);
void check_tags(common::CheckContext& context, common::CheckReport& report);
void check_style_points(common::CheckContext& context, common::CheckReport& report);
void check_subjects(common::CheckContext& context, common::CheckReport& report);
void check_id_fields(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::fashion
