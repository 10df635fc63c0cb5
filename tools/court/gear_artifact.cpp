// `court gear artifact` and `court gear wash`: what the artifact's rules give at a
// grade (prices, attributes, unlocks, preview, a skin's row and layers, a skill's
// price, power) and at a wash level (its price, attributes, slots, weights, bands,
// caps and the wash's price or why there is none). One fact a line.
#include "gear_artifact.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/hired_ware/hired_ware_cfg.h"
#include "modules/hired_ware/hired_ware_object.h"
#include "modules/hired_ware/hired_ware_rules.h"

namespace court::cli {

namespace hw = modules::hired_ware;

namespace {

std::string num(int64_t v) { return std::to_string(v); }

// Returns the status as well as printing, so a caller can refuse in one statement with `return
// fail(...)`.
int fail(const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return 1;
}

// Compares before narrowing, so a number beyond int32_t yields nullopt instead of a wrapped value.
// Most callers here pass the whole int32_t range, which makes this a test of form and leaves the
// real limits to the tables.
std::optional<int32_t> whole_in(const std::string& text, int64_t least, int64_t most) {
  auto v = whole_number(text);
  if (!v || *v < least || *v > most) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// The separator travels with the opening brace: the first group adds "{", later ones ",{", giving
// "{5,2},{7,1}". An empty list reads "nothing", which suits a price line.
std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& c : items) out += (out.empty() ? "{" : ",{") + num(c.item_id) + "," + num(c.count) + "}";
  return out.empty() ? "nothing" : out;
}

// Same layout as items_text with attribute id and value, in the map's own order. An empty map
// reads "none".
std::string attrs_text(const hw::AttrMap& attrs) {
  std::string out;
  for (const auto& [id, v] : attrs) out += (out.empty() ? "{" : ",{") + num(id) + "," + num(v) + "}";
  return out.empty() ? "none" : out;
}

std::string ids_text(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + num(id);
  return out.empty() ? "none" : out;
}

// An attribute without a known field name still gets a readable label, such as "attr 12".
std::string attr_label(int attr) {
  std::string_view field = common::attr_field_name(attr);
  return field.empty() ? "attr " + num(attr) : std::string(field);
}

// Works in whole numbers, so no rounding enters. 1234 splits into 12 and 34 and prints "12.34%";
// 505 splits into 5 and 5, and the added zero makes it "5.05%" instead of "5.5%".
std::string percent(int64_t per_ten_thousand) {
  const int64_t rest = per_ten_thousand % 100;
  return num(per_ten_thousand / 100) + "." + (rest < 10 ? "0" : "") + num(rest) + "%";
}

// Owns both table sets by value. The commands keep references and row pointers into `tables`, so
// the Loaded object has to stay alive until they have finished printing.
struct Loaded {
  hw::HiredWareTables tables;
  common::FightRatios ratios;
};

// Table errors are printed here, so on nullopt the callers simply return 1 without a message of
// their own. Both commands load the ratios too, although just gear_artifact uses them.
std::optional<Loaded> load(const Args& args) {
  auto root = args.root();
  if (!root) return std::nullopt;
  common::DataManager data(args.data_dir(*root), Region::zh_cn);
  auto t = hw::HiredWareTables::load(data);
  if (!t.ok()) {
    std::fprintf(stderr, "%s\n", t.error().format().c_str());
    return std::nullopt;
  }
  auto r = common::FightRatios::load(data);
  if (!r.ok()) {
    std::fprintf(stderr, "%s\n", r.error().format().c_str());
    return std::nullopt;
  }
  return Loaded{std::move(t).value(), std::move(r).value()};
}

// Anything that is not kActiveSkill is called passive.
std::string skill_kind(int32_t type) { return type == hw::kActiveSkill ? "active" : "passive"; }

}  // namespace

// ---- court gear artifact -----------------------------------------------------------------

