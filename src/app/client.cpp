// The client's composition and its road from start-up to the main screen.
#include "app/client.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <variant>

#include "app/features.h"
#include "common/layout_frames.h"
#include "common/view_classes.h"
#include "login/feature.h"
#include "login/login_texts.h"
#include "mainui/feature.h"
#include "modules/charge/charge_rules.h"
#include "platform/outbox.h"

namespace court::app {

using login::kLoginLayout;
using login::kRoleCreateLayout;
using login::kUpdateLayout;
using login::kZoneBoardLayout;
using login::kZoneItemLayout;
using mainui::kMainLayout;

namespace {

// Applies one role notice: its transcript line first, so the screens' lines on the
// change (a feature's flight) come after it.
struct RoleNoticeApplier {
  // role is the client's own record of the entered role, and state is what the unlock rules read
  // and listeners follow. A value kept in both, such as the level or the grade, has to be written
  // to both, and the handlers write role first so that a listener woken by state finds the record
  // already settled.
  common::RoleState& state;
  service::RoleInfo& role;
  const std::function<void(const std::string&)>& note;
  modules::chat::ChatManager& chat;
  mainui::MainUIView* main;

  void operator()(const service::RoleLevelChanged& n) const {
    note("notice: role level " + std::to_string(n.level));
    role.level = n.level;
    state.set_level(n.level);
  }
  // Guides 3 and 5 print as "3,5" and an empty list as "none". The record keeps the list as it
  // came, while state gets a set, in which order and repeats are lost.
  void operator()(const service::RoleGuidesChanged& n) const {
    std::string list;
    for (int g : n.guides) list += (list.empty() ? "" : ",") + std::to_string(g);
    note("notice: role guides " + (list.empty() ? std::string("none") : list));
    role.guides = n.guides;
    state.set_guides(std::set<int>(n.guides.begin(), n.guides.end()));
  }
  void operator()(const service::RoleGradeChanged& n) const {
    note("notice: role grade " + std::to_string(n.grade));
    role.grade = n.grade;
    state.set_grade(n.grade);
  }
  void operator()(const service::RoleGradeupChanged& n) const {
    note("notice: role gradeup " + std::to_string(n.gradeup));
    role.gradeup = n.gradeup;
    state.set_gradeup(n.gradeup);
  }
  void operator()(const service::RoleReviewModeChanged& n) const {
    note(std::string("notice: role review mode ") + (n.on ? "on" : "off"));
    role.review_mode = n.on;
    state.set_review_mode(n.on);
  }
  void operator()(const service::DailyStateChanged&) const { note("notice: daily state changed"); }
  void operator()(const service::AchievementsChanged&) const { note("notice: achievements changed"); }
  void operator()(const service::HeroesChanged&) const { note("notice: heroes changed"); }
  void operator()(const service::BuffApplied& n) const {
    note("notice: buff applied " + std::to_string(n.buff_id) + " until " + std::to_string(n.expiry));
  }
  void operator()(const service::BuffReplaced& n) const {
    note("notice: buff replaced " + std::to_string(n.buff_id) + " by " + std::to_string(n.by));
  }
  void operator()(const service::BuffEnded& n) const { note("notice: buff ended " + std::to_string(n.buff_id)); }
  void operator()(const service::RunChanged& n) const {
    note("notice: run " + std::to_string(n.type) + " " + std::to_string(n.sub_id) + (n.running ? " started" : " ended"));
  }
  void operator()(const service::FestivalDayBegun& n) const {
    note("notice: festival day " + std::to_string(n.day) + " of run " + std::to_string(n.sub_id) + " begun");
  }
  void operator()(const service::FeastVisited& n) const {
    note("notice: feast " + std::to_string(n.feast_id) + " visit " + std::to_string(n.visit_id) + " npc " +
         std::to_string(n.npc_id));
  }
  void operator()(const service::FeastEnded& n) const {
    std::string list;
    for (const auto& it : n.items) {
      list += (list.empty() ? "" : ",") + std::to_string(it.item_id) + "x" + std::to_string(it.count);
    }
    note("notice: feast " + std::to_string(n.feast_id) + " ended place " + std::to_string(n.place) + " items " +
         (list.empty() ? std::string("none") : list));
  }
  void operator()(const service::JoinPromptSent& n) const { note("notice: join prompt " + std::to_string(n.prompt_id)); }
  void operator()(const service::EquipmentChanged& n) const {
    std::string list;
    for (int32_t p : n.pieces) list += (list.empty() ? "" : ",") + std::to_string(p);
    note("notice: equipment changed " + (list.empty() ? std::string("none") : list));
  }
  void operator()(const service::GearChanged& n) const {
    std::string list;
    // The first piece follows a space and the next ones a comma, so pieces 4 and 7 print as " 4,7"
    // behind n.what; without pieces the line ends at n.what.
    for (int32_t p : n.pieces) list += (list.empty() ? " " : ",") + std::to_string(p);
    note("notice: gear changed " + n.what + list);
  }
  void operator()(const service::TasksChanged& n) const {
    note("notice: tasks " + n.what + " " + std::to_string(n.sub_id) + (n.counter.empty() ? "" : " " + n.counter) + " " +
         std::to_string(n.value));
  }
  void operator()(const service::RankingPaid& n) const {
    std::string line = "notice: " + n.ranking + " ranking paid rank " + std::to_string(n.rank) + " day " + n.day;
    if (n.days > 1) line += " days " + std::to_string(n.days);
    if (n.points) line += " points " + std::to_string(n.points);
    for (const auto& it : n.items) line += " " + std::to_string(it.item_id) + "x" + std::to_string(it.count);
    note(line);
  }
  // The worn pieces are kept in role alone: role_look() reads them there when a look is asked for.
  // Pairs {1,20} and {2,31} print as "{1,20},{2,31}".
  void operator()(const service::RoleWornChanged& n) const {
    std::string list;
    for (auto [type, id] : n.worn) list += (list.empty() ? "" : ",") + ("{" + std::to_string(type) + "," + std::to_string(id) + "}");
    note("notice: role worn " + (list.empty() ? std::string("none") : list));
    role.worn = n.worn;
  }
  // The fields are optional, and an absent one leaves its value in role and state as it is. The
  // line is complete before the first value changes, so it stands ahead of whatever the listeners
  // print.
  void operator()(const service::RoleChanged& n) const {
    std::string line = "notice: role";
    if (n.level) line += " level " + std::to_string(*n.level);
    // The need falls back to the value known so far: experience 50 without a new need, where role
    // holds 200, prints as "exp 50/200".
    if (n.exp) line += " exp " + std::to_string(*n.exp) + "/" + std::to_string(n.exp_need.value_or(role.exp_need));
    if (n.vip_level) line += " vip " + std::to_string(*n.vip_level);
    if (n.name) line += " name " + *n.name;
    if (n.attributes) {
      std::string list;
      for (auto [id, v] : *n.attributes) list += (list.empty() ? "{" : ",{") + std::to_string(id) + "," + std::to_string(v) + "}";
      line += " attrs " + (list.empty() ? std::string("none") : list);
    }
    note(line);
    // Experience first: a level's listeners (unlocks, flights) see the settled role.
    if (n.exp) role.exp = *n.exp;
    if (n.exp_need) role.exp_need = *n.exp_need;
    // set_exp() takes both numbers, so it runs when either of them came, after both have been
    // merged into role; the one that did not come is passed with its old value.
    if (n.exp || n.exp_need) state.set_exp(role.exp, role.exp_need);
    // The assignments inside these calls fill role before state hears of the change. The level
    // comes last because its listeners may look at the fields set before it.
    if (n.name) state.set_name(role.name = *n.name);
    if (n.attributes) state.set_attributes(role.attributes = *n.attributes);
    if (n.vip_level) state.set_vip_level(role.vip_level = *n.vip_level);
    if (n.level) state.set_level(role.level = *n.level);
  }
  void operator()(const service::WorldChatLine& n) const {
    // Player-made text goes to the transcript as it came, after a fixed prefix.
    note("chat: " + n.sender + (n.voice_ms > 0 ? " voice " + std::to_string(n.voice_ms) + " ms" : ": " + n.text));
    chat.add(modules::chat::ChatLine{n.id, n.sender, n.text, n.voice_ms, n.unix_seconds});
  }
  void operator()(const service::StoryTaskChanged& n) const {
    note("notice: story task " + std::to_string(n.task.id) + " " + std::to_string(n.task.progress) + "/" +
         std::to_string(n.task.target));
    if (main) main->on_story_task(n.task);
  }
};

}  // namespace

std::string_view screen_name(Screen screen) {
  switch (screen) {
    case Screen::login: return "LoginView";
    case Screen::zone_board: return "SelectZoneView";
    case Screen::role_create: return "RoleCreateView";
    case Screen::main: return "MainUIView";
    case Screen::none: break;
  }
  return "none";
}

Client::Client(const Clock& clock, ClientSettings settings) : clock_(clock), settings_(std::move(settings)) {}

Client::~Client() {
  // The notice callback captures this client, so it is taken back before the views that a notice
  // would reach are destroyed. service_ is null when load() ended before making it.
  if (service_) service_->unsubscribe_notices(notice_handle_);
  // Views go first, the windows the router holds open among them: they unsubscribe
  // from what the client owns (the tracker and the task screen from the activity and
  // achievement links, so the links go after every view).
  guide_.reset();
  story_.reset();
  inherit_.reset();
  reminders_.reset();
  kesta_.reset();
  popups_.reset();
  main_.reset();
  role_create_.reset();
  zone_board_.reset();
  login_.reset();
  // Views closed by retire() may still be waiting here for the next tick, and they may need the
  // links below as much as the open ones do.
  retired_.clear();
  router_.reset();
  activity_.reset();
  achievements_.reset();
}

Result<std::unique_ptr<Client>> Client::create(const Clock& clock, ClientSettings settings) {
  // If load() fails, the half-built client is destroyed on return, so ~Client() has to work with
  // members that were never made.
  std::unique_ptr<Client> c(new Client(clock, std::move(settings)));
  if (auto st = c->load(); !st.ok()) return st.error();
  return c;
}

// Builds from the bottom up: tables and texts, layouts, the scene and the router, device storage,
// the service, the platform, and then the parts that look their partners up in context_. A part is
// made after those it is given, so moving a step up can hand out a null pointer or an empty
// optional. The first error ends the loading and goes back through create().
Status Client::load() {
  const auto& s = settings_;
  // Each mark adds the time since the last one to its phase.
  auto since = std::chrono::steady_clock::now();
  // A phase marked more than once keeps one entry, in the place where it first came: "data" marks
  // of 40, 15 and 20 ms leave a single "data" of 75 ms.
  auto mark = [&](const char* phase) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - since).count();
    since = now;
    for (auto& [name, total] : load_timings_) {
      if (name == phase) {
        total += ms;
        return;
      }
    }
    load_timings_.emplace_back(phase, ms);
  };
  // The first step, because the start tables, the views, the dialogue sources and the client parts
  // are read from features_ further down.
  register_features(features_);
  const std::string data_dir = (s.base_dir / "src" / "data").string();
  std::shared_ptr<const common::TablePack> pack;
  if (!s.pack_file.empty()) {
    auto opened = common::TablePack::open(s.pack_file, data_dir);
    if (!opened.ok()) return opened.error();  // a bad or stale pack: the client does not start
    pack = *opened;
  }
  data_ = std::make_unique<common::DataManager>(data_dir, s.region, pack);
  auto frames = common::load_sprite_frames(s.base_dir);
  if (!frames.ok()) return frames.error();
  frames_ = std::move(frames).value();
  auto texts = i18n::StringTable::load(s.base_dir, s.region);
  if (!texts.ok()) return texts.error();
  texts_ = std::move(texts).value();
  auto words = i18n::Words::load(s.base_dir, s.region);
  if (!words.ok()) return words.error();
  words_ = std::move(words).value();
  mark("data");
  // Takes the address of the loaded string table, so texts_ has to be filled before this line and
  // must stay in place while the layouts are in use.
  layouts_ = std::make_unique<common::LayoutLibrary>(s.base_dir, frames_, &*texts_);
  if (auto st = common::load_at_start(features_, *data_, *layouts_); !st.ok()) return st;
  mark("layouts");  // with the tables read at start
  auto cfg = modules::activate::ActivateCfg::load(*data_);
  if (!cfg.ok()) return cfg.error();
  activate_cfg_ = std::move(cfg).value();
  auto names = login::NicknameDataReader::load(*data_);
  if (!names.ok()) return names.error();
  names_ = std::move(names).value();
  auto guides = modules::guide::GuideCfg::load(*data_);
  if (!guides.ok()) return guides.error();
  guide_cfg_ = std::move(guides).value();
  auto main_data = mainui::MainUIData::load(*data_);
  if (!main_data.ok()) return main_data.error();
  main_data_ = std::move(main_data).value();
  mark("data");
  context_ = std::make_unique<common::FeatureContext>(*data_, *layouts_, *words_, s.region);

  scene_ = std::make_unique<engine::Scene>(clock_, s.screen);
  unlock_ = std::make_unique<modules::activate::ActivateManager>(activate_cfg_, role_);
  common::register_views(features_, *context_, registry_);
  if (auto st = common::register_view_classes(s.base_dir, registry_); !st.ok()) return st;
  router_ = std::make_unique<common::WindowRouter>(registry_, *unlock_, scene_.get(),
                                                   [this](const std::string& words) { show_message(words); });
  mark("layouts");  // the scene and the views

  auto device = platform::DeviceStorage::open(s.device_dir);
  if (!device.ok()) return device.error();
  device_ = std::move(device).value();
  // Without a path of its own, the manifest sits beside the service's file: "run/service.db" gives
  // "run/update_manifest.txt". It is written there before the updater is made on the same path.
  std::string manifest = s.update_manifest;
  if (manifest.empty()) manifest = (std::filesystem::path(s.service_file).parent_path() / "update_manifest.txt").string();
  if (auto st = platform::write_stand_in_manifest(manifest, s.update_version); !st.ok()) return st;
  platform::UpdateSettings update;
  update.base_version = s.base_version;
  update.manifest_path = manifest;
  updater_ = std::make_unique<platform::LoginUpdateMgr>(scene_->scheduler(), update, &*device_);
  mark("device");

  localservice::LocalServiceSettings service;
  service.database_path = s.service_file;
  service.hash_cost = s.hash_cost;
  service.data_dir = data_dir;  // the service decides by the tables the client reads
  service.random_seed = s.service_seed;
  service_ = std::make_unique<localservice::LocalGameService>(scene_->scheduler(), service);
  // The constructor has no way to return a failure, so the service keeps it and it is picked up
  // here, before anything subscribes or calls.
  if (service_->store_error()) return *service_->store_error();
  notice_handle_ = service_->subscribe_notices([this](const service::Notice& n) { apply_notice(n); });
  mark("service");

  platform::KestaSettings kesta;
  const std::filesystem::path service_dir = std::filesystem::path(s.service_file).parent_path();
  kesta.database_path =
      s.platform_file.empty() ? (service_dir / platform::KestaPlatform::kFileName).string() : s.platform_file;
  // The key the service checks tickets with: the service's default, beside its file.
  kesta.ticket_key_path = (service_dir / platform::KestaPlatform::kKeyFileName).string();
  kesta.facebook_identity = s.facebook_identity;
  kesta.hash_cost = s.hash_cost;
  platform_ = std::make_unique<platform::KestaPlatform>(scene_->scheduler(), kesta);
  login::SecurityHooks hooks;
  // The login view is looked up when the hook is called, since none exists yet at this point and a
  // later one may have closed. Without a view or an account there is no session, which the hook
  // tells with an empty value.
  hooks.session = [this]() -> std::optional<service::Session> {
    login::LoginView* v = login_view();
    if (!v || !v->data().account) return std::nullopt;
    return service::Session{v->data().account->session, v->data().account->account_name};
  };
  hooks.message = [this](const std::string& words) { show_message(words); };
  hooks.confirm = [this](const std::string& words, std::function<void()> on_ok) { confirm(words, std::move(on_ok)); };
  hooks.log_out = [this] {
    if (login::LoginView* v = login_view()) v->log_out();
  };
  popups_ = std::make_unique<login::SecurityPopups>(*layouts_, *service_, *words_, *scene_, std::move(hooks));
  context_->provide<login::SecurityPopups>(*popups_);

  device_status_ = std::make_unique<platform::StandInDeviceStatus>(clock_, s.utc_offset_minutes);
  if (s.name_seed) random_ = std::make_unique<SeededRandom>(*s.name_seed);
  else random_ = std::make_unique<SecureRandom>();

  auto effects = effect::EffectDataReader::load(*data_, s.base_dir.string());
  if (!effects.ok()) return effects.error();
  effects_ = std::move(effects).value();
  // The story player's data: every registered dialogue source and the NPC names (a
  // bad table fails start-up with its position).
  auto dialogues = component::story::DialogueCatalogue::load(component::story::dialogue_sources(features_), *data_);
  if (!dialogues.ok()) return dialogues.error();
  dialogues_ = std::move(dialogues).value();
  auto npc_names = modules::figure::NpcNameTable::load(*data_);
  if (!npc_names.ok()) return npc_names.error();
  npc_names_ = std::move(npc_names).value();
  // The figure data (a bad cell fails start-up with its position).
  auto shapes = modules::figure::FashionShapeData::load(*data_, (s.base_dir / "res" / "shape").string());
  if (!shapes.ok()) return shapes.error();
  figures_ = std::make_unique<modules::figure::ShapeFigureComposition>(
      std::make_shared<const modules::figure::FashionShapeData>(std::move(shapes).value()));
  figures_->set_scheduler(&scene_->scheduler());
  figures_->set_log([this](const std::string& line) { note(line); });
  dialogs_ = std::make_unique<component::Dialogs>(component::DialogsDeps{
      *scene_, *layouts_, frames_, *data_, *device_status_, &*device_, *figures_, item_display_,
      [this](const Error& e) { note(e.format()); }});

  // What the features' views run on, beyond the shared runtime.
  context_->provide<component::Dialogs>(*dialogs_);
  context_->provide<engine::Scene>(*scene_);
  context_->provide<common::WindowRouter>(*router_);
  context_->provide<common::RoleState>(role_);
  context_->provide<service::GameService>(*service_);
  context_->provide<platform::DeviceStatus>(*device_status_);
  voice_ = std::make_unique<platform::VoiceManager>(scene_->scheduler());
  context_->provide<platform::VoiceManager>(*voice_);
  context_->provide<modules::chat::ChatManager>(chat_);
  context_->provide<common::PlayerSession>(player_session_);
  context_->provide<common::ItemDisplay>(item_display_);
  context_->provide<platform::DeviceStorage>(*device_);
  // The payment channel signs with a key of its own beside the service's file, where
  // the service reads it.
  if (auto st = modules::charge::check_store_team(s.store_team); !st.ok()) {
    return Error("--store-team " + s.store_team + ": " + st.error().message);
  }
  platform::PaymentSettings payment;
  payment.team = s.store_team;
  payment.key_path = (std::filesystem::path(s.service_file).parent_path() / "charge_receipt.key").string();
  payment_ = std::make_unique<platform::PaymentChannel>(scene_->scheduler(), payment, payment_random_);
  context_->provide<platform::PaymentChannel>(*payment_);
  // Wraps open_story() for the features, which get a status and not the view: the client keeps
  // owning the screen and may replace it.
  dialogue_player_.play = [this](std::optional<std::string> source, int32_t id,
                                 component::story::StoryCallbacks callbacks) -> Status {
    auto view = open_story(std::move(source), id, std::move(callbacks));
    if (!view.ok()) return view.error();
    return Status::success();
  };
  dialogue_player_.note = [this](const std::string& line) { note(line); };
  dialogue_player_.play_sections = [this](const component::story::StorySection& first,
                                          component::story::StoryCallbacks callbacks) -> Status {
    auto view = open_story_sections(first, std::move(callbacks));
    if (!view.ok()) return view.error();
    return Status::success();
  };
  // A function and not a value, because no role has entered yet while load() runs; the name and
  // look are read when a dialogue asks for them, and the name is empty until a role enters.
  dialogue_player_.role = [this] {
    return component::story::StoryRole{entered_role_ ? entered_role_->name : std::string(), role_look()};
  };
  context_->provide<common::FigureComposition>(*figures_);
  context_->provide<component::story::DialoguePlayer>(dialogue_player_);
  // The features' long-lived parts (their managers), once the runtime they use is up.
  if (const auto* parts = features_.find_part<common::ClientParts>()) {
    // A maker runs at once and can look up just what context_ has been given by now. The activity
    // and achievement links, and the hooks from wire_account_features(), are provided further
    // down, so a maker cannot count on them yet.
    for (const auto& make : parts->makers()) client_parts_.push_back(make(*context_));
  }
  auto note_fn = [this](const std::string& line) { note(line); };
  auto message_fn = [this](const std::string& words) { show_message(words); };
  activity_ = std::make_unique<modules::activity::ActivityLink>(*context_, *service_,
                                                                modules::activity::LinkHooks{note_fn, message_fn});
  context_->provide<modules::activity::ActivityLink>(*activity_);
  achievements_ = std::make_unique<modules::achievement::AchievementLink>(
      *context_, *service_, modules::achievement::AchievementHooks{note_fn, message_fn});
  context_->provide<modules::achievement::AchievementLink>(*achievements_);
  context_->provide<common::ItemDisplay>(item_display_);
  wire_account_features();
  mark("data");  // effects and dialogs
  return {};
}

