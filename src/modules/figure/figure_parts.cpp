// The composition of a figure from its look, as plain functions over FashionShapeData.
#include "modules/figure/figure_parts.h"

#include <algorithm>
#include <map>

#include "common/wearable_id.h"

namespace court::modules::figure {

namespace {

// Turns a role's look or an NPC id into a depth-ordered list of placed images, plus text lines for
// what could not be drawn. For a role, the look becomes slots, slots become shape records, and
// each record's pieces become paths that are looked up in the offset data; a piece without an
// offset is reported, not placed. NPCs skip slots and records and probe numbered paths directly.
// Problems are appended to one shared list and do not stop the composition. Results of the record
// step point into the data object, so it must outlive them.
std::string num(int64_t v) { return std::to_string(v); }

}  // namespace

std::vector<std::pair<int, int32_t>> figure_slots(const FashionShapeData& data, const common::RoleLook& look,
                                                  std::vector<std::string>& missing) {
  // Keyed by part type, which gives the ascending slot order and lets later steps overwrite
  // earlier ones. With worn 4 -> 100, a pose whose clothes are 200 and an override 4 -> 300, slot
  // 4 goes 100, 200, 300.
  std::map<int, int32_t> slots(look.worn.begin(), look.worn.end());
  if (look.pose != 0) {
    const ShapePose* pose = data.pose(look.pose);
    if (!pose) {
      missing.push_back("pose " + num(look.pose) + ": no such pose");
    } else if (pose->sex != look.sex) {
      missing.push_back("pose " + num(look.pose) + ": a pose of sex " + num(pose->sex));
    } else {
      slots[4] = pose->clothes_pose;
      // The pose swaps a skin that is already worn and does not add one: an empty slot 9 stays
      // empty, and a skin the pose has no pair for is kept.
      auto skin = slots.find(9);
      if (skin != slots.end()) {
        if (auto posed = data.posed_skin(*pose, skin->second)) skin->second = *posed;
      }
    }
  }
  // Must run after the pose so that the override has the last word. A value of 0 or less empties
  // the slot, even one the pose has just filled.
  for (const auto& [type, value] : look.look_override) {
    if (value > 0) slots[type] = value;
    else slots.erase(type);
  }
  std::vector<std::pair<int, int32_t>> out;
  for (const auto& [type, id] : slots) {
    // An id of 0 in the worn list means an empty slot, so it is dropped here and not reported as a
    // missing record.
    if (id != 0) out.emplace_back(type, id);
  }
  return out;
}

std::vector<const ShapeRecord*> figure_records(const FashionShapeData& data,
                                               const std::vector<std::pair<int, int32_t>>& slots,
                                               std::vector<std::string>& missing) {
  std::vector<const ShapeRecord*> out;
  // Guards against drawing a record twice when two slots, or a slot and an extra look, lead to the
  // same one. The first place it appears is kept.
  std::set<const ShapeRecord*> drawn;
  for (const auto& [type, id] : slots) {
    const ShapeRecord* r = data.record(id);
    if (!r) {
      missing.push_back("slot " + num(type) + ": " + num(id) + " has no shape record");
      continue;
    }
    if (drawn.insert(r).second) out.push_back(r);
  }
  // Fixed before the loop because the loop appends to the same vector. Extra looks are therefore
  // followed one level deep: if A lists B and B lists C, A alone brings in B but not C. Indexing
  // also stays valid when the vector reallocates.
  const size_t own = out.size();
  for (size_t i = 0; i < own; ++i) {
    for (int32_t extra : out[i]->ext_look) {
      const ShapeRecord* r = data.record(extra);
      if (!r) {
        missing.push_back("extra look " + num(extra) + " of " + num(out[i]->id) + " has no shape record");
        continue;
      }
      if (drawn.insert(r).second) out.push_back(r);
    }
  }
  return out;
}

// An empty result means the view does not draw that part type, which the caller skips without a
// report: 12 and 13 appear only in the face, 11 only in the whole figure. Order matters where two
// kinds stand, since the first is tried first and also names the missing path.
std::vector<std::string_view> figure_kinds(int part_type, bool face) {
  if (face) {
    switch (part_type) {
      case 10: return {"eye_big"};
      case 12: return {"brows_big", "brows_high_big"};
      case 13: return {"pupil_big"};
      case 14: return {"cheek_big"};
      case 15: return {"eyeshadow_big"};
      case 16: return {"totem_big"};
      default: return {};
    }
  }
  switch (part_type) {
    case 1: return {"hair"};
    case 2: return {"headwear"};
    case 3: return {"jewelry"};
    case 4: return {"clothes"};
    case 5: return {"lhand", "rhand"};
    case 6: case 7: case 8: return {"ornament"};
    case 9: return {"skin"};
    case 10: return {"eye"};
    case 11: return {"lip"};
    case 14: return {"cheek"};
    case 15: return {"eyeshadow"};
    case 16: return {"totem"};
    default: return {};
  }
}

namespace {

FigureParts compose(const FashionShapeData& data, const common::RoleLook& look, bool face) {
  FigureParts out;
  auto slots = figure_slots(data, look, out.missing);
  // Filtering before the records are looked up also keeps out the extra looks of the removed
  // slots. Pose problems noted by the slot step stay in the list.
  if (face) std::erase_if(slots, [](const auto& s) { return !common::is_makeup_part_type(s.first); });
  for (const ShapeRecord* r : figure_records(data, slots, out.missing)) {
    const auto kinds = figure_kinds(r->type, face);
    if (kinds.empty()) continue;  // a part type this view does not draw
    const ShapeRoot root = r->role_type == kRoleTypePrince ? ShapeRoot::prince : ShapeRoot::role;
    for (const ShapePiece& piece : r->pieces) {
      bool placed = false;
      // The first kind with an offset takes the piece. For part type 5, a piece found under lhand
      // is not looked up under rhand, so one piece gives at most one image.
      for (std::string_view kind : kinds) {
        std::string path = role_part_path(root, kind, r->sex, r->res_id, piece.piece);
        const ShapeOffset* at = data.offset(path);
        if (!at) continue;
        // Read before the push, because the path is moved into the part there.
        const bool rgba = data.is_rgba8888(path);
        out.parts.push_back({std::move(path), at->x, at->y, piece.depth, rgba, r->id, r->type, std::string(kind), piece.piece});
        placed = true;
        break;
      }
      if (!placed) {
        out.missing.push_back(role_part_path(root, kinds.front(), r->sex, r->res_id, piece.piece) + ": no offset (record " +
                              num(r->id) + ")");
      }
    }
  }
  // Stability keeps equal depths in record order; a plain sort could change which of two such
  // images lies on top.
  std::stable_sort(out.parts.begin(), out.parts.end(),
                   [](const PlacedPart& a, const PlacedPart& b) { return a.depth < b.depth; });
  return out;
}

}  // namespace

FigureParts compose_role_parts(const FashionShapeData& data, const common::RoleLook& look) {
  return compose(data, look, false);
}

FigureParts compose_face_parts(const FashionShapeData& data, const common::RoleLook& look) {
  return compose(data, look, true);
}

FigureParts compose_npc_parts(const FashionShapeData& data, int32_t npc_id) {
  FigureParts out;
  // Numbering must have no gap: with offsets for 1, 2 and 4 the figure gets two parts. Only a
  // missing first image is reported, as a later miss is the normal end. Depth equals n, so no sort
  // is needed.
  for (int n = 1;; ++n) {
    std::string path = npc_part_path(npc_id, n);
    const ShapeOffset* at = data.offset(path);
    if (!at) {
      if (n == 1) out.missing.push_back(path + ": no offset (NPC " + num(npc_id) + ")");
      break;
    }
    const bool rgba = data.is_rgba8888(path);
    out.parts.push_back({std::move(path), at->x, at->y, n, rgba, npc_id, 0, "npc", n});
  }
  return out;
}

// A pose that needs no clothes is available to everyone, since the test over an empty list is
// true.
bool pose_available(const ShapePose& pose, const std::set<int32_t>& owned) {
  return std::all_of(pose.clothes_need.begin(), pose.clothes_need.end(),
                     [&](const common::PartTypeId& p) { return owned.count(p.id) != 0; });
}

std::vector<std::string> figure_lines(const FigureParts& figure) {
  std::vector<std::string> out;
  out.reserve(figure.parts.size() + figure.missing.size());
  for (const PlacedPart& p : figure.parts) {
    out.push_back(num(p.depth) + " " + p.x.to_string() + " " + num(p.y) + " " + (p.rgba32 ? "32" : "16") + " " + p.path +
                  " " + num(p.record) + " " + num(p.part_type));
  }
  for (const std::string& m : figure.missing) out.push_back("missing: " + m);
  return out;
}

}  // namespace court::modules::figure
