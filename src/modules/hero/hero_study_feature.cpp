// The study map's and the fate chart's declarations and data checks.
#include "modules/hero/hero_study_feature.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/checked_rows.h"
#include "modules/hero/hero_fate.h"
#include "modules/hero/hero_study.h"
#include "modules/hero/hero_study_manager.h"

namespace court::modules::hero {

namespace {

// Registers the study and fate tables, views, client manager and ask verbs, and checks the loaded
// rows for consistency. The study check builds the same graph the rules use, compares it with the
// raw rows, then walks the routes and looks for nodes and links they missed. The fate check is one
// pass in row order that carries the previous id, the highest cost and the last star of each fate.
// Faults are collected in the report, so one run can show many.
std::string num(int64_t v) { return std::to_string(v); }

// The item check_fates demands as the cost of each star other than the mark.
constexpr int32_t kStarItem = 21006;

}  // namespace

void register_study_and_fate(common::FeatureRegistry& registry) {
  registry.table(education_open_limit_binding())
      .table(education_point_light_binding())
      .table(education_sort_binding())
      .table(fate_open_limit_binding())
      .table(fate_star_data_binding())
      .view("HeroStudyView")
      .view("HeroFateView")
      .check("study map", check_study)
      .check("fate stars", check_fates);
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<HeroStudyManager>(c);
    // The context is given a reference, while the returned shared pointer carries the ownership;
    // the manager must live as long as that reference is used.
    c.provide<HeroStudyManager>(*m);
    return m;
  });
  register_study_ask_verbs(registry.part<common::AskVerbs>());
}

void check_study(common::CheckContext& ctx, common::CheckReport& report) {
  auto nodes = common::checked_rows(ctx, education_point_light_binding());
  auto pages = common::checked_rows(ctx, education_open_limit_binding());
  auto routes = common::checked_rows(ctx, education_sort_binding());
  // The tables are checked against each other, so nothing below makes sense with one of them
  // absent.
  if (!nodes || !pages || !routes) return;
  // The rows are passed as copies because the faults below still need the originals and their
  // positions.
  auto data = HeroStudyData::from(pages.rows, nodes.rows, routes.rows);
  if (!data.ok()) {
    report.add(Error(data.error().message, SourcePos{nodes.table->path(), 1, 1}));
    // A repeated id leaves no graph to check, so the check stops at this one error.
    return;
  }
  std::map<int32_t, size_t> row_of;
  for (size_t i = 0; i < nodes.rows.size(); ++i) row_of.emplace(nodes.rows[i].point_id, i);
  auto listed = [&](const std::vector<int32_t>& v, int32_t id) { return std::find(v.begin(), v.end(), id) != v.end(); };
  for (size_t i = 0; i < nodes.rows.size(); ++i) {
    const StudyNode& n = nodes.rows[i];
    report.count("study nodes");
    for (int32_t p : n.pre_point_id) {
      if (!row_of.count(p)) nodes.fault(report, i, "pre_point_id", num(p) + " has no row");
    }
    for (int32_t s : n.post_point_id) {
      auto it = row_of.find(s);
      if (it == row_of.end()) {
        nodes.fault(report, i, "post_point_id", num(s) + " has no row");
      } else if (!listed(nodes.rows[it->second].pre_point_id, n.point_id)) {
        nodes.fault(report, i, "post_point_id", num(s) + " does not list " + num(n.point_id) + " as a predecessor");
      }
    }
    const auto& succ = data->successors(n.point_id);
    // The merged successors may be several, but the row must name exactly the lowest. With
    // successors 1002 and 1003, a list of 1002 passes, while 1003 alone or both together is a
    // fault.
    if (!succ.empty() && (n.post_point_id.size() != 1 || n.post_point_id[0] != succ.front())) {
      nodes.fault(report, i, "post_point_id", "names the lowest successor, " + num(succ.front()));
    }
  }
  // Routes: along links, root to last node, and together every node and link of a page.
  std::set<std::pair<int32_t, int32_t>> walked;
  std::set<int32_t> visited;
  for (int32_t r : data->route_ids()) {
    for (int page = 1; page <= kStudyPages; ++page) {
      auto ids = data->route(r, page);
      if (ids.empty()) continue;
      report.count("study routes");
      // Fault positions are counted from the route's first row, which matches the k-th id to its
      // row when the route's rows stand together without empty places before it.
      size_t first_row = 0;
      for (size_t k = 0; k < routes.rows.size(); ++k) {
        if (routes.rows[k].map_route == r) {
          first_row = k;
          break;
        }
      }
      const char* field = page == 1 ? "point_id_first" : page == 2 ? "point_id_second" : page == 3 ? "point_id_third" : "point_id_fourth";
      if (!data->is_root(ids.front())) routes.fault(report, first_row, field, num(ids.front()) + " is not the root of a page");
      for (size_t k = 0; k < ids.size(); ++k) {
        // Recorded before the row lookup and the page test, so a node reported for those is not
        // also reported as passed by no route.
        visited.insert(ids[k]);
        const StudyNode* node = data->node(ids[k]);
        if (!node) {
          routes.fault(report, first_row + k, field, num(ids[k]) + " has no row in education_point_light");
          // Without a row there is no page to compare, and the step onward from this id is not
          // recorded as walked.
          continue;
        }
        if (node->route != page) routes.fault(report, first_row + k, field, num(ids[k]) + " is not a node of page " + num(page));
        if (k + 1 < ids.size()) {
          if (!listed(data->successors(ids[k]), ids[k + 1])) {
            routes.fault(report, first_row + k + 1, field, num(ids[k]) + " does not lead to " + num(ids[k + 1]));
          }
          // Steps are kept as ordered pairs: ids 1001, 1002, 1004 record 1001 to 1002 and 1002 to
          // 1004. The last loop looks up predecessor links in the same direction.
          walked.insert({ids[k], ids[k + 1]});
        }
      }
    }
  }
  for (size_t i = 0; i < nodes.rows.size(); ++i) {
    const StudyNode& n = nodes.rows[i];
    // Must wait until the routes are all walked, since a node or link may be covered by a later
    // route.
    if (!visited.count(n.point_id)) nodes.fault(report, i, "point_id", "no route passes " + num(n.point_id));
    for (int32_t p : n.pre_point_id) {
      const StudyNode* pn = data->node(p);
      // The link from the page before is drawn beside the routes, not along one.
      if (pn && pn->route == n.route && !walked.count({p, n.point_id})) {
        nodes.fault(report, i, "pre_point_id", "no route runs from " + num(p) + " to " + num(n.point_id));
      }
    }
  }
}