Status Client::start() {
  login::LoginDeps deps{**layouts_->load(kLoginLayout), **layouts_->load(kUpdateLayout), *service_, *device_,
                        *updater_, *router_, *words_};
  login::LoginExits exits;
  exits.enter_zone = [this](login::LoginView& v) { enter_zone(v); };
  exits.open_zone_board = [this](login::LoginView& v) { open_zone_board(v); };
  exits.show_message = [this](const std::string& words) { show_message(words); };
  exits.note = [this](const std::string& line) { note(line); };
  exits.offer_find_password = [this](const std::string& name) {
    confirm(words_->word(login::kOfferFindPassword), [this, name] { (void)popups_->open_find_password(name); });
  };
  exits.logged_out = [this](const std::optional<std::string>& kesta_token) {
    note("logged out");
    // The token and the player session go together, so parts that read either one no longer find
    // the account that left. A kesta token is also revoked on the platform; the answer is ignored
    // because the logout here does not depend on it.
    session_.reset();
    player_session_ = common::PlayerSession{};
    if (kesta_token) platform_->revoke_token(*kesta_token, [](const platform::PlatformAnswer<platform::Done>&) {});
  };
  // The agreement opens by itself over node_not_login until this device accepted the
  // service's current version.
  exits.not_login_shown = [this](login::LoginView&) {
    agreement_pending_ = true;
    service_->agreement({std::string(region_name(settings_.region))},
                        [this](const service::Answer<service::Agreement>& a) {
                          // Cleared before the tests below, so a failed answer or a login view
                          // that has closed meanwhile does not leave the agreement pending
                          // forever.
                          agreement_pending_ = false;
                          if (!a.ok() || !login_view()) return;
                          if (login::agreement_due(device_->get(login::kAcceptedAgreementKey), a.value().version)) {
                            router_->open(login::kAgreementWindow);
                          }
                        });
  };
  // The first quick login here made a new account: the player may have one elsewhere
  // to bring over. Offered once per device.
  exits.first_quick_login = [this](login::LoginView&) {
    namespace inherit = modules::inherit_code;
    if (device_->get(inherit::kOfferedKey)) return;
    // The mark is stored before the question is asked, so a declined or abandoned offer counts as
    // made. If it cannot be stored, the player sees the error and no offer, since otherwise the
    // question would come again.
    if (auto st = device_->set(inherit::kOfferedKey, "1"); !st.ok()) return show_message(st.error().message);
    confirm(words_->word(inherit::kOffer), [this] { router_->open(inherit::kRedeemWindow); });
  };
  login_ = std::make_unique<login::LoginView>(deps, std::move(exits));
  if (auto st = login_->open(*scene_); !st.ok()) return st;
  observe();
  return {};
}

