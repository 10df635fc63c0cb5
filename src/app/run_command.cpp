// `court run`: folders, options and the run.
#include "app/run_command.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/client.h"
#include "app/run_script.h"
#include "app/shots.h"
#include "base/clock.h"
#include "platform/device_status.h"
#include "platform/device_storage.h"

namespace court::app {

// Both arguments may be null or empty, as an unset variable gives. A relative XDG_CACHE_HOME is
// passed over rather than reported, so "cache" with HOME "/home/u" gives "/home/u/.cache".
std::optional<std::filesystem::path> cache_dir(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home && *xdg_cache_home && std::filesystem::path(xdg_cache_home).is_absolute()) {
    return std::filesystem::path(xdg_cache_home);
  }
  if (home && *home) return std::filesystem::path(home) / ".cache";
  return std::nullopt;
}

// The text is split at the first 'x', and each side must then be a whole number by itself.
// "1334x750" gives 1334 and 750, while "10x20x30" leaves "20x30" as the height, where reading
// stops at the second 'x', so it is refused.
Result<engine::Size> parse_screen(std::string_view text) {
  size_t x = text.find('x');
  auto bad = [&] { return Error("--screen takes WxH, both from 1 to 8192 (\"" + std::string(text) + "\")"); };
  if (x == std::string_view::npos) return bad();
  int w = 0, h = 0;
  std::string_view ws = text.substr(0, x), hs = text.substr(x + 1);
  auto rw = std::from_chars(ws.data(), ws.data() + ws.size(), w);
  auto rh = std::from_chars(hs.data(), hs.data() + hs.size(), h);
  // from_chars reports success on a number followed by other characters, so the end pointers are
  // compared too. A number too large for int comes back as an error code and takes the same way
  // out as a missing side.
  if (ws.empty() || hs.empty() || rw.ec != std::errc() || rh.ec != std::errc() || rw.ptr != ws.data() + ws.size() ||
      rh.ptr != hs.data() + hs.size() || w < 1 || h < 1 || w > 8192 || h > 8192) {
    return bad();
  }
  return engine::Size{static_cast<double>(w), static_cast<double>(h)};
}

// An empty string counts as not given. This has to run before run_state_files and run_client,
// which derive further paths from both fields.
void apply_default_folders(RunOptions& options, const std::filesystem::path& cache) {
  if (options.device_dir.empty()) options.device_dir = (cache / "court" / "device").string();
  if (options.service_file.empty()) options.service_file = (cache / "court" / "service" / "service.db").string();
}

// Paths are listed whether or not the files exist; run_client skips the ones that are not there. A
// file newly kept beside the service has to be added here, or --fresh would leave it behind.
std::vector<std::filesystem::path> run_state_files(const RunOptions& options) {
  std::filesystem::path service(options.service_file);
  std::vector<std::filesystem::path> files = {std::filesystem::path(options.device_dir) / platform::DeviceStorage::kFileName,
                                              service};
  // SQLite's side files, and the stand-in resource server's manifest beside the service.
  for (const char* side : {"-wal", "-shm", "-journal"}) files.push_back(service.string() + side);
  files.push_back(service.parent_path() / "update_manifest.txt");
  // The account platform's file (and its side files), the key it shares with the
  // service, and the stand-in phone and mailbox.
  std::filesystem::path kesta = options.platform_file.empty() ? service.parent_path() / "kesta.db"
                                                              : std::filesystem::path(options.platform_file);
  files.push_back(kesta);
  for (const char* side : {"-wal", "-shm", "-journal"}) files.push_back(kesta.string() + side);
  files.push_back(service.parent_path() / "platform_ticket.key");
  files.push_back(service.parent_path() / "outbox.sqlite");
  return files;
}

Result<std::vector<ScriptStep>> read_script(const std::string& file) {
  std::error_code ec;
  // A folder gets its own test because opening one as a stream can succeed on some systems and
  // fail only at the read. The error_code overloads keep a file system failure from throwing.
  if (std::filesystem::is_directory(file, ec)) return Error("the script " + file + " is a folder, not a file");
  if (!std::filesystem::exists(file, ec)) return Error("there is no script " + file);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  // Inserting a stream buffer that yields no characters sets the fail bit on `ss`, so an empty
  // file lands in this branch as well as a failed read. The size then tells the two apart.
  if (!in || !(ss << in.rdbuf())) {
    // An empty file reads as no bytes, which is a script of no steps.
    if (!in || std::filesystem::file_size(file, ec) != 0) return Error("cannot read the script " + file);
  }
  return parse_script(ss.str(), file);
}

