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
  // The process id keeps test programs that run at the same time apart. Two Sandbox objects in one
  // process would share this path, and the first to go would remove the other's folder, so a test
  // keeps to one and lets it end before another is made. The initialiser runs before the
  // constructor's body, which relies on dir being set.
  fs::path dir = fs::temp_directory_path() / ("court_cli_" + std::to_string(::getpid()));
  // Nothing is copied: the sandbox is a cache folder and a few links into the source tree. A file
  // that a command writes under a plain relative name, such as gray.png, lands in the sandbox and
  // goes with it. A path such as tests/fixtures/story/choice.txt reaches the real file through its
  // link, so a command that wrote below res, src or tests would change the source tree itself.
  Sandbox() {
    // Makes dir as well, since cache lies below it, and so has to come before the links, which
    // need their parent folder. run() points XDG_CACHE_HOME at this folder, which keeps the tests
    // away from the user's own cache.
    fs::create_directories(dir / "cache");
    // The links carry the names the folders have in the source tree, so a relative path from the
    // README or from the case table means the same here as at the root of the tree. A relative
    // link target would be looked up from the folder that holds the link, so COURT_SOURCE_DIR has
    // to be an absolute path. A command that needs another top-level folder by relative path needs
    // that folder added to this list.
    for (const char* part : {"res", "src", "tests"}) fs::create_directory_symlink(fs::path(COURT_SOURCE_DIR) / part, dir / part);
  }
  // remove_all() deletes a symbolic link itself and does not follow it, so the source tree behind
  // the links stays whole. As a destructor it also runs when an ASSERT_ leaves the test early.
  ~Sandbox() { fs::remove_all(dir); }
};

using court::testing::Ran;

// Runs `court ARGS` (ARGS as a shell would split them) inside the sandbox.
Ran run(const Sandbox& box, const std::string& args) {
  // args goes in without quotes around it, so that the shell splits it and honours the quotes
  // inside: in activity calendar --at "2026-12-27 20:05" the date and time arrive as one value.
  // For the same reason a $, a > or a ; outside quotes in args would be acted on by the shell. The
  // cd comes first, and the && keeps the command from running in some other folder if it fails.
  // The cache setting stands in front of the program's name and so holds for that one command.
  return court::testing::run_shell("cd '" + box.dir.string() + "' && XDG_CACHE_HOME='" + (box.dir / "cache").string() +
                                   "' '" + COURT_BINARY + "' " + args);
}

// Tells a message that is said once from one that is repeated, which a plain find() cannot do. The
// check on an unreadable data folder uses it to ask for exactly one mention of the path.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search goes on one character after the last hit and not after its end, so overlapping hits
  // count too: "aa" is found twice in "aaa". The loop leaves on npos before at + 1 is worked out,
  // so the position does not wrap round to 0.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Exit code 0 goes with an answered request, 2 with a command line that is not understood, such as