// Takes a view off the screen now and destroys it later. A view may be retired from inside its own
// callback: role creation's created exit calls enter_world(), which retires role_create_, and
// deleting the object there would free it while its method still runs. The pointer passed in is
// null afterwards, so a new view can be put in its place.
template <class V>
void Client::retire(std::unique_ptr<V>& view) {
  if (!view) return;
  view->close();
  retired_.push_back(std::move(view));
}

void Client::tick() {
  // Freed first, while no view's callback is on the stack; views retired during the scheduler's
  // run below wait here until the next tick.
  retired_.clear();
  scene_->scheduler().tick();
  observe();
}

// Asks from the top of the pile downwards, because screens overlap: during role creation the login
// view still exists, hidden beneath, and would be named if it were asked first.
Screen Client::screen() const {
  if (main_ui()) return Screen::main;
  if (role_create()) return Screen::role_create;
  if (zone_board()) return Screen::zone_board;
  if (login_view()) return Screen::login;
  return Screen::none;
}

void Client::note(const std::string& line) {
  if (transcript_) transcript_(line);
}

// Copies the account out of the login view, so the session is still known after enter_world() has
// retired that view. The flags are taken along with a new token and not again for the same one: an
// offer that real_name_verified() has ended could otherwise be switched back on by the account's
// old answer on the next tick.
void Client::keep_session(const login::LoginView& login) {
  const auto& account = login.data().account;
  if (!account) {
    session_.reset();
  } else if (!session_ || session_->token != account->session) {
    session_ = service::Session{account->session, account->account_name};
    real_name_offer_ = account->real_name_offer;
    under_18_ = account->under_18;
  }
}

