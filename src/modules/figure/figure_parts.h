// Composing a figure as data: which shape records a role's look draws (slots, pose,
// look override, extra looks) and the placed, stacked part images they make.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "common/figure_composition.h"
#include "modules/figure/shape_data.h"

namespace court::modules::figure {

// One image of a figure, placed by the middle of its bottom edge.
struct PlacedPart {
  std::string path;  // relative to res/shape/
  Decimal x;
  int y = 0;
  int depth = 0;
  bool rgba32 = false;  // 32-bit texture, else 16-bit
  int32_t record = 0;   // the shape record's id (the NPC id for an NPC)
  int part_type = 0;    // 0 for an NPC
  std::string kind;     // "npc" for an NPC
  int piece = 0;
};

// A composed figure: parts by depth ascending (equal depths in record order) and what
// could not be drawn, one line each.
struct FigureParts {
  std::vector<PlacedPart> parts;
  std::vector<std::string> missing;
};

// Steps 1-3: the shape id of each filled slot, ascending by part type. The pose goes
// first, so an override's costume wins over the pose's clothes.
std::vector<std::pair<int, int32_t>> figure_slots(const FashionShapeData& data, const common::RoleLook& look,
                                                  std::vector<std::string>& missing);

// Step 4: the records of the slots, then the extra looks of each (none twice).
std::vector<const ShapeRecord*> figure_records(const FashionShapeData& data,
                                               const std::vector<std::pair<int, int32_t>>& slots,
                                               std::vector<std::string>& missing);

// The kinds a record of a part type draws with in the whole figure or in the enlarged
// face; where two stand, a piece draws from the one holding its offset.
std::vector<std::string_view> figure_kinds(int part_type, bool face);

FigureParts compose_role_parts(const FashionShapeData& data, const common::RoleLook& look);
// The enlarged face: the close-up kinds of the worn makeup.
FigureParts compose_face_parts(const FashionShapeData& data, const common::RoleLook& look);
// An NPC: npc/<id>/npc_<n>.png for n = 1, 2, ... while an offset exists, depth n.
FigureParts compose_npc_parts(const FashionShapeData& data, int32_t npc_id);

// The figure as `court figure` and the run step print it: a line per part in draw
// order, "DEPTH X Y 32|16 PATH RECORD PART_TYPE", then "missing: ..." per left-out piece.
std::vector<std::string> figure_lines(const FigureParts& figure);

// Whether a pose may be chosen: every piece of its suit is owned.
bool pose_available(const ShapePose& pose, const std::set<int32_t>& owned);

}  // namespace court::modules::figure