// --sex 2, and 1 with a well-formed one that the data cannot satisfy, such as score 99999. The
// border is each command's own: story --talk 99999 ends with 2. A refusal by the game's rules is
// still an answer, so hero art 10001 --items 21008:1 prints "refused" and ends with 0. Scripts can
// depend on these codes, so a changed code in a row is a changed promise to users.
TEST(CommandLines, ExitCodesAndWhatTheySay) {
  // One sandbox serves all the rows, so what a command leaves behind is there for the later ones,
  // and the order of some rows matters. The dialog confirm row that ticks the box with --device
  // dev records sell for 2026-03-01; the row after it gives no tap and is confirmed at once
  // because of that record. Swapped or run alone, the second would not find it.
  Sandbox box;
  // Several rows may carry the same args to check separate parts of one output, and each of them
  // runs the command again. banquet 299 --stars 1 has two rows, one for the grade it starts from
  // and one for the grade after the star is counted.
  struct Case {
    // Kept as it would be typed after the program's name, quotes included. An argument with spaces
    // or braces needs shell quotes inside the C++ string, as in --look '{4,9},{2,0},{3,0},{5,0}',
    // or the shell would split or expand it.
    std::string args;
    // Compared for equality, so a right message with the wrong code still fails the row.
    int status;
    // A part of the output, not the whole, so a command may print more without failing its row. It
    // can span lines, which also fixes their order. A "\n" in front ties the text to the start of
    // a line, and one at the end ties it to the end: "bound 2000\n" would not match a line that
    // reads bound 20000.
    std::string says;
  };
  // Shared by the rows for table, open, power, run and layout, which have to refuse a wrong region
  // in the same words. The rows use both spellings, --region zh_xx and --region=zh_xx, so both
  // have to lead to this message and to code 2.
  const std::string bad_region = "error: unknown region 'zh_xx' (expected zh_cn or zh_tw)";
  // Many rows sit on a border and show its rule by number. A contest is preliminary at 15:59 and
  // final at 16:00. A banquet total of 29 is grade 1 and 30 is grade 2. With 0 stars 30 points
  // drop by 10 to 20, while 5 stop at 0. With 1 star 299 points gain 10, and 309 is past the 300
  // of the next grade. A group price of 112.5 is charged as 112. Move both sides of such a pair
  // together when the data behind them changes, since one side alone does not fix the border.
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
      {"operate store", 0, "velm.dev.1001 60元宝 6 RMB 10001x60 g6 x4\nvelm.dev.1002 300元宝 30 RMB 10001x300 g30 x4"},
      {"operate store", 0, "velm.dev.1004 1980元宝 198 RMB 10001x1980 g198\n"},
      {"operate store --team i_cn_lark_charge", 0, "pemra.drulk.cn.18 18元礼包 18 RMB 10001x180 c18\n"},
      {"operate store --team a_jp_charge", 0, "no products"},
      {"operate store --team i_us_charge", 1, "error: team i_us_charge is off the code forms"},
      {"operate store x", 2, "error: court operate store takes no words, only --team"},
      {"operate tree", 0, "next 1 price 0\nexchange 10001 not offered\nexchange 10002 not offered"},
      {"operate tree --shakes 2", 0, "next 3 price 20"},
      {"operate tree --shakes 3 --tokens 99", 0, "no shake left\nexchange 10001 times 9\nexchange 10002 not offered"},
      {"operate tree --tokens 100", 0, "exchange 10001 times 10\nexchange 10002 times 1"},
      {"operate param 21 crit_rate", 0, "value_int 0\nvalue_term {1,7000},{2,2000},{5,1000}\nchoice 1 weight 7000"},
      {"operate param 21 below_lev", 0, "value_int 10\nvalue_term \"\""},
      {"operate param 19 free_draw_num", 1, "error: no parameter 'free_draw_num' under type 19"},
      {"operate param 114 lucky_rank", 0, "value_int 10\n"},
      {"operate cat --level 9", 0, "yield 2000\npaid 1 price 10"},
      {"operate cat --level 10 --paid 11", 0, "yield 2000\npaid 11 price 30"},
      {"operate cat --level 11 --paid 2 --lucky 10005", 0, "yield 4000\npaid 2 price 6"},
      {"operate cat --level 11 --lucky 10099", 1, "error: no lucky day 10099"},
      {"operate cat --level 11 --draws 2", 2, "error: --draws needs --seed"},
      {"operate cat", 2, "error: court operate cat takes --level L"},
      {"operate gold 1", 0, "gold 1888"},
      {"operate gold 15", 0, "nothing"},
      {"operate signin 4", 0, "nothing"},
      {"operate tiers 8 10", 0, "tier 1 threshold 10 reward {10001,50},{51011,5},{51002,1}"},
      {"operate tiers 21 10", 1, "error: type 21 is no race with tiers"},
      {"operate places 9", 0, "places 5"},
      {"operate places 114", 0, "place 1 655105\n"},
      {"operate topup 10888,10888,1888", 0, "entrant 2 amount 10888 place 2\nentrant 3 amount 1888 place 9"},
      {"operate topup", 0, "rank 10 limit 1888 {80132,1},{60129,1},{60128,8}\n"},
      {"operate group 10003 19", 0, "percent 60 price 1800 charged 1800 limit 1"},
      {"operate group 10005 15", 0, "percent 75 price 112.5 charged 112 limit 5"},
      {"operate group 10099 1", 1, "error: no group-buy goods 10099"},
      {"operate range 4", 0, "range 4"},
      {"operate range 21", 0, "range 7"},
      {"operate range 0", 1, "error: count 0 falls in no range"},
      {"operate lucky 10005", 0, "jump win_ActivateOperateView_21\nrouter opened ActivateOperateView(21)\nbonus holds"},
      {"operate lucky 10001 --level 39", 0, "no bonus below level 40"},
      {"operate lucky 10012", 1, "error: no lucky day 10012"},
      {"operate tab LuckyCat", 0, "tab 21 LuckyCat ActivateOperateLuckyCatView"},
      {"operate tab 21 --running 19", 0, "not running 21\ntab 19 Sign ActivateOperateSignView"},
      {"operate tab Nowhere --running 19", 0, "no tab Nowhere\ntab 19"},
      {"operate nothing", 2, "error: court operate has no verb 'nothing'"},
      {"operate tree --shakes x", 2, "error: --shakes takes a whole number from 0, not 'x'"},
      {"run --store-team i_us_charge", 2, "error: --store-team i_us_charge: a store team is charge_team_test, 14_dev_ios or i|a_REGION[_WORD]_charge (regions cn, tw, jp, xm)"},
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
      {"hero show 20017", 0, "  暗卫获得额外被动技能{newline}暗卫属性提升{newline}开放前缘忆梦副本《一骑当千》"},
      {"hero show 20001", 0, "no texts"},
      {"hero show 20076", 1, "no hero 20076 (heroes are 20001-20075)"},
      {"hero show", 2, "error: court hero show takes one hero id"},
      {"hero awake --class 2 --level 4 --steps 36", 0, "next opening of level 5: 21012x26 (attributes)"},
      {"hero awake --class 3 --level 7", 0, "next step 1/57: 21010x8"},
      {"hero awake --class 1 --level 8", 0, "top"},
      {"hero awake --class 1", 0, "attributes none"},
      {"hero awake --class 1 --steps 14", 0, "attributes {1,1092},{2,168},{3,168}"},
      {"hero awake --class 1 --steps 15", 1, "--steps 15 is beyond level 0's 14 steps"},
      {"hero awake 20001 --class 1", 2, "error: court hero awake takes one hero id or --class C"},
      {"hero awake --class 4", 2, "error: --class takes a whole number from 1 to 3, not '4'"},
      {"hero art 10001 --items 20005:1", 0, "fed: level 4 exp 43 value 570"},
      {"hero art 10001 --items 20005:1 --lucky", 0, "gained 160 bonus 32 dropped 0"},
      {"hero art 10001 --level 49 --exp 9999 --items 20901:3", 0, "used 20901x1 kept 20901x2"},
      {"hero art 10004 --items 20901:1 --role-level 79", 0, "refused: the art opens at level 80"},
      {"hero art 10001 --items 21008:1", 0, "refused: item 21008 feeds no art"},
      {"hero art 10001 --level 50 --items 20001:1", 0, "refused: the art is at the top"},
      {"hero art 10009", 1, "no art 10009 (arts are 10001-10008)"},
      {"hero art 10001 --items 20005", 2, "error: --items takes ID:N,... not '20005'"},
      {"hero power 20017 --awake 1,0 --arts 10001:4", 0, "before buffs {1,1897},{2,195},{3,195},{4,7},{5,14},{6,14},{7,14},{8,14}"},
      {"hero power 20017 --awake 8,0", 0, "awake {1,38029},{2,4277},{3,4277},{4,363},{5,880},{6,880},{7,880},{8,725},{9,500},{10,500}"},
      {"hero power 20017 --awake 1,19", 1, "--awake 1,19 is no awakening level 0-8 with its steps"},
      {"hero power 20017 --arts 10010:1", 1, "no art 10010 (arts are 10001-10008)"},
      {"hero nosuch", 2, "error: court hero has no subcommand 'nosuch' (show, awake, art, power, study, fate, buff)"},
      {"hero study --break 4", 0, "open pages: 1"},
      {"hero study --break 20", 0, "open pages: 1,2,3,4"},
      {"hero study --lit 1001", 0, "lightable: 1111 page 1 cost 21022x16,21023x2 gives {2,250}"},
      {"hero study --break 5", 0, "lightable: 2001 page 2 cost 21022x132,21023x4 gives {1,500}"},
      {"hero study --lit 1001,1101,1103", 0, "attributes: {1,750},{3,250}"},
      {"hero study --lit 1005", 1, "error: no study node 1005"},
      {"hero study --break 31", 1, "error: breakthrough level 31 is outside 0 to 30"},
      {"hero study --lit 1001,x", 2, "error: 'x' in '1001,x' is not a node id"},
      {"hero fate --star 6", 0, "fate 10018: 0 of 10 lit, next 18001"},
      {"hero fate --lit 10001:2", 0, "fate 10001: 2 of 11 lit, next 1003 天玑 cost 21006x7, total {1,354},{2,177}"},
      {"hero fate --lit 10004:1", 1, "error: fate 10004 is not open at star level 1"},
      {"hero fate --lit 10019:0 --star 6", 1, "error: no fate 10019 in fate_open_limit"},
      {"hero fate --lit 10001:12", 1, "error: fate 10001 has 11 stars, not 12"},
      {"hero fate --star 7", 1, "error: star level 7 is outside 1 to 6"},
      {"hero buff 10003,10008@1", 0, "ended 10003 at 1 (replaced by 10008)"},
      {"hero buff 30001,30002", 0, "active at 0: 30001 until 60,30002 until 60"},
      {"hero buff 10007,10002 --attrs 2:2000", 0, "role values: 2:1600"},
      {"hero buff 10005 --after 9 --attrs 8:500", 0, "hero values: 8:450"},
      {"hero buff 10025 --sex 1", 0, "look: 10025 {4,10},{2,0},{3,0},{5,0}"},
      {"hero buff 10025 --after 30", 0, "look: none"},
      {"hero buff 10001,10006,10002", 0, "flags: world_chat face palace_chat"},
      {"hero buff 80001", 0, "look: none"},
      {"hero buff 99999", 1, "error: no buff 99999 in buff_base"},
      {"hero buff 10003@x", 2, "error: '10003@x' in '10003@x' is not ID[@MINUTE]"},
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
      {"contest phase --at \"2026-12-27 15:59\"", 0, "phase preliminary\ncontest 2026-12-27 12:00, final 2026-12-27 16:00"},
      {"contest phase --at \"2026-12-27 16:00\"", 0, "phase final\n"},
      {"contest phase --at \"2026-12-29 09:00\"", 0, "phase results\ncontest 2026-12-27 12:00"},
      {"contest phase --at \"2026-12-29 9:00\"", 2, "error: --at takes"},
      {"contest band 10003 1999", 0, "bound 2000\n"},
      {"contest band 10003 5000", 0, "bound 100000\n"},
      {"contest band 10003 100000", 0, "bound 100000\n"},
      {"contest band 10007 100", 1, "error: 10007 is no rater to back"},
      {"contest answer 51001 3000 700", 0, "time score 0, bonus 0, total 3000\n"},
      {"contest answer 51001 3004 120 --best", 0, "time score 480, bonus 600, total 4084\n"},
      {"contest answer 50001 3000 0", 1, "error: 50001 is not in the question pool"},
      {"contest buy 1", 0, "price {10001,20}\nrefused: VIP 0 buys no flowers\nlimit 53 after 1 purchases\n"},
      {"contest buy 50 --egg --vip 4", 0, "allowed: grants 5 eggs"},
      {"contest buy 51 --vip 4", 0, "refused: VIP 4 buys at most 50 purchases of flowers"},
      {"contest buy 197 --vip 5", 0, "price {10001,1000}\nallowed: grants 5 flowers\nlimit 1033 after 197 purchases\n"},
      {"contest buy 198 --vip 5", 1, "error: fashion_match_popularity_buy has no purchase 198"},
      {"contest buy 0", 2, "error: buy takes"},
      {"contest reward 1 4", 0, "rank 4: {10023,70},{51009,4}\n"},
      {"contest reward 1 11", 0, "rank 11: {10023,60},{51009,4}\n"},
      {"contest reward 1 40", 0, "rank 40: {10023,40},{51009,2}\n"},
      {"contest reward 3 0", 0, "rank 0 (unplaced): {10023,30},{51009,1}\n"},
      {"contest reward 2 11", 0, "none\n"},
      {"contest reward 4 1", 2, "error: reward takes"},
      {"contest", 2, "error: court contest takes"},
      {"adventure npcs", 0, "npc 10012 pos 100,100 pool 10001 talk 小主随我走一遭"},
      {"adventure npcs", 0, "\nnpc 0 pos none pool 10005 talk 小主与我同游一番，便能得些饰品与手持物的材料。\n"},
      {"adventure pool 10005", 0, "pool 10005 npc none: 10006 10010 10014 10018 10022 10026 50001\n"},
      {"adventure pool 10003", 0, "pool 10003 npc 10018: 10004 10008 10012 10016 10020 10024\n"},
      {"adventure pool 10006", 1, "error: no pool 10006"},
      {"adventure event 10002", 0, "event 10002 type 1 talk 20002\nquestion 1: answer 3\nquestion 2: answer 2\nquestion 3: answer 1\n"},
      {"adventure event 10014", 0, "talk 20014\nquestion 1: answer 1\n"},
      {"adventure event 50001", 0, "event 50001 type 5 talk 0\nno dialogue\n"},
      {"adventure event 99", 1, "error: no event 99"},
      {"adventure yield 10018", 0, "items 11030,11031,11032,11033,11034,11035,11036,11037 count 2\n"},
      {"adventure yield 10018 --matched --lucky", 0, "count 6\n"},
      {"adventure yield 10034 --lucky", 0, "items 11050,11051,11052,11053,11054,12000,12001,12002,12003,12004 count 3\n"},
      {"adventure yield 0", 1, "error: NPC 0 yields nothing"},
      {"adventure draw 0 --seed 1", 1, "error: no NPC 0 stands in the scene"},
      {"adventure draw 10012 --seed 7 --count 2", 0, "draw 2: event "},
      {"adventure draw 10012", 2, "error: court adventure draw needs --seed N"},
      {"adventure draw 10012 --seed 7 --count 0", 2, "error: --count takes 1 to 1000, not '0'"},
      {"adventure event 10005 --lucky", 2, "error: --matched and --lucky go with yield"},
      {"adventure event x", 2, "error: an id is a whole number from 0, not 'x'"},
      {"adventure event", 2, "error: court adventure event takes one id"},
      {"adventure npcs 1", 2, "error: court adventure npcs takes no id"},
      {"adventure frob", 2, "error: court adventure has no verb 'frob'"},
      {"story --talk adventure:20005 --pick 2,2", 0, "picked 2\nline 小主: 风筝该归谁？\ntap\nchoice 1: 归我自己"},
      {"banquet 0", 0, "points 0 grade 1 如意三阶\nnext 30\npool 40001,40003,40009,40010\nbuys 1 at VIP 0\n"},
      {"banquet 29 --vip 3", 0, "points 29 grade 1 如意三阶\nnext 30\npool 40001,40003,40009,40010\nbuys 1 at VIP 3\n"},
      {"banquet 30 --vip 4 --stars 0", 0, "grade 2 如意二阶\nnext 80\n"},
      {"banquet 30 --vip 4 --stars 0", 0, "buys 2 at VIP 4\nafter 0 stars: points 20 grade 1 如意三阶\n"},
      {"banquet 299 --stars 1", 0, "grade 5 玉衡二阶\nnext 300\n"},
      {"banquet 299 --stars 1", 0, "after 1 stars: points 309 grade 6 玉衡一阶 promoted\n"},
      {"banquet 300 --vip 19", 0, "pool 40002,40004,40005,40006,40007,40009,40011,40013,40014,40015,40016,40017,40019,"
                                  "40020,40021,40022,40023,40024,40025,40026\nbuys 8 at VIP 19\n"},
      {"banquet 1300 --vip 20 --stars 3", 0, "next none (the top grade)\n"},
      {"banquet 1300 --vip 20 --stars 3", 0, "buys 8 at VIP 20\nafter 3 stars: points 1330 grade 12 天翔一阶\n"},
      {"banquet 5 --stars 0", 0, "after 0 stars: points 0 grade 1"},
      {"banquet -1", 2, "error: points take a whole number from 0 to 1000000000, not '-1'"},
      {"banquet 5 --stars 4", 2, "error: --stars takes 0 to 3, not '4'"},
      {"banquet 5 --vip 100", 2, "error: --vip takes 0 to 99, not '100'"},
      {"banquet", 2, "error: court banquet takes one points total"},
  };
  // Goes through the rows in the order they are written, which the rows that build on an earlier
  // one need. The checks inside are EXPECT_, so one failing row does not hide the results of those
  // after it.
  for (const Case& c : cases) {
    // A new process for each row: nothing is carried from one to the next in memory, just through
    // files in the sandbox.
    Ran r = run(box, c.args);
    // The rows have no names, so the message gives the command line and the full output. That is
    // enough to repeat the command by hand and to see what it said instead.
    EXPECT_EQ(r.status, c.status) << "court " << c.args << "\n" << r.output;
    // find() returns npos when the text is nowhere in the output. Answers and error lines are
    // looked for in the same r.output, so run_shell() has to gather both. This check is made even
    // if the code was wrong, so a failing row shows both differences at once.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << "court " << c.args << "\n" << r.output;
  }
  // The shader note names only what was left out.
  EXPECT_EQ(run(box, "shader UI_Gray --png gray.png --uniform gray_val=1").output.find("note:"), std::string::npos);
  // A folder that can not be read is said once, not once per check.
  EXPECT_EQ(count(run(box, "check --data /nonexistent").output, "/nonexistent"), 1u);
}

