// The study map: its three tables as records, the graph of each page, and the rules
// of lighting nodes (which pages are open, which nodes may be lit, what they give).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class AttrSum;
}

namespace court::modules::hero {

// education_open_limit: the page that opens at a breakthrough level.
struct StudyPageOpen {
  int32_t break_lev = 0;
  int32_t open_route = 0;
  int line = 0;
};
// education_point_light: one node of a page.
struct StudyNode {
  int32_t point_id = 0;
  std::vector<int32_t> pre_point_id;
  std::vector<int32_t> post_point_id;
  int32_t route = 0;  // the page
  std::vector<common::ItemCount> need_item;
  std::vector<common::AttrValue> extra_attrs;
  std::optional<common::ScreenPoint> point_display;
  int line = 0;
};
// education_sort: one place of a route, the node there on pages 1 to 4.
struct StudyRoutePlace {
  int32_t map_route = 0;
  int32_t point_id_first = 0;
  int32_t point_id_second = 0;
  int32_t point_id_third = 0;
  int32_t point_id_fourth = 0;
  int line = 0;
  // The node of page 1-4 (0 for another page).
  int32_t on_page(int page) const;
};

const common::TableBinding<StudyPageOpen>& education_open_limit_binding();
const common::TableBinding<StudyNode>& education_point_light_binding();
const common::TableBinding<StudyRoutePlace>& education_sort_binding();

inline constexpr int kStudyPages = 4;

// Why a node cannot be lit (none: it can).
enum class StudyRefusal { none, unknown_node, page_closed, already_lit, no_lit_predecessor };

class HeroStudyData {
 public:
  HeroStudyData() = default;
  static Result<HeroStudyData> load(common::DataManager& data);
  // From records already read (tests, checks). Fails on a node id given twice.
  static Result<HeroStudyData> from(std::vector<StudyPageOpen> pages, std::vector<StudyNode> nodes,
                                    std::vector<StudyRoutePlace> routes);

  const std::vector<StudyNode>& nodes() const { return nodes_; }
  const StudyNode* node(int32_t point_id) const;
  // Adds the extra attributes of the nodes among `ids` (unknown ids add nothing).
  void add_node_attrs(const std::set<int32_t>& ids, common::AttrSum& sum) const;
  // The graph from both lists, made symmetric: a leads to b exactly when b lists a
  // as a predecessor or a lists b as a successor. Ascending ids.
  const std::vector<int32_t>& predecessors(int32_t point_id) const;
  const std::vector<int32_t>& successors(int32_t point_id) const;
  // A page's root: a node none of whose predecessors stands on its own page (the
  // link from the page before is drawn, not required).
  bool is_root(int32_t point_id) const;

  // Pages open at a breakthrough level, ascending.
  std::vector<int32_t> open_pages(int32_t break_lev) const;
  bool page_open(int32_t page, int32_t break_lev) const;
  // The node ids of route r on page p in order (empty when either is unknown).
  std::vector<int32_t> route(int32_t map_route, int page) const;
  std::vector<int32_t> route_ids() const;

 private:
  std::vector<StudyPageOpen> pages_;
  std::vector<StudyNode> nodes_;
  std::vector<StudyRoutePlace> routes_;
  std::map<int32_t, size_t> index_;
  std::vector<std::pair<int32_t, size_t>> by_id_;  // index_ as a flat list, ascending ids
  std::map<int32_t, std::vector<int32_t>> pred_, succ_;
};

// Whether `node` may be lit now by a hero of breakthrough `break_lev` with `lit` lit.
StudyRefusal study_refusal(const HeroStudyData& data, int32_t break_lev, const std::set<int32_t>& lit,
                           int32_t node);
// Every node that may be lit now, ascending.
std::vector<int32_t> lightable_nodes(const HeroStudyData& data, int32_t break_lev, const std::set<int32_t>& lit);
// The sum of the lit nodes' attributes, ascending attribute ids (unknown ids add nothing).
std::vector<common::AttrValue> study_attributes(const HeroStudyData& data, const std::set<int32_t>& lit);

}  // namespace court::modules::hero
