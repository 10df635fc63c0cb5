// NicknameDataReader: generated role names from the shipped name table
// `nickname_name_part` (a family name and a given name that suits the sex).
#pragma once

#include <string>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::login {

// The parts of `nickname_name_part`: field `part` 1 family name, 2 a woman's given
// name, 3 a man's given name; `text` the words.
struct NameParts {
  std::vector<std::string> family;
  std::vector<std::string> female;
  std::vector<std::string> male;
};

class NicknameDataReader {
 public:
  explicit NicknameDataReader(NameParts parts) : parts_(std::move(parts)) {}

  // One row of the table.
  struct Row {
    int part = 0;
    std::string text;
  };
  static const common::TableBinding<Row>& binding();

  // Reads the table through the loader; fails on a missing field, an unknown part
  // or a part without rows.
  static Result<NicknameDataReader> load(common::DataManager& data);

  // A family name and a given name for the sex (0 female, 1 male), each drawn
  // uniformly. Every name it makes passes the service's role-name rules.
  std::string random_name(int sex, Random& random) const;

  const NameParts& parts() const { return parts_; }

 private:
  NameParts parts_;
};

}  // namespace court::login
