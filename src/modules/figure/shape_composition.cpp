// Figures as nodes: one image node per composed part, stacked in draw order.
#include "modules/figure/shape_composition.h"

#include "engine/widgets.h"

namespace court::modules::figure {

namespace {

// Builds the node tree for a composed figure: the parts are computed first, then stored in a
// figure node that gets one image child per part, and the node goes under the holder. Role, face
// and NPC figures differ only in their parts and node name. The stored parts can be read back
// later through the holder. Coordinates are turned from decimals into doubles by dividing by ten
// per decimal place, so 125 units at scale 1 become 12.5.
double as_double(const Decimal& d) {
  double v = static_cast<double>(d.units());
  for (int i = 0; i < d.scale(); ++i) v /= 10;
  return v;
}

}  // namespace

// Kinds not named here, such as jewelry or lip, fall through to the last size.
engine::Size part_box(std::string_view kind) {
  if (kind == "clothes" || kind == "skin") return {360, 820};
  if (kind == "hair") return {300, 420};
  if (kind == "npc") return {420, 1000};
  if (kind == "lhand" || kind == "rhand" || kind == "ornament") return {120, 260};
  if (kind.ends_with("_big")) return {160, 100};
  return {120, 90};
}

engine::Node& ShapeFigureComposition::add(engine::Node& holder, std::string name, FigureParts parts) {
  ++composed_;
  auto figure = std::make_shared<FigureNode>(std::move(name), std::move(parts));
  // Reads the node's own parts, since the argument has been moved from. Children are added by
  // ascending depth, so that order is the stacking order.
  for (const PlacedPart& p : figure->figure_parts().parts) {
    auto image = std::make_shared<engine::GUIImage>(std::to_string(p.record) + "_" + p.kind + "_" +
                                                    std::to_string(p.piece));
    image->set_frame(std::string(kShapePrefix) + p.path);
    image->set_picture_format(p.rgba32 ? engine::PixelFormat::RGBA8888 : engine::PixelFormat::RGBA4444);
    image->set_size(part_box(p.kind));
    // Places the middle of the bottom edge at the offset, so changing a box size does not shift
    // that point.
    image->set_anchor({0.5, 0});
    image->set_position({as_double(p.x), static_cast<double>(p.y)});
    figure->add_child(std::move(image));
  }
  return holder.add_child(std::move(figure));
}

engine::Node& ShapeFigureComposition::compose_role(engine::Node& holder, const common::RoleLook& look) {
  return add(holder, "figure_role_" + std::to_string(look.sex), compose_role_parts(*data_, look));
}

engine::Node& ShapeFigureComposition::compose_face(engine::Node& holder, const common::RoleLook& look) {
  // Takes the same node name as the whole figure, so the name does not tell the two apart.
  return add(holder, "figure_role_" + std::to_string(look.sex), compose_face_parts(*data_, look));
}

engine::Node& ShapeFigureComposition::compose_npc(engine::Node& holder, int npc_id) {
  return add(holder, "figure_npc_" + std::to_string(npc_id), compose_npc_parts(*data_, npc_id));
}

// Looks at direct children only and returns the first match. The pointer belongs to that node and
// ends with it.
const FigureParts* figure_in(const engine::Node& holder) {
  for (const auto& child : holder.children()) {
    if (const auto* f = dynamic_cast<const FigureNode*>(child.get())) return &f->figure_parts();
  }
  return nullptr;
}

}  // namespace court::modules::figure
