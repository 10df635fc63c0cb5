// The cosmetic box's rules.
#include "modules/cosmetic/cosmetic_rules.h"

#include <algorithm>

#include "base/utf8.h"
#include "common/wearable_id.h"

namespace court::modules::cosmetic {

namespace {

// Decides the box's feeds, unlocks and faces without keeping state: each function takes the tables
// and the role's values and returns a result or a BoxRefusal. Levels come from the table rows, and
// experience is held per level, so each rise subtracts the need of the level left and carries the
// rest. Feeding and box_of_total climb by the same rule and both empty the experience at the top.
// Callers keep the returned state themselves, since the box passed in is not changed.
constexpr int32_t kMaxCount = 9999;

// A level without a row needs 0, so the climbing loops pass it at no cost.
int64_t level_need(const CosmeticData& data, int level) {
  const BoxLevel* row = data.level(level);
  return row ? row->need_exp : 0;
}

}  // namespace

int64_t need_exp(const CosmeticData& data, const BoxState& box) {
  if (box.level >= data.top_level()) return 0;
  return std::max<int64_t>(0, level_need(data, box.level) - box.exp);
}

BoxState box_of_total(const CosmeticData& data, int64_t total) {
  BoxState box{1, std::max<int64_t>(0, total)};
  // With needs of 100 and 200 for levels 1 and 2 and a higher top, a total of 350 leaves level 1
  // with 250, then level 2 with 50, and stops at level 3 holding 50.
  while (box.level < data.top_level() && box.exp >= level_need(data, box.level)) {
    box.exp -= level_need(data, box.level);
    ++box.level;
  }
  if (box.level >= data.top_level()) box.exp = 0;
  return box;
}

std::variant<FeedResult, BoxRefusal> feed_box(const CosmeticData& data, const BoxState& box, int sex, int32_t item,
                                              int32_t count, bool lucky, Random& random) {
  const BoxExpItem* per = data.exp_item(item);
  if (count < 1 || count > kMaxCount || !per || per->exp <= 0) return BoxRefusal::bad_request;
  if (box.level >= data.top_level()) return BoxRefusal::at_top;
  FeedResult out;
  // One draw a request, made only on the day that has the chance.
  out.doubled = lucky && random.below(10000) < static_cast<uint64_t>(kDoubleFeedChance);
  auto base_of = [&](int64_t k) { return k * per->exp * (out.doubled ? 2 : 1); };
  // The tenth is floored once over the whole feed, after any doubling. Three items of 15 on a
  // lucky day give 45 + 4 = 49, where flooring per item would add only 3.
  auto total_of = [&](int64_t k) { return base_of(k) + (lucky ? base_of(k) / 10 : 0); };
  // What reaching the top takes from here.
  int64_t to_top = -box.exp;
  // At level 3 holding 40, with needs of 100 and 200 up to a top of 5, this comes to 260.
  for (int l = box.level; l < data.top_level(); ++l) to_top += level_need(data, l);
  int64_t k = count;
  // Finds the fewest items that reach the top. The search ends at or before `count`, because
  // `count` itself is enough. With 260 to go and 50 an item, ten offered items become six.
  if (total_of(count) >= to_top) {
    k = 1;
    while (total_of(k) < to_top) ++k;
  }
  out.spent = static_cast<int32_t>(k);
  out.gained = total_of(k);
  out.lucky_bonus = out.gained - base_of(k);
  out.box = box;
  out.box.exp += out.gained;
  // Unlocks are gathered for each level entered, so those of the starting level are not listed
  // again.
  while (out.box.level < data.top_level() && out.box.exp >= level_need(data, out.box.level)) {
    out.box.exp -= level_need(data, out.box.level);
    ++out.box.level;
    auto ids = unlocked_at(data, out.box.level, sex);
    out.unlocked.insert(out.unlocked.end(), ids.begin(), ids.end());
  }
  // What overshoots the top is dropped from the box but stays in `gained`: 300 gained where 260
  // was needed still reports 300.
  if (out.box.level >= data.top_level()) out.box.exp = 0;
  return out;
}

std::vector<int32_t> unlocked_at(const CosmeticData& data, int level, int sex) {
  const BoxLevel* row = data.level(level);
  if (!row) return {};
  for (const SexIdArray& a : row->ids) {
    if (a.sex == sex) return a.ids;
  }
  return {};
}

std::vector<int32_t> unlocked_by_levels(const CosmeticData& data, int level, int sex) {
  std::vector<int32_t> out;
  for (int l = 1; l <= level; ++l) {
    auto ids = unlocked_at(data, l, sex);
    out.insert(out.end(), ids.begin(), ids.end());
  }
  return out;
}

// Ownership is tested before the time window, so makeup already unlocked answers already_owned
// even after its window has closed.
std::variant<common::ItemCount, BoxRefusal> unlock_cost(const CosmeticData& data, int32_t makeup_id, int sex,
                                                        const BoxState& box, int64_t now,
                                                        const std::set<int32_t>& unlocked) {
  const MakeupUnlock* rec = data.unlock(makeup_id);
  if (!rec || !rec->open_cond || rec->open_cond->type != kItemCondition || rec->sex != sex) {
    return BoxRefusal::not_offered;
  }
  if (unlocked.count(makeup_id)) return BoxRefusal::already_owned;
  // A time of 0 leaves that side open. The end is exclusive: with a window of 100 to 200, 199 is
  // inside and 200 is not.
  if ((rec->start_time != 0 && now < rec->start_time) || (rec->end_time != 0 && now >= rec->end_time)) {
    return BoxRefusal::not_offered;
  }
  if (box.level < rec->box_lev) return BoxRefusal::limit_not_met;
  return common::ItemCount{rec->open_cond->item_id, rec->open_cond->count};
}

std::vector<common::AttrValue> box_attr_values(const CosmeticData& data, int level) {
  const BoxAttr* a = data.attr(level);
  if (!a) return {};
  return {{1, a->hp_max}, {2, a->atk}, {3, a->def}, {5, a->hitrate}, {6, a->evasion}, {7, a->critrate}, {8, a->tenacity}};
}

std::vector<FaceSlotState> face_slots(const CosmeticData& data, int vip, const std::set<int32_t>& bought) {
  std::vector<FaceSlotState> out;
  for (const FaceSlot& s : data.face_slots()) {
    FaceSlotState st;
    st.id = s.id;
    st.price = s.need_gold;
    st.need_vip = s.need_vip;
    const bool vip_ok = vip >= s.need_vip;
    // An unpriced slot counts as paid. A bought slot whose VIP level is not reached is neither
    // usable nor buyable.
    const bool paid = s.need_gold <= 0 || bought.count(s.id);
    st.usable = vip_ok && paid;
    st.buyable = vip_ok && !paid;
    out.push_back(st);
  }
  return out;
}

int usable_face_slots(const CosmeticData& data, int vip, const std::set<int32_t>& bought) {
  int n = 0;
  for (const FaceSlotState& s : face_slots(data, vip, bought)) n += s.usable ? 1 : 0;
  return n;
}

std::variant<int32_t, BoxRefusal> face_slot_price(const CosmeticData& data, int32_t slot, int vip,
                                                  const std::set<int32_t>& bought) {
  for (const FaceSlot& s : data.face_slots()) {
    if (s.id != slot) continue;
    if (s.need_gold <= 0) return BoxRefusal::bad_request;
    if (bought.count(slot)) return BoxRefusal::already_owned;
    if (vip < s.need_vip) return BoxRefusal::limit_not_met;
    return s.need_gold;
  }
  return BoxRefusal::bad_request;
}

bool valid_face_name(std::string_view name) {
  if (name.empty() || utf8::first_invalid_or_c1(name)) return false;
  // Bytes are read unsigned so that those of multi-byte characters, all 0x80 or above, do not
  // compare as negative and fail the test.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  const size_t n = utf8::length(name);
  return n >= 1 && n <= static_cast<size_t>(kFaceNameMax);
}

std::variant<std::vector<common::PartTypeId>, BoxRefusal> check_face(std::vector<common::PartTypeId> face, int sex,
                                                                     const std::set<int32_t>& unlocked) {
  if (face.empty()) return BoxRefusal::bad_request;
  std::set<int> types;
  for (const common::PartTypeId& p : face) {
    auto code = common::decode_wearable(p.id);
    // The insert comes last and fails on a part type seen before. Distinct types within 9 to 16
    // also cap a face at eight pieces.
    if (!code || code->group != common::WearableGroup::makeup || code->sex != sex || code->part_type != p.part_type ||
        p.part_type < kFirstFaceType || p.part_type > kLastFaceType || !types.insert(p.part_type).second) {
      return BoxRefusal::bad_request;
    }
  }
  // Ownership waits for a second pass, so a malformed face is bad_request even when an earlier
  // piece is not unlocked.
  for (const common::PartTypeId& p : face) {
    if (!unlocked.count(p.id)) return BoxRefusal::not_owned;
  }
  std::sort(face.begin(), face.end(), [](const auto& a, const auto& b) { return a.part_type < b.part_type; });
  return face;
}

}  // namespace court::modules::cosmetic
