// Reading the name table and drawing a role name.
#include "login/nickname_data_reader.h"

#include "common/data_manager.h"

namespace court::login {

Result<NicknameDataReader> NicknameDataReader::load(common::DataManager& data) {
  auto table = data.get("nickname_name_part");
  if (!table.ok()) return table.error();
  const common::ConfigTable& t = **table;
  auto part_col = t.column("part");
  auto text_col = t.column("text");
  if (!part_col || !text_col || !t.fields()[*part_col].is_integer() || t.fields()[*text_col].is_integer()) {
    return Error("table nickname_name_part needs the fields part:int and text:str", {t.path(), 1, 1});
  }
  NameParts parts;
  for (const common::ConfigRow& row : t.rows()) {
    std::string text(row.str_at(*text_col));
    switch (row.int_at(*part_col)) {
      case 1: parts.family.push_back(std::move(text)); break;
      case 2: parts.female.push_back(std::move(text)); break;
      case 3: parts.male.push_back(std::move(text)); break;
      default:
        return Error("unknown name part " + std::to_string(row.int_at(*part_col)) + " (1 family, 2 female, 3 male)",
                     t.position(row, *part_col));
    }
  }
  if (parts.family.empty() || parts.female.empty() || parts.male.empty()) {
    return Error("table nickname_name_part needs rows of every part 1, 2 and 3", {t.path(), 1, 1});
  }
  return NicknameDataReader(std::move(parts));
}

std::string NicknameDataReader::random_name(int sex, Random& random) const {
  const auto& given = sex == 1 ? parts_.male : parts_.female;
  if (parts_.family.empty() || given.empty()) return {};
  const std::string& family = parts_.family[random.below(parts_.family.size())];
  return family + given[random.below(given.size())];
}

}  // namespace court::login
