// The stand-in resource updater: manifest, version check, stepped progress, end, failure.
#include "platform/login_update_mgr.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "temp_folder.h"

namespace court::platform {
namespace {

// Drives LoginUpdateMgr on hand-moved time against a manifest in a per-test folder, and judges it
// by the progress reports it sends. settings() fixes the base version, the bytes per step and the
// time per step, so the percentages a test expects follow from plain arithmetic. run() starts an
// updater, then advances clock_ and ticks scheduler_ until it has finished, and hands back the
// reports in order. A manifest has to be on disk before run(), unless its absence is the case
// under test. A DeviceStorage given to two updaters in turn carries the installed version from the
// first to the second.
class UpdateMgrTest : public testing::TempFolder {
 protected:
  // source_folder is left alone here, so a test that wants the files checked against a folder sets
  // it on the returned copy. Without it the download test reaches its end although no res files
  // exist.
  UpdateSettings settings() {
    UpdateSettings s;
    s.base_version = "1.0.0";
    s.manifest_path = (dir_ / "manifest.txt").string();
    s.bytes_per_step = 300;
    // run() moves the clock by 50 ms per tick, half a step, so a single tick does not jump over a
    // whole step.
    s.step_ms = 100;
    return s;
  }
  // Runs the updater to its end, gathering every report.
  std::vector<UpdateProgress> run(LoginUpdateMgr& mgr) {
    // The callback below fills this local by reference, so the updater has to send its reports
    // while run() is still looping.
    std::vector<UpdateProgress> got;
    mgr.start([&](const UpdateProgress& p) { got.push_back(p); });
    EXPECT_TRUE(got.empty()) << "reported inside start()";
    // 1000 ticks of 50 ms are 50 seconds of clock time. An updater that never finishes then fails
    // the caller's check of the last stage instead of hanging the test.
    for (int i = 0; i < 1000 && !mgr.finished(); ++i) {
      clock_.advance_ms(50);
      scheduler_.tick();
    }
    return got;
  }

