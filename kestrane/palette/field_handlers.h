// The property handlers of the objects that show a field: field boxes,
// check boxes and radio buttons, picture fields and buttons. The get
// handlers form a chain: the check-box, picture-field and button handlers
// answer what is their own and pass the rest to the field-box handler,
// which answers the field and label properties and passes everything else
// to the shape handler. The set handler changes every selected object.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"
#include "zvsqry01/join.h"

// Property ids of the field pages.
enum : uint16_t {
    kPropTable = 1,
    kPropFieldChooser = 2, // 2, 3, 4, 5 and 7: the field panels
    kPropNewField = 6,
    kPropFieldChooserLast = 7,
    kPropFrameLabel = 22,
    kPropCheckedText = 25,
    kPropUncheckedText = 26,
    kPropLabelPlace = 30,
    kPropPictureAlignment = 36,
    kPropLabelPlain = 39,
    kPropLabelFace = 40,
    kPropLabelSize = 41,
    kPropLabelBold = 42,
    kPropLabelItalic = 43,
    kPropLabelUnderline = 44,
    kPropLabelStrikeOut = 45,
    kPropLabelAlign = 46,
    kPropLabelColour = 47,
    kPropLabelTextFlags = 52,
    kPropPictureFit = 80,
    kPropPictureBit3 = 81,
    kPropListKind = 90,
    kPropRuled = 91,
    kPropLabelShown = 92,
    kPropPictureBit0 = 93,
    kPropCounted = 95,
    kPropMacroFirst = 111,
    kPropMacroLast = 113,
    kPropValueList = 126,
    kPropTabOrder = 261,
    kPropSecondTable = 287,
    kPropLook = 295,
    kPropLookAgain = 296,
    kPropFormatDetail = 298,
    kPropJoinTable = 313,
    kPropTextFace = 1280,
    kPropTextSize = 1281,
    kPropButtonLabel = 18688,
};

// The field-list control the program places in a field panel.
constexpr int kFieldListControl = 2341;
// The panel command that binds the selected object to a field.
constexpr int kFieldPanelBindCommand = 2348;
// The picture-alignment control of the picture panel.
constexpr int kPictureAlignControl = 2347;

// What the program lends the field handlers (an empty slot: nothing done).
struct FieldHandlerHooks {
    // The field-definition dialog run on field (0: none) of table: the
    // field it ended at, 0 when cancelled.
    FieldID (*defineField)(FieldID field, TableID table) = nullptr;
};
FieldHandlerHooks &FieldHandlerServices();

intptr_t GetFieldBoxProperty(RequestContext *context);
intptr_t GetCheckBoxProperty(RequestContext *context);
intptr_t GetPictureFieldProperty(RequestContext *context);
intptr_t GetButtonProperty(RequestContext *context);
intptr_t SetFieldBoxProperty(RequestContext *context);

// Puts the field handlers into the slots of their kinds.
void InstallFieldHandlers();
