// The stand-in game service: in process, over an SQLite file, with real account
// rules. Answers and notices travel through the engine scheduler like a remote
// service's would. Its operator hooks stand for the service's own staff.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "common/lucky_day.h"
#include "engine/scheduler.h"
#include "platform/outbox.h"
#include "platform/password_hash.h"
#include "platform/platform_ticket.h"
#include "localservice/role_store.h"
#include "localservice/security_store.h"
#include "localservice/service_store.h"
#include "modules/achievement/achievement_rules.h"
#include "modules/story_task/story_task_cfg.h"
#include "service/answer_delivery.h"
#include "service/game_service.h"
#include "service/notice_channel.h"

// The tutorial steps the guide requests decide by (guide_requests.cpp).
namespace court::modules::guide {
class GuideCfg;
}

namespace court::localservice {

// Password hashes and secret digests live in the platform layer, shared with the
// account platform's stand-in.
using platform::HashCost;
using platform::hash_password;
using platform::new_secret;
using platform::secret_digest;
using platform::verify_password;

struct LocalServiceSettings {
  std::string database_path;                  // the SQLite file; created when missing
  HashCost hash_cost = HashCost::interactive();
  int64_t answer_delay_ms = 0;                // how long an answer or a notice travels
  int64_t timeout_ms = 10000;                 // when the client stops waiting
  int busy_timeout_ms = 200;                  // another client holding the file
  // The key shared with the account platform; empty: platform_ticket.key beside the
  // database. Made on first use.
  std::string ticket_key_path;
  // The stand-in phone and mailbox codes go to; empty: outbox.sqlite beside the database.
  std::string outbox_path;
  // The key inherit codes are sealed with (32 bytes, this feature's own); empty:
  // inherit_code.key beside the database. Made on first use, mode 0600.
  std::string inherit_key_path;
  // The service's zone, minutes east of UTC: the date ages are decided on.
  int utc_offset_minutes = 8 * 60;
  // The tables the daily activity and achievements are decided by; empty: the data
  // the client finds. A bad table stops the service (store_error()).
  std::string data_dir;
  // The seed of the service's draws (fashion return, the box's double feed); none:
  // the operating system's secure source. Every handler draws from the one source.
  std::optional<uint64_t> random_seed;
};

struct ActivityRules;
struct WardrobeRules;  // the tables the wardrobe handlers decide by (wardrobe_service.h)  // the tables the activity handlers decide by (activity_requests.cpp)

class LocalGameService final : public service::GameService {
 public:
  // Opens the database. A file that cannot be opened leaves the service up: every
  // request is then answered with Reason::service_fault, and store_error() says why.
  LocalGameService(engine::Scheduler& scheduler, LocalServiceSettings settings);
  ~LocalGameService() override;

  const std::optional<Error>& store_error() const { return store_error_; }
  // Closes the database file; later requests are refused with service_fault.
  void close_store();

