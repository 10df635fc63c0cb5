// Parsing table files: kinds, fields, keys, the pool, escapes, and every malformed file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "common/alloc_meter.h"
#include "common/data_manager.h"
#include "common/table_text.h"

namespace court::common {
namespace {

// Parses text that is meant to load and gives back the table. If the text is refused, the failure
// is recorded and the table of an empty text is returned, which keeps the test from taking a value
// out of an error. Messages about these tables start with data/, the name and .tsv.
ConfigTable parse_ok(std::string_view text, std::string name = "t") {
  auto t = parse_table(name, text, "data/" + name + ".tsv");
  EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error().format());
  if (!t.ok()) return std::move(parse_table("t", "", "x").value());
  return std::move(t).value();
}

// Rows are numbered from 1, so both 0 and size + 1 give null. The id column is a plain int here,
// which is why 7 may stand twice and why find has nothing to search.
TEST(TableLoader, ListTableKeepsStoredOrderFromOne) {
  ConfigTable t = parse_ok("id:int\tname:str\n7\ta\n7\tb\n3\tc\n");
  EXPECT_EQ(t.kind(), TableKind::list);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t.row(0), nullptr);
  EXPECT_EQ(t.row(4), nullptr);
  EXPECT_EQ(*t.row(1)->get_str("name"), "a");
  EXPECT_EQ(*t.row(2)->get_str("name"), "b");
  EXPECT_EQ(t.row(3)->number(), 3u);
  EXPECT_EQ(t.find(7), nullptr);  // list tables have no keys, even with repeated ids
}

// Key 0 is an ordinary key, so a miss has to be told by null. The keys are written unsorted: find
// goes by key, while row(5) goes by stored order.
TEST(TableLoader, KeyedTableAnswersEveryKeyInAnyOrderAndKeyZero) {
  ConfigTable t = parse_ok("npc_id:key\tname:str\n10012\ta\n10004\tb\n10018\tc\n10034\td\n0\te\n");
  EXPECT_EQ(t.kind(), TableKind::keyed);
  const std::pair<int32_t, const char*> keys[] = {
      {10012, "a"}, {10004, "b"}, {10018, "c"}, {10034, "d"}, {0, "e"}};
  for (const auto& [key, name] : keys) {
    SCOPED_TRACE(key);
    const ConfigRow* r = t.find(key);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->key(), key);
    EXPECT_EQ(*r->get_str("name"), name);
  }
  EXPECT_EQ(t.find(10005), nullptr);
  EXPECT_EQ(t.row(5)->key(), 0);  // stored order is kept
}

// Without rows the kind is empty even if the header declares a key, but the fields are still
// there. A text of zero bytes loads too, unlike one whose first line is blank, which is refused as
// an empty header.
TEST(TableLoader, EmptyTables) {
  ConfigTable header_only = parse_ok("id:key\tname:str\n");
  EXPECT_EQ(header_only.kind(), TableKind::empty);
  EXPECT_EQ(header_only.size(), 0u);
  EXPECT_EQ(header_only.find(0), nullptr);
  EXPECT_EQ(header_only.fields().size(), 2u);

  ConfigTable zero = parse_ok("");
  EXPECT_EQ(zero.kind(), TableKind::empty);
  EXPECT_TRUE(zero.fields().empty());
  EXPECT_TRUE(zero.com_tab().empty());
}

// A repeated field makes one column with the first position and the last value: 4 and 5 under id
// read as 5. header_line therefore writes fewer cells than the source had.
TEST(TableLoader, FieldWrittenTwiceKeepsTheLaterValue) {
  ConfigTable t = parse_ok("id:int\tid:int\n1\t1\n4\t5\n21\t99999\n");
  ASSERT_EQ(t.fields().size(), 1u);
  EXPECT_EQ(*t.row(2)->get_int("id"), 5);
  EXPECT_EQ(*t.row(3)->get_int("id"), 99999);

  ConfigTable s = parse_ok("a:str\tb:int\ta:str\nfirst\t1\tsecond\n");
  ASSERT_EQ(s.fields().size(), 2u);
  EXPECT_EQ(s.fields()[0].name, "a");  // first-written position
  EXPECT_EQ(*s.row(1)->get_str("a"), "second");
  EXPECT_EQ(header_line(s), "a:str\tb:int");
}