void Client::wire_account_features() {
  // Refreshes session_ from the login view when there is one and otherwise answers with the copy
  // kept, so it goes on working on the main screen. The hook given to the popups in load() knows
  // no such copy and answers with nothing there.
  health_hooks_.session = [this]() -> std::optional<service::Session> {
    if (login::LoginView* v = login_view()) keep_session(*v);
    return session_;
  };
  health_hooks_.message = [this](const std::string& words) { show_message(words); };
  health_hooks_.verified = [this](bool under_18) { real_name_verified(under_18); };
  context_->provide<modules::health_game::HealthGameHooks>(health_hooks_);
  // Made here but not started: real_name_verified() and enter_world() start it for a player under
  // 18 once the main screen is there.
  reminders_ = std::make_unique<modules::health_game::HealthGameRemindView>(
      scene_->scheduler(), *words_, [this](const std::string& words) { show_message(words); });

  board_hooks_.utc_offset_minutes = settings_.utc_offset_minutes;
  board_hooks_.message = [this](const std::string& words) { show_message(words); };
  board_hooks_.device_get = [this](std::string_view key) { return device_->get(key); };
  board_hooks_.device_set = [this](std::string_view key, const std::string& value) {
    if (auto st = device_->set(key, value); !st.ok()) show_message(st.error().message);
  };
  context_->provide<login::BoardHooks>(board_hooks_);

  modules::inherit_code::InheritHooks inherit;
  // Copies the hook set at the top, so that assignment has to stay ahead of this line; copied
  // earlier it would be empty.
  inherit.session = health_hooks_.session;
  inherit.message = [this](const std::string& words) { show_message(words); };
  inherit.redeemed = [this](const service::RedeemInheritReply& reply) { relogin_after_redeem(reply); };
  inherit_ = std::make_unique<modules::inherit_code::InheritCodeManager>(*service_, *device_, *scene_,
                                                                         std::move(inherit));
  context_->provide<modules::inherit_code::InheritCodeManager>(*inherit_);
}

