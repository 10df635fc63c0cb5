// The composition root `Client`: region, data, scene, router, service and device,
// wired into the road from start-up to the main screen (login scene with its update,
// login, zone board, role creation for a new role, main screen).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/random.h"
#include "base/region.h"
#include "base/result.h"
#include "base/source_root.h"
#include "common/ask_verbs.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "common/item_display.h"
#include "common/layout.h"
#include "common/role_state.h"
#include "common/view.h"
#include "common/window_router.h"
#include "component/dialogs.h"
#include "component/story/script.h"
#include "component/story/story_view.h"
#include "effect/effect_data_reader.h"
#include "engine/scene.h"
#include "engine/sprite_frames.h"
#include "i18n/string_table.h"
#include "i18n/words.h"
#include "localservice/local_game_service.h"
#include "login/board_views.h"
#include "login/kesta_sdk_view.h"
#include "login/login_view.h"
#include "login/nickname_data_reader.h"
#include "login/role_create_view.h"
#include "login/security_popup.h"
#include "login/select_zone_view.h"
#include "mainui/main_ui_view.h"
#include "modules/activate/activate_cfg.h"
#include "modules/activate/activate_manager.h"
#include "modules/achievement/achievement_link.h"
#include "modules/activity/activity_link.h"
#include "modules/chat/chat_manager.h"
#include "modules/figure/figure_composition.h"
#include "modules/figure/shape_composition.h"
#include "modules/figure/npc_names.h"
#include "modules/guide/guide_manager.h"
#include "modules/health_game/health_game_views.h"
#include "modules/inherit_code/inherit_code_manager.h"
#include "platform/device_status.h"
#include "platform/device_storage.h"
#include "platform/kesta_platform.h"
#include "platform/login_update_mgr.h"
#include "platform/payment_channel.h"
#include "platform/sound.h"
#include "platform/voice_manager.h"

namespace court::app {

struct ClientSettings {
  Region region = Region::zh_cn;
  // The folder holding res/ (layouts, frames) and src/ (tables, string tables).
  std::filesystem::path base_dir = source_root();
  std::string device_dir;    // the device's storage folder (created when missing)
  std::string service_file;  // the local game service's SQLite file
  std::string pack_file;     // a cooked table pack to serve the tables from (empty: the text files)
  engine::Size screen = engine::kCanvasSize;
  int utc_offset_minutes = 0;  // the device's local time zone
  // The resource update: the version built in and the resource server's manifest
  // (written with `update_version` when missing).
  std::string base_version = "1.0.0";
  std::string update_manifest;
  std::string update_version = "1.0.1";
  // Random names: seeded for a reproducible run; none: the secure source.
  std::optional<uint64_t> name_seed;
  std::optional<uint64_t> service_seed;  // the local service's draws (none: the secure source)
  localservice::HashCost hash_cost = localservice::HashCost::interactive();
  // The road into the game: "game" (the login scene's own forms) or "kesta" (the
  // account platform's panel over node_not_login).
  std::string account_road = "game";
  std::string facebook_identity;  // what the stand-in Facebook gives; empty: Facebook login fails
  std::string platform_file;      // the platform's SQLite file; empty: kesta.db beside the service file
  // The build's store team, whose products the store offers and the payment channel
  // sells (a code of the store team forms; create() refuses another).
  std::string store_team = "charge_team_test";
};

// The screens of the road, as the transcript names them.
enum class Screen { none, login, zone_board, role_create, main };
std::string_view screen_name(Screen screen);

class Client {
 public:
  // Loads everything the road needs; fails with the first error (a table, a layout,
  // the device folder). `clock` must outlive the client.
  static Result<std::unique_ptr<Client>> create(const Clock& clock, ClientSettings settings);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Opens the login scene in its update state.
  Status start();

  // One line per thing that happens: screens opening and closing, login states,
  // messages, and what the main screen notes. Set before start().
  void set_transcript(std::function<void(const std::string&)> sink) { transcript_ = std::move(sink); }

  // Runs what is due and reports what changed.
  void tick();
  // Reports what changed since the last look (after a tap, say).
  void observe();

