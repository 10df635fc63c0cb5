// Hostile inputs to every reader: each gets its positioned error (or, for an overlong
// `type`, its transcript line), and costs no more memory than a fixed multiple of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/client.h"
#include "app/run_script.h"
#include "base/clock.h"
#include "common/data_manager.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "common/notation.h"
#include "peak_memory.h"
#include "platform/device_storage.h"
#include "platform/login_update_mgr.h"
#include "platform/temp_folder.h"

namespace court {
namespace {

constexpr size_t kMiB = size_t(1) << 20;

// A layout nested `levels` deep below its root, one plain node per level.
std::string nested_layout(int levels) {
  std::string text = "GUINode Node\n";
  for (int d = 1; d <= levels; ++d) text += std::string(static_cast<size_t>(d) * 2, ' ') + "GUINode n\n";
  return text;
}

struct Hostile {
  const char* what;
  std::function<std::string()> input;
  // Reads the input; returns the error it gets (or the line that reports it).
  std::function<std::string(const std::string&)> read;
  std::string expected;  // what that error or line begins with
  size_t per_input_byte;  // the most it may hold at once: this many bytes per input byte,
  size_t allowance;       // ... and this many besides
};

class HostileInputs : public ::testing::Test {
 protected:
  static std::string error_of(const Status& s) { return s.ok() ? "accepted" : s.error().format(); }
  template <class T>
  static std::string error_of(const Result<T>& r) {
    return r.ok() ? "accepted" : r.error().format();
  }

  // Runs each case and checks its error and its peak memory.
  void check(const std::vector<Hostile>& cases) {
    for (const Hostile& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string input = c.input();
      std::string got;
      size_t peak = 0;
      {
        testing::PeakMemory memory;
        got = c.read(input);
        peak = memory.peak();
      }
      EXPECT_EQ(got.substr(0, c.expected.size()), c.expected);
      EXPECT_LE(got.size(), 512u) << "a bounded message";
      EXPECT_LE(peak, input.size() * c.per_input_byte + c.allowance) << "of " << input.size() << " input bytes";
    }
  }
};

TEST_F(HostileInputs, EachReaderRefusesAtItsPositionWithABoundedMessageAndBoundedMemory) {
  auto frames = common::load_sprite_frames(COURT_SOURCE_DIR);
  ASSERT_TRUE(frames.ok()) << frames.error().format();
  auto layout = [&](const std::string& text) {
    return error_of(common::Layout::parse(text, "h.layout", "res/ui/h/h", *frames, nullptr));
  };
  const std::string k40(40, 'K');
  // A header that promises many fields over many short lines: a loader that reserved
  // rows x fields cells from the line count took 2 GB for this 249 KB file.
  auto wide_table = [] {
    std::string text;
    for (int f = 0; f < 5000; ++f) text += (f ? "\t" : "") + std::string("f") + std::to_string(f) + ":int";
    text += "\n";
    for (int r = 0; r < 100000; ++r) text += "1\n";
    return text;
  };
  auto table = [](const std::string& t) { return error_of(common::parse_table("h", t, "h.tsv")); };
  check({
      {"wide table", wide_table, table, "h.tsv:2:2: error: row has 1 cells, the header has 5000", 8, kMiB},
      {"huge header cell", [] { return std::string(64 * kMiB, 'h') + "\n"; }, table,
       "h.tsv:1:1: error: header cell '" + std::string(40, 'h'), 2, kMiB},
      {"deep layout", [] { return nested_layout(1000); }, layout,
       "h.layout:66:131: error: nested 65 levels deep; a layout nests at most 64", 0, kMiB},
      {"huge token in a layout", [] { return "GUINode Node\n  " + std::string(64 * kMiB, 'K') + " a\n"; }, layout,
       "h.layout:2:3: error: unknown node kind '" + k40 + "…'", 0, kMiB},
      {"huge value in a layout",
       [] { return "GUINode Node\n  GUINode a tag=" + std::string(64 * kMiB, '9') + "\n"; }, layout,
       "h.layout:2:17: error: expected an integer, got '" + std::string(40, '9') + "…'", 0, kMiB},
      {"huge notation token", [] { return "{1," + std::string(64 * kMiB, '7') + "}"; },
       [](const std::string& t) { return error_of(common::read_notation(t)); },
       "error: number out of range", 0, kMiB},
      {"NUL in a script", [] { return std::string("tap LoginView\0/Missing\n", 23); },
       [](const std::string& t) { return error_of(app::parse_script(t, "h.script")); },
       "h.script:1:14: error: control character 0x00 in a script line (only TAB may stand there)", 0, kMiB},
      {"huge word in a script", [] { return std::string(64 * kMiB, 'w') + "\n"; },
       [](const std::string& t) { return error_of(app::parse_script(t, "h.script")); },
       "h.script:1:1: error: unknown step '" + std::string(40, 'w') + "…' (tap, type, ", 0, kMiB},
      {"huge version in a manifest",
       [] { return "court-update-manifest 1\nversion\t" + std::string(64 * kMiB, 'v') + "\n"; },
       [](const std::string& t) { return error_of(platform::parse_update_manifest(t, "m.txt")); },
       "m.txt:2:9: error: bad version \"" + std::string(40, 'v') + "…\"", 2, kMiB},
      {"huge line in device storage",
       [] { return "court-device-storage 1\n" + std::string(64 * kMiB, 'k') + "\n"; },
       [](const std::string& t) { return error_of(platform::parse_device_storage(t, "d.txt")); },
       "d.txt:2:1: error: expected key<TAB>value", 3, kMiB},
  });
}

// Typing a gigantic text into a box with a maximum length: the box keeps what fits,
// the transcript says so, and nothing holds the text more than a few times over.
TEST_F(HostileInputs, AnOverlongTypeIsCutAndSaidSoInBoundedMemory) {
  platform::testing::TempDir temp("court_hostile_");
  ManualClock clock{0, 86400 * 20000 + 9 * 3600};
  app::ClientSettings s;
  s.device_dir = (temp.path() / "device").string();
  s.service_file = (temp.path() / "service" / "service.db").string();
  s.hash_cost = localservice::HashCost::lowest();
  auto client = app::Client::create(clock, s);
  ASSERT_TRUE(client.ok()) << client.error().format();
  std::vector<std::string> lines;
  app::Runner runner(**client, clock, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE((*client)->start().ok());
  auto to_form = app::parse_script("step 5000\ntap LoginView/Node/node_not_login/btn_user_login\n", "h");
  ASSERT_TRUE(to_form.ok());
  ASSERT_TRUE(runner.run(*to_form, "h").ok());

  const std::string box = "LoginView/Node/node_acct_login/img_acct_login_name_bg/edit_box";
  check({{"overlong type", [&] { return "type " + box + " " + std::string(64 * kMiB, 'n') + "\n"; },
          [&](const std::string& t) {
            auto steps = app::parse_script(t, "h");
            if (!steps.ok()) return steps.error().format();
            if (auto st = runner.run(*steps, "h"); !st.ok()) return st.error().format();
            return lines.back();
          },
          "type " + box + ": \"" + std::string(16, 'n') + "\" (cut to 16 characters)", 3, kMiB}});
}

}  // namespace
}  // namespace court
