// `court run`: boots the client headless through its screens (see app/run_command.h).
#include <cstdio>
#include <cstdlib>

#include "app/run_command.h"
#include "args.h"
#include "commands.h"
#include "modules/charge/charge_rules.h"

namespace court::cli {

// Turns the words of `court run` into one app::RunOptions and hands it to app::run_client, whose
// return value becomes the exit code. The option table here is what parse_args checks the words
// against; it is a function static, built on the first call, so the returned reference stays
// valid. Values are checked one after another, and the first bad one returns before the client
// starts. The default folders come last, because they are needed only when the device or service
// path is still empty.
const CommandSpec& run_spec() {
  static const CommandSpec kSpec{
      "run",
      "run [--region zh_cn|zh_tw] [--device DIR] [--service FILE] [--shots DIR] [--script FILE] [--screen WxH] "
      "[--fresh] [--timings] [--account-road game|kesta] [--facebook ID] [--platform FILE] "
      "[--pack FILE] [--at \"YYYY-MM-DD HH:MM\"] [--road] [--seed N] [--store-team TEAM]",
      "boots the client headless from start-up to the main screen and prints a transcript",
      {region_option(), root_option(),
       {"device", "DIR", "the phone's storage (default $XDG_CACHE_HOME/court/device)"},
       {"service", "FILE", "the local game service's file (default $XDG_CACHE_HOME/court/service/service.db)"},
       {"shots", "DIR", "write a PNG of the scene each time a screen opens"},
       {"script", "FILE", "steps to take instead of the new player's road"},
       {"screen", "WxH", "the device screen (default 1334x750)"},
       {"fresh", "", "start over: remove the device's storage and the service's file first (says what it removes)"},
       {"at", "\"YYYY-MM-DD HH:MM\"", "start the clock at this moment of the service's zone (UTC+8) instead of now"},
       {"road", "", "take the built-in road to the main screen first, then the script"},
       {"seed", "N", "seed the service's draws (fashion return, the box), so a run repeats them"},
       {"timings", "", "print the milliseconds of each phase after the run (GL start and each shot apart)"},
       {"account-road", "game|kesta", "log in with the game's own forms (default) or the account platform's panel"},
       {"facebook", "ID", "the identity the stand-in Facebook login gives (default: none, it fails)"},
       {"platform", "FILE", "the account platform's file (default kesta.db beside the service file)"},
       {"store-team", "TEAM", "the build's store team, whose products the store sells (default charge_team_test)"},
       pack_option()},
      "0 the run ended as it should, 1 a step failed (the error names the script line), 2 bad usage or a\n"
      "script that can not be read"};
  return kSpec;
}

int cmd_run(const Argv& argv) {
  auto args = parse_args(argv, run_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) {
    std::fprintf(stderr, "error: court run takes no positional argument\n");
    return 2;
  }
  app::RunOptions options;
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  options.region = *region;
  options.base_dir = *root;
  // Without --screen the field is not touched, so the size RunOptions starts with applies.
  if (auto s = args->get("screen")) {
    auto size = app::parse_screen(*s);
    if (!size.ok()) {
      std::fprintf(stderr, "%s\n", size.error().format().c_str());
      return 2;
    }
    options.screen = *size;
  }
  // An empty string stands for "not given" in these paths. For device and service it is what later
  // asks for the default folders, so --device "" acts like leaving the option out.
  options.device_dir = args->get_or("device", "");
  options.service_file = args->get_or("service", "");
  options.shots_dir = args->get_or("shots", "");
  options.script_file = args->get_or("script", "");
  options.fresh = args->has("fresh");
  options.road_then_script = args->has("road");
  if (auto seed = args->get("seed")) {
    auto n = whole_number(*seed);
    // The sign is tested before the cast to uint64_t, where a negative number would wrap to a huge
    // seed. With no --seed the field is left as RunOptions made it, so 0 stays a seed one can ask
    // for.
    if (!n || *n < 0) return usage_error("--seed takes a whole number from 0, not '" + *seed + "'");
    options.seed = static_cast<uint64_t>(*n);
  }
  if (auto at = args->get("at")) {
    // The offset is in minutes: 8 * 60 is 480, so 08:00 as typed means 00:00 UTC of the same day.
    // Text that can not be read leaves no value, which the next test turns into a usage error.
    options.start_unix_seconds = app::unix_seconds_at(*at, 8 * 60);
    if (!options.start_unix_seconds) {
      std::fprintf(stderr, "error: --at takes \"YYYY-MM-DD HH:MM\", not '%s'\n", at->c_str());
      return 2;
    }
  }
  options.timings = args->has("timings");
  options.pack_file = args->get_or("pack", "");
  options.account_road = args->get_or("account-road", "game");
  // The match is exact, so "Game" is refused. The default passes through the same test.
  if (options.account_road != "game" && options.account_road != "kesta") {
    std::fprintf(stderr, "error: --account-road takes game or kesta\n");
    return 2;
  }
  options.facebook = args->get_or("facebook", "");
  options.platform_file = args->get_or("platform", "");
  options.store_team = args->get_or("store-team", "charge_team_test");
  // This runs on the default team too, so a changed default must be one that check_store_team
  // accepts, or every run without --store-team ends with 2.
  if (auto st = modules::charge::check_store_team(options.store_team); !st.ok()) {
    std::fprintf(stderr, "error: --store-team %s: %s\n", options.store_team.c_str(), st.error().message.c_str());
    return 2;
  }
  // The cache folder is looked up only if one of the two paths is missing; with both given, the
  // run needs neither environment variable. This has to follow the reading of the options, since
  // it works on what they left empty.
  if (options.device_dir.empty() || options.service_file.empty()) {
    auto cache = app::cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (!cache) {
      std::fprintf(stderr, "error: no cache folder ($XDG_CACHE_HOME and $HOME unset): give --device and --service\n");
      return 2;
    }
    app::apply_default_folders(options, *cache);
  }
  // Lines are written by their length: a line is never cut at a byte of its own.
  auto line_to = [](std::FILE* f) {
    // The stream pointer is captured by value because this inner function outlives the call that
    // made it; a reference to the parameter f would dangle. Writing by size also keeps any zero
    // byte inside a line, where a %s format would stop.
    return [f](const std::string& line) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fputc('\n', f);
    };
  };
  return app::run_client(options, line_to(stdout), line_to(stderr));
}

}  // namespace court::cli