void Client::real_name_verified(bool under_18) {
  note(std::string("real name verified") + (under_18 ? ": under 18" : ""));
  // Both buttons go at once: the offer is over.
  real_name_offer_ = false;
  under_18_ = under_18;
  if (login::LoginView* v = login_view()) v->end_real_name_offer();
  // With the main screen open its button is hidden and the reminders start at once. Otherwise
  // under_18_ carries the fact to enter_world(), which starts them after it has opened the main
  // screen.
  if (main_ui()) {
    if (engine::Node* b = main_->layout().find_path({"node_special", "btn_identity_cfm"})) b->set_visible(false);
    if (under_18) reminders_->start();
  }
}

void Client::relogin_after_redeem(const service::RedeemInheritReply& reply) {
  note("inherit redeemed: this device's quick login reaches " + reply.account_name);
  auto secret = platform::quick_login_secret(*device_);
  if (!secret) return;
  // Logs in again with the secret this device already has, which after the redeem leads to the
  // other account. accept_login() hands the reply to the login view, and keep_session() takes over
  // the new token from there.
  service_->quick_login({*secret}, [this](const service::Answer<service::LoginReply>& a) {
    login::LoginView* v = login_view();
    if (!v) return;
    if (!a.ok()) return show_message(std::string(login::reason_text(*words_, a.reason())));
    v->accept_login(a.value());
  });
}

