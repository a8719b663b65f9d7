// The property request the palette and the program exchange, the context
// every dispatcher and handler receives, and the handler slots that the
// property pages fill.
//
// A request names a property; a get answers its value (or the address of
// an answer buffer for lists and texts), a set carries the new value. The
// status says how the request came and, on return, how it was answered.
#pragma once

#include <cstdint>

// Property ids the program answers itself.
constexpr uint16_t kPanelSetProperty = 0xAE00; // the panel set to show
constexpr uint16_t kTabListProperty = 0xAE01;  // the tab list
constexpr uint16_t kChartRefreshProperty = 0xA017;
constexpr int32_t kNoPanelSet = 10; // the panel set of nothing the palette can show

// Request statuses.
enum : int16_t {
    kRequestPanelQuery = 0,   // the bridge's own panel-set question
    kRequestNotAvailable = 1, // on arrival: a plain request
    kRequestAnswered = 2,
    kRequestMixed = 4,    // the selected objects disagree; on a set: re-sync afterwards
    kRequestNoBuffer = 6, // an answer buffer of the size given is needed
    kRequestSmallBuffer = 7,
    kRequestList = 10,
    kRequestInternal = 11, // the router's own panel-set question
};

// Native widths: value may carry a buffer's address.
struct PropertyRequest {
    uint16_t id = 0;
    uint16_t size = 0; // the answer buffer's size in bytes
    int16_t status = kRequestNotAvailable;
    intptr_t value = 0;
};

struct RequestContext {
    PropertyRequest *request = nullptr;
    int16_t status = 0; // a handler's own not-available / answered / mixed beside the request's
};

// A property handler: answers or carries out the request; a set handler's
// result: 0 changed (redraw needed), 1 nothing changed, 2 changed and drawn.
using PropertyHandler = intptr_t (*)(RequestContext *context);

// Handler results of a set.
enum : intptr_t { kSetChanged = 0, kSetUnchanged = 1, kSetDrawn = 2 };
