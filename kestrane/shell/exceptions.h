// The program's own exceptions, on the framework's exception class. They are
// used inside the user-interface layer only and never cross a library
// interface.
#pragma once

#include <cstdint>

#include "platform/fw/exception.h"

// An index beyond an array bound, a check value that stays stale, bad layout
// values, a failed style-list lookup.
class ABoundaryException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(ABoundaryException)
  public:
    const char *What() const override;
};

// A failed platform call, with its error code.
class AWindowsException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(AWindowsException)
  public:
    AWindowsException() = default;
    explicit AWindowsException(uint32_t error) : error_(error) {}
    uint32_t Error() const { return error_; }
    const char *What() const override;

  private:
    uint32_t error_ = 0;
};

[[noreturn]] void ThrowBoundaryException();
