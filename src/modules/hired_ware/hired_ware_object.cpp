// The artifact's figure and its effect layers.
#include "modules/hired_ware/hired_ware_object.h"

namespace court::modules::hired_ware {

std::string figure_frame(int32_t shape_id) { return "hired_ware_" + std::to_string(shape_id); }

// Lists the layers from back to front: effects behind the figure, the figure at depth 0, then the
// effects in front. Two passes keep the table's order within each group.
std::vector<ObjectLayer> object_layers(const SkinRow& skin) {
  std::vector<ObjectLayer> out;
  for (const EffectLayer& l : skin.effect) {
    if (!l.front()) out.push_back({ObjectLayer::Kind::effect, l.effect, l.depth});
  }
  out.push_back({ObjectLayer::Kind::figure, figure_frame(skin.shape_id), 0});
  for (const EffectLayer& l : skin.effect) {
    if (l.front()) out.push_back({ObjectLayer::Kind::effect, l.effect, l.depth});
  }
  return out;
}

// The order of adding sets the order of the children: back group, figure, front group. The raw
// pointers only borrow, since the node holds the children.
HiredWareObject::HiredWareObject() : engine::Node(kName) {
  back_ = &add_child(std::make_shared<engine::Node>("back"));
  auto figure = std::make_shared<engine::GUIImage>("figure");
  figure_ = figure.get();
  add_child(std::move(figure));
  front_ = &add_child(std::make_shared<engine::Node>("front"));
}

Result<std::shared_ptr<HiredWareObject>> HiredWareObject::create(const HiredWareTables& t, int32_t skin) {
  auto object = std::make_shared<HiredWareObject>();
  if (auto st = object->wear(t, skin); !st.ok()) return st.error();
  return object;
}

// Both checks come before any change, so a refused skin leaves the object as it was.
Status HiredWareObject::wear(const HiredWareTables& t, int32_t skin) {
  const SkinRow* row = t.skin(skin);
  if (!row) return Error("skin " + std::to_string(skin) + " is not in artifact_skin");
  if (row->scale <= 0) return Error("skin " + std::to_string(skin) + " has no positive scale");
  skin_ = skin;
  layers_ = object_layers(*row);
  figure_->set_frame(figure_frame(row->shape_id));
  // The table gives the scale in percent: 150 becomes 1.5.
  const double scale = row->scale / 100.0;
  set_scale(scale, scale);
  // Clears the effects of the previous skin from both groups. Those of the new skin appear only
  // when play_effects() is called.
  for (engine::Node* group : {back_, front_}) {
    while (!group->children().empty()) group->remove_child(*group->children().back());
  }
  return {};
}

// Needs a skin put on by wear(), which fills layers_. It stops at the first effect that fails; the
// ones started before it stay.
Status HiredWareObject::play_effects(effect::EffectManager& effects) {
  for (const ObjectLayer& l : layers_) {
    if (l.kind != ObjectLayer::Kind::effect) continue;
    auto played = effects.play(l.name, l.depth == kFrontDepth ? *front_ : *back_, false);
    if (!played.ok()) return played.error();
  }
  return {};
}

}  // namespace court::modules::hired_ware
