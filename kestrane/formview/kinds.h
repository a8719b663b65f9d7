// The kind table (kind number -> object procedure, and the variant in the
// flag word of groups and tables) and the drawing tools' kinds.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"

enum ObjectKind : uint16_t {
    ObjDefault = 0,
    ObjSelection = 4, // the pointer tool: no object
    ObjText = 6,
    ObjRect = 7,
    ObjEllipse = 8,
    ObjRoundRect = 9,
    ObjLine = 10,
    ObjChart = 12,
    ObjField = 13,
    ObjCheckBox = 14,
    ObjRadio = 14,
    ObjPictPlus = 15,
    ObjButton = 18,
    ObjRadioTool = 19,
    ObjPageButton = 20,
    ObjContinuedText = 21,
    ObjPicture = 100,
    ObjOleObj = 101,
    ObjGroup = 102,
    ObjCheckGroup = 103,
    ObjTable = 104,
    ObjTableField = 105,
    ObjOleCtl = 110,
};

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