  // Must stay above scheduler_, which is built from it: members are initialised in the order of
  // their declaration.
  ManualClock clock_;
  engine::Scheduler scheduler_{clock_};
};

const char* kManifest = "court-update-manifest 1\nversion\t1.2.0\nfile\tres/a.png\t500\nfile\tres/b.png\t500\n";

TEST_F(UpdateMgrTest, DownloadsANewerVersionWithRisingPercentThenEnds) {
  write("manifest.txt", kManifest);
  auto storage = DeviceStorage::open((dir_ / "device").string());
  ASSERT_TRUE(storage.ok());
  // &*storage points into the result object, so storage has to outlive both updaters of this test.
  LoginUpdateMgr mgr(scheduler_, settings(), &*storage);
  auto reports = run(mgr);
  ASSERT_GE(reports.size(), 4u);
  EXPECT_EQ(reports.front().stage, UpdateStage::checking);
  EXPECT_EQ(reports.back().stage, UpdateStage::done);
  EXPECT_EQ(reports.back().percent, 100);
  std::vector<int> percents;
  for (const auto& r : reports) {
    if (r.stage == UpdateStage::downloading) {
      percents.push_back(r.percent);
      EXPECT_EQ(r.current_version, "1.0.0");
      EXPECT_EQ(r.newest_version, "1.2.0");
      EXPECT_EQ(r.bytes_total, 1000);
      EXPECT_EQ(r.files_total, 2);
    }
  }
  // The 0 comes before any bytes have moved. Steps of 300 bytes out of 1000 then give 300, 600 and
  // 900, and the last step has 100 bytes left, so it lands on 100 rather than 120.
  EXPECT_EQ(percents, (std::vector<int>{0, 30, 60, 90, 100}));
  // The installed version is kept: the next start has nothing to fetch.
  EXPECT_EQ(mgr.installed_version(), "1.2.0");
  LoginUpdateMgr next(scheduler_, settings(), &*storage);
  auto second = run(next);
  // Two reports leave no room for a row of download steps: the stored 1.2.0 is as new as the
  // manifest's version.
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second.back().stage, UpdateStage::done);
  EXPECT_EQ(second.back().current_version, "1.2.0");
}

TEST_F(UpdateMgrTest, FailuresAreReported) {
  // error_part is looked for inside the reported error, so a case can leave out the path of the
  // temporary folder in front of it.
  struct Case {
    const char* what;
    const char* manifest;  // nullptr: no file
    bool with_source;
    const char* error_part;
  };
  // Positions are line:column from 1, and a tab fills one column: "version" and its tab take
  // columns 1 to 8, so the bad value stands at 9. Columns count characters, not bytes. 图片 is two
  // characters of three UTF-8 bytes each, so its -4 stands at 9, where counting bytes would give
  // 13.
  const Case cases[] = {
      {"no manifest", nullptr, false, "cannot read update manifest"},
      {"bad manifest", "court-update-manifest 1\nversion\tone\n", false, "manifest.txt:2:9: error: bad version"},
      {"bad size", "court-update-manifest 1\nversion\t2.0\nfile\tx\t-4\n", false, ":3:8: error: bad file size"},
      {"column after a wide name", "court-update-manifest 1\nversion\t2.0\nfile\t图片\t-4\n", false,
       ":3:9: error: bad file size"},
      // Two sizes that each fit would overflow the progress's total.
      {"sizes past the total", "court-update-manifest 1\nversion\t2.0\nfile\tx\t9223372036854775807\nfile\ty\t1\n",
       false, ":4:8: error: the files add up to more bytes than a download holds"},
      {"file missing from the server", kManifest, true, "cannot download res/a.png: missing"},
  };
  for (const Case& c : cases) {
    // All cases share one folder, so a manifest left by the case before has to go first. remove()
    // does nothing when the file is absent, as in the first round.
    std::filesystem::remove(dir_ / "manifest.txt");
    if (c.manifest) write("manifest.txt", c.manifest);
    auto s = settings();
    // Nothing in this test creates the server folder, so the manifest's first file is already
    // missing.
    if (c.with_source) s.source_folder = (dir_ / "server").string();
    LoginUpdateMgr mgr(scheduler_, s);
    auto reports = run(mgr);
    ASSERT_FALSE(reports.empty()) << c.what;
    EXPECT_EQ(reports.back().stage, UpdateStage::failed) << c.what;
    EXPECT_NE(reports.back().error.find(c.error_part), std::string::npos) << c.what << ": " << reports.back().error;
    EXPECT_EQ(mgr.installed_version(), "1.0.0");
  }
}

TEST_F(UpdateMgrTest, ASourceFolderMustHoldEveryFileAtItsSize) {
  write("manifest.txt", kManifest);
  write("server/res/a.png", std::string(500, 'a'));
  // One byte short of the manifest's 500, while a.png fits, so the error has to name b.png.
  write("server/res/b.png", std::string(499, 'b'));
  auto s = settings();
  s.source_folder = (dir_ / "server").string();
  LoginUpdateMgr mgr(scheduler_, s);
  auto reports = run(mgr);
  EXPECT_EQ(reports.back().stage, UpdateStage::failed);
  EXPECT_NE(reports.back().error.find("res/b.png: size differs"), std::string::npos);
  write("server/res/b.png", std::string(500, 'b'));
  // A new updater is used because the first has already ended as failed.
  LoginUpdateMgr again(scheduler_, s);
  EXPECT_EQ(run(again).back().stage, UpdateStage::done);
}

TEST(UpdateVersion, DottedDecimalsCompareByNumber) {
  // As text, 1.10.0 would sort before 1.9.0; compared by number, 10 is more than 9.
  EXPECT_LT(*parse_version("1.9.0"), *parse_version("1.10.0"));
  // When one version is the beginning of the other, the shorter one is the lesser, so 1.2 and
  // 1.2.0 are not equal.
  EXPECT_LT(*parse_version("1.2"), *parse_version("1.2.0"));
  for (const char* bad : {"", "1..2", "1.a", "-1", "1.2 "}) EXPECT_FALSE(parse_version(bad)) << bad;
}

}  // namespace
}  // namespace court::platform
