// Reading a generated 2,000-statement dialogue script over and over (prints the time
// of one read).
#include <chrono>
#include <cstdio>
#include <string>

#include "component/story/script.h"

// Builds the script text once outside the clock, parses it 200 times and prints the average; the
// first failed read ends the run with exit code 1.
int main() {
  std::string text = "sound_{res=10003};\nbg_{res=10033};\nnpc_{npcid=10005,anim=\"movein\",dir=2};\n";
  size_t statements = 3;
  // Each pass adds two statements to the opening 3, so 999 passes end at 2001.
  while (statements < 2000) {
    text += "npc_{talk=\"小主，华服大赛每周三、日开赛，六位评委已在殿中等候。\"};\n";
    text += "npc_{anim=\"shutup\"}_sametime;\n";
    statements += 2;
  }
  text += "end";
  constexpr int kRounds = 200;
  size_t read = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    auto s = court::component::story::read_script(text);
    if (!s.ok()) {
      std::fprintf(stderr, "%s\n", s.error().format().c_str());
      return 1;
    }
    read += s->statements.size();
  }
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  // The count comes from the parser, not the generator; 400,000 us over 200 rounds print as 2.000
  // ms.
  std::printf("%zu statements: %.3f ms a read\n", read / kRounds, static_cast<double>(us.count()) / kRounds / 1000.0);
  return 0;
}
