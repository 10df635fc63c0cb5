// Celestial equipment, the fairy ring and the artifact: its `service` steps
// (`service celestial ID STAR QUALITY`, `service ring LEVEL`, `service artifact GRADE
// STEPS`, `service wash LEVEL`, `service artifact_skin ID`) and the hook behind them.
#include "localservice/gear_operator.h"

#include "localservice/gear_service.h"
#include "localservice/gear_store.h"
#include "localservice/local_game_service.h"
#include "modules/forge/fairy_cfg.h"
#include "modules/hero/celestial_cfg.h"
#include "modules/hired_ware/hired_ware_cfg.h"

namespace court::localservice {

namespace hw = modules::hired_ware;

namespace {

// The count is tested first, so the word tests never index past the end. The upper bounds also
// keep the values within what operator_gear() casts to int32_t and int.
bool fits_celestial(const std::vector<std::string>& w) {
  return w.size() == 3 && whole_word(w, 0, INT32_MAX) && whole_word(w, 1, modules::hero::kCelestialStarTop) &&
         whole_word(w, 2, modules::hero::kCelestialQualityTop);
}
bool fits_ring(const std::vector<std::string>& w) { return w.size() == 1 && whole_word(w, 0, modules::forge::kFairyTop); }
// Only the grade has a limit from the tables' side; the steps are merely held to the range of an
// int32_t.
bool fits_artifact(const std::vector<std::string>& w) {
  return w.size() == 2 && whole_word(w, 0, hw::kTopGrade) && whole_word(w, 1, INT32_MAX);
}
bool fits_wash(const std::vector<std::string>& w) { return w.size() == 1 && whole_word(w, 0, hw::kTopWashLevel); }
bool fits_skin(const std::vector<std::string>& w) { return w.size() == 1 && whole_word(w, 0, INT32_MAX); }

// The words as numbers, for the one hook.
std::vector<int64_t> numbers(const std::vector<std::string>& w) {
  // The order of the words is kept, and operator_gear() relies on it: for a celestial piece 0 is
  // the id, 1 the star and 2 the quality.
  std::vector<int64_t> out;
  for (size_t i = 0; i < w.size(); ++i) out.push_back(word_number(w, i));
  return out;
}

// The form's name is a template argument, so each form gets a plain function with the common
// signature and needs no captured state.
template <const char* kForm>
Result<std::string> run(LocalGameService& s, int64_t role_id, const std::vector<std::string>& w) {
  return s.operator_gear(role_id, kForm, numbers(w));
}

// Named arrays, because a string literal cannot be a template argument. operator_gear() compares
// with the same arrays, so a name is written once for both uses.
constexpr char kCelestial[] = "celestial";
constexpr char kRing[] = "ring";
constexpr char kArtifact[] = "artifact";
constexpr char kWash[] = "wash";
constexpr char kSkin[] = "artifact_skin";

}  // namespace

std::vector<OperatorForm> gear_operator_forms() {
  return {
      {kCelestial, "service celestial takes a celestial piece id, a star 1-5 and a quality 1-3", fits_celestial,
       run<kCelestial>},
      {kRing, "service ring takes a fairy level 0-7", fits_ring, run<kRing>},
      {kArtifact, "service artifact takes a grade 1-30 and the steps fed in it", fits_artifact, run<kArtifact>},
      {kWash, "service wash takes a wash level 1-2000", fits_wash, run<kWash>},
      {kSkin, "service artifact_skin takes an artifact skin id", fits_skin, run<kSkin>},
  };
}

// Checks the store and that the role exists before acting, since an operator names the role by id
// and has no session.
Result<std::string> LocalGameService::operator_gear(int64_t role_id, const std::string& form,
                                                    const std::vector<int64_t>& values) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  GearDesk desk(*this);
  if (form == kCelestial) {
    // at() throws if a value is missing; the form's own check has already fixed the count at
    // three.
    const auto id = static_cast<int32_t>(values.at(0));
    auto number = desk.give_celestial(role_id, id, static_cast<int>(values.at(1)), static_cast<int>(values.at(2)));
    if (!number.ok()) return number.error();
    // Sent after give_celestial() has committed, so whoever reacts to it finds the piece stored.
    // The ring branch needs no notice here, as set_ring_level() sends its own.
    notices_.send(service::Notice{role_id, service::GearChanged{"celestial", {*number}}});
    return std::to_string(id) + " star " + std::to_string(values.at(1)) + " quality " + std::to_string(values.at(2)) +
           ": piece " + std::to_string(*number);
  }
  if (form == kRing) return desk.set_ring_level(role_id, static_cast<int>(values.at(0)));
  // The three remaining forms, artifact, wash and artifact_skin, share one handler, which is told
  // them apart by `form`.
  return desk.set_artifact(role_id, form, values);
}

}  // namespace court::localservice
