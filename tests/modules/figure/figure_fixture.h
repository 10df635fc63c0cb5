// Small figure tables written in a test, read through the same readers as shipped ones.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "common/data_manager.h"
#include "modules/figure/shape_data.h"

namespace court::modules::figure::testing {

// The table's name with .tsv added is the source name that error positions show, as in
// fashion_shape_offset.tsv:2:13.
inline common::ConfigTable table(const std::string& name, const std::string& text) {
  auto t = common::parse_table(name, text, name + ".tsv");
  EXPECT_TRUE(t.ok()) << t.error().format();
  return std::move(t).value();
}

struct ShapeTables {
  std::string base = "id:int\tresId:int\trole_type:int\ttype:int\tsex:int\tpieceInfo:str\textLook:str\n";
  std::string pose = "pose:int\tsex:int\tclothes_need:str\tclothes_pose:str\tskin:str\n";
  std::string eye = "id:int\n";
  std::string offset = "path:str\tx:str\ty:int\n";
  std::string rgba = "path:str\n";

  // The strings are parsed afresh on each call, so rows must be appended before it.
  Result<FashionShapeData> load() const {
    return FashionShapeData::from_tables(table("fashion_shape_fashion_base", base), table("fashion_shape_fashion_pose", pose),
                                         table("fashion_shape_fashion_eye", eye), table("fashion_shape_offset", offset),
                                         table("fashion_rgba8888", rgba));
  }
};

}  // namespace court::modules::figure::testing
