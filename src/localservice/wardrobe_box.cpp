// The cosmetic box as the local service decides it: feeds, unlocks by item, face
// slots and faces, each one transaction, with the rules of
// modules/cosmetic/cosmetic_rules.h.
#include "localservice/wardrobe_box.h"

#include <algorithm>

#include "common/notation.h"
#include "common/wearable_id.h"
#include "localservice/activity_store.h"
#include "localservice/local_game_service.h"
#include "modules/fashion/starting_outfit.h"

namespace court::localservice {

namespace cosmetic = modules::cosmetic;
using service::Answer;
using service::Reason;

namespace {

// The item id that do_buy_face_slot charges. Gold goes through the same goods check and spending
// as other items.
constexpr int32_t kGold = 10001;

// Translates a refusal of the cosmetic rules into the reason sent to the client. The switch has no
// default, so a compiler can warn when a new refusal is left without a case.
Reason reason_of(cosmetic::BoxRefusal r) {
  switch (r) {
    case cosmetic::BoxRefusal::bad_request: return Reason::bad_request;
    case cosmetic::BoxRefusal::at_top: return Reason::at_top;
    case cosmetic::BoxRefusal::not_offered: return Reason::not_offered;
    case cosmetic::BoxRefusal::limit_not_met: return Reason::limit_not_met;
    case cosmetic::BoxRefusal::already_owned: return Reason::already_owned;
    case cosmetic::BoxRefusal::not_owned: return Reason::not_owned;
  }
  // Reached only by a value outside the listed refusals, but the function must return something on
  // that path too.
  return Reason::bad_request;
}

// Holds only slots that were paid for. Whether a slot can be used depends on the VIP level as
// well, which cosmetic::face_slots works out from this set.
Result<std::set<int32_t>> bought_face_slots(SqliteDb& db, int64_t role_id) {
  return role_ids(db, "SELECT slot FROM role_face_slots WHERE role_id = ?", role_id);
}

// Writes the form that stored_faces reads back: the pairs (1,20) and (3,45) become {1,20},{3,45},
// and no pairs give empty text. A change of format here has to be matched there and in rows
// already stored.
std::string pieces_text(const std::vector<std::pair<int, int>>& pieces) {
  std::string out;
  for (auto [type, id] : pieces) {
    out += (out.empty() ? "{" : ",{") + std::to_string(type) + "," + std::to_string(id) + "}";
  }
  return out;
}

// One face whose pieces cannot be read fails the whole list, so callers never get a list with a
// face silently left out.
Result<std::vector<service::SavedFace>> stored_faces(SqliteDb& db, int64_t role_id) {
  std::vector<service::SavedFace> out;
  auto stmt = db.prepare("SELECT slot, name, pieces FROM role_faces WHERE role_id = ? ORDER BY slot", {role_id});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    // A step without a row marks the end of the result, not a failure.
    if (!*r) break;
    service::SavedFace f;
    f.slot = static_cast<int32_t>(stmt->column_int(0));
    f.name = stmt->column_text(1);
    auto pieces = common::read_part_type_list(stmt->column_text(2));
    if (!pieces.ok()) {
      // The message names the role and the slot so the bad row can be found.
      return Error("role " + std::to_string(role_id) + " face " + std::to_string(f.slot) + ": " + pieces.error().message);
    }
    for (const auto& p : *pieces) f.pieces.emplace_back(p.part_type, p.id);
    out.push_back(std::move(f));
  }
  return out;
}

// Keeps the ids of the slots that the rules mark usable for this VIP level and these purchases, in
// the order the rules give them.
std::vector<int32_t> usable_face_slots(const WardrobeRules& rules, int vip, const std::set<int32_t>& bought) {
  std::vector<int32_t> out;
  for (const auto& s : cosmetic::face_slots(rules.box, vip, bought)) {
    if (s.usable) out.push_back(s.id);
  }
  return out;
}

// Builds the reply from the database, not from the request. Called inside an open transaction
// after the write, it already sees the new slot or face.
Answer<service::FacesReply> faces_reply(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                        std::vector<service::ItemCredit> spent) {
  auto bought = bought_face_slots(db, role.id);
  // If the slots failed to load, their error is passed on as the result for the faces. The one
  // check below then covers both reads, and bought can be used after it.
  auto faces = bought.ok() ? stored_faces(db, role.id) : Result<std::vector<service::SavedFace>>(bought.error());
  if (!faces.ok()) return Reason::service_fault;
  service::FacesReply out;
  out.spent = std::move(spent);
  out.bought_face_slots.assign(bought->begin(), bought->end());
  out.usable_face_slots = usable_face_slots(rules, role.vip_level, *bought);
  out.faces = std::move(*faces);
  return out;
}

}  // namespace

