// Stage dungeons: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace court::service {

// The seven stage dungeons, by the words the command and the `ask` steps use.
enum class DungeonKind { normal, memoirist, fashion, dream, love, pet, pet_hard };

constexpr std::string_view dungeon_kind_name(DungeonKind kind) {
  switch (kind) {
    case DungeonKind::normal: return "normal";
    case DungeonKind::memoirist: return "memoirist";
    case DungeonKind::fashion: return "fashion";
    case DungeonKind::dream: return "dream";
    case DungeonKind::love: return "love";
    case DungeonKind::pet: return "pet";
    case DungeonKind::pet_hard: return "pet_hard";
  }
  return "";
}

inline std::optional<DungeonKind> dungeon_kind_of(std::string_view word) {
  for (DungeonKind k : {DungeonKind::normal, DungeonKind::memoirist, DungeonKind::fashion, DungeonKind::dream,
                        DungeonKind::love, DungeonKind::pet, DungeonKind::pet_hard}) {
    if (dungeon_kind_name(k) == word) return k;
  }
  return std::nullopt;
}

struct DungeonRequest {
  std::string session;
  int64_t zone_id = 0;
  DungeonKind kind = DungeonKind::normal;
};
// A battle stage: up to five distinct heroes the role owns (a bond stage's own hero
// joins by itself and need not be named).
struct DungeonFightRequest {
  std::string session;
  int64_t zone_id = 0;
  DungeonKind kind = DungeonKind::normal;
  int32_t stage = 0;
  std::vector<int32_t> heroes;
};
// A fashion stage dressed in `items` (owned wearables, one per part type).
struct DungeonDressRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t stage = 0;
  std::vector<int32_t> items;
};
// A star chest by its key as the tables write it ("{1,10001}").
struct DungeonChestRequest {
  std::string session;
  int64_t zone_id = 0;
  DungeonKind kind = DungeonKind::normal;
  std::string key;
};
// An extra attempt restoring one spent stage (biography, fashion, dream).
struct DungeonBuyRequest {
  std::string session;
  int64_t zone_id = 0;
  DungeonKind kind = DungeonKind::memoirist;
  int32_t stage = 0;
};
struct DungeonRefreshRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct DungeonRankRequest {
  std::string session;
  int64_t zone_id = 0;
  bool best = false;  // false: the day's ranking
};

// A stage the role has played: its best stars and the clears spent (since the
// service day began, less those restored).
struct DungeonStageState {
  int32_t stage = 0;
  int stars = 0;
  int spent = 0;
  int max_num = 0;
  bool operator==(const DungeonStageState&) const = default;
};

// The role's standing in one dungeon, and the counts that are the role's own.
struct DungeonState {
  DungeonKind kind = DungeonKind::normal;
  std::vector<DungeonStageState> stages;  // played stages, ascending ids
  std::vector<std::string> chests;        // keys claimed, in table order
  int attempts_bought = 0;                // extra attempts bought today (this dungeon)
  int attempts_allowed = 0;               // by the VIP level; 0 where none are sold
  int refreshes = 0;                      // pet refreshes made today
  std::vector<ItemCredit> next_refresh;   // the next refresh's price; empty: free
  int64_t entry_currency = 0;             // item 10002 held
  int64_t honor = 0;
  int64_t attainment = 0;
  int64_t pet_exp = 0;
  int64_t charisma = 0;
  bool operator==(const DungeonState&) const = default;
};

struct DungeonHeroExp {
  int32_t hero_id = 0;
  int64_t exp = 0;
  bool operator==(const DungeonHeroExp&) const = default;
};

// A battle stage's result; the entry cost is paid either way.
struct DungeonFightResult {
  DungeonKind kind = DungeonKind::normal;
  int32_t stage = 0;
  int64_t power = 0;
  int64_t strength = 0;
  int stars = 0;  // 0: lost
  bool won = false;
  std::vector<ItemCredit> paid;
  int64_t role_exp = 0;
  std::vector<DungeonHeroExp> hero_exp;
  std::vector<ItemCredit> gained;  // coin and drops
  int64_t honor = 0;
  int64_t attainment = 0;
  int64_t pet_exp = 0;
  DungeonStageState after;
};

// A fashion stage's result: 1-3 stars clear and pay; 0 spends the clear and pays nothing.
struct DungeonDressResult {
  int32_t stage = 0;
  int32_t subject = 0;
  int64_t score = 0;
  int stars = 0;
  std::vector<ItemCredit> gained;
  DungeonStageState after;
};

struct DungeonChestReply {
  std::string key;
  std::vector<ItemCredit> rewards;
};

struct DungeonBought {
  DungeonKind kind = DungeonKind::memoirist;
  int32_t stage = 0;
  std::vector<ItemCredit> paid;
  int attempts_bought = 0;
  int attempts_allowed = 0;
};

struct DungeonRefreshed {
  std::vector<ItemCredit> paid;  // empty: a free one
  int refreshes = 0;             // made today, this one included
  int restored = 0;              // pet and pet hard stages whose clears came back
};

// One place of a fashion ranking. Names are plain text.
struct DungeonRankEntry {
  int place = 0;
  int64_t role_id = 0;
  std::string name;
  int64_t score = 0;
  bool operator==(const DungeonRankEntry&) const = default;
};
struct DungeonRanking {
  bool best = false;
  std::vector<DungeonRankEntry> entries;  // the first 100
  int own_place = 0;                      // 0: not ranked
  int64_t own_score = 0;
};

}  // namespace court::service
