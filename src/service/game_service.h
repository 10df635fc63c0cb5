// The game-service boundary: the requests the client sends, the answers it gets, in
// the client's own terms. No rules live here; a service implementation decides.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace court::service {

// Why a request was refused. The client shows the words of key `reason.<name>`
// (reason_name()) in its region; the service never sends display words for a refusal.
enum class Reason {
  bad_name,           // the account name breaks the name rules (see modules/account/account_rules.h)
  bad_password,       // the password breaks the password rules other than a space (its length, a character)
  password_has_space, // the password holds a space (checked before its length: see account_rules.h)
  name_taken,         // registration: the name belongs to another account
  wrong_credentials,  // login: no such account, or the password does not match
  unknown_device,     // quick login: the device secret is not in the form a device makes
  unknown_session,    // the session token is not (or no longer) valid
  unknown_zone,       // no zone with that id
  no_zone,            // the service has no zone to offer
  zone_maintenance,   // entry: the zone is under maintenance (state 4)
  zone_full,          // entry: the zone is full (state 3) and the account has no role there
  service_fault,      // the service could not do its work (its store is closed or broken)
  bad_role_name,      // role creation: the name breaks the role-name rules (see modules/role/role_rules.h)
  role_name_taken,    // role creation: another role of the zone has that name
  bad_role_choice,    // role creation: a career other than 1-3 or a sex other than 0/1
  role_exists,        // role creation: the account already has a role in that zone
  bad_ticket,         // platform login: the ticket is forged, expired or used before
  no_password,        // the account has no game password (quick or platform-linked)
  bad_phone,          // a phone number is not 11 digits starting with 1
  bad_email,          // an e-mail address is not of the form name@host
  bad_code,           // the verification code is wrong, used, expired or voided (or a recall code names no role)
  too_soon,           // get-code: one code per destination per minute
  no_binding,         // no such account, or it has no bound phone or e-mail to reach it by
  not_bound,          // recovery: the entry is not the account's bound phone or e-mail
  bad_real_name,      // real-name: the name breaks the name rules (modules/health_game/identity_rules.h)
  bad_identity_number,  // real-name: not a valid identity number, or its birth date is not a past date
  already_verified,   // real-name: the account passed verification before
  bad_inherit_code,   // redeem: no valid pair of that inherit ID and code (whichever part is wrong)
  inherit_locked,     // redeem: too many refusals on that inherit ID; it is locked for a while
  own_inherit_code,   // redeem: the pair belongs to the session's own account
  not_reached,        // a claim: the task, chest, step or tier is not reached (today)
  already_claimed,    // a claim: taken before
  earlier_step_unclaimed,  // an achievement claim: an earlier step of its series is unclaimed
  unknown_id,         // a claim names no chest, achievement or tier the service knows
  // The wardrobe (wearables, crafting, the shop, sets, fashion return, the box).
  feature_locked,     // the role has not opened the feature the request belongs to
  not_owned,          // a wearable (or a face, an outfit slot) the role does not own
  already_owned,      // a garment the role owns already is neither crafted nor bought again
  short_of_goods,     // the role lacks an item the request spends
  at_top,             // the wearable or the box can rise no further
  not_offered,        // the recipe, good, suit or item is not offered now (or is none of these)
  limit_not_met,      // the role's VIP level or official grade is below the request's limit
  bad_request,        // the request's values do not fit it (a count outside 1-9999, a bad name)
  no_role,            // the session's account has no role in that zone
  // Events, heroes, dungeons, timed operations and the store.
  not_in_phase,       // the request belongs to a phase of the event other than the one running now
  level_too_low,      // the role's level is below what the request needs
  already_done,       // the step was done before (once a contest, a day or a hero)
  at_cap,             // the count allowed (a day, a contest, a kind) is used up
  not_finalist,       // the role named is not among the finalists
  bad_text,           // player text breaks the text rules (length, UTF-8, control characters)
  not_open,           // the node, page, fate or section is not open yet
  out_of_turn,        // the step comes before an earlier one it needs
  not_running,        // no run of that operation is under way now
  sold_out,           // the good's limit is reached
  no_shake_left,      // the money tree has no shake left today
  bad_receipt,        // a purchase receipt is forged, of another team or role, or names no product
  already_redeemed,   // a purchase receipt was redeemed before
  // Equipment, arenas, the kitchen and prize draws.
  in_use,             // a piece or item is in use (worn by a hero) and may not be spent or returned
  not_blessed,        // the piece has no blessing opened yet
  all_fallen,         // every hero of the side has fallen
  series_closed,      // the recipe's series is not open at the role's level
  premise_not_met,    // the recipe's premise does not hold yet
  wrong_category,     // an ingredient is not of the category asked
  bad_answers,        // the answers do not fit the questions played
  not_higher,         // the grade is not above the one already used
  pool_incomplete,    // the prize pool has not been fully picked
  pick_fixed,         // the pick is fixed for the run and can not change
  no_draw_left,       // no draw is left in the run
  no_choice,          // no prize has been chosen
  bad_move,           // the move is not allowed on the board as it stands
  no_game,            // no game is under way
  // Returning players and recall codes.
  not_returning,      // the role is not a returning player now
  own_code,           // the recall code is the role's own or its account's
  too_many_tries,     // too many wrong codes within the hour
  // Feasts and the festival games.
  not_a_guest,        // the role is not a guest (or a host) of a running feast
  feast_full,         // the feast has as many guests as it takes
  no_partner,         // a wedding feast needs a partner and the role has none
  bad_token,          // the game token is unknown, used or too late
  timeout,            // no answer came in time; the request may or may not have been done
};
// The last reason, for loops over every reason (a new reason goes before it or moves it).
inline constexpr Reason kLastReason = Reason::timeout;

// Stable lower-case name of a reason, for logs, test output and its word key.
std::string_view reason_name(Reason reason);

// An answer: the value asked for, or the reason of a refusal.
template <class T>
class Answer {
 public:
  Answer(T value) : v_(std::move(value)) {}    // NOLINT: implicit by design
  Answer(Reason reason) : v_(reason) {}        // NOLINT

  bool ok() const { return v_.index() == 0; }
  const T& value() const { assert(ok()); return std::get<0>(v_); }
  // Only for a refusal.
  Reason reason() const { assert(!ok()); return std::get<1>(v_); }

 private:
  std::variant<T, Reason> v_;
};

// Every request gets exactly one answer, delivered by the engine scheduler on the
// script thread, always after the request call has returned.
template <class T>
using Callback = std::function<void(const Answer<T>&)>;

// One zone as the login screens show it.
struct ZoneRecord {
  int64_t id = 0;
  std::string name;          // display text
  int state = 1;             // drawn as the lamp frame login_zone_status_<state>
  bool is_new = false;       // shows the new flag
  int64_t group_id = 0;      // the zone group it is listed under
  std::string second_label;  // short text beside the name in a zone entry
};

// A menu entry of the zone board.
struct ZoneGroup {
  int64_t id = 0;
  std::string name;
};

// --- Account requests -------------------------------------------------------

// Quick login with the device's own secret (64 lower-case hex digits), which the
// device makes and keeps before its first request. The service answers every request
// with one secret with the same quick account, made on the first; any other form of
// secret is refused (unknown_device).
struct QuickLoginRequest {
  std::string device_secret;
};

struct AccountLoginRequest {
  std::string name;
  std::string password;
};

struct RegisterRequest {
  std::string name;
  std::string password;
};

// What a successful login (any road) yields.
struct LoginReply {
  std::string session;             // token for the requests of this login
  std::string account_name;        // shown by the user centre
  bool quick_account = false;      // made by quick login; has no password
  bool real_name_offer = false;    // offer real-name verification
  bool under_18 = false;           // verified, and under 18 on the service's date
};

// A login through the account platform: its signed ticket (platform_ticket.h), never
// a bare platform id.
struct PlatformLoginRequest {
  std::string ticket;
};

// --- Account security requests -----------------------------------------------
// With a session the account is the session's; reset, find and recover name the
// account and need no session.

// An empty answer: the request was done.
struct Accepted {};

// The account's bindings, masked by the service ("138****5678", "a***@host").
struct AccountSecurity {
  std::string phone;  // empty: none bound
  std::string email;  // empty: none bound
  bool has_password = false;  // quick and platform-linked accounts have none
};

enum class CodePurpose { reset_password, bind_phone, bind_email, recover_password };
std::string_view code_purpose_name(CodePurpose purpose);

struct GetCodeRequest {
  CodePurpose purpose = CodePurpose::reset_password;
  std::string session;       // bind_phone, bind_email
  std::string account_name;  // reset_password, recover_password
  std::string destination;   // bind_phone: the phone; bind_email: the address; recover: the bound entry
  std::string password;      // bind_phone: the account password, proving the owner
};

struct ChangePasswordRequest {
  std::string session;
  std::string current_password;
  std::string new_password;
};

struct ResetPasswordRequest {
  std::string account_name;
  std::string code;
  std::string new_password;
};

struct BindPhoneRequest {
  std::string session;
  std::string phone;
  std::string password;
  std::string code;
};

struct BindEmailRequest {
  std::string session;
  std::string email;
  std::string code;
};

struct FindPasswordRequest {
  std::string account_name;
};

struct RecoverPasswordRequest {
  std::string account_name;
  std::string entry;  // the bound phone or e-mail address
  std::string code;
  std::string new_password;
};

// --- Real-name verification -------------------------------------------------

// An item and its count, as a reward is shown.
struct ItemCount {
  int32_t item_id = 0;
  int64_t count = 0;
};

// The reward a completed verification brings the session's account (the offer shows it).
struct RealNameReward {
  ItemCount item;
};

// The name and the national identity number, for the session's account. The service
// keeps only the verified mark and the birth date: never the name or the number.
struct VerifyRealNameRequest {
  std::string session;
  std::string name;
  std::string number;
};

struct VerifyRealNameReply {
  bool under_18 = false;  // on the service's own date
};

// --- Notice board and user agreement ------------------------------------------
// Both are read before any login: they need no session. All plain text.

// One notice of the board (apart from the notices the service sends unasked).
struct BoardNotice {
  int64_t id = 0;
  std::string title;
  std::string body;
  std::string signer;
  int64_t unix_date = 0;  // shown as a date in the device's local time
};

