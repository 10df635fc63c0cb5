// A purchase receipt checked as the service checks it before it redeems: the signature,
// the team's catalogue row and whether its purchase id was redeemed, over a file that
// holds 100,000 redeemed receipts (target: under 50 us a receipt).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_store.h"
#include "common/data_manager.h"
#include "localservice/charge_service.h"
#include "platform/payment_channel.h"

namespace {

using namespace court;
using namespace court::localservice;

struct Filled : bench::BenchStore {
  std::optional<modules::charge::ChargeCfg> cfg;
  platform::ReceiptKey key;
  std::string receipt;
};

std::string purchase_id(int n) {
  char buf[33];
  std::snprintf(buf, sizeof buf, "%032x", n);
  return buf;
}

Filled& filled() {
  static Filled f = [] {
    Filled out;
    bench::open_bench_store(out, "court_receipt_bench_", "service.db");
    auto key = platform::load_or_make_ticket_key((out.dir / "charge_receipt.key").string());
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto cfg = modules::charge::ChargeCfg::load(data);
    if (!key.ok() || !cfg.ok()) std::abort();
    out.key = *key;
    out.cfg = std::move(cfg).value();
    SqliteDb& db = *out.store->db();
    // The receipts' roles are not what is measured: no role rows are made for them.
    if (!db.exec("PRAGMA foreign_keys = OFF").ok() || !db.begin().ok()) std::abort();
    StoreTreeStore st(db);
    for (int i = 1; i <= 100000; ++i) {
      if (!st.add_receipt(purchase_id(i), 1 + i % 500, "charge_team_test", "velm.dev.1001", 1'767'225'600 + i).ok()) std::abort();
    }
    if (!db.commit().ok()) std::abort();
    out.receipt = platform::sign_receipt(out.key, {"charge_team_test", "velm.dev.1004", 7, purchase_id(200001), 1'767'300'000});
    return out;
  }();
  return f;
}

void BM_ReceiptCheck(benchmark::State& state) {
  Filled& f = filled();
  StoreTreeStore st(*f.store->db());
  for (auto _ : state) {
    platform::ReceiptCheck check = platform::verify_receipt(f.key, f.receipt);
    const auto* product = check.ok ? f.cfg->product(check.receipt.team, check.receipt.product_id) : nullptr;
    auto seen = product ? st.redeemed(check.receipt.purchase_id) : Result<bool>(Error("no product"));
    if (!seen.ok() || *seen) state.SkipWithError("the receipt did not check");
    benchmark::DoNotOptimize(seen);
  }
}
BENCHMARK(BM_ReceiptCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ec;
  std::filesystem::remove_all(filled().dir, ec);
  return 0;
}