void Client::apply_notice(const service::Notice& notice) {
  // Notices about other roles (another client's, one left behind) are not ours.
  if (!entered_role_ || notice.role_id != entered_role_->id) return;
  std::function<void(const std::string&)> line = [this](const std::string& l) { note(l); };
  // std::visit picks the handler by the type the notice holds; a new kind of notice without a
  // handler does not compile. main_ui() is asked anew each time, so the handlers see null as soon
  // as the main screen is gone.
  std::visit(RoleNoticeApplier{role_, *entered_role_, line, chat_, main_ui()}, notice.body);
}

void Client::show_message(const std::string& words) {
  last_message_ = words;
  note("message: " + words);
}

// Finds out what changed by comparing the scene's children with the names seen last time, so views
// need not report their own opening and closing. Closings are noted before openings: going from A
// to B prints "screen A closed" and then "screen B opened". Names are compared, not nodes, so a
// screen replaced between two calls by another of the same name leaves no line.
void Client::observe() {
  std::vector<std::string> now;
  login::LoginUpdateView* update = login_view() ? login_view()->update_view() : nullptr;
  for (const auto& c : scene_->root().children()) {
    // The update screen's layout root is added to the scene as it is built.
    now.push_back(update && update->root() == c.get() ? update->class_name() : c->name());
  }
  for (const std::string& n : seen_screens_) {
    if (std::find(now.begin(), now.end(), n) == now.end()) note("screen " + n + " closed");
  }
  for (const std::string& n : now) {
    if (std::find(seen_screens_.begin(), seen_screens_.end(), n) == seen_screens_.end()) {
      note("screen " + n + " opened");
    }
  }
  seen_screens_ = std::move(now);
  // The resource update, stage by stage.
  const platform::UpdateProgress& p = updater_->progress();
  if (p.stage != seen_update_) {
    seen_update_ = p.stage;
    static constexpr std::string_view kStages[] = {"checking", "downloading", "done", "failed"};
    // The stage's number is the index, so kStages has to keep the order of UpdateStage and grow
    // with it; a stage past the fourth would read beyond the array.
    std::string line = "update " + std::string(kStages[static_cast<int>(p.stage)]);
    if (p.stage == platform::UpdateStage::downloading) line += " " + p.current_version + " -> " + p.newest_version;
    if (p.stage == platform::UpdateStage::done) line += ": version " + p.current_version;
    if (p.stage == platform::UpdateStage::failed) line += ": " + p.error;
    note(line);
  }
  std::optional<login::LoginState> state;
  if (login::LoginView* v = login_view()) {
    state = v->state();
    keep_session(*v);
  }
  // Without a login view the state is empty and is stored as such, so the next login view has its
  // first state noted even if it equals the last one of the view before.
  if (state && state != seen_state_) note("login state " + std::string(login::state_group(*state)));
  seen_state_ = state;
  // The platform's sign-in waits for the game login to go through (its chosen zone
  // answered too) before the panel may open again.
  if (state != login::LoginState::not_login) platform_login_pending_ = false;
  // Tested on each call, so the panel comes up again whenever none is open and the login still
  // waits for an account. The pending flag holds it back between a platform sign-in and the change
  // of login state.
  if (state == login::LoginState::not_login && settings_.account_road == "kesta" && !kesta_panel() &&
      !platform_login_pending_) {
    open_kesta_panel();
  }
}

Result<std::optional<std::string>> Client::newest_code(const std::string& destination) const {
  auto box = platform::Outbox::open(platform::outbox_path_for(settings_.service_file));
  if (!box.ok()) return box.error();
  return (*box)->newest_code(destination, clock_.unix_seconds());
}

void Client::confirm(const std::string& words, std::function<void()> on_ok) {
  note("confirm: " + words);
  component::ConfirmSpec spec;
  spec.message = words;
  spec.on_ok = std::move(on_ok);
  spec.heard = [this](component::ConfirmOutcome o) {
    note(o == component::ConfirmOutcome::declined ? "confirm declined" : "confirm accepted");
  };
  if (auto st = dialogs_->confirm(std::move(spec)); !st.ok()) show_message(st.error().message);
}

