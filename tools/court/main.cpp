// `court`: thin dispatch to the subcommands, and the list that `court help` prints.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"

namespace court::cli {

// Looks up the first argument in one static table of spec and run pairs and hands that command the
// words after its own name. The same table feeds the listing, the help for a named command and the
// dispatch, so an entry added here reaches all three, and its place in the table is its place in
// the listing. Status 2 marks a missing or unknown command; help that was asked for gives 0, and
// otherwise the status is the command's own.
const std::vector<Command>& commands() {
  static const std::vector<Command> kCommands = {
      {run_spec, cmd_run},     {check_spec, cmd_check}, {table_spec, cmd_table},   {layout_spec, cmd_layout},
      {open_spec, cmd_open},   {power_spec, cmd_power}, {shader_spec, cmd_shader},
      {wearable_spec, cmd_wearable}, {score_spec, cmd_score},
      {dialog_spec, cmd_dialog}, {effect_spec, cmd_effect},
      {cook_spec, cmd_cook},
      {story_spec, cmd_story},
      {outbox_spec, cmd_outbox},
      {activity_spec, cmd_activity},
      {notice_spec, cmd_notice},
      {inherit_spec, cmd_inherit},
      {figure_spec, cmd_figure},
      {fashion_spec, cmd_fashion},
      {guide_spec, cmd_guide},
      {adventure_spec, cmd_adventure},
      {banquet_spec, cmd_banquet},
      {contest_spec, cmd_contest},
      {hero_spec, cmd_hero},
      {operate_spec, cmd_operate},
      {prize_spec, cmd_prize},
      {arena_spec, cmd_arena},
      {forge_spec, cmd_forge},
      {kitchen_spec, cmd_kitchen},
      {gear_spec, cmd_gear},
      {tasks_spec, cmd_tasks},
      {dungeon_spec, cmd_dungeon},
      {festival_spec, cmd_festival},
  };
  return kCommands;
}

}  // namespace court::cli

namespace {

void overview(std::FILE* out) {
  std::fprintf(out, "usage: court COMMAND [OPTIONS]\n\ncommands:\n");
  for (const auto& c : court::cli::commands()) {
    // The name is padded to eight columns; a longer one is printed whole and pushes its summary to
    // the right.
    std::fprintf(out, "  %-8s %s\n", c.spec().name.c_str(), c.spec().summary.c_str());
  }
  std::fprintf(out, "\n'court COMMAND --help' gives a command's options and exit codes.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Lines reach a pipe in the order they were written, errors among them.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    overview(stderr);
    return 2;
  }
  std::string sub = argv[1];
  if (sub == "--help" || sub == "-h" || sub == "help") {
    // Only the word help looks at a second word; --help and -h before a command name print the
    // plain list and ignore the rest.
    if (sub == "help" && argc > 2) {
      for (const auto& c : court::cli::commands()) {
        if (c.spec().name == argv[2]) {
          court::cli::print_help(c.spec(), stdout);
          return 0;
        }
      }
      std::fprintf(stderr, "error: unknown command '%s'\n", argv[2]);
      return 2;
    }
    overview(stdout);
    return 0;
  }
  // With no words after the command both iterators are argv + argc, so the command gets an empty
  // list.
  std::vector<std::string> rest(argv + 2, argv + argc);
  for (const auto& c : court::cli::commands()) {
    if (c.spec().name == sub) return c.run(rest);
  }
  std::fprintf(stderr, "error: unknown command '%s'\n", sub.c_str());
  overview(stderr);
  return 2;
}
