// The experience-source guide: rows `source_<id>` in id order (icon, name, desc, go),
// the recommended one marked, rows above the role's level grey with go inert.
#include "modules/activity/exp_get_view.h"

#include "common/role_state.h"
#include "common/window_router.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "modules/activity/activity_rules.h"

namespace court::modules::activity {

namespace {
constexpr double kRowHeight = 110;
constexpr double kTop = 600;
}  // namespace

Result<engine::Node*> ExpGetView::build(engine::Scene& scene) {
  auto sources = activity_exp_get_binding().load(context_.data());
  if (!sources.ok()) return sources.error();
  const common::RoleState* role = context_.find<common::RoleState>();
  const int level = role ? role->level() : 1;

  auto top = std::make_shared<engine::Node>(class_name());
  auto close = std::make_shared<engine::GUIButton>("btn_close");
  close->set_position({1250, 680});
  close->set_on_tap([this](engine::Node&) { this->close(); });
  top->add_child(close);
  double y = kTop;
  for (const ExpSource* s : ActivityHelper::sources_by_id(*sources)) {
    auto row = std::make_shared<engine::Node>("source_" + std::to_string(s->id));
    row->set_position({200, y});
    y -= kRowHeight;
    if (s->icon) {
      auto icon = std::make_shared<engine::GUIImage>("img_icon");
      icon->set_frame(s->icon->name);
      icon->set_size({80, 80});
      row->add_child(icon);
    }
    auto name = std::make_shared<engine::GUIText>("txt_name");
    name->set_text(s->name);
    name->set_position({100, 20});
    row->add_child(name);
    auto desc = std::make_shared<engine::GUIText>("txt_desc");
    desc->set_text(s->desc);
    desc->set_position({100, -20});
    row->add_child(desc);
    if (s->recommand == 1) {
      auto mark = std::make_shared<engine::GUIImage>("img_recommend");
      mark->set_frame(std::string(kRecommendFrame));
      mark->set_size({60, 60});
      mark->set_position({-60, 30});
      row->add_child(mark);
    }
    auto go = std::make_shared<engine::GUIButton>("btn_go");
    go->set_title(context_.words().word("activity.go"));
    go->set_position({800, 0});
    const bool open = ActivityHelper::source_open(*s, level);
    const std::string target = common::window_id_text(s->open_win);
    go->set_on_tap([this, open, target](engine::Node&) {
      if (!open) return;  // a source above the role's level leads nowhere
      if (auto* router = context_.find<common::WindowRouter>()) router->open(target);
    });
    row->add_child(go);
    // Above the role's level the whole row is drawn grey and takes no taps.
    row->set_enabled(open);
    top->add_child(row);
  }
  return &scene.add(std::move(top));
}

}  // namespace court::modules::activity
