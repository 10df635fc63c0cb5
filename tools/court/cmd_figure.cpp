// `court figure`: the parts of a role's or an NPC's figure in draw order, from the
// shipped figure data, and optionally its picture.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "common/figure_composition.h"
#include "common/notation.h"
#include "common/wearable_id.h"
#include "engine/gl_context.h"
#include "engine/renderer.h"
#include "modules/fashion/starting_outfit.h"
#include "modules/figure/figure_parts.h"
#include "modules/figure/shape_composition.h"

namespace court::cli {

namespace {

// These are the picture size draw_png falls back on when --size is absent. The help text in
// figure_spec spells out 800x1200 as well, so a new default has to be changed there too.
constexpr int kDefaultWidth = 800, kDefaultHeight = 1200;

// Divides the units by ten once per decimal place: 125 units at scale 2 become 12.5 and then 1.25.
// A scale of 0 leaves the units as they are.
double as_double(const Decimal& d) {
  double v = static_cast<double>(d.units());
  for (int i = 0; i < d.scale(); ++i) v /= 10;
  return v;
}

// "ID,ID,..." -> ids; none for anything else (an empty text is no id at all).
std::optional<std::vector<int>> id_list(const std::string& text) {
  // Walks from comma to comma: in "12,345" the first comma is at 2, so "12" is read and from
  // becomes 3; the next search finds no comma, so the rest, "345", is the last id. One bad piece
  // rejects the whole list, never a part of it.
  std::vector<int> out;
  if (text.empty()) return out;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    auto id = whole_number(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    // The upper bound also keeps the cast to int below from losing digits.
    if (!id || *id <= 0 || *id > 999999) return std::nullopt;
    out.push_back(static_cast<int>(*id));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

// "800x1200" -> width, height, both positive.
std::optional<std::pair<int, int>> size_of(const std::string& s) {
  // Splits at the first x: for "800x1200" that is index 3, giving 800 and 1200. Whatever follows
  // the first x has to be one whole number.
  const size_t x = s.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto w = whole_number(s.substr(0, x)), h = whole_number(s.substr(x + 1));
  // A side may be 1 to 8192 pixels. cmd_figure uses this same function to check --size before
  // draw_png reads it again, so both accept the same texts.
  if (!w || !h || *w <= 0 || *h <= 0 || *w > 8192 || *h > 8192) return std::nullopt;
  return std::make_pair(static_cast<int>(*w), static_cast<int>(*h));
}

// A whole look: one line naming what is wrong, or the look.
Result<common::RoleLook> look_of(const modules::figure::FashionShapeData& data, const Args& args, int sex) {
  // Filled in three steps: what is worn, the pose, then the overrides. The first problem ends the
  // work with an error, so a caller gets either a complete look or a message naming the option at
  // fault.
  common::RoleLook look;
  look.sex = sex;
  if (auto wear = args.get("wear")) {
    auto ids = id_list(*wear);
    if (!ids) return Error("--wear: '" + *wear + "' is not a list of item ids (ID,ID,...)");
    // Keyed by part type, so the map both finds two items competing for one part and puts the worn
    // items in ascending type order, whatever order the user typed.
    std::map<int, int> by_type;
    for (int id : *ids) {
      const auto* r = data.record(id);
      if (!r) return Error("--wear: " + std::to_string(id) + " has no shape record");
      if (r->sex != sex) {
        return Error("--wear: " + std::to_string(id) + " is drawn for sex " + std::to_string(r->sex) + ", not " +
                     std::to_string(sex));
      }
      // When the type is taken, emplace inserts nothing and at points to the item already there,
      // which lets the message name both ids. The same id given twice is refused in the same way.
      auto [at, fresh] = by_type.emplace(r->type, id);
      if (!fresh) {
        return Error("--wear: two items of part type " + std::to_string(r->type) + ": " + std::to_string(at->second) +
                     " and " + std::to_string(id));
      }
    }
    look.worn.assign(by_type.begin(), by_type.end());
  } else {
    // Used when --wear is absent. A --wear with an empty text takes the branch above and leaves
    // the role wearing nothing.
    look.worn = modules::fashion::starting_outfit(sex);
  }
  if (auto pose = args.get("pose")) {
    auto id = whole_number(*pose);
    // A text that is no number and a number that is no known pose both end as a null pointer, so
    // one message serves both.
    const auto* p = id ? data.pose(static_cast<int32_t>(*id)) : nullptr;
    if (!p) return Error("--pose: " + *pose + " is no pose");
    if (p->sex != sex) return Error("--pose: " + *pose + " is a pose of sex " + std::to_string(p->sex));
    look.pose = p->pose;
  }
  if (auto list = args.get("look")) {
    auto groups = common::read_part_type_list(*list);
    if (!groups.ok()) return Error("--look: '" + *list + "': " + groups.error().message);
    for (const auto& g : *groups) {
      if (!common::valid_part_type(g.part_type)) {
        return Error("--look: " + std::to_string(g.part_type) + " is no part type 1 to 16");
      }
      // An id of 0 skips the record lookup because it stands for an emptied slot, not for a shape.
      // Overrides are appended in the order of the list.
      if (g.id > 0 && !data.record(g.id)) return Error("--look: " + std::to_string(g.id) + " has no shape record");
      look.look_override.emplace_back(g.part_type, g.id);
    }
  }
  return look;
}

// Draws the figure that cmd_figure has already listed and writes it as a PNG. A non-null look
// selects a role, with face choosing the close-up; a null look selects the NPC in npc. Expects
// --png to be present and --size and --scale to have passed cmd_figure's checks, since their
// values are dereferenced here without another test.
int draw_png(const modules::figure::FashionShapeData& data, const std::filesystem::path& root, const Args& args,
             const common::RoleLook* look, int npc, bool face) {
  const std::string png = *args.get("png");
  auto size = size_of(args.get_or("size", std::to_string(kDefaultWidth) + "x" + std::to_string(kDefaultHeight)));
  auto scale = Decimal::parse(args.get_or("scale", "1"));
  // The context is made before the renderer and held in a local declared earlier, so it outlives
  // the renderer: locals are destroyed in reverse order.
  auto gl = engine::GlContext::create();
  if (!gl.ok()) {
    std::fprintf(stderr, "%s\n", gl.error().format().c_str());
    return 1;
  }
  engine::RenderOptions options;
  options.width = size->first;
  options.height = size->second;
  options.sprite_dirs = {(root / "res").string()};
  options.picture_dir = (root / "res" / "shape").string();
  auto renderer = engine::Renderer::create(options);
  if (!renderer.ok()) {
    std::fprintf(stderr, "%s\n", renderer.error().format().c_str());
    return 1;
  }
  // The composition takes shared ownership of its data, while the caller holds it by reference, so
  // a copy is made for it.
  modules::figure::ShapeFigureComposition figures(std::make_shared<const modules::figure::FashionShapeData>(data));
  engine::Node scene("Node");
  // The figure stands on the bottom centre of the picture.
  engine::Node& holder = scene.add_child(std::make_shared<engine::Node>("node_figure"));
  // Dividing by 2.0 keeps the half pixel of an odd width: 801 gives 400.5.
  holder.set_position({size->first / 2.0, 0});
  engine::Node& figure = look ? (face ? figures.compose_face(holder, *look) : figures.compose_role(holder, *look))
                              : figures.compose_npc(holder, npc);
  // The scale goes on the composed figure and not on its holder, and the same factor on both axes
  // keeps the proportions.
  const double s = as_double(*scale);
  figure.set_scale(s, s);
  (void)(*renderer)->draw(scene);
  // The counts belong to the draw just made, so they are read after it.
  const engine::RenderStats& stats = (*renderer)->stats();
  // Problems met while drawing are shown as warnings and do not change the exit code; a picture
  // with placeholder frames is still written, and their number is in the closing line.
  for (const Error& e : stats.problems) std::fprintf(stderr, "warning: %s\n", e.format().c_str());
  if (auto st = (*renderer)->write_png(png); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d, %d nodes, %d placeholder frames; frame textures: %zu bytes RGBA8888, "
              "%zu bytes RGBA4444)\n",
              png.c_str(), size->first, size->second, stats.nodes_drawn, stats.placeholders, stats.texture_bytes_8888,
              stats.texture_bytes_4444);
  return 0;
}

}  // namespace

const CommandSpec& figure_spec() {
  static const CommandSpec kSpec{
      "figure",
      "figure (--sex 0|1 [--wear ID,...] [--pose POSE] [--look LIST] [--face] | --npc ID) [--data DIR] "
      "[--png FILE [--size WxH] [--scale S]]",
      "prints the parts of a figure in draw order (depth, x, y, 32 or 16 bits, path, record, part type), then what "
      "is missing",
      {{"sex", "0|1", "a role's figure of this sex (0 female, 1 male)"},
       {"wear", "ID,...", "what the role wears, one item per part type (default: the starting outfit)"},
       {"pose", "POSE", "the pose shown (a pose of the figure's sex)"},
       {"look", "LIST", "a look override {partType,shapeId},... (0 empties the slot)"},
       {"face", "", "the enlarged face: the close-up parts of the worn makeup"},
       {"npc", "ID", "an NPC's figure instead of a role's"},
       {"png", "FILE", "also draw the figure, its feet at the bottom centre"},
       {"size", "WxH", "the picture's size with --png (default 800x1200)"},
       {"scale", "S", "the figure's scale with --png (default 1)"},
       data_option(), root_option()},
      "0 printed, 1 an unknown id, another sex's item or pose, two items of a part type, a bad list, or data that "
      "does not load, 2 bad usage"};
  return kSpec;
}

// Works in stages: usage checks that need no data, loading the shape data, composing and listing
// the parts, then the optional picture. Bad usage is therefore reported before any table is read,
// and data problems end with exit code 1.
int cmd_figure(const Argv& argv) {
  auto args = parse_args(argv, figure_spec());
  if (!args) return args.exit_code;
  auto root = args->root();
  if (!root) return 2;
  if (!args->positional.empty()) return usage_error("court figure takes no positional arguments");
  const bool npc = args->get("npc").has_value(), role = args->get("sex").has_value();
  // The two flags are equal both when neither option is given and when both are, so this one test
  // covers the two mistakes. Past it, exactly one of sex and npc_id gets a value.
  if (npc == role) return usage_error("court figure takes --sex for a role or --npc for an NPC, one of them");
  if (npc && (args->get("wear") || args->get("pose") || args->get("look") || args->has("face"))) {
    return usage_error("--wear, --pose, --look and --face are for a role's figure (--sex)");
  }
  std::optional<int64_t> sex, npc_id;
  if (role) {
    sex = whole_number(*args->get("sex"));
    if (!sex || !common::valid_sex(static_cast<int>(*sex))) {
      return usage_error("--sex takes 0 (female) or 1 (male), not '" + *args->get("sex") + "'");
    }
  } else {
    npc_id = whole_number(*args->get("npc"));
    // The bound of 99999 lets npc_id be cast to 32 bits further down without loss.
    if (!npc_id || *npc_id <= 0 || *npc_id > 99999) return usage_error("--npc takes an NPC id, not '" + *args->get("npc") + "'");
  }
  // Without a picture these two options would have no effect, so they are refused instead of being
  // ignored.
  if (!args->get("png") && (args->get("size") || args->get("scale"))) return usage_error("--size and --scale go with --png");
  if (auto s = args->get("size"); s && !size_of(*s)) return usage_error("--size takes WIDTHxHEIGHT in pixels, such as 800x1200");
  if (auto s = args->get("scale")) {
    auto d = Decimal::parse(*s);
    // The accepted range is above 0 up to and including 16. draw_png parses the same text again
    // and relies on this check having passed.
    if (!d.ok() || as_double(*d) <= 0 || as_double(*d) > 16) return usage_error("--scale takes a number above 0, such as 0.5");
  }

  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto shapes = modules::figure::FashionShapeData::load(data, (*root / "res" / "shape").string());
  if (!shapes.ok()) {
    std::fprintf(stderr, "%s\n", shapes.error().format().c_str());
    return 1;
  }
  // Stays empty for an NPC; the null pointer made from it at the end is how draw_png tells an NPC
  // from a role.
  std::optional<common::RoleLook> look;
  modules::figure::FigureParts parts;
  if (role) {
    auto l = look_of(*shapes, *args, static_cast<int>(*sex));
    if (!l.ok()) {
      std::fprintf(stderr, "error: %s\n", l.error().message.c_str());
      return 1;
    }
    look = std::move(*l);
    parts = args->has("face") ? modules::figure::compose_face_parts(*shapes, *look)
                              : modules::figure::compose_role_parts(*shapes, *look);
  } else {
    parts = modules::figure::compose_npc_parts(*shapes, static_cast<int32_t>(*npc_id));
    // An NPC id is not looked up beforehand; an empty list of parts is what shows that there is
    // nothing to draw for it.
    if (parts.parts.empty()) {
      std::fprintf(stderr, "error: --npc: %lld has no figure pictures\n", static_cast<long long>(*npc_id));
      return 1;
    }
  }
  // The list is printed before any drawing, so it is there even when the graphics context, the
  // renderer or the PNG fails.
  for (const std::string& line : modules::figure::figure_lines(parts)) std::printf("%s\n", line.c_str());
  if (!args->get("png")) return 0;
  // For a role npc_id is empty and 0 is passed, which draw_png does not read because look is set.
  return draw_png(*shapes, *root, *args, look ? &*look : nullptr, static_cast<int>(npc_id.value_or(0)),
                  args->has("face"));
}

}  // namespace court::cli
