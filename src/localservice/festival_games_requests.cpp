// The festival activity points, cake making, card flip and climb: the section's
// requests, the ladders' claims, the rankings paid once after a run ends and the
// festival-day notices. Every decision comes from modules/festival_games' rules; every
// draw from the service's one source, in the transaction that charges for it.
#include <algorithm>
#include <ctime>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/answer_parts.h"
#include "localservice/festival_games_service.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_store.h"
#include "localservice/store_rows.h"
#include "localservice/wardrobe_service.h"

namespace court::localservice {

namespace fg = modules::festival_games;
using service::Answer;
using service::Reason;

namespace {

// The item a board reset is charged in. A flip's price names its own item, so it does not use this
// constant.
constexpr int32_t kGold = 10001;
constexpr int64_t kDay = 86400;

// "YYYY-MM-DD" of the service day holding unix second `t`.
std::string date_at(int64_t t, int offset_minutes) {
  // The offset is added first and the sum is then read as UTC, so the host's own time zone plays
  // no part. With an offset of 480 minutes, second 57600 becomes 86400 and gives "1970-01-02",
  // while second 57599 still gives "1970-01-01".
  const std::time_t s = static_cast<std::time_t>(t + int64_t{offset_minutes} * 60);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// Decides which runs festival_state lists and which ones send day notices. It is wider than
// festival_games_counter, which leaves out the activity ladder and the card flip because they have
// no ranking.
bool is_section_type(int32_t type) {
  return type == fg::kActiveLadderType || type == fg::kCakeType || type == fg::kCardFlipType ||
         type == fg::kClimbType;
}

}  // namespace

// Derives the three claim ladders from the loaded tables once, so that claim only has to search
// them. If the tables fail to load, the error is returned and no partly filled rules reach the
// caller.
Result<FestivalGamesRules> festival_games_rules(common::DataManager& data) {
  FestivalGamesRules r;
  if (auto st = fg::load_games_tables(data, r.tables); !st.ok()) return st.error();
  r.active_ladder = fg::ladder_rows(r.tables.active_reward);
  r.cake_ladder = fg::ladder_rows(r.tables.cake_prog);
  r.climb_ladder = fg::ladder_rows(r.tables.climb_milestones);
  return r;
}

// Which counter a ranked run ranks by and the sheet it pays by; none for the others.
const char* festival_games_counter(int32_t type) {
  // Null means the type is unranked, and callers use that as the test before they pay or rank
  // anything. The places that pick a sheet treat every ranked type other than cake as climb, so a
  // third ranked type needs a change there as well as here.
  if (type == fg::kCakeType) return kCakeCounter;
  if (type == fg::kClimbType) return kClimbCounter;
  return nullptr;
}

// Credits every placed entrant and appends a notice for each, but does not check that the run has
// ended or was already paid. The caller must hold a transaction, mark the run paid in it and drop
// both credits and notices on an error, since a failure can come after some roles were credited.
Status pay_festival_games_ranking(platform::SqliteDb& db, const FestivalGamesRules& r, const service::OperateRun& run,
                                  int utc_offset_minutes, std::vector<service::Notice>& notices) {
  const char* counter = festival_games_counter(run.type);
  if (!counter) return Status::success();
  const std::vector<fg::PlaceRow>& sheet = run.type == fg::kCakeType ? r.tables.cake_rank : r.tables.climb_rank;
  OperateStore os(db);
  ActivityStore as(db);
  auto entrants = os.counters(run.sub_id, counter);
  if (!entrants.ok()) return entrants.error();
  // The end second is outside the run, so the day is taken from the last second inside it. A run
  // that ends exactly at midnight is dated to the day just finished, not to the one beginning.
  const std::string day = date_at(run.end - 1, utc_offset_minutes);
  for (const common::RankPlace& p : common::rank_entrants(std::move(*entrants), fg::place_minimums(sheet))) {
    // An entrant can be ranked without getting a place, and a place can lack a row in the sheet.
    // Both are passed over without a credit or a notice, and neither stops the payment of the
    // others.
    if (!p.place) continue;
    const fg::PlaceRow* row = fg::place_row(sheet, *p.place);
    if (!row) continue;
    service::RankingPaid n;
    n.ranking = run.type == fg::kCakeType ? "cake" : "climb";
    n.day = day;
    n.rank = *p.place;
    n.items = credits(row->reward);
    if (auto st = as.credit(p.role_id, n.items); !st.ok()) return st;
    notices.push_back({p.role_id, std::move(n)});
  }
  return Status::success();
}

// The section's handlers, over the service's store, source and notices.
class FestivalGamesDesk {
 public:
  // Keeps only a reference to the service, so a desk can be made for one request and dropped.
  // Whatever must outlast the request, such as the loaded rules, is stored on the service.
  explicit FestivalGamesDesk(LocalGameService& s) : s_(s) {}