  const ClientSettings& settings() const { return settings_; }
  // What the features registered, and the context their parts and views run on.
  const common::FeatureRegistry& features() const { return features_; }
  common::FeatureContext& context() { return *context_; }
  engine::Scene& scene() { return *scene_; }
  common::RoleState& role() { return role_; }
  platform::StandInDeviceStatus& device_status() { return *device_status_; }
  localservice::LocalGameService& service() { return *service_; }
  common::WindowRouter& router() { return *router_; }
  modules::activate::ActivateManager& unlock() { return *unlock_; }
  common::FigureComposition& figures() { return *figures_; }
  // The daily activity's and the achievements' hold on the service for the entered role.
  modules::activity::ActivityLink& activity() { return *activity_; }
  modules::achievement::AchievementLink& achievements() { return *achievements_; }
  // The shared dialogs, handed to the screens that open them.
  component::Dialogs& dialogs() { return *dialogs_; }
  platform::StandInSound& sound() { return sound_; }
  const component::story::DialogueCatalogue& dialogues() const { return *dialogues_; }

  // Opens the story screen over the scene with a dialogue of the registered sources
  // (`source` names one where two hold the id) for the entered role. A dialogue that
  // is not there, or a malformed script, is an error and opens nothing; the
  // callbacks hear the screen's events and how it closed.
  Result<component::story::StoryView*> open_story(std::optional<std::string> source, int32_t dialogue_id,
                                                  component::story::StoryCallbacks callbacks);
  // The sections of a story from `first` on, replacing a story on show.
  Result<component::story::StoryView*> open_story_sections(const component::story::StorySection& first,
                                                           component::story::StoryCallbacks callbacks);
  const effect::EffectDataReader& effects() const { return *effects_; }

  // The topmost screen of the road now open.
  Screen screen() const;
  login::LoginView* login_view() const { return open_or_null(login_.get()); }
  login::SelectZoneView* zone_board() const { return open_or_null(zone_board_.get()); }
  login::RoleCreateView* role_create() const { return open_or_null(role_create_.get()); }
  mainui::MainUIView* main_ui() const { return open_or_null(main_.get()); }
  // The tutorial runner while the main screen is open, else null.
  modules::guide::GuideManager* guide() const { return main_ui() ? guide_.get() : nullptr; }
  const modules::guide::GuideCfg& guide_cfg() const { return *guide_cfg_; }
  // Opens the main screen for `role` without a login (court guide and the tutorial's
  // checks read it): the role state is the role's; without a session no step records.
  void show_main_screen(const service::RoleInfo& role) { enter_world(role); }
  login::KestaSdkView* kesta_panel() const { return open_or_null(kesta_.get()); }
  login::SecurityPopups& popups() { return *popups_; }
  // The inherit-code requests and the popups over the hub.
  modules::inherit_code::InheritCodeManager& inherit_codes() { return *inherit_; }
  // The play-time reminders of an under-18 player (running while one is in the world).
  const modules::health_game::HealthGameRemindView& reminders() const { return *reminders_; }
  // The login scene asked the service for the agreement and has no answer yet.
  bool agreement_pending() const { return agreement_pending_; }
  platform::KestaPlatform& account_platform() { return *platform_; }
  // The login's session, kept from login on for the life of the road: the login scene
  // goes on the entry into the world, later screens send their requests with this.
  const std::optional<service::Session>& session() const { return session_; }
  // The zone entered and the role played since the entry (the role as the service's
  // notices have changed it since).
  const std::optional<service::ZoneRecord>& entered_zone() const { return entered_zone_; }
  const std::optional<service::RoleInfo>& entered_role() const { return entered_role_; }
  // The entered role's look for its figures: its sex and what it wears (the default
  // look before a role is entered).
  common::RoleLook role_look() const;
  // Words last shown outside a layout.
  const std::string& last_message() const { return last_message_; }
  // The newest live verification code the stand-in phone or mailbox got at
  // `destination` (the outbox beside the service file), for the `code` step.
  Result<std::optional<std::string>> newest_code(const std::string& destination) const;
  // Milliseconds create() spent by phase ("data", "layouts", "device", "service"), in
  // the order first met (`court run --timings`).
  const std::vector<std::pair<std::string, double>>& load_timings() const { return load_timings_; }

 private:
  Client(const Clock& clock, ClientSettings settings);
  Status load();
  template <class V>
  static V* open_or_null(V* v) {
    return v && v->is_open() ? v : nullptr;
  }

  void open_zone_board(login::LoginView& login);
  void enter_zone(login::LoginView& login);
  void open_role_create(const service::ZoneRecord& zone);
  void enter_world(const service::RoleInfo& role);
  // Follows the login scene's account while the scene is open.
  void keep_session(const login::LoginView& login);
  // Applies a notice about the entered role to role_ (the unlock rules follow it).
  void apply_notice(const service::Notice& notice);
  void show_message(const std::string& words);
  void note(const std::string& line);
  // The account platform's road: its panel over node_not_login, and the game login
  // with the ticket of the account it signed in.
  void open_kesta_panel();
  void platform_sign_in(const platform::PlatformAccount& account);
  // Asks the player in the shared confirm box (noted in the transcript); `on_ok` runs
  // when the player confirms.
  void confirm(const std::string& words, std::function<void()> on_ok);
  // Views closed inside their own handlers are dropped on the next tick.
  template <class V>
  void retire(std::unique_ptr<V>& view);

