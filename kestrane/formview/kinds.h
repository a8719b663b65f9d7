// The kind table (kind number -> object procedure, and the variant in the
// flag word of groups and tables) and the drawing tools' kinds.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"

constexpr uint16_t kToolFromFieldList = 0x8000;
constexpr uint16_t kFieldTypePicture = 6;

// Clears the template's kind data and gives it the kind's procedure (and
// the flag word of kinds 102-105).
DesignObject *SetObjectKindProc(uint16_t kind, DesignObject *templ);
// Gives a kind a procedure of a later subsystem in place of its placeholder
// (null: the placeholder again).
void SetObjectKindProcOverride(uint16_t kind, ObjectProc proc);
// The procedure of a kind.
ObjectProc ObjectKindProc(uint16_t kind);
// The kind a drawing tool draws (command | 0x8000 while a field is placed
// from the field list; command 0: the tool bar's current tool).
uint16_t GetToolObjectKind(uint16_t command);
