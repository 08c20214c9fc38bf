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

// A console operation that failed; the I/O result code selected the message. An operating system
// error with no match in the message table keeps its own number as the code, and its message is
// always "I/O error N", even where N is also one of the table's codes (EIO is 5, for instance).
class EInOutError : public Exception {
 public:
  EInOutError(int code, std::uint32_t place, bool unmatched_os_error = false);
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

// I/O result codes that the program itself leaves pending.
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kInvalidNumericInput = 106;

// The I/O result code for a failure the operating system reported with error number `errnum`:
// the codes of the message table where the error has a natural match, the number itself otherwise.
int IoResultCode(int errnum);
// Whether `errnum` has such a natural match.
bool HasTableCode(int errnum);

// The offset of a code address into the loaded program image, as the failure report shows it.
std::uint32_t ImageOffset(const void* address);

}  // namespace polar
