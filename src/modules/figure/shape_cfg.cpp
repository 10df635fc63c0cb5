// Readers of the figure tables' notations, their bindings and the part-image path scheme.
#include "modules/figure/shape_cfg.h"

#include <array>
#include <charconv>
#include <set>

namespace court::modules::figure {

namespace {

Error at(int column, std::string message) { return Error(std::move(message), SourcePos{"", 1, column}); }

// Every element a group of `n` integers; returns the groups' values.
Result<std::vector<std::vector<int64_t>>> int_groups(std::string_view text, size_t n, std::string_view what) {
  std::vector<std::vector<int64_t>> out;
  // An empty cell is an empty list here; whether that is allowed is up to the caller. The piece
  // list refuses it, the extra looks and the skin map accept it.
  if (text.empty()) return out;
  auto notation = common::read_notation(text);
  if (!notation.ok()) return notation.error();
  for (const auto& v : *notation) {
    if (!v.is_group() || v.items.size() != n) {
      return at(v.column, std::string(what) + ": each element is a group of " + std::to_string(n) +
                              (n == 1 ? " integer" : " integers"));
    }
    std::vector<int64_t> g;
    for (const auto& item : v.items) {
      if (!item.is_integer()) return at(item.column, std::string(what) + ": a whole number is expected");
      g.push_back(item.integer);
    }
    // The group's column rides along as one extra last value, at index n, so callers can point at
    // the group in their own errors. For n = 2, {1,40} becomes 1, 40, column, and the column is
    // read as g[2]; for n = 1 it is g[1].
    g.push_back(v.column);
    out.push_back(std::move(g));
  }
  return out;
}

// The array size must match the number of words. A shortfall would leave empty entries at the end,
// and known_kind would then accept an empty kind.
constexpr std::array<std::string_view, 20> kKinds = {
    "hair",      "headwear",  "jewelry",   "clothes",       "lhand",     "rhand",     "ornament",
    "skin",      "eye",       "lip",       "eyeshadow",     "cheek",     "totem",     "eye_big",
    "pupil_big", "brows_big", "brows_high_big", "eyeshadow_big", "cheek_big", "totem_big"};

// A whole number written plainly: digits only, no sign, no leading zero.
std::optional<int64_t> plain_number(std::string_view s) {
  // Nine digits at most, so the value is at most 999999999 and callers can narrow it to 32 bits
  // without a range check. "0" passes and "07" does not, so callers that need a positive number
  // test for zero themselves.
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

Result<std::vector<ShapePiece>> read_piece_list(std::string_view text) {
  auto groups = int_groups(text, 2, "piece depth list");
  if (!groups.ok()) return groups.error();
  if (groups->empty()) return at(1, "piece depth list: one to four pieces");
  // Index kMaxPieces is the first group too many, so the error points at the fifth piece.
  if (groups->size() > kMaxPieces) return at(static_cast<int>((*groups)[kMaxPieces][2]), "piece depth list: at most four pieces");
  std::vector<ShapePiece> out;
  for (size_t i = 0; i < groups->size(); ++i) {
    const auto& g = (*groups)[i];
    const int col = static_cast<int>(g[2]);
    // Pieces must count up from 1 without gaps or repeats: {1,40},{3,50} fails at the second
    // group, where piece 2 is expected.
    if (g[0] != static_cast<int64_t>(i) + 1) return at(col, "piece depth list: piece " + std::to_string(i + 1) + " expected");
    // Checked on the 64-bit value, before the cast to int below could cut it.
    if (g[1] < kMinDepth || g[1] > kMaxDepth) return at(col, "piece depth list: depth " + std::to_string(g[1]) + " is not 9 to 1500");
    out.push_back({static_cast<int>(g[0]), static_cast<int>(g[1])});
  }
  return out;
}

Result<std::vector<int32_t>> read_ext_look(std::string_view text) {
  auto groups = int_groups(text, 1, "extra look list");
  if (!groups.ok()) return groups.error();
  std::vector<int32_t> out;
  for (const auto& g : *groups) {
    // The bound comes before the narrowing cast. A repeated id is accepted here, since
    // figure_records draws a record once however often it is listed.
    if (g[0] <= 0 || g[0] > 999999) return at(static_cast<int>(g[1]), "extra look list: " + std::to_string(g[0]) + " is no shape id");
    out.push_back(static_cast<int32_t>(g[0]));
  }
  return out;
}

Result<std::vector<SkinPair>> read_skin_map(std::string_view text) {
  auto groups = int_groups(text, 2, "skin map");
  if (!groups.ok()) return groups.error();
  std::vector<SkinPair> out;
  std::set<int64_t> bases;
  for (const auto& g : *groups) {
    // One base skin may have only one posed skin, or the lookup for a pose would be ambiguous. Two
    // bases may share a posed skin: {5,9},{6,9} is accepted, {5,9},{5,8} is not.
    if (!bases.insert(g[0]).second) return at(static_cast<int>(g[2]), "skin map: base skin " + std::to_string(g[0]) + " twice");
    if (g[0] <= 0 || g[1] <= 0 || g[0] > 999999 || g[1] > 999999) return at(static_cast<int>(g[2]), "skin map: skins are makeup ids");
    out.push_back({static_cast<int32_t>(g[0]), static_cast<int32_t>(g[1])});
  }
  return out;
}

Result<int32_t> read_id_string(std::string_view text) {
  // Rejects signs, spaces, leading zeros and more than nine digits as well as zero, all with the
  // same message at column 1.
  auto v = plain_number(text);
  if (!v || *v == 0) return at(1, "a whole number above 0 is expected, not \"" + std::string(text) + "\"");
  return static_cast<int32_t>(*v);
}

// Built once on first use and shared by later calls. The piece and extra-look columns go through
// the readers above, so a loaded record has one to four pieces in order; role_type, type and sex
// are bound as plain integers with no range check here.
const common::TableBinding<ShapeRecord>& shape_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShapeRecord> b("fashion_shape_fashion_base");
    b.field<common::CellForm::integer>("id", &ShapeRecord::id)
        .field<common::CellForm::integer>("resId", &ShapeRecord::res_id)
        .field<common::CellForm::integer>("role_type", &ShapeRecord::role_type)
        .field<common::CellForm::integer>("type", &ShapeRecord::type)
        .field<common::CellForm::integer>("sex", &ShapeRecord::sex)
        .field("pieceInfo", "piece depth list", &read_piece_list, &ShapeRecord::pieces)
        .field("extLook", "extra look list", &read_ext_look, &ShapeRecord::ext_look)
        .line(&ShapeRecord::line);
    return b;
  }();
  return kBinding;
}

// clothes_pose is read from text by read_id_string, so a loaded pose has clothes above 0 and
// figure_slots can put them in the slot without a test.
const common::TableBinding<ShapePose>& shape_pose_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShapePose> b("fashion_shape_fashion_pose");
    b.field<common::CellForm::integer>("pose", &ShapePose::pose)
        .field<common::CellForm::integer>("sex", &ShapePose::sex)
        .field<common::CellForm::part_types>("clothes_need", &ShapePose::clothes_need)
        .field("clothes_pose", "number string", &read_id_string, &ShapePose::clothes_pose)
        .field("skin", "skin map", &read_skin_map, &ShapePose::skin)
        .line(&ShapePose::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ShapeEye>& shape_eye_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShapeEye> b("fashion_shape_fashion_eye");
    b.field<common::CellForm::integer>("id", &ShapeEye::id).line(&ShapeEye::line);
    return b;
  }();
  return kBinding;
}

