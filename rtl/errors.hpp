// The error classes of the run. Each error is raised where it is detected and caught only by the
// entry point, which writes the failure report from its class name, message and place.
#pragma once

#include <cstdint>
#include <string_view>

namespace polar {

class Exception {
 public:
  Exception(std::string_view message, std::uint32_t place);
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  virtual ~Exception() = default;

  // The class name exactly as the failure report prints it.
  [[nodiscard]] virtual std::string_view ClassName() const { return "Exception"; }
  [[nodiscard]] std::string_view Message() const { return {message_, length_}; }
  // Where the error was raised, as an offset into the program's loaded image.
  [[nodiscard]] std::uint32_t Place() const { return place_; }

 protected:
  void SetMessage(std::string_view message);

 private:
  // Held inline, so that raising an error needs no memory of its own beyond the exception object.
  char message_[48]{};
  std::size_t length_ = 0;
  std::uint32_t place_ = 0;
};

// The I/O result of a console operation: 0 for success, or the code of its failure with the message
// that code selects. The whole rule (which failures take a code of the message table, which keep
// the operating system's number with "I/O error N", the message of each) is in rtl/errors.cpp.
class IoResult {
 public:
  // Success.
  constexpr IoResult() = default;
  // A failure the program itself finds, by its code in the message table.
  static constexpr IoResult OfCode(int code) { return IoResult(code, true); }
  // A failure the operating system reported as `errnum`: the table's code where the error has a
  // natural match there, otherwise its own number, whose message is then always "I/O error N",
  // even where N is also one of the table's codes (EIO is 5, for instance).
  static IoResult OfOsError(int errnum);

  [[nodiscard]] constexpr bool Failed() const { return code_ != 0; }
  [[nodiscard]] constexpr int Code() const { return code_; }
  // Whether the code is the table's, not the system's own number of "I/O error N".
  [[nodiscard]] constexpr bool InTable() const { return in_table_; }
  // The message, written into `buffer` where it is not a fixed text.
  std::string_view Message(char (&buffer)[32]) const;

  friend constexpr bool operator==(IoResult, IoResult) = default;

 private:
  constexpr IoResult(int code, bool in_table) : code_(code), in_table_(in_table) {}

  int code_ = 0;
  bool in_table_ = false;  // the message is the table's, not "I/O error N"
};

// The failures the program itself leaves pending.
inline constexpr IoResult kReadBeyondEnd = IoResult::OfCode(100);
inline constexpr IoResult kInvalidNumericInput = IoResult::OfCode(106);

// A console operation that failed; its I/O result code selected the message.
class EInOutError : public Exception {
 public:
  EInOutError(IoResult result, std::uint32_t place);
  [[nodiscard]] std::string_view ClassName() const override { return "EInOutError"; }
  [[nodiscard]] int Code() const { return code_; }

 private:
  int code_;
};

class EExternal : public Exception {
 public:
  using Exception::Exception;
  [[nodiscard]] std::string_view ClassName() const override { return "EExternal"; }
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
  [[nodiscard]] std::string_view ClassName() const override { return "EMathError"; }
};

// A division by zero. No formula of the run divides by zero today: the azimuth forms dY / dX only
// off the Y axis (dX = 0 with dY = 0 is 0 / 0, an invalid operation), and the mean divides by 2. The
// class completes the tree the failure report names, and Store raises it should a formula ever set
// the division-by-zero flag (dY / dX on the Y axis would, without the azimuth's axis rule).
class EZeroDivide : public EMathError {
 public:
  explicit EZeroDivide(std::uint32_t place) : EMathError("Floating point division by zero", place) {}
  [[nodiscard]] std::string_view ClassName() const override { return "EZeroDivide"; }
};

class EInvalidOp : public EMathError {
 public:
  explicit EInvalidOp(std::uint32_t place) : EMathError("Invalid floating point operation", place) {}
  [[nodiscard]] std::string_view ClassName() const override { return "EInvalidOp"; }
};

class EOverflow : public EMathError {
 public:
  explicit EOverflow(std::uint32_t place) : EMathError("Floating point overflow", place) {}
  [[nodiscard]] std::string_view ClassName() const override { return "EOverflow"; }
};

}  // namespace polar