const CommandSpec& gear_artifact_spec() {
  static const CommandSpec kSpec{
      "gear artifact",
      "gear artifact GRADE [--steps S] [--skin ID] [--skill ID:LEVEL] [--data DIR]",
      "prints the artifact at a grade: its name, step and breakthrough prices, grade attributes, unlocks and "
      "preview; the worn skin's row and layers; a skill's price; the attributes and combat power",
      {{"steps", "S", "steps fed in the grade (default 0)"},
       {"skin", "ID", "the skin owned and worn (default 10001; the grade's skins are owned in any case)"},
       {"skill", "ID:LEVEL", "a skill at a level 1-30: whether it is usable and its next level's price"},
       data_option(),
       root_option()},
      "0 printed, 1 a grade, step count, skin, skill or level the tables do not hold, or tables that do not "
      "load, 2 bad usage"};
  return kSpec;
}

// Builds a model artifact at the asked grade and questions the same rules repeatedly about it.
// Input is checked in two stages: the form of the words before loading, giving a usage error, then
// their values against the tables, giving status 1. Printing starts after both stages and after
// the artifact has been built.
int gear_artifact(const Argv& argv) {
  auto args = parse_args(argv, gear_artifact_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court gear artifact takes one grade");
  // The full range is accepted on purpose: grade 0 or -3 is a well-formed number that the table
  // lacks, so it is refused below with status 1, not as bad usage.
  auto grade = whole_in(args->positional[0], INT32_MIN, INT32_MAX);
  if (!grade) return usage_error("a grade is a whole number, not '" + args->positional[0] + "'");
  int32_t steps = 0;
  if (auto s = args->get("steps")) {
    auto v = whole_in(*s, INT32_MIN, INT32_MAX);
    if (!v) return usage_error("--steps takes a whole number, not '" + *s + "'");
    steps = *v;
  }
  int32_t skin = hw::kFirstSkin;
  if (auto s = args->get("skin")) {
    auto v = whole_in(*s, INT32_MIN, INT32_MAX);
    if (!v) return usage_error("--skin takes a skin id, not '" + *s + "'");
    skin = *v;
  }
  std::optional<std::pair<int32_t, int32_t>> skill;
  if (auto s = args->get("skill")) {
    const auto parts = split_on(*s, ':');
    // The size test comes first in both lines because it guards the indexing: "7" has no second
    // part to read. "7:3" becomes skill 7 at level 3.
    auto id = parts.size() == 2 ? whole_in(parts[0], INT32_MIN, INT32_MAX) : std::nullopt;
    auto level = parts.size() == 2 ? whole_in(parts[1], INT32_MIN, INT32_MAX) : std::nullopt;
    if (!id || !level) return usage_error("--skill takes ID:LEVEL (two whole numbers), not '" + *s + "'");
    skill = {*id, *level};
  }
  auto loaded = load(*args);
  if (!loaded) return 1;
  const hw::HiredWareTables& t = loaded->tables;
  const hw::GradeRow* row = t.grade(*grade);
  if (!row) return fail("no grade " + num(*grade) + " (grades 1-" + num(hw::kTopGrade) + ")");
  // The upper end is included: steps equal to row->exp describe a grade that is fully fed and
  // waiting for its breakthrough.
  if (steps < 0 || steps > row->exp) {
    return fail("grade " + num(*grade) + " holds 0-" + num(row->exp) + " steps, not " + num(steps));
  }
  const hw::SkinRow* skin_row = t.skin(skin);
  if (!skin_row) return fail("no skin " + num(skin) + " in artifact_skin");
  // Stays null unless --skill was given, and that null is what skips the skill lines further down.
  const hw::SkillRow* skill_row = nullptr;
  if (skill) {
    skill_row = t.skill(skill->first);
    if (!skill_row) return fail("no skill " + num(skill->first) + " in artifact_skill");
    if (skill->second < 1 || skill->second > hw::kTopSkillLevel) {
      return fail("skill levels are 1-" + num(hw::kTopSkillLevel) + ", not " + num(skill->second));
    }
  }

  // Starts from a fresh artifact and lets the rules place it at the grade, then adds the asked
  // skin to that result. The order matters, since own_skin works on the placed artifact and its
  // result is the one used from here on.
  auto placed = hw::artifact_at_grade(t, hw::fresh_artifact(t), *grade, steps);
  if (!placed.ok()) return fail(placed.error().message);
  auto owned = hw::own_skin(t, *placed, skin);
  if (!owned.ok()) return fail(owned.error().message);
  hw::Artifact a = *owned;
  a.worn_skin = skin;
  // The count test keeps operator[] from inserting a skill the grade has not unlocked. Such a
  // skill is left out of the artifact and is reported as locked further down.
  if (skill && a.skills.count(skill->first)) a.skills[skill->first] = skill->second;

  std::printf("grade %d %s: steps %d of %d\n", a.grade, row->name.c_str(), a.steps, row->exp);
  // Shared by the calls below. Each refusal is read straight after the call that failed, before
  // another call can overwrite it.
  hw::ArtifactRefusal why{};
  // Asks for the terms of a single step. A refusal other than at_top is read as a full grade,
  // where the next move is the breakthrough and not another step.
  if (auto s = hw::step_terms(t, a, 1, &why); s.ok()) {
    std::printf("step: %s\n", items_text(s->cost).c_str());
  } else if (why == hw::ArtifactRefusal::at_top) {
    std::printf("step: top\n");
  } else {
    std::printf("step: none (all %d steps fed: the breakthrough is due)\n", row->exp);
  }
  // The mirror of the step line: short of the top, a refusal here is read as steps still missing.
  // With 4 of 10 steps fed it prints that 6 remain.
  if (auto b = hw::break_terms(t, a, &why); b.ok()) {
    std::string unlocks;
    for (int32_t s : b->unlocked.skills) unlocks += ", unlocks skill " + num(s);
    for (int32_t s : b->unlocked.skins) unlocks += ", unlocks skin " + num(s);
    std::printf("breakthrough: %s to grade %d%s\n", items_text(b->cost).c_str(), a.grade + 1, unlocks.c_str());
  } else if (why == hw::ArtifactRefusal::at_top) {
    std::printf("breakthrough: top\n");
  } else {
    std::printf("breakthrough: none (%d steps remain)\n", row->exp - a.steps);
  }
  std::printf("grade attributes: %s\n", attrs_text(hw::grade_attrs(t, a.grade, a.steps)).c_str());
  const hw::Unlocks unlocked = hw::unlocked_at(t, a.grade);
  std::printf("unlocked skills: %s\n", ids_text(unlocked.skills).c_str());
  std::printf("unlocked skins: %s\n", ids_text(unlocked.skins).c_str());
  const std::string_view preview = hw::grade_preview(t, a.grade);
  // The view is copied into a string because %s needs a terminating zero, which a string_view does
  // not promise.
  std::printf("preview: %s\n", preview.empty() ? "none" : std::string(preview).c_str());

  std::printf("skin %d %s: shape %d, scale %d%%\n", skin_row->skin, skin_row->name.c_str(), skin_row->shape_id,
              skin_row->scale);
  std::printf("skin obtained: %s\n", skin_row->desc.c_str());
  hw::AttrMap skin_own;
  // Adds instead of assigning, so a skin row that lists one attribute twice shows the sum of both
  // values.
  for (const auto& v : skin_row->attr) skin_own[v.attr_id] += v.value;
  std::printf("skin attributes: %s\n", attrs_text(skin_own).c_str());
  std::printf("skin skill: %s\n", ids_text(skin_row->skill).c_str());
  // Depth is printed for effects alone; a figure layer is given by its name.
  for (const hw::ObjectLayer& l : hw::object_layers(*skin_row)) {
    if (l.kind == hw::ObjectLayer::Kind::figure) {
      std::printf("layer: figure %s\n", l.name.c_str());
    } else {
      std::printf("layer: effect %s at depth %d\n", l.name.c_str(), l.depth);
    }
  }
  if (skill_row) {
    std::string head = "skill " + num(skill_row->skill_id) + " (" + skill_kind(skill_row->type) + ", " +
                       skill_row->desc + ") level " + num(skill->second);
    // Locked is tested before the price is asked for, which is what allows the last branch to read
    // any remaining refusal as the top level.
    if (!hw::skill_usable(t, a, skill_row->skill_id)) {
      std::printf("%s: locked\n", head.c_str());
    } else if (auto up = hw::skill_up_terms(t, a, skill_row->skill_id, &why); up.ok()) {
      std::printf("%s: %s to level %d\n", head.c_str(), items_text(up->cost).c_str(), up->level);
    } else {
      std::printf("%s: top\n", head.c_str());
    }
  }
  // The wash track is `court gear wash`'s: here the grade and the owned skins.
  hw::AttrMap total = hw::grade_attrs(t, a.grade, a.steps);
  // An id missing from the grade's map starts at zero, and a shared one adds up: 100 from the
  // grade and 20 from skins give 120. The skins' part comes from the whole artifact, so it follows
  // the owned skins printed on the next line.
  for (const auto& [id, v] : hw::skin_attrs(t, a)) total[id] += v;
  std::printf("owned skins: %s\n", ids_text(a.skins).c_str());
  std::printf("attributes (grade and owned skins): %s\n", attrs_text(total).c_str());
  // Computed from the summed attributes, so it must follow the loop above. A failure here returns
  // 1 after the earlier lines have already been printed.
  auto power = hw::artifact_power(loaded->ratios, total);
  if (!power.ok()) return fail(power.error().message);
  // Prints the power twice: in its own text form and as the whole number that the display rule
  // makes of it.
  std::printf("combat power %s (shown as %lld)\n", power->to_string().c_str(),
              static_cast<long long>(common::combat_power_for_display(*power)));
  return 0;
}

// ---- court gear wash ------------------------------------------------------------------------

const CommandSpec& gear_wash_spec() {
  static const CommandSpec kSpec{
      "gear wash",
      "gear wash LEVEL [--kind normal|senior] [--locks N] [--slot ID] [--data DIR]",
      "prints the wash at a level: the level-up price, the level's attributes, the open slots, one slot's "
      "weights, bands and caps for the kind, and the wash's price with N filled slots locked, or why none",
      {{"kind", "normal|senior", "the wash kind (default normal)"},
       {"locks", "N", "filled slots locked, the lowest open ones (default 0)"},
       {"slot", "ID", "the slot whose weights and bands are shown (default the first open one, else 10001)"},
       data_option(),
       root_option()},
      "0 printed, 1 a level, lock count or slot the tables do not hold, or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Follows the same course as gear_artifact: form of the words, tables, values, then a model
// artifact placed at the wash level. It first prints what the level gives, then one slot's odds,
// and last the price of a wash. That last step changes the model's slots, so it has to come after
// the rest.
int gear_wash(const Argv& argv) {
  auto args = parse_args(argv, gear_wash_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court gear wash takes one wash level");
  auto level = whole_in(args->positional[0], INT32_MIN, INT32_MAX);
  if (!level) return usage_error("a wash level is a whole number, not '" + args->positional[0] + "'");
  hw::WashKind kind = hw::WashKind::normal;
  // The word is kept beside the enum because the slot heading and the final price line both print
  // it.
  const std::string kind_word = args->get_or("kind", "normal");
  if (kind_word == "senior") {
    kind = hw::WashKind::senior;
  } else if (kind_word != "normal") {
    return usage_error("--kind takes normal or senior, not '" + kind_word + "'");
  }
  int32_t locks = 0;
  if (auto s = args->get("locks")) {
    // A negative count passes as a number here and is refused after loading, so it ends with
    // status 1 and not as bad usage.
    auto v = whole_in(*s, INT32_MIN, INT32_MAX);
    if (!v) return usage_error("--locks takes a whole number, not '" + *s + "'");
    locks = *v;
  }
  // Empty means no choice was made; a default is picked later, once the open slots of the level
  // are known.
  std::optional<int32_t> slot;
  if (auto s = args->get("slot")) {
    auto v = whole_in(*s, INT32_MIN, INT32_MAX);
    if (!v) return usage_error("--slot takes a slot id, not '" + *s + "'");
    slot = *v;
  }
  auto loaded = load(*args);
  if (!loaded) return 1;
  const hw::HiredWareTables& t = loaded->tables;
  const hw::WashLevelRow* row = t.wash_level(*level);
  if (!row) return fail("no wash level " + num(*level) + " (levels 1-" + num(hw::kTopWashLevel) + ")");
  if (locks < 0) return fail("a lock count is 0 or more, not " + num(locks));
  // Tests the range of slot ids, not whether the slot is open, so the odds of a slot that opens at
  // a later level can be shown too.
  if (slot && (*slot < hw::kFirstSlot || *slot > hw::kLastSlot)) {
    return fail("no wash slot " + num(*slot) + " (slots " + num(hw::kFirstSlot) + "-" + num(hw::kLastSlot) + ")");
  }

  auto placed = hw::artifact_at_wash_level(t, hw::fresh_artifact(t), *level);
  if (!placed.ok()) return fail(placed.error().message);
  hw::Artifact a = *placed;
  std::printf("wash level %d\n", a.wash_level);
  hw::ArtifactRefusal why{};
  if (auto up = hw::wash_level_terms(t, a, 1, &why); up.ok()) {
    // The list is formatted just when something opens; otherwise ids_text would add a misleading
    // "none" to the line.
    std::string opens = up->opened.empty() ? "" : ", opens slot " + ids_text(up->opened);
    std::printf("level-up: %s to level %d%s\n", items_text(up->cost).c_str(), a.wash_level + 1, opens.c_str());
  } else {
    std::printf("level-up: top\n");
  }
  std::printf("level attributes: %s\n", attrs_text(hw::wash_level_attrs(t, a.wash_level)).c_str());
  const std::vector<int32_t> open = hw::open_slots(t, a.wash_level);
  std::printf("open slots: %s\n", ids_text(open).c_str());
  // Finds the nearest opening still ahead: slots already open are passed over and the lowest
  // remaining level wins. At wash level 5, openings at 3, 8 and 12 give the one at 8. On a tie the
  // strict comparison keeps the slot met first.
  std::optional<std::pair<int32_t, int>> next;
  for (const auto& [s, opening] : t.slot_levels) {
    if (opening > a.wash_level && (!next || opening < next->second)) next = {s, opening};
  }
  if (next) {
    std::printf("next slot: %d at level %d\n", next->first, next->second);
  } else {
    std::printf("next slot: none\n");
  }
  // The fallback is evaluated even when --slot was given, so open.front() needs its empty test in
  // either case.
  const int32_t shown = slot.value_or(open.empty() ? hw::kFirstSlot : open.front());
  std::printf("slot %d, %s wash:\n", shown, kind_word.c_str());
  // Each line is one attribute the slot can roll. Bands and bounds come from separate lookups and
  // are left off the line when there is no entry, so a short line means absent data and not a
  // zero.
  for (const hw::WashWeightRow& w : t.weights(kind, shown)) {
    std::string line = attr_label(w.type) + ": weight " + percent(w.rand);
    if (auto bands = t.bands(kind, shown, w.type)) {
      line += ", bands";
      for (const common::MinMax& b : bands->band) line += " [" + num(b.min) + "," + num(b.max) + "]";
    }
    if (const hw::WashScopeRow* s = t.scope(shown, w.type)) {
      line += ", bounds " + num(s->limie_down) + "-" + num(s->limit_up);
    }
    std::printf("%s\n", line.c_str());
  }
  // The price as the wash itself decides it: every open slot filled, the lowest
  // `locks` of them locked, so a refusal reads as the service would give it.
  // Slots open in slot order, so the lowest slots are the open ones first.
  for (auto& [s, roll] : a.slots) roll = {1, 1};
  std::vector<int32_t> locked;
  // Takes consecutive ids from kFirstSlot, so two locks name the first two slots. The second
  // condition stops the list at one more than kMaxLocks: an excessive count still reaches
  // wash_terms as an excess, while a request for two billion locks does not build a list that
  // long.
  for (int64_t i = 0; i < locks && i <= hw::kMaxLocks; ++i) locked.push_back(hw::kFirstSlot + static_cast<int32_t>(i));
  const std::string head = kind_word + " wash" + (locks > 0 ? " with " + num(locks) + " locked" : "");
  // wash_terms requires a random source. A fixed seed keeps runs repeatable, and the rolled values
  // are never printed, just how many there are.
  SeededRandom unused(0);
  // A refusal is an answer too: its message is printed as the reason on the same line and the
  // command still returns 0.
  if (auto w = hw::wash_terms(t, a, kind, locked, unused, &why); w.ok()) {
    std::printf("%s: %s, rolls %zu of %zu open slots\n", head.c_str(), items_text(w->cost).c_str(), w->rolled.size(),
                open.size());
  } else {
    std::printf("%s: none (%s)\n", head.c_str(), w.error().message.c_str());
  }
  return 0;
}

}  // namespace court::cli
