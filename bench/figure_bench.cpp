// Figure benchmarks: loading and checking a full-size part-image offset table (9,770
// entries, generated in the table's form), and composing a 16-slot figure.
// Targets (Release): the table under 8 ms, the figure under 20 µs.
#include <benchmark/benchmark.h>

#include <string>

#include "common/data_manager.h"
#include "modules/figure/figure_parts.h"
#include "modules/figure/shape_data.h"

namespace {

using namespace court;
using namespace court::modules::figure;

// Times two steps of drawing a figure: reading the table of part-image offsets, and composing the
// parts of one dressed role. Each benchmark has its own generated input, built once as text in
// memory and parsed by the same table code, so neither needs the shipped files. The offsets
// benchmark parses its text again in every iteration, whereas the compose benchmark parses its
// tables once and times only compose_role_parts().
constexpr int kEntries = 9770;

// kEntries offset entries in the shipped form: role parts of every kind over garment
// and makeup folders of both sexes, and NPC pictures.
const std::string& offset_text() {
  static const std::string kText = [] {
    const char* kinds[] = {"hair", "headwear", "jewelry", "clothes", "lhand", "rhand", "ornament", "skin", "eye",
                           "lip", "cheek", "eyeshadow", "totem", "eye_big", "brows_big", "pupil_big", "cheek_big",
                           "eyeshadow_big", "totem_big", "brows_high_big"};
    std::string out = "path:str\tx:str\ty:int\n";
    for (int n = 0; n < kEntries; ++n) {
      // Every fiftieth entry is an NPC picture: n = 49, 99 and so on to 9749, 195 in all, leaving
      // 9,575 role parts.
      if (n % 50 == 49) {
        out += "npc/" + std::to_string(10001 + n) + "/npc_1.png\t3.0\t22\n";
        continue;
      }
      std::string kind = kinds[n % 20];
      // The file name uses the kind up to its first underscore, so brows_high_big gives brows; a
      // kind without one is kept whole, because substr accepts npos as a length.
      std::string base = kind.substr(0, kind.find('_'));
      // A kind comes round once in 20 entries and n / 20 grows by one each time, so no path
      // repeats. For n = 54 the entry is role/brows_big/0/20003/brows_1.png with x -96.0 and y 54.
      const int folder = (kind == "hair" || kind == "clothes" || kind == "headwear" ? 10001 : 20001) + n / 20;
      out += "role/" + kind + "/" + std::to_string(n % 2) + "/" + std::to_string(folder) + "/" + base + "_" +
             std::to_string(1 + n % 3) + ".png\t" + std::to_string(n % 300 - 150) + ".0\t" + std::to_string(n % 900) +
             "\n";
    }
    return out;
  }();
  return kText;
}

void BM_LoadOffsets(benchmark::State& state) {
  const std::string& text = offset_text();
  for (auto _ : state) {
    // Parsing is timed along with the reading below, but no file access is, since the text is
    // already in memory.
    auto table = common::parse_table("fashion_shape_offset", text, "fashion_shape_offset.tsv");
    if (!table.ok()) {
      state.SkipWithError(table.error().format().c_str());
      return;
    }
    auto offsets = FashionShapeData::read_offsets(*table);
    // Fewer offsets than entries counts as a failure, so a reader that drops or merges rows cannot
    // pass for a fast one.
    if (!offsets.ok() || offsets->size() != static_cast<size_t>(kEntries)) {
      state.SkipWithError(offsets.ok() ? "entries lost" : offsets.error().format().c_str());
      return;
    }
    benchmark::DoNotOptimize(offsets->size());
  }
}
BENCHMARK(BM_LoadOffsets)->Unit(benchmark::kMillisecond);

// A female figure wearing one item of each part type 1 to 16, every piece with its
// offset (the close-up kinds too), one record with two extra looks.
const FashionShapeData& outfit_data(common::RoleLook& look) {
  // Filled by the initialiser of kData below, so it has to be declared first.
  static common::RoleLook kLook;
  static const FashionShapeData kData = [] {
    std::string base = "id:int\tresId:int\trole_type:int\ttype:int\tsex:int\tpieceInfo:str\textLook:str\n";
    std::string offset = "path:str\tx:str\ty:int\n";
    const char* kinds[17] = {"", "hair", "headwear", "jewelry", "clothes", "lhand", "ornament", "ornament", "ornament",
                             "skin", "eye", "lip", "brows_big", "pupil_big", "cheek", "eyeshadow", "totem"};
    const int slot_digit[17] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3, 5, 6, 7, 8};
    for (int t = 1; t <= 16; ++t) {
      // Makeup ids take their last digit from slot_digit, not from the type: type 9 is 100404 and
      // type 10 is 100401. Their folders follow the type instead, so type 14 has id 100406 and
      // folder 20014, the folder named in the fashion_rgba8888 row below.
      const int id = t <= 8 ? 10400 + t : 100400 + slot_digit[t];
      const int folder = t <= 8 ? id : 20000 + t;
      const std::string pieces = t == 4 ? "{1,500},{2,800},{3,850}" : t == 1 ? "{1,900},{2,200}" : "{1," + std::to_string(400 + t) + "}";
      const std::string ext = t == 4 ? "{10407},{10408}" : "";
      base += std::to_string(id) + "\t" + std::to_string(folder) + "\t1\t" + std::to_string(t) + "\t0\t" + pieces + "\t" + ext + "\n";
      // Types 7 and 8 are left out of the worn list; their ids, 10407 and 10408, appear as the
      // extra looks of the clothes record instead.
      if (t != 7 && t != 8) kLook.worn.emplace_back(t, id);
      std::string kind = kinds[t];
      std::string word = kind.substr(0, kind.find('_'));
      // These counts must match the piece lists above (three for clothes, two for hair, one for
      // the others), or a piece would have no offset. That makes 19 offsets in all.
      for (int p = 1; p <= (t == 4 ? 3 : t == 1 ? 2 : 1); ++p) {
        offset += "role/" + kind + "/0/" + std::to_string(folder) + "/" + word + "_" + std::to_string(p) + ".png\t" +
                  std::to_string(t) + ".0\t" + std::to_string(100 * p) + "\n";
      }
    }
    auto t = [](const char* name, const std::string& text) {
      return std::move(common::parse_table(name, text, std::string(name) + ".tsv")).value();
    };
    // The pose and eye tables have a header and no rows, so this outfit brings no pose or eye
    // records.
    auto data = FashionShapeData::from_tables(
        t("fashion_shape_fashion_base", base),
        t("fashion_shape_fashion_pose", "pose:int\tsex:int\tclothes_need:str\tclothes_pose:str\tskin:str\n"),
        t("fashion_shape_fashion_eye", "id:int\n"), t("fashion_shape_offset", offset),
        t("fashion_rgba8888", "path:str\nres/shape/role/cheek/0/20014/cheek_1.png\n"));
    return std::move(data).value();
  }();
  // Copied on every call, after kData is ready, because only the first call fills kLook.
  look = kLook;
  return kData;
}

void BM_ComposeFigure16(benchmark::State& state) {
  common::RoleLook look;
  const FashionShapeData& data = outfit_data(look);
  // A trial run outside the timed loop: a broken fixture is reported instead of being timed as a
  // small figure.
  if (compose_role_parts(data, look).parts.size() < 16) {
    state.SkipWithError("the outfit does not compose");
    return;
  }
  for (auto _ : state) {
    FigureParts parts = compose_role_parts(data, look);
    benchmark::DoNotOptimize(parts.parts.data());
  }
}
BENCHMARK(BM_ComposeFigure16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