  void quick_login(const service::QuickLoginRequest& request, service::Callback<service::LoginReply> done) override;
  void account_login(const service::AccountLoginRequest& request,
                     service::Callback<service::LoginReply> done) override;
  void register_account(const service::RegisterRequest& request,
                        service::Callback<service::LoginReply> done) override;
  void chosen_zone(const service::SessionRequest& request, service::Callback<service::ZoneRecord> done) override;
  void zone_groups(const service::SessionRequest& request,
                   service::Callback<std::vector<service::ZoneGroup>> done) override;
  void zones_of_group(const service::ZonesOfGroupRequest& request,
                      service::Callback<std::vector<service::ZoneRecord>> done) override;
  void recent_zones(const service::SessionRequest& request,
                    service::Callback<std::vector<service::ZoneRecord>> done) override;
  void enter_zone(const service::EnterZoneRequest& request, service::Callback<service::EnterZoneReply> done) override;
  void create_role(const service::CreateRoleRequest& request, service::Callback<service::RoleInfo> done) override;
  void platform_login(const service::PlatformLoginRequest& request,
                      service::Callback<service::LoginReply> done) override;
  void log_out(const service::SessionRequest& request, service::Callback<service::Accepted> done) override;
  void account_security(const service::SessionRequest& request,
                        service::Callback<service::AccountSecurity> done) override;
  void get_code(const service::GetCodeRequest& request, service::Callback<service::Accepted> done) override;
  void change_password(const service::ChangePasswordRequest& request,
                       service::Callback<service::Accepted> done) override;
  void reset_password(const service::ResetPasswordRequest& request, service::Callback<service::Accepted> done) override;
  void bind_phone(const service::BindPhoneRequest& request, service::Callback<service::Accepted> done) override;
  void bind_email(const service::BindEmailRequest& request, service::Callback<service::Accepted> done) override;
  void find_password(const service::FindPasswordRequest& request, service::Callback<service::Accepted> done) override;
  void recover_password(const service::RecoverPasswordRequest& request,
                        service::Callback<service::Accepted> done) override;
  void real_name_reward(const service::SessionRequest& request,
                        service::Callback<service::RealNameReward> done) override;
  void verify_real_name(const service::VerifyRealNameRequest& request,
                        service::Callback<service::VerifyRealNameReply> done) override;
  void issue_inherit_code(const service::SessionRequest& request,
                          service::Callback<service::InheritPair> done) override;
  void current_inherit_code(const service::SessionRequest& request,
                            service::Callback<service::CurrentInheritCode> done) override;
  void redeem_inherit_code(const service::RedeemInheritCodeRequest& request,
                           service::Callback<service::RedeemInheritReply> done) override;
  void board_notices(const service::BoardNoticesRequest& request,
                     service::Callback<std::vector<service::BoardNotice>> done) override;
  void agreement(const service::AgreementRequest& request, service::Callback<service::Agreement> done) override;
  void daily_state(const service::SessionRequest& request, service::Callback<service::DailyState> done) override;
  void claim_chest(const service::ClaimChestRequest& request, service::Callback<service::ClaimReply> done) override;
  void achievements(const service::SessionRequest& request,
                    service::Callback<service::AchievementState> done) override;
  void claim_achievement(const service::ClaimIdRequest& request,
                         service::Callback<service::ClaimReply> done) override;
  void claim_tier(const service::ClaimIdRequest& request, service::Callback<service::ClaimReply> done) override;
  // The wardrobe (wardrobe_*.cpp).
  void wardrobe(const service::WardrobeRequest& request, service::Callback<service::WardrobeState> done) override;
  void reinforce(const service::ReinforceRequest& request, service::Callback<service::WardrobeChange> done) override;
  void inherit(const service::InheritRequest& request, service::Callback<service::WardrobeChange> done) override;
  void step_up(const service::StepUpRequest& request, service::Callback<service::WardrobeChange> done) override;
  void wear(const service::WearRequest& request, service::Callback<service::WardrobeChange> done) override;
  void craft(const service::CraftRequest& request, service::Callback<service::WardrobeChange> done) override;
  void shop_buy(const service::ShopBuyRequest& request, service::Callback<service::WardrobeChange> done) override;
  void buy_outfit_slot(const service::BuyOutfitSlotRequest& request,
                       service::Callback<service::OutfitsReply> done) override;
  void save_outfit(const service::SaveOutfitRequest& request, service::Callback<service::OutfitsReply> done) override;
  void return_buy(const service::ReturnBuyRequest& request, service::Callback<service::WardrobeChange> done) override;
  void return_draw(const service::ReturnDrawRequest& request, service::Callback<service::WardrobeChange> done) override;
  void return_exchange(const service::ReturnExchangeRequest& request,
                       service::Callback<service::WardrobeChange> done) override;
  void box_feed(const service::BoxFeedRequest& request, service::Callback<service::WardrobeChange> done) override;
  void box_unlock(const service::BoxUnlockRequest& request, service::Callback<service::WardrobeChange> done) override;
  void buy_face_slot(const service::BuyFaceSlotRequest& request, service::Callback<service::FacesReply> done) override;
  void save_face(const service::SaveFaceRequest& request, service::Callback<service::FacesReply> done) override;
  void wear_face(const service::WearFaceRequest& request, service::Callback<service::WardrobeChange> done) override;
  void complete_guide(const service::GuideStepRequest& request, service::Callback<service::GuideReply> done) override;
  void skip_guide(const service::GuideStepRequest& request, service::Callback<service::GuideReply> done) override;
  // The story task and the world channel (story_requests.cpp, chat_requests.cpp).
  void story_task(const service::SessionRequest& request, service::Callback<service::StoryTask> done) override;
  void send_voice(const service::SendVoiceRequest& request, service::Callback<service::Accepted> done) override;
  int subscribe_notices(service::NoticeListener listener) override;
  void unsubscribe_notices(int handle) override;

