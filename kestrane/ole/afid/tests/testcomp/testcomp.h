// The test component: its configuration and counters, shared with the tests
// through the entry "TestCompShared" (each variant has its own).
#pragma once

#include <cstdint>

#include "zvcher22/chart_component.h"

constexpr int TESTCOMP_MAX_CLASS_PROPERTIES = 24;
constexpr int TESTCOMP_DATA_BYTES = 256;
// Instance properties of the test component.
constexpr uint16_t TESTCOMP_PROP_DATA_VERSION = 30;
constexpr uint16_t TESTCOMP_PROP_TEXT = 0x7001;    // the data as text
constexpr uint16_t TESTCOMP_PROP_ANSWERS = 0x7002; // always answered: 4242

struct TestCompShared {
    // Class properties (LibProperty without an instance): the ids answered
    // and their values.
    uint16_t class_ids[TESTCOMP_MAX_CLASS_PROPERTIES];
    intptr_t class_values[TESTCOMP_MAX_CLASS_PROPERTIES];
    int class_count;
    int32_t activate_result;
    int32_t size_result;
    ChtRect32 size_rect;
    int32_t open_result;
    // A host request LibActivate sends (0: none), to let a test re-enter.
    uint16_t activate_request;
    // A host request LibPaint sends (0: none) and the host's answer to it.
    uint16_t paint_request;
    intptr_t paint_answer;
    // Counters.
    int sizes, paints;
    int32_t last_paint_kind;
    int creates, destroys, activates, opens, closes, terminates, duplicates, messages, data_calls, undos, gen_purposes;
    int32_t last_activate_kind;
    int32_t last_data_kind;
    // Bytes the last stored activation read.
    int32_t read_bytes;
    // The first letter of each destroyed instance's data, in order.
    char destroyed[16];
};

typedef TestCompShared *(*TestCompSharedFn)(void);
KST_API TestCompShared *TestCompSharedState(void);

// The instance block, in the host's memory (service 7).
struct TestCompInstance {
    uintptr_t host;
    ChtHostCallback callback;
    int32_t version;
    int32_t length;
    char data[TESTCOMP_DATA_BYTES];
};