// Nothing is converted between kinds, even where a string looks like a number. The error points at
// the cell itself, column 3 after 1 and a tab.
TEST(TableLoader, WrongKindOrMissingFieldIsAnError) {
  ConfigTable t = parse_ok("id:int\tname:str\n1\t5\n");
  const ConfigRow& r = *t.row(1);
  auto as_int = r.get_int("name");
  ASSERT_FALSE(as_int.ok());
  EXPECT_EQ(as_int.error().format(), "data/t.tsv:2:3: error: field 'name' is a string, not an integer");
  EXPECT_FALSE(r.get_str("id").ok());
  EXPECT_FALSE(r.get_int("missing").ok());
  // A pooled number string stays a string.
  EXPECT_EQ(*r.get_str("name"), "5");
}

// A string is pooled if more than one cell holds it, ranked by its first use: the empty string and
// {1,2} first appear in row 1 and 5 in row 2, while x and only are used once and stay out. Pool
// positions count from 1, leaving 0 to mean not pooled.
TEST(TableLoader, PoolHoldsRepeatedStringsOnceInFirstUse) {
  ConfigTable t = parse_ok(
      "id:int\ta:str\tb:str\n"
      "1\t\t{1,2}\n"
      "2\tx\t5\n"
      "3\t5\t\n"
      "4\t{1,2}\tonly\n");
  const auto pool = t.com_tab();
  ASSERT_EQ(pool.size(), 3u);
  EXPECT_EQ(pool[0], "");
  EXPECT_EQ(pool[1], "{1,2}");
  EXPECT_EQ(pool[2], "5");
  EXPECT_EQ(t.pool_position(*t.row(1), 1), 1u);
  EXPECT_EQ(t.pool_position(*t.row(4), 1), 2u);
  EXPECT_EQ(t.pool_position(*t.row(4), 2), 0u);  // held by one cell
  EXPECT_EQ(t.pool_position(*t.row(1), 0), 0u);  // integers are never pooled
  // Equal cells share one copy.
  EXPECT_EQ(t.row(1)->str_at(2).data(), t.row(4)->str_at(1).data());
  // A pooled empty string reads as "", a pooled number string as a string.
  EXPECT_EQ(*t.row(1)->get_str("a"), "");
  EXPECT_EQ(*t.row(2)->get_str("b"), "5");
  EXPECT_EQ(*t.row(3)->get_str("a"), "5");
  EXPECT_FALSE(t.row(2)->get_int("b").ok());
}

// Quotes are ordinary characters in a cell, while a backslash starts an escape, so backslash and n
// become a line feed. row_line puts the escapes back and gives the source line again.
TEST(TableLoader, EscapesAndLiteralQuotes) {
  ConfigTable t = parse_ok("t:str\n{\"种植产出\",\"win_CourtyardUIView\"}\na\\nb\nc\\td\\\\e\n");
  EXPECT_EQ(t.row(1)->str_at(0), "{\"种植产出\",\"win_CourtyardUIView\"}");
  EXPECT_EQ(t.row(2)->str_at(0), "a\nb");
  EXPECT_EQ(t.row(3)->str_at(0), "c\td\\e");
  EXPECT_EQ(row_line(t, *t.row(3)), "c\\td\\\\e");
}

TEST(TableLoader, LastLineMayLackItsLineFeed) {
  ConfigTable t = parse_ok("id:int\n1\n2");
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.row(2)->int_at(0), 2);
}

// The first two are the last values that fit; the malformed cases further down try the next one
// past each end.
TEST(TableLoader, IntegersCoverTheWholeInt32Range) {
  ConfigTable t = parse_ok("v:int\n-2147483648\n2147483647\n-170\n0\n");
  EXPECT_EQ(t.row(1)->int_at(0), INT32_MIN);
  EXPECT_EQ(t.row(2)->int_at(0), INT32_MAX);
  EXPECT_EQ(t.row(3)->int_at(0), -170);
}

// Columns count characters, not bytes: 1, a tab, two CJK characters and a tab take five, so cost
// starts at 6. Counted in UTF-8 bytes it would be 10.
TEST(TableLoader, CellPositionsForErrors) {
  ConfigTable t = parse_ok("id:int\tname:str\tcost:str\n1\t铜钱\t{1,x}\n");
  SourcePos p = t.position(*t.row(1), 2);
  EXPECT_EQ(p.path, "data/t.tsv");
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.column, 6);
}