  // --- Operator hooks (operator_hooks.cpp) ---
  // What the service's staff do to a stored role; never part of GameService, since no
  // client may raise its own level. Each writes the role and then sends its notice,
  // which arrives on the scheduler after the call returns. An unknown role, a value
  // out of range or a store fault is an error, and nothing is written or sent.
  Status operator_set_level(int64_t role_id, int level);  // level from 1
  // Adds completed tutorial steps (ids from 1); the notice carries every step done.
  Status operator_set_guides(int64_t role_id, const std::vector<int>& steps);
  Status operator_set_grade(int64_t role_id, int grade);      // from 0
  Status operator_set_gradeup(int64_t role_id, int gradeup);  // from 0
  // Store-review mode is kept per role: the service shows a store's reviewers (their
  // roles) the review build and every other role the whole game.
  Status operator_set_review(int64_t role_id, bool on);
  // The notice board and the agreement (board_requests.cpp), as the staff publish
  // them. Each text is checked by the board's rules (modules/board/board_rules.h); a
  // refused one stores nothing.
  Result<int64_t> operator_add_board_notice(const service::BoardNotice& notice);  // the new id
  Status operator_remove_board_notice(int64_t id);  // an unknown id is an error
  // A version's text for a region ("zh_cn", "zh_tw"); a version below the current one
  // is refused, the current one's text replaced.
  Status operator_set_agreement(int64_t version, const std::string& region, const std::string& text);
  // Daily activity and achievements (activity_requests.cpp). The task is counted
  // `times` while the role's level offers it; a task that reaches its count gives its
  // rewards once.
  Status operator_count_task(int64_t role_id, int uid, int times = 1);
  Status operator_set_attributes(int64_t role_id, const std::vector<std::pair<int, int64_t>>& attrs);
  Status operator_set_chapter_stars(int64_t role_id, int chapter, int64_t stars);
  // Sends a join prompt to the role (dropped below its lev_limit).
  Status operator_send_prompt(int64_t role_id, int prompt_id);
  // The role's items, for tests and the operator.
  Result<std::map<int, int64_t>> role_items(int64_t role_id);
  // The wardrobe (wardrobe_state.cpp). Gives the role `count` (1 or more) of an item.
  Status operator_give_item(int64_t role_id, int item_id, int64_t count);
  // Experience and VIP (story_requests.cpp). A grant (1 or more) raises levels by the
  // need rule (localservice/role_exp.h) in one transaction, up to the top level.
  Status operator_grant_exp(int64_t role_id, int64_t amount);
  Status operator_set_vip(int64_t role_id, int vip);  // from 0
  // Another player's line on the world channel (chat_requests.cpp): a name by the
  // role-name rules, a text line by the channel's rules.
  Status operator_chat(const std::string& name, const std::string& text);
  // Looks for lines newer than the last seen now (the timer does it every 500 ms).
  void poll_chat();
  // The running lucky day (an id of act_sub_lucky_day) from `from` until `to` (unix
  // seconds, to after from); id 0 ends it. Until the timed operations land, the
  // operator names it; it is kept for this run of the service.
  Status operator_set_lucky_day(int lucky_id, int64_t from, int64_t to);

