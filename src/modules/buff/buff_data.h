// Timed buffs: the four buff tables as records, the buff effect code notation, and
// the lookups the rules make (a buff, its category's name, its group, its look).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::buff {

// Buff effect code: "{code}" or "{code,parameter}"; the empty string is none.
struct BuffEffect {
  int32_t code = 0;
  std::optional<int32_t> parameter;
  friend bool operator==(const BuffEffect&, const BuffEffect&) = default;
};
Result<std::optional<BuffEffect>> read_buff_effect(std::string_view text);

// The codes the table uses.
inline constexpr int32_t kCodeWorldChat = 1;     // world chat messages affected
inline constexpr int32_t kCodeFace = 2;          // face shape changed
inline constexpr int32_t kCodeHeadIcon = 3;      // head icon replaced by icon PARAMETER
inline constexpr int32_t kCodePalaceChat = 4;    // nonsense in the palace chat
inline constexpr int32_t kCodeStrengthen = 5;    // intrigue changes scaled by PARAMETER / 10000
inline constexpr int32_t kCodeHeadIconToo = 13;  // head icon changed as well (the needle)
// Whether a code takes a parameter (3, 5, 13) or none (1, 2, 4); nullopt: unknown code.
std::optional<bool> code_takes_parameter(int32_t code);

// Categories.
inline constexpr int32_t kCategoryIntrigue = 1;
inline constexpr int32_t kCategoryServer = 2;
inline constexpr int32_t kCategoryCouple = 4;
inline constexpr int32_t kCategoryCard = 8;  // no row in buff_type, no list of its own

// buff_base: one buff.
struct BuffRow {
  int32_t id = 0;
  std::string name;
  int32_t trickery_type = 0;
  int32_t type = 0;  // category
  int32_t time_mod = 0;
  int32_t time_val = 0;
  std::optional<BuffEffect> effect;
  std::vector<common::AttrValue> attr;          // changes on the role
  std::vector<common::AttrValue> partner_attr;  // changes on every hero
  std::string source;
  std::string desc;
  std::optional<common::IconName> buff_icon;
  int line = 0;
};
// buff_type: a category's display name.
struct BuffTypeRow {
  int32_t type = 0;
  std::string name;
  int line = 0;
};
// buff_replace: one exclusive group.
struct BuffGroupRow {
  std::vector<int32_t> id;
  int line = 0;
};
// buff_fashion_replace: the look override of a buff for one sex.
struct BuffLookRow {
  int32_t buff_id = 0;
  int32_t sex = 0;
  std::vector<common::PartTypeId> look;
  int line = 0;
};

const common::TableBinding<BuffRow>& buff_base_binding();
const common::TableBinding<BuffTypeRow>& buff_type_binding();
const common::TableBinding<BuffGroupRow>& buff_replace_binding();
const common::TableBinding<BuffLookRow>& buff_fashion_replace_binding();

class BuffData {
 public:
  BuffData() = default;
  static Result<BuffData> load(common::DataManager& data);
  static BuffData from(std::vector<BuffRow> buffs, std::vector<BuffTypeRow> types, std::vector<BuffGroupRow> groups,
                       std::vector<BuffLookRow> looks);

  const std::vector<BuffRow>& buffs() const { return buffs_; }
  const std::vector<BuffGroupRow>& groups() const { return groups_; }
  const std::vector<BuffLookRow>& looks() const { return looks_; }
  const BuffRow* buff(int32_t id) const;
  // A category's name, or null (category 8 has none).
  const std::string* category_name(int32_t type) const;
  // The first group that holds the buff, or null.
  const std::vector<int32_t>* group_of(int32_t id) const;
  // The look override of a buff for a sex, or null.
  const std::vector<common::PartTypeId>* look(int32_t id, int32_t sex) const;

 private:
  std::vector<BuffRow> buffs_;
  std::vector<BuffTypeRow> types_;
  std::vector<BuffGroupRow> groups_;
  std::vector<BuffLookRow> looks_;
  std::map<int32_t, size_t> index_;
};

}  // namespace court::modules::buff
