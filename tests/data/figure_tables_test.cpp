// The shipped figure tables: the rows the data gives exactly, and the generator's output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "common/wearable_id.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/starting_outfit.h"
#include "modules/figure/figure_parts.h"
#include "modules/figure/shape_data.h"

namespace court {
namespace {

using modules::figure::FashionShapeData;

// Checks the shape, pose, eyeliner and image offset data as the game's own loader presents it,
// then the starting outfit drawn from it, and last the raw files against a fresh run of their
// generator. Most tests go through shipped(), which loads the data once per process. The outfit
// test also loads the fashion catalogue and passes one look through both composers, so it ties
// item ids to drawable parts. kSource is the root of the source tree, from which both the resource
// files and the generator are found.
const std::filesystem::path kSource = COURT_SOURCE_DIR;

const FashionShapeData& shipped() {
  // Declared before d so that it is built first and destroyed last.
  static common::DataManager data{common::default_data_dir(), Region::zh_cn};
  static const FashionShapeData d = [] {
    auto r = FashionShapeData::load(data, (kSource / "res" / "shape").string());
    EXPECT_TRUE(r.ok()) << r.error().format();
    return std::move(r).value();
  }();
  return d;
}

// Writes a record's pieces in cell form, {piece,depth} joined by commas, such as {1,500},{2,800},
// so that one string comparison covers count, order and values. A record without pieces gives an
// empty string.
std::string pieces(const modules::figure::ShapeRecord& r) {
  std::string out;
  for (const auto& p : r.pieces) out += (out.empty() ? "{" : ",{") + std::to_string(p.piece) + "," + std::to_string(p.depth) + "}";
  return out;
}

TEST(FigureTables, ShapeOnlyRowsFirstAnd170618Last) {
  struct Row {
    int32_t id, res_id, type, sex;
    const char* pieces;
  };
  // Listed in table order, which is not id order: 8011 stands before 8002.
  const Row rows[] = {
      {1, 1, 6, 0, "{1,499}"}, {2, 1, 6, 1, "{1,499}"}, {3, 2, 6, 0, "{1,499}"}, {4, 2, 6, 1, "{1,499}"},
      {5, 3, 6, 0, "{1,499}"}, {6, 3, 6, 1, "{1,499}"}, {7, 4, 4, 0, "{1,500},{2,800}"}, {8, 4, 4, 1, "{1,500},{2,800}"},
      {9, 5, 4, 0, "{1,500},{2,800},{3,850}"}, {10, 5, 4, 1, "{1,500},{2,800},{3,850}"},
      {11, 6, 4, 0, "{1,500},{2,800},{3,850}"}, {12, 6, 4, 1, "{1,500},{2,800},{3,850}"},
      {13, 7, 4, 0, "{1,500}"}, {14, 7, 4, 1, "{1,500}"}, {8001, 8001, 1, 0, "{1,900},{2,200}"},
      {8011, 8011, 1, 1, "{1,900}"}, {8002, 8002, 1, 0, "{1,900},{2,200}"}, {8012, 8012, 1, 1, "{1,900},{2,200}"},
  };
  auto records = shipped().records();
  // Strictly greater, so that the loop stays in range and the last record checked below is a
  // different one from these.
  ASSERT_GT(records.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = records[i];
    EXPECT_EQ(r.id, rows[i].id);
    EXPECT_EQ(r.res_id, rows[i].res_id) << r.id;
    EXPECT_EQ(r.role_type, 1) << r.id;
    EXPECT_EQ(r.type, rows[i].type) << r.id;
    EXPECT_EQ(r.sex, rows[i].sex) << r.id;
    EXPECT_EQ(pieces(r), rows[i].pieces) << r.id;
    EXPECT_TRUE(r.ext_look.empty()) << r.id;
  }
  const auto& last = records.back();
  EXPECT_EQ(last.id, 170618);
  EXPECT_EQ(last.res_id, 20107);
  EXPECT_EQ(last.type, 16);
  EXPECT_EQ(last.sex, 1);
  EXPECT_EQ(pieces(last), "{1,430}");
}

TEST(FigureTables, PosesByThePartsTable) {
  // The first clothes id of each of the thirteen suits for sex 0; the remaining ids are worked out
  // from it by fixed steps.
  const int32_t suits[13] = {11241, 11481, 12201, 12521, 12841, 13001, 13401, 13501, 13841, 14201, 14481, 14741, 15041};
  const int32_t first_posed[13] = {111004, 112004, 113004, 114004, 115004, 116004, 117004, 118004, 119004,
                                   121004, 122004, 123004, 124004};
  // The four unposed skins; their posed versions lie 100 apart, counted from the suit's entry in
  // first_posed.
  const int32_t base[4] = {120004, 110004, 110104, 110204};
  auto poses = shipped().poses();
  ASSERT_EQ(poses.size(), 26u);
  for (int p = 1; p <= 13; ++p) {
    for (int sex = 0; sex <= 1; ++sex) {
      // Two rows per suit, sex 0 first: suit 1 takes positions 0 and 1, suit 13 takes 24 and 25.
      const auto& row = poses[static_cast<size_t>(2 * (p - 1) + sex)];
      // Ids for sex 1 are ten above their sex 0 twins, for clothes and skins alike; pose ids
      // differ by 10000 instead.
      const int32_t add = 10 * sex;
      EXPECT_EQ(row.pose, 10000 * (sex + 1) + p);
      EXPECT_EQ(row.sex, sex);
      ASSERT_EQ(row.clothes_need.size(), 5u);
      // Five consecutive ids: for suit 1 and sex 0 these are 11241 to 11245.
      for (int t = 1; t <= 5; ++t) EXPECT_EQ(row.clothes_need[t - 1].id, suits[p - 1] + t - 1 + add) << row.pose;
      EXPECT_EQ(row.clothes_pose, suits[p - 1] + 23 + add) << row.pose;
      ASSERT_EQ(row.skin.size(), 4u);
      for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(row.skin[v].base, base[v] + add) << row.pose;
        // For suit 1 and sex 0, skin 120004 becomes 111004 and 110204 becomes 111304.
        EXPECT_EQ(row.skin[v].posed, first_posed[p - 1] + 100 * v + add) << row.pose;
      }
    }
  }
  // The loop above reads the list by position; these two lines test the lookups by id. 11264 is
  // 11241 + 23.
  EXPECT_EQ(shipped().pose(10001)->clothes_pose, 11264);
  // Suit 13, sex 1, fourth skin: base 110204 + 10 = 110214, posed 124004 + 300 + 10 = 124314.
  EXPECT_EQ(*shipped().posed_skin(*shipped().pose(20013), 110214), 124314);
}

TEST(FigureTables, EyelinersInOrder) {
  // The order is part of the data and is not ascending: 101011 comes before 101001, so sorting the
  // table would fail here.
  const int32_t ids[] = {100011, 100111, 100511, 101011, 101001, 101111, 102701, 102201, 100401, 100301,
                         100801, 100201, 100001, 102611, 102511, 102211, 102111, 100411, 100211, 101411};
  auto eyes = shipped().eyes();
  ASSERT_EQ(eyes.size(), std::size(ids));
  for (size_t i = 0; i < eyes.size(); ++i) EXPECT_EQ(eyes[i].id, ids[i]);
}

TEST(FigureTables, GivenOffsetsAndThe32BitList) {
  struct Entry {
    const char* path;
    Decimal x;
    int y;
  };
  // Samples across the role, prince and npc folders. The key is the image's relative path, and x
  // can be negative.
  const Entry given[] = {
      {"role/hair/0/10020/hair_1.png", Decimal(14), 754}, {"role/hair/0/10141/hair_2.png", Decimal(57), 308},
      {"role/headwear/1/10143/headwear_1.png", Decimal(55), 854}, {"role/jewelry/1/10011/jewelry_1.png", Decimal(-6), 382},
      {"role/jewelry/1/10143/jewelry_2.png", Decimal(14), 0}, {"role/clothes/0/10215/clothes_1.png", Decimal(34), 0},
      {"role/clothes/0/10239/clothes_1.png", Decimal(-68), 118}, {"role/lhand/1/10189/lhand_1.png", Decimal(115), 482},
      {"role/rhand/1/10009/rhand_1.png", Decimal(-106), 508}, {"role/ornament/1/10092/ornament_1.png", Decimal(-155), 420},
      {"role/eye/0/10002/eye_1.png", Decimal(-5), 793}, {"role/eye/1/20067/eye_1.png", Decimal(1), 816},
      {"role/cheek/1/20089/cheek_1.png", Decimal(0), 801}, {"role/totem/0/20066/totem_1.png", Decimal(10), 706},
      {"role/eye_big/0/20098/eye_2.png", Decimal(-90), 462}, {"role/brows_high_big/0/20079/brows_1.png", Decimal(-113), 555},
      {"prince/rhand/1/20040/rhand_1.png", Decimal(-59), 158}, {"prince/ornament/0/20002/ornament_2.png", Decimal(-49), 153},
      {"npc/20064/npc_1.png", Decimal(3), 22},
  };
  for (const Entry& e : given) {
    const auto* at = shipped().offset(e.path);
    // Has to stop the test, because the offset is read through this pointer next.
    ASSERT_NE(at, nullptr) << e.path;
    EXPECT_EQ(at->x, e.x) << e.path;
    EXPECT_EQ(at->y, e.y) << e.path;
  }
  for (const char* p : {"role/cheek/0/20063/cheek_1.png", "role/jewelry/1/10202/jewelry_1.png", "role/cheek/0/99999/cheek_1.png"}) {
    EXPECT_TRUE(shipped().is_rgba8888(p)) << p;
  }
  EXPECT_NE(shipped().offset("npc/10005/npc_1.png"), nullptr);  // the NPC the contest dialogues name
}

// Binary mode keeps the bytes as they are, line ends included. A file that cannot be opened reads
// as an empty string.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FigureTables, TheStartingOutfitIsCatalogueItemsOfItsPartTypesAndSexThatDrawWhole) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto fashion = modules::fashion::FashionData::load(data);
  ASSERT_TRUE(fashion.ok()) << fashion.error().format();
  for (int sex : {common::kSexFemale, common::kSexMale}) {
    SCOPED_TRACE(sex);
    const auto outfit = modules::fashion::starting_outfit(sex);
    ASSERT_EQ(outfit.size(), 10u);
    for (auto [type, id] : outfit) {
      const auto* item = fashion->item(id);
      // A catalogue miss comes back as null and must end the test before type and sex are read.
      ASSERT_NE(item, nullptr) << id;
      EXPECT_EQ(item->type, type) << id;
      EXPECT_EQ(item->sex, sex) << id;
    }
    // Only sex and worn items are set; both composers work from this one look.
    common::RoleLook look;
    look.sex = sex;
    look.worn = outfit;
    const auto whole = modules::figure::compose_role_parts(shipped(), look);
    // The streamed text is evaluated only when the check fails, and then the list is not empty, so
    // front() is valid.
    EXPECT_TRUE(whole.missing.empty()) << whole.missing.front();
    const auto face = modules::figure::compose_face_parts(shipped(), look);
    EXPECT_TRUE(face.missing.empty()) << face.missing.front();
    // An empty missing list could also mean that nothing was composed, so some parts are required
    // as well.
    EXPECT_FALSE(face.parts.empty());
  }
  // The female outfit by the ids, its male twin ten higher item for item.
  EXPECT_EQ(modules::fashion::starting_outfit(0),
            (std::vector<std::pair<int, int>>{{1, 10001}, {2, 10002}, {3, 10003}, {4, 10004}, {5, 10005},
                                               {9, 120004}, {10, 100001}, {11, 100502}, {12, 100503}, {13, 100505}}));
}

TEST(FigureTables, FilesAreTheGeneratorsOutput) {
  // The process id keeps test processes running at the same time from writing into one directory.
  const auto out = std::filesystem::temp_directory_path() / ("court_figure_gen_" + std::to_string(::getpid()));
  // The generator takes the source root and then the output root; the quotes let either path
  // contain spaces.
  const std::string cmd = "python3 '" + (kSource / "tools" / "gen_figure_data").string() + "' '" + kSource.string() +
                          "' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // The paths are relative and hold under both roots, since the generator repeats the tree's
  // layout in its output.
  for (const char* f : {"src/data/fashion_base.tsv", "src/data/fashion_base_score.tsv",
                        "src/data/fashion_shape_fashion_base.tsv", "src/data/fashion_shape_fashion_pose.tsv",
                        "src/data/fashion_shape_fashion_eye.tsv", "res/shape/fashion_shape_offset.tsv",
                        "res/shape/fashion_rgba8888.tsv"}) {
    EXPECT_EQ(read_file(out / f), read_file(kSource / f)) << f << " differs from tools/gen_figure_data's output";
  }
  std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace court
