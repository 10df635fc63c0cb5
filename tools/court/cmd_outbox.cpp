// `court outbox DESTINATION`: the stand-in phone's or mailbox's messages. The outbox
// is the player's phone and mailbox, not a log: this is its screen, and the one place
// a verification code is printed.
#include <cstdio>
#include <ctime>
#include <string>

#include "app/run_command.h"
#include "args.h"
#include "commands.h"
#include "output.h"
#include "modules/account/security_rules.h"
#include "platform/outbox.h"

namespace court::cli {

// Prints the messages held for one phone number or e-mail address. The destination is checked
// first, then the service file's path is settled, and the outbox path is derived from it, so
// --service also picks which outbox is read. An unusable word or option ends with 2, a failed open
// or read with 1, and an empty outbox is a success with its own line.
const CommandSpec& outbox_spec() {
  static const CommandSpec kSpec{
      "outbox", "outbox DESTINATION [--service FILE]",
      "shows the messages the stand-in phone or mailbox got, with their codes, newest first",
      {{"service", "FILE", "the local game service's file (default $XDG_CACHE_HOME/court/service/service.db)"}},
      "0 shown (\"no messages\" when there are none), 1 the outbox can not be read, 2 bad usage or a\n"
      "destination that is no phone number (11 digits from 1) or e-mail address"};
  return kSpec;
}

int cmd_outbox(const Argv& argv) {
  auto args = parse_args(argv, outbox_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) {
    std::fprintf(stderr, "error: court outbox takes one phone number or e-mail address\n");
    return 2;
  }
  const std::string& to = args->positional[0];
  // Each check yields a true value when it finds a fault, so the word is refused only if both do;
  // passing one of them is enough.
  if (modules::account::check_phone(to) && modules::account::check_email(to)) {
    std::fprintf(stderr, "error: '%s' is no phone number (11 digits from 1) or e-mail address\n", to.c_str());
    return 2;
  }
  app::RunOptions options;
  if (!cli::service_file_option(args->get_or("service", ""), options)) return 2;
  auto box = platform::Outbox::open(platform::outbox_path_for(options.service_file));
  if (!box.ok()) {
    std::fprintf(stderr, "%s\n", box.error().format().c_str());
    return 1;
  }
  auto messages = (*box)->messages(to, static_cast<int64_t>(std::time(nullptr)));
  if (!messages.ok()) {
    std::fprintf(stderr, "%s\n", messages.error().format().c_str());
    return 1;
  }
  if (messages->empty()) {
    std::printf("no messages\n");
    return 0;
  }
  // Times are shown in the machine's own time zone. The 32 bytes hold the longest format used
  // below, 19 characters and the closing zero; a longer format needs a larger buffer.
  auto local_time = [](int64_t unix_seconds, const char* format) {
    std::time_t at = static_cast<std::time_t>(unix_seconds);
    std::tm local{};
    localtime_r(&at, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return std::string(text);
  };
  for (const platform::OutboxMessage& m : *messages) {
    // The sent time carries its date, the expiry only the time of day, so an expiry past midnight
    // reads as an earlier hour.
    std::printf("%s  %s  verification code %s, valid until %s\n", local_time(m.sent, "%Y-%m-%d %H:%M:%S").c_str(),
                m.purpose.c_str(), m.code.c_str(), local_time(m.expires, "%H:%M:%S").c_str());
  }
  return 0;
}

}  // namespace court::cli
