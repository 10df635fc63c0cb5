// Records of the figure tables (shape records, poses, eyeliners), the notations of
// their cells, and the part-image path scheme that every offset and 32-bit entry follows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::figure {

// ---- Cells ---------------------------------------------------------------------------

inline constexpr int kMinDepth = 9;
inline constexpr int kMaxDepth = 1500;
inline constexpr size_t kMaxPieces = 4;

// {piece,depth}: pieces numbered 1, 2, ... in order, one to four, depths 9 to 1500.
struct ShapePiece {
  int piece = 0;
  int depth = 0;
  friend bool operator==(const ShapePiece&, const ShapePiece&) = default;
};
Result<std::vector<ShapePiece>> read_piece_list(std::string_view text);

// {id},{id}: the shape ids drawn with a record; empty for none.
Result<std::vector<int32_t>> read_ext_look(std::string_view text);

// {baseSkin,posedSkin}: one group per base skin.
struct SkinPair {
  int32_t base = 0;
  int32_t posed = 0;
  friend bool operator==(const SkinPair&, const SkinPair&) = default;
};
Result<std::vector<SkinPair>> read_skin_map(std::string_view text);

// A clothes id written as a number string ("11264"): a whole number above 0.
Result<int32_t> read_id_string(std::string_view text);

// ---- Records ----------------------------------------------------------------------------

inline constexpr int kRoleTypeRole = 1;
inline constexpr int kRoleTypePrince = 2;

// fashion_shape_fashion_base: the shape record of a wearable item or a shape-only look.
struct ShapeRecord {
  int32_t id = 0;
  int32_t res_id = 0;  // the image folder
  int role_type = kRoleTypeRole;
  int type = 0;  // the slot it fills
  int sex = 0;
  std::vector<ShapePiece> pieces;
  std::vector<int32_t> ext_look;
  int line = 0;
};

// fashion_shape_fashion_pose: a pose, the suit it needs and what it draws.
struct ShapePose {
  int32_t pose = 0;
  int sex = 0;
  std::vector<common::PartTypeId> clothes_need;
  int32_t clothes_pose = 0;
  std::vector<SkinPair> skin;
  int line = 0;
};

// fashion_shape_fashion_eye: an eyeliner item.
struct ShapeEye {
  int32_t id = 0;
  int line = 0;
};

const common::TableBinding<ShapeRecord>& shape_base_binding();
const common::TableBinding<ShapePose>& shape_pose_binding();
const common::TableBinding<ShapeEye>& shape_eye_binding();

// ---- Part-image paths ----------------------------------------------------------------------

enum class ShapeRoot { role, prince, npc };

// A relative part-image path taken apart: "role/<kind>/<sex>/<folder>/<base>_<piece>.png"
// (and prince/...) or "npc/<id>/npc_<piece>.png" (kind empty, folder the NPC id).
struct ShapePath {
  ShapeRoot root = ShapeRoot::role;
  std::string kind;
  int sex = 0;
  int32_t folder = 0;
  int piece = 0;
  friend bool operator==(const ShapePath&, const ShapePath&) = default;
};

// The kinds a part image may be filed under.
bool known_kind(std::string_view kind);
// The kind less "_big" and "_high": "brows_high_big" -> "brows".
std::string base_word(std::string_view kind);

// Builds a path from integers and fixed kind words only.
std::string role_part_path(ShapeRoot root, std::string_view kind, int sex, int32_t folder, int piece);
std::string npc_part_path(int32_t npc_id, int piece);

// Reads a relative path on the scheme; anything else (an empty segment, "..", a leading
// "/", a backslash, an unknown root or kind, a wrong base word, a number with a sign or
// leading zero) is an error whose column is within the text.
Result<ShapePath> parse_part_path(std::string_view text);

// The prefix of the 32-bit list's full paths.
inline constexpr std::string_view kShapePrefix = "res/shape/";

}  // namespace court::modules::figure
