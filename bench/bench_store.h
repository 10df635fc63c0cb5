// The benchmarks over the local service's store: a store in a fresh folder of its own,
// quick players' rows, and a stop on any failed step while filling it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "localservice/service_store.h"

namespace court::bench {

// A failed step while filling the store leaves nothing worth measuring.
inline void must(const Status& st) {
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    std::abort();
  }
}

struct BenchStore {
  std::filesystem::path dir;  // removed by the benchmark's main when it is done
  std::unique_ptr<localservice::ServiceStore> store;
};

// A store file `file` in a fresh folder named by `prefix` and the process (aborts when it
// does not open).
inline void open_bench_store(BenchStore& out, const std::string& prefix, const std::string& file) {
  out.dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  std::filesystem::remove_all(out.dir);
  std::filesystem::create_directories(out.dir);
  auto store = localservice::ServiceStore::open((out.dir / file).string(), 200);
  if (!store.ok()) {
    std::fprintf(stderr, "the store does not open: %s\n", store.error().format().c_str());
    std::abort();
  }
  out.store = std::move(store).value();
}

// A quick player's account and its role in zone 1, both with id `id`.
inline void add_quick_role(localservice::SqliteDb& db, int64_t id, const std::string& name) {
  must(db.exec("INSERT INTO accounts (id, name, password_hash, quick) VALUES (?, ?, '', 1)",
               {id, std::string_view(name)}));
  must(db.exec("INSERT INTO roles (id, account_id, zone_id, name, career, sex) VALUES (?, ?, 1, ?, 1, 0)",
               {id, id, std::string_view(name)}));
}

}  // namespace court::bench