// ---- Shared with the wardrobe --------------------------------------------------------

Status load_return_and_box(common::DataManager& data, WardrobeRules& rules) {
  auto returns = modules::fashion::FashionReturnData::load(data);
  if (!returns.ok()) return returns.error();
  auto box = cosmetic::CosmeticData::load(data);
  if (!box.ok()) return box.error();
  // Both tables are loaded before either is stored, so a failure leaves the rules as they were.
  rules.returns = std::move(*returns);
  rules.box = std::move(*box);
  return Status::success();
}

Result<cosmetic::BoxState> stored_box(SqliteDb& db, int64_t role_id) {
  auto stmt = db.prepare("SELECT level, exp FROM role_box WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  auto r = stmt->step();
  if (!r.ok()) return r.error();
  // A role without a row gets the default box. Nothing is written here; the row appears with the
  // first feed.
  if (!*r) return cosmetic::BoxState{};
  return cosmetic::BoxState{static_cast<int>(stmt->column_int(0)), stmt->column_int(1)};
}

// Joins three sources in a set, so makeup gained in two ways is listed once. Only unlocks by item
// are stored in role_makeup; those from box levels are worked out from the level each time, so a
// feed that raises it has no makeup rows to write.
Result<std::set<int32_t>> unlocked_makeup(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                          const cosmetic::BoxState& box) {
  auto out = role_ids(db, "SELECT item_id FROM role_makeup WHERE role_id = ?", role.id);
  if (!out.ok()) return out;
  for (int32_t id : cosmetic::unlocked_by_levels(rules.box, box.level, role.sex)) out->insert(id);
  for (auto [type, id] : modules::fashion::starting_outfit(role.sex)) {
    // The starting outfit is filtered by part type, because only its makeup belongs in this set.
    if (common::is_makeup_part_type(type)) out->insert(id);
  }
  return out;
}

// The attributes depend on the box level alone; experience gathered towards the next level adds
// nothing.
Status add_box_attrs(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                     modules::fashion::WardrobeAttrs& totals) {
  auto box = stored_box(db, role.id);
  if (!box.ok()) return box.error();
  totals.add_role(cosmetic::box_attr_values(rules.box, box->level));
  return Status::success();
}

Status fill_box_state(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                      service::WardrobeState& state) {
  auto box = stored_box(db, role.id);
  if (!box.ok()) return box.error();
  auto makeup = unlocked_makeup(db, rules, role, *box);
  if (!makeup.ok()) return makeup.error();
  auto bought = bought_face_slots(db, role.id);
  if (!bought.ok()) return bought.error();
  auto faces = stored_faces(db, role.id);
  if (!faces.ok()) return faces.error();
  // The four reads come first and the state is filled only after all succeeded, so a failure does
  // not leave it half filled.
  state.box_level = box->level;
  state.box_exp = box->exp;
  state.box_need = cosmetic::need_exp(rules.box, *box);
  // The sets are ordered, so makeup and bought slots go out in ascending id order.
  state.makeup.assign(makeup->begin(), makeup->end());
  state.bought_face_slots.assign(bought->begin(), bought->end());
  state.usable_face_slots = usable_face_slots(rules, role.vip_level, *bought);
  state.faces = std::move(*faces);
  return Status::success();
}

// ---- Requests ---------------------------------------------------------------------------

void LocalGameService::box_feed(const service::BoxFeedRequest& request, service::Callback<service::WardrobeChange> done) {
  // The request is decided in full by its do_ function, and the result goes to the callback
  // through answer. The four requests below work the same way.
  answer(do_box_feed(request), std::move(done));
}

void LocalGameService::box_unlock(const service::BoxUnlockRequest& request,
                                  service::Callback<service::WardrobeChange> done) {
  answer(do_box_unlock(request), std::move(done));
}

void LocalGameService::buy_face_slot(const service::BuyFaceSlotRequest& request,
                                     service::Callback<service::FacesReply> done) {
  answer(do_buy_face_slot(request), std::move(done));
}

void LocalGameService::save_face(const service::SaveFaceRequest& request, service::Callback<service::FacesReply> done) {
  answer(do_save_face(request), std::move(done));
}

void LocalGameService::wear_face(const service::WearFaceRequest& request,
                                 service::Callback<service::WardrobeChange> done) {
  answer(do_wear_face(request), std::move(done));
}

Answer<service::WardrobeChange> LocalGameService::do_box_feed(const service::BoxFeedRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  WardrobeStore ws(db);
  // The transaction opens before the box and goods are read, so the checks and the writes rest on
  // the same state. Every return before the commit leaves the change uncommitted.
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto box = stored_box(db, role.value().id);
  auto goods = ws.goods(role.value().id);
  if (!box.ok() || !goods.ok()) return Reason::service_fault;
  // The count is held to 1 to 9999 before it is used, so zero or a negative count never reaches
  // the goods check or the spending.
  if (request.count < 1 || request.count > 9999 || !wardrobe_->box.exp_item(request.item)) return Reason::bad_request;
  // The role offers the items it asks to feed, even when fewer reach the top.
  if (short_of(*goods, {{request.item, request.count}})) return Reason::short_of_goods;
  // The bonus is judged by the service's own clock and the role's level; the request has no say in
  // it.
  const bool lucky = wardrobe_->lucky_days.bonus_holds(cosmetic::kLuckyBoxDay, lucky_, scheduler_.clock().unix_seconds(),
                                                       role.value().level);
  // feed_box works out the result but is given no database, so nothing is stored until the writes
  // below. It returns either a refusal or a FeedResult, and the refusal has to be ruled out before
  // std::get.
  auto fed = cosmetic::feed_box(wardrobe_->box, *box, role.value().sex, request.item, request.count, lucky, *random_);
  if (auto* refusal = std::get_if<cosmetic::BoxRefusal>(&fed)) return reason_of(*refusal);
  const cosmetic::FeedResult& f = std::get<cosmetic::FeedResult>(fed);
  service::WardrobeChange out;
  // Charges what the box took, not what was asked. If 50 are offered and 30 reach the top, the
  // role must hold 50 but pays 30.
  out.spent = {{request.item, f.spent}};
  if (!ws.spend(role.value().id, out.spent).ok()) return Reason::service_fault;
  // Level and exp are the final values from feed_box, not amounts to add. The first feed inserts
  // the row, later ones overwrite it.
  if (!db.exec("INSERT INTO role_box (role_id, level, exp) VALUES (?, ?, ?)"
               " ON CONFLICT (role_id) DO UPDATE SET level = excluded.level, exp = excluded.exp",
               {role.value().id, static_cast<int64_t>(f.box.level), f.box.exp})
           .ok()) {
    return Reason::service_fault;
  }
  // The spent items and the new box row are both written before this call, which is handed the
  // open transaction. What follows only fills the reply.
  if (!commit_change(ws, tx, *wardrobe_, role.value(), out)) return Reason::service_fault;
  out.exp_gained = f.gained;
  out.lucky_bonus = f.lucky_bonus;
  out.doubled = f.doubled;
  out.box_level = f.box.level;
  out.box_exp = f.box.exp;
  out.unlocked = f.unlocked;
  // The reply lists the new makeup by ascending id, whatever order the levels unlocked it in.
  std::sort(out.unlocked.begin(), out.unlocked.end());
  return out;
}

Answer<service::WardrobeChange> LocalGameService::do_box_unlock(const service::BoxUnlockRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto box = stored_box(db, role.value().id);
  // The unlocked set needs the box level, so a failed box read is carried over as its error and
  // the check below catches both.
  auto unlocked = box.ok() ? unlocked_makeup(db, *wardrobe_, role.value(), *box) : Result<std::set<int32_t>>(box.error());
  auto goods = ws.goods(role.value().id);
  if (!unlocked.ok() || !goods.ok()) return Reason::service_fault;
  // The rules get the current time and everything already unlocked, including makeup from levels
  // and the starting outfit, not just earlier purchases. The answer is a price in one item or a
  // refusal.
  auto cost = cosmetic::unlock_cost(wardrobe_->box, request.makeup, role.value().sex, *box,
                                    scheduler_.clock().unix_seconds(), *unlocked);
  if (auto* refusal = std::get_if<cosmetic::BoxRefusal>(&cost)) return reason_of(*refusal);
  const common::ItemCount item = std::get<common::ItemCount>(cost);
  service::WardrobeChange out;
  out.spent = {{item.item_id, item.count}};
  if (short_of(*goods, out.spent)) return Reason::short_of_goods;
  // If the spending fails, the insert is not tried. Both belong to one transaction, so the item is
  // not paid without the makeup being recorded.
  if (!ws.spend(role.value().id, out.spent).ok() ||
      !db.exec("INSERT INTO role_makeup (role_id, item_id) VALUES (?, ?)",
               {role.value().id, static_cast<int64_t>(request.makeup)})
           .ok()) {
    return Reason::service_fault;
  }
  if (!commit_change(ws, tx, *wardrobe_, role.value(), out)) return Reason::service_fault;
  // Unlocking by item leaves the box itself alone, so its level and exp are sent back as read.
  out.box_level = box->level;
  out.box_exp = box->exp;
  out.unlocked = {request.makeup};
  return out;
}

Answer<service::FacesReply> LocalGameService::do_buy_face_slot(const service::BuyFaceSlotRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto bought = bought_face_slots(db, role.value().id);
  auto goods = ws.goods(role.value().id);
  if (!bought.ok() || !goods.ok()) return Reason::service_fault;
  // The price depends on the slot, the VIP level and the slots already bought. A slot that cannot
  // be sold to this role comes back as a refusal.
  auto price = cosmetic::face_slot_price(wardrobe_->box, request.slot, role.value().vip_level, *bought);
  if (auto* refusal = std::get_if<cosmetic::BoxRefusal>(&price)) return reason_of(*refusal);
  // The refusal was handled above, so the variant must hold the price. As a list of one item it
  // serves the goods check, the spending and the reply.
  std::vector<service::ItemCredit> spent = {{kGold, std::get<int32_t>(price)}};
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  if (!ws.spend(role.value().id, spent).ok() ||
      !db.exec("INSERT INTO role_face_slots (role_id, slot) VALUES (?, ?)",
               {role.value().id, static_cast<int64_t>(request.slot)})
           .ok()) {
    return Reason::service_fault;
  }
  auto out = faces_reply(db, *wardrobe_, role.value(), std::move(spent));
  // The commit comes after the reply is built: if reading the slots or faces back fails, the
  // purchase is not committed either.
  if (!out.ok() || !tx.commit().ok()) return Reason::service_fault;
  return out;
}

Answer<service::FacesReply> LocalGameService::do_save_face(const service::SaveFaceRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  // The name needs no stored data, so a bad one is turned away before a transaction is opened.
  if (!cosmetic::valid_face_name(request.name)) return Reason::bad_request;
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto bought = bought_face_slots(db, role.value().id);
  auto box = stored_box(db, role.value().id);
  auto unlocked = box.ok() ? unlocked_makeup(db, *wardrobe_, role.value(), *box) : Result<std::set<int32_t>>(box.error());
  if (!bought.ok() || !unlocked.ok()) return Reason::service_fault;
  const auto slots = cosmetic::face_slots(wardrobe_->box, role.value().vip_level, *bought);
  // A slot id the rules do not list is a bad request; one they list but this role cannot use yet
  // is answered as not owned.
  auto slot = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.id == request.slot; });
  if (slot == slots.end()) return Reason::bad_request;
  if (!slot->usable) return Reason::not_owned;
  std::vector<common::PartTypeId> pieces;
  for (auto [type, id] : request.pieces) pieces.push_back({type, id});
  // Checks the pieces against the role's sex and unlocked makeup. What is stored below is the list
  // this returns, not the one in the request.
  auto face = cosmetic::check_face(std::move(pieces), role.value().sex, *unlocked);
  if (auto* refusal = std::get_if<cosmetic::BoxRefusal>(&face)) return reason_of(*refusal);
  std::vector<std::pair<int, int>> kept;
  for (const auto& p : std::get<std::vector<common::PartTypeId>>(face)) kept.emplace_back(p.part_type, p.id);
  // Saving into a filled slot replaces its name and pieces; there is no second face for a slot.
  if (!db.exec("INSERT INTO role_faces (role_id, slot, name, pieces) VALUES (?, ?, ?, ?)"
               " ON CONFLICT (role_id, slot) DO UPDATE SET name = excluded.name, pieces = excluded.pieces",
               {role.value().id, static_cast<int64_t>(request.slot), request.name, pieces_text(kept)})
           .ok()) {
    return Reason::service_fault;
  }
  // Saving a face costs nothing, so the spent list is empty. The commit again waits until the
  // reply has been read back.
  auto out = faces_reply(db, *wardrobe_, role.value(), {});
  if (!out.ok() || !tx.commit().ok()) return Reason::service_fault;
  return out;
}

