// The role-creation view.
#include "login/role_create_view.h"

#include "engine/scene.h"
#include "modules/role/role_rules.h"

namespace court::login {

using engine::GUIButton;
using engine::GUIEditBox;
using engine::GUIImage;
using engine::Node;
using service::Reason;

namespace {

constexpr std::string_view kCareerFrames[3][2] = {
    {"i18n_create_role_jinweitubiao1", "i18n_create_role_jinweitubiao2"},
    {"i18n_create_role_xueshitubiao1", "i18n_create_role_xueshitubiao2"},
    {"i18n_create_role_yueshitubiao1", "i18n_create_role_yueshitubiao2"},
};

struct RefusalWords {
  Reason reason;
  std::string_view zh_cn;
  std::string_view zh_tw;
};

constexpr RefusalWords kRefusals[] = {
    {Reason::bad_role_name, "名字须为2到6个汉字、字母或数字", "名字須為2到6個漢字、字母或數字"},
    {Reason::role_name_taken, "这个名字已被使用", "這個名字已被使用"},
    {Reason::bad_role_choice, "请选择职业和性别", "請選擇職業和性別"},
    {Reason::role_exists, "该区已有角色", "該區已有角色"},
    {Reason::unknown_zone, "区服不存在", "區服不存在"},
    {Reason::unknown_session, "请重新登录", "請重新登入"},
    {Reason::timeout, "网络超时，请重试", "網路逾時，請重試"},
};

}  // namespace

std::string career_name_frame(int career, int b) {
  return "i18n_create_role_name_" + std::to_string(career) + "_" + std::to_string(b);
}

std::string career_desc_frame(int career) { return "i18n_create_role_desc_" + std::to_string(career); }

std::string_view role_refusal_text(Region region, Reason reason) {
  for (const RefusalWords& w : kRefusals) {
    if (w.reason == reason) return region == Region::zh_tw ? w.zh_tw : w.zh_cn;
  }
  return region == Region::zh_tw ? "服務異常，請稍後再試" : "服务异常，请稍后再试";
}

RoleCreateView::RoleCreateView(RoleCreateDeps deps, RoleCreateExits exits)
    : common::View("RoleCreateView", {}), deps_(std::move(deps)), exits_(std::move(exits)) {}

RoleCreateView::~RoleCreateView() { *alive_ = false; }

std::string RoleCreateView::name() const { return name_box_ ? name_box_->value() : std::string(); }

Result<Node*> RoleCreateView::build(engine::Scene& scene) {
  tree_ = deps_.layout.create();
  const auto& t = tree_;
  Node* bg = t.find_path({"node_bg"});
  role_holder_ = t.find_path({"node_role"});
  img_name_ = t.find_path_as<GUIImage>({"node_info", "img_name"});
  img_desc_ = t.find_path_as<GUIImage>({"node_info", "img_desc"});
  ring_ = t.find_path({"node_menu", "node_sex", "img_sex_select"});
  sex_male_ = t.find_path({"node_menu", "node_sex", "btn_sex_male"});
  sex_female_ = t.find_path({"node_menu", "node_sex", "btn_sex_female"});
  Node* name_frame = t.find_path({"node_name", "Image_6"});
  Node* random = t.find_path({"node_name", "btn_random"});
  Node* back = t.find_path({"node_func", "btn_back"});
  Node* enter = t.find_path({"node_func", "btn_enter"});
  for (int k = 0; k < 3; ++k) {
    careers_[k] = t.find_path_as<GUIButton>({"node_menu", "node_career", "btn_career_" + std::to_string(k + 1)});
  }
  if (!bg || !role_holder_ || !img_name_ || !img_desc_ || !ring_ || !sex_male_ || !sex_female_ || !name_frame ||
      !random || !back || !enter || !careers_[0] || !careers_[1] || !careers_[2]) {
    return Error("layout " + deps_.layout.module() + " lacks a control of role creation");
  }

  // The background art; touchable, so no tap reaches the login scene beneath.
  auto art = std::make_shared<GUIImage>("img_bg");
  art->set_frame(std::string(kRoleCreateBgFrame));
  art->set_size(engine::kCanvasSize);
  art->set_position({engine::kCanvasSize.width / 2, engine::kCanvasSize.height / 2});
  art->set_touchable(true);
  bg->add_child(std::move(art));

  // The edit box of the name field, the input frame's size, over it.
  auto box = std::make_shared<GUIEditBox>("edit_name");
  box->set_size(name_frame->size());
  box->set_position({name_frame->size().width / 2, name_frame->size().height / 2});
  box->set_max_length(static_cast<int>(modules::role::kRoleNameMax));
  box->set_font_size(24);
  box->set_touchable(true);
  name_box_ = static_cast<GUIEditBox*>(&name_frame->add_child(std::move(box)));

  for (int k = 0; k < 3; ++k) {
    careers_[k]->set_on_tap([this, k](Node&) { choose_career(k + 1); });
  }
  sex_male_->set_on_tap([this](Node&) { choose_sex(modules::figure::kSexMale); });
  sex_female_->set_on_tap([this](Node&) { choose_sex(modules::figure::kSexFemale); });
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
  bool career_known = !modules::role::check_role_choice(deps_.start_career, modules::figure::kSexFemale);
  choose_career(career_known ? deps_.start_career : 1);
  sex_ = modules::figure::valid_sex(deps_.start_sex) ? deps_.start_sex : modules::figure::kSexFemale;
  ring_->set_position((sex_ == modules::figure::kSexMale ? sex_male_ : sex_female_)->position());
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
  if (!modules::figure::valid_sex(sex) || sex == sex_) return;
  sex_ = sex;
  if (exits_.note) exits_.note("sex " + std::to_string(sex) + (sex == modules::figure::kSexMale ? " (male)" : " (female)"));
  // The ring moves onto the button's centre; it stays first in node_sex, so behind.
  ring_->set_position((sex == modules::figure::kSexMale ? sex_male_ : sex_female_)->position());
  compose_figure();
}

void RoleCreateView::compose_figure() {
  if (figure_) role_holder_->remove_child(*figure_);
  figure_ = &deps_.figures.compose_role(*role_holder_, {sex_, {}});
}

void RoleCreateView::random_name() {
  name_box_->set_value(deps_.names.random_name(sex_, deps_.random));
  if (exits_.note) exits_.note("random name " + name_box_->value());
}

void RoleCreateView::start_game() {
  if (busy_) return;
  busy_ = true;
  service::CreateRoleRequest request{deps_.session, deps_.zone_id, career_, sex_, name()};
  std::weak_ptr<bool> alive = alive_;
  deps_.service.create_role(request, [this, alive](const service::Answer<service::RoleInfo>& a) {
    auto live = alive.lock();
    if (!live || !*live || !is_open()) return;
    busy_ = false;
    if (!a.ok()) {
      // Every choice stays as it was; the layout has no error line.
      if (exits_.show_message) exits_.show_message(std::string(role_refusal_text(deps_.region, a.reason())));
      return;
    }
    auto exit = exits_.created;
    service::RoleInfo role = a.value();
    if (exit) exit(role);
  });
}

}  // namespace court::login
