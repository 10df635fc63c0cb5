// Reading the name table and drawing a role name.
#include "login/nickname_data_reader.h"

#include "common/data_manager.h"

namespace court::login {

// Turns the table nickname_name_part into three word lists and draws role names from them. load()
// reads the rows through binding(), sorts them by part and returns a reader only when each list
// has an entry. random_name() then picks from those lists with the caller's generator.
const common::TableBinding<NicknameDataReader::Row>& NicknameDataReader::binding() {
  static const auto kBinding = [] {
    common::TableBinding<Row> b("nickname_name_part");
    b.field<common::CellForm::integer>("part", &Row::part).field<common::CellForm::text>("text", &Row::text);
    return b;
  }();
  return kBinding;
}

Result<NicknameDataReader> NicknameDataReader::load(common::DataManager& data) {
  auto table = data.get("nickname_name_part");
  if (!table.ok()) return table.error();
  const common::ConfigTable& t = **table;
  auto rows = binding().read(t);
  if (!rows.ok()) return rows.error();
  NameParts parts;
  for (size_t i = 0; i < rows->size(); ++i) {
    Row& row = (*rows)[i];
    switch (row.part) {
      case 1: parts.family.push_back(std::move(row.text)); break;
      case 2: parts.female.push_back(std::move(row.text)); break;
      case 3: parts.male.push_back(std::move(row.text)); break;
      default:
        return Error("unknown name part " + std::to_string(row.part) + " (1 family, 2 female, 3 male)",
                     binding().position(t, i, "part"));
    }
  }
  if (parts.family.empty() || parts.female.empty() || parts.male.empty()) {
    return Error("table nickname_name_part needs rows of every part 1, 2 and 3", {t.path(), 1, 1});
  }
  return NicknameDataReader(std::move(parts));
}

std::string NicknameDataReader::random_name(int sex, Random& random) const {
  // Any sex other than 1 draws from the female list.
  const auto& given = sex == 1 ? parts_.male : parts_.female;
  // The public constructor accepts lists that load() has not checked, so an empty one yields an
  // empty name instead of an index into nothing.
  if (parts_.family.empty() || given.empty()) return {};
  // Drawing the family name in its own statement fixes the order of the two draws.
  const std::string& family = parts_.family[random.below(parts_.family.size())];
  return family + given[random.below(given.size())];
}

}  // namespace court::login
