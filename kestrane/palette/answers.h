// The ways a get handler answers a request: a value, mixed (the selected
// objects disagree), not available, a bit of a word with its agreement
// mask, a text through the answer buffer.
#pragma once

#include <cstdint>
#include <cstring>

#include "kestrane/palette/request.h"
#include "kestrane/palette/services.h"

namespace answer {

// The handler's request with its status set to answered; null for a
// context without one.
inline PropertyRequest *Begin(RequestContext *c) {
    if (!c || !c->request)
        return nullptr;
    c->request->status = kRequestAnswered;
    return c->request;
}

inline void Value(RequestContext *c, intptr_t value) {
    c->request->value = value;
    c->request->status = kRequestAnswered;
}

inline void Mixed(RequestContext *c) {
    c->request->value = -1;
    c->request->status = kRequestMixed;
    c->request->size = 0;
    c->status = kRequestMixed;
}

inline void NotAvailable(RequestContext *c) {
    c->request->value = 0;
    c->request->status = kRequestNotAvailable;
    c->status = kRequestNotAvailable;
}

inline void Bit(RequestContext *c, uint32_t word, uint32_t mask, uint32_t bit) {
    if (!(mask & bit))
        Mixed(c);
    else
        Value(c, (word & bit) ? 1 : 0);
}

// A text into the caller's buffer (its size and the status say when a
// larger one is needed).
inline void Text(RequestContext *c, const char *text) {
    const size_t length = std::strlen(text);
    if (!EnsureAnswerBuffer(uint32_t(length + 2), c))
        return;
    std::memcpy(reinterpret_cast<char *>(c->request->value), text, length + 1);
}

} // namespace answer
