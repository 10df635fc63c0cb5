// The figure data check: each fault at its cell, the sound fixture without one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "modules/figure/figure_check.h"
#include "modules/figure/figure_fixture.h"

namespace court::modules::figure {
namespace {

// One female pose over a catalogue that holds everything it names, and one record.
struct Fixture {
  testing::ShapeTables t;
  // Every id that the rows below name, so that taking one out leaves exactly one reference without
  // its item.
  std::set<int32_t> catalogue = {11241, 11242, 11243, 11244, 11245, 11264, 120004, 110004, 110104,
                                 110204, 111004, 111104, 111204, 111304, 100001, 10004};
  Fixture() {
    t.base += "10004\t10004\t1\t4\t0\t{1,500}\t\n";
    t.pose += "10001\t0\t{1,11241},{2,11242},{3,11243},{4,11244},{5,11245}\t11264\t"
              "{120004,111004},{110004,111104},{110104,111204},{110204,111304}\n";
    t.eye += "100001\n";
    // The picture of record 10004 needs this entry; without it the check would report a missing
    // offset even for the sound fixture.
    t.offset += "role/clothes/0/10004/clothes_1.png\t0.0\t0\n";
  }
  std::vector<std::string> faults() const {
    auto data = t.load();
    EXPECT_TRUE(data.ok()) << data.error().format();
    // The failed load is already recorded, and going on would dereference a result that holds no
    // data.
    if (!data.ok()) return {};
    common::CheckReport report;
    check_shape_data(*data, testing::table("fashion_shape_fashion_base", t.base),
                     testing::table("fashion_shape_fashion_pose", t.pose),
                     testing::table("fashion_shape_fashion_eye", t.eye), catalogue, report);
    // The fixture draws only 10004: the other catalogue items' missing records are
    // not what these cases are about.
    std::vector<std::string> out;
    for (const Error& e : report.errors()) {
      std::string line = e.format();
      // Keeps everything except missing-record errors, with 10014 let through because one test is
      // about that very item. The spaces around the number stop it from matching inside a longer
      // id.
      if (line.find("has no shape record") == std::string::npos || line.find(" 10014 ") != std::string::npos) {
        out.push_back(line);
      }
    }
    return out;
  }
};

TEST(FigureCheck, IdsTheTablesNameAreCatalogueItems) {
  // The unedited fixture must be clean first, or the single faults below would prove nothing.
  EXPECT_TRUE(Fixture().faults().empty());
  struct Case {
    int32_t dropped;
    std::string fault;
  };
  // The position is that of the cell and not of the entry inside it: skins 110104 and 111304 stand
  // at different places in the list, yet both are reported at column 65.
  const Case cases[] = {
      {11243, "fashion_shape_fashion_pose.tsv:2:9: error: clothes_need: suit item 11243 is no catalogue item"},
      {11264, "fashion_shape_fashion_pose.tsv:2:59: error: clothes_pose: 11264 is no catalogue item"},
      {110104, "fashion_shape_fashion_pose.tsv:2:65: error: skin: skin 110104 is no catalogue item"},
      {111304, "fashion_shape_fashion_pose.tsv:2:65: error: skin: skin 111304 is no catalogue item"},
      {100001, "fashion_shape_fashion_eye.tsv:2:1: error: id: 100001 is no catalogue item"},
      {10004, "fashion_shape_fashion_base.tsv:2:1: error: id: 10004 is neither a catalogue item nor a shape-only id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    // A new fixture for each case, so that an id dropped earlier is back in the catalogue.
    Fixture f;
    f.catalogue.erase(c.dropped);
    EXPECT_EQ(f.faults(), std::vector<std::string>{c.fault});
  }
}

TEST(FigureCheck, ACatalogueItemWithoutARecordOrAPieceWithoutAnOffset) {
  Fixture f;
  // This item gets no row in the base table, so there is no cell to blame and its fault is placed
  // at 1:1.
  f.catalogue.insert(10014);
  f.t.base += "10144\t10144\t1\t4\t0\t{1,500}\t\n";
  // With its id in the catalogue, record 10144 has only its missing offset left to report. The
  // expected list puts that row's fault before the one about the catalogue.
  f.catalogue.insert(10144);
  EXPECT_EQ(f.faults(), (std::vector<std::string>{
                            "fashion_shape_fashion_base.tsv:3:19: error: pieceInfo: role/clothes/0/10144/clothes_1.png: "
                            "no offset entry",
                            "fashion_shape_fashion_base.tsv:1:1: error: catalogue item 10014 has no shape record"}));
}

}  // namespace
}  // namespace court::modules::figure