int run_client(const RunOptions& options, const std::function<void(const std::string&)>& out,
               const std::function<void(const std::string&)>& err) {
  // Removal comes before Client::create, so the client starts without the old state. The first
  // file that can't be removed ends the run with 1; those before it in the list are already gone.
  if (options.fresh) {
    for (const std::filesystem::path& f : run_state_files(options)) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(f, ec)) continue;
      out("court run: --fresh removes " + f.string());
      std::filesystem::remove(f, ec);
      if (ec) {
        err("error: cannot remove " + f.string() + ": " + ec.message());
        return 1;
      }
    }
  }
  std::error_code ec;
  std::filesystem::path service_dir = std::filesystem::path(options.service_file).parent_path();
  if (!service_dir.empty()) std::filesystem::create_directories(service_dir, ec);
  if (ec) {
    err("error: cannot make the service folder " + service_dir.string() + ": " + ec.message());
    return 1;
  }

  // The script is read before the client boots, so a mistake on its last line stops the run with 2
  // before any step has played.
  std::vector<ScriptStep> steps;
  if (!options.script_file.empty()) {
    auto parsed = read_script(options.script_file);
    if (!parsed.ok()) {
      err(parsed.error().format());
      return 2;
    }
    steps = std::move(parsed).value();
  }

  // Phases of the road end at the first transcript line that starts with their mark.
  struct Phase {
    const char* name;
    const char* ends_at;
    double ms = -1;
  };
  Phase road[] = {{"login", "login state node_login"},
                  {"zone", "zone picked"},
                  {"role", "entered zone"},
                  {"main screen", "screen MainUIView opened"}};
  auto since = std::chrono::steady_clock::now();
  // Each call returns the time since the previous call and restarts the count, so the phases
  // follow one another without gaps or overlap.
  auto lap = [&since] {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - since).count();
    since = now;
    return ms;
  };
  std::vector<std::pair<std::string, double>> apart;  // GL start and each shot
  std::function<void(const std::string&)> transcript = out;
  if (options.timings) {
    transcript = [&](const std::string& line) {
      for (Phase& p : road) {
        // Finished phases are skipped and just the first open one is compared with the line. A
        // mark that comes before its turn is passed over: "entered zone" ends nothing while "zone
        // picked" is still awaited.
        if (p.ms >= 0) continue;
        if (line.rfind(p.ends_at, 0) == 0) p.ms = lap();
        break;
      }
      out(line);
    };
  }

  // Headless: the clock moves only as the run steps it, from the real wall time.
  int64_t now = options.start_unix_seconds.value_or(static_cast<int64_t>(std::time(nullptr)));
  ManualClock clock(0, now);
  ClientSettings settings;
  settings.region = options.region;
  settings.base_dir = options.base_dir;
  settings.device_dir = options.device_dir;
  settings.service_file = options.service_file;
  settings.pack_file = options.pack_file;
  settings.screen = options.screen;
  settings.account_road = options.account_road;
  settings.facebook_identity = options.facebook;
  settings.platform_file = options.platform_file;
  settings.service_seed = options.seed;
  settings.store_team = options.store_team;
  // The offset is asked for the run's start moment, so a start given by --at counts here too and
  // not just in the clock.
  settings.utc_offset_minutes = platform::system_utc_offset_minutes(now);
  auto client = Client::create(clock, settings);
  if (!client.ok()) {
    err(client.error().format());
    return 1;
  }

  std::unique_ptr<ShotWriter> shots;
  const auto gl_start = std::chrono::steady_clock::now();
  if (!options.shots_dir.empty()) {
    auto w = ShotWriter::create(options.shots_dir, options.screen, options.region, options.base_dir);
    if (!w.ok()) {
      err("error: --shots is not available here: " + w.error().message);
      return 1;
    }
    shots = std::move(w).value();
    apart.emplace_back("GL start",
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gl_start).count());
  }
  Client& c = **client;
  Runner::ShotFn shoot;
  if (shots) {
    // The lambda holds the writer, the client and `apart` by reference. They are declared before
    // the runner that keeps the lambda, and so outlive it.
    shoot = [&](const std::string& screen) {
      const auto t0 = std::chrono::steady_clock::now();
      auto file = shots->shoot(c.scene().root(), screen);
      apart.emplace_back("shot " + screen,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      out(file.ok() ? "shot " + *file : "shot of " + screen + " failed: " + file.error().message);
    };
  }
  // The runner's constructor installs the client's transcript hook, so it has to exist before
  // c.start(). Otherwise the lines spoken during the start would reach neither `out` nor the phase
  // marks.
  Runner runner(c, clock, transcript, shoot);
  out(std::string("court run: region ") + std::string(region_name(options.region)) + ", device " +
      options.device_dir + ", service " + options.service_file);
  lap();  // the road starts here (shots are timed apart, and counted in their phase)
  if (auto st = c.start(); !st.ok()) {
    err(st.error().format());
    return 1;
  }
  // Without a script the built-in road is played. With one, road_then_script plays the road here
  // and leaves the script to the next statement, which runs it only if the road succeeded.
  Status st = options.script_file.empty() ? runner.run_default_road()
               : options.road_then_script    ? runner.run_default_road()
                                             : runner.run(steps, options.script_file);
  if (st.ok() && options.road_then_script && !options.script_file.empty()) st = runner.run(steps, options.script_file);
  // This is reached after a failed road or script as well, and so are the closing line and the
  // timings below.
  runner.finish();
  if (!st.ok()) err(st.error().format());
  out("court run: ended on " + std::string(screen_name(c.screen())));
  if (options.timings) {
    auto ms = [](double v) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f ms", v);
      return std::string(buf);
    };
    for (const auto& [name, v] : c.load_timings()) out("timing " + name + " " + ms(v));
    for (const Phase& p : road) {
      // A phase whose mark did not come still holds -1 and is left out, as happens when a script
      // stops before the main screen.
      if (p.ms >= 0) out(std::string("timing ") + p.name + " " + ms(p.ms));
    }
    for (const auto& [name, v] : apart) out("timing " + name + " " + ms(v));
  }
  return st.ok() ? 0 : 1;
}

