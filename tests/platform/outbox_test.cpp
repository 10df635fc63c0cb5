// The stand-in phone and mailbox: owner-only, newest first, messages gone when they
// expire.
#include "platform/outbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/temp_folder.h"

namespace court::platform {
namespace {

TEST(Outbox, KeepsLiveMessagesPerDestinationNewestFirst) {
  testing::TempDir temp("court_outbox_");
  const std::string path = outbox_path_for((temp.path() / "service.sqlite").string());
  EXPECT_EQ(path, (temp.path() / "outbox.sqlite").string());
  auto box = Outbox::open(path);
  ASSERT_TRUE(box.ok()) << box.error().format();
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_TRUE((*box)->send({"13812345678", "bind_phone", "111111", 100, 700}).ok());
  ASSERT_TRUE((*box)->send({"a@b.cn", "bind_email", "222222", 150, 750}).ok());
  ASSERT_TRUE((*box)->send({"13812345678", "reset_password", "333333", 200, 800}).ok());

  auto phone = (*box)->messages("13812345678", 300);
  ASSERT_TRUE(phone.ok());
  ASSERT_EQ(phone->size(), 2u);
  EXPECT_EQ((*phone)[0].code, "333333");
  EXPECT_EQ((*phone)[0].purpose, "reset_password");
  EXPECT_EQ((*phone)[1].code, "111111");
  EXPECT_EQ((*box)->newest_code("a@b.cn", 300)->value_or(""), "222222");
  // After the first expiry only the newer message is left; after all, none.
  EXPECT_EQ((*box)->messages("13812345678", 700)->size(), 1u);
  EXPECT_FALSE((*box)->newest_code("13812345678", 800)->has_value());
  EXPECT_TRUE((*box)->messages("13900000000", 300)->empty());
}

}  // namespace
}  // namespace court::platform
