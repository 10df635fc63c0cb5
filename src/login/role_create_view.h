// Role creation (`res/ui/login/role_create`): career, sex with its ring and figure,
// the name field with the random-name button, start game and back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/random.h"
#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "login/nickname_data_reader.h"
#include "common/figure_composition.h"
#include "service/game_service.h"

namespace court::login {

struct RoleCreateDeps {
  const common::Layout& layout;  // res/ui/login/role_create
  service::GameService& service;
  common::FigureComposition& figures;
  const NicknameDataReader& names;
  Random& random;
  std::string session;
  int64_t zone_id = 0;
  const common::WordSource& words;  // the region's words of a refusal
  int start_career = 1;
  int start_sex = common::kSexFemale;
};

struct RoleCreateExits {
  // The service made the role; the caller opens the main screen and closes the login screens.
  std::function<void(const service::RoleInfo&)> created;
  // btn_back: the screen has closed.
  std::function<void()> back;
  // Words shown outside the layout (the reason of a refusal).
  std::function<void(const std::string&)> show_message;
  // One line per change of a choice ("career 2", "sex 1", "random name ..."); may be empty.
  std::function<void(const std::string&)> note;
};

// The background art put into node_bg.
inline constexpr std::string_view kRoleCreateBgFrame = "create_role_bg";

// Frames of the career art: "i18n_create_role_name_<k>_<b>", "i18n_create_role_desc_<k>".
std::string career_name_frame(int career, int b = 0);
std::string career_desc_frame(int career);

class RoleCreateView final : public common::View {
 public:
  RoleCreateView(RoleCreateDeps deps, RoleCreateExits exits);
  ~RoleCreateView() override;

  int career() const { return career_; }
  int sex() const { return sex_; }
  std::string name() const;
  // The figure node now in node_role (null before the screen opens).
  engine::Node* figure() const { return figure_; }
  // The scale of the figure in node_role.
  static constexpr double kFigureScale = 0.62;
  // The edit box laid over Image_6.
  engine::GUIEditBox* name_box() const { return name_box_; }
  const common::LayoutResult& layout() const { return tree_; }
  bool busy() const { return busy_; }

  void choose_career(int career);
  void choose_sex(int sex);
  void random_name();
  void start_game();

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  void compose_figure();

  RoleCreateDeps deps_;
  RoleCreateExits exits_;
  common::LayoutResult tree_;
  int career_ = 1;
  int sex_ = common::kSexFemale;
  bool busy_ = false;
  engine::Node* role_holder_ = nullptr;
  engine::Node* figure_ = nullptr;
  engine::GUIImage* img_name_ = nullptr;
  engine::GUIImage* img_desc_ = nullptr;
  engine::Node* ring_ = nullptr;
  engine::GUIButton* careers_[3] = {};
  engine::Node* sex_male_ = nullptr;
  engine::Node* sex_female_ = nullptr;
  engine::GUIEditBox* name_box_ = nullptr;
};

}  // namespace court::login
