// The prize tables as shipped, read once for the tests that decide by them.
#pragma once

#include <gtest/gtest.h>

#include "common/data_manager.h"
#include "modules/prize_draws/prize_draws_cfg.h"

namespace court::modules::prize_draws::testing {

inline const PrizeDrawsCfg& shipped_cfg() {
  static const PrizeDrawsCfg c = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto r = PrizeDrawsCfg::load(data);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().format());
    return r.ok() ? std::move(*r) : PrizeDrawsCfg{};
  }();
  return c;
}

}  // namespace court::modules::prize_draws::testing