 private:
  template <class T>
  void answer(service::Answer<T> a, service::Callback<T> done) {
    service::deliver(scheduler_, settings_.answer_delay_ms, settings_.timeout_ms, std::move(a), std::move(done));
  }
  // The handlers decide synchronously; answer() sends their result.
  service::Answer<service::LoginReply> do_quick_login(const service::QuickLoginRequest& request);
  service::Answer<service::LoginReply> do_account_login(const service::AccountLoginRequest& request);
  service::Answer<service::LoginReply> do_register(const service::RegisterRequest& request);
  service::Answer<service::ZoneRecord> do_chosen_zone(const service::SessionRequest& request);
  // Zone board and roles (role_requests.cpp).
  service::Answer<std::vector<service::ZoneGroup>> do_zone_groups(const service::SessionRequest& request);
  service::Answer<std::vector<service::ZoneRecord>> do_zones_of_group(const service::ZonesOfGroupRequest& request);
  service::Answer<std::vector<service::ZoneRecord>> do_recent_zones(const service::SessionRequest& request);
  service::Answer<service::EnterZoneReply> do_enter_zone(const service::EnterZoneRequest& request);
  service::Answer<service::RoleInfo> do_create_role(const service::CreateRoleRequest& request);
  // The role tables; null when the store is closed.
  RoleStore* roles();
  // Daily activity and achievements (activity_requests.cpp).
  void start_activity();
  void on_minute();
  void on_role_entered(service::EnterZoneReply& reply);
  // The start prompts of the windows running now, to a role that just came into play.
  void send_running_prompts(const service::RoleInfo& role);
  std::string today() const;
  service::Answer<service::RoleInfo> session_role(const std::string& session);
  service::Answer<service::DailyState> do_daily_state(const service::SessionRequest& request);
  service::Answer<service::ClaimReply> do_claim_chest(const service::ClaimChestRequest& request);
  service::Answer<service::AchievementState> do_achievements(const service::SessionRequest& request);
  service::Answer<service::ClaimReply> do_claim_achievement(const service::ClaimIdRequest& request);
  service::Answer<service::ClaimReply> do_claim_tier(const service::ClaimIdRequest& request);
  Result<service::AchievementState> achievement_state(const service::RoleInfo& role);
  // What the achievements count of a role now: level, shown combat power, stars.
  Result<modules::achievement::RoleProgress> role_progress(const service::RoleInfo& role);
  // Once per role and window (the window named by its start, in the service zone's minutes).
  void send_prompt_once(const service::RoleInfo& role, int prompt_id, int64_t window_start);
  // AchievementsChanged when the level moved and a shipped series counts it.
  void send_level_achievements(int64_t role_id, int level_before, int level_after);
  // Platform login and log-out (platform_requests.cpp).
  service::Answer<service::LoginReply> do_platform_login(const service::PlatformLoginRequest& request);
  service::Answer<service::Accepted> do_log_out(const service::SessionRequest& request);
  // Account security (security_requests.cpp).
  service::Answer<service::AccountSecurity> do_account_security(const service::SessionRequest& request);
  service::Answer<service::Accepted> do_get_code(const service::GetCodeRequest& request);
  service::Answer<service::Accepted> do_change_password(const service::ChangePasswordRequest& request);
  service::Answer<service::Accepted> do_reset_password(const service::ResetPasswordRequest& request);
  service::Answer<service::Accepted> do_bind_phone(const service::BindPhoneRequest& request);
  service::Answer<service::Accepted> do_bind_email(const service::BindEmailRequest& request);
  service::Answer<service::Accepted> do_find_password(const service::FindPasswordRequest& request);
  service::Answer<service::Accepted> do_recover_password(const service::RecoverPasswordRequest& request);
  // Real-name verification (real_name_requests.cpp).
  service::Answer<service::RealNameReward> do_real_name_reward(const service::SessionRequest& request);
  service::Answer<service::VerifyRealNameReply> do_verify_real_name(const service::VerifyRealNameRequest& request);
  // Whether a verified account is under 18 on the service's date (false when unverified).
  Result<bool> account_under_18(int64_t account_id);
  // Credits the account's owed verification reward to a role it brings into the
  // world, once per account (nothing when none is owed).
  Status credit_real_name_reward(int64_t account_id, int64_t role_id);
  // The wardrobe (wardrobe_state.cpp): the tables, the role a request names, the
  // lucky day running now (0: none), the role's whole wardrobe.
  void start_wardrobe();
  service::Answer<service::RoleInfo> wardrobe_role(const std::string& session, int64_t zone_id);
  int lucky_day_now() const;
  service::Answer<service::WardrobeState> do_wardrobe(const service::WardrobeRequest& request);
  service::Answer<service::WardrobeChange> do_wear(const service::WearRequest& request);
  // Growth (wardrobe_growth.cpp).
  service::Answer<service::WardrobeChange> do_reinforce(const service::ReinforceRequest& request);
  service::Answer<service::WardrobeChange> do_inherit(const service::InheritRequest& request);
  service::Answer<service::WardrobeChange> do_step_up(const service::StepUpRequest& request);
  // Crafting and the shop (wardrobe_craft.cpp); outfit slots, outfits and the set and
  // tier rewards a grant completes (wardrobe_sets.cpp).
  service::Answer<service::WardrobeChange> do_craft(const service::CraftRequest& request);
  service::Answer<service::WardrobeChange> do_shop_buy(const service::ShopBuyRequest& request);
  service::Answer<service::OutfitsReply> do_buy_outfit_slot(const service::BuyOutfitSlotRequest& request);
  service::Answer<service::OutfitsReply> do_save_outfit(const service::SaveOutfitRequest& request);
  // Fashion return (wardrobe_return.cpp).
  service::Answer<service::WardrobeChange> do_return_buy(const service::ReturnBuyRequest& request);
  service::Answer<service::WardrobeChange> do_return_draw(const service::ReturnDrawRequest& request);
  service::Answer<service::WardrobeChange> do_return_exchange(const service::ReturnExchangeRequest& request);
  // The cosmetic box and custom faces (wardrobe_box.cpp).
  service::Answer<service::WardrobeChange> do_box_feed(const service::BoxFeedRequest& request);
  service::Answer<service::WardrobeChange> do_box_unlock(const service::BoxUnlockRequest& request);
  service::Answer<service::FacesReply> do_buy_face_slot(const service::BuyFaceSlotRequest& request);
  service::Answer<service::FacesReply> do_save_face(const service::SaveFaceRequest& request);
  service::Answer<service::WardrobeChange> do_wear_face(const service::WearFaceRequest& request);
  // Inherit codes (inherit_requests.cpp).
  service::Answer<service::InheritPair> do_issue_inherit_code(const service::SessionRequest& request);
  service::Answer<service::CurrentInheritCode> do_current_inherit_code(const service::SessionRequest& request);
  service::Answer<service::RedeemInheritReply> do_redeem_inherit_code(
      const service::RedeemInheritCodeRequest& request);
  // Notice board and agreement (board_requests.cpp).
  service::Answer<std::vector<service::BoardNotice>> do_board_notices(const service::BoardNoticesRequest& request);
  service::Answer<service::Agreement> do_agreement(const service::AgreementRequest& request);
  // Makes a code, keeps its digest and sends it to `destination` through the outbox.
  service::Answer<service::Accepted> send_code(int64_t account_id, service::CodePurpose purpose,
                                               const std::string& destination);
  // Checks a typed code against the account's live code for the purpose (and, when
  // given, its destination); a right one comes back by id for the write to spend.
  service::Answer<int64_t> check_code(int64_t account_id, service::CodePurpose purpose, const std::string& code,
                                      const std::string& destination = {});
  // The account of a name that has a game password (reset and recovery).
  service::Answer<AccountRow> named_account(const std::string& name);
  SecurityStore* security();
  // Tutorial steps (guide_requests.cpp): both requests record the step alike.
  service::Answer<service::GuideReply> do_record_guide(const service::GuideStepRequest& request);
  // Story tasks and the world channel (story_requests.cpp, chat_requests.cpp).
  void start_story_and_chat();
  service::Answer<service::StoryTask> do_story_task(const service::SessionRequest& request);
  service::Answer<service::Accepted> do_send_voice(const service::SendVoiceRequest& request);
  service::StoryTask story_task_at(int level) const;
  // The notices of a grant that moved the role from `before` to `after`.
  void send_exp_notices(int64_t role_id, int level_before, const service::RoleInfo& after);
  // Changes a stored role by `change` and sends the notice `body` makes of the result.
  Status operator_change(int64_t role_id, const std::function<void(service::RoleInfo&)>& change,
                         const std::function<service::NoticeBody(const service::RoleInfo&)>& body);

