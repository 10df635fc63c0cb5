// Injected random sources. The seeded source gives the same sequence on every
// machine (its generator and its reduction to a range are our own), so a weighted
// draw is reproducible in a test.
#pragma once

#include <cstdint>
#include <string>

namespace court {

class Random {
 public:
  virtual ~Random() = default;
  // Uniform in [0, bound); 0 for a bound of 0 or 1.
  virtual uint64_t below(uint64_t bound) = 0;
  // `n` random bytes (for secrets and salts use the platform's secure source).
  virtual std::string bytes(size_t n);
};

// splitmix64 with rejection sampling: portable and reproducible.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint64_t below(uint64_t bound) override;
  uint64_t next();

 private:
  uint64_t state_;
};

// The operating system's secure source (getrandom); for secrets and salts.
class SecureRandom final : public Random {
 public:
  uint64_t below(uint64_t bound) override;
  std::string bytes(size_t n) override;
};

}  // namespace court
