// `court hero study [--break B] [--lit NODE,...]`: the open pages at a breakthrough
// level, the nodes that may be lit next with their costs, and what the lit ones give;
// and the list readers and attribute text the hero subcommands share.
#include "cmd_hero_study.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/hero/hero_study.h"

namespace court::cli {

namespace {

// Keeps the order it is given, so sorting is up to the caller.
std::string ids_text(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out.empty() ? "none" : out;
}

// Item and count are joined by an x, as in "501x2,502x1"; an empty list means no cost and reads
// "nothing".
std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + std::to_string(i.item_id) + "x" + std::to_string(i.count);
  return out.empty() ? "nothing" : out;
}

}  // namespace

std::string attr_values_text(const std::vector<common::AttrValue>& attrs) {
  std::string out;
  for (const auto& a : attrs) out += (out.empty() ? "" : ",") + ("{" + std::to_string(a.attr_id) + "," + std::to_string(a.value) + "}");
  return out.empty() ? "none" : out;
}

// A set drops repeats and sorts: "1101,1001,1001" gives 1001 and 1101. The first bad word ends the
// reading, and `error` is left as it was on success.
std::optional<std::set<int32_t>> read_node_list(const std::string& text, std::string& error) {
  std::set<int32_t> out;
  for (const std::string& w : split_on(text, ',')) {
    auto n = whole_number(w);
    // The range is tested on the wide number, so the cast to int32_t below cannot cut anything
    // off.
    if (!n || *n < 1 || *n > 99999) {
      error = "'" + w + "' in '" + text + "' is not a node id";
      return std::nullopt;
    }
    out.insert(static_cast<int32_t>(*n));
  }
  return out;
}

// A fate named twice keeps its last count, so "10001:2,10001:3" gives 3. A count of 0 is accepted
// and kept as an entry.
std::optional<std::map<int32_t, int32_t>> read_fate_list(const std::string& text, std::string& error) {
  std::map<int32_t, int32_t> out;
  for (const std::string& w : split_on(text, ',')) {
    const size_t colon = w.find(':');
    auto fate = colon == std::string::npos ? std::nullopt : whole_number(w.substr(0, colon));
    auto lit = colon == std::string::npos ? std::nullopt : whole_number(w.substr(colon + 1));
    if (!fate || !lit || *fate < 1 || *fate > 99999 || *lit < 0 || *lit > 99) {
      error = "'" + w + "' in '" + text + "' is not FATE:STARS";
      return std::nullopt;
    }
    out[static_cast<int32_t>(*fate)] = static_cast<int32_t>(*lit);
  }
  return out;
}

// Order and repeats are both kept, since each word is an application of its own: "10003,10003@5"
// applies the same buff twice.
std::optional<std::vector<BuffAt>> read_buff_list(const std::string& text, std::string& error) {
  std::vector<BuffAt> out;
  for (const std::string& w : split_on(text, ',')) {
    const size_t at = w.find('@');
    // Without an '@' the position is npos, and substr then takes the whole word as the id.
    auto id = whole_number(w.substr(0, at));
    auto minute = at == std::string::npos ? std::optional<int64_t>(0) : whole_number(w.substr(at + 1));
    // The bound of 100000 minutes also keeps the later product with 60 small, at most 6000000.
    if (!id || !minute || *id < 1 || *id > 99999 || *minute < 0 || *minute > 100000) {
      error = "'" + w + "' in '" + text + "' is not ID[@MINUTE]";
      return std::nullopt;
    }
    out.push_back({static_cast<int32_t>(*id), *minute});
  }
  return out;
}

