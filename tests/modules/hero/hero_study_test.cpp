// The study map's rules over the shipped tables: pages by breakthrough, the graph
// from both lists, what may be lit and what lit nodes give.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/data_manager.h"
#include "modules/hero/hero_study.h"

namespace court::modules::hero {
namespace {

// Checks the study map's rules on the shipped tables, loaded once and shared read-only by the
// tests. Loading joins the successor and predecessor lists into one graph; the rules then take the
// breakthrough level and the set of lit nodes and answer what may be lit and which attributes
// result. The map itself holds no player progress.
const HeroStudyData& study() {
  static const HeroStudyData d = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto r = HeroStudyData::load(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : HeroStudyData{};
  }();
  return d;
}

TEST(HeroStudy, PagesOpenByBreakthrough) {
  struct Case {
    int32_t break_lev;
    std::vector<int32_t> pages;
  };
  // Pages 2, 3 and 4 open at breakthrough 5, 10 and 20; the cases stand on both sides of each
  // threshold.
  const Case cases[] = {{0, {1}}, {4, {1}}, {5, {1, 2}}, {9, {1, 2}}, {10, {1, 2, 3}}, {19, {1, 2, 3}}, {20, {1, 2, 3, 4}}, {30, {1, 2, 3, 4}}};
  for (const Case& c : cases) EXPECT_EQ(study().open_pages(c.break_lev), c.pages) << c.break_lev;
}

TEST(HeroStudy, TheGraphTakesTheForksFromThePredecessorLists) {
  // 1001 names only 1101 as its successor, 1104 only 1201, 1114 only 1221.
  EXPECT_EQ(study().successors(1001), (std::vector<int32_t>{1101, 1111}));
  EXPECT_EQ(study().successors(1104), (std::vector<int32_t>{1201, 1211}));
  EXPECT_EQ(study().successors(1114), (std::vector<int32_t>{1221, 1231}));
  // Branches can meet again: 4401 follows both 4301 and 4311.
  EXPECT_EQ(study().predecessors(4401), (std::vector<int32_t>{4301, 4311}));
  EXPECT_EQ(study().predecessors(2001), (std::vector<int32_t>{1401}));
  EXPECT_TRUE(study().is_root(1001));
  // A root is a node without a predecessor on its own page, so 2001 counts as one although 1401
  // leads to it.
  EXPECT_TRUE(study().is_root(2001));  // its predecessor stands on the page before
  EXPECT_FALSE(study().is_root(1101));
}

TEST(HeroStudy, WhatMayBeLit) {
  using R = StudyRefusal;
  struct Case {
    const char* what;
    int32_t break_lev;
    std::set<int32_t> lit;
    int32_t node;
    R want;
  };
  // One lit predecessor is enough: 1301 opens through the finished 1201-1204 branch while the 1211
  // branch is dark. A page's root needs only an open page, so 2001 is free at breakthrough 5 with
  // nothing lit. Past the root the usual rule returns: 2101 stays refused with 1401 lit, because
  // 2001 is not.
  const Case cases[] = {
      {"the root at once", 0, {}, 1001, R::none},
      {"the branch the successor list omits", 0, {1001}, 1111, R::none},
      {"the named branch", 0, {1001}, 1101, R::none},
      {"a lit node", 0, {1001}, 1001, R::already_lit},
      {"predecessor unlit", 0, {}, 1101, R::no_lit_predecessor},
      {"two steps ahead", 0, {1001}, 1102, R::no_lit_predecessor},
      {"one of two predecessors", 0, {1001, 1101, 1102, 1103, 1104, 1201, 1202, 1203, 1204}, 1301, R::none},
      {"neither of two predecessors", 0, {1001}, 1301, R::no_lit_predecessor},
      {"page 2 closed at 4", 4, {}, 2001, R::page_closed},
      {"page 2's root once open, page 1 unlit", 5, {}, 2001, R::none},
      {"page 2 beyond its root still needs a predecessor", 5, {1401}, 2101, R::no_lit_predecessor},
      {"page 4 closed at 19", 19, {}, 4001, R::page_closed},
      {"no such node", 30, {}, 1005, R::unknown_node},
  };
  for (const Case& c : cases) EXPECT_EQ(study_refusal(study(), c.break_lev, c.lit, c.node), c.want) << c.what;
}

// The list is ascending, leaves out lit nodes and includes the unlit root of every open page. At
// breakthrough 10 pages 1 to 3 are open, so 2001 and 3001 join the two branches after 1001.
TEST(HeroStudy, LightableNodesFollowTheLitOnes) {
  EXPECT_EQ(lightable_nodes(study(), 0, {}), (std::vector<int32_t>{1001}));
  EXPECT_EQ(lightable_nodes(study(), 0, {1001}), (std::vector<int32_t>{1101, 1111}));
  EXPECT_EQ(lightable_nodes(study(), 10, {1001}), (std::vector<int32_t>{1101, 1111, 2001, 3001}));
}

TEST(HeroStudy, LitNodesAddTheirAttributes) {
  const StudyNode* root = study().node(1001);
  // The pointer is checked first, since a missing node would otherwise be dereferenced on the next
  // line.
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->need_item, (std::vector<common::ItemCount>{{21022, 10}, {21023, 1}}));
  EXPECT_EQ(study_attributes(study(), {}), (std::vector<common::AttrValue>{}));
  EXPECT_EQ(study_attributes(study(), {1001}), (std::vector<common::AttrValue>{{1, 250}}));
  // 1001 {1,250}, 1101 {3,250}, 1103 {1,500}: one attribute summed across nodes.
  EXPECT_EQ(study_attributes(study(), {1001, 1101, 1102, 1103}),
            (std::vector<common::AttrValue>{{1, 750}, {3, 250}, {6, 120}}));
}

// Builds the data directly from rows, without files. The node has only an id and the other tables
// are empty, so the duplicate must be reported before anything else missing from this input.
TEST(HeroStudy, ANodeGivenTwiceIsRefused) {
  StudyNode n;
  n.point_id = 1001;
  auto r = HeroStudyData::from({}, {n, n}, {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "education_point_light: node 1001 is given twice");
}

}  // namespace
}  // namespace court::modules::hero