struct BoardNoticesRequest {};

// The region's text of the current agreement ("zh_cn", "zh_tw").
struct AgreementRequest {
  std::string region;
};

struct Agreement {
  int64_t version = 0;  // a device that accepted this version is not asked again
  std::string text;
};

// --- Inherit codes --------------------------------------------------------------
// A pair moves an account to another device: the newest pair issued is the only valid one.

struct InheritPair {
  std::string inherit_id;  // 10 digits
  std::string code;        // 12 characters, never logged
};

struct CurrentInheritCode {
  std::optional<InheritPair> pair;  // none: the account holds no valid pair
};

// Sent with the redeeming device's session. The device makes a fresh quick-login
// secret and stores it before it sends: once accepted, that secret reaches the pair's
// account (a repeat with the same secret answers the same account), and every other
// secret of that account, and the device's former one, is revoked.
struct RedeemInheritCodeRequest {
  std::string session;
  std::string inherit_id;
  std::string code;
  std::string new_device_secret;
};

struct RedeemInheritReply {
  std::string account_name;  // the account the device's quick login now reaches
};

// --- Zone requests ----------------------------------------------------------

struct SessionRequest {
  std::string session;
};

// --- Zone board and roles ---------------------------------------------------

struct ZonesOfGroupRequest {
  std::string session;
  int64_t group_id = 0;
};

struct EnterZoneRequest {
  std::string session;
  int64_t zone_id = 0;
};

// The state of a role that the client's unlock rules and screens read.
struct RoleInfo {
  int64_t id = 0;
  std::string name;  // player-made: shown as plain text only
  int career = 1;    // 1-3
  int sex = 0;       // 0 female, 1 male
  int level = 1;
  std::vector<int> guides;  // completed tutorial steps, ascending
  int grade = 0;            // official grade, 0 before the first
  int gradeup = 0;          // official promotions passed
  int vip_level = 0;
  bool review_mode = false;  // the role is shown the store-review build (kept per role)
  std::vector<std::pair<int, int64_t>> attributes;  // {attribute id, value}, ascending ids
  // What the role wears: part type list {partType, fashionId}, ascending part types.
  std::vector<std::pair<int, int>> worn;
  int64_t exp = 0;       // experience within the level (at the highest level: the need)
  int64_t exp_need = 0;  // the experience the level needs
};

// Entry into a zone: the zone, and the account's role there if it has one.
struct EnterZoneReply {
  ZoneRecord zone;
  std::optional<RoleInfo> role;
  int64_t service_unix_seconds = 0;  // the service's clock at entry
  int utc_offset_minutes = 480;      // the service's zone: its days start at 00:00 there
};

struct CreateRoleRequest {
  std::string session;
  int64_t zone_id = 0;
  int career = 1;
  int sex = 0;
  std::string name;
};

// --- Daily activity and achievement requests ---------------------------------

// Items a claim credited, in the order of the reward.
struct ItemCredit {
  int item_id = 0;
  int64_t count = 0;
  bool operator==(const ItemCredit&) const = default;
};
struct ClaimReply {
  std::vector<ItemCredit> items;
};
struct TaskProgress {
  int uid = 0;
  int done = 0;
};
// The role's day: points of the daily tasks, each task counted today, chests opened.
struct DailyState {
  std::string day;  // "YYYY-MM-DD" in the service's zone
  int64_t points = 0;
  std::vector<TaskProgress> tasks;  // ascending uid; only tasks counted today
  std::vector<int> opened;          // chest thresholds, ascending
};
struct ClaimChestRequest {
  std::string session;
  int value = 0;  // the chest's threshold
};
struct AchievementProgress {
  int id = 0;
  int64_t progress = 0;
  bool finished = false;
  bool claimed = false;
};
struct AchievementState {
  std::vector<AchievementProgress> achievements;  // every shipped achievement, ascending id
  int64_t points = 0;                              // points of claimed steps
  std::vector<int> claimed_tiers;                  // ascending
};
struct ClaimIdRequest {
  std::string session;
  int id = 0;
};

// --- Wardrobe requests ------------------------------------------------------
// Each carries the login token and the zone, as enter_zone does; the service acts on
// that account's role in that zone alone. Prices and grants come from the service's
// tables, never from the request; counts outside 1-9999 are refused (bad_request).
// One request is one transaction: a refusal changes nothing.

// A wearable the role owns: its quality (0-5) and reinforce experience, with the
// level that experience reaches (0-40).
struct OwnedWearable {
  int32_t id = 0;
  int quality = 0;
  int64_t exp = 0;
  int level = 0;
  bool operator==(const OwnedWearable&) const = default;
};

// A saved outfit: owned items, one per part type, under a name (player-made: plain text).
struct SavedOutfit {
  int32_t slot = 0;
  std::string name;
  std::vector<int32_t> items;  // ascending ids
  bool operator==(const SavedOutfit&) const = default;
};

struct WardrobeRequest {
  std::string session;
  int64_t zone_id = 0;
};

// A saved custom face: unlocked makeup, one per part type 9-16, under a name
// (player-made: plain text).
struct SavedFace {
  int32_t slot = 0;
  std::string name;
  std::vector<std::pair<int, int>> pieces;  // {partType, makeupId}, ascending part types
  bool operator==(const SavedFace&) const = default;
};

// The role's wardrobe as the service keeps it. Features add their fields here.
struct WardrobeState {
  std::vector<ItemCredit> goods;          // every item balance above 0, ascending ids
  std::vector<OwnedWearable> wearables;   // ascending ids (the starting outfit among them)
  std::vector<std::pair<int, int>> worn;  // {partType, fashionId}, ascending part types
  int64_t power = 0;                      // the combat power the wardrobe gives, as shown
  // The running lucky day (0: none) and its end, unix seconds.
  int lucky_day = 0;
  int64_t lucky_day_end = 0;
  // Saved outfits and their slots; the sets whose rewards were given, the custom set's
  // score and the thresholds of its tiers given.
  std::vector<int32_t> bought_slots;
  std::vector<int32_t> usable_slots;
  std::vector<SavedOutfit> outfits;
  std::vector<int32_t> sets_granted;
  int64_t custom_score = 0;
  std::vector<int32_t> tiers_granted;
  // The cosmetic box: its level and the experience within it, the makeup unlocked
  // (by level, by item and the starting outfit's), the custom faces and their slots.
  int box_level = 1;
  int64_t box_exp = 0;
  int64_t box_need = 0;                     // experience still needed to rise (0 at the top)
  std::vector<int32_t> makeup;              // ascending ids
  std::vector<int32_t> bought_face_slots;   // ascending
  std::vector<int32_t> usable_face_slots;   // ascending
  std::vector<SavedFace> faces;             // ascending slots
};

// What a wardrobe request changed: the wearables after it, the goods it took and
// gave (set and tier rewards among them, once), and the power after it.
struct WardrobeChange {
  std::vector<OwnedWearable> changed;     // ascending ids
  std::vector<ItemCredit> spent;          // in the order of the cost
  std::vector<ItemCredit> granted;        // in the order granted
  std::vector<std::pair<int, int>> worn;  // the whole outfit after it
  int64_t exp_gained = 0;                 // reinforce and inherit: experience gained
  int64_t lucky_bonus = 0;                // reinforce: the lucky day's part of it
  int64_t power = 0;
  // Craft and shop: the sets and custom tiers (thresholds) whose rewards `granted` holds.
  std::vector<int32_t> sets_granted;
  std::vector<int32_t> tiers_granted;
  // Fashion return's draw: the piece drawn (its token is in `granted`).
  int32_t drawn = 0;
  // The box after a feed or an unlock: level, experience within it, the makeup the
  // request unlocked (ascending), and whether the lucky day doubled the feed.
  int box_level = 0;
  int64_t box_exp = 0;
  std::vector<int32_t> unlocked;
  bool doubled = false;
};

// Feeds materials (reinforce materials only) to an owned wearable; a batch is one
// request and gets one lucky-day bonus.
struct ReinforceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t item = 0;
  std::vector<ItemCount> materials;  // {item, count}, each count 1-9999
};

// Passes a share of the giver's experience to the receiver (the giver drops to 0),
// with one catalyst or none (0).
struct InheritRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t giver = 0;
  int32_t receiver = 0;
  int32_t catalyst = 0;
};

// Raises an owned wearable one quality, spending the stones of the next quality.
struct StepUpRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t item = 0;
};

// Puts owned wearables on, each in place of what its part type wore.
struct WearRequest {
  std::string session;
  int64_t zone_id = 0;
  std::vector<int32_t> items;
};

// Crafts a garment of the role's sex by its recipe (the recipe's cost and materials),
// or buys one from the fashion shop at the role's VIP price. The answer's `changed`
// holds the new garment; `granted` the rewards of sets and custom tiers it completed.
struct CraftRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t item = 0;
};
struct ShopBuyRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t item = 0;
};

// Buys a saved-outfit slot that is for sale (4 or 5, in any order), or saves an outfit
// in a usable slot (replacing what it held).
struct BuyOutfitSlotRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t slot = 0;
};
struct SaveOutfitRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t slot = 0;
  std::string name;  // 1-8 characters
  std::vector<int32_t> items;
};
struct OutfitsReply {
  std::vector<ItemCredit> spent;
  std::vector<int32_t> bought_slots;  // ascending
  std::vector<int32_t> usable_slots;  // ascending
  std::vector<SavedOutfit> outfits;   // ascending slots
};

// Fashion return: buys a piece of a returning suit at its price after the VIP sale;
// draws from a suit for the draw's price (the suit's cheapest piece), granting the
// drawn piece's token; exchanges one token for its piece. Pieces are of the role's
// sex; an owned piece is neither bought nor exchanged again.
struct ReturnBuyRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
};
struct ReturnDrawRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t suit = 0;
};
struct ReturnExchangeRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;  // the piece its token is exchanged for
};

// The cosmetic box: feeds experience items; unlocks a makeup item by its unlock item.
struct BoxFeedRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t item = 0;
  int32_t count = 0;  // 1-9999
};
struct BoxUnlockRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t makeup = 0;
};

