// Reading a statement's rows to the end: the one loop the service's stores share.
#pragma once

#include <functional>

#include "base/result.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

// Runs `stmt` to the end, calling `row` on each row.
inline Status each_row(Result<platform::SqlStatement> stmt,
                       const std::function<void(const platform::SqlStatement&)>& row) {
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) return Status::success();
    row(*stmt);
  }
}

}  // namespace court::localservice
