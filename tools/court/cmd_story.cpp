// `court story (--talk [SOURCE:]ID | --file FILE | --sections FILE) ...`: plays a
// dialogue headless on a stepped clock, one line per event.
#include <charconv>
#include <cstdio>

#include "app/story_command.h"
#include "args.h"
#include "commands.h"

namespace court::cli {

namespace {

// Translates the command line into StoryCommandOptions and leaves the playing to
// app::run_story_command, whose result becomes the exit code. split and parse_int break down the
// comma-joined options, and a malformed piece ends the command with 2 before the story starts.
// Events and errors come back through two callbacks, one for standard output and one for standard
// error.
std::optional<int> parse_int(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty pieces are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty piece. A
// stray comma is therefore refused by the callers' checks. The views point into s, so its text
// must outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

}  // namespace

const CommandSpec& story_spec() {
  static const CommandSpec kSpec{
      "story",
      "story (--talk [SOURCE:]ID | --file FILE | --sections FILE) [--pick N,...] [--tap-at K:PATH,...] [--leave] "
      "[--hurry] [--role NAME] [--data DIR] [--region zh_cn|zh_tw] [--shots DIR]",
      "plays a dialogue on the story screen headless, one line per event",
      {{"talk", "[SOURCE:]ID", "the dialogue of this id (SOURCE names the table when two hold it)"},
       {"file", "FILE", "a script file"},
       {"sections", "FILE", "a table-format file (name:str, script:str), one section per row in order"},
       {"pick", "N,...", "the choices to pick, in order (default 1)"},
       {"tap-at", "K:PATH,...", "tap the node at PATH when statement K starts (StoryView/Node/btn_skip)"},
       {"leave", "", "at a section's end leave the story instead of playing the next"},
       {"hurry", "", "tap as soon as a line starts, then again"},
       {"role", "NAME", "the role's name on its plate (default 小主)"},
       data_option(),
       region_option(),
       root_option(),
       {"shots", "DIR", "write a PNG at each complete line, choice and section end"}},
      "0 played, 1 a malformed script or data that does not load, 2 bad usage"};
  return kSpec;
}

int cmd_story(const Argv& argv) {
  auto args = parse_args(argv, story_spec());
  if (!args) return args.exit_code;
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  app::StoryCommandOptions o;
  o.talk = args->get("talk");
  o.file = args->get("file");
  o.sections = args->get("sections");
  // Each !! turns an optional into 0 or 1, so the sum counts the sources given and must be exactly
  // 1.
  if (!args->positional.empty() || (!!o.talk + !!o.file + !!o.sections) != 1) {
    std::fprintf(stderr, "error: court story takes one of --talk, --file and --sections\n");
    return 2;
  }
  if (auto picks = args->get("pick")) {
    for (std::string_view p : split(*picks, ',')) {
      auto n = parse_int(p);
      if (!n || *n < 1 || *n > 3) {
        std::fprintf(stderr, "error: --pick needs choices 1 to 3 joined by commas, not '%s'\n", picks->c_str());
        return 2;
      }
      o.picks.push_back(*n);
    }
  }
  if (auto taps = args->get("tap-at")) {
    for (std::string_view t : split(*taps, ',')) {
      // Splits at the first colon: "3:StoryView/Node/btn_skip" gives statement 3 and the path
      // after it. A path can't contain a comma, because the list was cut at commas first.
      size_t colon = t.find(':');
      auto k = colon == std::string_view::npos ? std::nullopt : parse_int(t.substr(0, colon));
      // A missing colon leaves k empty and ends the test there, before colon + 1 could wrap round
      // to 0. The last part refuses an empty path.
      if (!k || *k < 1 || colon + 1 >= t.size()) {
        std::fprintf(stderr, "error: --tap-at needs K:PATH (K from 1), not '%s'\n", std::string(t).c_str());
        return 2;
      }
      // The path is copied because the view refers to taps, which ends with this block.
      o.tap_at.emplace_back(static_cast<size_t>(*k), std::string(t.substr(colon + 1)));
    }
  }
  o.leave = args->has("leave");
  o.hurry = args->has("hurry");
  // Without --role the default already held by the options stays.
  o.role = args->get_or("role", o.role);
  o.data_dir = args->get_or("data", "");
  o.region = *region;
  o.base_dir = *root;
  o.shots_dir = args->get_or("shots", "");
  return app::run_story_command(
      o, [](const std::string& line) { std::printf("%s\n", line.c_str()); },
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

}  // namespace court::cli