void Client::open_kesta_panel() {
  retire(kesta_);
  auto layout = layouts_->load(login::kKestaLayout);
  if (!layout.ok()) return show_message(layout.error().message);
  login::KestaDeps deps{**layout, *platform_, *device_, *words_};
  login::KestaExits exits;
  exits.signed_in = [this](const platform::PlatformAccount& account) { platform_sign_in(account); };
  exits.message = [this](const std::string& words) { show_message(words); };
  exits.confirm = [this](const std::string& words, std::function<void()> on_ok) { confirm(words, std::move(on_ok)); };
  kesta_ = std::make_unique<login::KestaSdkView>(deps, std::move(exits));
  if (auto st = kesta_->open(*scene_); !st.ok()) show_message(st.error().message);
}

void Client::platform_sign_in(const platform::PlatformAccount& account) {
  note("platform signed in: " + account.name);
  // Set before the request, so observe() does not put the panel up again while the service is
  // still working on the ticket.
  platform_login_pending_ = true;
  service_->platform_login({account.ticket}, [this](const service::Answer<service::LoginReply>& a) {
    login::LoginView* v = login_view();
    if (!v) return;
    // Success leaves the pending flag set, because the login state may still be not_login for a
    // while; observe() clears it when the state moves on. Failure clears it below and brings the
    // panel back.
    if (a.ok()) return v->accept_login(a.value());
    platform_login_pending_ = false;
    show_message(std::string(login::reason_text(*words_, a.reason())));
    open_kesta_panel();
  });
}

void Client::open_zone_board(login::LoginView& login) {
  keep_session(login);
  // A second tap while the board is open does nothing, and neither does one without a session,
  // whose token the board needs.
  if (zone_board() || !session_) return;
  retire(zone_board_);
  login::SelectZoneDeps deps{**layouts_->load(kZoneBoardLayout), **layouts_->load(kZoneItemLayout), *service_,
                             session_->token, std::nullopt};
  if (login.data().chosen_zone) deps.start_group = login.data().chosen_zone->group_id;
  login::SelectZoneExits exits;
  exits.picked = [this](const service::ZoneRecord& zone) {
    note("zone picked: " + zone.name);
    if (login::LoginView* v = login_view()) v->set_chosen_zone(zone);
  };
  exits.refused = [this](service::Reason r) {
    show_message(std::string(login::reason_text(*words_, r)));
  };
  exits.note = [this](const std::string& line) { note(line); };
  zone_board_ = std::make_unique<login::SelectZoneView>(std::move(deps), std::move(exits));
  if (auto st = zone_board_->open(*scene_); !st.ok()) show_message(st.error().message);
}

void Client::enter_zone(login::LoginView& login) {
  keep_session(login);
  // One request at a time: entering_ is set just before the request and cleared as the first thing
  // in its answer, so a refused entry can be tried again.
  if (entering_ || !session_) return;
  if (!login.data().chosen_zone) {
    show_message(std::string(login::login_text(*words_, login::LoginText::no_zone)));
    return;
  }
  entering_ = true;
  service::EnterZoneRequest request{session_->token, login.data().chosen_zone->id};
  service_->enter_zone(request, [this](const service::Answer<service::EnterZoneReply>& a) {
    entering_ = false;
    // The answer can arrive after the login view has gone, and then it must not open a screen or
    // set the entered zone.
    if (!login_view()) return;
    if (!a.ok()) {
      show_message(std::string(login::reason_text(*words_, a.reason())));
      return;
    }
    note("entered zone " + a.value().zone.name + (a.value().role ? " with role " + a.value().role->name : " without a role"));
    entered_zone_ = a.value().zone;
    // Keeps the difference of the two clocks: with the service at 1000100 and this client at
    // 1000040 it is 60, to be added to the local time to get the service's. enter_world() hands it
    // to the activity link, so it is set before that call.
    service_clock_ = modules::activity::ServiceClock{a.value().service_unix_seconds - clock_.unix_seconds(),
                                                     a.value().utc_offset_minutes};
    if (a.value().role) enter_world(*a.value().role);
    else open_role_create(a.value().zone);
  });
}

void Client::open_role_create(const service::ZoneRecord& zone) {
  retire(role_create_);
  login::RoleCreateDeps deps{**layouts_->load(kRoleCreateLayout), *service_, *figures_, *names_, *random_,
                             session_->token, zone.id, *words_};
  login::RoleCreateExits exits;
  exits.created = [this](const service::RoleInfo& role) {
    note("role created: " + role.name);
    enter_world(role);
  };
  exits.back = [this] {
    note("role creation left");
    if (login::LoginView* v = login_view()) v->root()->set_visible(true);
  };
  exits.show_message = [this](const std::string& words) { show_message(words); };
  exits.note = [this](const std::string& line) { note(line); };
  role_create_ = std::make_unique<login::RoleCreateView>(std::move(deps), std::move(exits));
  // The login view is hidden after this has succeeded, so a role screen that fails to open leaves
  // the player on the login screen with a message.
  if (auto st = role_create_->open(*scene_); !st.ok()) {
    show_message(st.error().message);
    return;
  }
  // The login scene waits beneath, out of sight and out of reach, until btn_back.
  login_view()->root()->set_visible(false);
}

