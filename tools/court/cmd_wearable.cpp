// `court wearable ID... [--sex 0|1] [--level N]` and `court wearable --tags`: what the
// id rules and the catalogue say of wearable ids, and the style tags and occasions.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/features.h"
#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "common/role_state.h"
#include "common/view_classes.h"
#include "common/wearable_id.h"
#include "i18n/words.h"
#include "modules/activate/role_router.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_rules.h"

namespace court::cli {

namespace {

// Succeeds only when the whole string is one decimal int. from_chars skips no leading space and
// takes no plus sign, and the end check refuses trailing text, so "12" and "-3" pass while "12a",
// " 12" and a number too large for int give nullopt.
std::optional<int> whole(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Walks fixed ranges, dimensions 1 to 4 within generations 1 and 2, so a tag outside them is not
// listed. The sex affects only which name a tag is shown under.
void print_tags(const modules::fashion::FashionData& data, int sex) {
  for (int generation = 1; generation <= 2; ++generation) {
    for (int dimension = 1; dimension <= 4; ++dimension) {
      std::printf("dimension %d, generation %d:\n", dimension, generation);
      for (const auto* t : modules::fashion::tags_of(data, dimension, generation)) {
        std::printf("  tag %d %s #%s\n", t->id, modules::fashion::tag_name(*t, sex).c_str(), t->txt_color.c_str());
      }
    }
  }
  std::printf("occasions:\n");
  for (const auto& w : data.ways()) std::printf("  occasion %d %s\n", w.id, w.name.c_str());
}

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so the
// returned reference stays valid for callers that keep it.
const CommandSpec& wearable_spec() {
  static const CommandSpec kSpec{
      "wearable",
      "wearable ID... [--sex 0|1] [--level N] [--data DIR] [--region zh_cn|zh_tw] | wearable --tags [--sex 0|1]",
      "prints what wearable ids decode to, their catalogue rows, where to get them and their style points",
      {{"sex", "0|1", "the player's sex for tag names (default: each item's own; 0 with --tags)"},
       {"level", "N", "the role level the where-to-get buttons are opened at (default 1)"},
       {"tags", "", "list the style tags by dimension and generation, then the occasions"},
       data_option(),
       region_option(), root_option()},
      "0 printed, 1 an id that decodes to no item or has no row, or tables that do not load, 2 bad usage"};
  return kSpec;
}

// A bad option value or id returns 2 before any table is loaded, and a table that fails to load
// returns 1 at once. After that, a fault in one id only marks the status, and the remaining ids
// are still printed.
int cmd_wearable(const Argv& argv) {
  auto args = parse_args(argv, wearable_spec());
  if (!args) return args.exit_code;
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  // Stays empty when --sex is absent, because the two modes fall back differently: --tags to
  // female, an id to the sex in its own row.
  std::optional<int> sex;
  if (auto s = args->get("sex")) {
    sex = whole(*s);
    if (!sex || !common::valid_sex(*sex)) {
      std::fprintf(stderr, "error: --sex takes 0 (female) or 1 (male), not '%s'\n", s->c_str());
      return 2;
    }
  }
  auto level = whole(args->get_or("level", "1"));
  if (!level || *level < 1) {
    std::fprintf(stderr, "error: --level needs a role level from 1, not '%s'\n", args->get_or("level", "").c_str());
    return 2;
  }
  const bool tags = args->has("tags");
  // The two sides are equal when both modes or neither were asked for: `--tags 5` gives true ==
  // true, and no arguments at all gives false == false. Both are refused.
  if (tags == !args->positional.empty()) {
    std::fprintf(stderr, "error: court wearable takes one or more item ids, or --tags\n");
    return 2;
  }
  // Every id is parsed before any is looked up, so `court wearable 12 x` reports x and prints
  // nothing about 12.
  std::vector<int> ids;
  for (const std::string& p : args->positional) {
    auto id = whole(p);
    if (!id) {
      std::fprintf(stderr, "error: '%s' is not an item id\n", p.c_str());
      return 2;
    }
    ids.push_back(*id);
  }

  common::DataManager data(args->data_dir(*root), *region);
  auto fashion = modules::fashion::FashionData::load(data);
  if (!fashion.ok()) {
    std::fprintf(stderr, "%s\n", fashion.error().format().c_str());
    return 1;
  }
  // The tag list needs only the fashion tables, so it returns before the words and view names are
  // loaded and cannot fail on them.
  if (tags) {
    print_tags(*fashion, sex.value_or(common::kSexFemale));
    return 0;
  }
  auto words = i18n::Words::load(*root, *region);
  if (!words.ok()) {
    std::fprintf(stderr, "%s\n", words.error().format().c_str());
    return 1;
  }
  common::ViewRegistry views;
  if (auto st = app::register_known_view_names(views, *root); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return 1;
  }
  // Only the level is set; the rest of the role keeps its default state when the where-to-get
  // windows are decided below.
  common::RoleState role;
  role.set_level(*level);

  int status = 0;
  for (int id : ids) {
    auto group = common::wearable_group(id);
    auto code = common::decode_wearable(id);
    const auto* item = fashion->item(id);
    // Decoding and the row lookup are independent, so an id that does not decode can still have a
    // row. The line says which, and the status becomes 1 either way.
    if (!code) {
      std::printf("%d: %s, decodes to no part type, %s\n", id, std::string(common::wearable_group_name(group)).c_str(),
                  item ? "has a row" : "no row");
      status = 1;
      continue;
    }
    std::string label = modules::fashion::part_type_label(*fashion, *words, code->part_type);
    std::printf("%d: %s, part type %d %s, sex %d, family %d, twin %d (%s)\n", id,
                std::string(common::wearable_group_name(group)).c_str(), code->part_type, label.c_str(), code->sex,
                code->family, code->twin, fashion->item(code->twin) ? "has a row" : "no row");
    if (!item) {
      std::printf("  no row\n");
      status = 1;
      continue;
    }
    std::printf("  name %s, desc %s, quality %d, icon %s, rule %d\n", item->name.c_str(), item->desc.c_str(),
                item->quality, modules::fashion::icon_frame(*item).c_str(), item->rule_id);
    for (const auto& w : item->output_way) {
      // A window that cannot be decided prints its error in place of the description and leaves
      // the exit status alone.
      auto d = modules::activate::decide_for_role(data, role, views, w.window_id);
      std::printf("  where to get: %s %s: %s\n", w.label.c_str(), w.window_id.c_str(),
                  d.ok() ? common::describe(*d).c_str() : d.error().format().c_str());
    }
    const int shown_sex = sex.value_or(item->sex);
    // Missing style points are not a failure: the id has already been printed from its row, and
    // the status is unchanged.
    const auto* points = fashion->points(id);
    if (!points) {
      std::printf("  no style points\n");
      continue;
    }
    for (const auto& p : points->init_features) {
      // Points may name a tag the tag table lacks; its name and colour then print as "?" while the
      // id and points still show.
      const auto* t = fashion->tag(p.id);
      std::printf("  tag %d %s #%s: %d\n", p.id, t ? modules::fashion::tag_name(*t, shown_sex).c_str() : "?",
                  t ? t->txt_color.c_str() : "?", p.points);
    }
    for (const auto& p : points->init_ways) {
      const auto* w = fashion->way(p.id);
      std::printf("  occasion %d %s: %d\n", p.id, w ? w->name.c_str() : "?", p.points);
    }
  }
  return status;
}

}  // namespace court::cli
