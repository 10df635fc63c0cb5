// The dress-up data checks: the shipped tables pass, and each check finds a fault
// put into a copy of them at its cell.
#include "modules/fashion/fashion_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "component/story/script.h"
#include "modules/dungeon/dungeon_love_plot.h"
#include "modules/fashion/data_edit_fixture.h"
#include "modules/fashion/fashion_subject_talk.h"

namespace court::modules::fashion {
namespace {

using check_test::Check;
using check_test::run_check;

// Proves the catalogue, tag, style-point, subject, id-field and dialogue checks from two sides:
// silent on the shipped tables, and reporting exactly the expected errors for each single edit.
// The fault cases form one table, and a loop sends each through run_on_edited_copy with its own
// check. This list is shared by all the cases, so it must hold the tables a check reads as well as
// the one being edited; the temporary folder contains nothing else. Dialogue cases go through
// check_dialogues, which first supplies the sources that talk ids are looked up in.
const char* const kTables[] = {"fashion_base",       "fashion_features",   "fashion_ways",
                               "box_box_base",       "fashion_base_score", "fashion_score_score_base",
                               "fashion_produce",    "fashion_fashion_shop", "fashion_banquet_score_base",
                               "fashion_subject_talk", "dungeon_love_plot"};

// The subjects' dialogues resolve through the sources the features register.
void check_dialogues(common::CheckContext& ctx, common::CheckReport& report) {
  // The context keeps just a pointer to this registry, so it has to live until the check below
  // returns.
  common::FeatureRegistry registry;
  // Bound by reference so that the sources land in the registry itself; added to a copy, they
  // would be missing when the check looks through `ctx.features`.
  auto& sources = component::story::dialogue_sources(registry);
  (void)sources.add(std::make_shared<FashionSubjectTalkSource>());
  (void)sources.add(std::make_shared<dungeon::LovePlotSource>());
  // run_check builds the context without features, so they are set here, before the check that
  // resolves dialogues.
  ctx.features = &registry;
  check_subject_dialogues(ctx, report);
}

TEST(FashionChecks, TheShippedTablesPass) {
  for (const Check& check : {Check(check_catalogue), Check(check_tags), Check(check_style_points),
                             Check(check_subjects), Check(check_id_fields), Check(check_dialogues)}) {
    // Comparing with an empty list, rather than asking empty(), makes a failure print the errors
    // found.
    EXPECT_EQ(run_check(common::default_data_dir(), check), std::vector<std::string>{});
  }
}

// Each case changes one place in otherwise shipped data, so an error can be put down to that edit
// alone. A new case needs a `from` that occurs once in its table and the full list of errors the
// edit causes, not just the first.
TEST(FashionChecks, EachFindsItsFaultAtItsCell) {
  struct Case {
    // `from` and `to` are raw file text with real tabs and newlines. Because `from` must occur
    // once, many cases carry neighbouring cells along, and a row's id is written as "\n10205\t" so
    // that the same number inside another cell or at the end of a longer one does not match.
    std::string table, from, to;  // one edit of a copy of the shipped tables
    Check check;
    // The text after the table name is line, then column, both counted from 1, with columns in
    // characters rather than bytes. In "10003\t素衣·饰\t3" the id fills 1 to 5, a tab is 6, the
    // four-character name fills 7 to 10, a tab is 11, so the type is at 12. A fault inside a list
    // can be reported at the start of its cell: the wrong 341 in the second group of 10021 is
    // given at column 7, where init_ways begins.
    std::string error;  // after "<dir>/"
    // Needed when the edited row has a twin, whose id is 10 apart: changing 10211 breaks a rule of
    // its own and also makes it differ from 10201. The default lets the other cases leave it out.
    std::string also = {};  // a second error the edit brings (a twin row that now differs)
  };
  // Values are picked to break one rule while keeping its neighbours. Points {7,1200},{28,900}
  // keep the 3/4 share (1200 x 3/4 = 900), so the range is what fails. Weight 2.25 is in range but
  // no half, while 3.5 is a half but out of range. A bonus of 1000 is allowed, so 10393 fails just
  // for differing from 10383. Threshold 18600 still rises after 12500 but passes the upper limit.
  // An edit can also surface in another table: renaming talk 80181 is reported at the subject's
  // failure_id, the cell that refers to it.
  const Case cases[] = {
      // Catalogue: digits, quality, twins.
      {"fashion_base", "10003\t素衣·饰\t3\t0", "10003\t素衣·饰\t2\t0", check_catalogue,
       "fashion_base.tsv:4:12: error: type: 2 but the id's digits give part type 3"},
      {"fashion_base", "10011\t素衣·发\t1\t1\t0", "10011\t素衣·发\t1\t0\t0", check_catalogue,
       "fashion_base.tsv:8:14: error: sex: 0 but the id's digits give sex 1"},
      {"fashion_base", "10006\t素衣·帛\t6\t0\t3", "10006\t素衣·帛\t6\t0\t6", check_catalogue,
       "fashion_base.tsv:7:16: error: quality: 6 is not 0 to 5"},
      {"fashion_base", "10013\t素衣·饰\t3\t1\t0\t素衣·饰", "10013\t素衣·饰\t3\t1\t0\t素衣·坠", check_catalogue,
       "fashion_base.tsv:10:18: error: desc: the description differs from its twin 10003's"},
      {"fashion_base", "10012\t素衣·冠\t2\t1\t0\t素衣·冠\tfashion_10002\t2", "10012\t素衣·冠\t2\t1\t0\t素衣·冠\tfashion_10002\t9",
       check_catalogue, "fashion_base.tsv:9:37: error: rule_id: 9 differs from its twin 10002's"},
      // Tags: dimensions, ids, colours, sort; the box in slot order.
      {"fashion_features", "15\t1\t圣洁\t圣洁\t9e7ed8\t2\t10", "15\t1\t圣洁\t圣洁\t9e7ed8\t2\t16", check_tags,
       "fashion_features.tsv:16:21: error: sort: 16 is not a display position 1 to 15"},
      {"fashion_features", "501\t2\t东方\t东方\teca74e", "401\t2\t东方\t东方\teca74e", check_tags,
       "fashion_features.tsv:26:1: error: id: 401 is no generation-2 id of dimension 4 (501 onwards)"},
      {"fashion_features", "14\t1\t保暖\t保暖\teca74e", "14\t1\t保暖\t保暖\teca74f", check_tags,
       "fashion_features.tsv:15:12: error: txt_color: eca74f but dimension 4 is shown in eca74e"},
      {"fashion_features", "4\t1\t活泼\t活泼\t9e7ed8\t2", "4\t1\t活泼\t活泼\t6dabce\t1", check_tags,
       "fashion_features.tsv:5:18: error: sel_type: tag 4 belongs to dimension 2"},
      {"box_box_base", "16\t花钿", "17\t花钿", check_tags,
       "box_box_base.tsv:9:1: error: type: 17 but slot digit 8 names part type 16"},
      // Style points: dimensions, generations, shares, range, twins.
      {"fashion_base_score", "10021\t{2,456},{34,342}", "10021\t{2,456},{34,341}", check_style_points,
       "fashion_base_score.tsv:12:7: error: init_ways: the second group carries 341, not 342 (3/4 of 456, fraction "
       "dropped)"},
      {"fashion_base_score", "10022\t{2,456},{34,342},{1,228}", "10022\t{2,456},{34,342},{1,229}", check_style_points,
       "fashion_base_score.tsv:13:7: error: init_ways: the third group carries 229, not 228 (1/2 of 456)"},
      {"fashion_base_score", "10021\t{2,456},{34,342},{1,228}\t{102,450},{201,600}",
       "10021\t{2,456},{34,342},{1,228}\t{201,600},{102,450}", check_style_points,
       "fashion_base_score.tsv:12:32: error: init_features: group 1 names tag 201 of dimension 2, not 1"},
      {"fashion_base_score", "10211\t{7,456},{28,342}\t{2,300},{4,300},{11,300},{12,300}",
       "10211\t{7,456},{28,342}\t{2,300},{4,300},{11,300},{512,300}", check_style_points,
       "fashion_base_score.tsv:37:24: error: init_features: mixes tags of generations 1 and 2",
       "fashion_base_score.tsv:37:1: error: id: the row of 10211 differs from its twin 10201's"},
      {"fashion_base_score", "10212\t{7,456},{28,342}\t{2,300},{4,300}", "10212\t{7,456},{28,342}\t{2,300},{4,200}",
       check_style_points,
       "fashion_base_score.tsv:38:24: error: init_features: points are not all equal or one higher than the other "
       "three",
       "fashion_base_score.tsv:38:1: error: id: the row of 10212 differs from its twin 10202's"},
      {"fashion_base_score", "10213\t{7,456},{28,342}",
       "10213\t{7,1200},{28,900}", check_style_points,
       "fashion_base_score.tsv:39:7: error: init_ways: points 1200 are outside 20 to 1140",
       "fashion_base_score.tsv:39:1: error: id: the row of 10213 differs from its twin 10203's"},
      {"fashion_base_score", "10015\t{5,456}", "10015\t{6,456}", check_style_points,
       "fashion_base_score.tsv:11:1: error: id: the row of 10015 differs from its twin 10005's"},
      // Subjects: blocks, weights, tags, bonuses, recommendations, stars, keys.
      {"fashion_score_score_base", "80127\t80179", "80128\t80179", check_subjects,
       "fashion_score_score_base.tsv:270:1: error: subject_id: 80128 is in no block of subject ids"},
      {"fashion_score_score_base", "{8,2.5}", "{8,2.25}", check_subjects,
       "fashion_score_score_base.tsv:6:31: error: ways: weight 2.25 is not a half from 0.5 to 3"},
      {"fashion_score_score_base", "{14,3},{3,1}", "{14,3.5},{3,1}", check_subjects,
       "fashion_score_score_base.tsv:7:32: error: ways: weight 3.5 is not a half from 0.5 to 3"},
      {"fashion_score_score_base", "{5,1},{10,1}", "{5,1},{510,1}", check_subjects,
       "fashion_score_score_base.tsv:3:25: error: feature: mixes tags of generations 1 and 2"},
      {"fashion_score_score_base", "{10383,500},{10393,500}", "{10383,500},{10393,1000}", check_subjects,
       "fashion_score_score_base.tsv:5:37: error: hide_add: item 10383 and its twin 10393 have different bonuses"},
      {"fashion_score_score_base", "{10383,500},{10393,500}", "{10383,500}", check_subjects,
       "fashion_score_score_base.tsv:5:37: error: hide_add: item 10383 is listed without its twin 10393"},
      {"fashion_score_score_base", "{10083,500},{10085,500}", "{10083,400},{10085,500}", check_subjects,
       "fashion_score_score_base.tsv:7:45: error: hide_add: bonus 400 of item 10083 is not 300, 500, 1000 or 1500"},
      {"fashion_score_score_base", "10385},{1,10211,10212,10213,10214,10215}", "10385},{1,10211,10212,10214,10213,10215}",
       check_subjects,
       "fashion_score_score_base.tsv:5:64: error: recommend: garment 10213 of part type 3 is out of ascending "
       "part-type order"},
      {"fashion_score_score_base", "10385},{1,10211,10212,10213,10214,10215}", "10385},{1,10211,10202,10213,10214,10215}",
       check_subjects, "fashion_score_score_base.tsv:5:64: error: recommend: garment 10202 is for sex 0, not 1"},
      {"fashion_score_score_base", "10385},{1,10211,10212,10213,10214,10215}", "10385},{1,10211,10212}",
       check_subjects,
       "fashion_score_score_base.tsv:5:64: error: recommend: sex 1 has 2 garments, not 3 to 5"},
      {"fashion_score_score_base", "{1,11500},{2,12500},{3,13800}", "{1,11500},{2,12500},{3,18600}", check_subjects,
       "fashion_score_score_base.tsv:270:128: error: score_star: threshold 18600 is outside 900 to 18500"},
      {"fashion_score_score_base", "{1,3000},{2,7000},{3,8000}", "{1,3000},{2,8000},{3,8000}", check_subjects,
       "fashion_score_score_base.tsv:7:175: error: score_star: thresholds must rise: 3000, 8000, 8000"},
      {"fashion_score_score_base", "{2,8},{1,7}", "{2,8},{1,6}", check_subjects,
       "fashion_score_score_base.tsv:6:149: error: score_key: tag 6 is not weighted by the subject's feature"},
      // Fields naming wearable items: each id has its row.
      {"fashion_score_score_base", "{1,2},{9,1.5}\t\t\t\t\t{0,11061,11062", "{1,2},{9,1.5}\t\t\t\t\t{0,11061,11066",
       check_id_fields,
       "fashion_score_score_base.tsv:270:49: error: recommend: 11066 has no row in fashion_base"},
      {"fashion_produce", "\n10305\t", "\n10306\t", check_id_fields,
       "fashion_produce.tsv:16:1: error: id: 10306 has no row in fashion_base"},
      {"fashion_fashion_shop", "\n10205\t", "\n10206\t", check_id_fields,
       "fashion_fashion_shop.tsv:6:1: error: fashion_id: 10206 has no row in fashion_base"},
      {"fashion_base_score", "\n10022\t", "\n10024\t", check_id_fields,
       "fashion_base_score.tsv:13:1: error: id: 10024 has no row in fashion_base"},
      // Subject pools: each subject has its row (40012 is shipped in no pool).
      {"fashion_banquet_score_base", "\n3\t如意一阶\t80\t40001,", "\n3\t如意一阶\t80\t40012,", check_id_fields,
       "fashion_banquet_score_base.tsv:4:11: error: subject_ids: 40012 has no row in fashion_score_score_base"},
      // Dialogues a subject names: each resolves (30004 and 30005 are bond plots no subject names).
      {"fashion_score_score_base", "\n10002\t30006\t", "\n10002\t30085\t", check_dialogues,
       "fashion_score_score_base.tsv:3:7: error: talk_id: no source holds dialogue 30085"},
      {"fashion_subject_talk", "\n80181\t", "\n80182\t", check_dialogues,
       "fashion_score_score_base.tsv:270:19: error: failure_id: no source holds dialogue 80181"},
  };
  for (const Case& c : cases) {
    // Many cases edit the same table, so the expected error is what tells them apart in a failure.
    SCOPED_TRACE(c.error);
    std::vector<std::string> errors;
    // The fatal assertions inside the helper end just the helper; this wrapper ends the test too,
    // instead of comparing errors from an edit that was never made.
    ASSERT_NO_FATAL_FAILURE(check_test::run_on_edited_copy(kTables, {c.table, c.from, c.to}, c.check, errors));
    std::vector<std::string> want{c.error};
    if (!c.also.empty()) want.push_back(c.also);
    // The whole list is compared, order included: an edit that sets off a further error fails the
    // case, and the error in `also` must come after the main one.
    EXPECT_EQ(errors, want);
  }
}

}  // namespace
}  // namespace court::modules::fashion
