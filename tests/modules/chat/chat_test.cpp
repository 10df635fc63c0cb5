// The world channel's rules for lines and clips, and the client's held lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/chat/chat_manager.h"
#include "modules/chat/chat_rules.h"

namespace court::modules::chat {
namespace {

// Length is counted in characters, not bytes: sixty "字" take 180 bytes and pass, while sixty-one
// one-byte letters fail. The last case holds two bytes of a three-byte character.
TEST(ChatRules, ALineIsOneToSixtyPrintableCharactersOfUtf8) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {"one character", "好", true},
      {"sixty full-width characters", [] { std::string s; for (int i = 0; i < 60; ++i) s += "字"; return s; }(), true},
      {"markup and formats are just characters", "{newline}%s%d{faceanim,/a01}", true},
      {"empty", "", false},
      {"sixty-one", std::string(61, 'x'), false},
      {"a tab", "a\tb", false},
      {"DEL", "a\x7f", false},
      {"a C1 control", "a\xc2\x85", false},
      {"cut UTF-8", "\xe5\xad", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!text_line_fault(c.text).has_value(), c.ok) << c.name;
}

TEST(ChatRules, AClipsLengthComesFromItsBytes) {
  struct Case {
    size_t bytes;
    int64_t ms;  // -1: refused
  };
  // One second is 32000 bytes, so 96000 gives 3000 ms. The limits are 1 and 15 seconds inclusive,
  // and an odd byte count is refused. SIZE_MAX - 1 is even, so it has to be refused for its size
  // and must not wrap into range.
  const Case cases[] = {{0, -1}, {31998, -1}, {32000, 1000}, {32001, -1}, {96000, 3000},
                        {480000, 15000}, {480002, -1}, {SIZE_MAX - 1, -1}};
  for (const Case& c : cases) {
    ClipLength got = voice_clip_length(c.bytes);
    EXPECT_EQ(got.fault ? -1 : got.ms, c.ms) << c.bytes;
  }
  EXPECT_EQ(shown_seconds(1000), 1);
  // Rounds to the nearest second with halves going up, so 2499 ms shows 2 and 2500 ms shows 3.
  EXPECT_EQ(shown_seconds(2499), 2);
  EXPECT_EQ(shown_seconds(2500), 3);
  EXPECT_EQ(shown_seconds(15000), 15);
}

TEST(ChatManager, KeepsTheNewestLinesOnceEachAndTellsItsListeners) {
  ChatManager chat;
  std::vector<int64_t> heard;
  int h = chat.subscribe([&](const ChatLine& l) { heard.push_back(l.id); });
  // Five lines more than the manager keeps, so ids 1 to 5 drop out and the front becomes 6.
  for (int64_t id = 1; id <= static_cast<int64_t>(ChatManager::kKept) + 5; ++id) chat.add({id, "张三", "话", 0, 0});
  // Id 3 has already left the kept lines and its text differs, yet it must be neither stored nor
  // announced. Looking for repeats among the kept lines alone would let it through.
  chat.add({3, "张三", "again", 0, 0});  // a repeat of an old line
  EXPECT_EQ(chat.world().size(), ChatManager::kKept);
  EXPECT_EQ(chat.world().front().id, 6);
  EXPECT_EQ(chat.world().back().id, static_cast<int64_t>(ChatManager::kKept) + 5);
  EXPECT_EQ(heard.size(), ChatManager::kKept + 5);
  chat.unsubscribe(h);
  chat.add({1000, "张三", "话", 0, 0});
  // The count stays put after unsubscribe, while the line itself is still kept.
  EXPECT_EQ(heard.size(), ChatManager::kKept + 5);
  EXPECT_TRUE(chat.world().back().text == "话" && !chat.world().back().is_voice());
}

}  // namespace
}  // namespace court::modules::chat
