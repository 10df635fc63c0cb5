// The notice board and the user agreement of the local service. The agreement is
// seeded with a short text of our own the first time it is asked for.
#include "localservice/local_game_service.h"
#include "modules/board/board_rules.h"

namespace court::localservice {

using service::Answer;
using service::Reason;

namespace {

// Serves the notices and the agreement to players and lets the operator change both. Reading the
// agreement may write: do_agreement fills an empty table with version 1 for both regions before it
// selects the text. operator_set_agreement goes through do_agreement for that reason before it
// compares versions. The player's requests answer with a bare reason, while the operator's calls
// return an error text that says what was refused.
constexpr int64_t kSeedAgreementVersion = 1;

// Whatever is not zh_tw gets the simplified text, so a third region added to the seeding loop
// would need its own branch here.
std::string_view seed_agreement(std::string_view region) {
  if (region == "zh_tw") {
    return "歡迎來到本遊戲。\n"
           "1. 請妥善保管您的帳號與密碼，勿轉借他人。\n"
           "2. 我們只為提供遊戲服務收集必要的資料，並依法保護您的個人資訊。\n"
           "3. 請勿使用外掛或利用漏洞，違者將依規處理。\n"
           "點擊「確 定」即表示您已閱讀並同意本協議。";
  }
  return "欢迎来到本游戏。\n"
         "1. 请妥善保管您的账号与密码，勿转借他人。\n"
         "2. 我们只为提供游戏服务收集必要的资料，并依法保护您的个人信息。\n"
         "3. 请勿使用外挂或利用漏洞，违者将依规处理。\n"
         "点击“确 定”即表示您已阅读并同意本协议。";
}

// Used in two ways: a reader's unknown region falls back to zh_cn, while the operator's is
// refused.
bool known_region(std::string_view region) { return region == "zh_cn" || region == "zh_tw"; }

}  // namespace

void LocalGameService::board_notices(const service::BoardNoticesRequest& request,
                                     service::Callback<std::vector<service::BoardNotice>> done) {
  answer(do_board_notices(request), std::move(done));
}

void LocalGameService::agreement(const service::AgreementRequest& request, service::Callback<service::Agreement> done) {
  answer(do_agreement(request), std::move(done));
}

Answer<std::vector<service::BoardNotice>> LocalGameService::do_board_notices(const service::BoardNoticesRequest&) {
  if (!store_) return Reason::service_fault;
  // The id settles the order of notices with the same date: the higher id comes first.
  auto stmt = store_->db()->prepare("SELECT id, title, body, signer, date FROM board_notices ORDER BY date DESC, id DESC");
  if (!stmt.ok()) return Reason::service_fault;
  std::vector<service::BoardNotice> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return Reason::service_fault;
    // Running out of rows is the normal way out, so an empty board answers an empty list and not a
    // fault.
    if (!*row) return out;
    out.push_back({stmt->column_int(0), stmt->column_text(1), stmt->column_text(2), stmt->column_text(3),
                   stmt->column_int(4)});
  }
}

Answer<service::Agreement> LocalGameService::do_agreement(const service::AgreementRequest& request) {
  if (!store_) return Reason::service_fault;
  const std::string region = known_region(request.region) ? request.region : "zh_cn";
  SqliteDb& db = *store_->db();
  // The count, the seeding and the read share one transaction, and the commit comes after both
  // inserts, so one region is not seeded without the other.
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto any = db.query_int("SELECT count(*) FROM agreements");
  if (!any.ok()) return Reason::service_fault;
  // Only an empty table is seeded; once any version is stored, the built-in text is not written
  // over it.
  if (any->value_or(0) == 0) {
    for (std::string_view r : {"zh_cn", "zh_tw"}) {
      if (!db.exec("INSERT INTO agreements (region, version, body) VALUES (?, ?, ?)",
                   {r, kSeedAgreementVersion, seed_agreement(r)})
               .ok()) {
        return Reason::service_fault;
      }
    }
  }
  // Filled in an inner block so that the statement is gone before the commit.
  service::Agreement out;
  {
    // The newest version; a region without its own text of it reads another region's.
    auto stmt = db.prepare(
        "SELECT version, body FROM agreements WHERE version = (SELECT max(version) FROM agreements)"
        " ORDER BY region = ? DESC, region = 'zh_cn' DESC LIMIT 1",
        {std::string_view(region)});
    if (!stmt.ok()) return Reason::service_fault;
    auto row = stmt->step();
    // The table has at least one row by now, so finding none counts as a fault.
    if (!row.ok() || !*row) return Reason::service_fault;
    // With version 1 in both regions and version 2 only in zh_tw, a zh_cn reader gets version 2 in
    // the zh_tw text, not its own version 1.
    out = {stmt->column_int(0), stmt->column_text(1)};
  }
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

Result<int64_t> LocalGameService::operator_add_board_notice(const service::BoardNotice& notice) {
  namespace rules = modules::board;
  // The texts are checked before the store is touched, and the first failing check decides the
  // error.
  if (auto st = rules::check_label("the title", notice.title, rules::kTitleMaxCells); !st.ok()) return st.error();
  if (auto st = rules::check_label("the signer", notice.signer, rules::kSignerMaxCells); !st.ok()) return st.error();
  if (auto st = rules::check_body("body", notice.body); !st.ok()) return st.error();
  if (!store_) return Error("database: the store is closed");
  SqliteDb& db = *store_->db();
  auto st = db.exec("INSERT INTO board_notices (title, body, signer, date) VALUES (?, ?, ?, ?)",
                    {notice.title, notice.body, notice.signer, notice.unix_date});
  if (!st.ok()) return st.error();
  return db.last_insert_id();
}

Status LocalGameService::operator_remove_board_notice(int64_t id) {
  if (!store_) return Error("database: the store is closed");
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started();
  // Deleting an id that does not exist would succeed without removing a row, so the lookup is what
  // lets the operator hear of a wrong id.
  auto known = db.query_int("SELECT id FROM board_notices WHERE id = ?", {id});
  if (!known.ok()) return known.error();
  if (!known->has_value()) return Error("no notice with id " + std::to_string(id));
  if (auto st = db.exec("DELETE FROM board_notices WHERE id = ?", {id}); !st.ok()) return st;
  return tx.commit();
}

Status LocalGameService::operator_set_agreement(int64_t version, const std::string& region, const std::string& text) {
  if (!known_region(region)) return Error("region: " + region + " is not zh_cn or zh_tw");
  if (version < 1) return Error("version: from 1");
  if (auto st = modules::board::check_body("body", text); !st.ok()) return st;
  // Seeds the first version, so that the staff's version is compared with it.
  if (auto seeded = do_agreement({region}); !seeded.ok()) return Error("database: the agreement cannot be read");
  // The store is open at this point, since do_agreement answers a fault without one.
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started();
  auto current = db.query_int("SELECT max(version) FROM agreements");
  if (!current.ok()) return current.error();
  // Only an older version is refused. With 3 as the current one, 2 fails while 3 and 4 pass; equal
  // versions must pass so that the second region can get its text under the same number.
  if (version < current->value_or(0)) {
    return Error("version " + std::to_string(version) + " is older than the current " +
                 std::to_string(current->value_or(0)));
  }
  auto st = db.exec("INSERT OR REPLACE INTO agreements (region, version, body) VALUES (?, ?, ?)",
                    {std::string_view(region), version, std::string_view(text)});
  if (!st.ok()) return st;
  return tx.commit();
}

}  // namespace court::localservice
