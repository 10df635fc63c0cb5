// HiredWareObject: the artifact's figure in its worn skin, as layers: the skin's back
// effects (depth 0), the figure, the front effects (depth 3000), all at the skin's
// scale. State and layering only: the artifact does not act here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "effect/effect_manager.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "modules/hired_ware/hired_ware_cfg.h"

namespace court::modules::hired_ware {

// The figure's frame: no table maps a shape id to art, so each shape has a flat
// placeholder frame of its own name ("hired_ware_40001").
std::string figure_frame(int32_t shape_id);

// One drawn layer, back to front.
struct ObjectLayer {
  enum class Kind : uint8_t { effect, figure };
  Kind kind = Kind::figure;
  std::string name;  // the effect id, or the figure's frame
  int32_t depth = 0;
  friend bool operator==(const ObjectLayer&, const ObjectLayer&) = default;
};

// The layers of a skin back to front: effects at depth 0 in written order, the figure,
// effects at depth 3000 in written order.
std::vector<ObjectLayer> object_layers(const SkinRow& skin);

class HiredWareObject : public engine::Node {
 public:
  static constexpr const char* kName = "HiredWareObject";
  // The artifact in a skin of the table; an unknown skin is an error.
  static Result<std::shared_ptr<HiredWareObject>> create(const HiredWareTables& t, int32_t skin);

  // Wears another skin: figure, layers and scale follow; effects played before are
  // removed (play them again for the new skin).
  Status wear(const HiredWareTables& t, int32_t skin);
  // Plays each effect layer through the manager in its group (back or front).
  Status play_effects(effect::EffectManager& effects);

  int32_t skin() const { return skin_; }
  const std::vector<ObjectLayer>& layers() const { return layers_; }
  // Children, in drawing order: "back", "figure", "front".
  engine::Node& back() { return *back_; }
  engine::GUIImage& figure() { return *figure_; }
  engine::Node& front() { return *front_; }

  HiredWareObject();

 private:
  int32_t skin_ = 0;
  std::vector<ObjectLayer> layers_;
  engine::Node* back_ = nullptr;
  engine::GUIImage* figure_ = nullptr;
  engine::Node* front_ = nullptr;
};

}  // namespace court::modules::hired_ware