// Custom faces: buys a priced face slot; saves a face in a usable slot (replacing
// what it held); wears a saved face (its pieces replace the worn makeup of their
// part types).
struct BuyFaceSlotRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t slot = 0;
};
struct SaveFaceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t slot = 0;
  std::string name;                         // 1-8 characters
  std::vector<std::pair<int, int>> pieces;  // {partType, makeupId}
};
struct WearFaceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t slot = 0;
};
struct FacesReply {
  std::vector<ItemCredit> spent;
  std::vector<int32_t> bought_face_slots;  // ascending
  std::vector<int32_t> usable_face_slots;  // ascending
  std::vector<SavedFace> faces;            // ascending slots
};

// --- Tutorial requests --------------------------------------------------------

// One tutorial step of the session's entered role.
struct GuideStepRequest {
  std::string session;
  int step = 0;
};
struct GuideReply {
  std::vector<int> guides;  // every completed step now, ascending
};

// --- Main-screen requests: story task, world voice ----------------------------

// The role's current story task: a goal of the service's own chain. The goal is a
// progress text ("%d/target"); `window_id` is where the task is done.
struct StoryTask {
  int id = 0;  // 0: the chain is done (no task)
  std::string name;
  std::string goal;
  int64_t progress = 0;
  int64_t target = 0;
  std::string window_id;
  bool operator==(const StoryTask&) const = default;
};

// A voice clip for the world channel: 16 kHz mono 16-bit little-endian PCM, 1 to
// 15 s, judged on its bytes. The sender is the session's entered role.
struct SendVoiceRequest {
  std::string session;
  std::string pcm;  // the samples' bytes
};

// --- Timed operations requests ----------------------------------------------
// Each carries the login token and the zone; the service acts on the stored role.

// A run of a sub-activity as the service holds it: its type, its instance id and
// its span (unix seconds, the end excluded). A lucky-day run's sub_id is the lucky
// day's id; a group buy's run carries each goods' buyer count.
struct OperateRun {
  int32_t type = 0;
  int32_t sub_id = 0;
  int64_t start = 0;
  int64_t end = 0;
  std::vector<std::pair<int32_t, int64_t>> buyers;  // {goods id, buyers}, ascending ids
  bool operator==(const OperateRun&) const = default;
};
struct OperateRunsRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct OperateRuns {
  std::vector<OperateRun> runs;  // running now, ascending sub_id
};

// A claim within a run: fixed gold (the day's), the chest bonus (`value` a
// threshold of the sheet, once a service day), a race tier (`value` its k).
struct OperateClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int64_t value = 0;
};
struct OperateGrant {
  std::vector<ItemCredit> granted;
  std::vector<ItemCredit> spent;
};

// One draw of the lucky cat of the running run: free while one is due, else paid.
struct CatDrawRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct CatDrawReply {
  bool free = false;
  int64_t price = 0;        // `gold` taken (0 for a free draw)
  int32_t multiplier = 1;
  int64_t coin = 0;         // granted
  int32_t free_left = 0;    // after this draw
  int64_t wait = 0;         // seconds until the next free draw
  int64_t next_price = 0;   // the next paid draw's price
};

// A ranking of a run (a race, the lucky ranking or the top-up ranking).
struct RankingRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
};
struct RankingPlace {
  int32_t place = 0;
  int64_t role_id = 0;
  int64_t value = 0;
  bool operator==(const RankingPlace&) const = default;
};
struct RankingReply {
  std::vector<RankingPlace> places;  // the places taken, ascending
  int32_t own_place = 0;             // 0: unplaced
  int64_t own_value = 0;
  bool paid = false;                 // the top-up ranking after its end: rewards granted
};

// A purchase of group-buy goods in the running run.
struct GroupBuyRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t goods = 0;
};
struct GroupBuyReply {
  int32_t percent = 0;
  std::string price;     // price x percent / 100 as written ("127.5")
  int64_t charged = 0;   // `gold` taken: the price rounded down
  int64_t buyers = 0;    // before this purchase
  int32_t bought = 0;    // the role's purchases of the goods, this one included
  std::vector<ItemCredit> granted;
};

// The lucky days running now and whether each one's bonus holds for the role.
struct LuckyDayRun {
  int32_t id = 0;
  int64_t start = 0;
  int64_t end = 0;
  bool bonus_holds = false;
  bool operator==(const LuckyDayRun&) const = default;
};
struct LuckyDaysReply {
  std::vector<LuckyDayRun> days;  // ascending ids
};

// --- Store and money tree requests ------------------------------------------
// Each carries the login token and the zone; the service acts on that account's role
// there. What a purchase grants comes from the catalogue row the receipt names, never
// from the request.

// A receipt of the payment channel, redeemed once.
struct ChargeRedeemRequest {
  std::string session;
  int64_t zone_id = 0;
  std::string receipt;
};
struct ChargeRedeemReply {
  std::string product_id;
  std::vector<ItemCredit> granted;
  std::string tier;            // the product's first-purchase tier key
  bool first_of_tier = false;  // the role's first purchase of that tier (recorded, grants nothing more)
  bool quadruple = false;      // the product takes part in the quadruple offer (shown only)
};

// The money tree of the role in the current period (a service day).
struct TreeRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct TreeExchangeOffer {
  int32_t id = 0;
  int64_t times = 0;  // how many the tokens held buy; 0: not offered
  bool operator==(const TreeExchangeOffer&) const = default;
};
struct TreeState {
  int shakes_made = 0;
  int next_shake = 0;  // its number; 0: no shake left
  std::vector<ItemCredit> next_cost;
  int64_t tokens = 0;
  std::vector<TreeExchangeOffer> exchanges;  // in table order
};
struct TreeExchangeRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t id = 0;
  int64_t times = 1;  // 1-9999
};
struct TreeChange {
  std::vector<ItemCredit> spent;
  std::vector<ItemCredit> granted;
  TreeState state;  // after it
};

// --- Encounter adventure requests ------------------------------------------
// Each carries the login token and the zone; the service acts on that account's role
// there, draws the event and decides the yield.

struct AdventureRequest {
  std::string session;
  int64_t zone_id = 0;
};
// The adventure drawn and not yet answered.
struct OpenAdventure {
  int32_t npc = 0;
  int32_t eid = 0;
  int32_t talk_id = 0;  // 0: no dialogue
  int questions = 0;    // how many picks the answer may hold
  bool operator==(const OpenAdventure&) const = default;
};
struct AdventureState {
  int left = 0;   // adventures left this service day
  int limit = 0;  // a day's adventures
  std::optional<OpenAdventure> open;
};
struct AdventureStartRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t npc = 0;
};
struct AdventureStarted {
  OpenAdventure adventure;
  bool resumed = false;  // the one already open, nothing spent
  int left = 0;
};
struct AdventureAnswerRequest {
  std::string session;
  int64_t zone_id = 0;
  std::vector<int> picks;  // the choices picked, 1 to 3, in order
};
struct AdventureResult {
  int32_t npc = 0;
  int32_t eid = 0;
  bool matched = false;
  std::vector<ItemCredit> granted;
  int left = 0;
};

// --- Night banquet requests -------------------------------------------------
// The role's standing at the banquet: points, grade, today's challenges (a service
// day: the service zone's date) and the subject drawn and not yet challenged.
struct BanquetRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct BanquetState {
  int64_t points = 0;
  int grade = 1;
  int free_left = 0;     // free challenges left today
  int bought_left = 0;   // bought challenges not yet used
  int bought_today = 0;  // challenges bought today
  int buy_cap = 0;       // how many the role's VIP level may buy a day
  int32_t subject = 0;   // the pending subject; 0 none
};
// A challenge against the pending subject with the outfit the role wears.
struct BanquetResult {
  int32_t subject = 0;
  int64_t score = 0;  // the dress-up score
  int stars = 0;
  bool used_free = true;  // a free challenge was spent (else a bought one)
  int64_t points_before = 0;
  int grade_before = 1;
  bool promoted = false;  // the grade rose
  BanquetState state;     // after the challenge
};
// A bought challenge: the state after it and what it cost.
struct BanquetBought {
  std::vector<ItemCredit> paid;
  BanquetState state;
};

// --- Story dungeon requests -----------------------------------------------
// Each carries the login token and the zone; the service acts on that account's role
// there, which needs feature 10070 open. The client only says a section ended; the
// service decides what it credits.

struct StoryDungeonRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t id = 0;  // the chapter (chapter, claim_fashion) or the section (finish)
};
struct StoryDungeonClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t chapter = 0;
  int32_t stars = 0;  // the row's threshold
};
// A chapter's progress: sections finished of its sections, stars held of possible.
struct StoryDungeonChapterSummary {
  int32_t id = 0;
  int finished = 0;
  int sections = 0;
  int held = 0;
  int possible = 0;
  int reward_kind = 0;  // 1 rows, 2 fashion
  bool operator==(const StoryDungeonChapterSummary&) const = default;
};
struct StoryDungeonChapters {
  std::vector<StoryDungeonChapterSummary> chapters;  // ascending id
};
struct StoryDungeonSectionState {
  int32_t id = 0;
  bool finished = false;
  bool open = false;  // finished, or the first unfinished
  bool operator==(const StoryDungeonSectionState&) const = default;
};
struct StoryDungeonRowState {
  int32_t stars = 0;
  bool reached = false;
  bool claimed = false;
  bool operator==(const StoryDungeonRowState&) const = default;
};
struct StoryDungeonChapterState {
  StoryDungeonChapterSummary summary;
  std::vector<StoryDungeonSectionState> sections;  // in play order
  int32_t current = 0;                              // the first unfinished section; 0: all finished
  std::vector<StoryDungeonRowState> rows;           // rows chapters, in table order
  // Fashion chapters: the set of the role's sex, whether the role owns every piece,
  // whether the reward was claimed.
  int32_t set_id = 0;
  std::vector<std::pair<int, int>> set_pieces;  // {part type, item id}, in the set's order
  bool set_owned = false;
  bool set_claimed = false;
};
struct StoryDungeonFinishReply {
  int32_t section = 0;
  int stars = 0;  // credited now: the section's stars on a first finish, else 0
  StoryDungeonChapterState chapter;  // after it
};
struct StoryDungeonClaimReply {
  std::vector<ItemCredit> granted;  // items of a row, or the set's pieces the role lacked
  StoryDungeonChapterState chapter;  // after it
};

