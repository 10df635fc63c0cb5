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
#include "platform/payment_channel.h"
#include "platform/platform_ticket.h"
#include "localservice/hero_service.h"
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
  // Where the fashion contest's window splits into preliminary and final (minutes of
  // the service zone's day; the calendar gives only the window).
  int contest_final_minute = 16 * 60;
  // The key the payment channel signs receipts with (32 bytes, its own, never the
  // ticket key); empty: charge_receipt.key beside the database. Made on first use.
  std::string charge_key_path;
  // The store teams whose receipts are redeemed.
  std::vector<std::string> accepted_teams = {"charge_team_test"};
};

struct ActivityRules;
struct OperateRules;   // the tables the timed operations decide by (operate_service.h)
struct StoreTreeRules;  // the tables the store and the money tree decide by (charge_service.h)
struct AdventureRules;    // the encounter's tables (adventure_service.h)
struct StoryDungeonRules;  // the story dungeon's tables (story_dungeon_requests.cpp)
struct StoredAdventures;
struct ContestRules;      // the fashion contest's tables (contest_service.h)
struct ContestCall;       // what a contest request starts from (contest_requests.cpp)
struct BanquetRules;      // the night banquet's tables (banquet_service.h)
struct ForgeRules;        // the forge's tables (forge_service.h)
struct ForgeWork;         // what one forge request changes (forge_service.h)
struct GearRules;         // the gear section's tables (gear_service.h)
struct ArenaRules;        // the arenas' and the board climb's tables (arena_service.h)
struct KitchenRules;      // the kitchen's and dish development's tables (kitchen_service.h)
struct PrizeRules;     // the prize section's tables (prize_service.h)
class PrizeDesk;       // the prize section's handlers (prize_requests.cpp)
struct TasksRules;     // the task lists' tables (tasks_service.h)
class TasksDesk;       // the task lists' handlers (tasks_requests.cpp)
struct DungeonRules;   // the stage dungeons' tables (dungeon_service.h)
class DungeonDesk;     // the stage dungeons' handlers (dungeon_requests.cpp)
struct FeastRules;     // the feasts' tables (feast_service.h)
class FeastDesk;       // the feasts' handlers (feast_requests.cpp)
class GearDesk;        // the gear section's handlers (gear_*.cpp)
struct FestivalGamesRules;  // the activity points', cake's, cards' and climb's tables (festival_games_service.h)
class FestivalGamesDesk;    // their handlers (festival_games_requests.cpp)
struct FestivalRules;  // the festival dungeon's, shops' and making's tables (festival_service.h)
class FestivalDesk;    // their handlers (festival_requests.cpp)
struct SmallGamesRules;  // the other festival games' tables (small_games_requests.cpp)
class SmallGamesDesk;    // their handlers (small_games_requests.cpp)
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
  // Timed operations (operate_*.cpp).
  void operate_runs(const service::OperateRunsRequest& request, service::Callback<service::OperateRuns> done) override;
  void cat_draw(const service::CatDrawRequest& request, service::Callback<service::CatDrawReply> done) override;
  void fixed_gold_claim(const service::OperateClaimRequest& request,
                        service::Callback<service::OperateGrant> done) override;
  void chest_bonus_claim(const service::OperateClaimRequest& request,
                         service::Callback<service::OperateGrant> done) override;
  void tier_claim(const service::OperateClaimRequest& request, service::Callback<service::OperateGrant> done) override;
  void ranking(const service::RankingRequest& request, service::Callback<service::RankingReply> done) override;
  void group_buy(const service::GroupBuyRequest& request, service::Callback<service::GroupBuyReply> done) override;
  void lucky_days(const service::OperateRunsRequest& request, service::Callback<service::LuckyDaysReply> done) override;
  // The store and the money tree (charge_*.cpp, cash_cow_*.cpp).
  void charge_redeem(const service::ChargeRedeemRequest& request,
                     service::Callback<service::ChargeRedeemReply> done) override;
  void tree_state(const service::TreeRequest& request, service::Callback<service::TreeState> done) override;
  void tree_shake(const service::TreeRequest& request, service::Callback<service::TreeChange> done) override;
  void tree_exchange(const service::TreeExchangeRequest& request, service::Callback<service::TreeChange> done) override;
  // The encounter adventure (adventure_requests.cpp).
  void adventure_state(const service::AdventureRequest& request,
                       service::Callback<service::AdventureState> done) override;
  void adventure_start(const service::AdventureStartRequest& request,
                       service::Callback<service::AdventureStarted> done) override;
  void adventure_answer(const service::AdventureAnswerRequest& request,
                        service::Callback<service::AdventureResult> done) override;
  // The night banquet (banquet_requests.cpp).
  void banquet_state(const service::BanquetRequest& request, service::Callback<service::BanquetState> done) override;
  void banquet_subject(const service::BanquetRequest& request, service::Callback<service::BanquetState> done) override;
  void banquet_challenge(const service::BanquetRequest& request,
                         service::Callback<service::BanquetResult> done) override;
  void banquet_buy(const service::BanquetRequest& request, service::Callback<service::BanquetBought> done) override;
  // The story dungeon (story_dungeon_requests.cpp).
  void story_dungeon_chapters(const service::StoryDungeonRequest& request,
                              service::Callback<service::StoryDungeonChapters> done) override;
  void story_dungeon_chapter(const service::StoryDungeonRequest& request,
                             service::Callback<service::StoryDungeonChapterState> done) override;
  void story_dungeon_finish(const service::StoryDungeonRequest& request,
                            service::Callback<service::StoryDungeonFinishReply> done) override;
  void story_dungeon_claim(const service::StoryDungeonClaimRequest& request,
                           service::Callback<service::StoryDungeonClaimReply> done) override;
  void story_dungeon_claim_fashion(const service::StoryDungeonRequest& request,
                                   service::Callback<service::StoryDungeonClaimReply> done) override;
  // Equipment forge (forge_*.cpp).
  void eqm_pieces(const service::EqmRequest& request, service::Callback<service::EqmPieces> done) override;
  void eqm_wear(const service::EqmWearRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_take_off(const service::EqmPieceRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_reinforce(const service::EqmReinforceRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_inherit(const service::EqmInheritRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_return(const service::EqmPieceRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_bless_open(const service::EqmPieceRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_bless(const service::EqmBlessRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_bless_reroll(const service::EqmRerollRequest& request,
                        service::Callback<service::EqmChange> done) override;
  void eqm_step_up(const service::EqmPieceRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_craft(const service::EqmCraftRequest& request, service::Callback<service::EqmChange> done) override;
  void eqm_transform(const service::EqmPieceRequest& request, service::Callback<service::EqmChange> done) override;
  // Operator (forge_operator.cpp): a piece of `id` in that state (quality in its tier,
  // or the ring's fairy level 0-7; level 0-120, 0 for the ring and 999994), unblessed
  // and not worn; the new piece's number. Sends EquipmentChanged.
  Result<int32_t> operator_give_piece(int64_t role_id, int32_t id, int quality, int level);
  // The role's pieces as stored, ascending numbers (tests and the operator).
  Result<std::vector<service::EqmPiece>> role_pieces(int64_t role_id);
  // -- end of the forge requests --
  // Arenas and the board-game ladder (arena_*.cpp).
  void arena_state(const service::ArenaRequest& request, service::Callback<service::ArenaState> done) override;
  void arena_opponents(const service::ArenaRequest& request, service::Callback<service::ArenaOpponents> done) override;
  void arena_challenge(const service::ArenaChallengeRequest& request,
                       service::Callback<service::ArenaResult> done) override;
  void arena_buy(const service::ArenaRequest& request, service::Callback<service::ArenaBought> done) override;
  void arena_ranking(const service::ArenaRankingRequest& request,
                     service::Callback<service::ArenaRanking> done) override;
  void tier_state(const service::TierRequest& request, service::Callback<service::TierState> done) override;
  void tier_challenge(const service::TierRequest& request, service::Callback<service::TierResult> done) override;
  void tier_ranking(const service::TierRankingRequest& request, service::Callback<service::TierRanking> done) override;
  void board_state(const service::BoardRequest& request, service::Callback<service::BoardState> done) override;
  void board_fight(const service::BoardRequest& request, service::Callback<service::BoardFightResult> done) override;
  void board_take_buff(const service::BoardTakeBuffRequest& request,
                       service::Callback<service::BoardBuffTaken> done) override;
  void board_ranking(const service::BoardRequest& request, service::Callback<service::BoardRanking> done) override;
  // A rival for the arenas (arena_operator.cpp, `service rival NAME POWER`): a role of
  // an account the operator makes, in `zone_id`, with attributes {13,POWER}, at the
  // bottom of both ladders and in the tiered arena. Returns its role id.
  Result<int64_t> operator_add_rival(int64_t zone_id, const std::string& name, int64_t power);
  // The zone a stored role is in.
  Result<int64_t> operator_role_zone(int64_t role_id);
  // Settles every ended service day not settled yet (arena_settle.cpp); the requests
  // do it first, and so may the operator.
  Status settle_arenas();
  // -- end of the arena requests --
  // Court kitchen and dish development (kitchen_*.cpp).
  void kitchen_state(const service::KitchenRequest& request, service::Callback<service::KitchenState> done) override;
  void cook(const service::CookRequest& request, service::Callback<service::CookReply> done) override;
  void name_dish(const service::NameDishRequest& request, service::Callback<service::DishNamed> done) override;
  void hero_dishes(const service::HeroDishesRequest& request, service::Callback<service::HeroDishes> done) override;
  void use_dish(const service::UseDishRequest& request, service::Callback<service::UseDishReply> done) override;
  // The operator's `service cooked`: the role's best grade of a recipe raised to
  // `grade` (1-5; a lower one leaves it), as if cooked at it: counted and logged.
  Status operator_cooked(int64_t role_id, int32_t recipe, int grade);
  // -- end of the kitchen requests --
  // Prize draws, eggs, wishes and the match games (prize_*.cpp).
  void draw_state(const service::PrizeRunRequest& request, service::Callback<service::PrizeState> done) override;
  void treasure_pick(const service::TreasurePickRequest& request, service::Callback<service::PrizeState> done) override;
  void treasure_draw(const service::TreasureDrawRequest& request, service::Callback<service::PrizeChange> done) override;
  void optional_draw(const service::PrizeRunRequest& request, service::Callback<service::PrizeChange> done) override;
  void wish_choose(const service::WishChooseRequest& request, service::Callback<service::PrizeState> done) override;
  void wish(const service::PrizeRunRequest& request, service::Callback<service::PrizeChange> done) override;
  void egg_smash(const service::EggSmashRequest& request, service::Callback<service::PrizeChange> done) override;
  void lantern_light(const service::LanternLightRequest& request, service::Callback<service::PrizeChange> done) override;
  void gift_start(const service::PrizeRunRequest& request, service::Callback<service::GameMoveReply> done) override;
  void gift_move(const service::GameMoveRequest& request, service::Callback<service::GameMoveReply> done) override;
  void gift_end(const service::PrizeRunRequest& request, service::Callback<service::GameMoveReply> done) override;
  void pets_start(const service::PrizeRunRequest& request, service::Callback<service::GameMoveReply> done) override;
  void pets_move(const service::GameMoveRequest& request, service::Callback<service::GameMoveReply> done) override;
  void pets_end(const service::PrizeRunRequest& request, service::Callback<service::GameMoveReply> done) override;
  void pets_buy_game(const service::PrizeRunRequest& request, service::Callback<service::PrizeChange> done) override;
  void operate_claim(const service::PrizeClaimRequest& request, service::Callback<service::PrizeChange> done) override;
  void operate_buy(const service::PrizeBuyRequest& request, service::Callback<service::PrizeChange> done) override;
  // -- end of the prize requests --
  // Celestial equipment, the fairy ring and the artifact (gear_*.cpp).
  void celestial_pieces(const service::CelestialRequest& request,
                        service::Callback<service::CelestialPieces> done) override;
  void celestial_wear(const service::CelestialWearRequest& request,
                      service::Callback<service::CelestialChange> done) override;
  void celestial_take_off(const service::CelestialPieceRequest& request,
                          service::Callback<service::CelestialChange> done) override;
  void celestial_star_up(const service::CelestialPieceRequest& request,
                         service::Callback<service::CelestialChange> done) override;
  void celestial_recoin(const service::CelestialPieceRequest& request,
                        service::Callback<service::CelestialChange> done) override;
  void celestial_recoin_extra(const service::CelestialPieceRequest& request,
                              service::Callback<service::CelestialChange> done) override;
  void celestial_break(const service::CelestialPieceRequest& request,
                       service::Callback<service::CelestialChange> done) override;
  void ring_make(const service::RingRequest& request, service::Callback<service::EqmChange> done) override;
  void ring_level_up(const service::RingPieceRequest& request, service::Callback<service::EqmChange> done) override;
  void ring_enchant(const service::RingEnchantRequest& request, service::Callback<service::EqmChange> done) override;
  void ring_skin(const service::RingSkinRequest& request, service::Callback<service::EqmChange> done) override;
  void artifact_state(const service::ArtifactRequest& request, service::Callback<service::ArtifactState> done) override;
  void artifact_step(const service::ArtifactTimesRequest& request,
                     service::Callback<service::ArtifactChange> done) override;
  void artifact_break(const service::ArtifactRequest& request, service::Callback<service::ArtifactChange> done) override;
  void artifact_skill_up(const service::ArtifactIdRequest& request,
                         service::Callback<service::ArtifactChange> done) override;
  void artifact_skin(const service::ArtifactIdRequest& request,
                     service::Callback<service::ArtifactChange> done) override;
  void artifact_wash_level(const service::ArtifactTimesRequest& request,
                           service::Callback<service::ArtifactChange> done) override;
  void artifact_wash(const service::ArtifactWashRequest& request,
                     service::Callback<service::ArtifactChange> done) override;
  void artifact_of(const service::ArtifactOfRequest& request, service::Callback<service::ArtifactState> done) override;
  // Operator (gear_operator.cpp): a celestial piece in that state with its extras
  // drawn; the ring's fairy level set (0-7, skills of newly open families drawn);
  // the artifact at a grade and steps, at a wash level, owning a skin. Each sends its
  // notice and returns what it changed in words.
  Result<std::string> operator_gear(int64_t role_id, const std::string& form, const std::vector<int64_t>& values);
  // The role's celestial pieces as stored, ascending numbers (tests): one an item
  // credit made shows quality 0 until the gear section draws it.
  Result<std::vector<service::CelestialPiece>> role_celestial(int64_t role_id);
  // -- end of the gear requests --
  // Stage dungeons (dungeon_*.cpp).
  void dungeon_state(const service::DungeonRequest& request, service::Callback<service::DungeonState> done) override;
  void dungeon_fight(const service::DungeonFightRequest& request,
                     service::Callback<service::DungeonFightResult> done) override;
  void dungeon_dress(const service::DungeonDressRequest& request,
                     service::Callback<service::DungeonDressResult> done) override;
  void dungeon_chest(const service::DungeonChestRequest& request,
                     service::Callback<service::DungeonChestReply> done) override;
  void dungeon_buy(const service::DungeonBuyRequest& request, service::Callback<service::DungeonBought> done) override;
  void dungeon_refresh(const service::DungeonRefreshRequest& request,
                       service::Callback<service::DungeonRefreshed> done) override;
  void dungeon_rank(const service::DungeonRankRequest& request, service::Callback<service::DungeonRanking> done) override;
  // Writes a normal chapter's stage stars so they add up to `stars` (threes in place
  // order, the rest on the next stage; the later stages none) and the chapter's count
  // that the achievements read, in one transaction (`service stars`).
  Status operator_set_stage_stars(int64_t role_id, int chapter, int64_t stars);
  // Settles the fashion rankings of the ended service days not paid yet (the first
  // dungeon request after a day's end does it; a bench calls it directly).
  Status settle_dungeon_ranks();
  // -- end of the dungeon requests --
  // Operation task lists (tasks_*.cpp).
  void pass_state(const service::TasksRunRequest& request, service::Callback<service::PassState> done) override;
  void pass_buy_track(const service::TasksRunRequest& request, service::Callback<service::TasksChange> done) override;
  void pass_buy_level(const service::PassBuyLevelRequest& request, service::Callback<service::TasksChange> done) override;
  void pass_claim(const service::PassClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void target_state(const service::TasksRunRequest& request, service::Callback<service::TargetState> done) override;
  void target_claim(const service::TasksClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void chest_claim(const service::TasksClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void pack_buy(const service::TasksClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void sign_state(const service::TasksRunRequest& request, service::Callback<service::SignState> done) override;
  void sign(const service::TasksRunRequest& request, service::Callback<service::TasksChange> done) override;
  void sign_remedy(const service::TasksClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void sign_total_claim(const service::TasksClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void regress_state(const service::TasksRunRequest& request, service::Callback<service::RegressState> done) override;
  void regress_gift(const service::TasksRunRequest& request, service::Callback<service::TasksChange> done) override;
  void regress_sign(const service::TasksRunRequest& request, service::Callback<service::TasksChange> done) override;
  void regress_claim(const service::RegressClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void recall_code(const service::TasksRunRequest& request, service::Callback<service::RecallCode> done) override;
  void recall_enter(const service::RecallEnterRequest& request, service::Callback<service::RecallEntered> done) override;
  void festival_tasks(const service::TasksRunRequest& request, service::Callback<service::FestivalTasks> done) override;
  void festival_claim(const service::TasksClaimRequest& request, service::Callback<service::TasksChange> done) override;
  void cooking_state(const service::TasksRunRequest& request, service::Callback<service::CookingState> done) override;
  void cooking_claim(const service::CookingClaimRequest& request, service::Callback<service::TasksChange> done) override;
  // -- end of the tasks requests --
  // Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes (feast_*.cpp).
  void feast_hold(const service::FeastHoldRequest& request, service::Callback<service::FeastState> done) override;
  void feast_list(const service::FeastRequest& request, service::Callback<service::FeastListing> done) override;
  void feast_join(const service::FeastJoinRequest& request, service::Callback<service::FeastState> done) override;
  void feast_state(const service::FeastRequest& request, service::Callback<service::FeastState> done) override;
  void feast_act(const service::FeastActRequest& request, service::Callback<service::FeastChange> done) override;
  void feast_rps(const service::FeastRpsRequest& request, service::Callback<service::FeastRpsResult> done) override;
  void feast_question(const service::FeastRequest& request, service::Callback<service::FeastQuestion> done) override;
  void feast_answer(const service::FeastAnswerRequest& request,
                    service::Callback<service::FeastAnswered> done) override;
  void feast_message(const service::FeastMessageRequest& request,
                     service::Callback<service::FeastChange> done) override;
  void feast_flower(const service::FeastIdRequest& request, service::Callback<service::FeastChange> done) override;
  void feast_gift(const service::FeastIdRequest& request, service::Callback<service::FeastChange> done) override;
  void feast_prize(const service::FeastPrizeRequest& request, service::Callback<service::FeastChange> done) override;
  void feast_sugar_box(const service::FeastRequest& request, service::Callback<service::FeastChange> done) override;
  // Operator (feast_operator.cpp, `service partner NAME`): makes the role and the role
  // named partners of each other (a wedding's hosts); either one with another partner
  // is an error. Returns the partner's id.
  Result<int64_t> operator_partner(int64_t role_id, const std::string& partner_name);
  // Settles every feast whose end has come and is not settled (a feast request does
  // it first; tests call it directly).
  Status settle_feasts();
  // -- end of the feast requests --
  // The festival fashion dungeon, the fashion shops and the fashion-making activity (festival_*.cpp).
  void festival_dungeon_state(const service::FestivalRunRequest& request,
                              service::Callback<service::FestivalDungeonState> done) override;
  void festival_dungeon_play(const service::FestivalPlayRequest& request,
                             service::Callback<service::FestivalPlayResult> done) override;
  void festival_dungeon_claim(const service::FestivalClaimRequest& request,
                              service::Callback<service::FestivalClaimed> done) override;
  void fashion_shop_state(const service::FestivalRunRequest& request,
                          service::Callback<service::FashionShopState> done) override;
  void discount_card_buy(const service::ShopIdRequest& request, service::Callback<service::ShopChange> done) override;
  void discount_buy(const service::ShopPieceRequest& request, service::Callback<service::ShopChange> done) override;
  void chose_buy(const service::ShopIdRequest& request, service::Callback<service::ShopChange> done) override;
  void sale_buy(const service::ShopPieceRequest& request, service::Callback<service::ShopChange> done) override;
  void making_state(const service::FestivalRunRequest& request, service::Callback<service::MakingState> done) override;
  void making_make(const service::MakingTierRequest& request, service::Callback<service::MakingChange> done) override;
  void making_choose(const service::MakingTierRequest& request, service::Callback<service::MakingChange> done) override;
  void making_declare(const service::MakingDeclareRequest& request,
                      service::Callback<service::MakingChange> done) override;
  // -- end of the festival requests --
  // The festival activity points, cake making, card flip and climb (festival_games_*.cpp).
  void festival_state(const service::FestivalStateRequest& request, service::Callback<service::FestivalState> done) override;
  void active_state(const service::FestivalGamesRequest& request, service::Callback<service::ActiveState> done) override;
  void cake_state(const service::FestivalGamesRequest& request, service::Callback<service::CakeState> done) override;
  void cake_hand_in(const service::CakeHandInRequest& request, service::Callback<service::CakeChange> done) override;
  void card_state(const service::FestivalGamesRequest& request, service::Callback<service::CardState> done) override;
  void card_flip(const service::CardFlipRequest& request, service::Callback<service::CardChange> done) override;
  void card_reset(const service::FestivalGamesRequest& request, service::Callback<service::CardChange> done) override;
  void climb_state(const service::FestivalGamesRequest& request, service::Callback<service::ClimbState> done) override;
  void climb_use(const service::ClimbUseRequest& request, service::Callback<service::ClimbChange> done) override;
  // -- end of the festival_games requests --
  // The other festival games: cattle, gold conversion, Christmas gifts, charms, collections, drinks, eyesight and the lovers' fund (small_games_*.cpp).
  void cattle_find(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  void gold_convert(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  void christmas_claim(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  void charm_use(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  void collect_put(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  void drink_make(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  void drink_claim(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  void eyesight_start(const service::SmallGameRequest& request, service::Callback<service::EyesightGame> done) override;
  void eyesight_result(const service::EyesightResultRequest& request, service::Callback<service::EyesightVerdict> done) override;
  void fund_state(const service::SmallGameRequest& request, service::Callback<service::FundState> done) override;
  void fund_buy(const service::SmallGameRequest& request, service::Callback<service::SmallGameChange> done) override;
  // -- end of the small_games requests --
  // Heroes and arts (hero_requests.cpp).
  void heroes(const service::HeroesRequest& request, service::Callback<service::HeroesState> done) override;
  void hero_step(const service::HeroRequest& request, service::Callback<service::HeroChange> done) override;
  void hero_open(const service::HeroRequest& request, service::Callback<service::HeroChange> done) override;
  void art_feed(const service::ArtFeedRequest& request, service::Callback<service::ArtFeedReply> done) override;
  // The study map, the fate chart and the buffs (hero_study_requests.cpp,
  // hero_fate_requests.cpp, buff_requests.cpp).
  void study_light(const service::StudyLightRequest& request, service::Callback<service::HeroChange> done) override;
  void fate_light(const service::FateLightRequest& request, service::Callback<service::HeroChange> done) override;
  void buffs(const service::BuffsRequest& request, service::Callback<service::BuffsState> done) override;
  // The fashion contest (contest_*.cpp).
  void contest_state(const service::ContestRequest& request, service::Callback<service::ContestState> done) override;
  void contest_back(const service::ContestBackRequest& request, service::Callback<service::ContestState> done) override;
  void contest_question(const service::ContestRequest& request,
                        service::Callback<service::ContestState> done) override;
  void contest_answer(const service::ContestAnswerRequest& request,
                      service::Callback<service::ContestState> done) override;
  void contest_buy(const service::ContestBuyRequest& request, service::Callback<service::ContestBought> done) override;
  void contest_give(const service::ContestGiveRequest& request, service::Callback<service::ContestState> done) override;
  void contest_slogan(const service::ContestTextRequest& request,
                      service::Callback<service::ContestState> done) override;
  void contest_message(const service::ContestTextRequest& request,
                       service::Callback<service::Accepted> done) override;
  void contest_messages(const service::ContestMessagesRequest& request,
                        service::Callback<std::vector<service::ContestMessage>> done) override;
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
  // Heroes (hero_requests.cpp): gives the role a hero (star 1, breakthrough 0,
  // awakening 0 unless given) or sets the given fields of one it holds; an awakening
  // level set starts its next row with no steps fed.
  Status operator_set_hero(int64_t role_id, int32_t hero_id, std::optional<int> star = {},
                           std::optional<int> breakthrough = {}, std::optional<int> awake_level = {});
  // A hero the role holds, as stored (an error when it holds none).
  Result<StoredHero> stored_hero(int64_t role_id, int32_t hero_id);
  // Buffs (buff_requests.cpp): puts a buff on the role now; the other active buffs
  // of its group end (a BuffReplaced notice each), then BuffApplied and, as the
  // attributes changed, HeroesChanged. Returns the role's buffs after it.
  Result<service::BuffsState> operator_apply_buff(int64_t role_id, int32_t buff_id);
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
  // seconds, to after from): a run of the timed operations (type 104) kept in the
  // file; id 0 ends the lucky days running.
  Status operator_set_lucky_day(int lucky_id, int64_t from, int64_t to);
  // Timed operations (operate_operator.cpp). A run of a sub-activity type from `from`
  // until `to` (unix seconds); a run of the same sub_id is replaced. A lucky-day run
  // (type 104) takes the lucky day's id as its sub_id, and operator_set_lucky_day
  // starts one.
  Status operator_start_run(int type, int sub_id, int64_t from, int64_t to);
  // Ends the lucky-day runs holding now (`service lucky 0`).
  Status operator_end_lucky_days();
  // Sets the role's counter (charm, guild, partner, lucky; of one run when sub_id is
  // not 0), reached now.
  Status operator_set_counter(int64_t role_id, const std::string& counter, int64_t value, int sub_id = 0);
  // Task lists (tasks_requests.cpp): adds `n` to a task counter of the role (one that
  // task_counts names and the service does not work out itself) for the run `sub_id`,
  // or for every run holding now that counts it when sub_id is 0; a TasksChanged
  // notice follows. `away`: the role was last seen `days` ago and enters now (7 days
  // or more make it returning).
  Status operator_count_tasks(int64_t role_id, const std::string& counter, int64_t n, int sub_id = 0);
  Status operator_set_away(int64_t role_id, int64_t days);
  // The buyers of group-buy goods in a run beside the roles that bought there.
  Status operator_set_buyers(int sub_id, int goods, int64_t others);
  // The role's banquet points (from 0; banquet_requests.cpp); its grade follows them.
  Status operator_set_banquet_points(int64_t role_id, int64_t points);
  // The story dungeon (story_dungeon_requests.cpp): the role's first `count` sections
  // of a chapter finished (their stars credited), the later ones not, claims kept.
  Status operator_story_dungeon(int64_t role_id, int32_t chapter, int count);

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
  // Heroes (hero_requests.cpp): the tables, the role a request names with the hero
  // view's feature (and the arts' with `arts`) open, what every hero of the role
  // shares, one hero's record, the notice.
  void start_heroes();
  service::Answer<service::RoleInfo> hero_role(const std::string& session, int64_t zone_id, bool arts);
  Result<RoleHeroSide> hero_side(const service::RoleInfo& role);
  Result<service::HeroRecord> hero_answer(const RoleHeroSide& side, const StoredHero& hero);
  void send_heroes_changed(int64_t role_id, std::vector<int32_t> heroes);
  // One paid change to the role's hero in one transaction (HeroChangeStep).
  service::Answer<service::HeroChange> change_hero(const service::RoleInfo& role, int32_t hero_id,
                                                   const HeroChangeStep& step);
  service::Answer<service::HeroesState> do_heroes(const service::HeroesRequest& request);
  service::Answer<service::HeroChange> do_hero_move(const service::HeroRequest& request, bool open);
  service::Answer<service::ArtFeedReply> do_art_feed(const service::ArtFeedRequest& request);
  service::Answer<service::HeroChange> do_study_light(const service::StudyLightRequest& request);
  service::Answer<service::HeroChange> do_fate_light(const service::FateLightRequest& request);
  service::Answer<service::BuffsState> do_buffs(const service::BuffsRequest& request);
  // Ends the buffs whose expiry has come (a BuffEnded notice each, then the heroes'
  // change) and sets the timer for the next expiry on the scheduler clock.
  void expire_due_buffs();
  void arm_buff_timer();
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
  // Timed operations (operate_*.cpp): the tables (null when they did not read) and
  // the handlers.
  void start_operate();
  // Tells the roles in play of runs that started or ended in (from, to], unix seconds,
  // and moves the wardrobe's lucky day on when one did (operate_notices.cpp).
  void send_run_notices(int64_t from, int64_t to);
  int64_t run_notices_until_ = 0;  // the end of the span last told
  // The lucky-day run of the store that the wardrobe's bonuses read (lucky_).
  void refresh_lucky_day();
  service::Answer<service::OperateRuns> do_operate_runs(const service::OperateRunsRequest& request);
  service::Answer<service::CatDrawReply> do_cat_draw(const service::CatDrawRequest& request);
  service::Answer<service::OperateGrant> do_fixed_gold_claim(const service::OperateClaimRequest& request);
  service::Answer<service::OperateGrant> do_chest_bonus_claim(const service::OperateClaimRequest& request);
  service::Answer<service::OperateGrant> do_tier_claim(const service::OperateClaimRequest& request);
  service::Answer<service::RankingReply> do_ranking(const service::RankingRequest& request);
  service::Answer<service::GroupBuyReply> do_group_buy(const service::GroupBuyRequest& request);
  service::Answer<service::LuckyDaysReply> do_lucky_days(const service::OperateRunsRequest& request);
  // Pays every ended top-up ranking not paid yet, once each (the first request after
  // its end does it).
  Status pay_ended_topup_rankings();
  // What every timed-operation request starts from: the role, once the tables read
  // and the ended top-up rankings paid.
  service::Answer<service::RoleInfo> operate_role(const std::string& session, int64_t zone_id);
  // The store and the money tree: their tables (read on first use; null when they do
  // not read) and the handlers.
  const StoreTreeRules* store_tree_rules();
  service::Answer<service::ChargeRedeemReply> do_charge_redeem(const service::ChargeRedeemRequest& request);
  service::Answer<service::TreeState> do_tree_state(const service::TreeRequest& request);
  service::Answer<service::TreeChange> do_tree_shake(const service::TreeRequest& request);
  service::Answer<service::TreeChange> do_tree_exchange(const service::TreeExchangeRequest& request);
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

  // The encounter adventure (adventure_requests.cpp): its tables (null until the first
  // request reads them; null after a bad one), the role a request names with the
  // feature open, and its adventures of the service day.
  const AdventureRules* adventure_rules();
  service::Answer<service::RoleInfo> adventure_role(const std::string& session, int64_t zone_id);
  Result<StoredAdventures> adventures_today(int64_t role_id);
  service::Answer<service::AdventureState> do_adventure_state(const service::AdventureRequest& request);
  service::Answer<service::AdventureStarted> do_adventure_start(const service::AdventureStartRequest& request);
  service::Answer<service::AdventureResult> do_adventure_answer(const service::AdventureAnswerRequest& request);
  std::shared_ptr<const AdventureRules> adventure_;

  // The story dungeon (story_dungeon_requests.cpp): its tables and feature row (read
  // on the first request; null after a bad one), the role a request names with the
  // feature open, and the handlers.
  const StoryDungeonRules* story_dungeon_rules();
  service::Answer<service::RoleInfo> story_dungeon_role(const std::string& session, int64_t zone_id);
  service::Answer<service::StoryDungeonChapters> do_story_dungeon_chapters(const service::StoryDungeonRequest& request);
  service::Answer<service::StoryDungeonChapterState> do_story_dungeon_chapter(
      const service::StoryDungeonRequest& request);
  service::Answer<service::StoryDungeonFinishReply> do_story_dungeon_finish(const service::StoryDungeonRequest& request);
  service::Answer<service::StoryDungeonClaimReply> do_story_dungeon_claim(
      const service::StoryDungeonClaimRequest& request);
  service::Answer<service::StoryDungeonClaimReply> do_story_dungeon_claim_fashion(
      const service::StoryDungeonRequest& request);
  std::shared_ptr<const StoryDungeonRules> story_dungeon_;

  // The night banquet (banquet_requests.cpp): its tables (read on the first request;
  // null after a bad one) and the handlers.
  const BanquetRules* banquet_rules();
  service::Answer<service::BanquetState> do_banquet_state(const service::BanquetRequest& request, bool draw);
  service::Answer<service::BanquetResult> do_banquet_challenge(const service::BanquetRequest& request);
  service::Answer<service::BanquetBought> do_banquet_buy(const service::BanquetRequest& request);
  std::shared_ptr<const BanquetRules> banquet_;
  bool banquet_tried_ = false;

  // The fashion contest (contest_*.cpp): its tables and window (read on the first
  // request; null after a bad one), the contest a moment belongs to, the results paid
  // at the first request after an end, and the handlers.
  const ContestRules* contest_rules();
  service::Answer<ContestCall> contest_call(const std::string& session, int64_t zone_id);
  Status pay_ended_contests(const ContestRules& rules, int64_t now_unix);
  void send_contest_final_prompts(int64_t local_minute);
  service::Answer<service::ContestState> do_contest_state(const service::ContestRequest& request);
  service::Answer<service::ContestState> do_contest_back(const service::ContestBackRequest& request);
  service::Answer<service::ContestState> do_contest_question(const service::ContestRequest& request);
  service::Answer<service::ContestState> do_contest_answer(const service::ContestAnswerRequest& request);
  service::Answer<service::ContestBought> do_contest_buy(const service::ContestBuyRequest& request);
  service::Answer<service::ContestState> do_contest_give(const service::ContestGiveRequest& request);
  service::Answer<service::ContestState> do_contest_slogan(const service::ContestTextRequest& request);
  service::Answer<service::Accepted> do_contest_message(const service::ContestTextRequest& request);
  service::Answer<std::vector<service::ContestMessage>> do_contest_messages(
      const service::ContestMessagesRequest& request);
  std::shared_ptr<const ContestRules> contest_;
  bool contest_tried_ = false;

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
  std::shared_ptr<HeroRules> hero_;          // null when the tables did not read
  std::shared_ptr<const modules::guide::GuideCfg> guide_cfg_;  // read on the first tutorial request
  std::unique_ptr<Random> random_;           // the one source of the service's draws
  std::optional<common::LuckyRun> lucky_;    // the lucky-day run the bonuses read (refresh_lucky_day)
  engine::TimerId minute_timer_{};
  engine::TimerId buff_timer_{};  // the next buff expiry
  std::string last_day_;                       // the day the minute timer saw last
  std::map<int64_t, int> entered_levels_;      // roles entered in this run -> level
  std::set<std::tuple<int64_t, int64_t, int>> prompted_;  // (window start, role, prompt) sent
  // The story-task chain (null when it did not read: story requests fail) and the
  // world channel's newest line seen by this service.
  std::shared_ptr<const std::vector<modules::story_task::StoryTaskRow>> story_tasks_;
  int64_t chat_seen_ = 0;
  engine::TimerId chat_timer_{};
  std::shared_ptr<const OperateRules> operate_;  // null when the tables did not read
  std::shared_ptr<const StoreTreeRules> store_tree_;  // read on the first store or tree request
  bool store_tree_tried_ = false;
  std::optional<platform::ReceiptKey> charge_key_;  // read or made on the first redemption
  // Equipment forge: its rules and state (forge_requests.cpp). The tables are read on
  // the first forge request (null after a bad one). forge_change() runs one request in
  // one transaction: the role with `feature` open, its pieces, the decision, the writes.
  const ForgeRules* forge_rules();
  std::shared_ptr<const ForgeRules> forge_;
  bool forge_tried_ = false;
  using ForgeDecision = std::function<std::optional<service::Reason>(ForgeWork&)>;
  service::Answer<service::EqmChange> forge_change(const std::string& session, int64_t zone_id, bool hero_view,
                                                   const ForgeDecision& decide);
  service::Answer<service::EqmPieces> do_eqm_pieces(const service::EqmRequest& request);
  service::Answer<service::EqmChange> do_eqm_wear(const service::EqmWearRequest& request);
  service::Answer<service::EqmChange> do_eqm_reinforce(const service::EqmReinforceRequest& request);
  // What every hero of the role holds from its worn pieces, by hero (heroes' "equipment").
  Result<std::map<int32_t, AttrMap>> worn_equipment(int64_t role_id);
  void send_equipment_changed(int64_t role_id, std::vector<int32_t> pieces);
  // The notice of the role's `count` newest pieces (an item credit made them).
  void send_pieces_credited(int64_t role_id, int64_t count);
  // -- end of the forge members --
  // Arenas and the board-game ladder: its rules and state.
  // The tables (read on the first request; null after a bad one), the role a request
  // names with the feature open (settled first), and the handlers (arena_*.cpp).
  const ArenaRules* arena_rules();
  service::Answer<service::RoleInfo> arena_role(const std::string& session, int64_t zone_id, int feature);
  int64_t arena_day() const;  // the service day, days since 1970-01-01 in the service's zone
  service::Answer<service::ArenaState> do_arena_state(const service::ArenaRequest& request);
  service::Answer<service::ArenaOpponents> do_arena_opponents(const service::ArenaRequest& request);
  service::Answer<service::ArenaResult> do_arena_challenge(const service::ArenaChallengeRequest& request);
  service::Answer<service::ArenaBought> do_arena_buy(const service::ArenaRequest& request);
  service::Answer<service::ArenaRanking> do_arena_ranking(const service::ArenaRankingRequest& request);
  service::Answer<service::TierState> do_tier_state(const service::TierRequest& request);
  service::Answer<service::TierResult> do_tier_challenge(const service::TierRequest& request);
  service::Answer<service::TierRanking> do_tier_ranking(const service::TierRankingRequest& request);
  service::Answer<service::BoardState> do_board_state(const service::BoardRequest& request);
  service::Answer<service::BoardFightResult> do_board_fight(const service::BoardRequest& request);
  service::Answer<service::BoardBuffTaken> do_board_take_buff(const service::BoardTakeBuffRequest& request);
  service::Answer<service::BoardRanking> do_board_ranking(const service::BoardRequest& request);
  std::shared_ptr<const ArenaRules> arena_;
  bool arena_tried_ = false;
  // -- end of the arena members --
  // Court kitchen and dish development: its rules and state (kitchen_*.cpp). The
  // tables are read on the first request that needs them (null after a bad one).
  const KitchenRules* kitchen_rules();
  service::Answer<service::RoleInfo> kitchen_role(const std::string& session, int64_t zone_id);
  service::Answer<service::KitchenState> do_kitchen_state(const service::KitchenRequest& request);
  service::Answer<service::CookReply> do_cook(const service::CookRequest& request);
  service::Answer<service::DishNamed> do_name_dish(const service::NameDishRequest& request);
  service::Answer<service::HeroDishes> do_hero_dishes(const service::HeroDishesRequest& request);
  service::Answer<service::UseDishReply> do_use_dish(const service::UseDishRequest& request);
  // The raises of the role's dishes per hero, for the heroes' totals (none read when
  // the role has used no dish).
  Result<std::map<int32_t, modules::hero::AttrMap>> hero_dish_raises(int64_t role_id);
  std::shared_ptr<const KitchenRules> kitchen_;
  bool kitchen_tried_ = false;
  // -- end of the kitchen members --
  // Prize draws, eggs, wishes and the match games: its rules and state.
  friend class PrizeDesk;                            // the section's handlers (prize_requests.cpp)
  std::shared_ptr<const PrizeRules> prize_;          // read on the first request; null after a bad one
  bool prize_tried_ = false;
  // -- end of the prize members --
  // Celestial equipment, the fairy ring and the artifact: its rules and state.
  friend class GearDesk;                      // the section's handlers (gear_*.cpp)
  std::shared_ptr<const GearRules> gear_;     // read on the first request; null after a bad one
  bool gear_tried_ = false;
  // What every hero of the role holds from its worn celestial pieces, by hero (heroes' "celestial").
  Result<std::map<int32_t, AttrMap>> worn_celestial(int64_t role_id);
  // -- end of the gear members --
  // Stage dungeons: its rules and state.
  friend class DungeonDesk;                     // the section's handlers (dungeon_requests.cpp)
  std::shared_ptr<const DungeonRules> dungeon_;  // read on the first request; null after a bad one
  bool dungeon_tried_ = false;
  // -- end of the dungeon members --
  // Operation task lists: its rules and state.
  friend class TasksDesk;                    // the section's handlers (tasks_requests.cpp)
  std::shared_ptr<const TasksRules> tasks_;  // read on the first request; null after a bad one
  bool tasks_tried_ = false;
  // Records the role's entry (its login day; returning after an absence) and
  // counts operator-fed task counters (tasks_requests.cpp).
  void tasks_role_entered(const service::RoleInfo& role);
  // -- end of the tasks members --
  // Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes: its rules and state.
  friend class FeastDesk;                    // the section's handlers (feast_requests.cpp)
  std::shared_ptr<const FeastRules> feast_;  // read on the first request; null after a bad one
  bool feast_tried_ = false;
  // -- end of the feast members --
  // The festival fashion dungeon, the fashion shops and the fashion-making activity: its rules and state.
  // `operate_claim` / `operate_buy` of the making ladder (festival_claims.cpp): the answer when the
  // request names a table of this section, none when it is another's.
  std::optional<service::Answer<service::PrizeChange>> festival_section_claim(const service::PrizeClaimRequest& request);
  std::optional<service::Answer<service::PrizeChange>> festival_section_buy(const service::PrizeBuyRequest& request);
  friend class FestivalDesk;                       // the section's handlers (festival_*.cpp)
  std::shared_ptr<const FestivalRules> festival_;  // read on the first request; null after a bad one
  bool festival_tried_ = false;
  // -- end of the festival members --
  // The festival activity points, cake making, card flip and climb: its rules and state.
  // `operate_claim` / `operate_buy` of the activity, cake and climb ladders (festival_games_requests.cpp): the answer when the
  // request names a table of this section, none when it is another's.
  std::optional<service::Answer<service::PrizeChange>> festival_games_claim(const service::PrizeClaimRequest& request);
  std::optional<service::Answer<service::PrizeChange>> festival_games_buy(const service::PrizeBuyRequest& request);
  friend class FestivalGamesDesk;                          // the section's handlers (festival_games_requests.cpp)
  std::shared_ptr<const FestivalGamesRules> festival_games_;  // read on the first request; null after a bad one
  bool festival_games_tried_ = false;
  // The FestivalDayBegun notices of the days that began within (from, to], from the minute tick.
  void send_festival_day_notices(int64_t from, int64_t to);
  // -- end of the festival_games members --
  // The other festival games: cattle, gold conversion, Christmas gifts, charms, collections, drinks, eyesight and the lovers' fund: its rules and state.
  // `operate_claim` / `operate_buy` of the lovers' fund targets and exchange shop (small_games_requests.cpp): the answer when the
  // request names a table of this section, none when it is another's.
  std::optional<service::Answer<service::PrizeChange>> small_games_claim(const service::PrizeClaimRequest& request);
  std::optional<service::Answer<service::PrizeChange>> small_games_buy(const service::PrizeBuyRequest& request);
  friend class SmallGamesDesk;                        // the section's handlers (small_games_requests.cpp)
  std::shared_ptr<const SmallGamesRules> small_games_;  // read on the first request; null after a bad one
  bool small_games_tried_ = false;
  // -- end of the small_games members --
};

}  // namespace court::localservice
