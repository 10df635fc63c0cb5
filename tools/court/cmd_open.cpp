// `court open WINDOW_ID [--level N] [--guide N,...] [--grade N] [--gradeup N] [--review]`:
// prints what the window router does with the id for that role state.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "app/features.h"
#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "common/notation.h"
#include "common/role_state.h"
#include "common/view_classes.h"
#include "modules/activate/role_router.h"

namespace court::cli {

namespace {

// Builds a role state from the command line and asks the window router what it would do with one
// window id, without opening anything. parse_int and set_number turn the number options into calls
// of RoleState's setters; cmd_open adds the tutorial steps and review mode, fills the view
// registry, and only then calls decide_for_role, which needs all of them. The printed line
// describes the decision, and the exit code also depends on its kind.
std::optional<int> parse_int(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be used up: 12x stops at the x and is refused, and a number too large
  // for int comes back with an error code. from_chars skips no blanks and takes no plus sign.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// An absent option counts as success and leaves the role's default in place. False means the error
// is already printed. The setter is passed as a member pointer, so level, grade and gradeup share
// one check, which also refuses negative numbers.
bool set_number(const Args& args, const char* name, void (common::RoleState::*set)(int),
                common::RoleState& role) {
  auto text = args.get(name);
  if (!text) return true;
  auto v = parse_int(*text);
  if (!v || *v < 0) {
    std::fprintf(stderr, "error: --%s needs a whole number, not '%s'\n", name, text->c_str());
    return false;
  }
  (role.*set)(*v);
  return true;
}

}  // namespace

const CommandSpec& open_spec() {
  static const CommandSpec kSpec{
      "open",
      "open WINDOW_ID [--level N] [--guide N,...] [--grade N] [--gradeup N] [--review] [--data DIR] "
      "[--region zh_cn|zh_tw]",
      "prints what the window router does with a window id for a role state",
      {{"level", "N", "the role's level (default 0)"},
       {"guide", "N,...", "completed tutorial steps"},
       {"grade", "N", "the official grade number"},
       {"gradeup", "N", "official promotions passed"},
       {"review", "", "the client is in store-review mode"},
       data_option(),
       region_option(), root_option()},
      "0 decided, 1 the tables do not load, 2 bad usage"};
  return kSpec;
}

int cmd_open(const Argv& argv) {
  auto args = parse_args(argv, open_spec());
  if (!args) return args.exit_code;
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  if (args->positional.size() != 1) {
    std::fprintf(stderr, "error: court open takes one window id (use \"\" for the empty id)\n");
    return 2;
  }
  common::RoleState role;
  // The || stops at the first bad option, so one error is printed even if several are wrong.
  if (!set_number(*args, "level", &common::RoleState::set_level, role) ||
      !set_number(*args, "grade", &common::RoleState::set_grade, role) ||
      !set_number(*args, "gradeup", &common::RoleState::set_gradeup, role)) {
    return 2;
  }
  if (auto guides = args->get("guide")) {
    auto steps = common::read_id_list(*guides);
    if (!steps.ok()) {
      std::fprintf(stderr, "error: --guide needs step numbers joined by commas: %s\n",
                   steps.error().message.c_str());
      return 2;
    }
    role.set_guides({steps->begin(), steps->end()});
  }
  role.set_review_mode(args->has("review"));

  common::DataManager data(args->data_dir(*root), *region);
  common::ViewRegistry views;
  // The registry starts empty and has to be filled before the decision, which receives it together
  // with the tables and the role.
  if (auto st = app::register_known_view_names(views, *root); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return 1;
  }
  auto d = modules::activate::decide_for_role(data, role, views, args->positional[0]);
  if (!d.ok()) {
    std::fprintf(stderr, "%s\n", d.error().format().c_str());
    return 1;
  }
  std::printf("%s\n", common::describe(*d).c_str());
  // An unknown class or a malformed id still gets its description on stdout, but the exit code is
  // 1, so a script can tell such an id from one the router can handle.
  bool fault = d->kind == common::RouteKind::unknown_class || d->kind == common::RouteKind::malformed;
  return fault ? 1 : 0;
}

}  // namespace court::cli