  // Loads the tables on first use and keeps them on the service. The tried flag is set before
  // loading, so a failure is remembered too: later calls return null at once instead of reading
  // the files again. The pointer is owned by the service, and Call carries it without owning it.
  const FestivalGamesRules* rules() {
    if (!s_.festival_games_tried_) {
      s_.festival_games_tried_ = true;
      common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                               Region::zh_cn);
      auto r = festival_games_rules(data);
      if (r.ok()) s_.festival_games_ = std::make_shared<const FestivalGamesRules>(std::move(*r));
    }
    return s_.festival_games_.get();
  }

  // What every request starts from: the role, the tables read, the ended rankings
  // paid, the run `sub_id` of `type` (holding now, or ended too for a state) and its
  // festival day (0: none).
  struct Call {
    service::RoleInfo role;
    service::OperateRun run;
    const FestivalGamesRules* rules = nullptr;
    int32_t day = 0;
  };
  // The checks run in a fixed order: a bad session is refused before anything is read or paid, and
  // ended rankings are paid before the run itself is looked up. State requests pass ended_too so
  // that results stay readable after the end; changes and claims leave it false and get
  // not_running.
  Answer<Call> call(const std::string& session, int64_t zone_id, int32_t sub_id, int32_t type,
                    bool ended_too = false) {
    auto role = s_.operate_role(session, zone_id);
    if (!role.ok()) return role.reason();
    const FestivalGamesRules* r = rules();
    if (!r) return Reason::service_fault;
    if (!pay_ended_rankings(*r).ok()) return Reason::service_fault;
    auto run = OperateStore(db()).run(sub_id);
    if (!run.ok()) return Reason::service_fault;
    const int64_t now = now_s();
    // A run holds from its start second up to, but not including, its end second. With an end of
    // 1000, a change at 999 is accepted and one at 1000 is refused, which is also the first second
    // at which pay_ended_rankings pays the run.
    if (!*run || (*run)->type != type || (*run)->start > now || (!ended_too && (*run)->end <= now)) {
      return Reason::not_running;
    }
    // The festival day is fixed here for the whole request. A flip or reset that crosses midnight
    // therefore reads, prices and stores its board under one and the same day.
    return Call{role.value(), **run, r, festival_day(**run)};
  }

  int64_t day_of(int64_t unix_seconds) const {
    return service_day(unix_seconds, s_.settings_.utc_offset_minutes);
  }
  // The first second of service day `day`.
  int64_t day_start(int64_t day) const { return day * kDay - int64_t{s_.settings_.utc_offset_minutes} * 60; }
  // Counts service days, not spans of 24 hours from the start: a run that opens at 23:00 is on its
  // second day one hour later. The result is 0 once the run has ended or when the rule gives no
  // day, and card changes are refused on 0.
  int32_t festival_day(const service::OperateRun& run) const {
    if (run.end <= now_s()) return 0;
    return fg::festival_day(day_of(run.start), day_of(now_s())).value_or(0);
  }

  // ---- Rankings ---------------------------------------------------------------------

  Status pay_ended_rankings(const FestivalGamesRules& r) {
    OperateStore os(db());
    auto runs = os.all_runs();
    if (!runs.ok()) return runs.error();
    const int64_t now = now_s();
    std::vector<service::Notice> notices;
    for (const service::OperateRun& run : *runs) {
      // Runs still going and unranked types are skipped before a transaction is opened, which
      // keeps the ordinary request down to one read of the runs.
      if (run.end > now || !festival_games_counter(run.type)) continue;
      // Checked inside the transaction: another service on the file may have paid it.
      SqlTransaction tx(db());
      if (!tx.started().ok()) return tx.started();
      auto paid = os.paid(run.sub_id);
      if (!paid.ok()) return paid.error();
      // Leaves the transaction without a commit, which loses nothing because only the paid mark
      // was read.
      if (*paid) continue;
      // Gathered separately for this run and joined to the outgoing list only after its commit, so
      // that no role is told of a payment that was not kept.
      std::vector<service::Notice> paid_now;
      if (auto st = pay_festival_games_ranking(db(), r, run, s_.settings_.utc_offset_minutes, paid_now); !st.ok()) {
        return st;
      }
      // The mark belongs in the same transaction as the credits. If it were written separately, a
      // stop between the two could pay the ranking twice or not at all.
      if (auto st = os.mark_paid(run.sub_id, now); !st.ok()) return st;
      if (auto st = tx.commit(); !st.ok()) return st;
      for (auto& n : paid_now) notices.push_back(std::move(n));
    }
    for (auto& n : notices) s_.notices_.send(std::move(n));
    return Status::success();
  }

