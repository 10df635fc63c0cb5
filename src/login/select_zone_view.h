// The zone board (`res/ui/login/select_zone_view` with one `select_zone_item` per
// zone): zone groups, the zones of the picked group, recent zones; a tap on a zone
// hands it to the login scene and closes the board. The board is modal: while it is
// open, nothing beneath it takes a tap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/layout.h"
#include "common/view.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "service/game_service.h"

namespace court::login {

struct SelectZoneDeps {
  const common::Layout& board_layout;  // res/ui/login/select_zone_view
  const common::Layout& item_layout;   // res/ui/login/select_zone_item
  service::GameService& service;
  std::string session;
  // The group picked when the board opens (that of the chosen zone); none: the first.
  std::optional<int64_t> start_group;
};

struct SelectZoneExits {
  // A zone entry was tapped; the board closes right after.
  std::function<void(const service::ZoneRecord&)> picked;
  // A request was refused (the board has no error line).
  std::function<void(service::Reason)> refused;
  // One line per group picked; may be empty.
  std::function<void(const std::string&)> note;
};

// Spacing of zone entries: two per row, 404 px apart, rows 80 px apart.
inline constexpr double kZoneEntryColumn = 404;
inline constexpr double kZoneEntryRow = 80;
// node_recent holds one row under its title plate: the first two recent zones.
inline constexpr size_t kRecentEntriesMax = 2;

class SelectZoneView final : public common::View {
 public:
  SelectZoneView(SelectZoneDeps deps, SelectZoneExits exits);
  ~SelectZoneView() override;

  // The board's tree (valid while open).
  const common::LayoutResult& layout() const { return tree_; }
  const std::vector<service::ZoneGroup>& groups() const { return groups_; }
  std::optional<int64_t> picked_group() const { return picked_group_; }

  // Picks a group: its name into lb_menu_name and fresh entries into node_zone_list.
  void pick_group(int64_t group_id);

  // The node name of a group entry in node_menu ("group_<id>") and of a zone entry's
  // root in either area ("zone_<id>").
  static std::string group_entry_name(int64_t group_id);
  static std::string zone_entry_name(int64_t zone_id);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  void fill_menu();
  // Replaces the zone entries of `area` with one per zone, at most `max_entries`.
  void fill_zone_area(engine::Node& area, const std::vector<service::ZoneRecord>& zones, double top_row_y,
                      size_t max_entries = SIZE_MAX);
  engine::Node& add_zone_entry(engine::Node& area, const service::ZoneRecord& zone, engine::Vec2 at);
  void refuse(service::Reason reason);
  // A service answer while the board is open: its value to `fn`, a refusal to refuse().
  template <class T>
  service::Callback<T> answered(std::function<void(const T&)> fn);

  // The controls of one zone entry built from the item layout.
  struct EntryControls {
    engine::Node* bg = nullptr;  // takes the tap that picks the zone
    engine::GUIImage* status = nullptr;
    engine::GUIText* name = nullptr;
    engine::GUIText* desc = nullptr;
  };
  Result<EntryControls> entry_controls(const common::LayoutResult& item) const;

  SelectZoneDeps deps_;
  SelectZoneExits exits_;
  common::LayoutResult tree_;
  std::vector<service::ZoneGroup> groups_;
  std::optional<int64_t> picked_group_;
  uint64_t group_request_ = 0;  // answers to an older group pick are dropped
  engine::Node* menu_ = nullptr;
  engine::Node* recent_ = nullptr;
  engine::Node* zone_list_ = nullptr;
  engine::GUIText* menu_name_ = nullptr;
};

}  // namespace court::login
