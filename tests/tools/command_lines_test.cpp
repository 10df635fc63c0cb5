// The command as a user meets it: command lines with their exit codes and a line of
// their output, and every command line the README shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/run_shell.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, with the source tree's data beside it so relative
// paths of the README work; removed at the end.
struct Sandbox {
  fs::path dir = fs::temp_directory_path() / ("court_cli_" + std::to_string(::getpid()));
  Sandbox() {
    fs::create_directories(dir / "cache");
    for (const char* part : {"res", "src", "tests"}) fs::create_directory_symlink(fs::path(COURT_SOURCE_DIR) / part, dir / part);
  }
  ~Sandbox() { fs::remove_all(dir); }
};

using court::testing::Ran;

// Runs `court ARGS` (ARGS as a shell would split them) inside the sandbox.
Ran run(const Sandbox& box, const std::string& args) {
  return court::testing::run_shell("cd '" + box.dir.string() + "' && XDG_CACHE_HOME='" + (box.dir / "cache").string() +
                                   "' '" + COURT_BINARY + "' " + args);
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CommandLines, ExitCodesAndWhatTheySay) {
  Sandbox box;
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const std::string bad_region = "error: unknown region 'zh_xx' (expected zh_cn or zh_tw)";
  const std::vector<Case> cases = {
      {"--help", 0, "commands:"},
      {"help", 0, "  check    "},
      {"-h", 0, "'court COMMAND --help'"},
      {"", 2, "usage: court COMMAND"},
      {"nosuch", 2, "error: unknown command 'nosuch'"},
      {"help table", 0, "usage: court table NAME"},
      {"run --help", 0, "--fresh"},
      {"check --help", 0, "exit status: 0 no faults"},
      {"table --help", 0, "--key K"},
      {"layout -h", 0, "MODULE: res/ui/<folder>/<name>"},
      {"open --help", 0, "--region zh_cn|zh_tw"},
      {"power --help", 0, "usage: court power"},
      {"shader --help", 0, "UI_OutLine"},
      {"wearable --help", 0, "--tags"},
      {"inherit --help", 0, "usage: court inherit --from DIR --to DIR"},
      {"inherit --from a", 2, "error: court inherit needs --from DIR and --to DIR"},
      {"inherit --from a --to a", 2, "error: --from and --to must be two device folders"},
      {"inherit --from a --to b extra", 2, "error: court inherit takes no words, only options"},
      {"wearable 10004", 0, "10004: garment, part type 4 衣服, sex 0, family 1000, twin 10014 (has a row)"},
      {"wearable 10004", 0, "where to get: 时装制作 win_FashionView_craft: locked FashionView (feature 10001): 到达2级可开启时装"},
      {"wearable 10004 --region zh_tw", 0, "part type 4 衣服"},
      {"wearable 110304", 1, "110304: makeup, part type 9 粉底, sex 0, family 1103, twin 110314 (no row)"},
      {"wearable 7", 1, "7: shape-only, decodes to no part type, no row"},
      {"wearable 100021", 1, "100021: makeup, decodes to no part type, no row"},
      {"wearable 10021 --sex 1", 0, "tag 201 清纯 #9e7ed8: 600"},
      {"wearable 10004 --sex 1", 0, "tag 3 沉稳 #6dabce: 285"},
      {"wearable --tags", 0, "  tag 15 圣洁 #9e7ed8"},
      {"figure --help", 0, "--wear ID,..."},
      {"figure --sex 0", 0, "\n500 -2.0 0 16 role/clothes/0/10004/clothes_1.png 10004 4\n"},
      {"figure --sex 0", 0, "\n900 18.0 754 16 role/hair/0/10001/hair_1.png 10001 1\n"},
      {"figure --sex 1 --wear 11251,11252,11253,11254,11255,120014 --pose 20001", 0,
       "role/clothes/1/11274/clothes_1.png 11274 4\n"},
      {"figure --sex 1 --wear 11251,11252,11253,11254,11255,120014 --pose 20001", 0, " 111014 9\n"},
      {"figure --sex 0 --look '{4,9},{2,0},{3,0},{5,0}'", 0, "role/clothes/0/5/clothes_3.png 9 4\n"},
      {"figure --sex 0 --face", 0, "role/brows_big/0/"},
      {"figure --npc 10005", 0, "1 3.0 22 16 npc/10005/npc_1.png 10005 0\n"},
      {"figure --sex 0 --wear 10011", 1, "error: --wear: 10011 is drawn for sex 1, not 0"},
      {"figure --sex 0 --wear 10001,10021", 1, "error: --wear: two items of part type 1: 10001 and 10021"},
      {"figure --sex 0 --wear 12345", 1, "error: --wear: 12345 has no shape record"},
      {"figure --sex 0 --wear 10001,,10004", 1, "error: --wear: '10001,,10004' is not a list of item ids"},
      {"figure --sex 0 --pose 20001", 1, "error: --pose: 20001 is a pose of sex 1"},
      {"figure --sex 0 --pose 30001", 1, "error: --pose: 30001 is no pose"},
      {"figure --sex 0 --look '{4,9'", 1, "error: --look: '{4,9':"},
      {"figure --npc 99999", 1, "error: --npc: 99999 has no figure pictures"},
      {"figure", 2, "error: court figure takes --sex for a role or --npc for an NPC, one of them"},
      {"figure --sex 2", 2, "error: --sex takes 0 (female) or 1 (male), not '2'"},
      {"figure --npc 10005 --wear 10001", 2, "error: --wear, --pose, --look and --face are for a role's figure"},
      {"figure --sex 0 --size 10x10", 2, "error: --size and --scale go with --png"},
      {"wearable", 2, "error: court wearable takes one or more item ids, or --tags"},
      {"wearable 10004 --tags", 2, "error: court wearable takes one or more item ids, or --tags"},
      {"wearable x1", 2, "error: 'x1' is not an item id"},
      {"wearable 10004 --sex 2", 2, "error: --sex takes 0 (female) or 1 (male), not '2'"},
      {"wearable 10004 --level 0", 2, "error: --level needs a role level from 1"},
      {"story --help", 0, "usage: court story (--talk"},
      {"story --talk 10003", 0, "line 司仪女官: 请选一位最能讨皇上欢心的评委支持，初赛结束时可得积分。\ntap\nclosed ended"},
      {"story --talk 10001 --role 林婉", 0, "shutup npc 10005\nwalk-in role from 3\narrived role\nline 林婉: "},
      {"story --talk 10005", 0, "bg 10027\nwalk-in npc 10005 from 2\narrived npc 10005\nline "},
      {"story --talk 10003 --tap-at 1:StoryView/Node/btn_skip", 0, "walk-in npc 10005 from 2\ntap\nclosed skipped"},
      {"story --file tests/fixtures/story/choice.txt --pick 2", 0, "choice 1: 御花园\nchoice 2: 回宫\ntap\npicked 2"},
      {"story --file tests/fixtures/story/malformed.txt", 1, "tests/fixtures/story/malformed.txt:2:5: error: 'bg' takes no key 'dir'"},
      {"story --sections tests/fixtures/story/sections.tsv", 0, "section end 第一节 played\ntap\nwalk-in npc 10005"},
      {"story --sections tests/fixtures/story/sections.tsv --leave", 0, "section end 第一节 played\ntap\nclosed left"},
      {"story --talk 99999", 2, "error: no source holds dialogue 99999"},
      {"story --talk 10003 --file x", 2, "error: court story takes one of --talk, --file and --sections"},
      {"story --talk 10003 --pick 4", 2, "error: --pick needs choices 1 to 3"},
      {"score --help", 0, "usage: court score SUBJECT"},
      {"score 10004", 0, "stars 3: success, dialogue 30017"},
      {"score 10004 10004", 0, "    occasion 7 舞蹈: 1140 x 3 = 3420"},
      {"score 10003 10345", 0, "    bonus: 300"},
      {"score 10005 10301", 0, "stars 0: failure, dialogue 30023"},
      {"score 10005 10301", 0, "score 1827"},
      {"score 10004 --sex 1", 0, "  10211 踏歌·发, part type 1 发型"},
      {"score 99999", 1, "error: subject 99999 has no row in fashion_score_score_base"},
      {"score 10004 10004 10384", 1, "error: item 10384 is a second item of part type 4 (after 10004)"},
      {"score 10004 10393", 1, "error: item 10393 is worn by sex 1, not 0"},
      {"score 10004 8001", 1, "error: item 8001 is a shape-only id, not a catalogue item"},
      {"score 10004 10010", 1, "error: item 10010 is no wearable item id"},
      {"score 10004 10024", 1, "error: item 10024 has no catalogue row"},
      {"score", 2, "error: court score takes a subject id"},
      {"score 10004 --sex x", 2, "error: --sex takes 0 (female) or 1 (male), not 'x'"},
      {"activity formula \"175/10000*Lev*Lev*Lev\" --level 13", 0, "38.4475 -> 38"},
      {"activity formula \"3/0\" --level 1", 2, "error: formula:2: division by 0"},
      {"activity formula \"25*Lev\" --level 101", 2, "error: --level takes a level 1-100, not '101'"},
      {"activity tasks --level 12", 0, "10008 领取官品俸禄1次 type 1 points 10 experience 140 lead 0 support 0"},
      {"activity calendar --at \"2026-12-27 20:05\" --level 20", 0, "3 明争暗斗 周一、三、五、日|20:00-20:15 running open"},
      {"activity calendar --at \"2026-12-26 10:00\" --level 20", 0, "4 科举 周六|10:00-22:00 running from level 30 jump none"},
      {"activity calendar --at 2026-12-27", 2, "error: --at takes \"YYYY-MM-DD HH:MM\""},
      {"activity prompt 7 --level 50", 0, "7 华服大赛 received; OK opens fashionContests"},
      {"activity prompt 5 --level 64", 0, "5 华服大赛 not received below level 65"},
      {"activity prompt 77 --level 64", 1, "error: no join prompt 77"},
      {"activity achievement 10002 --value 30", 0, "等级达到25/25 finished"},
      {"activity achievement 1 --value 3", 1, "error: no achievement 1"},
      {"activity tiers --points 99", 0, "1001 100 not reached"},
      {"activity nosuch", 2, "error: unknown activity query 'nosuch'"},
      {"fashion item 10001 --quality 2 --exp 500", 0, "attributes: role {1,1435}, heroes {101,540}"},
      {"fashion item 10001 --exp 120", 0, "next level: 41 more experience"},
      {"fashion item 10005 --quality 5", 0, "step-up: final"},
      {"fashion item 10006", 0, "attributes: role none, heroes none"},
      {"fashion item 10002 --quality 3", 0, "step-up to quality 4: {11052,10},{11053,5}"},
      {"fashion item 10001 --exp 9999999", 0, "next level: none (level 40 takes no more)"},
      {"fashion item 12345", 1, "error: item 12345 has no row in fashion_base"},
      {"fashion item 10001 --quality 6", 2, "error: --quality takes a whole number from 0 to 5, not '6'"},
      {"fashion item", 2, "error: court fashion item takes one item id"},
      {"fashion nosuch", 2, "error: court fashion has no subcommand 'nosuch'"},
      {"fashion", 2, "usage: court fashion"},
      {"run --seed x", 2, "error: --seed takes a whole number from 0, not 'x'"},
      {"fashion return 70002 --draws 1000 --seed 7", 0, "  10504: 84 (8.40 %)"},
      {"fashion return 70007 --sex 1", 0, "  part type 4: 10634 墨舞青笙·衣, price 2400, weight 2174, token 82114"},
      {"fashion return 70018", 1, "error: no returning suit 70018"},
      {"fashion return 70002 --draws 10", 2, "error: --draws and --seed go together"},
      {"fashion return 70002 --sex 2", 2, "error: --sex takes 0 or 1, not '2'"},
      {"fashion box 49", 0, "box level 1, 49 of 50 experience, next level 1 more"},
      {"fashion box 50 --sex 1", 0, "unlocked for sex 1: 10 makeup ids: 100011,100511,100512,100513,100515,100012,100516,"},
      {"fashion box 113599", 0, "box level 44, 5159 of 5160 experience, next level 1 more"},
      {"fashion box 999999", 0, "box level 45 (the top), experience 999999 fed"},
      {"fashion box 0 --vip 12", 0, "face slots at VIP 12: 1,2,3,4,5,6\nface slot 7 for sale: 50 gold"},
      {"fashion box 0 --bought 6", 1, "error: slot 6 is not for sale"},
      {"fashion box -1", 2, "error: experience is a whole number from 0, not '-1'"},
      {"fashion item 10504 --vip 7", 0, "return: suit 70002, price 3060 at VIP 7, weight 877, token 82004"},
      {"fashion custom 11801,11802,11803,11804", 0, "custom set 70056: score 530, tier 0 of 5"},
      {"fashion custom 11821,11822,11823,11824,11825", 0, "custom set 70056: score 2865, tier 3 of 5"},
      {"fashion custom 11841,11861", 0, "  part type 1: 11841 (650)"},
      {"fashion custom 11811,11812,11813,11814,11815", 0, "bonus {2,90},{7,10}"},
      {"fashion custom 11801,11811", 1, "error: the pieces belong to the custom sets 70056 and 80056; list one set's"},
      {"fashion custom 10001", 1, "error: 10001 is no option of a custom set"},
      {"fashion custom 11801,", 2, "error: '' in '11801,' is not a wearable id"},
      {"fashion item 11655 --vip 15 --at \"2018-11-23 00:00\"", 0, "recipe: not offered, limit VIP 15 (met)"},
      {"fashion item 10221 --vip 6", 0, "shop: position 6, from VIP 7 (closed), price 0 of 10001 at VIP 6 (90%, list 0)"},
      {"run --at \"2026-02-30 10:00\"", 2, "error: --at takes \"YYYY-MM-DD HH:MM\", not '2026-02-30 10:00'"},
      {"table activate_base --nope", 2, "error: unknown option --nope (see court table --help)"},
      {"table activate_base --region zh_xx", 2, bad_region},
      {"open win_HeroView --region=zh_xx", 2, bad_region},
      {"power \"{1,10}\" --region=zh_xx", 2, bad_region},
      {"run --region zh_xx", 2, bad_region},
      {"layout res/ui/login/login --region=zh_xx", 2, bad_region},
      {"table nickname_name_part --key=1", 0, "1\t1\t李"},
      {"table activate_base --key 10001", 1, "is a list table; --key needs a keyed table"},
      {"table activate_base --key", 2, "error: option --key needs a value (K)"},
      {"open win_HeroView --level 5 --region zh_tw", 0, "locked HeroView (feature 10002)"},
      {"guide --level 40 --done 14,40", 0, "step 42: lev_40 holds guide_14 holds"},
      {"guide --done 14 --level 4", 0, "step 40: lev_4 holds guide_14 holds"},
      {"guide --screen 2000x750", 0, "would start: step 14"},
      {"guide --level 4 --done 14", 0, "would start: step 40"},
      {"guide --level 0", 2, "error: --level needs a whole number from 1, not '0'"},
      {"guide --done 14,x", 2, "error: --done needs step numbers joined by commas"},
      {"guide --screen 20", 2, "error: --screen: "},
      {"guide extra", 2, "error: court guide takes no positional arguments"},
      {"layout res/ui/login/login.layout", 0, "GUIButton btn_quick_login"},
      {"layout ./res/ui/login/login.layout --region zh_tw", 0, "GUIButton btn_quick_login"},
      {"shader UI_Gray --png gray.png", 0, "note: uniform gray_val was not given and is 0"},
      {"shader UI_Gray --png=gray.png --uniform gray_val=1", 0, "wrote gray.png"},
      {"check --data /nonexistent", 1, "/nonexistent"},
      {"run --script res", 2, "is a folder, not a file"},
      {"run --script no_such_script", 2, "there is no script no_such_script"},
      {"run --account-road qq", 2, "error: --account-road takes game or kesta"},
      {"outbox --help", 0, "usage: court outbox DESTINATION"},
      {"outbox 13812345678", 0, "no messages"},
      {"outbox mei@court.cn", 0, "no messages"},
      {"outbox 23812345678", 2, "error: '23812345678' is no phone number (11 digits from 1) or e-mail address"},
      {"outbox", 2, "error: court outbox takes one phone number or e-mail address"},
      {"dialog --help", 0, "KIND: confirm --message T"},
      {"dialog confirm --message 确定 --tap CfmBox/Node/btn_ok", 0, "  the tap landed on CfmBox/Node/btn_ok\nconfirmed\n"},
      {"dialog confirm --message m --tap CfmBox/Node/btn_close", 0, "declined"},
      {"dialog confirm --message m --key sell --date 2026-03-01 --device dev "
       "--tap 'CfmBox/Node/node_tip/ck_box CfmBox/Node/btn_ok'", 0, "confirmed\nrecorded sell for 2026-03-01"},
      {"dialog confirm --message m --key sell --date 2026-03-01 --device dev", 0,
       "confirmed at once: sell chosen on 2026-03-01"},
      {"dialog confirm --message m --key Sell", 1, "per-day key 'Sell' is not [a-z0-9_]{1,64}"},
      {"dialog confirm --message m --date 2026-02-30", 2, "--date takes YYYY-MM-DD"},
      {"dialog confirm", 2, "usage: court dialog"},
      {"dialog items '{10000,5},{10001,2}' --tap ComItemGetView/Node/node_mid/btn_ok", 0, "txt_count"},
      {"dialog items '{10000,5}' --tap @10,10", 0, "  the tap landed on ComItemGetView/panel_block"},
      {"dialog items ''", 1, "needs at least one item"},
      {"dialog optsuc polish", 1, "error: unknown operation 'polish'"},
      {"dialog optsuc levelup --changes '{15,1,2}'", 1, "attribute 15 is not an attribute id"},
      {"dialog optsuc breach --hero 李白 --level 30 --tap @5,5", 0, "closed"},
      {"dialog rules 1", 1, "rule_tips has no row 1"},
      {"dialog rules 1 --data tests/fixtures/component --tap @100,100", 0, "closed"},
      {"dialog frame no_such_frame", 1, "window title frame 'no_such_frame' is not registered"},
      {"dialog frame title_bg_3 --tap Window/WindowFrame/Node/node_right_top/btn_close", 0, "closed"},
      {"dialog nosuch", 2, "error: unknown dialog 'nosuch'"},
      {"effect --help", 0, "--mount KEY"},
      {"effect 10001_daoguang1 --battle", 0, "rate: 36 frames per second (in battle)"},
      {"effect 10001_daoguang1 --battle --for 300", 0, "224 ms: ended"},
      {"effect 20001_yinxiangzi", 0, "sheet 4: res/effect/20001_yinxiangzi_4.png RGBA4444 (placeholder)"},
      {"effect 20001_yinxiangzi", 0, "no row"},
      {"effect 10001_../x", 1, "is not an effect id"},
      {"effect --mount white_horse", 0, "mount white_horse: RGBA4444, 1 sheet"},
      {"effect --mount White", 1, "is not a mount key"},
      {"effect", 2, "usage: court effect"},
  };
  for (const Case& c : cases) {
    Ran r = run(box, c.args);
    EXPECT_EQ(r.status, c.status) << "court " << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << "court " << c.args << "\n" << r.output;
  }
  // The shader note names only what was left out.
  EXPECT_EQ(run(box, "shader UI_Gray --png gray.png --uniform gray_val=1").output.find("note:"), std::string::npos);
  // A folder that can not be read is said once, not once per check.
  EXPECT_EQ(count(run(box, "check --data /nonexistent").output, "/nonexistent"), 1u);
}

// Every `build/court ...` line of the README's examples runs as written.
TEST(CommandLines, EveryReadmeExampleRuns) {
  Sandbox box;
  std::ifstream readme(fs::path(COURT_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(readme) << "README.md";
  std::string line;
  int examples = 0;
  while (std::getline(readme, line)) {
    const std::string lead = "    build/court ";
    if (line.rfind(lead, 0) != 0) continue;
    std::string args = line.substr(lead.size());
    if (size_t hash = args.find("  #"); hash != std::string::npos) args.resize(hash);
    ++examples;
    Ran r = run(box, args);
    EXPECT_EQ(r.status, 0) << "README: build/court " << args << "\n" << r.output;
  }
  EXPECT_GT(examples, 0) << "the README shows no command line";
}

}  // namespace
