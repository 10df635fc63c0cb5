// Runs a shell command line for the command tests: its exit status and what it wrote
// (standard output and standard error together).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace court::testing {

struct Ran {
  int status = -1;
  std::string output;
};

// `command` as `sh -c` runs it, with standard error joined to the output.
inline Ran run_shell(const std::string& command) {
  Ran r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace court::testing
