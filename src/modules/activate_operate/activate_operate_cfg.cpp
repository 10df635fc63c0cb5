// The timed-operations frame's tables and the parameter store's typed readers.
#include "modules/activate_operate/activate_operate_cfg.h"

#include "common/data_manager.h"

namespace court::modules::activate_operate {

using common::CellForm;

// Binds the timed-operations tables to typed rows and answers questions about them.
// ActivateOperateCfg::load reads all the tables or fails with the first error. The parameter rows
// keep their value_term as text; it is parsed on each request, in a notation chosen by the
// parameter's name. The typed readers find a row with need(), then either take its value_int or
// pass it through term_of, which parses the text and insists on the expected type. Missing
// parameters and bad terms therefore come back as errors from the reader, not from load.
const common::TableBinding<OperateParam>& act_sub_misc_binding() {
  static const auto kBinding = [] {
    common::TableBinding<OperateParam> b("act_sub_misc");
    b.field<CellForm::integer>("type", &OperateParam::type)
        .field<CellForm::text>("name", &OperateParam::name)
        .field<CellForm::integer>("value_int", &OperateParam::value_int)
        .field<CellForm::text>("value_term", &OperateParam::value_term)
        .line(&OperateParam::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ChestBonusRow>& act_sub_active_box_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ChestBonusRow> b("act_sub_active_box_reward");
    b.field<CellForm::integer>("value", &ChestBonusRow::value)
        .field<CellForm::item_list>("reward", &ChestBonusRow::reward)
        .line(&ChestBonusRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ChargeRankRow>& act_sub_charge_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ChargeRankRow> b("act_sub_charge_rank");
    b.field<CellForm::integer>("rank", &ChargeRankRow::rank)
        .field<CellForm::item_list>("reward", &ChargeRankRow::reward)
        .field<CellForm::integer>("limit", &ChargeRankRow::limit)
        .line(&ChargeRankRow::line);
    return b;
  }();
  return kBinding;
}

// The discount column goes through its own parser, so a cell with bad steps is refused when the
// table is read.
const common::TableBinding<GroupBuyRow>& act_sub_group_buy_binding() {
  static const auto kBinding = [] {
    common::TableBinding<GroupBuyRow> b("act_sub_group_buy");
    b.field<CellForm::integer>("id", &GroupBuyRow::id)
        .field<CellForm::integer>("type", &GroupBuyRow::type)
        .field<CellForm::item_list>("item", &GroupBuyRow::item)
        .field<CellForm::integer>("price", &GroupBuyRow::price)
        .field("discount", "discount steps", &common::read_discount_steps, &GroupBuyRow::discount)
        .field<CellForm::integer>("limit", &GroupBuyRow::limit)
        .line(&GroupBuyRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<OperateTab>& act_sub_tab_binding() {
  static const auto kBinding = [] {
    common::TableBinding<OperateTab> b("act_sub_tab");
    b.field<CellForm::integer>("type", &OperateTab::type)
        .field<CellForm::text>("word", &OperateTab::word)
        .field<CellForm::view_class>("view", &OperateTab::view)
        .line(&OperateTab::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CountRangeRow>& comment_probability_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CountRangeRow> b("comment_probability");
    b.field<CellForm::integer>("id", &CountRangeRow::id).line(&CountRangeRow::line);
    return b;
  }();
  return kBinding;
}

// The name alone decides how value_term is read; the type plays no part. A new structured
// parameter needs a case here, or it counts as plain and parse_term refuses its text.
TermNotation notation_of_key(std::string_view name) {
  if (name == "crit_rate") return TermNotation::weighted_list;
  if (name == "fix_gold") return TermNotation::span_amounts;
  if (name == "total_reward") return TermNotation::count_rewards;
  if (name == "lucky_rank") return TermNotation::id_list;
  // "combat_target" matches by its last seven characters. The length test comes first because
  // size() - 7 would wrap around for a shorter name and substr would throw; it also leaves a bare
  // "_target" plain.
  if (name.size() > 7 && name.substr(name.size() - 7) == "_target") return TermNotation::target_tiers;
  return TermNotation::plain;
}

namespace {
// Lifts the result of any notation reader into the common ParamTerm, passing an error on
// unchanged, so that the cases of parse_term can share one return type.
template <class T>
Result<ParamTerm> as_term(Result<T> r) {
  if (!r.ok()) return r.error();
  return ParamTerm(std::move(r).value());
}
}  // namespace

Result<ParamTerm> parse_term(const OperateParam& param) {
  switch (notation_of_key(param.name)) {
    case TermNotation::plain:
      // Text in a plain parameter is an error, so a misspelt structured name that carries a term
      // is noticed instead of its term being ignored.
      if (!param.value_term.empty()) {
        return Error("'" + param.name + "' is a plain number; its value_term must be empty", SourcePos{"", 1, 1});
      }
      return ParamTerm{};
    case TermNotation::weighted_list:
      return as_term(common::read_weighted_list(param.value_term));
    case TermNotation::span_amounts:
      return as_term(common::read_span_amounts(param.value_term));
    case TermNotation::count_rewards:
      return as_term(common::read_count_rewards(param.value_term));
    case TermNotation::target_tiers:
      return as_term(common::read_target_tiers(param.value_term));
    case TermNotation::id_list:
      return as_term(common::read_id_list(param.value_term));
  }
  return ParamTerm{};
}

// The order of the loads decides which error is seen when several tables are bad. Nothing is built
// until all six have been read.
Result<ActivateOperateCfg> ActivateOperateCfg::load(common::DataManager& data) {
  auto params = act_sub_misc_binding().load(data);
  if (!params.ok()) return params.error();
  auto chest = act_sub_active_box_reward_binding().load(data);
  if (!chest.ok()) return chest.error();
  auto rank = act_sub_charge_rank_binding().load(data);
  if (!rank.ok()) return rank.error();
  auto group = act_sub_group_buy_binding().load(data);
  if (!group.ok()) return group.error();
  auto tabs = act_sub_tab_binding().load(data);
  if (!tabs.ok()) return tabs.error();
  auto ranges = comment_probability_binding().load(data);
  if (!ranges.ok()) return ranges.error();
  return ActivateOperateCfg(std::move(*params), std::move(*chest), std::move(*rank), std::move(*group),
                            std::move(*tabs), std::move(*ranges));
}

// A linear search over type and name together, since different types may use the same name. The
// first match wins, and the pointer leads into this object's rows.
const OperateParam* ActivateOperateCfg::param(int32_t type, std::string_view name) const {
  for (const OperateParam& p : params_) {
    if (p.type == type && p.name == name) return &p;
  }
  return nullptr;
}

// The form for parameters that must exist: the null of param() becomes an error that names both
// the key and the type.
Result<const OperateParam*> ActivateOperateCfg::need(int32_t type, std::string_view name) const {
  const OperateParam* p = param(type, name);
  if (!p) return Error("act_sub_misc has no parameter '" + std::string(name) + "' under type " + std::to_string(type));
  return p;
}

namespace {
// The term of a structured parameter in the form T, or the error naming it.
template <class T>
Result<T> term_of(Result<const OperateParam*> p) {
  // Takes the whole Result so that callers can pass need() straight in; a missing parameter comes
  // out with its own message.
  if (!p.ok()) return p.error();
  auto term = parse_term(**p);
  // The error is rebuilt with the parameter's name in front, because parse_term knows no table and
  // gives only a placeholder position.
  if (!term.ok()) return Error("act_sub_misc " + (*p)->name + ": " + term.error().message);
  // The value is copied out, since the parsed term is local to this call. A term of another type
  // falls through to the error below, which happens when a reader's T and notation_of_key
  // disagree.
  if (auto* v = std::get_if<T>(&*term)) return *v;
  return Error("act_sub_misc " + (*p)->name + " is not of the expected notation");
}
}  // namespace

// Gathers the scalar parameters through one list of names and destinations, then adds the weighted
// list. The first missing or unreadable parameter ends the call, so no half-filled CatParams is
// returned.
Result<CatParams> ActivateOperateCfg::cat() const {
  CatParams c;
  struct One {
    const char* name;
    int64_t* into;
  };
  // The list holds int64_t pointers, so the two int32_t fields pass through these locals and are
  // converted after the loop.
  int64_t below = 0, free_num = 0;
  for (const One& one : {One{"below_lev", &below}, One{"below_lev_coin", &c.below_lev_coin},
                         One{"beyond_lev_coin_step", &c.beyond_lev_coin_step}, One{"pay_draw_fee_min", &c.fee_min},
                         One{"pay_draw_fee_max", &c.fee_max}, One{"pay_draw_fee_step", &c.fee_step},
                         One{"free_draw_num", &free_num}, One{"free_tree_draw_time", &c.free_wait}}) {
    auto p = need(kLuckyCat, one.name);
    if (!p.ok()) return p.error();
    *one.into = (*p)->value_int;
  }
  c.below_lev = static_cast<int32_t>(below);
  c.free_draw_num = static_cast<int32_t>(free_num);
  auto crit = term_of<std::vector<common::WeightedChoice>>(need(kLuckyCat, "crit_rate"));
  if (!crit.ok()) return crit.error();
  c.crit_rate = std::move(*crit);
  return c;
}

Result<std::vector<common::SpanAmount>> ActivateOperateCfg::fix_gold() const {
  return term_of<std::vector<common::SpanAmount>>(need(kFixedGold, "fix_gold"));
}

Result<std::vector<common::CountReward>> ActivateOperateCfg::signin_totals() const {
  return term_of<std::vector<common::CountReward>>(need(kSignIn, "total_reward"));
}

// Covers only types that race_target_key knows. It has no case for kLuckyRanking, so that type
// gets the error here although race_places accepts it.
Result<std::vector<common::TargetTier>> ActivateOperateCfg::race_tiers(int32_t race_type) const {
  const std::string_view key = race_target_key(race_type);
  // Without this test an unknown type would be looked up under an empty name and reported as a
  // missing parameter.
  if (key.empty()) return Error("type " + std::to_string(race_type) + " is no race with tiers");
  return term_of<std::vector<common::TargetTier>>(need(race_type, key));
}

// Reads the number in value_int and never parses the term, so a bad value_term does not make this
// call fail.
Result<int32_t> ActivateOperateCfg::race_places(int32_t race_type) const {
  // The "lucky_rank" row serves two readers: its value_int is the number returned here, and its
  // value_term is the id list of lucky_rank_ids().
  const std::string_view key = race_type == kLuckyRanking ? std::string_view("lucky_rank") : race_rank_key(race_type);
  if (key.empty()) return Error("type " + std::to_string(race_type) + " is no race");
  auto p = need(race_type, key);
  if (!p.ok()) return p.error();
  return (*p)->value_int;
}

Result<std::vector<int32_t>> ActivateOperateCfg::lucky_rank_ids() const {
  return term_of<std::vector<int32_t>>(need(kLuckyRanking, "lucky_rank"));
}

// Returns the first row with the id, or null when there is none; the row belongs to this object.
const GroupBuyRow* ActivateOperateCfg::goods(int32_t id) const {
  for (const GroupBuyRow& g : group_buy_) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

// An empty view means the type has no such key, and callers must test for it. The names are
// literals, so the view never dangles.
std::string_view race_rank_key(int32_t race_type) {
  switch (race_type) {
    case kCombatRace: return "combat_rank";
    case kLevelRace: return "lev_rank";
    case kGuildRace: return "guild_rank";
    case kPartnerRace: return "partner_rank";
    case kCharmRace: return "charm_rank";
    default: return {};
  }
}

// Each name ends in "_target", which is what makes notation_of_key choose the tier notation that
// race_tiers expects. A key with another ending would make that reader fail.
std::string_view race_target_key(int32_t race_type) {
  switch (race_type) {
    case kCombatRace: return "combat_target";
    case kLevelRace: return "lev_target";
    case kGuildRace: return "guild_target";
    case kPartnerRace: return "partner_target";
    case kCharmRace: return "charm_target";
    default: return {};
  }
}

}  // namespace court::modules::activate_operate
