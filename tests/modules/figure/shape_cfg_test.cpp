// The figure cells' readers and the part-image path scheme.
#include "modules/figure/shape_cfg.h"

#include <gtest/gtest.h>

#include "modules/figure/figure_fixture.h"

namespace court::modules::figure {
namespace {

// The folder keeps the full kind while the file name uses only its base word, so brows_high_big
// holds brows_1.png. An npc path has neither a kind nor a sex, just the id and the piece number.
TEST(PartPath, BuildsFromIntegersAndKindWords) {
  EXPECT_EQ(role_part_path(ShapeRoot::role, "brows_high_big", 0, 20079, 1), "role/brows_high_big/0/20079/brows_1.png");
  EXPECT_EQ(role_part_path(ShapeRoot::role, "eye_big", 0, 20098, 2), "role/eye_big/0/20098/eye_2.png");
  EXPECT_EQ(role_part_path(ShapeRoot::prince, "rhand", 1, 20040, 1), "prince/rhand/1/20040/rhand_1.png");
  EXPECT_EQ(npc_part_path(20064, 1), "npc/20064/npc_1.png");
  EXPECT_EQ(base_word("brows_high_big"), "brows");
  EXPECT_EQ(base_word("cheek"), "cheek");
}

TEST(PartPath, ReadsTheScheme) {
  auto p = parse_part_path("role/lhand/1/10189/lhand_1.png");
  ASSERT_TRUE(p.ok()) << p.error().format();
  EXPECT_EQ(*p, (ShapePath{ShapeRoot::role, "lhand", 1, 10189, 1}));
  auto n = parse_part_path("npc/10093/npc_1.png");
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(n->folder, 10093);
  EXPECT_EQ(n->root, ShapeRoot::npc);
}

// Columns count from 1 and point at the start of the segment that is refused: role/hair/0/ is
// twelve characters, so a bad folder is reported at 13. A backslash is reported at its own place,
// and a path with too few segments at 1.
TEST(PartPath, RefusesPathsOffTheScheme) {
  struct Case {
    const char* path;
    int column;
  };
  const Case cases[] = {
      {"/role/hair/0/10020/hair_1.png", 1},       // leading slash
      {"role/hair/0/../hair_1.png", 13},          // ..
      {"role//0/10020/hair_1.png", 6},            // empty segment
      {"role\\hair/0/10020/hair_1.png", 5},       // backslash
      {"pets/hair/0/10020/hair_1.png", 1},        // unknown root
      {"role/wings/0/10020/wings_1.png", 6},      // unknown kind
      {"role/brows_high_big/0/20079/brows_high_1.png", 29},  // wrong base word
      {"role/hair/2/10020/hair_1.png", 11},       // sex
      {"role/hair/0/010020/hair_1.png", 13},      // leading zero
      {"role/hair/0/10020/hair_0.png", 19},       // piece 0
      {"role/hair/0/10020/hair_1.jpg", 19},       // not .png
      {"npc/abc/npc_1.png", 5},
      {"role/hair/0/10020", 1},                   // too few segments
      {"", 1},
  };
  for (const Case& c : cases) {
    auto p = parse_part_path(c.path);
    ASSERT_FALSE(p.ok()) << c.path;
    EXPECT_EQ(p.error().pos.column, c.column) << c.path << ": " << p.error().message;
  }
}

TEST(ShapeCells, PieceListsAndExtraLooks) {
  auto hair = read_piece_list("{1,900},{2,200}");
  ASSERT_TRUE(hair.ok());
  EXPECT_EQ(*hair, (std::vector<ShapePiece>{{1, 900}, {2, 200}}));
  // Refused are an empty list, one that does not start at piece 1, depths of 8 and 1501, a list of
  // five pieces, and an entry with three numbers.
  for (const char* bad : {"", "{2,900}", "{1,8}", "{1,1501}", "{1,9},{2,9},{3,9},{4,9},{5,9}", "{1,900,3}"}) {
    EXPECT_FALSE(read_piece_list(bad).ok()) << bad;
  }
  auto ext = read_ext_look("{10217},{10218}");
  ASSERT_TRUE(ext.ok());
  EXPECT_EQ(*ext, (std::vector<int32_t>{10217, 10218}));
  // Unlike a piece list, an empty cell is valid here and means no extra looks.
  EXPECT_TRUE(read_ext_look("")->empty());
  EXPECT_FALSE(read_ext_look("{10217,1}").ok());
}

// The clothes_pose column is a string, so the reader itself has to insist on a plain positive
// integer: no sign, decimal point, leading zero or space.
TEST(ShapeCells, ClothesPoseIsReadAsAnInteger) {
  EXPECT_EQ(*read_id_string("11264"), 11264);
  for (const char* bad : {"", "0", "-5", "11264.0", "011264", " 11264"}) EXPECT_FALSE(read_id_string(bad).ok()) << bad;
}

TEST(ShapeData, OffSchemePathsAreRefusedAtTheirCells) {
  struct Case {
    std::string offset_rows, rgba_rows, where;
  };
  // An x without a decimal point is refused, and a repeated path is reported at its second row. An
  // rgba row needs the res/shape/ prefix and must name an image that has an offset. Its columns
  // count within the whole cell: the prefix is ten characters, so the bad segment after it is at
  // 11.
  const Case cases[] = {
      {"role/hair/0/../hair_1.png\t1.0\t2\n", "", "fashion_shape_offset.tsv:2:13"},
      {"role/hair/0/1/hair_1.png\t1\t2\n", "", "fashion_shape_offset.tsv:2:"},
      {"role/hair/0/1/hair_1.png\t1.0\t2\nrole/hair/0/1/hair_1.png\t2.0\t2\n", "", "fashion_shape_offset.tsv:3:1"},
      {"role/hair/0/1/hair_1.png\t1.0\t2\n", "role/hair/0/1/hair_1.png\n", "fashion_rgba8888.tsv:2:1"},
      {"role/hair/0/1/hair_1.png\t1.0\t2\n", "res/shape/role/hair/0/2/hair_1.png\n", "fashion_rgba8888.tsv:2:1"},
      {"role/hair/0/1/hair_1.png\t1.0\t2\n", "res/shape/../hair/0/1/hair_1.png\n", "fashion_rgba8888.tsv:2:11"},
  };
  for (const Case& c : cases) {
    testing::ShapeTables t;
    t.offset += c.offset_rows;
    t.rgba += c.rgba_rows;
    auto d = t.load();
    ASSERT_FALSE(d.ok()) << c.offset_rows << c.rgba_rows;
    EXPECT_NE(d.error().format().find(c.where), std::string::npos) << d.error().format();
  }
}

}  // namespace
}  // namespace court::modules::figure
