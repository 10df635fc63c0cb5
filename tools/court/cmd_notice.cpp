// `court notice ...`: the service staff's notice board and user agreement, written to
// the local game service's file.
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_command.h"
#include "args.h"
#include "base/clock.h"
#include "commands.h"
#include "output.h"
#include "engine/scheduler.h"
#include "localservice/local_game_service.h"
#include "modules/board/board_rules.h"

namespace court::cli {

// Turns one verb and its options into a single request to a LocalGameService opened over the
// service file. cmd_notice settles the words, the number, the region and the date first, then has
// body_of read and check the text, and opens the service last, so a refused command line or body
// stores nothing. parse_date and local_date both work in local time, so a day given to add is
// listed back as the same day under an unchanged time zone. Adding, removing and setting the
// agreement return their result directly, while list waits for a callback that the scheduler
// drives.
const CommandSpec& notice_spec() {
  static const CommandSpec kSpec{
      "notice",
      "notice add --title T --signer S --body FILE [--date YYYY-MM-DD] | list | remove ID | "
      "agreement VERSION --body FILE [--region zh_cn|zh_tw]",
      "publishes, lists and removes the login scene's notices, and sets the user agreement",
      {{"title", "T", "add: the notice's title (one line that fits the title label)"},
       {"signer", "S", "add: who signs it (one line that fits the signer label)"},
       {"body", "FILE", "add, agreement: a UTF-8 text file; line feeds break its lines"},
       {"date", "YYYY-MM-DD", "add: the notice's date (default today, local time)"},
       {"region", "zh_cn|zh_tw", "agreement: the region whose text this is (default zh_cn)"},
       {"service", "FILE", "the local game service's file (default $XDG_CACHE_HOME/court/service/service.db)"}},
      "0 done, 1 a refused text (with the reason) or the service file can not be used (nothing stored), "
      "2 bad usage",
      "list: id, date, signer and title of each notice, newest first, one a line\n"
      "agreement: a new version is shown again to every device, before its next login"};
  return kSpec;
}

namespace {

// The inverse of parse_date for list: any instant within a local day gives that day's date. A
// four-digit year makes ten characters and a closing zero, which fit the 16 bytes.
std::string local_date(int64_t unix_seconds) {
  std::time_t at = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  localtime_r(&at, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Local midnight of "YYYY-MM-DD", if that is a real date.
std::optional<int64_t> parse_date(const std::string& text) {
  std::tm tm{};
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The tail character catches text after the day: a clean match converts exactly three fields,
  // and a fourth means something followed. The length test refuses short forms, so 2024-1-5, with
  // eight characters, is no date.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  // A negative value leaves it to mktime to work out whether daylight saving applies on that day;
  // a fixed 0 or 1 could move the result off local midnight by an hour.
  tm.tm_isdst = -1;
  std::time_t at = std::mktime(&tm);
  // mktime does not refuse a day that is not in the calendar but rolls it over, so the fields are
  // compared with what was typed. 2024-02-30 comes back as March 1: tm_mon is then 2 instead of 1,
  // and the date is refused.
  if (at == -1 || tm.tm_year != y - 1900 || tm.tm_mon != m - 1 || tm.tm_mday != d) return std::nullopt;
  return static_cast<int64_t>(at);
}

// Null means the file could not be opened. An empty file gives an empty string instead, which
// leaves the verdict on it to check_body. Binary mode keeps the bytes as they are in the file.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The body of --body: read and checked, errors at the file's line and column.
std::optional<std::string> body_of(const Args& args) {
  auto path = args.get("body");
  if (!path) {
    std::fprintf(stderr, "error: --body FILE is required\n");
    return std::nullopt;
  }
  auto text = read_file(*path);
  if (!text) {
    std::fprintf(stderr, "error: %s: cannot read\n", path->c_str());
    return std::nullopt;
  }
  if (auto st = modules::board::check_body(*path, *text); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return std::nullopt;
  }
  return text;
}

}  // namespace

// Each step returns on its first failure, and the checks that need no file come first. The verb is
// matched against the four known words here, so the code after the service is opened can treat
// whatever is not add, remove or agreement as list.
int cmd_notice(const Argv& argv) {
  auto args = parse_args(argv, notice_spec());
  if (!args) return args.exit_code;
  const auto& pos = args->positional;
  if (pos.empty()) return usage_error("court notice takes add, list, remove ID or agreement VERSION");
  const std::string& verb = pos[0];
  if (verb != "add" && verb != "list" && verb != "remove" && verb != "agreement") {
    return usage_error("unknown notice action '" + verb + "' (add, list, remove, agreement)");
  }
  if ((verb == "add" || verb == "list") && pos.size() != 1) return usage_error("court notice " + verb + " takes no more words");
  if ((verb == "remove" || verb == "agreement") && pos.size() != 2) {
    return usage_error("court notice " + verb + (verb == "remove" ? " takes one ID" : " takes one VERSION"));
  }
  // Filled only for remove and agreement, since the word counts checked above leave no other verb
  // with a second word. Both branches rely on that when they dereference it. 0 and negative
  // numbers are refused here.
  std::optional<int64_t> id_or_version;
  if (pos.size() == 2) {
    id_or_version = whole_number(pos[1]);
    if (!id_or_version || *id_or_version < 1) return usage_error("'" + pos[1] + "' is not a number from 1");
  }
  std::optional<Region> region;
  if (verb == "agreement") {
    region = args->region();
    if (!region) return 2;
  }
  // Stays empty when --date is absent; the current time is then filled in when the notice is
  // built.
  std::optional<int64_t> date;
  if (verb == "add") {
    if (!args->get("title") || !args->get("signer")) return usage_error("court notice add needs --title and --signer");
    if (auto text = args->get("date")) {
      date = parse_date(*text);
      if (!date) return usage_error("--date '" + *text + "' is not a date YYYY-MM-DD");
    }
  }

  app::RunOptions options;
  if (!cli::service_file_option(args->get_or("service", ""), options)) return 2;
  // Bodies are checked before the service file is touched.
  std::optional<std::string> body;
  if (verb == "add" || verb == "agreement") {
    body = body_of(*args);
    if (!body) return 1;
  }

  // The scheduler is built on the clock and the service on the scheduler, so the three are
  // declared in this order and destroyed in the reverse one.
  SystemClock clock;
  engine::Scheduler scheduler(clock);
  localservice::LocalServiceSettings settings;
  settings.database_path = options.service_file;
  localservice::LocalGameService service(scheduler, settings);
  if (service.store_error()) {
    std::fprintf(stderr, "%s\n", service.store_error()->format().c_str());
    return 1;
  }

  if (verb == "add") {
    // The id is 0 because the notice has none yet; the number printed below is the one the service
    // returns. With --date the stored time is that day's local midnight, without it the present
    // second. The body can be dereferenced because a failed body_of has already returned.
    service::BoardNotice notice{0, args->get_or("title", ""), *body, args->get_or("signer", ""),
                                date.value_or(clock.unix_seconds())};
    auto id = service.operator_add_board_notice(notice);
    if (!id.ok()) {
      std::fprintf(stderr, "%s\n", id.error().format().c_str());
      return 1;
    }
    std::printf("notice %lld added\n", static_cast<long long>(*id));
    return 0;
  }
  if (verb == "remove") {
    if (auto st = service.operator_remove_board_notice(*id_or_version); !st.ok()) {
      std::fprintf(stderr, "%s\n", st.error().format().c_str());
      return 1;
    }
    std::printf("notice %lld removed\n", static_cast<long long>(*id_or_version));
    return 0;
  }
  if (verb == "agreement") {
    const std::string region_name = *region == Region::zh_tw ? "zh_tw" : "zh_cn";
    if (auto st = service.operator_set_agreement(*id_or_version, region_name, *body); !st.ok()) {
      std::fprintf(stderr, "%s\n", st.error().format().c_str());
      return 1;
    }
    std::printf("agreement version %lld set for %s\n", static_cast<long long>(*id_or_version), region_name.c_str());
    return 0;
  }
  // The answer arrives through the callback, which copies it into got. The loop ticks the
  // scheduler until that has happened, and does not run at all if the callback was called during
  // the request. got is captured by reference, so it has to outlive the loop.
  std::optional<service::Answer<std::vector<service::BoardNotice>>> got;
  service.board_notices({}, [&](const service::Answer<std::vector<service::BoardNotice>>& a) { got = a; });
  while (!got) scheduler.tick();
  if (!got->ok()) {
    std::fprintf(stderr, "error: %s: the notices cannot be read\n", options.service_file.c_str());
    return 1;
  }
  if (got->value().empty()) std::printf("no notices\n");
  // Prints the notices in the order the service gave them; nothing is sorted here.
  for (const service::BoardNotice& n : got->value()) {
    std::printf("%lld  %s  %s  %s\n", static_cast<long long>(n.id), local_date(n.unix_date).c_str(), n.signer.c_str(),
                n.title.c_str());
  }
  return 0;
}

}  // namespace court::cli
