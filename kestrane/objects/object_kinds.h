// The kinds of design objects (DesignObject::kind): one number, one name,
// for every subsystem. The kind table (the form view's kinds.h) gives each
// kind its procedure.
#pragma once

#include <cstdint>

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
    ObjRadio = 14, // a check box of a radio group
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
