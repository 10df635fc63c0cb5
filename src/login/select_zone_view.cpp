// The zone board's view.
#include "login/select_zone_view.h"

#include "engine/scene.h"

namespace court::login {

using common::LayoutExtend;
using engine::GUIImage;
using engine::GUIText;
using engine::Node;

namespace {

// The group menu's entries: an image with the group's name, picked or not.
constexpr std::string_view kGroupFrame = "login_btn_8_up";
constexpr std::string_view kGroupPickedFrame = "login_btn_8_down";
constexpr engine::Size kGroupEntrySize{190, 60};
constexpr double kGroupEntryTop = 540;
constexpr double kGroupEntryStep = 70;

// Top row of zone entries (the entry's bottom-left corner) in each area's own space.
constexpr double kRecentRowY = 22;
constexpr double kZoneListTopRowY = 300;
constexpr double kEntryLeft = 10;

}  // namespace

SelectZoneView::SelectZoneView(SelectZoneDeps deps, SelectZoneExits exits)
    : common::View("SelectZoneView", {}), deps_(std::move(deps)), exits_(std::move(exits)) {
  // A board over the login scene: while it is open, nothing of the scene reacts.
  set_modal(true);
}

SelectZoneView::~SelectZoneView() = default;

std::string SelectZoneView::group_entry_name(int64_t group_id) { return "group_" + std::to_string(group_id); }
std::string SelectZoneView::zone_entry_name(int64_t zone_id) { return "zone_" + std::to_string(zone_id); }

template <class T>
service::Callback<T> SelectZoneView::answered(std::function<void(const T&)> fn) {
  return while_open([this, fn = std::move(fn)](const service::Answer<T>& a) {
    if (!a.ok()) {
      refuse(a.reason());
      return;
    }
    fn(a.value());
  });
}

Result<SelectZoneView::EntryControls> SelectZoneView::entry_controls(const common::LayoutResult& item) const {
  common::Controls c(deps_.item_layout, item);
  EntryControls e{c.require({"img_bg"}), c.require<GUIImage>({"img_status"}), c.require<GUIText>({"lb_name"}),
                  c.require<GUIText>({"lb_desc"})};
  if (!c.status().ok()) return c.status().error();
  return e;
}

void SelectZoneView::refuse(service::Reason reason) {
  if (exits_.refused) exits_.refused(reason);
}

Result<Node*> SelectZoneView::build(engine::Scene& scene) {
  tree_ = deps_.board_layout.create();
  common::Controls c(deps_.board_layout, tree_);
  menu_ = c.require({"node_menu"});
  recent_ = c.require({"node_recent"});
  zone_list_ = c.require({"node_zone_list"});
  menu_name_ = c.require<GUIText>({"node_zone_list", "lb_menu_name"});
  Node* close = c.require({"node_bg", "btn_close"});
  if (!c.status().ok()) return c.status().error();
  // Every zone entry is built from the item layout: one that lacks a control fails
  // the board now rather than an entry later.
  if (auto e = entry_controls(deps_.item_layout.create()); !e.ok()) return e.error();
  // The group name is a run-time value: nothing stands there until a group is picked.
  menu_name_->set_text("");
  close->set_on_tap([this](Node&) { this->close(); });

  auto root = std::make_shared<Node>("SelectZoneView");
  root->add_child(tree_.root);
  Node& added = scene.add(std::move(root));

  service::SessionRequest session{deps_.session};
  deps_.service.zone_groups(session, answered<std::vector<service::ZoneGroup>>([this](const auto& groups) {
    groups_ = groups;
    fill_menu();
    if (groups_.empty()) return;
    int64_t start = groups_.front().id;
    for (const auto& g : groups_) {
      if (deps_.start_group && g.id == *deps_.start_group) start = g.id;
    }
    pick_group(start);
  }));
  deps_.service.recent_zones(session, answered<std::vector<service::ZoneRecord>>([this](const auto& zones) {
    fill_zone_area(*recent_, zones, kRecentRowY, kRecentEntriesMax);
  }));
  return &added;
}

void SelectZoneView::fill_menu() {
  double y = kGroupEntryTop;
  for (const service::ZoneGroup& g : groups_) {
    auto entry = std::make_shared<GUIImage>(group_entry_name(g.id));
    entry->set_frame(std::string(kGroupFrame));
    entry->set_slice9({true, {20, 20, 10, 10}});
    entry->set_size(kGroupEntrySize);
    entry->set_position({menu_->size().width / 2, y});
    entry->set_touchable(true);
    auto label = std::make_shared<GUIText>("lb_group");
    label->set_font_size(22);
    label->set_color({110, 70, 40});
    label->set_position({kGroupEntrySize.width / 2, kGroupEntrySize.height / 2});
    label->set_anchor({0.5, 0.5});
    label->set_text(g.name);  // service-sent: plain text
    entry->add_child(std::move(label));
    int64_t id = g.id;
    entry->set_on_tap([this, id](Node&) { pick_group(id); });
    menu_->add_child(std::move(entry));
    y -= kGroupEntryStep;
  }
}

void SelectZoneView::pick_group(int64_t group_id) {
  const service::ZoneGroup* group = nullptr;
  for (const auto& g : groups_) {
    if (g.id == group_id) group = &g;
  }
  if (!group || !is_open()) return;
  picked_group_ = group_id;
  for (const auto& g : groups_) {
    if (auto* e = LayoutExtend::find_child_as<GUIImage>(*menu_, group_entry_name(g.id))) {
      e->set_frame(std::string(g.id == group_id ? kGroupPickedFrame : kGroupFrame));
    }
  }
  menu_name_->set_text(group->name);
  if (exits_.note) exits_.note("zone group " + group->name);
  uint64_t request = ++group_request_;
  deps_.service.zones_of_group(
      {deps_.session, group_id}, answered<std::vector<service::ZoneRecord>>([this, request](const auto& zones) {
        if (request != group_request_) return;  // another group was picked since
        fill_zone_area(*zone_list_, zones, kZoneListTopRowY);
      }));
}

void SelectZoneView::fill_zone_area(Node& area, const std::vector<service::ZoneRecord>& zones, double top_row_y,
                                    size_t max_entries) {
  // Only the zone entries go; the heading and its plate stay.
  std::vector<Node*> old;
  for (const auto& c : area.children()) {
    if (c->name().starts_with("zone_")) old.push_back(c.get());
  }
  for (Node* n : old) area.remove_child(*n);
  for (size_t i = 0; i < zones.size() && i < max_entries; ++i) {
    double x = kEntryLeft + static_cast<double>(i % 2) * kZoneEntryColumn;
    double y = top_row_y - static_cast<double>(i / 2) * kZoneEntryRow;
    add_zone_entry(area, zones[i], {x, y});
  }
}

Node& SelectZoneView::add_zone_entry(Node& area, const service::ZoneRecord& zone, engine::Vec2 at) {
  common::LayoutResult item = deps_.item_layout.create();
  item.root->set_name(zone_entry_name(zone.id));
  item.root->set_position(at);
  // The item layout was checked when the board opened.
  auto controls = entry_controls(item);
  if (controls.ok()) {
    EntryControls& e = *controls;
    e.status->set_frame("login_zone_status_" + std::to_string(zone.state));
    e.name->set_text(zone.name);  // service-sent: plain text
    e.desc->set_text(zone.second_label);
    e.bg->set_touchable(true);
    service::ZoneRecord picked = zone;
    e.bg->set_on_tap([this, picked](Node&) {
      // Copies first: closing may end this handler's owner.
      service::ZoneRecord zone_copy = picked;
      auto exit = exits_.picked;
      close();
      if (exit) exit(zone_copy);
    });
  }
  return area.add_child(item.root);
}

}  // namespace court::login