// --- Heroes -------------------------------------------------------------------

struct HeroesRequest {
  std::string session;
  int64_t zone_id = 0;
};
// One source's share of a hero's attributes ("awake", "arts", "study", "fates",
// "wardrobe"), {attribute id, value} ascending, zero values left out.
struct HeroAttrShare {
  std::string source;
  std::vector<std::pair<int, int64_t>> attrs;
  bool operator==(const HeroAttrShare&) const = default;
};
// A hero the role holds, with its attributes by source, after buffs, and its power.
struct HeroRecord {
  int32_t hero_id = 0;
  int star = 1;          // 1-6
  int breakthrough = 0;  // 0-30
  int awake_level = 0;   // 0-8
  int awake_steps = 0;   // steps fed in row awake_level + 1
  int64_t exp = 0;
  std::vector<int32_t> lit_nodes;                  // study nodes, ascending
  std::vector<std::pair<int32_t, int>> fate_stars;  // {fate id, stars lit}, ascending fates
  std::vector<HeroAttrShare> sources;              // in the order of the service's list
  std::vector<std::pair<int, int64_t>> before_buffs;  // the sources summed
  std::vector<std::pair<int, int64_t>> total;         // after the role's buffs
  int64_t power = 0;                                  // combat power of `total`, as shown
  bool operator==(const HeroRecord&) const = default;
};
// An art of the role (arts raise every hero): level 0-50 and experience toward the next.
struct ArtRecord {
  int32_t art_id = 0;
  int level = 0;
  int64_t exp = 0;
  bool operator==(const ArtRecord&) const = default;
};
struct HeroesState {
  std::vector<HeroRecord> heroes;  // ascending ids
  std::vector<ArtRecord> arts;     // every art, in table order
  std::vector<std::pair<int, int64_t>> role_attrs;  // the role's wardrobe values after its buffs
  int lucky_day = 0;               // the running lucky day (0: none)
};
struct HeroRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hero_id = 0;
};
// A step or an opening: the hero after it and what it cost.
struct HeroChange {
  HeroRecord hero;
  std::vector<ItemCredit> spent;
  bool opened = false;  // an opening (awake_level rose)
};
struct ArtFeedRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t art_id = 0;
  std::vector<ItemCredit> items;  // used whole in this order until the top
};
struct ArtFeedReply {
  ArtRecord art;                  // after the feed
  std::vector<ItemCredit> used;   // units taken, in the order given
  std::vector<ItemCredit> kept;   // units left in the bag at the top
  int64_t gained = 0;             // the used units' experience
  int64_t bonus = 0;              // the lucky day's part
  int64_t dropped = 0;            // experience beyond the top, lost
};

// --- Study map, fate stars and timed buffs ------------------------------------

// Lights a node of a hero's study map (its page open by breakthrough, one lit
// predecessor unless it is a page's root); answered with the hero after it.
struct StudyLightRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hero_id = 0;
  int32_t node_id = 0;
};
// Lights the next star of one of a hero's fates (open by star level).
struct FateLightRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hero_id = 0;
  int32_t fate_id = 0;
};
struct BuffsRequest {
  std::string session;
  int64_t zone_id = 0;
};
// An active buff of the role: when it was applied and when it ends (unix seconds);
// active until, not at, its expiry.
struct BuffRecord {
  int32_t buff_id = 0;
  int64_t applied = 0;
  int64_t expiry = 0;
  bool operator==(const BuffRecord&) const = default;
};
// The role's active buffs, in order of application, and what they show.
struct BuffsState {
  std::vector<BuffRecord> buffs;
  bool world_chat = false;   // code 1
  bool face = false;         // code 2
  bool palace_chat = false;  // code 4
  std::string head_icon;     // frame of the latest code 3 or 13, or ""
  int32_t look_buff = 0;     // the buff whose look override shows (0: none)
  std::vector<std::pair<int, int>> look_override;  // {part type, shape id (0 empties)} for the role's sex
  std::vector<std::pair<int, int32_t>> role_changes;  // summed changes per attribute 1-8 on the role
  std::vector<std::pair<int, int32_t>> hero_changes;  // the same on every hero
  bool operator==(const BuffsState&) const = default;
};

// --- Fashion contest requests -----------------------------------------------
// Each carries the login token and the zone; the service acts on that account's role
// there. Times are unix seconds; the contest's days and hours are the service zone's.
struct ContestRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct ContestRaterScore {
  int32_t rater_id = 0;
  int64_t score = 0;  // its election outfit's dress-up score
  bool operator==(const ContestRaterScore&) const = default;
};
// A question: a subject of the second pool, drawn at `drawn_at`; once answered, its
// dress-up score and stars, the time score, the best rater's bonus and the total.
struct ContestQuestion {
  int32_t subject_id = 0;
  int64_t drawn_at = 0;
  bool answered = false;
  int64_t dress_score = 0;
  int stars = 0;
  int64_t time_score = 0;
  int64_t bonus = 0;
  int64_t total = 0;
  bool good = false;     // the backed rater says an `excellent` line, else a `badly` one
  int reward_type = 0;   // of fashion_match_answer_reward
  bool operator==(const ContestQuestion&) const = default;
};
// A finalist: its preliminary total, the votes it holds and its slogan (player-made:
// plain text only).
struct ContestFinalist {
  int64_t role_id = 0;
  std::string name;
  int place = 0;  // in the preliminary, 1-10
  int64_t total = 0;
  int64_t votes = 0;
  std::string slogan;
  bool operator==(const ContestFinalist&) const = default;
};
// The role's place in a ranking once the contest has paid: 0 unplaced.
struct ContestPlace {
  int type = 0;   // 1 preliminary totals, 2 final votes, 3 flowers and eggs given
  int place = 0;
  std::vector<ItemCredit> reward;
  bool operator==(const ContestPlace&) const = default;
};
struct ContestState {
  std::string phase;  // "preliminary", "final" or "results" (of the last contest)
  int64_t contest_start = 0, final_start = 0, end = 0, next_start = 0;
  int join_level = 0;
  int32_t backed_rater = 0;  // 0: not joined
  // The election, shown once the role has backed a rater.
  int32_t election_subject = 0;
  std::vector<ContestRaterScore> election;  // raters 10001-10006 in id order
  int32_t best_rater = 0;
  std::vector<ContestQuestion> questions;  // in draw order
  int64_t total = 0;
  int64_t flowers = 0, eggs = 0;            // held
  int flower_buys = 0, egg_buys = 0;        // purchases this contest
  int64_t flowers_given = 0, eggs_given = 0;
  int64_t flower_limit = 0, egg_limit = 0;  // the most of each it may give, after its purchases
  std::vector<ContestFinalist> finalists;   // from the final on, in preliminary order
  std::vector<ContestPlace> places;         // after the contest has paid: rankings 1-3
  bool operator==(const ContestState&) const = default;
};
struct ContestBackRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t rater_id = 0;
};
// An answer to the question drawn last: owned items, one per part type.
struct ContestAnswerRequest {
  std::string session;
  int64_t zone_id = 0;
  std::vector<int32_t> items;
};
struct ContestBuyRequest {
  std::string session;
  int64_t zone_id = 0;
  bool egg = false;  // else flowers
};
struct ContestBought {
  std::vector<ItemCredit> paid;
  int granted = 0;
  ContestState state;
};
struct ContestGiveRequest {
  std::string session;
  int64_t zone_id = 0;
  int64_t finalist_role_id = 0;
  bool egg = false;
  int count = 1;
};
// A slogan (1-30 characters) or a message to a finalist (1-60): player text.
struct ContestTextRequest {
  std::string session;
  int64_t zone_id = 0;
  int64_t finalist_role_id = 0;  // a message's addressee; unused for a slogan
  std::string text;
};
struct ContestMessage {
  int64_t id = 0;
  std::string from;  // the sender's role name: plain text
  std::string text;  // plain text
  int64_t at = 0;
  bool operator==(const ContestMessage&) const = default;
};
// The messages left for a finalist of the last contest (0: the role itself), oldest first.
struct ContestMessagesRequest {
  std::string session;
  int64_t zone_id = 0;
  int64_t finalist_role_id = 0;
};

// --- Notices ----------------------------------------------------------------

