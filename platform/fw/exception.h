// The framework's exceptions: a base class on the root object and the kinds
// the framework raises (a missing resource, memory exhausted, a refusal the
// user was already told about, and a generic failure). Each carries a cause:
// a number that says more about what went wrong (0 when nothing more is
// known). Exceptions are thrown by value and caught by reference; they stay
// inside the program's user-interface layer and never cross a library
// interface of the data layer.
#pragma once

#include <cstdint>

#include "platform/fw/object.h"

// Causes the framework itself gives; callers may pass numbers of their own.
enum FwExceptionCause : int32_t {
    FW_CAUSE_NONE = 0,
    FW_CAUSE_GENERIC = 1,       // something failed, nothing more is known
    FW_CAUSE_BAD_ARGUMENT = 2,  // a caller passed something unusable
    FW_CAUSE_NOT_FOUND = 3,     // a resource or object that was asked for is missing
    FW_CAUSE_NO_MEMORY = 4,     // an allocation failed
    FW_CAUSE_REFUSED = 5,       // the user refused, or input was refused after the user was told
    FW_CAUSE_WINDOW_FAILED = 6, // a window could not be made
};

class KST_EXPORT FwException : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwException)
  public:
    FwException() = default;
    explicit FwException(int32_t cause) : cause_(cause) {}
    // A short description for traces; never shown to the user as is.
    virtual const char *What() const;
    int32_t GetCause() const { return cause_; }

  private:
    int32_t cause_ = FW_CAUSE_NONE;
};

class KST_EXPORT FwResourceException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(FwResourceException)
  public:
    FwResourceException() : FwException(FW_CAUSE_NOT_FOUND) {}
    const char *What() const override;
};

class KST_EXPORT FwMemoryException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(FwMemoryException)
  public:
    FwMemoryException() : FwException(FW_CAUSE_NO_MEMORY) {}
    const char *What() const override;
};

// A refusal: the code that throws it has already told the user why (or the
// user cancelled), so whoever catches it shows nothing more. A dialog step
// that ends in it keeps the dialog open.
class KST_EXPORT FwUserException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(FwUserException)
  public:
    FwUserException() : FwException(FW_CAUSE_REFUSED) {}
    explicit FwUserException(int32_t cause) : FwException(cause) {}
    const char *What() const override;
};

class KST_EXPORT FwGenericException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(FwGenericException)
  public:
    FwGenericException() : FwException(FW_CAUSE_GENERIC) {}
    explicit FwGenericException(int32_t cause) : FwException(cause) {}
    const char *What() const override;
};

[[noreturn]] KST_EXPORT void FwThrowResourceException();
[[noreturn]] KST_EXPORT void FwThrowMemoryException();
[[noreturn]] KST_EXPORT void FwThrowUserException(int32_t cause = FW_CAUSE_REFUSED);
[[noreturn]] KST_EXPORT void FwThrowGenericException(int32_t cause = FW_CAUSE_GENERIC);