void Client::enter_world(const service::RoleInfo& role) {
  // Set first: apply_notice() drops notices until there is an entered role, and later compares
  // their role id with this one.
  entered_role_ = role;
  player_session_ = common::PlayerSession{session_ ? session_->token : std::string(),
                                          entered_zone_ ? entered_zone_->id : 0, role.id};
  // The unlock rules read the role from here on; features open already are not announced.
  role_.set_level(role.level);
  role_.set_guides(std::set<int>(role.guides.begin(), role.guides.end()));
  role_.set_grade(role.grade);
  role_.set_gradeup(role.gradeup);
  role_.set_vip_level(role.vip_level);
  role_.set_review_mode(role.review_mode);
  role_.set_exp(role.exp, role.exp_need);
  role_.set_name(role.name);
  role_.set_look(role.career, role.sex);
  role_.set_attributes(role.attributes);
  chat_.clear();
  // The links are entered before the main screen is built, whose widgets get context_ and may look
  // them up there. They need a token, so without a session they are left alone.
  if (session_) {
    activity_->enter(session_->token, role.id, service_clock_);
    achievements_->enter(session_->token, role.id);
  }
  retire(role_create_);
  retire(zone_board_);
  // From here on login_view() gives nothing, so the hooks fall back on session_, which holds its
  // own copy of the token.
  retire(login_);
  mainui::MainUIDeps deps{**layouts_->load(kMainLayout), *main_data_, *unlock_, *router_, *device_status_,
                          [this](const std::string& line) { note(line); }};
  deps.widgets = std::make_shared<const mainui::WidgetDeps>(mainui::WidgetDeps{
      *context_, session_ ? session_->token : std::string(), [this](const std::string& line) { note(line); }});
  // The guide of an earlier entry is dropped before main_ is replaced, so it cannot act on nodes
  // of a screen that is going.
  guide_.reset();
  main_ = std::make_unique<mainui::MainUIView>(std::move(deps));
  if (auto st = main_->open(*scene_); !st.ok()) return show_message(st.error().message);
  // The main screen's real-name button: shown while the offer holds, opening the form.
  if (engine::Node* b = main_->layout().find_path({"node_special", "btn_identity_cfm"})) {
    b->set_visible(real_name_offer_);
    b->set_on_tap([this](engine::Node&) { router_->open(modules::health_game::kIdentityWindow); });
  }
  if (under_18_) reminders_->start();
  // The tutorial looks for its step on every frame from here on, above every screen.
  modules::guide::GuideDeps guide{*guide_cfg_, role_, *scene_, **layouts_->load(modules::guide::kGuideLayout),
                                  [this, session = session_ ? session_->token : std::string()](
                                      int step, bool skip, service::Callback<service::GuideReply> done) {
                                    // The token was copied into the callback when it was made, so
                                    // the steps go out under the session of this entry whatever
                                    // later happens to session_. Without a session it is empty.
                                    service::GuideStepRequest request{session, step};
                                    if (skip) service_->skip_guide(request, std::move(done));
                                    else service_->complete_guide(request, std::move(done));
                                  },
                                  [this](const std::string& line) { note(line); }};
  guide_ = std::make_unique<modules::guide::GuideManager>(std::move(guide));
}

// Without an entered role the look keeps its defaults. The sex and worn pieces come from
// entered_role_, where RoleWornChanged keeps the pieces up to date, while the override is held by
// role_.
common::RoleLook Client::role_look() const {
  common::RoleLook look;
  if (!entered_role_) return look;
  look.sex = entered_role_->sex;
  look.worn = entered_role_->worn;
  look.look_override = role_.look_override();
  return look;
}

// Finds the dialogue, reads its script and loads the layout before it touches the story on screen,
// so an unknown id or a bad script leaves that story running. The client owns the view it returns,
// and the pointer holds until another story takes its place.
Result<component::story::StoryView*> Client::open_story(std::optional<std::string> source, int32_t dialogue_id,
                                                        component::story::StoryCallbacks callbacks) {
  namespace story = component::story;
  auto dialogue = dialogues_->find(source, dialogue_id);
  if (!dialogue.ok()) return dialogue.error();
  auto script = story::read_script_cell((*dialogue)->script, (*dialogue)->cell);
  if (!script.ok()) return script.error();
  auto layout = layouts_->load(story::StoryView::kModule);
  if (!layout.ok()) return layout.error();
  if (story_) story_->close();
  story::StoryDeps deps{**layout, *figures_, sound_, *npc_names_, [this](const std::string& line) { note(line); }};
  story::StoryRole role{entered_role_ ? entered_role_->name : std::string(), role_look()};
  story_ = std::make_unique<story::StoryView>(std::move(deps), std::move(role), std::move(script).value(),
                                              std::move(callbacks));
  if (auto st = story_->open(*scene_); !st.ok()) {
    story_.reset();
    return st.error();
  }
  return story_.get();
}

Result<component::story::StoryView*> Client::open_story_sections(const component::story::StorySection& first,
                                                                 component::story::StoryCallbacks callbacks) {
  namespace story = component::story;
  auto layout = layouts_->load(story::StoryView::kModule);
  if (!layout.ok()) return layout.error();
  // Every section's script reads before the screen replaces the one open.
  for (const story::StorySection* s = &first; s; s = s->next.get()) {
    // The result is thrown away: this pass is there to find errors. A bad third section is
    // therefore reported before the first one is shown, with its own origin as the place.
    if (auto script = story::read_script_cell(s->script, s->origin); !script.ok()) return script.error();
  }
  if (story_) story_->close();
  story::StoryDeps deps{**layout, *figures_, sound_, *npc_names_, [this](const std::string& line) { note(line); }};
  story::StoryRole role{entered_role_ ? entered_role_->name : std::string(), role_look()};
  // Qualified with story::, since the plain name would find this method. A null result carries no
  // reason with it, so the error below has none to give.
  story_ = story::open_story_sections(*scene_, std::move(deps), std::move(role), first, std::move(callbacks));
  if (!story_) return Error{"the story did not open"};
  return story_.get();
}

}  // namespace court::app
