// The 47 script classes as the engine is told of them: one descriptor per
// class (name, class and base numbers, kind, flags, help number, member
// tables), the order of registration, and one class control procedure per
// class that checks each message and forwards it.
//
// Member tables are empty until the classes' members are built; an object
// then answers only what every script object answers (script_object.h).
#pragma once

#include <cstdint>

#include "kestrane/macro/scripthost/host_hooks.h"

// The classes' descriptors by class number (1-47); null for another.
const ZsClassDescriptor *ScriptClassDescriptor(uint16_t number);
// The rows the host registers, in registration order.
const ScriptClassRow *ScriptClassRows(int *count);
// Gives the host the class table.
void InstallScriptClasses();

// The acceptance test of a control procedure: engine and cell given, and
// the message creates (257) or binds a name (259), or the cell holds a
// registered object that is not detached, or a detached one and the
// message is 261 or 262.
bool AcceptScriptMessage(void *engine, uint16_t message, const ZsValue *cell);
