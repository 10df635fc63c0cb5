// The service file's schema steps: a file made by an earlier version is brought up to
// date step by step, each step in its own transaction, and nothing in it is lost.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "localservice/service_fixture.h"
#include "modules/fashion/starting_outfit.h"

namespace court::localservice::testing {
namespace {

// The file as the first version of the service wrote it: its store's tables at
// user_version 1, and the role tables its role store created on first use.
constexpr const char* kVersionOne[] = {
    "CREATE TABLE accounts ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
    " quick INTEGER NOT NULL, verified INTEGER NOT NULL DEFAULT 0, last_zone INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE devices (digest TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id))",
    "CREATE TABLE sessions ("
    " token TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), opened INTEGER NOT NULL)",
    "CREATE TABLE zone_groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    "CREATE TABLE zones ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL, state INTEGER NOT NULL, is_new INTEGER NOT NULL,"
    " group_id INTEGER NOT NULL REFERENCES zone_groups(id), second_label TEXT NOT NULL)",
    "INSERT INTO zone_groups VALUES (1, '1-4区'), (2, '5-8区')",
    "INSERT INTO zones VALUES (1, '1区 琼华宫', 1, 0, 1, '人气'), (2, '2区 长春宫', 2, 0, 1, '繁忙'),"
    " (3, '3区 永寿宫', 3, 0, 1, '爆满'), (4, '4区 储秀宫', 4, 0, 1, '维护中'), (5, '5区 翊坤宫', 1, 1, 2, '新服推荐')",
    "INSERT INTO accounts (id, name, password_hash, quick, last_zone) VALUES (1, 'old_timer', 'x', 0, 2)",
    "PRAGMA user_version = 1",
};
// These rows hang on the ones above: role 7 belongs to account 1 in zone 2, so they can only run
// after kVersionOne's inserts. The roles table has no review_mode and nothing for worn items,
// which is what the later steps must supply for a row that already exists.
constexpr const char* kVersionOneRoles[] = {
    "CREATE TABLE roles ("
    " id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " zone_id INTEGER NOT NULL REFERENCES zones(id), name TEXT NOT NULL, career INTEGER NOT NULL,"
    " sex INTEGER NOT NULL, level INTEGER NOT NULL DEFAULT 1, guides TEXT NOT NULL DEFAULT '',"
    " grade INTEGER NOT NULL DEFAULT 0, gradeup INTEGER NOT NULL DEFAULT 0, vip_level INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (account_id, zone_id), UNIQUE (zone_id, name))",
    "CREATE TABLE zone_visits ("
    " account_id INTEGER NOT NULL REFERENCES accounts(id), zone_id INTEGER NOT NULL REFERENCES zones(id),"
    " seq INTEGER NOT NULL, PRIMARY KEY (account_id, zone_id))",
    "INSERT INTO roles (id, account_id, zone_id, name, career, sex, level, guides) VALUES (7, 1, 2, '旧人', 2, 1, 9, '14')",
    "INSERT INTO zone_visits VALUES (1, 2, 1)",
};

class SchemaTest : public ServiceFixture {
 protected:
  // Runs the statements in order over a connection of its own that is gone when the call returns,
  // before a store opens the file. A failed ASSERT here leaves only this helper; the test that
  // called it goes on.
  void write(const std::vector<std::string>& statements) {
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok()) << db.error().format();
    for (const std::string& sql : statements) {
      auto st = (*db)->exec(sql);
      ASSERT_TRUE(st.ok()) << sql << ": " << st.error().format();
    }
  }
  std::vector<std::string> version_one(bool with_roles) const {
    std::vector<std::string> out(std::begin(kVersionOne), std::end(kVersionOne));
    // The role tables go in before the last statement, so that setting user_version stays the
    // final one. Without them the file is one where no role was ever made.
    if (with_roles) out.insert(out.end() - 1, std::begin(kVersionOneRoles), std::end(kVersionOneRoles));
    return out;
  }
  // Reads over a second connection, so it sees only what the store has committed. A failure is
  // recorded and gives -1, which no count or version checked here can equal.
  int64_t query(const std::string& sql) {
    auto db = SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    if (!db.ok()) return -1;
    auto n = (*db)->query_int(sql);
    EXPECT_TRUE(n.ok() && n->has_value()) << sql;
    return n.ok() && n->has_value() ? **n : -1;
  }
  std::set<std::string> columns(const std::string& table) {
    auto db = SqliteDb::open(db_path_, 200);
    std::set<std::string> out;
    if (!db.ok()) return out;
    auto stmt = (*db)->prepare("SELECT name FROM pragma_table_info(?)", {std::string_view(table)});
    if (!stmt.ok()) return out;
    while (true) {
      auto row = stmt->step();
      if (!row.ok() || !*row) break;
      out.insert(stmt->column_text(0));
    }
    return out;
  }
};

TEST_F(SchemaTest, AFileOfTheFirstVersionGetsTheLaterStepsAndKeepsItsRows) {
  for (bool with_roles : {false, true}) {
    SCOPED_TRACE(with_roles ? "a first-version file with a role" : "a first-version file before any role");
    // Both passes share one path; without the removal the second pass would stop at its first
    // CREATE TABLE. The store of the pass before has gone out of scope by now.
    std::filesystem::remove(db_path_);
    write(version_one(with_roles));
    auto store = ServiceStore::open(db_path_, 200);
    ASSERT_TRUE(store.ok()) << store.error().format();
    // The steps must run to the newest one, whatever its number. The next check only guards that
    // steps 2 and 3 exist at all.
    EXPECT_EQ(query("PRAGMA user_version"), ServiceStore::schema_version());
    EXPECT_GE(ServiceStore::schema_version(), 3);
    EXPECT_TRUE(columns("roles").count("review_mode"));
    EXPECT_TRUE(columns("zone_visits").count("seq"));
    // The five zones come from the first-version file itself, so a seed run again over them would
    // either fail or change this count.
    EXPECT_EQ(query("SELECT count(*) FROM zones"), 5) << "the seed ran once";
    auto old = (*store)->account_by_name("old_timer");
    ASSERT_TRUE(old.ok() && old->has_value());
    EXPECT_EQ((*old)->last_zone, 2);
    RoleStore roles(*(*store)->db());
    auto role = roles.role(1, 2);
    ASSERT_TRUE(role.ok()) << role.error().format();
    // A role that does not exist is an ok answer with an empty optional, not an error; that is the
    // expected result of the pass without roles.
    EXPECT_EQ(role->has_value(), with_roles);
    if (with_roles) {
      EXPECT_EQ((*role)->name, "旧人");
      EXPECT_EQ((*role)->level, 9);
      EXPECT_EQ((*role)->guides, std::vector<int>{14});
      // The old row was written without this column, so the value read here is the one the
      // migration gave it.
      EXPECT_FALSE((*role)->review_mode);
      // Worn items were not kept then: the old (male) role wears the starting outfit.
      EXPECT_EQ((*role)->worn, modules::fashion::starting_outfit(1));
    }
    // Opening again runs nothing more.
    store = ServiceStore::open(db_path_, 200);
    ASSERT_TRUE(store.ok()) << store.error().format();
    EXPECT_EQ(query("SELECT count(*) FROM zones"), 5);
  }
}

TEST_F(SchemaTest, AStepThatFailsLeavesTheStepsBeforeItDone) {
  // A first-version file whose roles table, made by hand, already has the column the
  // third step adds: that step fails, the second stays done.
  std::vector<std::string> sql = version_one(true);
  // Placed as in version_one(): after the roles table exists and before user_version is set to 1.
  // The file still claims version 1 though it holds a column of a later step.
  sql.insert(sql.end() - 1, "ALTER TABLE roles ADD COLUMN review_mode INTEGER NOT NULL DEFAULT 0");
  write(sql);
  auto store = ServiceStore::open(db_path_, 200);
  ASSERT_FALSE(store.ok());
  // The text carries the path, the number of the failed step and SQLite's own message, so the
  // whole chain of error wrapping is fixed here.
  EXPECT_EQ(store.error().format(),
            "error: " + db_path_ + ": schema step 3: database: duplicate column name: review_mode");
  // The version moves on with each step: from 1, step 2 commits and records 2, then step 3 fails
  // and its transaction takes nothing along. A later open would start again at step 3.
  EXPECT_EQ(query("PRAGMA user_version"), 2);
  EXPECT_EQ(query("SELECT count(*) FROM roles"), 1);
}

TEST_F(SchemaTest, AFileOfALaterSchemaIsRefusedAndLeftAlone) {
  // Taken from the current version, so the test holds as steps are added.
  const int later = ServiceStore::schema_version() + 1;
  write({"CREATE TABLE accounts (id INTEGER PRIMARY KEY)", "PRAGMA user_version = " + std::to_string(later)});
  auto store = ServiceStore::open(db_path_, 200);
  ASSERT_FALSE(store.ok());
  EXPECT_EQ(store.error().format(), "error: " + db_path_ + ": made by a later version of the service (schema step " +
                                        std::to_string(later) + "; this one knows " +
                                        std::to_string(later - 1) + ")");
  EXPECT_EQ(query("PRAGMA user_version"), later);
  // An INTEGER PRIMARY KEY gets no index of its own, so the hand-made accounts table is the only
  // entry. Any table created before the refusal would raise the count.
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master"), 1);
  // The service stays up and answers with a fault.
  start();
  // start() uses the same path, so the service meets the same refusal while it is built. It keeps
  // the error and can still be called.
  ASSERT_TRUE(service_->store_error().has_value());
  // The empty secret is replaced by a well-formed new one, so the fault comes from the store and
  // not from the request.
  EXPECT_EQ(quick("").reason(), service::Reason::service_fault);
}

}  // namespace
}  // namespace court::localservice::testing