// Exact and case-sensitive match, so "Hair" is unknown.
bool known_kind(std::string_view kind) {
  for (auto k : kKinds) {
    if (k == kind) return true;
  }
  return false;
}

// Removes each ending wherever it occurs, not just at the end of the word. Both brows_big and
// brows_high_big give "brows", so their files share a name and only the kind folder tells them
// apart.
std::string base_word(std::string_view kind) {
  std::string out(kind);
  for (std::string_view ending : {std::string_view("_big"), std::string_view("_high")}) {
    for (size_t at = out.find(ending); at != std::string::npos; at = out.find(ending)) out.erase(at, ending.size());
  }
  return out;
}

// The full kind names the folder and its base word names the file: kind brows_high_big, sex 1,
// folder 12, piece 2 under role gives "role/brows_high_big/1/12/brows_2.png". A root other than
// prince yields "role/", so NPC images need npc_part_path.
std::string role_part_path(ShapeRoot root, std::string_view kind, int sex, int32_t folder, int piece) {
  std::string out = root == ShapeRoot::prince ? "prince/" : "role/";
  out += kind;
  out += "/" + std::to_string(sex) + "/" + std::to_string(folder) + "/" + base_word(kind) + "_" +
         std::to_string(piece) + ".png";
  return out;
}

std::string npc_part_path(int32_t npc_id, int piece) {
  return "npc/" + std::to_string(npc_id) + "/npc_" + std::to_string(piece) + ".png";
}

