// The get and set handlers of the palette for design objects in general:
// rectangles, ellipses, lines, charts, groups and every mixed selection no
// more specific handler claims. A get is answered from the selection
// summary the panel-set request builds in the shared state; a set changes
// every selected object and brings the summary up to date.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "kestrane/palette/request.h"

// Property ids of the shape pages.
enum : uint16_t {
    kPropShapeUnitName = 11,
    kPropLineStyle = 50,
    kPropExtBit31 = 94,
    kPropFlag13 = 101,
    kPropFlag14 = 102,
    kPropFrameCommand = 110,
    kPropShapeMacroFirst = 111, // 111-113: the objects' macro slots 0-2
    kPropShapeMacroLast = 113,
    kPropFrameLeft = 130, // 130-133: the four frame sides
    kPropStyleRef = 141,
    kPropFlag12 = 161,
    kPropExtBit30 = 162,
    kPropName = 191,
    kPropShapeTabOrder = 261,
    kPropStylesDialog = 303,
    kPropNewStyle = 314,
    kPropRedefineStyle = 315,
    kPropStyleName = 317,
    kPropLineWidth = 768,
    kPropLineColour = 770,
    kPropFillColour = 1025,
    kPropShadowColour = 1537,
    kPropAlwaysMixed = 1538,
    kPropFlag15 = 18436,
    kPropObjectText = 18688,
    kPropLeft = 19968,
    kPropTop = 19969,
    kPropWidth = 19970,
    kPropHeight = 19971,
    kPropForgetSelection = 44545,
};

// Whether a style reference names a style that may be redefined from the
// selection: a named style of an array other than the built-in one (array
// 0), and not the document's Default style.
bool StyleRefUsable(int32_t ref);

// What the program lends the shape handlers (an empty slot: nothing done).
struct ShapeHandlerHooks {
    // Renames scriptObject, the script object of object (the view's script
    // model): 0 renamed, 2 the name refused, 3 the name taken by another
    // object, another value a failure; kRenameNoScriptObject when its owner
    // keeps no names (nothing renamed).
    int32_t (*renameObject)(void *scriptObject, DesignObject *object, const char *name) = nullptr;
};
ShapeHandlerHooks &ShapeHandlerServices();
constexpr int32_t kRenameNoScriptObject = -1;

// Messages of a refused rename (the name as their argument).
enum : int32_t {
    kMsgRenameFailed = 32743,
    kMsgRenameRefused = 32744,
    kMsgRenameTaken = 32745,
};
// The measurement an empty position stands for.
constexpr int32_t kTextEmptyPosition = 9760;

// The names of the measuring units the palette shows: inches, centimetres.
enum : int32_t { kTextUnitInches = 280, kTextUnitCentimetres = 281 };

// The colours of a field part being edited in place go to the edited object
// rather than the selection: object message ObjMsgPartStyle with a
// PartStyleRecord (objects/object.h).
struct DocumentEditState;
// Its font: object message kObjMsgEditedPartFont, flags kMsgSet,
// data an EditedPartFont (the font's members under mask).
constexpr uint16_t kObjMsgEditedPartFont = 57;
struct EditedPartFont {
    const FontSpec *font;
    uint16_t mask;
    DocumentEditState *part;
};

// The members under mask of style to the field part being edited in
// place (object message ObjMsgPartStyle with the document's edit
// state); false without one.
bool SendEditedPartStyle(const ObjectDrawStyle &style, uint16_t mask);

// The index of the first entry of the line-width table (document units,
// 320 to the point) at least as large as width; 0 when none is.
int32_t LineWidthIndex(int32_t width);

intptr_t GetShapeProperty(RequestContext *context);
intptr_t SetShapeProperty(RequestContext *context);

// Puts the shape handlers into their slot of the handler table.
void InstallShapeHandlers();