// "2024-02-29 08:00" at offset 480 gives day 19782, so 19782 * 86400 + 28800 - 28800 = 1709164800.
std::optional<int64_t> unix_seconds_at(std::string_view t, int utc_offset_minutes) {
  // The length test comes first because the fixed positions after it are indexed without further
  // checks.
  if (t.size() != 16 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':') return std::nullopt;
  auto num = [&](size_t at, size_t n) -> std::optional<int64_t> {
    int64_t v = 0;
    auto r = std::from_chars(t.data() + at, t.data() + at + n, v);
    // The field has to be used up to its last character: "1x" stops after one digit and is
    // refused.
    if (r.ec != std::errc() || r.ptr != t.data() + at + n) return std::nullopt;
    return v;
  };
  auto y = num(0, 4), m = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2);
  // The month has to be known to lie in 1 to 12 before it indexes kDays below.
  if (!y || !m || !d || !h || !mi || *m < 1 || *m > 12 || *d < 1 || *h > 23 || *mi > 59) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
  if (*d > kDays[*m - 1] + (*m == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days from 1970-01-01 of the civil date.
  const int64_t yy = *y - (*m <= 2);
  // Division in C++ rounds toward zero, so a negative year is first moved down by 399 to land in
  // the right 400-year era. That keeps `yoe` within 0 to 399.
  const int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const int64_t yoe = yy - era * 400;
  // Days are counted from 1 March, which puts the leap day last in its year. For 29 February the
  // month term is 11, giving (153 * 11 + 2) / 5 + 28 = 365.
  const int64_t doy = (153 * (*m + (*m > 2 ? -3 : 9)) + 2) / 5 + *d - 1;
  const int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  return days * 86400 + *h * 3600 + *mi * 60 - int64_t(utc_offset_minutes) * 60;
}

}  // namespace court::app