// Every `build/court ...` line of the README's examples runs as written.
TEST(CommandLines, EveryReadmeExampleRuns) {
  // Lies at the same path as the sandbox of the test above, which is gone by the time this one is
  // built. Examples therefore start without the files and device records that the case table made,
  // and can rely just on what earlier examples leave.
  Sandbox box;
  // Read straight from the source tree, because README.md is not among the things the sandbox
  // links to.
  std::ifstream readme(fs::path(COURT_SOURCE_DIR) / "README.md");
  // A stream that failed to open counts as false. Without this stop the loop would read nothing,
  // and the test would end by blaming the README for showing no commands instead of saying that it
  // could not be read.
  ASSERT_TRUE(readme) << "README.md";
  std::string line;
  int examples = 0;
  // getline() takes the newline off, so the arguments cut out below end with the last character of
  // the line. The loop ends at the end of the file, and a last line without a newline is still
  // read.
  while (std::getline(readme, line)) {
    // Four spaces are what Markdown takes for a code block. A command inside a sentence, or one
    // indented otherwise, is not run, so an example has to be written in this form to be tested.
    // The space at the end keeps a longer program name from matching and lets the arguments start
    // right after the prefix.
    const std::string lead = "    build/court ";
    // With 0 as its starting point rfind() can match at the very start of the line or not at all,
    // so this asks whether line begins with lead and does not search the rest of it.
    if (line.rfind(lead, 0) != 0) continue;
    // The program's name is cut off because run() puts COURT_BINARY in its place; the sandbox has
    // no build folder. lead is 16 characters long, so from "    build/court help" the word "help"
    // is left.
    std::string args = line.substr(lead.size());
    // Cuts off a remark that follows the command after two spaces: "help  # the commands" becomes
    // "help", followed by no spaces. The first such place counts, so an argument in quotes must
    // not hold two spaces and a # itself. A # with one space before it is not cut here.
    if (size_t hash = args.find("  #"); hash != std::string::npos) args.resize(hash);
    // Counted before the command runs, so a failing example counts as found and the check after
    // the loop speaks of the README's form alone.
    ++examples;
    // All examples share the one sandbox and run from the top of the README down, so an example
    // may use a file that an earlier one wrote, but not the other way round.
    Ran r = run(box, args);
    // The README's examples have to succeed: one that is meant to show an error would fail here
    // with its 1 or 2. What they print is not compared, so a remark in the README about the output
    // can go stale unnoticed by this test.
    EXPECT_EQ(r.status, 0) << "README: build/court " << args << "\n" << r.output;
  }
  // Guards the search itself. If the README's indent or the program's path changed, no line would
  // match lead, and without this check the test would pass having run nothing.
  EXPECT_GT(examples, 0) << "the README shows no command line";
}

}  // namespace