// Opens no transaction of its own: it reads the face, works out the full outfit and leaves the
// change to put_on.
Answer<service::WardrobeChange> LocalGameService::do_wear_face(const service::WearFaceRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  auto faces = stored_faces(db, role.value().id);
  if (!faces.ok()) return Reason::service_fault;
  auto face = std::find_if(faces->begin(), faces->end(), [&](const auto& f) { return f.slot == request.slot; });
  // A slot with no saved face and a slot that does not exist get the same answer.
  if (face == faces->end()) return Reason::not_owned;
  // The face's pieces take the place of the worn makeup of their part types.
  std::map<int, int> outfit(role.value().worn.begin(), role.value().worn.end());
  // Part types the face lacks keep what is worn. Wearing {1:10, 5:50} with a face of {5:52, 6:60}
  // gives {1:10, 5:52, 6:60}.
  for (auto [type, id] : face->pieces) outfit[type] = id;
  WardrobeStore ws(db);
  // Ownership is read afresh and handed to put_on with the outfit, so wearing does not rest only
  // on the check made when the face was saved.
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  if (!owned.ok()) return Reason::service_fault;
  auto out = put_on(*roles(), ws, *wardrobe_, role.value(), *owned, outfit);
  // The notice goes out only when put_on succeeded, and carries the worn set from its reply, not
  // the outfit built above.
  if (out.ok()) notices_.send(service::Notice{role.value().id, service::RoleWornChanged{out.value().worn}});
  return out;
}

}  // namespace court::localservice
