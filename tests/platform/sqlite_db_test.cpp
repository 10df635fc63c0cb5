// The SQLite owner: a commit refused because another connection reads does not leave
// the connection stuck inside a transaction.
#include "platform/sqlite_db.h"

#include <gtest/gtest.h>

#include "platform/temp_folder.h"

namespace court::platform {
namespace {

TEST(SqliteDb, ARefusedCommitRollsBackAndTheNextTransactionWorks) {
  platform::testing::TempDir temp("court_sql_");
  const std::string path = (temp.path() / "shared.sqlite").string();
  auto writer = SqliteDb::open(path, 0);
  auto reader = SqliteDb::open(path, 0);
  ASSERT_TRUE(writer.ok() && reader.ok());
  ASSERT_TRUE((*writer)->exec("CREATE TABLE t (v INTEGER)").ok());

  // The reader holds its read lock until it ends its transaction.
  ASSERT_TRUE((*reader)->exec("BEGIN").ok());
  ASSERT_TRUE((*reader)->query_int("SELECT count(*) FROM t").ok());
  {
    SqlTransaction tx(**writer);
    ASSERT_TRUE(tx.started().ok());
    ASSERT_TRUE((*writer)->exec("INSERT INTO t (v) VALUES (?)", {int64_t{1}}).ok());
    EXPECT_FALSE(tx.commit().ok()) << "the reader blocks the commit";
  }
  ASSERT_TRUE((*reader)->exec("COMMIT").ok());

  SqlTransaction again(**writer);
  ASSERT_TRUE(again.started().ok()) << again.started().error().message;
  ASSERT_TRUE((*writer)->exec("INSERT INTO t (v) VALUES (?)", {int64_t{2}}).ok());
  ASSERT_TRUE(again.commit().ok());
  auto sum = (*reader)->query_int("SELECT sum(v) FROM t");
  ASSERT_TRUE(sum.ok() && sum->has_value());
  EXPECT_EQ(**sum, 2) << "only the second write landed";
}

}  // namespace
}  // namespace court::platform
