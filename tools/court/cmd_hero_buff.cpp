// `court hero buff ID[@MIN],... [--sex 0|1] [--after MIN] [--attrs LIST]`: buffs
// applied at minutes, then seen at a minute: the active set and expiries, what ended,
// the changes on the role and on its heroes (the values after with --attrs), the
// flags, the head icon and the look override.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cmd_hero_study.h"
#include "common/data_manager.h"
#include "modules/buff/buff_data.h"
#include "modules/buff/buff_rules.h"

namespace court::cli {

namespace {

// Keys are printed with 100 added, so a change of 50 on key 3 becomes "{103,50}". The map gives
// its keys in ascending order, which keeps the text the same for the same changes. An empty map
// gives "none".
std::string changes_text(const std::map<int, int32_t>& changes) {
  std::string out;
  // `out` is empty only at the first entry, so the comma goes between entries and never leads. The
  // inner parentheses make a std::string first; without them two plain character pointers would be
  // added, which is not valid.
  for (const auto& [a, c] : changes) out += (out.empty() ? "" : ",") + ("{" + std::to_string(100 + a) + "," + std::to_string(c) + "}");
  return out.empty() ? "none" : out;
}

// Keys are written as they are here, with no 100 added, and an empty map gives an empty string.
std::string values_text(const std::map<int, int64_t>& values) {
  std::string out;
  for (const auto& [a, v] : values) out += (out.empty() ? "" : ",") + std::to_string(a) + ":" + std::to_string(v);
  return out;
}

// "1:10000,2:2000": attribute values.
std::optional<std::map<int, int64_t>> read_values(const std::string& text, std::string& error) {
  std::map<int, int64_t> out;
  for (const std::string& w : split_on(text, ',')) {
    const size_t colon = w.find(':');
    // Without a colon both halves become nullopt, so the one test below also refuses a bare word
    // such as "5".
    auto attr = colon == std::string::npos ? std::nullopt : whole_number(w.substr(0, colon));
    auto value = colon == std::string::npos ? std::nullopt : whole_number(w.substr(colon + 1));
    if (!attr || !value || *attr < 1 || *attr > 14 || *value < 0) {
      error = "'" + w + "' in '" + text + "' is not ATTR:VALUE (attributes 1-14, values from 0)";
      return std::nullopt;
    }
    // A repeated attribute keeps its last value: "1:5,1:7" gives 7.
    out[static_cast<int>(*attr)] = *value;
  }
  return out;
}

}  // namespace

const CommandSpec& hero_buff_spec() {
  static const CommandSpec kSpec{
      "hero buff",
      "hero buff ID[@MIN],... [--sex 0|1] [--after MIN] [--attrs ATTR:VALUE,...] [--data DIR]",
      "applies buffs in order, each at its minute (0 when none is written), and prints at minute --after the active "
      "buffs and their expiries, what ended, the changes on the role and on its heroes, the flags, the head icon "
      "and the look override for the sex",
      {{"sex", "0|1", "the role's sex (default 0)"},
       {"after", "MIN", "the minute the set is seen at (default: the last application)"},
       {"attrs", "ATTR:VALUE,...", "values to show after the changes, on the role and on a hero"},
       data_option(),
       root_option()},
      "0 printed, 1 an unknown buff or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Every option is read and checked before the tables load, so bad usage is answered with 2 without
// touching the data. The buffs are then run through buffs_at, and all that is printed afterwards
// is worked out from the one active set it returns.
int run_hero_buff(const Argv& argv) {
  namespace buff = modules::buff;
  auto args = parse_args(argv, hero_buff_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court hero buff takes one list ID[@MIN],...");
  std::string error;
  auto list = read_buff_list(args->positional[0], error);
  if (!list) return usage_error(error);
  auto sex = whole_number(args->get_or("sex", "0"));
  if (!sex || (*sex != 0 && *sex != 1)) return usage_error("--sex takes 0 or 1, not '" + args->get_or("sex", "") + "'");
  int64_t last = 0;
  // The latest minute counts, not the last word: "10003@5,10008@2" gives 5. With no minute written
  // it stays 0.
  for (const BuffAt& b : *list) last = std::max(last, b.minute);
  auto after = whole_number(args->get_or("after", std::to_string(last)));
  if (!after || *after < 0) return usage_error("--after takes a minute from 0, not '" + args->get_or("after", "") + "'");
  std::optional<std::map<int, int64_t>> values;
  if (auto text = args->get("attrs")) {
    values = read_values(*text, error);
    if (!values) return usage_error(error);
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto buffs = buff::BuffData::load(data);
  if (!buffs.ok()) {
    std::fprintf(stderr, "%s\n", buffs.error().format().c_str());
    return 1;
  }
  std::vector<std::string> lines;
  // The log is collected and printed only once the whole run has succeeded, so an unknown id late
  // in the list leaves just the error and no half log.
  auto active = buffs_at(*buffs, *list, *after, &lines);
  if (!active.ok()) {
    std::fprintf(stderr, "error: %s\n", active.error().message.c_str());
    return 1;
  }
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
  std::string set;
  // Expiries count 60 to the minute, as buffs_at passes them, so the division gives whole minutes
  // and drops the rest: 330 shows as 5.
  for (const auto& a : *active) set += (set.empty() ? "" : ",") + std::to_string(a.id) + " until " + std::to_string(a.expiry / 60);
  std::printf("active at %lld: %s\n", static_cast<long long>(*after), set.empty() ? "none" : set.c_str());
  const auto role = buff::buff_changes(*buffs, *active, buff::BuffTarget::role);
  const auto heroes = buff::buff_changes(*buffs, *active, buff::BuffTarget::hero);
  std::printf("role changes: %s\n", changes_text(role).c_str());
  std::printf("hero changes: %s\n", changes_text(heroes).c_str());
  // Both lines start from the values typed with --attrs. The hero line does not build on the
  // role's changes.
  if (values) {
    std::printf("role values: %s\n", values_text(buff::apply_buff_changes(*values, role)).c_str());
    std::printf("hero values: %s\n", values_text(buff::apply_buff_changes(*values, heroes)).c_str());
  }
  const buff::BuffShow show = buff::buff_show(*buffs, *active, static_cast<int32_t>(*sex));
  std::string flags;
  // Each flag brings its own leading space, which is why the format below has none after the
  // colon.
  if (show.world_chat) flags += " world_chat";
  if (show.face) flags += " face";
  if (show.palace_chat) flags += " palace_chat";
  std::printf("flags:%s\n", flags.empty() ? " none" : flags.c_str());
  std::printf("head icon: %s\n", show.head_icon.empty() ? "none" : show.head_icon.c_str());
  std::string look;
  for (const auto& [type, id] : show.look_override) look += (look.empty() ? "" : ",") + ("{" + std::to_string(type) + "," + std::to_string(id) + "}");
  // A look_buff of 0 means that no buff overrides the look; the pairs gathered above are then not
  // printed.
  if (show.look_buff) std::printf("look: %d %s\n", show.look_buff, look.c_str());
  else std::printf("look: none\n");
  return 0;
}

}  // namespace court::cli
