// Command-line arguments of one subcommand: its description (usage, options, exit
// codes, shown by --help) and the parse of its positionals, options and flags.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data_root.h"
#include "base/region.h"

namespace court::cli {

using Argv = std::vector<std::string>;

// One option: `--name VALUE` (or `--name=VALUE`), or a flag when `value` is empty.
struct OptionSpec {
  std::string name;
  std::string value;  // placeholder shown in help ("DIR"); empty for a flag
  std::string help;
  bool repeats = false;  // may be given more than once (every value is kept)
};

// What `court SUB --help` prints, and what the parser accepts.
struct CommandSpec {
  std::string name;
  std::string synopsis;  // "check [--data DIR] [--region zh_cn|zh_tw]"
  std::string summary;   // one line, for `court help`
  std::vector<OptionSpec> options;
  std::string exit_codes;  // "0 ..., 1 ..., 2 bad usage"
  std::string details = {};  // more lines for --help only
};

// Options several subcommands share, worded once.
inline OptionSpec data_option() {
  return {"data", "DIR", "the tables' folder (default: src/data under the root)"};
}
inline OptionSpec pack_option() {
  return {"pack", "FILE", "serve the tables from this cooked pack (court cook) instead of the text files"};
}
inline OptionSpec root_option() {
  return {"root", "DIR", "the data root holding res/ and src/ (default: $COURT_ROOT, else ../share/court beside the binary, else the source folder)"};
}
inline OptionSpec region_option() { return {"region", "zh_cn|zh_tw", "the region's tables and words (default zh_cn)"}; }

struct Args {
  std::vector<std::string> positional;
  std::multimap<std::string, std::string> options;
  std::set<std::string> flags;

  // The last value given for an option.
  std::optional<std::string> get(const std::string& name) const {
    auto range = options.equal_range(name);
    if (range.first == range.second) return std::nullopt;
    return std::prev(range.second)->second;
  }
  std::vector<std::string> get_all(const std::string& name) const {
    std::vector<std::string> out;
    for (auto [it, end] = options.equal_range(name); it != end; ++it) out.push_back(it->second);
    return out;
  }
  std::string get_or(const std::string& name, const std::string& fallback) const {
    auto v = get(name);
    return v ? *v : fallback;
  }
  bool has(const std::string& flag) const { return flags.count(flag) != 0; }

  // The data root (--root, $COURT_ROOT, the installed tree, the source folder); a root
  // that is not one is reported and gives nullopt.
  std::optional<std::filesystem::path> root() const {
    auto found = app::data_root(get("root"));
    if (!found.ok()) {
      std::fprintf(stderr, "error: %s\n", found.error().message.c_str());
      return std::nullopt;
    }
    return *found;
  }
  // The tables' folder: --data, else src/data under the root.
  std::string data_dir(const std::filesystem::path& root) const {
    return get_or("data", (root / "src" / "data").string());
  }

  // The --region option, zh_cn when absent. A bad value is reported (one wording for
  // every subcommand) and gives nullopt.
  std::optional<Region> region() const {
    std::string text = get_or("region", "zh_cn");
    auto r = parse_region(text);
    if (!r) std::fprintf(stderr, "error: unknown region '%s' (expected zh_cn or zh_tw)\n", text.c_str());
    return r;
  }
};

// Prints a usage error; the exit status for it.
inline int usage_error(const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return 2;
}

// A whole decimal number, the whole text; none for anything else.
inline std::optional<int64_t> whole_number(const std::string& text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The pieces of `text` between the separators, empty ones kept ("a,,b" is three; "" one).
inline std::vector<std::string> split_on(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t at = std::min(text.find(sep, from), text.size());
    out.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return out;
}

// Writes the help of a subcommand: usage, options and exit codes.
inline void print_help(const CommandSpec& spec, std::FILE* out) {
  std::fprintf(out, "usage: court %s\n\n%s\n", spec.synopsis.c_str(), spec.summary.c_str());
  if (!spec.details.empty()) std::fprintf(out, "%s\n", spec.details.c_str());
  if (!spec.options.empty()) {
    std::fprintf(out, "\noptions:\n");
    for (const OptionSpec& o : spec.options) {
      std::string left = "--" + o.name + (o.value.empty() ? "" : " " + o.value);
      std::fprintf(out, "  %-26s %s%s\n", left.c_str(), o.help.c_str(), o.repeats ? " (may repeat)" : "");
    }
  }
  std::fprintf(out, "  %-26s %s\n", "--help", "this help");
  std::fprintf(out, "\nexit status: %s\n", spec.exit_codes.c_str());
}

// The outcome of parsing: the arguments, or the status to exit with at once (0 after
// --help, 2 after a usage error, which is printed).
struct Parsed {
  std::optional<Args> args;
  int exit_code = 2;
  explicit operator bool() const { return args.has_value(); }
  const Args* operator->() const { return &*args; }
  const Args& operator*() const { return *args; }
};

inline Parsed parse_args(const Argv& argv, const CommandSpec& spec) {
  Parsed out;
  Args a;
  auto find = [&spec](const std::string& name) -> const OptionSpec* {
    for (const OptionSpec& o : spec.options) {
      if (o.name == name) return &o;
    }
    return nullptr;
  };
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& s = argv[i];
    if (s == "--help" || s == "-h") {
      print_help(spec, stdout);
      out.exit_code = 0;
      return out;
    }
    if (s.rfind("--", 0) != 0) {
      a.positional.push_back(s);
      continue;
    }
    std::string name = s.substr(2);
    std::optional<std::string> inline_value;
    if (size_t eq = name.find('='); eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionSpec* o = find(name);
    if (!o) {
      std::fprintf(stderr, "error: unknown option --%s (see court %s --help)\n", name.c_str(), spec.name.c_str());
      return out;
    }
    if (o->value.empty()) {
      if (inline_value) {
        std::fprintf(stderr, "error: --%s takes no value\n", name.c_str());
        return out;
      }
      a.flags.insert(name);
      continue;
    }
    if (!inline_value) {
      if (i + 1 >= argv.size()) {
        std::fprintf(stderr, "error: option --%s needs a value (%s)\n", name.c_str(), o->value.c_str());
        return out;
      }
      inline_value = argv[++i];
    }
    if (!o->repeats) a.options.erase(name);
    a.options.emplace(name, *inline_value);
  }
  out.args = std::move(a);
  out.exit_code = 0;
  return out;
}

}  // namespace court::cli