// Plays the list through on one set, turning minutes into the buff rules' time by multiplying by
// 60. On an error the set is lost, but lines already written to `lines` stay there, so a caller
// that wants no half log must test the result first.
Result<std::vector<modules::buff::ActiveBuff>> buffs_at(const modules::buff::BuffData& data,
                                                        const std::vector<BuffAt>& list, int64_t after,
                                                        std::vector<std::string>* lines) {
  namespace buff = modules::buff;
  std::vector<buff::ActiveBuff> active;
  auto expire_until = [&](int64_t minute) {
    // Ends in order of expiry, each at its own minute.
    while (true) {
      // Asked again on each turn, because the set shrinks. The loop ends only if expire_buffs
      // really removes what next_expiry named.
      auto next = buff::next_expiry(active);
      // An expiry on the minute itself counts as ended: with minute 5 and expiry 300, 300 > 300 is
      // false and the buff goes.
      if (!next || *next > minute * 60) break;
      for (int32_t id : buff::expire_buffs(active, *next)) {
        if (lines) lines->push_back("ended " + std::to_string(id) + " at " + std::to_string(*next / 60) + " (expired)");
      }
    }
  };
  for (const BuffAt& b : list) {
    if (!data.buff(b.id)) return Error("no buff " + std::to_string(b.id) + " in buff_base");
    // Runs before the application, so a buff that ends at this very minute is logged as expired
    // and is no longer in the set when apply_buff looks at it.
    expire_until(b.minute);
    auto r = buff::apply_buff(data, active, b.id, b.minute * 60);
    if (!r.ok()) return r.error();
    if (lines) {
      lines->push_back("applied " + std::to_string(b.id) + " at " + std::to_string(b.minute) + " until " +
                       std::to_string(r->buff.expiry / 60));
      for (int32_t id : r->replaced) {
        lines->push_back("ended " + std::to_string(id) + " at " + std::to_string(b.minute) + " (replaced by " +
                         std::to_string(b.id) + ")");
      }
    }
  }
  // Clears what ran out between the last application and the minute asked for.
  expire_until(after);
  return active;
}

const CommandSpec& hero_study_spec() {
  static const CommandSpec kSpec{
      "hero study",
      "hero study [--break B] [--lit NODE,...] [--data DIR]",
      "prints the study pages open at a breakthrough level, the nodes that may be lit next with their costs and "
      "what they give, and the attributes of the lit nodes",
      {{"break", "B", "the hero's breakthrough level, 0 to 30 (default 0)"},
       {"lit", "NODE,...", "the nodes lit already"},
       data_option(),
       root_option()},
      "0 printed, 1 an unknown node or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Reads the options, loads the tables, refuses unknown nodes, and only then prints, so a failure
// leaves standard output empty.
int run_hero_study(const Argv& argv) {
  namespace hero = modules::hero;
  auto args = parse_args(argv, hero_study_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court hero study takes no positional words");
  auto brk = whole_number(args->get_or("break", "0"));
  if (!brk || *brk < 0 || *brk > 30) {
    std::fprintf(stderr, "error: breakthrough level %s is outside 0 to 30\n", args->get_or("break", "").c_str());
    // One message serves both cases, but the code differs: a word that is no number gives 2, a
    // number such as 31 gives 1.
    return brk ? 1 : 2;
  }
  std::set<int32_t> lit;
  if (auto text = args->get("lit")) {
    std::string error;
    auto nodes = read_node_list(*text, error);
    if (!nodes) return usage_error(error);
    lit = *nodes;
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto study = hero::HeroStudyData::load(data);
  if (!study.ok()) {
    std::fprintf(stderr, "%s\n", study.error().format().c_str());
    return 1;
  }
  for (int32_t id : lit) {
    // Node ids were only range-checked when read; the table decides here whether they exist.
    if (!study->node(id)) {
      std::fprintf(stderr, "error: no study node %d\n", id);
      return 1;
    }
  }
  const auto b = static_cast<int32_t>(*brk);
  std::printf("open pages: %s\n", ids_text(study->open_pages(b)).c_str());
  std::printf("lit: %s\n", ids_text(std::vector<int32_t>(lit.begin(), lit.end())).c_str());
  std::printf("attributes: %s\n", attr_values_text(hero::study_attributes(*study, lit)).c_str());
  const auto next = hero::lightable_nodes(*study, b, lit);
  // The loop below prints nothing for an empty list, so this line is what tells "none" apart from
  // a missing answer.
  if (next.empty()) std::printf("lightable: none\n");
  for (int32_t id : next) {
    // The ids come from the same `study`, and the row is used without a null test, so
    // lightable_nodes must return only ids that have a row.
    const hero::StudyNode* n = study->node(id);
    std::printf("lightable: %d page %d cost %s gives %s\n", id, n->route, items_text(n->need_item).c_str(),
                attr_values_text(n->extra_attrs).c_str());
  }
  return 0;
}

}  // namespace court::cli
