// Calls of SOM methods by name over packed argument lists.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/som/som.h"

namespace zsdo {

// One argument of a call: its kind and the address of its value.
struct SomArg {
    TCKind kind;
    const void *value;
};

// Calls method on target with the arguments after the target and ev;
// false when nothing answered. result is sized by the method's result.
bool SomCall(SOMObject *target, Environment *ev, const char *method, void *result,
             std::initializer_list<SomArg> args = {});
// A stream's Write (status; 3 when the target has none).
int32_t SomStreamWrite(SOMObject *stream, Environment *ev, const void *from, uint32_t count, uint32_t *written);

} // namespace zsdo