  // The role's value and place as the run's ranking stands.
  Result<service::FestivalStanding> standing(const Call& c) {
    const char* counter = festival_games_counter(c.run.type);
    service::FestivalStanding out;
    if (!counter) return out;
    auto entrants = OperateStore(db()).counters(c.run.sub_id, counter);
    if (!entrants.ok()) return entrants.error();
    const auto& sheet = c.run.type == fg::kCakeType ? c.rules->tables.cake_rank : c.rules->tables.climb_rank;
    for (const common::RankPlace& p : common::rank_entrants(std::move(*entrants), fg::place_minimums(sheet))) {
      if (p.role_id != c.role.id) continue;
      out.place = p.place.value_or(0);
      out.value = p.value;
    }
    return out;
  }

  // ---- Shared reads -------------------------------------------------------------------

  Result<int64_t> counter(const Call& c, const char* name) {
    auto v = OperateStore(db()).counter(c.role.id, c.run.sub_id, name);
    if (!v.ok()) return v.error();
    // A role that has not scored in the run has no stored counter, and that reads as 0, not as an
    // error.
    return *v ? (*v)->value : int64_t{0};
  }

  // The ladder rows of `table` the role claimed in the run, ascending.
  Result<std::vector<int64_t>> claimed(const Call& c, const char* table) {
    std::vector<int64_t> out;
    auto st = each_row(db().prepare("SELECT row FROM operate_claims WHERE role_id = ? AND sub_id = ? AND kind = ?"
                                    " ORDER BY row",
                                    {c.role.id, static_cast<int64_t>(c.run.sub_id), std::string(table)}),
                       [&](const platform::SqlStatement& s) { out.push_back(s.column_int(0)); });
    if (!st.ok()) return st.error();
    return out;
  }

  // Why the role cannot pay `spent` (short of goods, or the store failed); none when it can.
  std::optional<Reason> cannot_pay(int64_t role_id, const std::vector<service::ItemCredit>& spent) {
    auto goods = WardrobeStore(db()).goods(role_id);
    if (!goods.ok()) return Reason::service_fault;
    if (short_of(*goods, spent)) return Reason::short_of_goods;
    return std::nullopt;
  }

  // Takes what a change spends and credits what it grants, in the caller's transaction.
  bool trade(int64_t role_id, const std::vector<service::ItemCredit>& spent,
             const std::vector<service::ItemCredit>& granted) {
    // The spend comes first, and when it fails the credit is not attempted. If the credit fails
    // the spend has already been made, so a caller that gets false must leave its transaction
    // uncommitted.
    return WardrobeStore(db()).spend(role_id, spent).ok() && ActivityStore(db()).credit(role_id, granted).ok();
  }

  // ---- The festival and the activity points ---------------------------------------------

  Answer<service::FestivalState> festival_state(const service::FestivalStateRequest& req) {
    auto role = s_.operate_role(req.session, req.zone_id);
    if (!role.ok()) return role.reason();
    const FestivalGamesRules* r = rules();
    if (!r || !pay_ended_rankings(*r).ok()) return Reason::service_fault;
    auto runs = OperateStore(db()).runs_at(now_s());
    if (!runs.ok()) return Reason::service_fault;
    service::FestivalState out;
    for (const service::OperateRun& run : *runs) {
      // A run can be listed with day 0: it is still open, but its counted festival days are over.
      if (is_section_type(run.type)) out.open.push_back({run.type, run.sub_id, run.start, run.end, festival_day(run)});
    }
    return out;
  }

  // The role's daily points of each service day of the run so far.
  Result<int64_t> active_points(const Call& c) {
    // Gives the current second while the run is on and the run's last second afterwards. With an
    // end of 1000, now = 400 gives min(1000, 401) - 1 = 400, and now = 5000 gives 999. Points
    // earned after the end are therefore left out unless they fall on that same last day.
    const int64_t last = std::min(c.run.end, now_s() + 1) - 1;
    std::vector<int64_t> days;
    // Days are stored as "YYYY-MM-DD" text, whose alphabetical order is also date order, so plain
    // comparisons select the range. A day without a row adds no entry to the list; the daily
    // values go to the rule one by one and not as a sum.
    auto st = each_row(db().prepare("SELECT points FROM festival_active_points WHERE role_id = ? AND day >= ?"
                                    " AND day <= ? ORDER BY day",
                                    {c.role.id, date_at(c.run.start, s_.settings_.utc_offset_minutes),
                                     date_at(last, s_.settings_.utc_offset_minutes)}),
                       [&](const platform::SqlStatement& s) { days.push_back(s.column_int(0)); });
    if (!st.ok()) return st.error();
    return fg::festival_active_points(days);
  }

