// The feast rows an answer or a notice names, from the client's own tables.
#include "modules/feast/feast_helper.h"

#include <algorithm>

#include "modules/feast/feast_rules.h"

namespace court::modules::feast {

namespace {

// Finds feast rows by id in tables loaded on the first lookup; each lookup goes through tables()
// and gives null when they did not load, and by_id also when no row matches.
template <class R>
const R* by_id(const std::vector<R>& rows, int32_t id) {
  auto it = std::find_if(rows.begin(), rows.end(), [id](const R& r) { return r.id == id; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

const FeastTables* FeastHelper::tables() {
  // Set before the load, so a failed load is not tried again and later calls return null. The
  // pointers handed out lead into tables_.
  if (!tried_) {
    tried_ = true;
    if (auto t = load_feast_tables(data_); t.ok()) tables_ = std::move(t).value();
  }
  return tables_ ? &*tables_ : nullptr;
}

const FeastKind* FeastHelper::kind(int32_t id) {
  const FeastTables* t = tables();
  return t ? kind_of(*t, id) : nullptr;
}
const FeastVisit* FeastHelper::visit(int32_t id) {
  const FeastTables* t = tables();
  return t ? by_id(t->visits, id) : nullptr;
}
const FeastQuestion* FeastHelper::question(int32_t id) {
  const FeastTables* t = tables();
  return t ? by_id(t->questions, id) : nullptr;
}
const FeastWord* FeastHelper::word(int32_t id) {
  const FeastTables* t = tables();
  return t ? by_id(t->words, id) : nullptr;
}

}  // namespace court::modules::feast