// A change the service made on its own (an operator's hook today; mail, chat and
// rewards later), told to the client unasked. Each kind is one struct of the body
// variant: a new kind is a new struct added to it, and every std::visit over the
// body then has to say what it does with it.
struct RoleLevelChanged {
  int level = 1;
  bool operator==(const RoleLevelChanged&) const = default;
};
struct RoleGuidesChanged {
  std::vector<int> guides;  // every completed step now, ascending
  bool operator==(const RoleGuidesChanged&) const = default;
};
struct RoleGradeChanged {
  int grade = 0;
  bool operator==(const RoleGradeChanged&) const = default;
};
struct RoleGradeupChanged {
  int gradeup = 0;
  bool operator==(const RoleGradeupChanged&) const = default;
};
struct RoleReviewModeChanged {
  bool on = false;
  bool operator==(const RoleReviewModeChanged&) const = default;
};
// The day's activity state changed (a task counted, a chest opened, a new day): ask
// daily_state() again.
struct DailyStateChanged {
  bool operator==(const DailyStateChanged&) const = default;
};
// Achievement progress or claims changed: ask achievements() again.
struct AchievementsChanged {
  bool operator==(const AchievementsChanged&) const = default;
};
// A join prompt (activity_apply id) for the role.
struct JoinPromptSent {
  int prompt_id = 0;
  bool operator==(const JoinPromptSent&) const = default;
};
// What the role wears changed (the wardrobe): the whole outfit now.
struct RoleWornChanged {
  std::vector<std::pair<int, int>> worn;  // {partType, fashionId}, ascending part types
  bool operator==(const RoleWornChanged&) const = default;
};
// Fields of the role that changed, each present only when it did (an experience
// grant carries the level, the experience and the need together).
struct RoleChanged {
  std::optional<int> level;
  std::optional<int64_t> exp;
  std::optional<int64_t> exp_need;
  std::optional<int> vip_level;
  std::optional<std::string> name;
  std::optional<std::vector<std::pair<int, int64_t>>> attributes;  // {attribute id, value}, ascending
  bool operator==(const RoleChanged&) const = default;
};
// A line of the world channel, told to every role in the world.
struct WorldChatLine {
  int64_t id = 0;          // ascending in the order the lines were said
  std::string sender;      // the sender's role name: shown as plain text only
  std::string text;        // a text line; empty for a voice clip
  int64_t voice_ms = 0;    // a voice clip's length; 0 for a text line
  int64_t unix_seconds = 0;
  bool operator==(const WorldChatLine&) const = default;
};
// The role's current story task changed (progress made, one reached, the chain moved on).
struct StoryTaskChanged {
  StoryTask task;
  bool operator==(const StoryTaskChanged&) const = default;
};
// The role's heroes or arts changed (a request, an operator's grant): ask heroes()
// again. The heroes whose records changed, ascending (every hero for an art).
struct HeroesChanged {
  std::vector<int32_t> heroes;
  bool operator==(const HeroesChanged&) const = default;
};
// A buff was put on the role (an operator's hook today), ending at `expiry`.
struct BuffApplied {
  int32_t buff_id = 0;
  int64_t expiry = 0;
  bool operator==(const BuffApplied&) const = default;
};
// A buff ended because another of its exclusive group was applied.
struct BuffReplaced {
  int32_t buff_id = 0;
  int32_t by = 0;
  bool operator==(const BuffReplaced&) const = default;
};
// A buff reached its expiry.
struct BuffEnded {
  int32_t buff_id = 0;
  bool operator==(const BuffEnded&) const = default;
};
// A timed operation started or ended (sent to the roles in play within a minute of it).
struct RunChanged {
  int32_t type = 0;
  int32_t sub_id = 0;
  bool running = false;  // true: it started; false: it ended
  bool operator==(const RunChanged&) const = default;
};
// A ranking of the arenas or the board-game ladder paid the role at the settlement
// of ended service days.
struct RankingPaid {
  std::string ranking;  // "zone", "cross", "tier" or "board"
  std::string day;      // the last day paid, "YYYY-MM-DD"
  int days = 1;         // the ended days paid at once (the standing held through them)
  int rank = 0;
  int64_t points = 0;   // arena points
  std::vector<ItemCredit> items;
  bool operator==(const RankingPaid&) const = default;
};
// The role's equipment pieces changed outside a request of its own (an operator's
// grant, a reward): ask eqm_pieces() again. The pieces that came or changed, ascending.
struct EquipmentChanged {
  std::vector<int32_t> pieces;
  bool operator==(const EquipmentChanged&) const = default;
};
// The role's celestial pieces ("celestial": the pieces that came or changed, ascending)
// or its artifact ("artifact") changed outside a request of its own: ask again.
struct GearChanged {
  std::string what;
  std::vector<int32_t> pieces;
  bool operator==(const GearChanged&) const = default;
};
// The role's task lists moved outside a request of its own: `what` "progress" (a
// counter it counts by, `counter`, gained `value`) or "recalled" (a returning player
// entered its recall code in run `sub_id`: `value` its players recalled there).
struct TasksChanged {
  std::string what;
  int32_t sub_id = 0;
  std::string counter;
  int64_t value = 0;
  bool operator==(const TasksChanged&) const = default;
};
// A festival day of a running festival activity began (day 1 with the run).
struct FestivalDayBegun {
  int32_t type = 0;
  int32_t sub_id = 0;
  int32_t day = 0;
  bool operator==(const FestivalDayBegun&) const = default;
};
// A feast's atmosphere reached a visit's threshold: NPC `npc_id` came (row `visit_id`
// of the visits). Sent to the hosts and every guest, once a visit, in threshold order.
struct FeastVisited {
  int64_t feast_id = 0;
  int32_t visit_id = 0;
  int32_t npc_id = 0;
  int64_t atmosphere = 0;
  bool operator==(const FeastVisited&) const = default;
};
// A feast ended: the role's place by contribution (0: a host or unplaced) and what the
// place paid. Sent once to the hosts and every guest when the end is settled.
struct FeastEnded {
  int64_t feast_id = 0;
  int32_t kind = 0;
  int32_t place = 0;
  std::vector<ItemCredit> items;
  bool operator==(const FeastEnded&) const = default;
};
using NoticeBody = std::variant<RoleLevelChanged, RoleGuidesChanged, RoleGradeChanged, RoleGradeupChanged,
                                RoleReviewModeChanged, DailyStateChanged, AchievementsChanged, JoinPromptSent,
                                RoleWornChanged, RoleChanged, WorldChatLine, StoryTaskChanged,
                                HeroesChanged, BuffApplied, BuffReplaced, BuffEnded, RunChanged, RankingPaid,
                                EquipmentChanged, TasksChanged, GearChanged, FestivalDayBegun, FeastVisited, FeastEnded>;

// A notice is about one role; a client applies only those about the role it plays.
struct Notice {
  int64_t role_id = 0;
  NoticeBody body;
};

using NoticeListener = std::function<void(const Notice&)>;

// The client's hold on one login, kept for the life of the road: the token every
// later request carries, and the account it belongs to.
struct Session {
  std::string token;
  std::string account_name;
};

// The service. Implementations: localservice::LocalGameService (in process).
// New requests are added as further virtual members in their own section, each
// with a request struct and an answer struct of its own.
}  // namespace court::service

#include "service/forge_types.h"
#include "service/arena_types.h"
#include "service/kitchen_types.h"
#include "service/prize_types.h"
#include "service/gear_types.h"
#include "service/dungeon_types.h"
#include "service/tasks_types.h"
#include "service/feast_types.h"
#include "service/festival_types.h"
#include "service/festival_games_types.h"
#include "service/small_games_types.h"

namespace court::service {

class GameService {
 public:
  virtual ~GameService() = default;

  // Account.
  virtual void quick_login(const QuickLoginRequest& request, Callback<LoginReply> done) = 0;
  virtual void account_login(const AccountLoginRequest& request, Callback<LoginReply> done) = 0;
  virtual void register_account(const RegisterRequest& request, Callback<LoginReply> done) = 0;
  virtual void platform_login(const PlatformLoginRequest& request, Callback<LoginReply> done) = 0;
  // Ends the session; later requests with it are refused unknown_session.
  virtual void log_out(const SessionRequest& request, Callback<Accepted> done) = 0;

  // Account security. A code goes out of band (the stand-in's outbox); the answer only
  // says that it went.
  virtual void account_security(const SessionRequest& request, Callback<AccountSecurity> done) = 0;
  virtual void get_code(const GetCodeRequest& request, Callback<Accepted> done) = 0;
  // Ends the account's other sessions.
  virtual void change_password(const ChangePasswordRequest& request, Callback<Accepted> done) = 0;
  // Reset and recovery end every session of the account.
  virtual void reset_password(const ResetPasswordRequest& request, Callback<Accepted> done) = 0;
  virtual void bind_phone(const BindPhoneRequest& request, Callback<Accepted> done) = 0;
  virtual void bind_email(const BindEmailRequest& request, Callback<Accepted> done) = 0;
  // Accepted when the account can be reached (a bound phone or e-mail).
  virtual void find_password(const FindPasswordRequest& request, Callback<Accepted> done) = 0;
  virtual void recover_password(const RecoverPasswordRequest& request, Callback<Accepted> done) = 0;

  // Real-name verification, for the session's account; the age is decided on the
  // service's date. The reward is owed once per account.
  virtual void real_name_reward(const SessionRequest& request, Callback<RealNameReward> done) = 0;
  virtual void verify_real_name(const VerifyRealNameRequest& request, Callback<VerifyRealNameReply> done) = 0;

  // The notice board, newest first, and the current user agreement.
  virtual void board_notices(const BoardNoticesRequest& request, Callback<std::vector<BoardNotice>> done) = 0;
  virtual void agreement(const AgreementRequest& request, Callback<Agreement> done) = 0;

  // Inherit codes, for the session's account (redeem: of the redeeming device).
  virtual void issue_inherit_code(const SessionRequest& request, Callback<InheritPair> done) = 0;
  virtual void current_inherit_code(const SessionRequest& request, Callback<CurrentInheritCode> done) = 0;
  virtual void redeem_inherit_code(const RedeemInheritCodeRequest& request, Callback<RedeemInheritReply> done) = 0;

  // Zones: the zone the login scene shows first (the last zone the account entered,
  // else the newest zone).
  virtual void chosen_zone(const SessionRequest& request, Callback<ZoneRecord> done) = 0;

  // Zone board: the groups in menu order, the zones of one group in list order, and
  // the zones the account entered lately, the latest first.
  virtual void zone_groups(const SessionRequest& request, Callback<std::vector<ZoneGroup>> done) = 0;
  virtual void zones_of_group(const ZonesOfGroupRequest& request, Callback<std::vector<ZoneRecord>> done) = 0;
  virtual void recent_zones(const SessionRequest& request, Callback<std::vector<ZoneRecord>> done) = 0;

  // Entry into a zone (it becomes the account's last and most recent zone), and the
  // creation of the account's role in a zone it has entered.
  virtual void enter_zone(const EnterZoneRequest& request, Callback<EnterZoneReply> done) = 0;
  virtual void create_role(const CreateRoleRequest& request, Callback<RoleInfo> done) = 0;

  // Daily activity and achievements of the session's entered role. The service counts
  // and decides; a claim credits its items and answers with the credit.
  virtual void daily_state(const SessionRequest& request, Callback<DailyState> done) = 0;
  virtual void claim_chest(const ClaimChestRequest& request, Callback<ClaimReply> done) = 0;
  virtual void achievements(const SessionRequest& request, Callback<AchievementState> done) = 0;
  virtual void claim_achievement(const ClaimIdRequest& request, Callback<ClaimReply> done) = 0;
  virtual void claim_tier(const ClaimIdRequest& request, Callback<ClaimReply> done) = 0;