  Result<service::ActiveState> active(const Call& c) {
    service::ActiveState out;
    auto points = active_points(c);
    // The second read happens only if the first succeeded; otherwise its error is carried forward
    // in the type of the next result. One test of the last result then covers the whole chain, and
    // the values are unwrapped only after it. The cake and climb states use the same pattern.
    auto rows = points.ok() ? claimed(c, kActiveTable) : Result<std::vector<int64_t>>(points.error());
    if (!rows.ok()) return rows.error();
    out.points = *points;
    out.claimed = std::move(*rows);
    return out;
  }

  Answer<service::ActiveState> active_state(const service::FestivalGamesRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kActiveLadderType, true);
    if (!c.ok()) return c.reason();
    auto st = active(c.value());
    if (!st.ok()) return Reason::service_fault;
    return std::move(*st);
  }

  // ---- Cake -----------------------------------------------------------------------------

  Result<service::CakeState> cake(const Call& c) {
    service::CakeState out;
    auto grams = counter(c, kCakeCounter);
    auto cakes = grams.ok() ? counter(c, kCakesCounter) : grams;
    auto rows = cakes.ok() ? claimed(c, kCakeTable) : Result<std::vector<int64_t>>(cakes.error());
    auto place = rows.ok() ? standing(c) : Result<service::FestivalStanding>(rows.error());
    if (!place.ok()) return place.error();
    out.grams = *grams;
    out.cakes = *cakes;
    out.claimed = std::move(*rows);
    out.standing = *place;
    return out;
  }

