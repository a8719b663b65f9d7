// The kind table and the drawing tools.
//
// Until a kind's own procedure exists, its objects get a placeholder that
// answers the kind to message 25 and is drawn, stored and moved by the
// default procedure. The shapes (7-10) store only the common part, so they
// load and save whole; every other placeholder refuses message 26, so a page
// loader stops safely instead of misreading the kind's own bytes that
// follow the common part.
#include "kestrane/formview/kinds.h"

#include <iterator>

#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagebutton.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/objects/button_object.h"
#include "kestrane/objects/continued_text.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

constexpr uint16_t kModeGrid = 0x20;
constexpr uint16_t kCommandMask = 0x7FFF;

template <uint16_t Kind, bool StoresCommonPartOnly>
ObjectResult PlaceholderProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return Kind;
    if (message == ObjMsgLoad && !StoresCommonPartOnly)
        return 0;
    return DefaultObjectProc(object, message, flags, data);
}

struct KindRow {
    uint16_t kind;
    ObjectProc proc;
    int32_t flagWord; // -1: unchanged
};

const KindRow kKinds[] = {
    {ObjText, TextObjectProc, -1},
    {ObjRect, RectObjectProc, -1},
    {ObjEllipse, EllipseObjectProc, -1},
    {ObjRoundRect, RoundRectObjectProc, -1},
    {ObjLine, LineObjectProc, -1},
    {ObjChart, PlaceholderProc<ObjChart, false>, -1},
    {ObjField, FieldBoxObjectProc, -1},
    {ObjCheckBox, CheckBoxObjectProc, -1},
    {ObjPictPlus, PicturePlusObjectProc, -1},
    {ObjButton, ButtonObjectProc, -1},
    {ObjPageButton, PageButtonObjectProc, -1},
    {ObjContinuedText, ContinuedTextObjectProc, -1},
    {ObjPicture, PictureObjectProc, -1},
    {ObjOleObj, PlaceholderProc<ObjOleObj, false>, -1},
    {ObjGroup, GroupObjectProc, 0},
    {ObjCheckGroup, GroupObjectProc, 2},
    {ObjTable, PlaceholderProc<ObjTable, false>, 0},
    {ObjTableField, TableFieldObjectProc, 0},
    {ObjOleCtl, PlaceholderProc<ObjOleCtl, false>, -1},
};

struct ToolRow {
    uint16_t commands[4];
    uint16_t kind;
};
const ToolRow kTools[] = {
    {{3411, 3420, 3441, 3450}, ObjText},     {{3412, 3442, 0, 0}, ObjRect},
    {{3413, 3443, 0, 0}, ObjEllipse},        {{3414, 3444, 0, 0}, ObjRoundRect},
    {{3415, 3445, 0, 0}, ObjLine},           {{3416, 3422, 3446, 3452}, ObjField},
    {{3417, 3423, 3447, 3453}, ObjCheckBox}, {{3418, 3448, 0, 0}, ObjButton},
    {{3419, 3421, 3449, 3451}, ObjPictPlus}, {{3424, 3454, 0, 0}, ObjChart},
    {{3425, 3455, 0, 0}, ObjRadioTool},      {{3426, 3456, 0, 0}, ObjOleCtl},
};

// Tools that place a field box when a field is dragged from the field list.
bool PlacesFieldBox(uint16_t command) {
    switch (command) {
    case 3410:
    case 3411:
    case 3412:
    case 3413:
    case 3414:
    case 3415:
    case 3418:
    case 3419:
    case 3426:
        return true;
    default:
        return false;
    }
}

// Procedures of later subsystems that replace placeholders (and those tests
// put in their place): a slot for every kind, so that none is dropped.
struct KindOverride {
    uint16_t kind;
    ObjectProc proc;
};
KindOverride g_overrides[std::size(kKinds)] = {};

ObjectProc OverrideOf(uint16_t kind) {
    for (const KindOverride &o : g_overrides)
        if (o.proc && o.kind == kind)
            return o.proc;
    return nullptr;
}

} // namespace

void SetObjectKindProcOverride(uint16_t kind, ObjectProc proc) {
    for (KindOverride &o : g_overrides)
        if (o.proc && o.kind == kind) {
            o.proc = proc;
            return;
        }
    for (KindOverride &o : g_overrides)
        if (!o.proc) {
            o = KindOverride{kind, proc};
            return;
        }
}

ObjectProc ObjectKindProc(uint16_t kind) {
    if (ObjectProc own = OverrideOf(kind))
        return own;
    for (const KindRow &row : kKinds)
        if (row.kind == kind)
            return row.proc;
    return DefaultObjectProc;
}

DesignObject *SetObjectKindProc(uint16_t kind, DesignObject *templ) {
    if (!templ)
        return templ;
    templ->kindData = 0;
    templ->proc = DefaultObjectProc;
    for (const KindRow &row : kKinds)
        if (row.kind == kind) {
            templ->proc = OverrideOf(kind) ? OverrideOf(kind) : row.proc;
            if (row.flagWord >= 0)
                templ->flags = uint16_t(row.flagWord);
        }
    return templ;
}

uint16_t GetToolObjectKind(uint16_t command) {
    auto *doc = Doc();
    if (doc && (doc->modeWord & kModeGrid))
        return ObjSelection;
    uint16_t tool = command & kCommandMask;
    if (tool == 0 && FormViewServices().currentTool)
        tool = FormViewServices().currentTool();
    uint16_t kind = ObjSelection;
    for (const ToolRow &row : kTools)
        for (uint16_t c : row.commands)
            if (c && c == tool)
                kind = row.kind;
    if (kind == ObjText)
        return kind;
    if (command & kToolFromFieldList) {
        int type = FormViewServices().draggedFieldType ? FormViewServices().draggedFieldType() : 0;
        if (type == kFieldTypePicture)
            return ObjPictPlus;
        if (PlacesFieldBox(tool))
            return ObjField;
    }
    return kind;
}