  // The wardrobe of the role of the session's account in the request's zone.
  virtual void wardrobe(const WardrobeRequest& request, Callback<WardrobeState> done) = 0;
  virtual void reinforce(const ReinforceRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void inherit(const InheritRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void step_up(const StepUpRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void wear(const WearRequest& request, Callback<WardrobeChange> done) = 0;
  // Crafting, the shop and saved outfits (the set and tier rewards a grant completes are
  // given in the same request).
  virtual void craft(const CraftRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void shop_buy(const ShopBuyRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void buy_outfit_slot(const BuyOutfitSlotRequest& request, Callback<OutfitsReply> done) = 0;
  virtual void save_outfit(const SaveOutfitRequest& request, Callback<OutfitsReply> done) = 0;
  // Fashion return and the cosmetic box (a face worn answers with the outfit after it).
  virtual void return_buy(const ReturnBuyRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void return_draw(const ReturnDrawRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void return_exchange(const ReturnExchangeRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void box_feed(const BoxFeedRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void box_unlock(const BoxUnlockRequest& request, Callback<WardrobeChange> done) = 0;
  virtual void buy_face_slot(const BuyFaceSlotRequest& request, Callback<FacesReply> done) = 0;
  virtual void save_face(const SaveFaceRequest& request, Callback<FacesReply> done) = 0;
  virtual void wear_face(const WearFaceRequest& request, Callback<WardrobeChange> done) = 0;

  // Tutorial steps of the session's entered role, kept with the role: completed by its
  // tap or passed over by a skip. Idempotent; refused unknown_id for a step with no row
  // and not_reached while the step's own tokens do not hold for the role.
  virtual void complete_guide(const GuideStepRequest& request, Callback<GuideReply> done) = 0;
  virtual void skip_guide(const GuideStepRequest& request, Callback<GuideReply> done) = 0;

  // The entered role's current story task; a voice clip to the world channel (its
  // line reaches every role in the world by notice, the sender's own included).
  virtual void story_task(const SessionRequest& request, Callback<StoryTask> done) = 0;
  virtual void send_voice(const SendVoiceRequest& request, Callback<Accepted> done) = 0;

  // Timed operations. Refusals change nothing: not_running (no such run now),
  // not_reached, already_claimed, sold_out (the goods' limit), short_of_goods.
  virtual void operate_runs(const OperateRunsRequest& request, Callback<OperateRuns> done) = 0;
  virtual void cat_draw(const CatDrawRequest& request, Callback<CatDrawReply> done) = 0;
  virtual void fixed_gold_claim(const OperateClaimRequest& request, Callback<OperateGrant> done) = 0;
  virtual void chest_bonus_claim(const OperateClaimRequest& request, Callback<OperateGrant> done) = 0;
  virtual void tier_claim(const OperateClaimRequest& request, Callback<OperateGrant> done) = 0;
  virtual void ranking(const RankingRequest& request, Callback<RankingReply> done) = 0;
  virtual void group_buy(const GroupBuyRequest& request, Callback<GroupBuyReply> done) = 0;
  virtual void lucky_days(const OperateRunsRequest& request, Callback<LuckyDaysReply> done) = 0;

  // The store and the money tree (the tree needs feature 10089 open for the role).
  // Refusals change nothing: bad_receipt (forged, another team's or role's, no product
  // of the team), already_redeemed, feature_locked, no_shake_left, short_of_goods.
  virtual void charge_redeem(const ChargeRedeemRequest& request, Callback<ChargeRedeemReply> done) = 0;
  virtual void tree_state(const TreeRequest& request, Callback<TreeState> done) = 0;
  virtual void tree_shake(const TreeRequest& request, Callback<TreeChange> done) = 0;
  virtual void tree_exchange(const TreeExchangeRequest& request, Callback<TreeChange> done) = 0;

  // The encounter adventure (feature 10008 open for the role). Refusals change nothing:
  // feature_locked, unknown_id (no such NPC, or NPC 0), at_cap (none left today),
  // not_offered (no adventure open), bad_request (more picks than questions, a pick
  // outside 1-3). A start while one is open answers that one and spends nothing.
  virtual void adventure_state(const AdventureRequest& request, Callback<AdventureState> done) = 0;
  virtual void adventure_start(const AdventureStartRequest& request, Callback<AdventureStarted> done) = 0;
  virtual void adventure_answer(const AdventureAnswerRequest& request, Callback<AdventureResult> done) = 0;

  // The night banquet (feature 10038 open for the role). banquet_subject draws a
  // subject of the role's grade and keeps it until challenged (asked again, it answers
  // the same one). Refusals change nothing: feature_locked, out_of_turn (a challenge
  // with no subject drawn), at_cap (no challenge left; the day's purchases used),
  // short_of_goods.
  virtual void banquet_state(const BanquetRequest& request, Callback<BanquetState> done) = 0;
  virtual void banquet_subject(const BanquetRequest& request, Callback<BanquetState> done) = 0;
  virtual void banquet_challenge(const BanquetRequest& request, Callback<BanquetResult> done) = 0;
  virtual void banquet_buy(const BanquetRequest& request, Callback<BanquetBought> done) = 0;

  // The story dungeon (feature 10070). Refusals change nothing: feature_locked,
  // unknown_id (chapter, section or row), not_offered (a section past the first
  // unfinished), not_reached, already_claimed.
  virtual void story_dungeon_chapters(const StoryDungeonRequest& request, Callback<StoryDungeonChapters> done) = 0;
  virtual void story_dungeon_chapter(const StoryDungeonRequest& request, Callback<StoryDungeonChapterState> done) = 0;
  virtual void story_dungeon_finish(const StoryDungeonRequest& request, Callback<StoryDungeonFinishReply> done) = 0;
  virtual void story_dungeon_claim(const StoryDungeonClaimRequest& request, Callback<StoryDungeonClaimReply> done) = 0;
  virtual void story_dungeon_claim_fashion(const StoryDungeonRequest& request,
                                           Callback<StoryDungeonClaimReply> done) = 0;

  // Heroes (feature 10002; arts also need 10010), of the role of the session's account
  // in the request's zone. Refusals change nothing: feature_locked, not_owned (a hero
  // the role does not hold), unknown_id (an art, or an item no art takes), at_top,
  // out_of_turn (a step while the opening is due, an opening before the steps),
  // level_too_low (the art's open_lv), short_of_goods, bad_request.
  virtual void heroes(const HeroesRequest& request, Callback<HeroesState> done) = 0;
  virtual void hero_step(const HeroRequest& request, Callback<HeroChange> done) = 0;
  virtual void hero_open(const HeroRequest& request, Callback<HeroChange> done) = 0;
  virtual void art_feed(const ArtFeedRequest& request, Callback<ArtFeedReply> done) = 0;

  // The study map and the fate chart of a hero (feature 10002), answered with the
  // hero after it and what it cost. Refusals change nothing: feature_locked, not_owned,
  // unknown_id (node or fate), not_open (page or fate locked, the chart's mark),
  // already_done (a lit node), out_of_turn (no lit predecessor), at_top (every star
  // lit), short_of_goods.
  virtual void study_light(const StudyLightRequest& request, Callback<HeroChange> done) = 0;
  virtual void fate_light(const FateLightRequest& request, Callback<HeroChange> done) = 0;
  // The role's active buffs now (buffs are put on by the service: an operator's hook).
  virtual void buffs(const BuffsRequest& request, Callback<BuffsState> done) = 0;

  // The fashion contest (from row 6's level of the calendar). Refusals change nothing:
  // level_too_low, not_in_phase, already_done (backing twice), unknown_id (a rater
  // not to back), out_of_turn (a step before backing, an answer with no question
  // drawn, a draw while one waits), at_cap (three questions, a
  // purchase cap, the giving limit), not_offered (no purchase row), short_of_goods,
  // not_owned (an answer's item), bad_request, not_finalist, bad_text. The results
  // are paid once, at the first request after the contest ends.
  virtual void contest_state(const ContestRequest& request, Callback<ContestState> done) = 0;
  virtual void contest_back(const ContestBackRequest& request, Callback<ContestState> done) = 0;
  virtual void contest_question(const ContestRequest& request, Callback<ContestState> done) = 0;
  virtual void contest_answer(const ContestAnswerRequest& request, Callback<ContestState> done) = 0;
  virtual void contest_buy(const ContestBuyRequest& request, Callback<ContestBought> done) = 0;
  virtual void contest_give(const ContestGiveRequest& request, Callback<ContestState> done) = 0;
  virtual void contest_slogan(const ContestTextRequest& request, Callback<ContestState> done) = 0;
  virtual void contest_message(const ContestTextRequest& request, Callback<Accepted> done) = 0;
  virtual void contest_messages(const ContestMessagesRequest& request, Callback<std::vector<ContestMessage>> done) = 0;

  // Equipment forge (section of its own).
  // The role's equipment pieces (feature 10004 open; wearing and taking off need the
  // hero view's 10002). Refusals change nothing: feature_locked, not_owned (an unknown
  // piece or hero, another role's), short_of_goods, at_top, not_offered (no row for
  // that service and piece), in_use (a worn piece returned), not_blessed, bad_request.
  virtual void eqm_pieces(const EqmRequest& request, Callback<EqmPieces> done) = 0;
  virtual void eqm_wear(const EqmWearRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_take_off(const EqmPieceRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_reinforce(const EqmReinforceRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_inherit(const EqmInheritRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_return(const EqmPieceRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_bless_open(const EqmPieceRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_bless(const EqmBlessRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_bless_reroll(const EqmRerollRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_step_up(const EqmPieceRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_craft(const EqmCraftRequest& request, Callback<EqmChange> done) = 0;
  virtual void eqm_transform(const EqmPieceRequest& request, Callback<EqmChange> done) = 0;
  // -- end of the forge section --

  // Arenas and the board-game ladder (section of its own).
  // The zone arena needs feature 10029, the cross-server arena too; the tiered arena
  // 10073; the board climb 10083 (else feature_locked). A role joins each on its first
  // request there. The first of these requests after a service day ends settles the
  // ended days' rankings before it acts (a RankingPaid notice to each role paid).
  // Refusals change nothing: at_cap (no challenge left today; the day's tenth purchase
  // made), not_offered (the opponent is not among the five just above now; no one of
  // the tier to meet), short_of_goods, too_soon (within the cool-down of the last
  // purchase), not_in_phase (a fight while buffs are offered; a buff when none are),
  // unknown_id (a buff not on offer), all_fallen, at_top (past the last stage),
  // bad_request (a limit or tier out of range).
  virtual void arena_state(const ArenaRequest& request, Callback<ArenaState> done) = 0;
  virtual void arena_opponents(const ArenaRequest& request, Callback<ArenaOpponents> done) = 0;
  virtual void arena_challenge(const ArenaChallengeRequest& request, Callback<ArenaResult> done) = 0;
  virtual void arena_buy(const ArenaRequest& request, Callback<ArenaBought> done) = 0;
  virtual void arena_ranking(const ArenaRankingRequest& request, Callback<ArenaRanking> done) = 0;
  virtual void tier_state(const TierRequest& request, Callback<TierState> done) = 0;
  virtual void tier_challenge(const TierRequest& request, Callback<TierResult> done) = 0;
  virtual void tier_ranking(const TierRankingRequest& request, Callback<TierRanking> done) = 0;
  virtual void board_state(const BoardRequest& request, Callback<BoardState> done) = 0;
  virtual void board_fight(const BoardRequest& request, Callback<BoardFightResult> done) = 0;
  virtual void board_take_buff(const BoardTakeBuffRequest& request, Callback<BoardBuffTaken> done) = 0;
  virtual void board_ranking(const BoardRequest& request, Callback<BoardRanking> done) = 0;
  // -- end of the arena section --

  // Court kitchen and dish development (section of its own).
  // The kitchen needs feature 10015; ingredients, cookware and dishes are the role's
  // goods. Refusals change nothing: feature_locked, unknown_id (recipe, dish item),
  // series_closed, premise_not_met, wrong_category (a main item not of the recipe's
  // list, chosen items not of the asked categories), bad_answers (not one pick 1-3 per
  // question played, cookware not allowed on its question), not_owned (cookware or a
  // hero not held), short_of_goods (an ingredient or the dish), bad_request, bad_text,
  // not_offered (a recipe whose dish takes no name), out_of_turn (naming before
  // cooking), not_higher (a dish not above the hero's best of its recipe).
  virtual void kitchen_state(const KitchenRequest& request, Callback<KitchenState> done) = 0;
  virtual void cook(const CookRequest& request, Callback<CookReply> done) = 0;
  virtual void name_dish(const NameDishRequest& request, Callback<DishNamed> done) = 0;
  // A hero's dishes and using one (dish development also needs feature 10002).
  virtual void hero_dishes(const HeroDishesRequest& request, Callback<HeroDishes> done) = 0;
  virtual void use_dish(const UseDishRequest& request, Callback<UseDishReply> done) = 0;
  // -- end of the kitchen section --

  // Prize draws, eggs, wishes and the match games (section of its own).
  // Each acts on the session's role and a named run of its sub-activity. Refusals
  // change nothing: not_running (no such run now, or of another kind), short_of_goods,
  // pool_incomplete (a draw before every tier is picked), pick_fixed (a fixed tier
  // picked anew, or picks after the first self-chosen draw), no_draw_left, no_choice
  // (a wish with no prize chosen), bad_move (a move the board refuses, with at_top,
  // at_cap), no_game (no open game, or one already open), unknown_id, not_reached,
  // already_claimed, sold_out, at_cap, bad_request. Every roll is the service's; a
  // price and its prize move together. The rankings of an ended run are paid once, at
  // the first request after its end, each as a RankingPaid notice.
  virtual void draw_state(const PrizeRunRequest& request, Callback<PrizeState> done) = 0;
  virtual void treasure_pick(const TreasurePickRequest& request, Callback<PrizeState> done) = 0;
  virtual void treasure_draw(const TreasureDrawRequest& request, Callback<PrizeChange> done) = 0;
  virtual void optional_draw(const PrizeRunRequest& request, Callback<PrizeChange> done) = 0;
  virtual void wish_choose(const WishChooseRequest& request, Callback<PrizeState> done) = 0;
  virtual void wish(const PrizeRunRequest& request, Callback<PrizeChange> done) = 0;
  virtual void egg_smash(const EggSmashRequest& request, Callback<PrizeChange> done) = 0;
  virtual void lantern_light(const LanternLightRequest& request, Callback<PrizeChange> done) = 0;
  // The match games: a start deals a board (the pet match's free games of the day
  // first, then the bought ones); each move is applied by the games' own rules.
  virtual void gift_start(const PrizeRunRequest& request, Callback<GameMoveReply> done) = 0;
  virtual void gift_move(const GameMoveRequest& request, Callback<GameMoveReply> done) = 0;
  virtual void gift_end(const PrizeRunRequest& request, Callback<GameMoveReply> done) = 0;
  virtual void pets_start(const PrizeRunRequest& request, Callback<GameMoveReply> done) = 0;
  virtual void pets_move(const GameMoveRequest& request, Callback<GameMoveReply> done) = 0;
  virtual void pets_end(const PrizeRunRequest& request, Callback<GameMoveReply> done) = 0;
  virtual void pets_buy_game(const PrizeRunRequest& request, Callback<PrizeChange> done) = 0;
  // Ladders and shops of these runs on the frame's claim and purchase ledgers.
  virtual void operate_claim(const PrizeClaimRequest& request, Callback<PrizeChange> done) = 0;
  virtual void operate_buy(const PrizeBuyRequest& request, Callback<PrizeChange> done) = 0;
  // -- end of the prize section --

  // Celestial equipment, the fairy ring and the artifact with its wash (section of its own).
  // Celestial pieces need feature 10002, the ring 10004, the artifact 10080 (else
  // feature_locked); the artifact is made at the first artifact request of a role that
  // has 10080 open. Refusals change nothing: not_owned (an unknown piece, hero or skill,
  // another role's), short_of_goods, at_top, not_offered (a skin not owned or reached, a
  // family not open, no open slot), in_use (a worn piece broken down), bad_request (a
  // lock on a normal wash, a third lock, a lock on an empty or closed slot, a second
  // piece at a position, a count out of range), unknown_id (no such role to look at).
  virtual void celestial_pieces(const CelestialRequest& request, Callback<CelestialPieces> done) = 0;
  virtual void celestial_wear(const CelestialWearRequest& request, Callback<CelestialChange> done) = 0;
  virtual void celestial_take_off(const CelestialPieceRequest& request, Callback<CelestialChange> done) = 0;
  virtual void celestial_star_up(const CelestialPieceRequest& request, Callback<CelestialChange> done) = 0;
  // Draws the quality and the extras anew.
  virtual void celestial_recoin(const CelestialPieceRequest& request, Callback<CelestialChange> done) = 0;
  // Draws the extras anew, the quality kept.
  virtual void celestial_recoin_extra(const CelestialPieceRequest& request, Callback<CelestialChange> done) = 0;
  virtual void celestial_break(const CelestialPieceRequest& request, Callback<CelestialChange> done) = 0;
  virtual void ring_make(const RingRequest& request, Callback<EqmChange> done) = 0;
  virtual void ring_level_up(const RingPieceRequest& request, Callback<EqmChange> done) = 0;
  virtual void ring_enchant(const RingEnchantRequest& request, Callback<EqmChange> done) = 0;
  virtual void ring_skin(const RingSkinRequest& request, Callback<EqmChange> done) = 0;
  virtual void artifact_state(const ArtifactRequest& request, Callback<ArtifactState> done) = 0;
  virtual void artifact_step(const ArtifactTimesRequest& request, Callback<ArtifactChange> done) = 0;
  virtual void artifact_break(const ArtifactRequest& request, Callback<ArtifactChange> done) = 0;
  virtual void artifact_skill_up(const ArtifactIdRequest& request, Callback<ArtifactChange> done) = 0;
  virtual void artifact_skin(const ArtifactIdRequest& request, Callback<ArtifactChange> done) = 0;
  virtual void artifact_wash_level(const ArtifactTimesRequest& request, Callback<ArtifactChange> done) = 0;
  virtual void artifact_wash(const ArtifactWashRequest& request, Callback<ArtifactChange> done) = 0;
  // Another role's artifact (grade, skin, skills, wash, power), never its goods; a role
  // without the feature open, or not yet made, answers the fresh state.
  virtual void artifact_of(const ArtifactOfRequest& request, Callback<ArtifactState> done) = 0;
  // -- end of the gear section --

  // Stage dungeons, their chests, extra attempts and rankings (section of its own).
  // Each acts on the session's role in one transaction: a fight pays its entry cost
  // with its result, a loss too. The first of these requests after a service day ends
  // pays the fashion rankings once (a RankingPaid notice to each role paid). Refusals
  // change nothing: feature_locked (dream, bond: 10078; pets: 10066), level_too_low,
  // not_open (the stage before holds no star; a dream chapter on another weekday; a
  // bond gate not met), at_cap (clears spent; attempts by VIP spent), short_of_goods,
  // not_owned (a hero or a wearable), not_reached (a chest's stars), already_claimed,
  // unknown_id (stage, chest), bad_request (heroes not 1-5 or repeated, a kind that
  // sells no attempt, a stage whose clear is not spent).
  virtual void dungeon_state(const DungeonRequest& request, Callback<DungeonState> done) = 0;
  virtual void dungeon_fight(const DungeonFightRequest& request, Callback<DungeonFightResult> done) = 0;
  virtual void dungeon_dress(const DungeonDressRequest& request, Callback<DungeonDressResult> done) = 0;
  virtual void dungeon_chest(const DungeonChestRequest& request, Callback<DungeonChestReply> done) = 0;
  virtual void dungeon_buy(const DungeonBuyRequest& request, Callback<DungeonBought> done) = 0;
  virtual void dungeon_refresh(const DungeonRefreshRequest& request, Callback<DungeonRefreshed> done) = 0;
  virtual void dungeon_rank(const DungeonRankRequest& request, Callback<DungeonRanking> done) = 0;
  // -- end of the dungeon section --

  // Operation task lists: the pass, seven-day targets, sign-in, returning players,
  // festival and cooking tasks (section of its own).
  // Each acts on the session's role and a named run of its sub-activity; the service
  // alone counts what a task counts. Refusals change nothing: not_running (no such
  // run now, or of another kind), unknown_id, not_reached, already_claimed,
  // short_of_goods, at_top (the pass at 50), already_done (a day signed, the track
  // held), not_offered (a pack of another day, a day not to be remedied),
  // limit_not_met (a pack's VIP), sold_out, not_returning, bad_code (a code naming no
  // role), own_code (its own or its account's), too_many_tries (after 5 wrong codes
  // within an hour), bad_request.
  virtual void pass_state(const TasksRunRequest& request, Callback<PassState> done) = 0;
  virtual void pass_buy_track(const TasksRunRequest& request, Callback<TasksChange> done) = 0;
  virtual void pass_buy_level(const PassBuyLevelRequest& request, Callback<TasksChange> done) = 0;
  virtual void pass_claim(const PassClaimRequest& request, Callback<TasksChange> done) = 0;
  virtual void target_state(const TasksRunRequest& request, Callback<TargetState> done) = 0;
  virtual void target_claim(const TasksClaimRequest& request, Callback<TasksChange> done) = 0;
  virtual void chest_claim(const TasksClaimRequest& request, Callback<TasksChange> done) = 0;
  virtual void pack_buy(const TasksClaimRequest& request, Callback<TasksChange> done) = 0;
  virtual void sign_state(const TasksRunRequest& request, Callback<SignState> done) = 0;
  virtual void sign(const TasksRunRequest& request, Callback<TasksChange> done) = 0;
  virtual void sign_remedy(const TasksClaimRequest& request, Callback<TasksChange> done) = 0;  // id: the day
  virtual void sign_total_claim(const TasksClaimRequest& request, Callback<TasksChange> done) = 0;  // id: the count
  virtual void regress_state(const TasksRunRequest& request, Callback<RegressState> done) = 0;
  virtual void regress_gift(const TasksRunRequest& request, Callback<TasksChange> done) = 0;
  virtual void regress_sign(const TasksRunRequest& request, Callback<TasksChange> done) = 0;
  virtual void regress_claim(const RegressClaimRequest& request, Callback<TasksChange> done) = 0;
  virtual void recall_code(const TasksRunRequest& request, Callback<RecallCode> done) = 0;
  virtual void recall_enter(const RecallEnterRequest& request, Callback<RecallEntered> done) = 0;
  virtual void festival_tasks(const TasksRunRequest& request, Callback<FestivalTasks> done) = 0;
  virtual void festival_claim(const TasksClaimRequest& request, Callback<TasksChange> done) = 0;
  virtual void cooking_state(const TasksRunRequest& request, Callback<CookingState> done) = 0;
  virtual void cooking_claim(const CookingClaimRequest& request, Callback<TasksChange> done) = 0;
  // -- end of the tasks section --

  // Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes (section of its own).
  // Each acts on the session's role in one transaction; the first of these requests
  // after a feast's end (any role's) settles it once: places 1-10 by contribution paid,
  // a FeastEnded notice to its hosts and guests. A role is in one running feast at a
  // time, as a host (the holder or the partner) or a guest; hosts do not act. Refusals
  // charge and change nothing: unknown_id (a kind, action, flower, gift or prize the
  // tables lack; a host name no role bears), no_partner (a wedding of a role without
  // one), at_cap (in a running feast already; an action's limit a feast; the ten
  // questions; a second sugar box), short_of_goods, not_running (the host holds no
  // running feast), feast_full, not_a_guest (not in a running feast, or a host acting),
  // sold_out (a prize's stock), out_of_turn (an answer before its question),
  // not_offered (a sugar box at a feast other than a wedding), bad_text (a message not
  // 1-60 characters of valid UTF-8 without control characters), bad_request (a hand
  // or choice out of range).
  virtual void feast_hold(const FeastHoldRequest& request, Callback<FeastState> done) = 0;
  virtual void feast_list(const FeastRequest& request, Callback<FeastListing> done) = 0;
  virtual void feast_join(const FeastJoinRequest& request, Callback<FeastState> done) = 0;
  virtual void feast_state(const FeastRequest& request, Callback<FeastState> done) = 0;
  virtual void feast_act(const FeastActRequest& request, Callback<FeastChange> done) = 0;
  virtual void feast_rps(const FeastRpsRequest& request, Callback<FeastRpsResult> done) = 0;
  // The question the guest is asked now (the same one until it is answered).
  virtual void feast_question(const FeastRequest& request, Callback<FeastQuestion> done) = 0;
  virtual void feast_answer(const FeastAnswerRequest& request, Callback<FeastAnswered> done) = 0;
  virtual void feast_message(const FeastMessageRequest& request, Callback<FeastChange> done) = 0;
  virtual void feast_flower(const FeastIdRequest& request, Callback<FeastChange> done) = 0;
  virtual void feast_gift(const FeastIdRequest& request, Callback<FeastChange> done) = 0;
  virtual void feast_prize(const FeastPrizeRequest& request, Callback<FeastChange> done) = 0;
  virtual void feast_sugar_box(const FeastRequest& request, Callback<FeastChange> done) = 0;
  // -- end of the feast section --

  // The festival fashion dungeon, the fashion shops and the fashion-making activity (section of its own).
  // Each acts on the session's role and a named run of its sub-activity (the dungeon
  // 124, the discount shop 125, the pick-a-piece and sale shops 126, making 127) in one
  // transaction; grades, prices, points and places are the service's. The first of
  // these requests after a dungeon run or a making activity closes pays its ranking
  // once (a RankingPaid notice to each role paid). The making ladder is claimed by
  // `operate_claim` of festival_act_fashion_feast_reward (row: its `score`). Refusals
  // charge and change nothing: not_running, not_open (a stage whose one before holds
  // no star; making after its fixed date-time), level_too_low, at_cap (a stage's
  // plays; a row bought `limit_role` times), not_owned (an outfit's item, a card, a
  // tier not made), already_owned (a piece, a tier made), already_claimed (a goal, a
  // ladder row, a second declaration), not_reached (a goal; a tier whose one before is
  // not made; a design with a slot unmade), short_of_goods, unknown_id, bad_request
  // (an outfit of none or of two items of one part type; a declaration's picks).
  virtual void festival_dungeon_state(const FestivalRunRequest& request, Callback<FestivalDungeonState> done) = 0;
  virtual void festival_dungeon_play(const FestivalPlayRequest& request, Callback<FestivalPlayResult> done) = 0;
  virtual void festival_dungeon_claim(const FestivalClaimRequest& request, Callback<FestivalClaimed> done) = 0;
  virtual void fashion_shop_state(const FestivalRunRequest& request, Callback<FashionShopState> done) = 0;
  virtual void discount_card_buy(const ShopIdRequest& request, Callback<ShopChange> done) = 0;
  virtual void discount_buy(const ShopPieceRequest& request, Callback<ShopChange> done) = 0;
  virtual void chose_buy(const ShopIdRequest& request, Callback<ShopChange> done) = 0;
  virtual void sale_buy(const ShopPieceRequest& request, Callback<ShopChange> done) = 0;
  virtual void making_state(const FestivalRunRequest& request, Callback<MakingState> done) = 0;
  virtual void making_make(const MakingTierRequest& request, Callback<MakingChange> done) = 0;
  virtual void making_choose(const MakingTierRequest& request, Callback<MakingChange> done) = 0;
  virtual void making_declare(const MakingDeclareRequest& request, Callback<MakingChange> done) = 0;
  // -- end of the festival section --

  // The festival activity points, cake making, card flip and climb (section of its own).
  // Each names its run (sub_id) of the activity; ladder rows are claimed by operate_claim.
  virtual void festival_state(const FestivalStateRequest& request, Callback<FestivalState> done) = 0;
  virtual void active_state(const FestivalGamesRequest& request, Callback<ActiveState> done) = 0;
  virtual void cake_state(const FestivalGamesRequest& request, Callback<CakeState> done) = 0;
  virtual void cake_hand_in(const CakeHandInRequest& request, Callback<CakeChange> done) = 0;
  virtual void card_state(const FestivalGamesRequest& request, Callback<CardState> done) = 0;
  virtual void card_flip(const CardFlipRequest& request, Callback<CardChange> done) = 0;
  virtual void card_reset(const FestivalGamesRequest& request, Callback<CardChange> done) = 0;
  virtual void climb_state(const FestivalGamesRequest& request, Callback<ClimbState> done) = 0;
  virtual void climb_use(const ClimbUseRequest& request, Callback<ClimbChange> done) = 0;
  // -- end of the festival_games section --

  // The other festival games: cattle, gold conversion, Christmas gifts, charms,
  // collections, drinks, eyesight and the lovers' fund (section of its own). Each names
  // its run; the fund's targets are claimed by `operate_claim` of
  // festival_act_couple_progress_award (row: the target), its exchange goods bought by
  // `operate_buy` of festival_act_couple_exchange_shop.
  // Finds a cattle (`id` its monster) once a festival day, paying its reward.
  virtual void cattle_find(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // The `gold` of the role's VIP level, once a run.
  virtual void gold_convert(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // Every gift of the role's VIP bracket, once a run.
  virtual void christmas_claim(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // Spends one charm (`id` its item) and its `gold`; takes by the charm's chance.
  virtual void charm_use(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // Puts the item of slot `id` in, spending one.
  virtual void collect_put(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // Makes a drink of material `id` (free), drawn by the material's chances.
  virtual void drink_make(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // The reward of `drink_type` `id`, once 2 x `id` different drinks are made.
  virtual void drink_claim(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // Starts a game of level `id` (voiding the role's unfinished one).
  virtual void eyesight_start(const SmallGameRequest& request, Callback<EyesightGame> done) = 0;
  // The guesses of a started game, checked by the service.
  virtual void eyesight_result(const EyesightResultRequest& request, Callback<EyesightVerdict> done) = 0;
  // The lovers' fund of the run for the role.
  virtual void fund_state(const SmallGameRequest& request, Callback<FundState> done) = 0;
  // Buys the fund once, after its top-up in the run.
  virtual void fund_buy(const SmallGameRequest& request, Callback<SmallGameChange> done) = 0;
  // -- end of the small_games section --

  // Notices: a listener hears every notice that arrives while it is subscribed, on the
  // scheduler like an answer, never inside the call that caused it. Returns a handle
  // for unsubscribe_notices(); an unknown handle is ignored.
  virtual int subscribe_notices(NoticeListener listener) = 0;
  virtual void unsubscribe_notices(int handle) = 0;
};

}  // namespace court::service
