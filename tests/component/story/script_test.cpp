// The script reader: statements read, and each fault at its line and column.
#include "component/story/script.h"

#include <gtest/gtest.h>

namespace court::component::story {
namespace {

// One row of the table: a script with either its statement count or the position and wording of
// its fault. `message_part` decides which half counts: null means the script must read, and `line`
// and `column` then stay 0 and unchecked.
struct ReadCase {
  const char* name;
  const char* text;
  size_t statements;  // when it reads
  int line;           // when it fails: the fault's position
  int column;
  const char* message_part;
};

TEST(StoryScriptTest, ReadsOrPointsAtTheFault) {
  // Lines and columns count from 1. A bad key or value is pointed at itself: in bg_{res=1,dir=2}
  // the key dir starts at column 11, and in sound_{res="1"} the opening quote is column 12. Rules
  // that weigh a statement's keys against each other, such as talk beside anim, point at the
  // statement's start, column 1.
  const ReadCase cases[] = {
      {"shortest", "end", 0, 0, 0, nullptr},
      {"npc line", "npc_{npcid=10005,anim=\"movein\",dir=2};\nnpc_{talk=\"小主，请。\"};\nend", 2, 0, 0, nullptr},
      {"shutup sametime", "role_{anim=\"movein\",dir=3};\nrole_{talk=\"好\"};\nrole_{anim=\"shutup\"}_sametime;\nend", 3, 0, 0, nullptr},
      {"choice", "select_{sel1=\"去\",sel2=\"不去\"};\nend", 1, 0, 0, nullptr},
      {"end with ;", "sound_{res=1};\nend;", 0, 2, 4, "nothing may follow"},
      {"no end", "sound_{res=1};\nbg_{res=2}", 0, 2, 1, "does not end with \"end\""},
      {"empty", "", 0, 1, 1, "does not end with \"end\""},
      {"after end", "end\nsound_{res=1}", 0, 1, 4, "nothing may follow"},
      {"unknown actor", "sound_{res=1};\nmusic_{res=2};\nend", 0, 2, 1, "unknown actor 'music'"},
      {"key its actor lacks", "bg_{res=1,dir=2};\nend", 0, 1, 11, "'bg' takes no key 'dir'"},
      {"key twice", "bg_{res=1,res=2};\nend", 0, 1, 11, "given twice"},
      {"unquoted text", "npc_{npcid=1,talk=hello};\nend", 0, 1, 19, "must be a text in double quotes"},
      {"text for an integer", "sound_{res=\"1\"};\nend", 0, 1, 12, "must be an integer"},
      {"another anim", "role_{anim=\"jump\"};\nend", 0, 1, 12, "\"movein\" or \"shutup\""},
      {"talk and anim", "role_{talk=\"a\",anim=\"shutup\"};\nend", 0, 1, 1, "not both"},
      {"movein without dir", "role_{anim=\"movein\"};\nend", 0, 1, 1, "needs 'dir'"},
      {"dir without movein", "role_{talk=\"a\",dir=3};\nend", 0, 1, 1, "only with anim"},
      {"no res", "black_{};\nend", 0, 1, 8, "expected a key"},
      {"npc before npcid", "npc_{talk=\"a\"};\nend", 0, 1, 1, "before any 'npcid'"},
      {"quote inside a text", "role_{talk=\"a\"b\"};\nend", 0, 1, 14, "double quote inside"},
      {"line break inside a text", "role_{talk=\"a\nb\"};\nend", 0, 1, 14, "not closed on its line"},
      {"carriage return", "bg_{res=1};\r\nend", 0, 1, 12, "carriage return"},
      {"trailing word", "bg_{res=1}_later;\nend", 0, 1, 11, "unexpected text"},
      {"sel3 without sel2", "select_{sel1=\"a\",sel3=\"c\"};\nend", 0, 1, 1, "'sel3' needs 'sel2'"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = read_script(c.text);
    if (!c.message_part) {
      // Asserted because the next line reads through `s`. A failure here ends the whole test, so
      // later rows do not run.
      ASSERT_TRUE(s.ok()) << s.error().format();
      EXPECT_EQ(s->statements.size(), c.statements);
      continue;
    }
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().pos.line, c.line) << s.error().message;
    EXPECT_EQ(s.error().pos.column, c.column) << s.error().message;
    // A fragment is enough, so the wording around it can change without touching the table.
    EXPECT_NE(s.error().message.find(c.message_part), std::string::npos) << s.error().message;
  }
}

// The talk holds two full-width commas. Neither may be taken for the ASCII comma between settings,
// or the text would be cut short.
TEST(StoryScriptTest, AFullWidthCommaStaysInsideItsSetting) {
  auto s = read_script("npc_{npcid=10005,talk=\"小主，华服大赛，开始了\"};\nend");
  ASSERT_TRUE(s.ok()) << s.error().format();
  ASSERT_EQ(s->statements.size(), 1u);
  EXPECT_EQ(*s->statements[0].talk, "小主，华服大赛，开始了");
  EXPECT_EQ(s->statements[0].npc_id, 10005);
}

// The reader carries the id forward: statement 0 names 7, so statement 1 has `npc_id` 7 too, while
// `names_npc` still tells a written id from an inherited one.
TEST(StoryScriptTest, AnNpcWithoutIdActsOnTheLastNamed) {
  auto s = read_script("npc_{npcid=7,anim=\"movein\",dir=2};\nnpc_{talk=\"a\"};\nnpc_{anim=\"shutup\"}_sametime;\nend");
  ASSERT_TRUE(s.ok()) << s.error().format();
  EXPECT_TRUE(s->statements[0].names_npc);
  EXPECT_FALSE(s->statements[1].names_npc);
  EXPECT_EQ(s->statements[1].npc_id, 7);
  EXPECT_TRUE(s->statements[2].sametime);
  EXPECT_EQ(s->statements[2].line, 3);
}

TEST(StoryScriptTest, ErrorsStandAtTheCellOrTheFile) {
  const SourcePos cell{"src/data/fashion_match_talk.tsv", 4, 7};
  auto from_cell = read_script_cell("bg_{res=1};\nbg_{dir=1};\nend", cell);
  ASSERT_FALSE(from_cell.ok());
  EXPECT_EQ(from_cell.error().format(),
            "src/data/fashion_match_talk.tsv:4:7: error: 'bg' takes no key 'dir' (script line 2, column 5)");
  auto from_file = read_script_file("bg_{res=1};\nbg_{dir=1};\nend", "story.txt");
  ASSERT_FALSE(from_file.ok());
  EXPECT_EQ(from_file.error().format(), "story.txt:2:5: error: 'bg' takes no key 'dir'");
}

}  // namespace
}  // namespace court::component::story
