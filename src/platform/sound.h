// Sound playback by sound number (the `sound` statements of dialogue scripts), and the
// stand-in that records what it is asked to play.
#pragma once

#include <cstdint>
#include <vector>

namespace court::platform {

class Sound {
 public:
  virtual ~Sound() = default;
  // Starts sound `number`; playback runs on its own and reports nothing.
  virtual void play(int32_t number) = 0;
};

// Plays nothing; keeps the numbers in the order asked.
class StandInSound final : public Sound {
 public:
  void play(int32_t number) override { played_.push_back(number); }
  const std::vector<int32_t>& played() const { return played_; }

 private:
  std::vector<int32_t> played_;
};

}  // namespace court::platform