  // Opens a session for the account and builds the login reply.
  service::Answer<service::LoginReply> open_session(const AccountRow& account);
  // The account of a session; a refusal when unknown or on a store fault.
  service::Answer<AccountRow> session_account(const std::string& session);

  engine::Scheduler& scheduler_;
  LocalServiceSettings settings_;
  std::unique_ptr<ServiceStore> store_;  // null when closed or unopenable
  std::optional<Error> store_error_;
  std::optional<RoleStore> roles_;
  std::optional<SecurityStore> security_;
  std::optional<platform::TicketKey> inherit_key_;  // none: inherit requests fail
  std::optional<platform::TicketKey> ticket_key_;  // none: platform login and codes fail
  std::unique_ptr<platform::Outbox> outbox_;      // none: codes cannot be sent
  service::NoticeChannel notices_;
  std::shared_ptr<ActivityRules> activity_;  // null when the tables did not read
  std::shared_ptr<WardrobeRules> wardrobe_;  // null when the tables did not read
  std::shared_ptr<const modules::guide::GuideCfg> guide_cfg_;  // read on the first tutorial request
  std::unique_ptr<Random> random_;           // the one source of the service's draws
  std::optional<common::LuckyRun> lucky_;    // the operator's lucky day
  engine::TimerId minute_timer_{};
  std::string last_day_;                       // the day the minute timer saw last
  std::map<int64_t, int> entered_levels_;      // roles entered in this run -> level
  std::set<std::tuple<int64_t, int64_t, int>> prompted_;  // (window start, role, prompt) sent
  // The story-task chain (null when it did not read: story requests fail) and the
  // world channel's newest line seen by this service.
  std::shared_ptr<const std::vector<modules::story_task::StoryTaskRow>> story_tasks_;
  int64_t chat_seen_ = 0;
  engine::TimerId chat_timer_{};
};

}  // namespace court::localservice