// The compact layout: ids number the pool first, yet every cell reads its own string,
// the pool keeps first-use order and keys find rows whatever order they were written in.
TEST(TableLoader, CompactLayoutKeepsPoolKeysAndFirstUseOrder) {
  ConfigTable t = parse_ok(
      "id:key\ta:str\tb:str\n"
      "30\tonce\tsame\n"
      "10\tsame\tagain\n"
      "20\tagain\tlast\n");
  // The words same and again each stand in two rows and are pooled; once and last stand in a
  // single cell, hence their position of 0 below.
  const char* expect[][2] = {{"once", "same"}, {"same", "again"}, {"again", "last"}};
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(t.row(r + 1)->str_at(1), expect[r][0]);
    EXPECT_EQ(t.row(r + 1)->str_at(2), expect[r][1]);
  }
  ASSERT_EQ(t.com_tab().size(), 2u);
  EXPECT_EQ(t.com_tab()[0], "same");
  EXPECT_EQ(t.com_tab()[1], "again");
  EXPECT_EQ(t.pool_position(*t.row(1), 1), 0u);
  EXPECT_EQ(t.pool_position(*t.row(1), 2), 1u);
  EXPECT_EQ(t.pool_position(*t.row(3), 1), 2u);
  EXPECT_EQ(t.pool_position(*t.row(3), 2), 0u);
  for (int32_t key : {10, 20, 30}) EXPECT_EQ(t.find(key)->key(), key);
  EXPECT_EQ(t.find(10)->number(), 2u);
  // 25 would sort between 20 and 30, so this catches a search that answers with a neighbouring
  // key.
  EXPECT_EQ(t.find(25), nullptr);
}

// A table read from a file keeps none of its text; a cell's position still comes out
// where the file has it (the file is read again for the error).
TEST(TableLoader, PositionsOfATableReadFromAFile) {
  // mkstemp writes the chosen name into this array, so it has to be writable.
  char path[] = "/tmp/court_table_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string text = "id:int\tname:str\tcost:str\tname:str\n1\t铜钱\t{1,x}\t银\n";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path) << text;
  auto t = load_table_file("t", path);
  ASSERT_TRUE(t.ok()) << t.error().format();
  // The same text parsed from memory gives the columns to compare with. Four cells make three
  // fields, because name is written twice.
  auto mem = parse_table("t", text, path);
  for (size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(t->position(*t->row(1), c).column, mem->position(*mem->row(1), c).column);
  }
  EXPECT_EQ(t->position(*t->row(1), 2).column, 6);
  EXPECT_EQ(t->position(*t->row(1), 1).column, 12);  // the later `name` cell is the kept one
  EXPECT_EQ(t->row(1)->get_int("name").error().format(),
            std::string(path) + ":2:12: error: field 'name' is a string, not an integer");
  // The file has to stay until here, since the position in the error above is found by reading it
  // again.
  std::remove(path);
}

// A wide header over many short lines is refused at the first short row, and the
// load allocates no more than a small multiple of the file: rows are bounded by the
// bytes left, a row holding at least one byte per header cell.
TEST(TableLoader, WideHeaderOverShortLinesAllocatesWithinTheFile) {
  struct Case {
    size_t fields;
    size_t lines;
  };
  // Reserving fields x lines cells up front would mean 500 million in the first case and 100
  // billion in the second, for texts of about 0.25 and 3 MB.
  for (const Case& c : {Case{5000, 100000}, Case{100000, 1000000}}) {
    SCOPED_TRACE(c.fields);
    std::string text;
    for (size_t f = 0; f < c.fields; ++f) text += (f ? "\tf" : "f") + std::to_string(f) + ":int";
    text += '\n';
    for (size_t l = 0; l < c.lines; ++l) text += "1\n";
    testing::AllocMeter meter;
    auto t = parse_table("t", text, "data/t.tsv");
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().format(),
              "data/t.tsv:2:2: error: row has 1 cells, the header has " + std::to_string(c.fields));
    // The bound is 16 times the text plus 1 MiB, about 5 MB for the smaller case.
    EXPECT_LT(meter.peak(), 16 * text.size() + (1u << 20));
  }
}

// A header that writes one field many times is read in one pass, and a huge cell is
// quoted only in part.
TEST(TableLoader, HostileHeadersAreReadInOnePassAndQuotedShort) {
  std::string twice;
  for (int f = 0; f < 50000; ++f) twice += (f ? "\ta:int" : "a:int");
  twice += "\n";
  for (int f = 0; f < 50000; ++f) twice += (f ? "\t" : "") + std::to_string(f);
  twice += "\n";
  auto t = parse_table("t", twice, "data/t.tsv");
  ASSERT_TRUE(t.ok()) << t.error().format();
  EXPECT_EQ(t->fields().size(), 1u);
  EXPECT_EQ(t->row(1)->int_at(0), 49999);

  // A single cell of 1 MiB without a colon. The message must stay under 120 bytes, so the quoted
  // part is cut and ends in an ellipsis.
  const std::string huge(1 << 20, 'x');
  auto bad = parse_table("t", huge + "\n", "data/t.tsv");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().pos.column, 1);
  EXPECT_LT(bad.error().message.size(), 120u);
  EXPECT_NE(bad.error().message.find("…' is not name:type"), std::string::npos) << bad.error().message;
}

