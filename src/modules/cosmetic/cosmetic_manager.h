// CosmeticManager: the client's side of the cosmetic box. It sends the feed, unlock,
// face-slot and face requests with the player's login, keeps the box, the unlocked
// makeup and the faces the service reports, and shows the operation-succeeded popup
// (node_face_makeup) after a face is worn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/cosmetic/cosmetic_data.h"
#include "service/game_service.h"

namespace court::modules::cosmetic {

// The box as the service last reported it.
struct CosmeticState {
  int box_level = 1;
  int64_t box_exp = 0;
  int64_t box_need = 0;
  std::vector<int32_t> makeup;  // ascending
  std::vector<int32_t> bought_face_slots, usable_face_slots;
  std::vector<service::SavedFace> faces;
  int64_t power = 0;
};

class CosmeticManager {
 public:
  explicit CosmeticManager(common::FeatureContext& context);

  const std::optional<CosmeticState>& state() const { return state_; }

  // Without a login in a zone each is an error and nothing is sent. Answers update
  // the kept state, then reach `done`.
  Status refresh(service::Callback<service::WardrobeState> done);
  Status feed(int32_t item, int32_t count, service::Callback<service::WardrobeChange> done);
  Status unlock(int32_t makeup, service::Callback<service::WardrobeChange> done);
  Status buy_face_slot(int32_t slot, service::Callback<service::FacesReply> done);
  // The pieces' part types come from their ids.
  Status save_face(int32_t slot, std::string name, const std::vector<int32_t>& pieces,
                   service::Callback<service::FacesReply> done);
  Status wear_face(int32_t slot, service::Callback<service::WardrobeChange> done);

  // The box's tables (read on first use; null when they do not read).
  const CosmeticData* tables();

 private:
  void apply(const service::FacesReply& reply);
  // The popup with the role's figure in the face now worn (makeup carries no
  // attributes of the box's own, so the attribute area stays empty).
  void show_face(const service::WardrobeChange& change);

  common::FeatureContext& context_;
  std::optional<CosmeticState> state_;
  std::optional<CosmeticData> tables_;
  bool tables_tried_ = false;
};

// The verbs of the run step `ask`: box_feed ITEMxN, box_unlock MAKEUP, buy_face_slot
// SLOT, save_face SLOT NAME MAKEUP ..., wear_face SLOT.
void register_cosmetic_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::cosmetic
