// A fresh temporary folder per test, named after the test and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace court::platform::testing {

// Gives each test a folder of its own below the system's temporary directory and removes it when
// the owning object goes. The name joins a prefix, the running test's name and the process id, so
// a TempDir has to be built while a test is running. Copying is forbidden, since two owners would
// remove the same folder. TempFolder holds one for fixtures to derive from.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix)
      : dir_(std::filesystem::temp_directory_path() /
             (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
              std::to_string(::getpid()))) {
    // Clears what an earlier run with the same name may have left, so a test starts from an empty
    // folder.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempDir() { std::filesystem::remove_all(dir_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  // Writes a file below the folder, creating its parent folders.
  void write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
};

class TempFolder : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { temp_.write(name, text); }
  std::string folder() const { return dir_.string(); }

  TempDir temp_{"court_pf_"};
  // Refers into temp_, so temp_ has to be declared first.
  const std::filesystem::path& dir_ = temp_.path();
};

}  // namespace court::platform::testing
