// The benchmarks through the local service: a service on a file in a fresh folder of
// its own, a quick player's role signed in, and requests answered by ticking the
// scheduler.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "base/clock.h"
#include "engine/scheduler.h"
#include "localservice/local_game_service.h"

namespace court::bench {

// A failed step while setting up leaves nothing worth measuring.
inline void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what);
    std::abort();
  }
}

struct ServiceRig {
  ManualClock clock;
  engine::Scheduler scheduler{clock};
  std::filesystem::path dir;  // removed by the benchmark's main when it is done
  std::unique_ptr<localservice::LocalGameService> service;
  std::string session;
  int64_t role_id = 0;

  // A request's answer; aborts when none comes within 1,000 ticks.
  template <class T, class Req>
  service::Answer<T> ask(void (service::GameService::*request)(const Req&, service::Callback<T>), const Req& req) {
    std::optional<service::Answer<T>> got;
    (service.get()->*request)(req, [&](const service::Answer<T>& a) { got = a; });
    for (int i = 0; i < 1000 && !got; ++i) scheduler.tick();
    must(got.has_value(), "an answer");
    return *got;
  }

  // Closes the service and removes its folder (at the end of the benchmark's main).
  void close() {
    service.reset();
    std::filesystem::remove_all(dir);
  }
};

// Opens the service on "service.db" in a fresh folder named by `prefix` and the process
// (with `seed` for its random draws when given), then signs in a quick player and creates its
// role `role_name` in zone 1.
inline localservice::LocalServiceSettings open_service_with_role(ServiceRig& r, const std::string& prefix,
                                                                 const std::string& role_name,
                                                                 std::optional<uint64_t> seed = std::nullopt) {
  r.dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  std::filesystem::remove_all(r.dir);
  std::filesystem::create_directories(r.dir);
  localservice::LocalServiceSettings s;
  s.database_path = (r.dir / "service.db").string();
  s.hash_cost = localservice::HashCost::lowest();
  s.random_seed = seed;
  r.service = std::make_unique<localservice::LocalGameService>(r.scheduler, s);
  must(!r.service->store_error().has_value(), "opening the service");
  auto login = r.ask(&service::GameService::quick_login, service::QuickLoginRequest{std::string(64, 'd')});
  must(login.ok(), "quick login");
  r.session = login.value().session;
  must(r.ask(&service::GameService::enter_zone, service::EnterZoneRequest{r.session, 1}).ok(), "entry");
  auto role = r.ask(&service::GameService::create_role, service::CreateRoleRequest{r.session, 1, 1, 0, role_name});
  must(role.ok(), "the role");
  r.role_id = role.value().id;
  return s;
}

}  // namespace court::bench
