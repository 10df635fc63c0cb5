// The client's hero tables.
#include "modules/hero/hero_data.h"

namespace court::modules::hero {

// Loads the hero tables on the first call and keeps the outcome, error included, so name and later
// callers never trigger a second load.
Result<const HeroTables*> HeroData::tables() {
  if (!tables_) tables_ = HeroTables::load(*data_);
  if (!tables_->ok()) return tables_->error();
  return &tables_->value();
}

std::string HeroData::name(int32_t hero_id) {
  auto t = tables();
  if (!t.ok()) return {};
  const HeroRosterRow* h = (*t)->hero(hero_id);
  return h ? h->name : std::string();
}

}  // namespace court::modules::hero
