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
  bad_code,           // the verification code is wrong, used, expired or voided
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
using NoticeBody = std::variant<RoleLevelChanged, RoleGuidesChanged, RoleGradeChanged, RoleGradeupChanged,
                                RoleReviewModeChanged, DailyStateChanged, AchievementsChanged, JoinPromptSent,
                                RoleWornChanged, RoleChanged, WorldChatLine, StoryTaskChanged>;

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

  // Notices: a listener hears every notice that arrives while it is subscribed, on the
  // scheduler like an answer, never inside the call that caused it. Returns a handle
  // for unsubscribe_notices(); an unknown handle is ignored.
  virtual int subscribe_notices(NoticeListener listener) = 0;
  virtual void unsubscribe_notices(int handle) = 0;
};

}  // namespace court::service