// Works from coarse to fine: characters, then segments, then the root, which decides how many
// segments must follow and what each may hold. The first broken rule ends the parse.
Result<ShapePath> parse_part_path(std::string_view text) {
  // Characters first: nothing but [A-Za-z0-9_./-] reaches the segment rules.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '/' || c == '-';
    if (!ok) return at(static_cast<int>(i) + 1, "part path: character '" + std::string(1, c) + "' is not allowed");
  }
  std::vector<std::string_view> seg;
  std::vector<int> col;
  size_t start = 0;
  // Runs one step past the end so that the last segment is closed too. Even an empty text yields
  // one segment, which is why seg[0] can be read later. Columns count from 1: in "role/eye" the
  // segments start at 1 and 6.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '/') {
      seg.push_back(text.substr(start, i - start));
      col.push_back(static_cast<int>(start) + 1);
      start = i + 1;
    }
  }
  for (size_t i = 0; i < seg.size(); ++i) {
    if (seg[i].empty()) return at(col[i], i == 0 ? "part path: a leading \"/\" is not allowed" : "part path: empty segment");
    if (seg[i] == "." || seg[i] == "..") return at(col[i], "part path: \".\" and \"..\" are not allowed");
  }
  ShapePath p;
  // The file name: <base>_<piece>.png.
  auto file = [&](size_t i, std::string_view base) -> Status {
    const std::string want = std::string(base) + "_";
    std::string_view f = seg[i];
    // The length test comes first because the later substr calls rely on it. It leaves room for
    // the base, the underscore, at least one character and ".png": "npc_1.png" has 9 characters,
    // just the 4 + 5 required.
    if (f.size() < want.size() + 5 || f.substr(0, want.size()) != want || f.substr(f.size() - 4) != ".png") {
      return at(col[i], "part path: file \"" + std::string(f) + "\" is not " + want + "<piece>.png");
    }
    auto piece = plain_number(f.substr(want.size(), f.size() - want.size() - 4));
    if (!piece || *piece == 0) return at(col[i], "part path: no piece number in \"" + std::string(f) + "\"");
    p.piece = static_cast<int>(*piece);
    return {};
  };
  if (seg[0] == "npc") {
    // The count is checked before segments 1 and 2 are read.
    if (seg.size() != 3) return at(1, "part path: npc/<id>/npc_<piece>.png expected");
    auto id = plain_number(seg[1]);
    if (!id || *id == 0) return at(col[1], "part path: \"" + std::string(seg[1]) + "\" is no NPC id");
    // Kind and sex keep their defaults, empty and 0, as an NPC path has neither.
    p.root = ShapeRoot::npc;
    p.folder = static_cast<int32_t>(*id);
    if (auto st = file(2, "npc"); !st.ok()) return st.error();
    return p;
  }
  if (seg[0] != "role" && seg[0] != "prince") return at(1, "part path: unknown root \"" + std::string(seg[0]) + "\"");
  if (seg.size() != 5) return at(1, "part path: " + std::string(seg[0]) + "/<kind>/<sex>/<folder>/<base>_<piece>.png expected");
  p.root = seg[0] == "role" ? ShapeRoot::role : ShapeRoot::prince;
  if (!known_kind(seg[1])) return at(col[1], "part path: unknown kind \"" + std::string(seg[1]) + "\"");
  p.kind = std::string(seg[1]);
  // Comparing whole segments also rules out "01", so the single character can be turned into a
  // number directly.
  if (seg[2] != "0" && seg[2] != "1") return at(col[2], "part path: sex 0 or 1, not \"" + std::string(seg[2]) + "\"");
  p.sex = seg[2][0] - '0';
  auto folder = plain_number(seg[3]);
  if (!folder || *folder == 0) return at(col[3], "part path: \"" + std::string(seg[3]) + "\" is no folder id");
  p.folder = static_cast<int32_t>(*folder);
  // The file must carry the base word of its own kind folder: "hair_1.png" under eye is refused.
  if (auto st = file(4, base_word(p.kind)); !st.ok()) return st.error();
  return p;
}

}  // namespace court::modules::figure
