// The framework's exceptions: a base class on the root object and the three
// kinds the framework itself raises (a missing resource, memory exhausted,
// and a generic failure). Exceptions are thrown by value and caught by
// reference; they never cross a library interface of the data layer.
#pragma once

#include <cstdint>

#include "platform/fw/object.h"

class KST_EXPORT FwException : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwException)
  public:
    FwException() = default;
    // A short description for traces; never shown to the user as is.
    virtual const char *What() const;
};

class KST_EXPORT FwResourceException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(FwResourceException)
  public:
    const char *What() const override;
};

class KST_EXPORT FwMemoryException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(FwMemoryException)
  public:
    const char *What() const override;
};

class KST_EXPORT FwGenericException : public FwException {
    FW_DECLARE_RUNTIME_CLASS(FwGenericException)
  public:
    const char *What() const override;
};

[[noreturn]] KST_EXPORT void FwThrowResourceException();
[[noreturn]] KST_EXPORT void FwThrowMemoryException();
[[noreturn]] KST_EXPORT void FwThrowGenericException();
