// Errors as values: a message with the source position it is about, and Result<T>.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace court {

// Where in a data file something is: path, 1-based line and column (column in
// characters). An empty path means the error is not about a file.
struct SourcePos {
  std::string path;
  int line = 0;
  int column = 0;
};

// A failure a caller can see and print. Never thrown across a layer.
struct Error {
  std::string message;
  SourcePos pos;

  Error() = default;
  explicit Error(std::string msg) : message(std::move(msg)) {}
  Error(std::string msg, SourcePos at) : message(std::move(msg)), pos(std::move(at)) {}

  // "path:line:column: error: message", or "error: message" without a file.
  std::string format() const {
    if (pos.path.empty()) return "error: " + message;
    return pos.path + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) +
           ": error: " + message;
  }
};

// A value or an Error. Check ok() before value().
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { assert(!ok()); return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Result of an operation that yields nothing but may fail.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}  // NOLINT
  static Status success() { return {}; }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { assert(!ok()); return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace court