  Answer<service::CakeState> cake_state(const service::FestivalGamesRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCakeType, true);
    if (!c.ok()) return c.reason();
    auto st = cake(c.value());
    if (!st.ok()) return Reason::service_fault;
    return std::move(*st);
  }

  // Hands in one order. Everything that can be refused is checked before the transaction opens,
  // and then goods, rewards and both counters change together or not at all.
  Answer<service::CakeChange> cake_hand_in(const service::CakeHandInRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCakeType);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const fg::CakeOrder* order = fg::find_cake_order(k.rules->tables.cake_orders, req.order);
    if (!order) return Reason::unknown_id;
    // The amount is fixed at one order per request, which is why the cake counter below rises by
    // exactly 1 while the grams rise by whatever the order gives.
    auto hand = fg::cake_hand_in(*order, 1);
    if (!hand.ok()) return Reason::bad_request;
    service::CakeChange change;
    change.spent = credits(hand->take);
    change.granted = credits(hand->pay);
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    auto grams = counter(k, kCakeCounter);
    auto cakes = grams.ok() ? counter(k, kCakesCounter) : grams;
    if (!cakes.ok()) return Reason::service_fault;
    int64_t grams_after = 0;
    // A total that would not fit in 64 bits is refused instead of wrapping to a negative value,
    // which would ruin the role's place in the ranking. Nothing has been spent yet at this point.
    if (__builtin_add_overflow(*grams, hand->grams, &grams_after)) return Reason::at_cap;
    OperateStore os(db());
    const int64_t now = now_s();
    SqlTransaction tx(db());
    if (!tx.started().ok() || !trade(k.role.id, change.spent, change.granted) ||
        !os.set_counter(k.role.id, k.run.sub_id, kCakeCounter, grams_after, now).ok() ||
        !os.set_counter(k.role.id, k.run.sub_id, kCakesCounter, *cakes + 1, now).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    // Read again after the commit, so the answer carries the new totals together with the place
    // they now give.
    auto st = cake(k);
    if (!st.ok()) return Reason::service_fault;
    change.state = std::move(*st);
    return change;
  }

  // ---- Card flip ------------------------------------------------------------------------

  // The role's board as stored: of festival day `day`, or a new day's first board.
  struct Board {
    int32_t day = 0;
    int32_t board = 0;
    int32_t resets = 0;
    std::vector<size_t> opened;  // slots of the board's prizes, in the order opened
  };
  // Loads the stored board if it belongs to the call's festival day, and otherwise builds a fresh
  // one in memory. Nothing is written here: an old row stays until put_board replaces it after a
  // flip or reset.
  Result<Board> board(const Call& c) {
    Board out;
    bool found = false;
    auto st = each_row(db().prepare("SELECT day, board, resets, opened FROM festival_cards WHERE role_id = ?"
                                    " AND sub_id = ?",
                                    {c.role.id, static_cast<int64_t>(c.run.sub_id)}),
                       [&](const platform::SqlStatement& s) {
                         found = true;
                         out.day = static_cast<int32_t>(s.column_int(0));
                         out.board = static_cast<int32_t>(s.column_int(1));
                         out.resets = static_cast<int32_t>(s.column_int(2));
                         const std::string text = s.column_text(3);
                         for (size_t i = 0; i < text.size(); ++i) {
                           // Each character is one slot, so "402" means slot 4 was opened first,
                           // then 0, then 2. Anything that is not a digit is skipped.
                           if (text[i] >= '0' && text[i] <= '9') out.opened.push_back(static_cast<size_t>(text[i] - '0'));
                         }
                       });
    if (!st.ok()) return st.error();
    // Opened slots and the reset count do not carry over. A row of day 2 with three resets, read
    // on day 3, gives no resets and nothing open. After the run has ended the day is 0, so the
    // board comes back empty whatever was stored.
    if (!found || out.day != c.day) {
      // A new festival day starts over on its first board.
      out = Board{};
      out.day = c.day;
      if (c.day > 0) {
        const fg::CardBoardRow* first = fg::board_of(c.rules->tables.card_boards, c.day, 0);
        // Board id 0 stands for a day with no board in the tables. When no row has that id, the
        // state shows no prizes or prices and a flip answers service_fault.
        out.board = first ? first->id : 0;
      }
    }
    return out;
  }

  // Writes the whole board over the previous one, including its day, which board() compares on the
  // next read. The slots are joined without a separator, so every slot must stay below 10 to be
  // read back correctly.
  Status put_board(const Call& c, const Board& b) {
    std::string opened;
    for (size_t slot : b.opened) opened += std::to_string(slot);
    return db().exec("INSERT OR REPLACE INTO festival_cards (role_id, sub_id, day, board, resets, opened)"
                     " VALUES (?, ?, ?, ?, ?, ?)",
                     {c.role.id, static_cast<int64_t>(c.run.sub_id), static_cast<int64_t>(b.day),
                      static_cast<int64_t>(b.board), static_cast<int64_t>(b.resets), opened});
  }

  const fg::CardBoardRow* board_row(const Call& c, int32_t id) const {
    return fg::find_board(c.rules->tables.card_boards, id);
  }

  static std::optional<int64_t> price_of(const std::optional<common::ItemCount>& price) {
    if (!price) return std::nullopt;
    return price->count;
  }

  // Turns a stored board into the client's view by looking prizes up in the tables, since only
  // slot numbers are stored. Changing the order of a board's prizes in the tables would therefore
  // change what already opened cards show.
  service::CardState card_of(const Call& c, const Board& b) const {
    service::CardState out;
    out.day = b.day;
    out.board = b.board;
    out.resets = b.resets;
    const fg::CardBoardRow* row = board_row(c, b.board);
    if (row) {
      out.show = row->show;
      for (size_t slot : b.opened) {
        // A stored slot beyond the board's current prizes is left out of the view, but it still
        // counts as open for the price below.
        if (slot < row->best_item.size()) {
          const fg::WeightedItem& w = row->best_item[slot];
          out.opened.push_back({static_cast<int32_t>(slot), w.item_id, w.count});
        }
      }
    }
    if (b.day > 0 && row) {
      const size_t open = b.opened.size();
      // Priced by the number of cards already open, exactly as card_flip does it, so the price
      // shown is the price charged. Either price stays empty when the tables have none.
      out.flip_gold = price_of(fg::flip_price(c.rules->tables.card_prices, open, fg::CardCurrency::gold));
      out.flip_coupon = price_of(fg::flip_price(c.rules->tables.card_prices, open, fg::CardCurrency::coupon));
      // Asks for the price of the next reset, not the last one: after two resets the lookup is for
      // number 3. card_reset uses the same number when it charges.
      out.reset_gold = fg::reset_price(c.rules->tables.card_resets, b.resets + 1);
    }
    return out;
  }

  Answer<service::CardState> card_state(const service::FestivalGamesRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCardFlipType, true);
    if (!c.ok()) return c.reason();
    auto b = board(c.value());
    if (!b.ok()) return Reason::service_fault;
    return card_of(c.value(), *b);
  }

  // Charges for one card, draws it and stores it as open in a single transaction. The price
  // depends on how many cards are open and on the chosen currency, while the prize comes from the
  // slots that remain on the board.
  Answer<service::CardChange> card_flip(const service::CardFlipRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCardFlipType);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    if (k.day == 0) return Reason::not_running;  // the festival's seven days are over
    auto b = board(k);
    if (!b.ok()) return Reason::service_fault;
    const fg::CardBoardRow* row = board_row(k, b->board);
    if (!row) return Reason::service_fault;
    const auto price = fg::flip_price(k.rules->tables.card_prices, b->opened.size(),
                                      req.coupon ? fg::CardCurrency::coupon : fg::CardCurrency::gold);
    if (!price) return Reason::at_cap;  // all six open
    service::CardChange change;
    change.spent = credits(std::vector<common::ItemCount>{*price});
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    SqlTransaction tx(db());
    if (!tx.started().ok()) return Reason::service_fault;
    // The draw is given the slots already open and comes after every refusal, so a refused flip
    // does not use up a random number. The slot is checked against the prize list before it is
    // used as an index.
    auto slot = fg::draw_card(*row, b->opened, *s_.random_);
    if (!slot.ok() || *slot >= row->best_item.size()) return Reason::service_fault;
    const fg::WeightedItem& prize = row->best_item[*slot];
    change.won = service::CardOpened{static_cast<int32_t>(*slot), prize.item_id, prize.count};
    change.granted = {{prize.item_id, prize.count}};
    // Added before the board is stored and before the answer is built, so both include the new
    // card. It must also come after the draw, which needs the slots as they were.
    b->opened.push_back(*slot);
    if (!trade(k.role.id, change.spent, change.granted) || !put_board(k, *b).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    change.state = card_of(k, *b);
    return change;
  }

  Answer<service::CardChange> card_reset(const service::FestivalGamesRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCardFlipType);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    if (k.day == 0) return Reason::not_running;
    auto b = board(k);
    if (!b.ok()) return Reason::service_fault;
    const auto price = fg::reset_price(k.rules->tables.card_resets, b->resets + 1);
    if (!price) return Reason::at_cap;  // the day's fifty resets are made
    service::CardChange change;
    // A free reset leaves the list empty instead of holding an entry of zero, so nothing is looked
    // for or charged.
    if (*price > 0) change.spent = {{kGold, *price}};
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    // The board is chosen by festival day and reset number, with 0 being the day's first board, so
    // the first reset asks for number 1. If there is no such board the request stops before
    // anything is charged.
    const fg::CardBoardRow* next = fg::board_of(k.rules->tables.card_boards, k.day, b->resets + 1);
    if (!next) return Reason::service_fault;
    b->resets += 1;
    b->board = next->id;
    b->opened.clear();
    SqlTransaction tx(db());
    if (!tx.started().ok() || !trade(k.role.id, change.spent, {}) || !put_board(k, *b).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    change.state = card_of(k, *b);
    return change;
  }

  // ---- Climb ------------------------------------------------------------------------------

  // The role's type-4 items of the run, in force now or not.
  Result<std::vector<fg::ClimbBoost>> boosts(const Call& c, std::vector<int32_t>* items = nullptr) {
    std::vector<fg::ClimbBoost> out;
    auto st = each_row(db().prepare("SELECT item, percent, until FROM festival_climb_boosts WHERE role_id = ?"
                                    " AND sub_id = ? ORDER BY item",
                                    {c.role.id, static_cast<int64_t>(c.run.sub_id)}),
                       [&](const platform::SqlStatement& s) {
                         if (items) items->push_back(static_cast<int32_t>(s.column_int(0)));
                         fg::ClimbBoost b;
                         b.percent = static_cast<int32_t>(s.column_int(1));
                         b.until = s.column_int(2);
                         out.push_back(b);
                       });
    if (!st.ok()) return st.error();
    return out;
  }

  Result<service::ClimbState> climb(const Call& c) {
    service::ClimbState out;
    std::vector<int32_t> items;
    auto held = boosts(c, &items);
    auto height = held.ok() ? counter(c, kClimbCounter) : Result<int64_t>(held.error());
    auto rows = height.ok() ? claimed(c, kClimbTable) : Result<std::vector<int64_t>>(height.error());
    auto place = rows.ok() ? standing(c) : Result<service::FestivalStanding>(rows.error());
    if (!place.ok()) return place.error();
    const int64_t now = now_s();
    for (size_t i = 0; i < held->size(); ++i) {
      const fg::ClimbBoost& b = (*held)[i];
      // The end second is exclusive: a boost until 1000 still shows at 999 and is gone at 1000.
      if (b.until > now) out.boosts.push_back({items[i], b.percent, b.until});
    }
    out.height = *height;
    out.claimed = std::move(*rows);
    out.standing = *place;
    return out;
  }

  Answer<service::ClimbState> climb_state(const service::FestivalGamesRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kClimbType, true);
    if (!c.ok()) return c.reason();
    auto st = climb(c.value());
    if (!st.ok()) return Reason::service_fault;
    return std::move(*st);
  }

  // Uses up one item, which either starts a boost or adds metres to the climb. A boost item leaves
  // the height and the metres of the answer untouched, and works only through later uses.
  Answer<service::ClimbChange> climb_use(const service::ClimbUseRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kClimbType);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const fg::ClimbItemRow* item = nullptr;
    for (const fg::ClimbItemRow& r : k.rules->tables.climb_items) {
      if (r.id == req.item) item = &r;
    }
    if (!item) return Reason::unknown_id;
    service::ClimbChange change;
    change.spent = {{item->id, 1}};
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    const int64_t now = now_s();
    auto held = boosts(k);
    auto height = held.ok() ? counter(k, kClimbCounter) : Result<int64_t>(held.error());
    if (!height.ok()) return Reason::service_fault;
    SqlTransaction tx(db());
    // The item is taken before its effect is worked out, so each failure below must return without
    // reaching the commit.
    if (!tx.started().ok() || !WardrobeStore(db()).spend(k.role.id, change.spent).ok()) return Reason::service_fault;
    if (item->type == fg::kBoostType) {
      const fg::ClimbBoost b = fg::boost_of(*item, now).value_or(fg::ClimbBoost{});
      // The row is written per role, run and item, so using the same item again replaces its
      // percent and end time instead of adding a second boost. Boosts from different items are
      // kept side by side.
      if (!db().exec("INSERT OR REPLACE INTO festival_climb_boosts (role_id, sub_id, item, percent, until)"
                     " VALUES (?, ?, ?, ?, ?)",
                     {k.role.id, static_cast<int64_t>(k.run.sub_id), static_cast<int64_t>(item->id),
                      static_cast<int64_t>(b.percent), b.until})
               .ok()) {
        return Reason::service_fault;
      }
    } else {
      // Only a boost in force at this second counts, and the list was read before this use. The
      // height gains exactly the metres reported in the answer.
      change.metres = fg::climb_metres(*item, fg::boost_in_force(*held, now)).value_or(0);
      int64_t after = 0;
      if (__builtin_add_overflow(*height, change.metres, &after)) return Reason::at_cap;
      if (!OperateStore(db()).set_counter(k.role.id, k.run.sub_id, kClimbCounter, after, now).ok()) {
        return Reason::service_fault;
      }
    }
    if (!tx.commit().ok()) return Reason::service_fault;
    auto st = climb(k);
    if (!st.ok()) return Reason::service_fault;
    change.state = std::move(*st);
    return change;
  }

  // ---- Ladders by operate_claim -------------------------------------------------------------

  std::optional<Answer<service::PrizeChange>> claim(const service::PrizeClaimRequest& req) {
    // Each ladder table, the run type it belongs to and the value it counts.
    int32_t type = 0;
    if (req.table == kActiveTable) {
      type = fg::kActiveLadderType;
    } else if (req.table == kCakeTable) {
      type = fg::kCakeType;
    } else if (req.table == kClimbTable) {
      type = fg::kClimbType;
    } else {
      return std::nullopt;
    }
    // Ended runs are not allowed here, so a reward that was reached but not claimed by the run's
    // last second is refused with not_running.
    auto c = call(req.session, req.zone_id, req.sub_id, type);
    if (!c.ok()) return Answer<service::PrizeChange>(c.reason());
    const Call& k = c.value();
    const std::vector<common::LadderRow>& ladder =
        type == fg::kActiveLadderType ? k.rules->active_ladder
                                      : (type == fg::kCakeType ? k.rules->cake_ladder : k.rules->climb_ladder);
    const common::LadderRow* row = nullptr;
    for (const common::LadderRow& r : ladder) {
      // The request names a row by its threshold, not by its position. Claiming row 100 looks for
      // the row with threshold 100 and then needs a value of at least 100.
      if (r.threshold == req.row) row = &r;
    }
    if (!row) return Answer<service::PrizeChange>(Reason::unknown_id);
    // Activity points are worked out from the daily rows on each call, while the other two ladders
    // read a stored counter of the run.
    auto value = type == fg::kActiveLadderType ? active_points(k)
                                               : counter(k, type == fg::kCakeType ? kCakeCounter : kClimbCounter);
    if (!value.ok()) return Answer<service::PrizeChange>(Reason::service_fault);
    if (*value < row->threshold) return Answer<service::PrizeChange>(Reason::not_reached);
    OperateStore os(db());
    auto taken = os.claimed(k.role.id, k.run.sub_id, req.table, req.row, "");
    if (!taken.ok()) return Answer<service::PrizeChange>(Reason::service_fault);
    if (*taken) return Answer<service::PrizeChange>(Reason::already_claimed);
    service::PrizeChange change;
    change.granted = credits(row->reward);
    SqlTransaction tx(db());
    // The claim record and the reward are committed together, so a reward is not kept without its
    // record, nor a record without its reward.
    if (!tx.started().ok() || !os.add_claim(k.role.id, k.run.sub_id, req.table, req.row, "").ok() ||
        !ActivityStore(db()).credit(k.role.id, change.granted).ok() || !tx.commit().ok()) {
      return Answer<service::PrizeChange>(Reason::service_fault);
    }
    change.state.type = type;
    return Answer<service::PrizeChange>(std::move(change));
  }

  // ---- Festival-day notices -------------------------------------------------------------------

  void send_day_notices(int64_t from, int64_t to) {
    auto runs = OperateStore(db()).all_runs();
    if (!runs.ok()) return;
    for (const service::OperateRun& run : *runs) {
      if (!is_section_type(run.type)) continue;
      const int64_t first = day_of(run.start);
      for (int32_t d = 1; d <= fg::kFestivalDays; ++d) {
        // Day 1 begins when the run opens, which may be in the middle of a service day; later days
        // begin at the start of theirs. A run opening at noon on service day 100 begins day 2 at
        // the first second of day 101.
        const int64_t begins = d == 1 ? run.start : day_start(first + d - 1);
        // A day that would begin at or after the run's end is not announced, so a run shorter than
        // the festival sends fewer notices.
        if (begins >= run.end || begins <= from || begins > to) continue;
        // Goes only to the roles held in entered_levels_ at this moment. Nothing is stored for the
        // others, who can read the current day from festival_state.
        for (const auto& entered : s_.entered_levels_) {
          s_.notices_.send(service::Notice{entered.first, service::FestivalDayBegun{run.type, run.sub_id, d}});
        }
      }
    }
  }

 private:
  // Dereferences the store without a check, so the service must have one before a desk does any
  // work.
  platform::SqliteDb& db() { return *s_.store_->db(); }
  // Every time check in the desk reads the scheduler's clock, not the system time, so runs, boosts
  // and notices agree on what "now" is.
  int64_t now_s() const { return s_.scheduler_.clock().unix_seconds(); }

  LocalGameService& s_;
};

