// The exceptions: defined here so that their type information lives in this
// library alone.
#include <cstdio>

#include "outside/zvoco30/zvoco30.h"

KST_API uint8_t IZvoco30TraceExceptions = 1;

namespace {
ITrace::Sink g_trace_sink = nullptr;
} // namespace

void ITrace::setSink(Sink sink) { g_trace_sink = sink; }

void ITrace::write(const std::string &line) {
    if (g_trace_sink)
        g_trace_sink(line.c_str());
}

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