  const Clock& clock_;
  ClientSettings settings_;
  std::function<void(const std::string&)> transcript_;

  common::FeatureRegistry features_;
  std::unique_ptr<common::DataManager> data_;
  std::vector<std::pair<std::string, double>> load_timings_;
  engine::SpriteFrameRegistry frames_;
  std::optional<i18n::StringTable> texts_;
  std::optional<i18n::Words> words_;
  std::unique_ptr<common::LayoutLibrary> layouts_;
  std::unique_ptr<common::FeatureContext> context_;
  std::unique_ptr<engine::Scene> scene_;
  common::ViewRegistry registry_;
  modules::activate::ActivateCfg activate_cfg_;
  common::RoleState role_;
  modules::chat::ChatManager chat_;  // the world channel's newest lines
  std::unique_ptr<modules::activate::ActivateManager> unlock_;
  std::unique_ptr<common::WindowRouter> router_;
  std::optional<platform::DeviceStorage> device_;
  std::unique_ptr<platform::LoginUpdateMgr> updater_;
  std::unique_ptr<localservice::LocalGameService> service_;
  std::unique_ptr<platform::PaymentChannel> payment_;  // the build's payment channel (its store team)
  SecureRandom payment_random_;
  std::unique_ptr<platform::StandInDeviceStatus> device_status_;
  std::unique_ptr<modules::figure::ShapeFigureComposition> figures_;
  common::ItemDisplay item_display_;
  std::optional<effect::EffectDataReader> effects_;
  std::unique_ptr<component::Dialogs> dialogs_;
  platform::StandInSound sound_;
  std::optional<component::story::DialogueCatalogue> dialogues_;
  std::optional<modules::figure::NpcNameTable> npc_names_;
  std::unique_ptr<component::story::StoryView> story_;
  component::story::DialoguePlayer dialogue_player_;  // open_story() for the features
  std::optional<login::NicknameDataReader> names_;
  std::optional<mainui::MainUIData> main_data_;
  std::unique_ptr<Random> random_;

  std::unique_ptr<login::LoginView> login_;
  std::unique_ptr<login::SelectZoneView> zone_board_;
  std::unique_ptr<login::RoleCreateView> role_create_;
  std::unique_ptr<mainui::MainUIView> main_;
  std::optional<modules::guide::GuideCfg> guide_cfg_;
  std::unique_ptr<modules::guide::GuideManager> guide_;
  std::unique_ptr<platform::KestaPlatform> platform_;
  std::unique_ptr<login::SecurityPopups> popups_;
  std::unique_ptr<login::KestaSdkView> kesta_;
  bool platform_login_pending_ = false;
  // Real-name verification, the notice board and agreement, inherit codes.
  modules::health_game::HealthGameHooks health_hooks_;
  login::BoardHooks board_hooks_;
  std::unique_ptr<modules::inherit_code::InheritCodeManager> inherit_;
  std::unique_ptr<modules::health_game::HealthGameRemindView> reminders_;
  bool real_name_offer_ = false;
  bool under_18_ = false;
  bool agreement_pending_ = false;
  void wire_account_features();
  void real_name_verified(bool under_18);
  void relogin_after_redeem(const service::RedeemInheritReply& reply);
  std::vector<std::unique_ptr<common::View>> retired_;
  std::optional<service::Session> session_;
  std::optional<service::ZoneRecord> entered_zone_;
  std::optional<service::RoleInfo> entered_role_;
  int notice_handle_ = 0;
  // The daily activity's and the achievements' hold on the service for the entered role.
  std::unique_ptr<modules::activity::ActivityLink> activity_;
  std::unique_ptr<modules::achievement::AchievementLink> achievements_;
  modules::activity::ServiceClock service_clock_;
  bool entering_ = false;
  std::string last_message_;

  // What observe() saw last.
  std::vector<std::string> seen_screens_;
  std::optional<login::LoginState> seen_state_;
  std::optional<platform::UpdateStage> seen_update_;
  // The login the features' requests carry, and the parts features made (their
  // managers); last, so they go before what they hold on to.
  common::PlayerSession player_session_;
  std::vector<std::shared_ptr<void>> client_parts_;
  // The stand-in microphone's recorder, on the scene's scheduler (goes before it).
  std::unique_ptr<platform::VoiceManager> voice_;
};

}  // namespace court::app
