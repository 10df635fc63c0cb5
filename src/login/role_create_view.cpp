// The role-creation view.
#include "login/role_create_view.h"

#include "common/view_parts.h"
#include "engine/scene.h"
#include "login/login_texts.h"
#include "modules/fashion/starting_outfit.h"
#include "modules/role/role_rules.h"

namespace court::login {

using engine::GUIButton;
using engine::GUIEditBox;
using engine::GUIImage;
using engine::Node;

namespace {

constexpr std::string_view kCareerFrames[3][2] = {
    {"i18n_create_role_jinweitubiao1", "i18n_create_role_jinweitubiao2"},
    {"i18n_create_role_xueshitubiao1", "i18n_create_role_xueshitubiao2"},
    {"i18n_create_role_yueshitubiao1", "i18n_create_role_yueshitubiao2"},
};

}  // namespace

std::string career_name_frame(int career, int b) {
  return "i18n_create_role_name_" + std::to_string(career) + "_" + std::to_string(b);
}

std::string career_desc_frame(int career) { return "i18n_create_role_desc_" + std::to_string(career); }

RoleCreateView::RoleCreateView(RoleCreateDeps deps, RoleCreateExits exits)
    : common::View("RoleCreateView", {}), deps_(std::move(deps)), exits_(std::move(exits)) {
  // A full screen of its own: no tap reaches the login scene beneath.
  set_modal(true);
}

RoleCreateView::~RoleCreateView() = default;

std::string RoleCreateView::name() const { return name_box_ ? name_box_->value() : std::string(); }

Result<Node*> RoleCreateView::build(engine::Scene& scene) {
  tree_ = deps_.layout.create();
  common::Controls c(deps_.layout, tree_);
  Node* bg = c.require({"node_bg"});
  role_holder_ = c.require({"node_role"});
  img_name_ = c.require<GUIImage>({"node_info", "img_name"});
  img_desc_ = c.require<GUIImage>({"node_info", "img_desc"});
  ring_ = c.require({"node_menu", "node_sex", "img_sex_select"});
  sex_male_ = c.require({"node_menu", "node_sex", "btn_sex_male"});
  sex_female_ = c.require({"node_menu", "node_sex", "btn_sex_female"});
  Node* name_frame = c.require({"node_name", "Image_6"});
  Node* random = c.require({"node_name", "btn_random"});
  Node* back = c.require({"node_func", "btn_back"});
  Node* enter = c.require({"node_func", "btn_enter"});
  for (int k = 0; k < 3; ++k) {
    careers_[k] = c.require<GUIButton>({"node_menu", "node_career", "btn_career_" + std::to_string(k + 1)});
  }
  if (!c.status().ok()) return c.status().error();

  common::add_canvas_background(*bg, "img_bg", std::string(kRoleCreateBgFrame));
  name_box_ = &common::lay_edit_box(
      *name_frame, {.name = "edit_name", .max_length = modules::role::kRoleNameMax, .font_size = 24});

  for (int k = 0; k < 3; ++k) {
    careers_[k]->set_on_tap([this, k](Node&) { choose_career(k + 1); });
  }
  sex_male_->set_on_tap([this](Node&) { choose_sex(common::kSexMale); });
  sex_female_->set_on_tap([this](Node&) { choose_sex(common::kSexFemale); });
  random->set_on_tap([this](Node&) { random_name(); });
  enter->set_on_tap([this](Node&) { start_game(); });
  back->set_on_tap([this](Node&) {
    auto exit = exits_.back;
    close();
    if (exit) exit();
  });

  // The starting choice, before the screen shows: career art, ring, figure.
  // An out-of-range starting career or sex falls back to career 1 or the female sex.
  career_ = 0;
  bool career_known = !modules::role::check_role_choice(deps_.start_career, common::kSexFemale);
  choose_career(career_known ? deps_.start_career : 1);
  sex_ = common::valid_sex(deps_.start_sex) ? deps_.start_sex : common::kSexFemale;
  ring_->set_position((sex_ == common::kSexMale ? sex_male_ : sex_female_)->position());
  compose_figure();

  auto root = std::make_shared<Node>("RoleCreateView");
  root->add_child(tree_.root);
  return &scene.add(std::move(root));
}

void RoleCreateView::choose_career(int career) {
  if (career < 1 || career > 3 || career == career_) return;
  bool starting = career_ == 0;
  career_ = career;
  if (!starting && exits_.note) exits_.note("career " + std::to_string(career));
  img_name_->set_frame(career_name_frame(career));
  img_desc_->set_frame(career_desc_frame(career));
  // The chosen career's button shows its pressed frame as its mark.
  for (int k = 0; k < 3; ++k) {
    std::string_view normal = kCareerFrames[k][k + 1 == career ? 1 : 0];
    careers_[k]->set_frames(std::string(normal), std::string(kCareerFrames[k][1]));
  }
}

void RoleCreateView::choose_sex(int sex) {
  if (!common::valid_sex(sex) || sex == sex_) return;
  sex_ = sex;
  if (exits_.note) exits_.note("sex " + std::to_string(sex) + (sex == common::kSexMale ? " (male)" : " (female)"));
  // The ring moves onto the button's centre; it stays first in node_sex, so behind.
  ring_->set_position((sex == common::kSexMale ? sex_male_ : sex_female_)->position());
  compose_figure();
}

void RoleCreateView::compose_figure() {
  if (figure_) role_holder_->remove_child(*figure_);
  // The chosen sex in the outfit the new role will wear, scaled so that the whole
  // figure (hair to feet about 1,170 pixels at scale 1) stands in the screen's 750.
  figure_ = &deps_.figures.compose_role(*role_holder_, {sex_, modules::fashion::starting_outfit(sex_)});
  figure_->set_scale(kFigureScale, kFigureScale);
}

void RoleCreateView::random_name() {
  name_box_->set_value(deps_.names.random_name(sex_, deps_.random));
  if (exits_.note) exits_.note("random name " + name_box_->value());
}

void RoleCreateView::start_game() {
  if (busy_) return;
  busy_ = true;
  service::CreateRoleRequest request{deps_.session, deps_.zone_id, career_, sex_, name()};
  deps_.service.create_role(request, while_open([this](const service::Answer<service::RoleInfo>& a) {
    busy_ = false;
    if (!a.ok()) {
      // Every choice stays as it was; the layout has no error line.
      if (exits_.show_message) exits_.show_message(reason_text(deps_.words, a.reason()));
      return;
    }
    auto exit = exits_.created;
    service::RoleInfo role = a.value();
    if (exit) exit(role);
  }));
}

}  // namespace court::login
