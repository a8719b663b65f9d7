// The exceptions: defined here so that their type information lives in this
// library alone.
#include <cstdio>

#include "outside/zvoco30/zvoco30.h"

KST_API uint8_t IZvoco30TraceExceptions = 1;

IException::IException(const char *text, uint32_t error_id, Severity severity)
    : text_(text ? text : ""), error_id_(error_id), severity_(severity) {
    if (IZvoco30TraceExceptions)
        std::fprintf(stderr, "zvoco30: exception %u: %s\n", error_id, text_.c_str());
}

IException::~IException() = default;

const char *IException::name() const { return "IException"; }

IInvalidRequest::~IInvalidRequest() = default;

const char *IInvalidRequest::name() const { return "IInvalidRequest"; }

IAccessError::~IAccessError() = default;

const char *IAccessError::name() const { return "IAccessError"; }
