// A feature's shipped zh_cn tables as its rules tests read them, loaded once.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "common/data_manager.h"

namespace court::modules::rules_test {

// `Data::load` over the shipped data, once for the test program. A load that fails
// fails the first test that asks, which then sees empty tables.
template <class Data>
const Data& shipped_tables() {
  static const Data kData = [] {
    common::DataManager dm(common::default_data_dir(), Region::zh_cn);
    auto d = Data::load(dm);
    EXPECT_TRUE(d.ok()) << d.error().format();
    return d.ok() ? std::move(d).value() : Data{};
  }();
  return kData;
}

}  // namespace court::modules::rules_test
