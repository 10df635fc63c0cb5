// Command-line arguments of one subcommand: positionals, `--name value` options and flags.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace court::cli {

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::set<std::string> flags;

  std::optional<std::string> get(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
  std::string get_or(const std::string& name, const std::string& fallback) const {
    auto v = get(name);
    return v ? *v : fallback;
  }
  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// Parses argv after the subcommand. `flag_names` take no value; every other
// `--name` takes the next argument. Prints an error and returns nullopt on misuse.
inline std::optional<Args> parse_args(const std::vector<std::string>& argv,
                                      const std::set<std::string>& option_names,
                                      const std::set<std::string>& flag_names = {}) {
  Args a;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& s = argv[i];
    if (s.rfind("--", 0) == 0) {
      std::string name = s.substr(2);
      if (flag_names.count(name)) {
        a.flags.insert(name);
      } else if (option_names.count(name)) {
        if (i + 1 >= argv.size()) {
          std::fprintf(stderr, "error: option --%s needs a value\n", name.c_str());
          return std::nullopt;
        }
        a.options[name] = argv[++i];
      } else {
        std::fprintf(stderr, "error: unknown option --%s\n", name.c_str());
        return std::nullopt;
      }
    } else {
      a.positional.push_back(s);
    }
  }
  return a;
}

}  // namespace court::cli
