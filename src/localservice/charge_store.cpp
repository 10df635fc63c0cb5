// The store's and the money tree's state in the service's file.
#include "localservice/charge_service.h"

namespace court::localservice {

// COUNT(*) yields a number even when no receipt matches, so an unknown purchase id is false while
// a failed query stays an error.
Result<bool> StoreTreeStore::redeemed(const std::string& purchase_id) {
  auto n = db_->query_int("SELECT COUNT(*) FROM charge_receipts WHERE purchase_id = ?", {purchase_id});
  if (!n.ok()) return n.error();
  return n->value_or(0) > 0;
}

// A plain insert that does not look for an earlier receipt: ask redeemed() first, inside the same
// transaction.
Status StoreTreeStore::add_receipt(const std::string& purchase_id, int64_t role_id, const std::string& team,
                                   const std::string& product_id, int64_t at) {
  return db_->exec("INSERT INTO charge_receipts (purchase_id, role_id, team, product_id, at) VALUES (?, ?, ?, ?, ?)",
                   {purchase_id, role_id, team, product_id, at});
}

Result<bool> StoreTreeStore::record_tier(int64_t role_id, const std::string& tier, int64_t at) {
  auto n = db_->query_int("SELECT COUNT(*) FROM role_charge_tiers WHERE role_id = ? AND tier = ?", {role_id, tier});
  if (!n.ok()) return n.error();
  // A later purchase in the tier leaves the stored first_at as it was. The count and the insert
  // are two statements, so they need the handler's transaction around them.
  if (n->value_or(0) > 0) return false;
  if (auto st = db_->exec("INSERT INTO role_charge_tiers (role_id, tier, first_at) VALUES (?, ?, ?)", {role_id, tier, at});
      !st.ok()) {
    return st.error();
  }
  return true;
}

Result<int> StoreTreeStore::shakes(int64_t role_id, const std::string& day) {
  auto n = db_->query_int("SELECT shakes FROM role_tree_shakes WHERE role_id = ? AND day = ?", {role_id, day});
  if (!n.ok()) return n.error();
  return static_cast<int>(n->value_or(0));
}

// Takes the day's new total, not an increment. A role has one row: after 5 shakes on one day,
// storing 1 for the next replaces both columns, and shakes() for the earlier day then gives 0.
Status StoreTreeStore::set_shakes(int64_t role_id, const std::string& day, int shakes) {
  return db_->exec(
      "INSERT INTO role_tree_shakes (role_id, day, shakes) VALUES (?, ?, ?)"
      " ON CONFLICT(role_id) DO UPDATE SET day = excluded.day, shakes = excluded.shakes",
      {role_id, day, static_cast<int64_t>(shakes)});
}

}  // namespace court::localservice