// ---- The requests ------------------------------------------------------------------------------

void LocalGameService::festival_state(const service::FestivalStateRequest& request,
                                      service::Callback<service::FestivalState> done) {
  // Each request gets its own short-lived desk, which finishes the work before answer is handed
  // the result and the callback. The handlers below follow the same form.
  answer(FestivalGamesDesk(*this).festival_state(request), std::move(done));
}
void LocalGameService::active_state(const service::FestivalGamesRequest& request,
                                    service::Callback<service::ActiveState> done) {
  answer(FestivalGamesDesk(*this).active_state(request), std::move(done));
}
void LocalGameService::cake_state(const service::FestivalGamesRequest& request,
                                  service::Callback<service::CakeState> done) {
  answer(FestivalGamesDesk(*this).cake_state(request), std::move(done));
}
void LocalGameService::cake_hand_in(const service::CakeHandInRequest& request,
                                    service::Callback<service::CakeChange> done) {
  answer(FestivalGamesDesk(*this).cake_hand_in(request), std::move(done));
}
void LocalGameService::card_state(const service::FestivalGamesRequest& request,
                                  service::Callback<service::CardState> done) {
  answer(FestivalGamesDesk(*this).card_state(request), std::move(done));
}
void LocalGameService::card_flip(const service::CardFlipRequest& request, service::Callback<service::CardChange> done) {
  answer(FestivalGamesDesk(*this).card_flip(request), std::move(done));
}
void LocalGameService::card_reset(const service::FestivalGamesRequest& request,
                                  service::Callback<service::CardChange> done) {
  answer(FestivalGamesDesk(*this).card_reset(request), std::move(done));
}
void LocalGameService::climb_state(const service::FestivalGamesRequest& request,
                                   service::Callback<service::ClimbState> done) {
  answer(FestivalGamesDesk(*this).climb_state(request), std::move(done));
}
void LocalGameService::climb_use(const service::ClimbUseRequest& request, service::Callback<service::ClimbChange> done) {
  answer(FestivalGamesDesk(*this).climb_use(request), std::move(done));
}

std::optional<service::Answer<service::PrizeChange>> LocalGameService::festival_games_claim(
    const service::PrizeClaimRequest& request) {
  return FestivalGamesDesk(*this).claim(request);
}

// The section sells nothing: every purchase is another section's.
std::optional<service::Answer<service::PrizeChange>> LocalGameService::festival_games_buy(
    const service::PrizeBuyRequest&) {
  return std::nullopt;
}

void LocalGameService::send_festival_day_notices(int64_t from, int64_t to) {
  // Without a store there are no runs to read, and a window that is empty or runs backwards holds
  // no beginnings.
  if (!store_ || to <= from) return;
  FestivalGamesDesk(*this).send_day_notices(from, to);
}

}  // namespace court::localservice
