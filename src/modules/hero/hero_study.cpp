// The study map's records, its graph and its lighting rules.
#include "modules/hero/hero_study.h"

#include <algorithm>
#include <string>

#include "common/attr.h"

namespace court::modules::hero {

namespace {

// Turns the three study tables into an indexed graph and answers which nodes a hero may light and
// what the lit ones give. Loading reads the tables through their bindings and hands the records to
// one builder, which rejects repeated ids and merges the predecessor and successor lists into two
// symmetric link maps. The queries read those structures without changing them. The lighting rules
// are free functions on top, taking the hero's breakthrough level and lit set from the caller.
const std::vector<int32_t> kNone;

// Integer division takes the page from the id: 2013 is on page 2. It serves for predecessors that
// have no row to name their page.
int32_t page_of(int32_t point_id) { return point_id / 1000; }

// The vector must already ascend; a repeated id is left out, so repeated calls keep a sorted list
// without duplicates.
void add_sorted(std::vector<int32_t>& v, int32_t id) {
  auto it = std::lower_bound(v.begin(), v.end(), id);
  if (it == v.end() || *it != id) v.insert(it, id);
}

}  // namespace

int32_t StudyRoutePlace::on_page(int page) const {
  switch (page) {
    case 1: return point_id_first;
    case 2: return point_id_second;
    case 3: return point_id_third;
    case 4: return point_id_fourth;
    // 0 also marks an empty place in the row, and route() skips both alike.
    default: return 0;
  }
}

const common::TableBinding<StudyPageOpen>& education_open_limit_binding() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // good and later calls share one binding.
  static const auto kBinding = [] {
    common::TableBinding<StudyPageOpen> b("education_open_limit");
    b.field<common::CellForm::integer>("break_lev", &StudyPageOpen::break_lev)
        .field<common::CellForm::integer>("open_route", &StudyPageOpen::open_route)
        .line(&StudyPageOpen::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<StudyNode>& education_point_light_binding() {
  static const auto kBinding = [] {
    common::TableBinding<StudyNode> b("education_point_light");
    b.field<common::CellForm::integer>("point_id", &StudyNode::point_id)
        .field<common::CellForm::id_list>("pre_point_id", &StudyNode::pre_point_id)
        .field<common::CellForm::id_list>("post_point_id", &StudyNode::post_point_id)
        .field<common::CellForm::integer>("route", &StudyNode::route)
        .field<common::CellForm::item_list>("need_item", &StudyNode::need_item)
        .field<common::CellForm::attribute_list>("extra_attrs", &StudyNode::extra_attrs)
        .field<common::CellForm::screen_point>("point_display", &StudyNode::point_display)
        .line(&StudyNode::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<StudyRoutePlace>& education_sort_binding() {
  static const auto kBinding = [] {
    common::TableBinding<StudyRoutePlace> b("education_sort");
    b.field<common::CellForm::integer>("map_route", &StudyRoutePlace::map_route)
        .field<common::CellForm::integer>("point_id_first", &StudyRoutePlace::point_id_first)
        .field<common::CellForm::integer>("point_id_second", &StudyRoutePlace::point_id_second)
        .field<common::CellForm::integer>("point_id_third", &StudyRoutePlace::point_id_third)
        .field<common::CellForm::integer>("point_id_fourth", &StudyRoutePlace::point_id_fourth)
        .line(&StudyRoutePlace::line);
    return b;
  }();
  return kBinding;
}

Result<HeroStudyData> HeroStudyData::load(common::DataManager& data) {
  auto pages = education_open_limit_binding().load(data);
  // The first table that fails ends the load with its error, so no half-filled data comes out.
  if (!pages.ok()) return pages.error();
  auto nodes = education_point_light_binding().load(data);
  if (!nodes.ok()) return nodes.error();
  auto routes = education_sort_binding().load(data);
  if (!routes.ok()) return routes.error();
  return from(std::move(*pages), std::move(*nodes), std::move(*routes));
}

Result<HeroStudyData> HeroStudyData::from(std::vector<StudyPageOpen> pages, std::vector<StudyNode> nodes,
                                          std::vector<StudyRoutePlace> routes) {
  HeroStudyData d;
  d.pages_ = std::move(pages);
  d.nodes_ = std::move(nodes);
  d.routes_ = std::move(routes);
  for (size_t i = 0; i < d.nodes_.size(); ++i) {
    // The index holds positions in nodes_, not pointers, so it stays right when the whole object
    // is copied or moved.
    if (!d.index_.emplace(d.nodes_[i].point_id, i).second) {
      return Error("education_point_light: node " + std::to_string(d.nodes_[i].point_id) + " is given twice");
    }
  }
  // The map iterates in ascending id order, which add_node_attrs relies on for its single walk.
  d.by_id_.assign(d.index_.begin(), d.index_.end());
  // The successor lists name only the lowest successor, so the predecessor lists
  // decide the forks; both directions are filled from either list.
  for (const StudyNode& n : d.nodes_) {
    // A link named by both rows is entered twice and kept once. If 1001 lists successor 1002,
    // while 1002 and 1003 both list predecessor 1001, the successors of 1001 become 1002 and 1003.
    // Ids without a row can enter these maps too.
    for (int32_t p : n.pre_point_id) {
      add_sorted(d.pred_[n.point_id], p);
      add_sorted(d.succ_[p], n.point_id);
    }
    for (int32_t s : n.post_point_id) {
      add_sorted(d.succ_[n.point_id], s);
      add_sorted(d.pred_[s], n.point_id);
    }
  }
  return d;
}

const StudyNode* HeroStudyData::node(int32_t point_id) const {
  auto it = index_.find(point_id);
  return it == index_.end() ? nullptr : &nodes_[it->second];
}

void HeroStudyData::add_node_attrs(const std::set<int32_t>& ids, common::AttrSum& sum) const {
  // Both lists ascend: one walk along the two.
  auto at = by_id_.begin();
  for (int32_t id : ids) {
    while (at != by_id_.end() && at->first < id) ++at;
    // The remaining ids are larger still, so none of them can match.
    if (at == by_id_.end()) return;
    // An unknown id leaves the position where it is for the next one: with ids 1001 and 1003
    // against rows 1002 and 1003, the walk waits at 1002, then reaches 1003.
    if (at->first != id) continue;
    for (const common::AttrValue& a : nodes_[at->second].extra_attrs) sum.add(a.attr_id, a.value);
  }
}

const std::vector<int32_t>& HeroStudyData::predecessors(int32_t point_id) const {
  auto it = pred_.find(point_id);
  // Returns a shared empty list for a node without links, since a reference to a local one would
  // dangle.
  return it == pred_.end() ? kNone : it->second;
}

const std::vector<int32_t>& HeroStudyData::successors(int32_t point_id) const {
  auto it = succ_.find(point_id);
  return it == succ_.end() ? kNone : it->second;
}

bool HeroStudyData::is_root(int32_t point_id) const {
  const StudyNode* n = node(point_id);
  if (!n) return false;
  for (int32_t p : predecessors(point_id)) {
    const StudyNode* pn = node(p);
    // A predecessor with a row is judged by its route, one without by its id. Node 2001 on page 2
    // with the single predecessor 1030 on page 1 is a root.
    if (pn ? pn->route == n->route : page_of(p) == n->route) return false;
  }
  return true;
}

std::vector<int32_t> HeroStudyData::open_pages(int32_t break_lev) const {
  std::vector<int32_t> out;
  for (const StudyPageOpen& p : pages_) {
    // Openings add up: a hero at level 5 has the pages of rows at 5 and below. Rows may repeat a
    // page or stand in any order.
    if (p.break_lev <= break_lev) add_sorted(out, p.open_route);
  }
  return out;
}

bool HeroStudyData::page_open(int32_t page, int32_t break_lev) const {
  auto open = open_pages(break_lev);
  // The binary search needs the ascending order that open_pages builds.
  return std::binary_search(open.begin(), open.end(), page);
}

std::vector<int32_t> HeroStudyData::route(int32_t map_route, int page) const {
  std::vector<int32_t> out;
  for (const StudyRoutePlace& r : routes_) {
    // Ids stay in table row order, which is the walking order of the route; sorting them would
    // lose it.
    if (r.map_route == map_route && r.on_page(page) != 0) out.push_back(r.on_page(page));
  }
  return out;
}

std::vector<int32_t> HeroStudyData::route_ids() const {
  std::vector<int32_t> out;
  for (const StudyRoutePlace& r : routes_) add_sorted(out, r.map_route);
  return out;
}

StudyRefusal study_refusal(const HeroStudyData& data, int32_t break_lev, const std::set<int32_t>& lit,
                           int32_t node) {
  const StudyNode* n = data.node(node);
  if (!n) return StudyRefusal::unknown_node;
  // The order of the tests decides the reason given: a lit node on a closed page is reported as
  // page_closed, not already_lit.
  if (!data.page_open(n->route, break_lev)) return StudyRefusal::page_closed;
  if (lit.count(node)) return StudyRefusal::already_lit;
  // A root needs no lit predecessor, even when an earlier page links to it.
  if (data.is_root(node)) return StudyRefusal::none;
  // A node that two nodes lead to needs one of them, like every other node.
  for (int32_t p : data.predecessors(node)) {
    if (lit.count(p)) return StudyRefusal::none;
  }
  return StudyRefusal::no_lit_predecessor;
}

std::vector<int32_t> lightable_nodes(const HeroStudyData& data, int32_t break_lev, const std::set<int32_t>& lit) {
  std::vector<int32_t> out;
  for (const StudyNode& n : data.nodes()) {
    // Nodes come in table order, so the sorted insert is what makes the result ascend.
    if (study_refusal(data, break_lev, lit, n.point_id) == StudyRefusal::none) add_sorted(out, n.point_id);
  }
  return out;
}

std::vector<common::AttrValue> study_attributes(const HeroStudyData& data, const std::set<int32_t>& lit) {
  common::AttrSum sum;
  data.add_node_attrs(lit, sum);
  return sum.values();
}

}  // namespace court::modules::hero
