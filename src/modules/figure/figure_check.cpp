// Checks of the figure data against the id rules, the catalogue and the offsets.
#include "modules/figure/figure_check.h"

#include <filesystem>
#include <string>

#include "common/wearable_id.h"
#include "modules/figure/figure_parts.h"

namespace court::modules::figure {

namespace {

// Holds the figure tables to one another: shape records, poses and eyeliners against the wearable
// catalogue, the digits of their ids and the part offsets. check_figure_data loads the shape data
// and the raw tables from the same data manager, gathers the catalogue's ids and passes them on to
// check_shape_data, which does the judging. Faults are placed by record index, so the records and
// the raw table must come from the same rows in the same order.
std::string num(int64_t v) { return std::to_string(v); }

bool shape_only(int32_t id) { return common::wearable_group(id) == common::WearableGroup::shape_only; }

}  // namespace

void check_shape_data(const FashionShapeData& data, const common::ConfigTable& base, const common::ConfigTable& pose,
                      const common::ConfigTable& eye, const std::set<int32_t>& catalogue,
                      common::CheckReport& report) {
  const auto& rb = shape_base_binding();
  auto records = data.records();
  // Gathers the ids that have a record, for the reverse test after the loop: a catalogue item
  // needs one, under either role type.
  std::set<int32_t> recorded;
  for (size_t i = 0; i < records.size(); ++i) {
    const ShapeRecord& r = records[i];
    report.count("shape records");
    recorded.insert(r.id);
    auto fault = [&](std::string_view field, const std::string& m) {
      report.add(Error(std::string(field) + ": " + m, rb.position(base, i, field)));
    };
    if (r.role_type != kRoleTypeRole && r.role_type != kRoleTypePrince) fault("role_type", num(r.role_type) + " is not 1 or 2");
    if (!shape_only(r.id)) {
      if (!catalogue.count(r.id)) fault("id", num(r.id) + " is neither a catalogue item nor a shape-only id");
      // An id that does not decode has no digits to compare, so its type and sex get no fault of
      // their own.
      if (auto code = common::decode_wearable(r.id)) {
        if (code->part_type != r.type) fault("type", num(r.type) + " but the id's digits give part type " + num(code->part_type));
        if (code->sex != r.sex) fault("sex", num(r.sex) + " but the id's digits give sex " + num(code->sex));
      }
    } else if (!common::valid_part_type(r.type) || !common::valid_sex(r.sex)) {
      fault("type", "a shape-only look has a part type 1 to 16 and a sex 0 or 1");
    }
    if (!r.ext_look.empty()) {
      // Dropping the last digit gives the family: 4507 and 4508 both give 450 and pair up, 4507
      // and 4518 do not.
      const bool pair = r.ext_look.size() == 2 && r.ext_look[0] / 10 == r.ext_look[1] / 10;
      const ShapeRecord* a = data.record(r.ext_look[0], r.role_type);
      // The second id is read only when the list is known to hold two; the first exists because
      // the list is not empty.
      const ShapeRecord* b = pair ? data.record(r.ext_look[1], r.role_type) : nullptr;
      if (!pair) fault("extLook", "two ids of one item family");
      else if (!a || !b) fault("extLook", "every extra look needs a shape record");
      else if (a->type != 7 || b->type != 8) fault("extLook", "the extra looks are of part types 7 and 8");
    }
    // Every piece has an offset under each kind it draws with (of a pair, one).
    const ShapeRoot root = r.role_type == kRoleTypePrince ? ShapeRoot::prince : ShapeRoot::role;
    // The kinds a part draws with depend on whether the face is shown, so both cases are tried; a
    // part with no kinds in one case needs no offset there.
    for (bool face : {false, true}) {
      const auto kinds = figure_kinds(r.type, face);
      for (const ShapePiece& p : r.pieces) {
        if (kinds.empty()) break;
        int found = 0;
        for (auto kind : kinds) found += data.offset(role_part_path(root, kind, r.sex, r.res_id, p.piece)) ? 1 : 0;
        // With two kinds, an offset under one of them gives 1 and passes; 0 means the piece has no
        // place, and 2 leaves open which kind it belongs to.
        if (found != 1) {
          fault("pieceInfo", role_part_path(root, kinds.front(), r.sex, r.res_id, p.piece) +
                                 (found == 0 ? ": no offset entry" : ": offsets under both kinds of its pair"));
        }
      }
    }
  }
  for (int32_t id : catalogue) {
    // The missing record has no row to point at, so the fault goes to the start of the table's
    // file.
    if (!recorded.count(id)) report.add(Error("catalogue item " + num(id) + " has no shape record", SourcePos{base.path(), 1, 1}));
  }
  const auto& pb = shape_pose_binding();
  auto poses = data.poses();
  for (size_t i = 0; i < poses.size(); ++i) {
    const ShapePose& p = poses[i];
    report.count("poses");
    auto fault = [&](std::string_view field, const std::string& m) {
      report.add(Error(std::string(field) + ": " + m, pb.position(pose, i, field)));
    };
    const int number = p.pose % 10000;
    // Pose 20007 splits into 2 and 7: the 2 must be sex + 1, so male, and 7 is the number within 1
    // to 13.
    if (p.pose / 10000 != p.sex + 1 || number < 1 || number > 13) fault("pose", num(p.pose) + " is not 10000 + p (female) or 20000 + p (male), p 1 to 13");
    bool suit = p.clothes_need.size() == 5;
    // Entry k must be listed as part type k + 1 and its id must decode to the same type, the
    // pose's sex and the first item's family. The loop ends at the first entry that fails.
    for (size_t k = 0; suit && k < 5; ++k) {
      const auto code = common::decode_wearable(p.clothes_need[k].id);
      suit = p.clothes_need[k].part_type == static_cast<int>(k) + 1 && code && code->part_type == static_cast<int>(k) + 1 &&
             code->sex == p.sex && code->family == p.clothes_need[0].id / 10;
    }
    if (!suit) fault("clothes_need", "one item of each part type 1 to 5, of one family of the pose's sex");
    else if (p.clothes_pose != p.clothes_need[3].id + 20) fault("clothes_pose", num(p.clothes_pose) + " is not the suit's clothes + 20");
    const int32_t base_skins[4] = {120004, 110004, 110104, 110204};
    bool skins = p.skin.size() == 4;
    for (size_t v = 0; skins && v < 4; ++v) {
      const int32_t add = 10 * p.sex;
      // Numbers 1 to 9 count up from 110000 and 10 to 13 from 120000, in thousands; v adds
      // hundreds and a male skin 10. Female pose 7 at v = 2 gives 117204, male pose 11 at v = 0
      // gives 122014.
      const int32_t posed = (number <= 9 ? 110000 + 1000 * number : 120000 + 1000 * (number - 9)) + 100 * static_cast<int32_t>(v) + 4 + add;
      skins = p.skin[v].base == base_skins[v] + add && p.skin[v].posed == posed;
    }
    if (!skins) fault("skin", "the four base skins of the sex in order, each with its posed skin by the rule");
    // Every item the pose names is a catalogue item.
    for (const auto& g : p.clothes_need) {
      if (!catalogue.count(g.id)) fault("clothes_need", "suit item " + num(g.id) + " is no catalogue item");
    }
    if (!catalogue.count(p.clothes_pose)) fault("clothes_pose", num(p.clothes_pose) + " is no catalogue item");
    for (const auto& g : p.skin) {
      for (int32_t id : {g.base, g.posed}) {
        if (!catalogue.count(id)) fault("skin", "skin " + num(id) + " is no catalogue item");
      }
    }
  }
  const auto& eb = shape_eye_binding();
  auto eyes = data.eyes();
  for (size_t i = 0; i < eyes.size(); ++i) {
    report.count("eyeliners");
    auto code = common::decode_wearable(eyes[i].id);
    // An id of the wrong part type gets this fault alone; the catalogue is asked only about real
    // eyeliners.
    if (!code || code->part_type != 10) report.add(Error("id: " + num(eyes[i].id) + " is no eyeliner (part type 10)", eb.position(eye, i, "id")));
    else if (!catalogue.count(eyes[i].id)) report.add(Error("id: " + num(eyes[i].id) + " is no catalogue item", eb.position(eye, i, "id")));
  }
}

void check_figure_data(common::CheckContext& ctx, common::CheckReport& report) {
  const std::string shape_dir = (std::filesystem::path(ctx.base_dir) / "res" / "shape").string();
  auto data = FashionShapeData::load(ctx.zh_cn, shape_dir);
  if (!data.ok()) {
    report.add(data.error());
    return;
  }
  report.count("figure part offsets", data->offset_count());
  auto base = ctx.zh_cn.get(shape_base_binding().schema().table);
  auto pose = ctx.zh_cn.get(shape_pose_binding().schema().table);
  auto eye = ctx.zh_cn.get(shape_eye_binding().schema().table);
  auto items = ctx.zh_cn.get("fashion_base");
  // The judging needs the tables together, so one that fails to load skips it entirely.
  if (!base.ok() || !pose.ok() || !eye.ok() || !items.ok()) return;  // the table check reports them
  std::set<int32_t> catalogue;
  auto col = (*items)->column("id");
  if (col) {
    for (const auto& row : (*items)->rows()) catalogue.insert(row.int_at(*col));
  }
  check_shape_data(*data, **base, **pose, **eye, catalogue, report);
}

}  // namespace court::modules::figure
