// The general-purpose requests behind LibGenPurpose and LibClassGenPurpose
// (gen_purpose.cpp).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Request codes of LibGenPurpose beside those of the component header.
constexpr int32_t CHT_GP_FORMAT_REQUEST = 41;
constexpr int32_t CHT_GP_ANIMATION = 1010;

// The animation request (LibGenPurpose 1010): where a control of one of the
// data sheet's windows (window 1 or 2) lies, in that control's client
// coordinates. Only version 768 is answered.
constexpr uint16_t CHT_ANIMATION_VERSION = 768;
struct ChtAnimationTarget {
    uint16_t window; // 1 or 2
    uint16_t reserved;
    uint16_t control; // the control's id in that window
};
struct ChtAnimationAnswer {
    int16_t left, top, right, bottom;
    uint32_t window; // the control's window
};
struct ChtAnimationRequest {
    uint16_t version;
    uint16_t flags; // 0 with version 768: the caller's pieces do not match
    ChtAnimationTarget *target;
    ChtAnimationAnswer *answer;
};
// The message of a version-768 request without flags.
constexpr uint32_t CHT_STR_ANIMATION_VERSION = 228;

// The formatted-value request (LibGenPurpose and LibClassGenPurpose 41):
// its text request record has id 43, `value` points to the double, the
// parameter names the format (1 a currency, its index 1-44 in parameter2,
// with the currency's own decimals and thousands separators; 3 a date, its
// sub-format 0-7 in parameter2) and `size` is the room of the output text
// (argument C). The record's state: 2 done (size: the text's length), 7
// the room is short (size: the room needed, terminator included, nothing
// written), 6 no output text, 1 nothing formatted.
constexpr uint16_t CHT_TEXT_FORMATTED_VALUE = 43;
constexpr int32_t CHT_FORMAT_CURRENCY = 1;
constexpr int32_t CHT_FORMAT_DATE = 3;
// The request 41: true when a text was written.
bool chFormatRequest(const intptr_t args[5]);
// The request 1010's answer (0 or 1).
intptr_t chAnimationRequest(const ChtAnimationRequest *request);

// A request for a chart (pushed as the current one by the entry): its status;
// result, when given, receives the data answer. Requests the engine does not
// handle itself go to the host.
int32_t chGenPurpose(ChtInstance *chart, void *records[3], int32_t code, const intptr_t args[5], intptr_t *result);
// A class request other than the undo-record request's liveness check; 14
// when unknown.
int32_t chClassGenPurpose(int32_t code, const intptr_t args[5]);
