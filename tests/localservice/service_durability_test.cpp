// The service's file keeps every committed answer after a crash: a write-ahead log
// synced at every commit, on every connection the store opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "localservice/service_store.h"

namespace court::localservice {
namespace {

TEST(ServiceDurability, TheStoreLogsAheadAndSyncsEveryCommit) {
  const auto dir = std::filesystem::temp_directory_path() / ("court_durability_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "service.db").string();
  for (int open = 0; open < 2; ++open) {  // a new file, then the same file again
    SCOPED_TRACE(open);
    auto store = ServiceStore::open(path, 1000);
    ASSERT_TRUE(store.ok()) << store.error().format();
    auto db = (*store)->db();
    auto mode = db->prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.ok());
    ASSERT_TRUE(*mode->step());
    EXPECT_EQ(mode->column_text(0), "wal");
    EXPECT_EQ(**db->query_int("PRAGMA synchronous"), 2);  // FULL
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace court::localservice
