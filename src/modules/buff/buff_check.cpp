// The data checks of the buff tables.
#include "modules/buff/buff_check.h"

#include <map>
#include <set>
#include <string>

#include "common/checked_rows.h"
#include "common/layout_frames.h"
#include "modules/buff/buff_data.h"

namespace court::modules::buff {

namespace {

// Holds the buff tables to rules that span rows and tables, adding faults to the report and
// carrying on, so one run can show many. check_buffs first gathers the known buff ids and
// categories, then walks the buffs, the exclusive groups and the look overrides against them.
// Without any one of the four buff tables it stops early; without sprite frames or shape records
// it skips just the tests that need them.
std::string num(int64_t v) { return std::to_string(v); }

// The ids of the shape records, the one column the override check needs.
struct ShapeId {
  int32_t id = 0;
};
const common::TableBinding<ShapeId>& shape_id_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShapeId> b("fashion_shape_fashion_base");
    b.field<common::CellForm::integer>("id", &ShapeId::id);
    return b;
  }();
  return kBinding;
}

}  // namespace

void check_buffs(common::CheckContext& ctx, common::CheckReport& report) {
  auto buffs = common::checked_rows(ctx, buff_base_binding());
  auto types = common::checked_rows(ctx, buff_type_binding());
  auto groups = common::checked_rows(ctx, buff_replace_binding());
  auto looks = common::checked_rows(ctx, buff_fashion_replace_binding());
  if (!buffs || !types || !groups || !looks) return;
  std::set<int32_t> ids;
  for (const BuffRow& b : buffs.rows) ids.insert(b.id);
  std::set<int32_t> named;
  for (const BuffTypeRow& t : types.rows) named.insert(t.type);
  auto frames = common::load_sprite_frames(ctx.base_dir);
  // A failed load is reported once here, and the later frames.ok() tests keep it from turning into
  // a missing-frame fault for each icon.
  if (!frames.ok()) report.add(frames.error());

  int32_t last = 0;
  for (size_t i = 0; i < buffs.rows.size(); ++i) {
    const BuffRow& b = buffs.rows[i];
    report.count("buffs");
    if (i > 0 && b.id <= last) buffs.fault(report, i, "id", num(b.id) + " does not follow " + num(last) + " in ascending order");
    // The previous id moves on even after a fault, so each row is compared with its direct
    // neighbour: 5, 9, 7, 8 reports the 7 alone.
    last = b.id;
    if (b.type != kCategoryCard && !named.count(b.type)) {
      buffs.fault(report, i, "type", "category " + num(b.type) + " has no row in buff_type");
    }
    // This test is independent of the one above, so a category that is both unnamed and unknown
    // gets two faults.
    if (b.type != kCategoryIntrigue && b.type != kCategoryServer && b.type != kCategoryCouple && b.type != kCategoryCard) {
      buffs.fault(report, i, "type", "category " + num(b.type) + " is none of 1, 2, 4, 8");
    }
    if (b.time_mod != 1) buffs.fault(report, i, "time_mod", num(b.time_mod) + ": only 1 (minutes from the application) is known");
    if (b.time_val <= 0) buffs.fault(report, i, "time_val", "a buff lasts at least one minute");
    // Both lists obey the same range; comparing addresses below tells which column to name in the
    // fault.
    for (const auto* list : {&b.attr, &b.partner_attr}) {
      for (const common::AttrValue& a : *list) {
        if (a.attr_id < 101 || a.attr_id > 108) {
          buffs.fault(report, i, list == &b.attr ? "attr" : "partner_attr",
                      num(a.attr_id) + " is no change 101-108 of attributes 1-8");
        }
      }
    }
    if (!b.buff_icon) {
      buffs.fault(report, i, "buff_icon", "a buff shows an icon");
    } else if (frames.ok() && !frames->contains(b.buff_icon->name)) {
      buffs.fault(report, i, "buff_icon", "no frame \"" + b.buff_icon->name + "\" in res/frames");
    }
    if (b.effect && (b.effect->code == kCodeHeadIcon || b.effect->code == kCodeHeadIconToo) && frames.ok()) {
      // Parameter 12 asks for the frame head_icon_12. read_buff_effect already demands a parameter
      // for both of these codes, so the fallback to 0 is not reached by rows read through it.
      const std::string icon = "head_icon_" + num(b.effect->parameter.value_or(0));
      if (!frames->contains(icon)) buffs.fault(report, i, "effect", "no frame \"" + icon + "\" in res/frames");
    }
  }

  std::map<int32_t, size_t> group_of;
  for (size_t i = 0; i < groups.rows.size(); ++i) {
    report.count("buff groups");
    for (int32_t id : groups.rows[i].id) {
      if (!ids.count(id)) groups.fault(report, i, "id", num(id) + " has no row in buff_base");
      // emplace leaves an existing entry alone, so each repeat of an id is reported against the
      // line where it first stood.
      auto [it, fresh] = group_of.emplace(id, i);
      if (!fresh) {
        groups.fault(report, i, "id", num(id) + " stands in another group too (line " +
                                          num(groups.rows[it->second].line) + ")");
      }
    }
  }

  auto shapes = common::checked_rows(ctx, shape_id_binding());
  std::set<int32_t> shape_ids;
  for (const ShapeId& s : shapes.rows) shape_ids.insert(s.id);
  std::set<std::pair<int32_t, int32_t>> seen;
  for (size_t i = 0; i < looks.rows.size(); ++i) {
    const BuffLookRow& l = looks.rows[i];
    report.count("look overrides");
    if (!ids.count(l.buff_id)) looks.fault(report, i, "buff_id", num(l.buff_id) + " has no row in buff_base");
    if (l.sex != 0 && l.sex != 1) looks.fault(report, i, "sex", num(l.sex) + " is neither 0 nor 1");
    // The key is the pair, so a buff may have one override for sex 0 and another for sex 1.
    if (!seen.insert({l.buff_id, l.sex}).second) looks.fault(report, i, "sex", "a second override of this buff and sex");
    for (const common::PartTypeId& p : l.look) {
      // Id 0 is exempt from the lookup. Testing `shapes` keeps an unavailable shape table from
      // faulting each override.
      if (p.id != 0 && shapes && !shape_ids.count(p.id)) {
        looks.fault(report, i, "look", "shape " + num(p.id) + " has no record in fashion_shape_fashion_base");
      }
    }
  }
}

}  // namespace court::modules::buff