void check_fates(common::CheckContext& ctx, common::CheckReport& report) {
  auto open = common::checked_rows(ctx, fate_open_limit_binding());
  auto stars = common::checked_rows(ctx, fate_star_data_binding());
  if (!open || !stars) return;
  std::set<int32_t> fates;
  for (const FateOpen& o : open.rows) fates.insert(o.fate_id);
  int32_t last_id = 0, last_count = 0;
  std::map<int32_t, const FateStar*> last_of_fate;
  for (size_t i = 0; i < stars.rows.size(); ++i) {
    const FateStar& s = stars.rows[i];
    report.count("fate stars");
    if (i > 0 && s.id <= last_id) stars.fault(report, i, "id", num(s.id) + " does not follow " + num(last_id));
    // Updated even after a fault, so ids 5, 3, 4 report the 3 alone.
    last_id = s.id;
    // A row whose cost is the none form is the mark; it follows its own rules and leaves the loop
    // body early, so it touches neither the cost nor the totals carried along.
    const bool mark = s.star_active.none;
    if (mark) {
      if (fates.count(s.fate_id)) stars.fault(report, i, "star_active", "\"{0}\" belongs to the mark, whose fate is not listed");
      if (s.star_id != 0) stars.fault(report, i, "star_id", "the mark's star number is 0");
      if (!s.attributes().empty()) stars.fault(report, i, "hp_max", "the mark gives no attributes");
      continue;
    }
    if (!fates.count(s.fate_id)) stars.fault(report, i, "fate_id", num(s.fate_id) + " has no row in fate_open_limit");
    if (s.star_active.item.item_id != kStarItem) {
      stars.fault(report, i, "star_active", "a star costs item " + num(kStarItem) + ", not " + num(s.star_active.item.item_id));
    }
    // The count must rise across fates, not just within one, which also makes the counts distinct.
    // Starting from 0 makes the first star cost at least 1.
    if (s.star_active.item.count <= last_count) {
      stars.fault(report, i, "star_active", "count " + num(s.star_active.item.count) + " does not rise above " + num(last_count));
    }
    // Keeps the highest count so far, so after 5 both a 3 and a following 4 are faults.
    last_count = std::max(last_count, s.star_active.item.count);
    if (auto it = last_of_fate.find(s.fate_id); it != last_of_fate.end()) {
      for (int a = 1; a <= kFateAttrs; ++a) {
        if (s.attr(a) < it->second->attr(a)) {
          stars.fault(report, i, "hp_max", "attribute " + num(a) + " falls below the fate's earlier total");
          // One fault per star is enough, however many attributes fall.
          break;
        }
      }
    }
    // Points into the loaded rows, which stay unchanged for the whole check. The next star of this
    // fate is compared with this one even if this one had a fault.
    last_of_fate[s.fate_id] = &s;
  }
}

}  // namespace court::modules::hero