// Every malformed file names the first fault's line and column, and no table loads.
TEST(TableLoader, MalformedFilesNameThePosition) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    int column;
    const char* message;
  };
  // A tab counts as one column. Text in an integer is reported at its first bad character, so 12x
  // after 1 and a tab gives 5; a row that is too short is reported just past its end, so 1, tab, x
  // gives 4. The NUL case passes its length of 10, since a string built from the bare literal
  // would stop at the NUL.
  const Case cases[] = {
      {"header cell without type", "id\n1\n", 1, 1, "is not name:type"},
      {"unknown type", "id:int\tv:float\n1\t2\n", 1, 10, "unknown type 'float'"},
      {"empty header", "\n1\n", 1, 1, "empty header"},
      {"bad field name", "id:int\t:str\n", 1, 8, "bad field name"},
      {"key not first", "a:int\tid:key\n1\t2\n", 1, 10, "only the first field"},
      {"twice with two types", "id:int\tid:str\n", 1, 11, "different types"},
      {"key twice", "id:key\tid:int\n", 1, 8, "key field 'id' written twice"},
      {"too few cells", "a:int\tb:str\tc:int\n1\tx\n", 2, 4, "row has 2 cells, the header has 3"},
      {"too many cells", "a:int\tb:str\n1\tx\ty\n", 2, 5, "more cells than the header"},
      {"too few after CJK", "a:str\tb:str\n铜钱\n", 2, 3, "row has 1 cells"},
      {"int above int32", "a:int\n2147483648\n", 2, 1, "outside the 32-bit range"},
      {"int below int32", "a:int\n1\n-2147483649\n", 3, 1, "outside the 32-bit range"},
      {"int with text", "a:int\tb:int\n1\t12x\n", 2, 5, "expected an integer, found '12x'"},
      {"int with plus", "a:int\n+1\n", 2, 1, "expected an integer"},
      {"empty int", "a:str\tb:int\nx\t\n", 2, 3, "empty integer cell"},
      {"decimal in int", "a:int\n1.5\n", 2, 2, "expected an integer"},
      {"duplicate key", "id:key\tv:str\n5\ta\n6\tb\n5\tc\n", 4, 1, "duplicate key 5 (first at line 2)"},
      {"invalid UTF-8", "a:int\tb:str\n1\tok\xFFno\n", 2, 5, "invalid UTF-8"},
      {"cut UTF-8 at line end", "a:str\n\xE9\x92\n", 2, 1, "invalid UTF-8"},
      {"invalid UTF-8 in header", "a:int\tb\xC3:str\n", 1, 8, "invalid UTF-8"},
      {"unknown escape", "a:str\nx\\ry\n", 2, 2, "unknown escape '\\r'"},
      {"escaped quote", "a:str\n\\\"\n", 2, 1, "unknown escape"},
      {"backslash at end", "a:str\tb:int\nx\\\t1\n", 2, 2, "backslash at the end"},
      {"CR line end", "a:int\tb:str\n1\tx\r\n", 2, 4, "carriage return"},
      {"CR in header", "a:int\r\n1\n", 1, 6, "carriage return"},
      {"control character", "a:str\nx\x01y\n", 2, 2, "U+0001"},
      {"DEL", "a:str\nx\x7F\n", 2, 2, "U+007F"},
      {"C1 control", "a:str\n\xC2\x85\n", 2, 1, "U+0085"},
      {"NUL inside", std::string("a:str\nx\0y\n", 10), 2, 2, "U+0000"},
      {"blank line", "a:int\n1\n\n2\n", 3, 1, "blank line"},
      {"empty line at end", "a:int\n1\n\n", 3, 1, "blank line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = parse_table("t", c.text, "data/t.tsv");
    ASSERT_FALSE(t.ok());
    const Error& e = t.error();
    EXPECT_EQ(e.pos.path, "data/t.tsv");
    EXPECT_EQ(e.pos.line, c.line);
    EXPECT_EQ(e.pos.column, c.column);
    // The position is compared exactly but the message only in part, so the wording around the
    // phrase may change.
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
  }
}

TEST(TableLoader, ReadsFilesWithThePathInErrors) {
  const std::string dir = std::string(COURT_FIXTURES) + "/tables/malformed/";
  auto t = load_table_file("cr", dir + "cr.tsv");
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error().format(), dir + "cr.tsv:3:6: error: carriage return (CR) in a table file");
  // A file that isn't there fails in the same way as a malformed one, with its path in the error.
  auto missing = load_table_file("nope", dir + "nope.tsv");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().pos.path, dir + "nope.tsv");
}

}  // namespace
}  // namespace court::common
