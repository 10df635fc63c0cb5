// What `court hero study`, `court hero fate` and `court hero buff` share with
// `court hero power`: the readers of their lists, the writing of attribute values and
// the buffs at a minute.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "args.h"
#include "common/notation.h"
#include "modules/buff/buff_data.h"
#include "modules/buff/buff_rules.h"

namespace court::cli {

const CommandSpec& hero_study_spec();
int run_hero_study(const Argv& argv);
const CommandSpec& hero_fate_spec();
int run_hero_fate(const Argv& argv);
const CommandSpec& hero_buff_spec();
int run_hero_buff(const Argv& argv);

// "{1,120},{3,40}": attribute values in order; "none" for no values.
std::string attr_values_text(const std::vector<common::AttrValue>& attrs);

// "1001,1101": node ids (nullopt and `error` set on a bad word).
std::optional<std::set<int32_t>> read_node_list(const std::string& text, std::string& error);
// "10001:2,10002:1": stars lit per fate.
std::optional<std::map<int32_t, int32_t>> read_fate_list(const std::string& text, std::string& error);
// "10003,10008@5": buffs applied at minutes (0 when no minute is written), in order.
struct BuffAt {
  int32_t id = 0;
  int64_t minute = 0;
};
std::optional<std::vector<BuffAt>> read_buff_list(const std::string& text, std::string& error);

// The buffs applied in order, each at its minute, then expired at minute `after`.
// `lines` (when given) gets one line per application and per end. An unknown buff
// id is an error naming it.
Result<std::vector<modules::buff::ActiveBuff>> buffs_at(const modules::buff::BuffData& data,
                                                        const std::vector<BuffAt>& list, int64_t after,
                                                        std::vector<std::string>* lines = nullptr);

}  // namespace court::cli
