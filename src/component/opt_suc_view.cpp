// The operation-succeeded popup's driver: one result group, the parts the operation
// needs, one row per attribute change, closed by a tap anywhere.
#include "component/opt_suc_view.h"

#include <array>

#include "component/dialog_parts.h"
#include "engine/scene.h"

namespace court::component {

namespace {

// Turns an OptSucSpec into the popup's node tree. build() checks the spec, creates the layout and
// fetches the nodes it will touch before it changes any of them. It then shows one result group,
// turns on the parts the operation needs, and lays out a row for each attribute change. The tree
// joins the scene only as the last step, so an error on the way leaves the scene as it was. The
// tables and constants here tie operations to names and groups, and fix the geometry of the band.
constexpr std::array<std::pair<OptOperation, std::string_view>, 9> kOperations = {{
    {OptOperation::facelift, "facelift"},
    {OptOperation::makeup, "makeup"},
    {OptOperation::craft, "craft"},
    {OptOperation::item_stepup, "item_stepup"},
    {OptOperation::hero_stepup, "hero_stepup"},
    {OptOperation::inherit, "inherit"},
    {OptOperation::levelup, "levelup"},
    {OptOperation::breach, "breach"},
    {OptOperation::awake, "awake"},
}};

// Eight groups serve nine operations, since both step-ups share node_stepup. build() compares
// these strings with group_of(), so a name spelled differently in the two places would leave its
// group hidden.
constexpr std::array<std::string_view, 8> kGroups = {"node_facelift", "node_face_makeup", "node_craft",
                                                     "node_stepup",   "node_inherit",     "node_levup",
                                                     "node_breach",   "node_awake"};

// The empty result after the switch matches no entry of kGroups, so a value outside the enum would
// show no group.
std::string_view group_of(OptOperation op) {
  switch (op) {
    case OptOperation::facelift: return "node_facelift";
    case OptOperation::makeup: return "node_face_makeup";
    case OptOperation::craft: return "node_craft";
    case OptOperation::item_stepup:
    case OptOperation::hero_stepup: return "node_stepup";
    case OptOperation::inherit: return "node_inherit";
    case OptOperation::levelup: return "node_levup";
    case OptOperation::breach: return "node_breach";
    case OptOperation::awake: return "node_awake";
  }
  return "";
}

// The band: 227 high from y 70, across the canvas; rows 255 x 40 in columns of five.
constexpr double kBandBottom = 70;
constexpr double kBandHeight = 227;
constexpr double kRowWidth = 255;
// With rows 40 high, a pitch of 42 leaves a gap of 2 between them.
constexpr double kRowPitch = 42;
constexpr double kColumnGap = 60;
// The x that the block of columns is centred on.
constexpr double kCanvasMiddle = 667;
constexpr double kIconSize = 100;

engine::NodePtr icon_node(const std::string& frame) {
  auto icon = std::make_shared<engine::GUIImage>("img_icon");
  icon->set_frame(frame);
  icon->set_size({kIconSize, kIconSize});
  return icon;
}

}  // namespace

// The result views a string literal, so it stays valid; a value missing from the table gives an
// empty name.
std::string_view operation_name(OptOperation op) {
  for (const auto& [o, name] : kOperations) {
    if (o == op) return name;
  }
  return "";
}

// The match is exact and case-sensitive: "levelup" is found, "Levelup" gives nullopt.
std::optional<OptOperation> parse_operation(std::string_view name) {
  for (const auto& [o, n] : kOperations) {
    if (n == name) return o;
  }
  return std::nullopt;
}

// Static, so that Dialogs can reject a spec before loading layouts; build() runs it again for a
// view made directly. It stops at the first bad id, and an empty list passes.
Status OptSucView::check(const OptSucSpec& spec) {
  for (const AttrChange& ch : spec.changes) {
    if (ch.attr_id < 1 || ch.attr_id > 14) {
      return Error{"attribute " + std::to_string(ch.attr_id) + " is not an attribute id (1 to 14)"};
    }
  }
  return {};
}

// The layouts and the figure composition are kept by reference and must outlive the view; the spec
// is owned.
OptSucView::OptSucView(const common::Layout& layout, const common::Layout& row_layout,
                       common::FigureComposition& figures, OptSucSpec spec)
    : View(std::string(kClass), {}), layout_(layout), row_layout_(row_layout), figures_(figures),
      spec_(std::move(spec)) {}

Result<engine::Node*> OptSucView::build(engine::Scene& scene) {
  if (Status st = check(spec_); !st.ok()) return st.error();
  common::LayoutResult tree = layout_.create();
  // The lookups run without a test after each one; none of the pointers is used until the status
  // check below has passed.
  common::Controls c(layout_, tree);
  std::vector<engine::Node*> groups;
  // Filled in the order of kGroups, so that one index serves both lists in step 1.
  for (std::string_view g : kGroups) groups.push_back(c.require({g}));
  auto* shape = c.require({"node_shape"});
  auto* card = c.require({"node_item_info"});
  auto* item_name = c.require<engine::GUIText>({"node_item_info", "txt_item_name"});
  auto* item = c.require({"node_item"});
  auto* fashion = c.require({"node_fashion"});
  auto* band = c.require({"node_attr"});
  auto* plate = c.require({"node_hero_info"});
  auto* level = c.require<engine::GUIText>({"node_hero_info", "txt_lv"});
  auto* hero_name = c.require<engine::GUIText>({"node_hero_info", "txt_name"});
  auto* stepup_item = c.require({"node_stepup", "img_item"});
  auto* stepup_hero = c.require({"node_stepup", "img_hero"});
  auto* craft_fashion = c.require({"node_craft", "img_fashion"});
  if (!c.status().ok()) return c.status().error();

  // Step 1: one result group; in the step-up group one headline.
  for (size_t i = 0; i < kGroups.size(); ++i) groups[i]->set_visible(kGroups[i] == group_of(spec_.op));
  stepup_item->set_visible(spec_.op == OptOperation::item_stepup);
  stepup_hero->set_visible(spec_.op == OptOperation::hero_stepup);

  // Step 2: what the operation shows; everything else hidden.
  for (engine::Node* n : {shape, card, item, fashion, band, plate}) n->set_visible(false);
  // Does nothing without a figure. Otherwise the variant decides between a role's look and an NPC
  // id, and the composed figure goes under node_shape.
  auto show_figure = [&] {
    if (!spec_.figure) return;
    shape->set_visible(true);
    engine::Node& figure = std::holds_alternative<common::RoleLook>(*spec_.figure)
                               ? figures_.compose_role(*shape, std::get<common::RoleLook>(*spec_.figure))
                               : figures_.compose_npc(*shape, std::get<int>(*spec_.figure));
    figure.set_scale(kFigureScale, kFigureScale);
  };
  auto show_card = [&] {
    card->set_visible(true);
    item_name->set_text(spec_.name);
  };
  switch (spec_.op) {
    case OptOperation::facelift:
    case OptOperation::makeup:
      // Shown here even when the spec has no figure; the hero operations leave node_shape hidden
      // in that case.
      shape->set_visible(true);
      show_figure();
      break;
    case OptOperation::craft:
      show_card();
      // A fashion frame takes precedence over the item frame, so node_fashion and node_item are
      // never both shown.
      craft_fashion->set_visible(!spec_.fashion_frame.empty());
      if (!spec_.fashion_frame.empty()) {
        fashion->set_visible(true);
        fashion->add_child(icon_node(spec_.fashion_frame));
      } else {
        item->set_visible(true);
        if (!spec_.item_frame.empty()) item->add_child(icon_node(spec_.item_frame));
      }
      break;
    case OptOperation::item_stepup:
    case OptOperation::inherit:
    case OptOperation::levelup:
      show_card();
      item->set_visible(true);
      // Without a frame, node_item is visible but gets no icon.
      if (!spec_.item_frame.empty()) item->add_child(icon_node(spec_.item_frame));
      break;
    case OptOperation::hero_stepup:
    case OptOperation::breach:
    case OptOperation::awake:
      plate->set_visible(true);
      level->set_text("lv." + std::to_string(spec_.hero_level));
      hero_name->set_text(spec_.name);
      show_figure();
      break;
  }

  // Step 3: the band with one row per change, in centred columns of five.
  if (!spec_.changes.empty()) {
    band->set_visible(true);
    const size_t n = spec_.changes.size();
    // Rounds up: five changes make one column, six make two. The list is not empty here, so
    // `columns - 1` cannot wrap below zero.
    const size_t columns = (n + kRowsPerColumn - 1) / kRowsPerColumn;
    const double width = static_cast<double>(columns) * kRowWidth + static_cast<double>(columns - 1) * kColumnGap;
    // Two columns are 2 * 255 + 60 = 570 wide and start at 667 - 285 = 382.
    const double left = kCanvasMiddle - width / 2;
    // Centres a full column of five, 210 high, in the band: 70 + 8.5 + 168 = 246.5 for the first
    // row. Shorter columns start at the same height.
    const double top = kBandBottom + (kBandHeight - kRowsPerColumn * kRowPitch) / 2 + (kRowsPerColumn - 1) * kRowPitch;
    for (size_t i = 0; i < n; ++i) {
      const AttrChange& ch = spec_.changes[i];
      common::LayoutResult row = row_layout_.create();
      common::Controls rc(row_layout_, row);
      auto* icon = rc.require<engine::GUIImage>({"img_attr"});
      auto* before = rc.require<engine::GUIText>({"txt_val_1"});
      auto* after = rc.require<engine::GUIText>({"txt_val_2"});
      // A return here drops the half-built tree, which is not in the scene yet.
      if (!rc.status().ok()) return rc.status().error();
      icon->set_frame("attr_icon_" + std::to_string(ch.attr_id));
      before->set_text(std::to_string(ch.before));
      after->set_text(std::to_string(ch.after));
      row.root->set_name("attr_" + std::to_string(i + 1));
      // Fills a column downwards before starting the next. The seventh change (i = 6) lands in
      // column 1, row 1, at x 382 + 315 = 697 and y 246.5 - 42 = 204.5.
      const size_t col = i / kRowsPerColumn, r = i % kRowsPerColumn;
      row.root->set_position({left + static_cast<double>(col) * (kRowWidth + kColumnGap),
                              top - static_cast<double>(r) * kRowPitch});
      band->add_child(std::move(row.root));
    }
  }

  // Step 4: a tap anywhere closes it, as the hint says.
  auto top = std::make_shared<engine::Node>(class_name());
  top->add_child(std::move(tree.root));
  // Added after the layout's tree so that it lies over it and gets the taps. The handler captures
  // `this`, so the view has to live as long as the panel can be tapped.
  top->add_child(screen_panel("panel_close", [this] { close(); }));
  return &scene.add(std::move(top));
}

}  // namespace court::component
