// A `court` command made of subcommands (`court hero SUB`, `court operate VERB`): its
// help built from the members' synopses, and the dispatch to the member named first.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "args.h"

namespace court::cli {

// One member: its name, its usage and the run of the words after it.
struct Subcommand {
  const char* name;
  const CommandSpec& (*spec)();
  int (*run)(const Argv& argv);
};

// How a command of members is named and worded.
struct CommandFamily {
  std::string name;         // "hero"
  std::string member;       // what a member is called: "subcommand", "verb"
  std::string placeholder;  // the member in `--help for each`: "SUB", "VERB"
  std::string summary;
  std::string synopsis_tail;  // after the members' names: " ...", " ... [--data DIR]"
  std::vector<Subcommand> members;
};

// The command's spec: the members' names in the synopsis and each one's synopsis in
// the details.
inline CommandSpec family_spec(const CommandFamily& f) {
  std::string names;
  for (const auto& s : f.members) names += std::string(names.empty() ? "" : "|") + s.name;
  std::string details = f.member + "s (court " + f.name + " " + f.placeholder + " --help for each):";
  for (const auto& s : f.members) details += "\n  " + s.spec().synopsis;
  return CommandSpec{f.name, f.name + " " + names + f.synopsis_tail, f.summary, {},
                     "those of the " + f.member + "; 2 bad usage", details};
}

// Runs the member named by argv[0] on the rest; the help (2 when argv is empty), or a
// usage error listing the members for a name that is none.
inline int run_family(const CommandFamily& f, const CommandSpec& spec, const Argv& argv) {
  if (argv.empty() || argv[0] == "--help" || argv[0] == "-h") {
    print_help(spec, argv.empty() ? stderr : stdout);
    return argv.empty() ? 2 : 0;
  }
  for (const auto& s : f.members) {
    if (argv[0] == s.name) return s.run(Argv(argv.begin() + 1, argv.end()));
  }
  std::string names;
  for (const auto& s : f.members) names += std::string(names.empty() ? "" : ", ") + s.name;
  return usage_error("court " + f.name + " has no " + f.member + " '" + argv[0] + "' (" + names + ")");
}

}  // namespace court::cli
