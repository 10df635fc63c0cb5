// The store's redemption of payment-channel receipts: checked, once each, granting the
// catalogue row's goods, the top-up and the tier in one transaction.
#include <algorithm>
#include <filesystem>

#include "localservice/charge_service.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/charge/charge_rules.h"

namespace court::localservice {

using service::Answer;
using service::Reason;

// Loads the tables shared by the store and the money tree, and redeems receipts against them. A
// redemption passes its checks in order: role, tables, receipt key, receipt, team, product and
// receiving role. Only then does it open a transaction, in which the purchase id is looked up and
// recorded together with the goods, the tier and the top-up. The tables and the key are loaded on
// first use and kept for later requests.
const StoreTreeRules* LocalGameService::store_tree_rules() {
  if (!store_tree_tried_) {
    // Set before loading, so a failed load is not tried again: later calls return null and their
    // requests answer a fault.
    store_tree_tried_ = true;
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    auto rules = std::make_shared<StoreTreeRules>();
    auto charge = modules::charge::ChargeCfg::load(data);
    // Each load runs only if the one before it succeeded, so features.ok() stands for all three.
    auto tree = charge.ok() ? modules::cash_cow::CashCowCfg::load(data) : Result<modules::cash_cow::CashCowCfg>(charge.error());
    auto features = tree.ok() ? modules::activate::activate_base_binding().load(data)
                              : Result<std::vector<modules::activate::ActivateRule>>(tree.error());
    if (features.ok()) {
      rules->charge = std::move(*charge);
      rules->tree = std::move(*tree);
      // If the feature's row is missing, tree_feature stays empty and the tree is locked, while
      // the charge table can still be used.
      for (const auto& f : *features) {
        if (f.id == modules::cash_cow::kTreeFeature) rules->tree_feature = f;
      }
      store_tree_ = std::move(rules);
    }
  }
  return store_tree_.get();
}

void LocalGameService::charge_redeem(const service::ChargeRedeemRequest& request,
                                     service::Callback<service::ChargeRedeemReply> done) {
  answer(do_charge_redeem(request), std::move(done));
}

Answer<service::ChargeRedeemReply> LocalGameService::do_charge_redeem(const service::ChargeRedeemRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const StoreTreeRules* rules = store_tree_rules();
  if (!rules) return Reason::service_fault;
  // A key that could not be read leaves the member empty, so unlike the tables it is tried again
  // on the next request.
  if (!charge_key_) {
    // Without a configured path, the key file lies beside the database file.
    const std::string path = settings_.charge_key_path.empty()
                                 ? (std::filesystem::path(settings_.database_path).parent_path() / "charge_receipt.key").string()
                                 : settings_.charge_key_path;
    auto key = platform::load_or_make_ticket_key(path);
    if (!key.ok()) return Reason::service_fault;
    charge_key_ = std::move(key).value();
  }
  const platform::ReceiptCheck check = platform::verify_receipt(*charge_key_, request.receipt);
  if (!check.ok) return Reason::bad_receipt;
  // The receipt's fields are used only from here on, once its check has passed.
  const platform::Receipt& r = check.receipt;
  const auto& teams = settings_.accepted_teams;
  if (std::find(teams.begin(), teams.end(), r.team) == teams.end()) return Reason::bad_receipt;
  const modules::charge::ChargeProduct* product = rules->charge.product(r.team, r.product_id);
  // The product is looked up by team and id together, and the receipt must name the role that is
  // asking. Both failures give the same reason as a receipt that does not verify.
  if (!product || r.role_id != role.value().id) return Reason::bad_receipt;

  SqliteDb& db = *store_->db();
  StoreTreeStore st(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  // Looked up in the same transaction that later adds the receipt, so a purchase id is taken as
  // used only if its goods were committed too. After a fault before the commit, the same receipt
  // can be sent again.
  auto seen = st.redeemed(r.purchase_id);
  if (!seen.ok()) return Reason::service_fault;
  if (*seen) return Reason::already_redeemed;
  const int64_t now = scheduler_.clock().unix_seconds();
  service::ChargeRedeemReply reply;
  reply.product_id = product->id;
  reply.granted = {{product->item_id, product->item_num}};
  reply.tier = product->first_charge;
  reply.quadruple = product->quadruple_charge == 1;
  // Records the tier and reports whether this is the role's first purchase of it, which the reply
  // passes on.
  auto first = st.record_tier(role.value().id, product->first_charge, now);
  if (!first.ok()) return Reason::service_fault;
  reply.first_of_tier = *first;
  // Top-ups are counted in the gold the products grant.
  const int64_t gold = product->item_id == modules::charge::kGold ? product->item_num : 0;
  // A product of 60 gold credits 60 and adds 60 to the top-up; a product of another item has gold
  // 0 and skips add_topup. A failure in any step returns before the commit succeeds.
  if (!st.add_receipt(r.purchase_id, role.value().id, r.team, r.product_id, now).ok() ||
      !WardrobeStore(db).credit(role.value().id, reply.granted).ok() ||
      (gold > 0 && !add_topup(db, role.value().id, gold, now).ok()) || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return reply;
}

}  // namespace court::localservice
