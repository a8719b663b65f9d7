// The design objects' script objects: the common base, the factory and
// naming, and the object table's hooks (design_classes.h).
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/scriptobj/name_lookups.h"
#include "kestrane/scriptobj/ole_object_bridge.h"

#include <algorithm>
#include <new>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/event_handlers.h"
#include "kestrane/scriptobj/event_queue.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/scriptobj/member_rows.h"
#include "zvsqry01/join.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_object.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/kernel/locked_block.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kListKindList = 0x0200;
constexpr uint32_t kListKindDropdown = 0x0100;
constexpr uint32_t kListKindCombo = 0x0300;

// Every design object's script object, so that a table's move reaches
// them all.
std::vector<ADesignScriptObject *> &DesignObjects() {
    static std::vector<ADesignScriptObject *> objects;
    return objects;
}

enum : int32_t {
    kDisplayHeight = 100,
    kDisplayLeft = 101,
    kDisplayMacroTabIn = 102,
    kDisplayMacroTabOut = 103,
    kDisplayName = 104,
    kDisplayNonPrinting = 105,
    kDisplayPage = 106,
    kDisplayParent = 107,
    kDisplayShowInPreview = 108,
    kDisplaySlideLeft = 109,
    kDisplaySlideUp = 110,
    kDisplayTabOrder = 111,
    kDisplayTabStop = 112,
    kDisplayTop = 113,
    kDisplayType = 114,
    kDisplayVisible = 115,
    kDisplayWidth = 116,
    kDisplayBackground = 117,
    kDisplayBorder = 118,
    kDisplayShadowColor = 119,
    kDisplayNamedStyle = 120,
    kDisplayReadOnly = 0x7B,
    kDisplayMacroClick = 124,
    kDisplayMacroDataChange = 125,
    kDisplayLastMember = 125,
    kLineOrientation = 1000,
    kLineLineStyle = 1001,
};
// Orientation: bit 0 of a line's flags word, set for the one constant.
constexpr int32_t kLineOrientationSet = 0x3F100030;
constexpr int32_t kLineOrientationClear = 0x3F100031;
constexpr uint16_t kLineOrientationBit = 0x0001;
constexpr uint32_t kMethodRefresh = ZS_METHOD_FLAG | 100;
constexpr uint32_t kMethodSetFocus = ZS_METHOD_FLAG | 101;
constexpr int32_t kErrorNotInView = 11031;
constexpr int32_t kErrorNotOnPage = 11032;
constexpr int32_t kErrorNoTabOrder = 11040;
constexpr int32_t kEventMouseMove = 104;
constexpr int32_t kEventGotFocus = 105;
// The macro slots of a record: tabbing in, tabbing out, a click (also the
// data change of a field).
constexpr uint32_t kMacroSlotTabIn = 0;
constexpr uint32_t kMacroSlotTabOut = 1;
constexpr uint32_t kMacroSlotClick = 2;
// A field bound to no field or to a calculated field's pseudo-table takes
// no part in the tab order.
constexpr uint32_t kLastTabField = 0x7FFEFFFF;
constexpr uint32_t kMethodBringToFront = ZS_METHOD_FLAG | 102;
constexpr uint32_t kMethodSendToBack = ZS_METHOD_FLAG | 103;
constexpr uint32_t kMethodInsertAfter = ZS_METHOD_FLAG | 104;
constexpr uint32_t kMethodMakeNamedStyle = ZS_METHOD_FLAG | 105;
constexpr uint32_t kMethodSetPicture = ZS_METHOD_FLAG | 3001;
// OleObject's members: the contained object's automation interface and
// its object pointer, and running one of its verbs (object message 60
// with 600 and the verb).
constexpr int32_t kOleDispatch = 7500;
constexpr int32_t kOleLPObject = 7501;
constexpr uint32_t kMethodDoVerb = ZS_METHOD_FLAG | 7500;
constexpr uint16_t kObjMsgOleCommand = 60;
constexpr uint32_t kOleRunVerb = 600;
// A picture file's name is cut to this many characters.
constexpr size_t kMaxPictureName = 260;
constexpr int32_t kErrorNoNamedStyle = 11012;
constexpr int32_t kErrorStyleNameInUse = 11029;
constexpr int32_t kErrorStyleNameInvalid = 11030;
constexpr int32_t kErrorNoObject = 11036;
constexpr int32_t kErrorOtherView = 11033;
// The script engine's entry that sets a document's current object.
constexpr uint16_t kEngineSetCurrentObject = 323;
constexpr int32_t kErrorOtherPage = 11034;
constexpr int32_t kDocUnitsPerScriptUnit = 16;
constexpr uint32_t kDesignDescriptionKind = 100;
// The member type word of a loaded control with an adapter: its own class.
constexpr uint32_t kAdapterMemberType = 0x00018209;
constexpr uint32_t kFieldBoxDescriptionKind = 105;
// Coordinates a script may give, in script units: 16 times as many
// document units still fit a rectangle's 32-bit sides.
constexpr int32_t kScriptCoordinateMax = 72000;
constexpr int32_t kErrorBadValue = 173;
constexpr uint32_t kInvalidateWhole = 256;
constexpr int16_t kDisplayTrue = -1;
// The owner codes of the value objects a design object hands out.
constexpr uint16_t kOwnerCodeStyle = 1;
constexpr uint16_t kOwnerCodeShadow = 64;
// The font attributes a Font value carries; the other bits of the font
// flags (a text's alignment) stay as they are.
constexpr uint16_t kFontValueBits =
    kStyleItalic | kStyleUnderline | kStyleStrikethrough | kStyleWeightBits | kStyleRelief1 | kStyleRelief2;
// The colour slots of message 78.
constexpr uint32_t kColourSlotFill = 1;
constexpr uint32_t kColourSlotLine = 2;
constexpr uint32_t kColourSlotShadow = 8;
// The flags2 bit that keeps a border off the field's label.
constexpr uint32_t kBorderLeavesLabel = 0x2;

bool IsGeometry(int32_t id) {
    return id == kDisplayHeight || id == kDisplayLeft || id == kDisplayTop || id == kDisplayWidth;
}

// A boolean attribute the record's procedure keeps (query and set).
bool IsAttributeMessage(int32_t id, uint16_t *message) {
    switch (id) {
    case kDisplayNonPrinting:
        *message = ObjMsgOutputExcluded;
        return true;
    case kDisplaySlideLeft:
        *message = ObjMsgAttr4000;
        return true;
    case kDisplaySlideUp:
        *message = ObjMsgAttr2000;
        return true;
    case kDisplayReadOnly:
        *message = ObjMsgOption1;
        return true;
    default:
        return false;
    }
}

uint16_t KindOf(DesignObject *object) {
    return object && object->proc ? uint16_t(object->proc(object, ObjMsgGetKind, 0, 0)) : uint16_t(ObjDefault);
}

uint16_t KindOfNewClass(uint16_t number) {
    switch (number) {
    case kScriptClassLineObject:
        return ObjLine;
    case kScriptClassRectangle:
        return ObjRect;
    case kScriptClassRoundRect:
        return ObjRoundRect;
    case kScriptClassEllipse:
        return ObjEllipse;
    case kScriptClassTextBox:
        return ObjText;
    case kScriptClassButton:
        return ObjButton;
    case kScriptClassPicture:
        return ObjPicture;
    default:
        return 0;
    }
}

uint32_t MacroSlotOf(int32_t id) {
    return id == kDisplayMacroTabIn ? kMacroSlotTabIn : id == kDisplayMacroTabOut ? kMacroSlotTabOut : kMacroSlotClick;
}

// The macro of a name in the document's macro list: its number, or -1.
// The document keeps no macro list yet, so every name is unknown.
int32_t FindDocumentMacro(const std::string &) { return -1; }

// The font of the text (owner code 16) or of a field's label (32): the
// object's answer to message 48.
bool QueryFont(DesignObject *o, uint16_t which, FontSpec *spec) {
    const uint32_t selector = which == kDesignOwnerLabel ? kDesignLabelSelector : 0;
    return SendObjectMessage(o, ObjMsgFont, kMsgQuery | selector, reinterpret_cast<uintptr_t>(spec)) != 0;
}

void SetFont(DesignObject *o, uint16_t which, FontSpec spec) {
    const uint32_t selector = which == kDesignOwnerLabel ? kDesignLabelSelector : 0;
    SendObjectMessage(o, ObjMsgFont, kMsgSet | selector, reinterpret_cast<uintptr_t>(&spec));
}

// The text's colour (through the drawing style) or the label's (through
// the label's style); true when it changed.
bool SetTextColour(DesignObject *o, uint16_t which, uint32_t packed) {
    ObjectDrawStyle style{};
    const uint32_t onlyText = uint32_t(kCopyTextColour) << 16;
    if (which == kDesignOwnerLabel) {
        SendObjectMessage(o, ObjMsgLabelStyle, kMsgQuery | kDesignLabelSelector, reinterpret_cast<uintptr_t>(&style));
        if (style.textColour == packed)
            return false;
        style.textColour = packed;
        SendObjectMessage(o, ObjMsgLabelStyle, kMsgSet | kDesignLabelSelector | onlyText,
                          reinterpret_cast<uintptr_t>(&style));
        return true;
    }
    SendObjectMessage(o, ObjMsgDrawStyle, kMsgQuery, reinterpret_cast<uintptr_t>(&style));
    if (style.textColour == packed)
        return false;
    style.textColour = packed;
    SendObjectMessage(o, ObjMsgDrawStyle, kMsgSet | onlyText, reinterpret_cast<uintptr_t>(&style));
    return true;
}

} // namespace

ADesignScriptObject::ADesignScriptObject(HGLOBAL view, ObjectTableDescriptor *table, uint16_t index)
    : view_(view), table_(table), index_(index) {
    DesignObjects().push_back(this);
}

ADesignScriptObject::~ADesignScriptObject() {
    delete bridge_;
    auto &all = DesignObjects();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    Detach();
}

int16_t ADesignScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_DELETE && Record()) {
        // The record goes on its page of its view, both made current for
        // it; the object is held through the removal, which detaches it.
        ++scriptRefs;
        const uint16_t index = index_;
        const uint16_t page = DesignObjectPage();
        ObjectTableDescriptor *table = table_;
        OnViewPage(view_, page, [index, table] {
            if (CurrentObjectTable() != table)
                return;
            DeselectAllObjects();
            DeleteDesignObject(index, 1, 1);
        });
        AScriptObject::HandleEngineMessage(engine, message, cell, record);
        // The last step: a detached object no script holds is freed here.
        return AScriptObject::HandleEngineMessage(engine, ZS_MSG_DROP_REF, nullptr, nullptr);
    }
    if (GetClassNumber() == kScriptClassOleObject && Record()) {
        int16_t answer = 0;
        if (HandleOleObjectMember(message, record, &answer))
            return answer;
    }
    if (message == ZS_MSG_METHOD && record && Record() && CallDisplay(static_cast<ZsCallRecord *>(record)))
        return 0;
    if (HandleDesignKindMember(this, message, record))
        return 0;
    auto *property = static_cast<ZsPropertyRecord *>(record);
    const bool line = property && GetClassNumber() == kScriptClassLineObject &&
                      (property->member_id == kLineOrientation || property->member_id == kLineLineStyle);
    const bool member = (message == ZS_MSG_PROP_GET || message == ZS_MSG_PROP_SET) && property &&
                        ((property->member_id >= kDisplayHeight && property->member_id <= kDisplayLastMember) || line);
    if (member && Record()) {
        const bool taken = message == ZS_MSG_PROP_GET ? GetDisplay(property->member_id, property->value)
                                                      : SetDisplay(property->member_id, property->value);
        if (taken)
            return 0;
    }
    return AScriptObject::HandleEngineMessage(engine, message, cell, record);
}

HRESULT ADesignScriptObject::QueryInterface(REFIID iid, void **out) {
    if (out && iid == kOleObjectBridgeIid && GetClassNumber() == kScriptClassOleObject) {
        if (!bridge_)
            bridge_ = new (std::nothrow) OleObjectBridge(this);
        if (bridge_) {
            bridge_->AddRef();
            *out = bridge_;
            return S_OK;
        }
    }
    return AScriptObject::QueryInterface(iid, out);
}

bool ADesignScriptObject::HandleOleObjectMember(uint16_t message, void *record, int16_t *answer) {
    DesignObject *o = Record();
    if (!record || (message != ZS_MSG_METHOD && message != ZS_MSG_PROP_GET && message != ZS_MSG_PROP_SET))
        return false;
    // A loaded control's site hands the whole request to the control's
    // adapter; a site without one answers 0.
    if (auto *site = reinterpret_cast<ScriptControlSite *>(SendObjectMessage(o, kObjMsgControlSite, kMsgQuery, 0))) {
        *answer = site->HasAdapter() ? site->AdapterDispatch(message, record, nullptr) : 0;
        return true;
    }
    if (message == ZS_MSG_METHOD) {
        auto *call = static_cast<ZsCallRecord *>(record);
        if (call->method != kMethodDoVerb)
            return false;
        if (ZsValue *result = ScriptResultCell(call)) {
            SendObjectMessage(o, kObjMsgOleCommand, kOleRunVerb, uint32_t(ScriptCellNumber(ScriptArgument(call, 1))));
            SetScriptLong(result, 0);
        }
        return true;
    }
    auto *property = static_cast<ZsPropertyRecord *>(record);
    if ((message != ZS_MSG_PROP_GET && message != ZS_MSG_PROP_SET) ||
        (property->member_id != kOleDispatch && property->member_id != kOleLPObject))
        return false;
    // The kinds hold no contained object yet: Dispatch reads empty and
    // LPObject 0; a set of either is taken and ignored.
    if (message == ZS_MSG_PROP_GET && property->value) {
        ZsValueClear(property->value);
        if (property->member_id == kOleLPObject)
            SetScriptLong(property->value, 0);
    }
    return true;
}

bool ADesignScriptObject::GetDisplay(int32_t id, ZsValue *result) {
    DesignObject *o = Record();
    uint16_t attribute = 0;
    if (IsAttributeMessage(id, &attribute)) {
        SetScriptInteger(result, SendObjectMessage(o, attribute, kMsgQuery, 0) ? kDisplayTrue : 0);
        return true;
    }
    if (IsGeometry(id)) {
        const RECT r = GetObjectRect(o);
        const int32_t value = id == kDisplayLeft    ? r.left
                              : id == kDisplayTop   ? r.top
                              : id == kDisplayWidth ? r.right - r.left
                                                    : r.bottom - r.top;
        SetScriptLong(result, value / kDocUnitsPerScriptUnit);
        return true;
    }
    switch (id) {
    case kLineOrientation:
        SetScriptConstant(result, (o->flags & kLineOrientationBit) ? kLineOrientationSet : kLineOrientationClear);
        return true;
    case kLineLineStyle:
        NewStyleValue(kScriptClassLineStyle, this, kOwnerCodeStyle)->StoreReference(result);
        return true;
    case kDisplayName:
        SetScriptText(result, o->name ? o->name : "");
        return true;
    case kDisplayPage:
        SetScriptInteger(result, int16_t(DesignObjectPage()));
        return true;
    case kDisplayParent:
        SetScriptObject(result, GetOwner());
        return true;
    case kDisplayType:
        SetScriptConstant(result, DesignObjectTypeConstant(GetClassNumber()));
        return true;
    case kDisplayVisible:
        SetScriptInteger(result, (o->flags2 & kObj2BrowseHidden) ? 0 : kDisplayTrue);
        return true;
    case kDisplayBackground:
        NewStyleValue(kScriptClassBackground, this, kOwnerCodeStyle)->StoreReference(result);
        return true;
    case kDisplayBorder:
        NewStyleValue(kScriptClassBorder, this, kOwnerCodeStyle)->StoreReference(result);
        return true;
    case kDisplayShadowColor:
        NewStyleValue(kScriptClassColor, this, kOwnerCodeShadow)->StoreReference(result);
        return true;
    case kDisplayShowInPreview:
        SetScriptInteger(result, (o->flags2 & kObj2PreviewShown) ? kDisplayTrue : 0);
        return true;
    case kDisplayTabStop:
    case kDisplayTabOrder: {
        // In the object's page: its place in the order when it takes part.
        int32_t place = 0;
        bool in = false;
        OnViewPage(view_, DesignObjectPage(), [this, &place, &in] {
            if (CurrentObjectTable() != table_)
                return;
            in = IsInTabOrder(index_);
            if (in && SendObjectMessage(Record(), ObjMsgTabStop, 0, 0))
                place = GetTabOrderNumber(index_);
        });
        if (id == kDisplayTabStop)
            SetScriptInteger(result, in ? kDisplayTrue : 0);
        else
            SetScriptInteger(result, int16_t(place));
        return true;
    }
    case kDisplayMacroTabIn:
    case kDisplayMacroTabOut:
    case kDisplayMacroClick:
    case kDisplayMacroDataChange:
        // A stored macro is named by the document's macro list, which
        // names none yet.
        SetScriptText(result, "");
        return true;
    case kDisplayNamedStyle: {
        // No style, or one the document's list does not have: no value.
        const std::string name = NamedStyleName(GetJoin(), int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0)));
        if (!name.empty())
            SetScriptText(result, name.c_str());
        return true;
    }
    default:
        return false;
    }
}

namespace {

// A closed group's members carry no handles of their own: the mark of
// membership.
bool IsGroupMember(const DesignObject *o) { return o && (o->flags2 & kObj2NoHandles); }

} // namespace

bool ADesignScriptObject::CallDisplay(ZsCallRecord *call) {
    const uint32_t method = call->method;
    if (method == kMethodRefresh) {
        Redraw();
        return true;
    }
    if (method == kMethodSetFocus) {
        SetFocusFromScript();
        return true;
    }
    if (method == kMethodSetPicture && GetClassNumber() == kScriptClassPicture) {
        SetScriptInteger(ScriptResultCell(call),
                         SetPicture(ScriptCellText(ScriptArgument(call, 1))) ? kDisplayTrue : 0);
        return true;
    }
    if (method == kMethodMakeNamedStyle) {
        // The object's style is read in its view.
        int32_t made = -1;
        const std::string name = ScriptCellText(ScriptArgument(call, 1));
        OnViewPage(view_, 0, [this, &made, &name] {
            if (auto *join = static_cast<AJoin *>(GetJoin()))
                made = CreateNamedStyleFromObject(join, Record(), name);
        });
        AnswerNamedStyleMade(made, call);
        return true;
    }
    if (method != kMethodBringToFront && method != kMethodSendToBack && method != kMethodInsertAfter)
        return false;
    ADesignScriptObject *other = nullptr;
    if (method == kMethodInsertAfter) {
        const ZsValue *given = ScriptArgument(call, 1);
        auto *node = given && (given->type & 0xFF) == ZS_TYPE_OBJECT
                         ? static_cast<ScriptObjectNode *>(given->value.object)
                         : nullptr;
        other = node && IsScriptObjectRegistered(node) ? dynamic_cast<ADesignScriptObject *>(node) : nullptr;
        if (!other || !other->Record()) {
            RaiseScriptError(kErrorNoObject);
            return true;
        }
        if (other->view_ != view_) {
            RaiseScriptError(kErrorOtherView);
            return true;
        }
        if (other->table_ != table_) {
            RaiseScriptError(kErrorOtherPage);
            return true;
        }
    }
    // The order changes on the object's page of its view, both made
    // current for the call and put back afterwards.
    int done = 0;
    OnViewPage(view_, DesignObjectPage(), [this, method, other, &done] {
        // A group's member keeps its place among the members (as does an
        // object asked to follow one): the call changes nothing.
        if (CurrentObjectTable() != table_ || IsGroupMember(Record()) || (other && IsGroupMember(other->Record())))
            return;
        done = method == kMethodBringToFront ? BringObjectToFront(index_)
               : method == kMethodSendToBack ? SendObjectToBack(index_)
                                             : InsertObjectAfter(index_, other->index_);
        if (done) {
            Redraw();
            if (other)
                other->Redraw();
        }
    });
    if (method == kMethodInsertAfter)
        SetScriptInteger(ScriptResultCell(call), done ? kDisplayTrue : 0);
    return true;
}

bool ADesignScriptObject::SetDisplay(int32_t id, const ZsValue *value) {
    DesignObject *o = Record();
    uint16_t attribute = 0;
    if (IsAttributeMessage(id, &attribute)) {
        SendObjectMessage(o, attribute, kMsgSet, ScriptCellNumber(value) ? 1 : 0);
        return true;
    }
    if (IsGeometry(id)) {
        SetGeometry(id, value);
        return true;
    }
    switch (id) {
    case kLineOrientation: {
        const int32_t given = ScriptCellNumber(value);
        if (given != kLineOrientationSet && given != kLineOrientationClear) {
            RaiseScriptError(kErrorBadValue);
            return true;
        }
        const uint16_t flags =
            given == kLineOrientationSet ? o->flags | kLineOrientationBit : o->flags & uint16_t(~kLineOrientationBit);
        if (KindOf(o) == ObjLine && flags != o->flags) {
            o->flags = flags;
            Redraw();
        }
        return true;
    }
    case kLineLineStyle:
        AssignStyleValueFromCell(value, kScriptClassLineStyle, this, kOwnerCodeStyle);
        return true;
    case kDisplayName: {
        RenameFromScript(o, ScriptCellText(value));
        return true;
    }
    case kDisplayVisible: {
        const uint32_t flags = ScriptCellNumber(value) ? o->flags2 & ~kObj2BrowseHidden : o->flags2 | kObj2BrowseHidden;
        if (flags != o->flags2) {
            o->flags2 = flags;
            Redraw();
        }
        return true;
    }
    case kDisplayBackground:
        AssignStyleValueFromCell(value, kScriptClassBackground, this, kOwnerCodeStyle);
        return true;
    case kDisplayBorder:
        AssignStyleValueFromCell(value, kScriptClassBorder, this, kOwnerCodeStyle);
        return true;
    case kDisplayShadowColor:
        AssignStyleValueFromCell(value, kScriptClassColor, this, kOwnerCodeShadow);
        return true;
    case kDisplayShowInPreview: {
        const uint32_t flags2 =
            ScriptCellNumber(value) ? o->flags2 | kObj2PreviewShown : o->flags2 & ~kObj2PreviewShown;
        if (flags2 != o->flags2) {
            o->flags2 = flags2;
            Redraw();
        }
        return true;
    }
    case kDisplayTabStop:
    case kDisplayTabOrder:
        SetTabOrder(id == kDisplayTabStop, ScriptCellNumber(value));
        return true;
    case kDisplayMacroTabIn:
    case kDisplayMacroTabOut:
    case kDisplayMacroClick:
    case kDisplayMacroDataChange: {
        // "" clears the macro; an unknown name keeps the one stored.
        const std::string name = ScriptCellText(value);
        const int32_t macro = name.empty() ? -1 : FindDocumentMacro(name);
        if (name.empty() || macro >= 0)
            SendObjectMessage(o, ObjMsgMacroSlot, kMsgSet, MacroSlotOf(id) << 16 | uint32_t(macro + 1));
        return true;
    }
    case kDisplayNamedStyle: {
        auto *join = static_cast<AJoin *>(GetJoin());
        const AStyleArrayArray *arrays = join ? JoinStyleArrays(join, false) : nullptr;
        const AStyleRef ref = arrays ? StyleRefFromName(arrays, ScriptCellText(value)) : AStyleRef{};
        if (ref.IsNone()) {
            RaiseScriptError(kErrorNoNamedStyle);
            return true;
        }
        // The style is applied in the object's view.
        OnViewPage(view_, 0, [this, ref] {
            SendObjectMessage(Record(), ObjMsgStyleRef, kMsgSet, uint32_t(StyleRefToLong(ref)));
            Redraw();
        });
        return true;
    }
    default:
        // The read-only members and those of the derived classes change
        // nothing here.
        return id >= kDisplayHeight && id <= kDisplayLastMember;
    }
}

void ADesignScriptObject::SetGeometry(int32_t id, const ZsValue *value) {
    DesignObject *o = Record();
    const int32_t given = ScriptCellNumber(value);
    if (given < -kScriptCoordinateMax || given > kScriptCoordinateMax) {
        RaiseScriptError(kErrorBadValue);
        return;
    }
    const int32_t units = given * kDocUnitsPerScriptUnit;
    RECT r = GetObjectRect(o);
    const RECT old = r;
    if (id == kDisplayLeft) {
        r.right = units + (r.right - r.left);
        r.left = units;
    } else if (id == kDisplayTop) {
        r.bottom = units + (r.bottom - r.top);
        r.top = units;
    } else if (id == kDisplayWidth) {
        r.right = r.left + units;
    } else {
        r.bottom = r.top + units;
    }
    if (r.left == old.left && r.top == old.top && r.right == old.right && r.bottom == old.bottom)
        return;
    Redraw();
    o->proc(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
    Redraw();
}

bool ADesignScriptObject::SetPicture(const std::string &file) {
    DesignObject *o = Record();
    const std::string path = file.substr(0, kMaxPictureName);
    const RECT before = GetObjectRect(o);
    WaitCursorOn();
    Redraw();
    PictureImport import{before.left, before.top, path.c_str()};
    bool taken = SendObjectMessage(o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&import)) != 0;
    if (taken && (o = Record()) != nullptr) {
        // The top left corner stays; the picture gives the size.
        const RECT sized = GetObjectRect(o);
        RECT r{before.left, before.top, before.left + (sized.right - sized.left),
               before.top + (sized.bottom - sized.top)};
        o->proc(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
        Redraw();
    }
    WaitCursorOff();
    return taken;
}

void ADesignScriptObject::SetTabOrder(bool stopOnly, int32_t value) {
    OnViewPage(view_, DesignObjectPage(), [this, stopOnly, value] {
        DesignObject *o = Record();
        if (CurrentObjectTable() != table_ || !o)
            return;
        if (!value) {
            RemoveFromTabOrder(index_);
            SendObjectMessage(o, ObjMsgTabExclusion, 0, 0);
            return;
        }
        if (!IsInTabOrder(index_)) {
            // A field box of no field or of a calculated one takes no part.
            if (KindOf(o) == ObjField && uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) > kLastTabField) {
                RaiseScriptError(kErrorNoTabOrder);
                return;
            }
            if (!RestoreTabOrderPosition(index_))
                AppendToTabOrder(index_);
        }
        if (!stopOnly)
            SetTabOrderNumber(index_, uint16_t(std::clamp<int32_t>(value, 1, UINT16_MAX)));
        SendObjectMessage(o, ObjMsgTabExclusion, 1, 0);
    });
}

void ADesignScriptObject::SetFocusFromScript() {
    DesignObject *o = Record();
    DocumentData *d = Doc();
    if (AppState().currentViewDataHandle != view_ || !d) {
        RaiseScriptError(kErrorNotInView);
        return;
    }
    if (CurrentObjectTable() != table_) {
        RaiseScriptError(kErrorNotOnPage);
        return;
    }
    if (d->modeWord & kModeDesign) {
        SelectDesignObject(index_, 0);
        return;
    }
    if (SendObjectMessage(o, ObjMsgOption1, kMsgQuery, 0))
        return;
    DeselectAllObjects();
    if (!FocusTabStop(CurrentRecordInstance(), index_))
        return;
    if (ZsRuntime *runtime = ScriptRuntime(); runtime && ObjectHasEventHandler(d->join, Record(), kEventGotFocus))
        RaiseScriptEvent(runtime, d->join, Record(), nullptr, kEventGotFocus, 0, nullptr, 0, 0);
}

void ADesignScriptObject::OnOwnView(const std::function<void()> &work) { OnViewPage(view_, 0, work); }

void ADesignScriptObject::Redraw() { SendObjectMessage(Record(), ObjMsgInvalidate, kInvalidateWhole, 0); }

int32_t ADesignScriptObject::Rename(char *name, uint16_t) {
    DesignObject *o = Record();
    AScriptObject *owner = GetOwner();
    if (!o || !name || !owner)
        return 1;
    const std::string current = o->name ? o->name : "";
    if (!RemoveNameFromOwner())
        return 1;
    char *unique = MakeUniqueScriptName(owner->NameMap(), name);
    const bool taken = !unique || std::strcmp(unique, name) != 0;
    delete[] unique;
    if (taken) {
        AddNameToOwner();
        return 3;
    }
    // The record keeps its own copy.
    o->proc(o, ObjMsgName, kMsgSet | kMsgSetVariant, reinterpret_cast<uintptr_t>(name));
    MoveObjectScripts(this, current.c_str());
    return AddNameToOwner();
}

uint16_t ADesignScriptObject::DesignObjectPage() const {
    kst::Locked<ViewData> v(view_);
    if (!v.get() || !table_)
        return 0;
    for (uint16_t n = 0; n < kViewPageMax; ++n)
        if (v.get()->pageTables[n] == table_)
            return uint16_t(n + 1);
    return v.get()->objectTable == table_ ? std::max<uint16_t>(v.get()->currentPage, 1) : 0;
}

int32_t ADesignScriptObject::GetStylePart(int32_t code, void *record) {
    DesignObject *o = Record();
    if (!o || !record)
        return 0;
    ObjectDrawStyle style{};
    if ((code & 0xFF00) == kStylePartColor) {
        const uint16_t which = uint16_t(code & 0xFF);
        const uint32_t slot = which == kStyleBackgroundColor ? kColourSlotFill
                              : which == kOwnerCodeShadow    ? kColourSlotShadow
                                                             : kColourSlotLine;
        uint32_t packed = 0;
        if (which == kDesignOwnerText || which == kDesignOwnerLabel) {
            // The text's colour, or the label's, from the drawing style.
            const uint32_t selector = which == kDesignOwnerLabel ? kDesignLabelSelector : 0;
            SendObjectMessage(o, ObjMsgDrawStyle, kMsgQuery | selector, reinterpret_cast<uintptr_t>(&style));
            packed = style.textColour;
        } else {
            SendObjectMessage(o, ObjMsgColours, kMsgQuery | slot, reinterpret_cast<uintptr_t>(&packed));
        }
        *static_cast<StyleColorRecord *>(record) = UnpackStyleColor(packed);
    } else if ((code & 0xFF00) == kStylePartFont) {
        auto *font = static_cast<StyleFontRecord *>(record);
        FontSpec spec{};
        if (QueryFont(o, uint16_t(code & 0xFF), &spec)) {
            font->size = spec.height;
            font->typeface = int16_t(spec.typeface);
            font->attributes = spec.fontFlags;
        }
    } else if ((code & 0xFF00) == kStylePartBorder) {
        auto *border = static_cast<StyleBorderRecord *>(record);
        uint32_t sides = 0;
        SendObjectMessage(o, ObjMsgBorderSides, kMsgQuery, reinterpret_cast<uintptr_t>(&sides));
        SendObjectMessage(o, ObjMsgLine, kMsgQuery, reinterpret_cast<uintptr_t>(&style));
        border->sides = uint16_t(sides);
        border->width = style.lineWidth;
        border->pattern = uint16_t(style.lineStyle);
        border->encloseLabel = (o->flags2 & kBorderLeavesLabel) ? 0 : 1;
    } else if ((code & 0xFF00) == kStylePartLine) {
        auto *line = static_cast<StyleLineRecord *>(record);
        SendObjectMessage(o, ObjMsgLine, kMsgQuery, reinterpret_cast<uintptr_t>(&style));
        line->width = style.lineWidth;
        line->pattern = uint16_t(style.lineStyle);
    }
    return 0;
}

int32_t ADesignScriptObject::SetStylePart(int32_t code, void *record) {
    DesignObject *o = Record();
    if (!o || !record)
        return 0;
    bool changed = false;
    if ((code & 0xFF00) == kStylePartColor) {
        const uint16_t which = uint16_t(code & 0xFF);
        // A line draws its one colour with the pen.
        const uint32_t slot = which == kStyleBackgroundColor && KindOf(o) != ObjLine ? kColourSlotFill
                              : which == kOwnerCodeShadow                            ? kColourSlotShadow
                                                                                     : kColourSlotLine;
        const uint32_t packed = PackStyleColor(*static_cast<const StyleColorRecord *>(record));
        if (which == kDesignOwnerText || which == kDesignOwnerLabel) {
            changed = SetTextColour(o, which, packed);
        } else {
            uint32_t current = 0;
            SendObjectMessage(o, ObjMsgColours, kMsgQuery | slot, reinterpret_cast<uintptr_t>(&current));
            if (current != packed) {
                SendObjectMessage(o, ObjMsgColours, kMsgSet | slot, packed);
                changed = true;
            }
        }
    } else if ((code & 0xFF00) == kStylePartFont) {
        const auto *font = static_cast<const StyleFontRecord *>(record);
        const uint16_t which = uint16_t(code & 0xFF);
        FontSpec spec{};
        // An object that shows no text keeps no font.
        if (QueryFont(o, which, &spec)) {
            const FontSpec next{font->size, uint16_t(font->typeface),
                                uint16_t((spec.fontFlags & ~kFontValueBits) | (font->attributes & kFontValueBits))};
            if (next.height != spec.height || next.typeface != spec.typeface || next.fontFlags != spec.fontFlags) {
                SetFont(o, which, next);
                changed = true;
            }
        }
    } else if ((code & 0xFF00) == kStylePartBorder || (code & 0xFF00) == kStylePartLine) {
        uint16_t width = 0;
        uint16_t pattern = 0;
        if ((code & 0xFF00) == kStylePartBorder) {
            const auto *border = static_cast<const StyleBorderRecord *>(record);
            uint32_t sides = 0;
            SendObjectMessage(o, ObjMsgBorderSides, kMsgQuery, reinterpret_cast<uintptr_t>(&sides));
            if (sides != border->sides) {
                SendObjectMessage(o, ObjMsgBorderSides, kMsgSet, border->sides);
                changed = true;
            }
            const uint32_t flags2 =
                border->encloseLabel ? o->flags2 & ~kBorderLeavesLabel : o->flags2 | kBorderLeavesLabel;
            changed = changed || flags2 != o->flags2;
            o->flags2 = flags2;
            width = border->width;
            pattern = border->pattern;
        } else {
            const auto *line = static_cast<const StyleLineRecord *>(record);
            width = line->width;
            pattern = line->pattern;
        }
        ObjectDrawStyle style{};
        SendObjectMessage(o, ObjMsgLine, kMsgQuery, reinterpret_cast<uintptr_t>(&style));
        if (style.lineWidth != width || style.lineStyle != int32_t(pattern)) {
            Redraw();
            style.lineWidth = width;
            style.lineStyle = int32_t(pattern);
            SendObjectMessage(o, ObjMsgLine, kMsgSet, reinterpret_cast<uintptr_t>(&style));
            changed = true;
        }
    }
    // Only a change is drawn.
    if (changed)
        Redraw();
    return 0;
}

DesignObject *ADesignScriptObject::Record() const {
    if (!table_ || index_ == 0 || index_ >= table_->records.size())
        return nullptr;
    return &table_->records[index_];
}

int32_t ADesignScriptObject::GetName(char *buffer) {
    if (!buffer)
        return 0;
    buffer[0] = 0;
    DesignObject *record = Record();
    if (!record || !record->name)
        return 0;
    std::snprintf(buffer, kScriptObjectNameBuffer, "%s", record->name);
    return int32_t(std::char_traits<char>::length(buffer));
}

int32_t ADesignScriptObject::GetDocumentName(char *buffer) {
    auto *document = static_cast<AScriptObject *>(FindScriptObject(GetJoin()));
    return document && buffer ? document->GetDocumentName(buffer) : 0;
}

void *ADesignScriptObject::GetJoin() {
    if (kst::Locked<ViewData> v(view_); v.get())
        return v.get()->join;
    return AppState().currentJoin;
}

uint16_t ADesignScriptObject::GetClassNumber() { return DesignObjectClassOf(Record()); }

const ZsClassId *ADesignScriptObject::AdapterClassIds() {
    DesignObject *o = GetClassNumber() == kScriptClassOleObject ? Record() : nullptr;
    auto *site =
        o ? reinterpret_cast<ScriptControlSite *>(SendObjectMessage(o, kObjMsgControlSite, kMsgQuery, 0)) : nullptr;
    return site && site->HasAdapter() ? site->AdapterClassIds() : nullptr;
}

int32_t ADesignScriptObject::DescribeAsMember(ZsMemberRecord *reply) {
    const ZsClassId *ids = AdapterClassIds();
    const int32_t rc = AScriptObject::DescribeAsMember(reply);
    if (reply && ids) {
        reply->class_ids = ids;
        reply->type = kAdapterMemberType;
    }
    return rc;
}

int32_t ADesignScriptObject::StoreReference(ZsValue *cell) {
    const ZsClassId *ids = AdapterClassIds();
    if (!ids || !cell)
        return AScriptObject::StoreReference(cell);
    ZsValueClear(cell);
    SetObjectResult(this, cell);
    cell->class_id = &ids[0];
    return 0;
}

void ADesignScriptObject::Describe(ScriptObjectDescription *out) {
    const uint16_t number = GetClassNumber();
    DescribeAs(out, number);
    // A loaded control with an adapter is its own class.
    if (const ZsClassId *ids = out ? AdapterClassIds() : nullptr) {
        out->classId = ids[0];
        out->kind = 0;
        return;
    }
    // The kind word of a design object's description; a field box's own.
    if (out)
        out->kind = number == kScriptClassFieldBox || number == kScriptClassListBox || number == kScriptClassDropdownBox
                        ? kFieldBoxDescriptionKind
                        : kDesignDescriptionKind;
}

AScriptObject *ADesignScriptObject::GetOwner() {
    if (!owner_ && view_ && Record())
        owner_ = FindPartScriptObject(view_, Record()->area);
    return owner_;
}

void ADesignScriptObject::Detach() {
    AScriptObject::Detach();
    table_ = nullptr;
    view_ = HGLOBAL();
    owner_ = nullptr;
}

std::string NamedStyleName(void *join, int32_t styleRef) {
    const AStyleArrayArray *arrays = join ? JoinStyleArrays(static_cast<AJoin *>(join), false) : nullptr;
    const AStyleRef ref = StyleRefFromLong(styleRef);
    return arrays && !ref.IsNone() ? StyleRefToName(arrays, ref) : std::string();
}

void AnswerNamedStyleMade(int32_t made, ZsCallRecord *call) {
    if (made == IDS_STYLE_NAME_IN_USE)
        RaiseScriptError(kErrorStyleNameInUse);
    else if (made == IDS_STYLE_NAME_COLON)
        RaiseScriptError(kErrorStyleNameInvalid);
    else
        SetScriptInteger(ScriptResultCell(call), kDisplayTrue);
}

uint16_t DesignObjectClassOf(DesignObject *object) {
    if (!object)
        return 0;
    switch (KindOf(object)) {
    case ObjText:
        return kScriptClassTextBox;
    case ObjRect:
        return kScriptClassRectangle;
    case ObjEllipse:
        return kScriptClassEllipse;
    case ObjRoundRect:
        return kScriptClassRoundRect;
    case ObjLine:
        return kScriptClassLineObject;
    case ObjField: {
        const uint32_t list = GetFieldObjectListKind(object) & kFieldListKind;
        return list == kListKindList                                 ? kScriptClassListBox
               : list == kListKindDropdown || list == kListKindCombo ? kScriptClassDropdownBox
                                                                     : kScriptClassFieldBox;
    }
    case ObjCheckBox:
        // Kind 14 is a check box with its flag, else a radio button.
        return (object->flags & kCheckBoxFlag) ? kScriptClassCheckBox : kScriptClassRadioButton;
    case ObjRadioTool:
        return kScriptClassRadioButton;
    case ObjPictPlus:
        return kScriptClassPicturePlus;
    case ObjButton:
        return kScriptClassButton;
    case ObjPicture:
        return kScriptClassPicture;
    case ObjOleObj:
    case ObjOleCtl:
        return kScriptClassOleObject;
    default:
        return 0;
    }
}

int32_t DesignObjectTypeConstant(uint16_t number) {
    switch (number) {
    case kScriptClassLineObject:
        return 0x3F100102;
    case kScriptClassFieldBox:
        return 0x3F100107;
    case kScriptClassOleObject:
        return 0x3F100106;
    case kScriptClassTextBox:
        return 0x3F10010C;
    case kScriptClassButton:
        return 0x3F100101;
    case kScriptClassCheckBox:
        return 0x3F100109;
    case kScriptClassPicture:
        return 0x3F10010D;
    case kScriptClassPicturePlus:
        return 0x3F100100;
    case kScriptClassRectangle:
        return 0x3F100104;
    case kScriptClassRoundRect:
        return 0x3F100105;
    case kScriptClassEllipse:
        return 0x3F100103;
    case kScriptClassListBox:
        return 0x3F100108;
    case kScriptClassDropdownBox:
        return 0x3F10010A;
    case kScriptClassRadioButton:
        return 0x3F10010B;
    default:
        return 0;
    }
}

const char *DesignObjectTypeName(DesignObject *object) {
    switch (KindOf(object)) {
    case ObjText:
        return "ObjText";
    case ObjRect:
        return "ObjRect";
    case ObjEllipse:
        return "ObjEllipse";
    case ObjRoundRect:
        return "ObjRoundRect";
    case ObjLine:
        return "ObjLine";
    case ObjChart:
        return "ObjChart";
    case ObjField:
        return "ObjField";
    case ObjCheckBox:
        return "ObjCheckBox";
    case ObjRadioTool:
        return "ObjRadio";
    case ObjPictPlus:
        return "ObjPictPlus";
    case ObjButton:
        return "ObjButton";
    case ObjPicture:
        return "ObjPicture";
    case ObjOleObj:
        return "ObjOleObj";
    case ObjOleCtl:
        return "ObjOleCtl";
    case ObjGroup:
        return "ObjGroup";
    case ObjCheckGroup:
        return "ObjCheckGroup";
    case ObjTable:
        return "ObjTable";
    default:
        return "ObjDefault";
    }
}

void AssignDesignObjectName(HGLOBAL view, DesignObject *object) {
    if (!object || !object->proc)
        return;
    // A field box is named after its label when it has one.
    const char *label = KindOf(object) == ObjField ? FieldBoxLabel(object) : nullptr;
    const std::string base = object->name && *object->name ? object->name
                             : label && *label             ? label
                                                           : DesignObjectTypeName(object);
    AScriptObject *part = FindPartScriptObject(view, object->area);
    char *unique = MakeUniqueScriptName(part ? part->NameMap() : nullptr, base.c_str());
    if (!unique)
        return;
    // The record keeps its own copy.
    object->proc(object, ObjMsgName, kMsgSet | kMsgSetVariant, reinterpret_cast<uintptr_t>(unique));
    delete[] unique;
}

ScriptObjectNode *CreateDesignObjectScriptObject(HGLOBAL view, ObjectTableDescriptor *table, uint16_t index) {
    if (!table || index == 0 || index >= table->records.size())
        return nullptr;
    DesignObject *record = &table->records[index];
    if (!record->proc || FindScriptObject(record) || !DesignObjectClassOf(record))
        return nullptr;
    AssignDesignObjectName(view, record);
    auto *object = new ADesignScriptObject(view, table, index);
    RegisterScriptObject(object, 0);
    return object;
}

void LinkPartDesignObjects(HGLOBAL view, AScriptObject *part) {
    if (!part)
        return;
    for (ADesignScriptObject *object : DesignObjects()) {
        DesignObject *record = object->Record();
        if (object->View() != view || object->parent || !record || FindPartScriptObject(view, record->area) != part)
            continue;
        // Unique in the part: a view's objects were named before their part
        // had an object to keep their names.
        const std::string base = record->name && *record->name ? record->name : DesignObjectTypeName(record);
        if (char *unique = MakeUniqueScriptName(part->NameMap(), base.c_str())) {
            record->proc(record, ObjMsgName, kMsgSet | kMsgSetVariant, reinterpret_cast<uintptr_t>(unique));
            delete[] unique;
        }
        object->AttachToParent();
    }
}

void ADesignScriptObject::MoveToPart(AScriptObject *part) {
    DesignObject *record = Record();
    if (!record || !part || part == parent)
        return;
    const std::string old = record->name ? record->name : "";
    AScriptObject::Detach();
    owner_ = part;
    // Unique in the new part; the object's scripts follow a changed name.
    if (char *unique =
            MakeUniqueScriptName(part->NameMap(), old.empty() ? DesignObjectTypeName(record) : old.c_str())) {
        record->proc(record, ObjMsgName, kMsgSet | kMsgSetVariant, reinterpret_cast<uintptr_t>(unique));
        delete[] unique;
    }
    AttachToParent();
    if (record->name && old != record->name)
        MoveObjectScripts(this, old.c_str());
}

void MoveDesignObjectScriptObject(DesignObject *record, const AreaRef &to) {
    auto *object = dynamic_cast<ADesignScriptObject *>(FindScriptObject(record));
    if (object && IsScriptObjectRegistered(object))
        object->MoveToPart(FindPartScriptObject(object->View(), to));
}

void RelinkDesignObjectScriptObject(DesignObject *record) {
    if (!record || !record->proc)
        return;
    if (KindOf(record) == ObjGroup) {
        for (const GroupMember &member : GroupMembers(record))
            RelinkDesignObjectScriptObject(member.object);
        return;
    }
    MoveDesignObjectScriptObject(record, record->area);
}

void ExportDesignObjectScripts(DesignObject *record, IStorage *companion) {
    if (!record || !record->proc)
        return;
    if (KindOf(record) == ObjGroup) {
        for (const GroupMember &member : GroupMembers(record))
            ExportDesignObjectScripts(member.object, companion);
        return;
    }
    ExportObjectScripts(FindScriptObject(record), companion);
}

void ImportDesignObjectScripts(DesignObject *record, IStorage *companion, const char *key) {
    if (!record || !record->proc)
        return;
    if (KindOf(record) == ObjGroup) {
        // The members came with their own names.
        for (const GroupMember &member : GroupMembers(record)) {
            const auto *name =
                reinterpret_cast<const char *>(SendObjectMessage(member.object, ObjMsgName, kMsgQuery, 0));
            if (name && *name)
                ImportDesignObjectScripts(member.object, companion, name);
        }
        return;
    }
    ImportObjectScripts(FindScriptObject(record), companion, key);
}

void DesignObjectRecordsMoved(const void *oldAddress, const void *newAddress, size_t oldSize) {
    const auto *oldBase = static_cast<const char *>(oldAddress);
    const auto *newBase = static_cast<const char *>(newAddress);
    for (ADesignScriptObject *object : DesignObjects()) {
        DesignObject *record = object->Record();
        if (!record)
            continue;
        // The record's old address: the same offset in the old block.
        const auto offset = reinterpret_cast<const char *>(record) - newBase;
        if (offset < 0 || size_t(offset) >= oldSize)
            continue;
        MoveScriptObjectKey(object, const_cast<char *>(oldBase + offset), record);
    }
}

namespace {

// A registered object is detached while a script holds it; one the
// registry let go already (the host has stopped) just goes.
void ReleaseDesignObject(ADesignScriptObject *object) {
    if (IsScriptObjectRegistered(object))
        ReleaseScriptObject(object, ScriptHostState() == kScriptHostRunning ? 0 : 1);
    else
        delete object;
}

} // namespace

void ReleaseDesignObjectScriptObject(DesignObject *record) {
    if (!record)
        return;
    auto &all = DesignObjects();
    auto it = std::find_if(all.begin(), all.end(), [record](ADesignScriptObject *o) { return o->Record() == record; });
    if (it != all.end())
        ReleaseDesignObject(*it);
}

void ActivateDesignObjectScriptObject(DesignObject *record) {
    ScriptObjectNode *object = record ? FindScriptObject(record) : nullptr;
    void *join = AppState().currentJoin;
    ZsRuntime *runtime = ScriptRuntime();
    auto setCurrent = ScriptEngine<ZsrtSetCurrentFn>(kEngineSetCurrentObject);
    if (object && join && runtime && setCurrent)
        setCurrent(runtime, join, object);
}

void ReleaseViewDesignObjects(HGLOBAL view) {
    std::vector<ADesignScriptObject *> going;
    for (ADesignScriptObject *object : DesignObjects())
        if (object->View() == view)
            going.push_back(object);
    for (ADesignScriptObject *object : going)
        ReleaseDesignObject(object);
}

namespace {

constexpr int32_t kErrorBadParent = 11037;
// The size of an object made by NEW with no size, in document units.
constexpr int32_t kNewObjectExtent = 10000;
// Document units in one script unit.
constexpr int32_t kScriptUnit = 16;

} // namespace

RECT PlaceNewObjectRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t left = x * kScriptUnit;
    const int32_t top = y * kScriptUnit;
    return RECT{left, top, left + (width ? width * kScriptUnit : kNewObjectExtent),
                top + (height ? height * kScriptUnit : kNewObjectExtent)};
}

namespace {

// NEW's first argument: a panel object, else 11037 and null.
APanelScriptObject *PanelArgument(const ZsCallRecord *call) {
    const ZsValue *given = ScriptArgument(call, 1);
    auto *node = given && (given->type & 0xFF) == ZS_TYPE_OBJECT ? static_cast<ScriptObjectNode *>(given->value.object)
                                                                 : nullptr;
    const uint16_t parentClass = node && IsScriptObjectRegistered(node) ? node->GetClassNumber() : 0;
    if (parentClass < kScriptClassPanel || parentClass > kScriptClassBodyPanel) {
        RaiseScriptError(kErrorBadParent);
        return nullptr;
    }
    return static_cast<APanelScriptObject *>(node);
}

// A field box's width in characters for a field of type: a memo's is
// fixed, another's its display width and one more.
constexpr uint16_t kFieldTypeMemo = 4;
constexpr uint32_t kMemoCharacters = 20;

} // namespace

namespace {

// A picture field's field: named in the table named (a name no table has
// means the view's main table); 0 when the table has no such field.
FieldID NamedFieldOfTable(AJoin *join, const std::string &tableName, const std::string &fieldName) {
    if (!join)
        return 0;
    TableID table = JoinTableNumberByName(tableName, join);
    if (!table)
        table = TableID(ViewMainTable());
    return JoinFieldIdByName(join, fieldName, table);
}

} // namespace

ScriptObjectNode *NewFieldBoxFromScript(uint16_t classNumber, ZsCallRecord *call) {
    APanelScriptObject *panel = PanelArgument(call);
    if (!panel)
        return nullptr;
    // The record being edited is stored first; a refusal makes nothing.
    if (!CommitCurrentRecord(1, 0))
        return nullptr;
    ScriptObjectNode *made = nullptr;
    // A picture field names its table and field before the page.
    const bool picture = classNumber == kScriptClassPicturePlus;
    const int pageArgument = picture ? 4 : 2;
    const uint16_t page =
        ScriptArgumentGiven(call, pageArgument) ? uint16_t(ScriptCellNumber(ScriptArgument(call, pageArgument))) : 0;
    const std::string tableName =
        picture && ScriptArgumentGiven(call, 2) ? ScriptCellText(ScriptArgument(call, 2)) : "";
    const std::string fieldName =
        picture && ScriptArgumentGiven(call, 3) ? ScriptCellText(ScriptArgument(call, 3)) : "";
    const bool checkKind = classNumber == kScriptClassCheckBox || classNumber == kScriptClassRadioButton;
    const uint16_t checkFlag = classNumber == kScriptClassCheckBox ? kCheckBoxFlag : 0;
    OnViewPage(panel->View(), page, [&] {
        // A picture field shows the field named; the others a new text
        // variable of the document.
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        FieldID field = 0;
        if (picture) {
            field = NamedFieldOfTable(join, tableName, fieldName);
            if (!field) {
                RaiseScriptError(kScriptErrorNoField);
                return;
            }
        } else {
            field = join ? JoinAddVariableField(join, nullptr, 1) : 0;
        }
        JoinFieldDescription description{};
        if (!field || !JoinDescribeField(join, field, &description))
            return;
        DesignObject templ{};
        const uint32_t characters =
            description.type == kFieldTypeMemo ? kMemoCharacters : uint32_t(description.displayWidth + 1);
        if (picture) {
            SetObjectKindProc(ObjPictPlus, &templ);
            PicturePlusCreateSpec spec;
            spec.field = field;
            if (!SendObjectMessage(&templ, ObjMsgCreate, characters, reinterpret_cast<uintptr_t>(&spec)))
                return;
            // The rectangle counts from the part's origin.
            templ.rect = RECT{0, 0, kPicturePlusDefaultSize, kPicturePlusDefaultSize};
        } else if (checkKind) {
            SetObjectKindProc(ObjCheckBox, &templ);
            CheckBoxCreateSpec spec;
            spec.field = field;
            spec.flags = checkFlag;
            if (!SendObjectMessage(&templ, ObjMsgCreate, characters, reinterpret_cast<uintptr_t>(&spec)))
                return;
        } else {
            SetObjectKindProc(ObjField, &templ);
            FieldBoxCreateSpec spec;
            spec.field = field;
            spec.labelBits = kFieldLabelShown | kFieldLabelLeft;
            if (!SendObjectMessage(&templ, ObjMsgCreate, characters, reinterpret_cast<uintptr_t>(&spec)))
                return;
        }
        const uint16_t index = AddDesignObject(templ, 0, panel->Area());
        ObjectTableDescriptor *table = CurrentObjectTable();
        if (index && table && index < table->records.size()) {
            DesignObject *record = &table->records[index];
            if (checkKind)
                record->flags = uint16_t((record->flags & ~kCheckBoxFlag) | checkFlag);
            SendObjectMessage(record, ObjMsgInvalidate, kInvalidateWhole, 0);
            made = FindScriptObject(record);
            // A list box or drop-down starts with the one entry "0".
            if (made && (classNumber == kScriptClassListBox || classNumber == kScriptClassDropdownBox))
                SetNewListValues(static_cast<ADesignScriptObject *>(made), classNumber);
        }
    });
    return made;
}

ScriptObjectNode *CreateNewDesignObject(uint16_t classNumber, ZsCallRecord *call) {
    const uint16_t kind = KindOfNewClass(classNumber);
    APanelScriptObject *panel = kind ? PanelArgument(call) : nullptr;
    if (!panel)
        return nullptr;
    ScriptObjectNode *made = nullptr;
    // A text's and a button's text comes before the page; a picture's file
    // name before a page it does not use.
    const bool texted = kind == ObjText || kind == ObjButton || kind == ObjPicture;
    const int pageArgument = texted ? 3 : 2;
    const std::string text = texted && ScriptArgumentGiven(call, 2) ? ScriptCellText(ScriptArgument(call, 2)) : "";
    const uint16_t page = kind != ObjPicture && ScriptArgumentGiven(call, pageArgument)
                              ? uint16_t(ScriptCellNumber(ScriptArgument(call, pageArgument)))
                              : 0;
    OnViewPage(panel->View(), page, [kind, panel, &made, &text] {
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        if (kind == ObjPicture) {
            // The picture's file gives the object its size; one that cannot
            // be read makes nothing.
            const std::string path = text.substr(0, kMaxPictureName);
            PictureImport import{0, 0, path.c_str()};
            WaitCursorOn();
            const bool taken = SendObjectMessage(&templ, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&import));
            WaitCursorOff();
            if (!taken)
                return;
        } else {
            CreateRecord create{};
            create.rect = PlaceNewObjectRect(0, 0, 0, 0);
            create.styleRef = kNoStyleRef;
            if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&create)))
                return;
            // The rectangle counts from the part's origin.
            templ.rect = create.rect;
        }
        const uint16_t index = AddDesignObject(templ, 0, panel->Area());
        ObjectTableDescriptor *table = CurrentObjectTable();
        if (index && table && index < table->records.size()) {
            DesignObject *record = &table->records[index];
            if ((kind == ObjText || kind == ObjButton) && !text.empty())
                SetDesignObjectText(record, text);
            SendObjectMessage(record, ObjMsgInvalidate, kInvalidateWhole, 0);
            made = FindScriptObject(record);
        }
    });
    return made;
}

namespace {

// A key event's arguments: the code, the repeat count, the key flags and
// overrideDefault, an Integer by reference to target (0 on entry).
void KeyEventArguments(int32_t code, int32_t repeat, int32_t keyFlags, ZsValue *target, ZsValue *values) {
    SetScriptInteger(target, 0);
    SetScriptLong(&values[0], code);
    SetScriptInteger(&values[1], int16_t(repeat));
    SetScriptInteger(&values[2], int16_t(keyFlags));
    values[3].type = ZS_TYPE_BYREF | ZS_TYPE_INTEGER;
    values[3].value.target = target;
}

// A key of the focus field's edit raised on its object at once, so that
// the handler can stop the key: its overrideDefault (an Integer by
// reference, 0 on entry) nonzero gives 1. A key raised while the engine
// is busy waits in the queue and goes on (0).
int RaiseObjectKeyEvent(uint16_t index, int32_t event, int32_t code, int32_t repeat, int32_t keyFlags) {
    ZsRuntime *runtime = ScriptRuntime();
    DesignObject *o = ObjectAt(index);
    ScriptObjectNode *object = o ? FindScriptObject(o) : nullptr;
    const DocumentData *d = Doc();
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!runtime || !object || !d || (d->modeWord & kModeFind) || !ObjectHasEventHandler(join, o, event))
        return 0;
    ZsValue overrideDefault{};
    ZsValue values[4] = {};
    KeyEventArguments(code, repeat, keyFlags, &overrideDefault, values);
    // A run disables the main frame, which takes the focus away: the field
    // whose key ran the handler has it back, so that typing goes on there.
    HWND focus = GetFocus();
    const bool ran = RaiseScriptEventNow(runtime, join, object, event, 4, values);
    if (focus && !GetFocus() && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
    if (!ran)
        return 0;
    const int stop = ScriptCellNumber(&overrideDefault) != 0 ? 1 : 0;
    ZsValueClear(&overrideDefault);
    return stop;
}

} // namespace

void InstallDesignObjectClasses() {
    FormViewHooks &f = FormViewServices();
    f.createScriptObject = [](uint16_t index) {
        CreateDesignObjectScriptObject(AppState().currentViewDataHandle, CurrentObjectTable(), index);
    };
    f.releaseScriptObject = [](uint16_t index) { ReleaseDesignObjectScriptObject(ObjectAt(index)); };
    f.recordsMoved = DesignObjectRecordsMoved;
    ObjectServices().releaseScriptObject = ReleaseDesignObjectScriptObject;
    ObjectServices().activateScriptObject = ActivateDesignObjectScriptObject;
    f.relinkScriptObject = RelinkDesignObjectScriptObject;
    f.documentHasScripts = [] {
        const DocumentScripts *scripts = GetDocumentScripts(static_cast<AJoin *>(AppState().currentJoin), false);
        return scripts && scripts->storage;
    };
    f.exportObjectScripts = ExportDesignObjectScripts;
    f.importObjectScripts = ImportDesignObjectScripts;
    ObjectServices().moveScriptObjectToArea = [](DesignObject *record, const AreaRef &, const AreaRef &to) {
        MoveDesignObjectScriptObject(record, to);
    };
    // The mouse's events reach the object's handlers, keyed by its record.
    f.objectHandlesScriptEvent = [](uint16_t index, int32_t event) {
        DesignObject *o = ObjectAt(index);
        return o && FindScriptObject(o) &&
               ObjectHasEventHandler(static_cast<AJoin *>(AppState().currentJoin), o, event);
    };
    f.raiseObjectKeyEvent = RaiseObjectKeyEvent;
    f.raiseObjectScriptEvent = [](uint16_t index, int32_t event, int32_t x, int32_t y, int32_t keys) {
        ZsRuntime *runtime = ScriptRuntime();
        DesignObject *o = ObjectAt(index);
        if (!o || !runtime)
            return;
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        // The mouse's events carry the point and the keys; the key events
        // of a field list the code, the repeat count, the key flags and the
        // overrideDefault flag (the event runs later, so the flag comes back
        // to nothing); the others none.
        if (event <= kEventMouseMove) {
            RaiseScriptEventLongs(runtime, o, event, x, y, keys);
        } else if (event >= kEventKeyDown && event <= kEventKeyUp) {
            ZsValue cancel{};
            ZsValue values[4] = {};
            KeyEventArguments(x, y, keys, &cancel, values);
            RaiseScriptEvent(runtime, join, o, nullptr, event, 4, values, 0, 0);
        } else {
            RaiseScriptEvent(runtime, join, o, nullptr, event, 0, nullptr, 0, 0);
        }
    };
}

namespace design_rows {

using namespace member_rows;

const ZsPropertyEntry kDisplayProperties[] = {
    {"Height", kDisplayHeight, ZS_DT_LONG, Flags(0, 0)},
    {"Left", kDisplayLeft, ZS_DT_LONG, Flags(0, 0)},
    {"MacroTabIn", kDisplayMacroTabIn, ZS_DT_STRING, Flags(0, 0)},
    {"MacroTabOut", kDisplayMacroTabOut, ZS_DT_STRING, Flags(0, 0)},
    {"Name", kDisplayName, ZS_DT_STRING, Flags(0, 0)},
    {"NonPrinting", kDisplayNonPrinting, ZS_DT_INTEGER, Flags(0, 0)},
    {"Page", kDisplayPage, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"Parent", kDisplayParent, ZS_DT_VARIANT, Flags(kReadOnly, 0)},
    {"ShowInPreview", kDisplayShowInPreview, ZS_DT_INTEGER, Flags(0, 0)},
    {"SlideLeft", kDisplaySlideLeft, ZS_DT_INTEGER, Flags(0, 0)},
    {"SlideUp", kDisplaySlideUp, ZS_DT_INTEGER, Flags(0, 0)},
    {"TabOrder", kDisplayTabOrder, ZS_DT_INTEGER, Flags(0, 0)},
    {"TabStop", kDisplayTabStop, ZS_DT_INTEGER, Flags(0, 0)},
    {"Top", kDisplayTop, ZS_DT_LONG, Flags(0, 0)},
    {"Type", kDisplayType, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"Visible", kDisplayVisible, ZS_DT_INTEGER, Flags(0, 0)},
    {"Width", kDisplayWidth, ZS_DT_LONG, Flags(0, 0)},
};

// The style members the drawing classes declare and the Display code
// carries out.
const ZsPropertyEntry kShapeProperties[] = {
    {"Background", kDisplayBackground, Object(kScriptClassBackground), Flags(0, 0)},
    {"Border", kDisplayBorder, Object(kScriptClassBorder), Flags(0, 0)},
    {"MacroClick", kDisplayMacroClick, ZS_DT_STRING, Flags(0, 0)},
    {"NamedStyle", kDisplayNamedStyle, ZS_DT_STRING, Flags(0, 0)},
    {"ShadowColor", kDisplayShadowColor, Object(kScriptClassColor), Flags(0, 0)},
};
const ZsPropertyEntry kLineProperties[] = {
    {"Background", kDisplayBackground, Object(kScriptClassBackground), Flags(0, 0)},
    {"LineStyle", kLineLineStyle, Object(kScriptClassLineStyle), Flags(0, 0)},
    {"MacroClick", kDisplayMacroClick, ZS_DT_STRING, Flags(0, 0)},
    {"NamedStyle", kDisplayNamedStyle, ZS_DT_STRING, Flags(0, 0)},
    {"Orientation", kLineOrientation, ZS_DT_LONG, Flags(0, 0)},
    {"ShadowColor", kDisplayShadowColor, Object(kScriptClassColor), Flags(0, 0)},
};
const ZsPropertyEntry kPictureProperties[] = {
    {"Background", kDisplayBackground, Object(kScriptClassBackground), Flags(0, 0)},
    {"MacroClick", kDisplayMacroClick, ZS_DT_STRING, Flags(0, 0)},
    {"NamedStyle", kDisplayNamedStyle, ZS_DT_STRING, Flags(0, 0)},
    {"ShadowColor", kDisplayShadowColor, Object(kScriptClassColor), Flags(0, 0)},
};

const ZsPropertyEntry kOleObjectProperties[] = {
    {"Dispatch", kOleDispatch, ZS_DT_VARIANT, Flags(kReadOnly, 0)},
    {"LPObject", kOleLPObject, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"MacroClick", kDisplayMacroClick, ZS_DT_STRING, Flags(0, 0)},
};
const uint32_t kDoVerbTypes[] = {ZS_DT_LONG, kSelf, ZS_DT_LONG | kVal};
const char *const kDoVerbNames[] = {"verb"};
const ZsMethodEntry kOleObjectMethods[] = {{"DoVerb", kMethodDoVerb, kDoVerbTypes, kDoVerbNames, Counts(2), 0}};

const uint32_t kNoResultTypes[] = {ZS_DT_NONE, kSelf};
const uint32_t kInsertAfterTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_VARIANT | kVal};
const char *const kInsertAfterNames[] = {"object"};
const uint32_t kMakeNamedStyleTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal};
const char *const kMakeNamedStyleNames[] = {"Name"};
const ZsMethodEntry kDisplayMethods[] = {
    {"BringToFront", Method(102), kNoResultTypes, nullptr, Counts(1), 0},
    {"InsertAFter", Method(104), kInsertAfterTypes, kInsertAfterNames, Counts(2), 0},
    {"MakeNamedStyle", Method(105), kMakeNamedStyleTypes, kMakeNamedStyleNames, Counts(2), 0},
    {"Refresh", Method(100), kNoResultTypes, nullptr, Counts(1), 0},
    {"SendToBack", Method(103), kNoResultTypes, nullptr, Counts(1), 0},
    {"SetFocus", Method(101), kNoResultTypes, nullptr, Counts(1), 0},
};

// NEW of the shapes: the part (any value: what is no panel is refused
// with its own message) and, optionally, the page.
const char *const kNewShapeNames[] = {"Panel", "PageNum"};
const uint32_t kNewLineTypes[] = {Object(kScriptClassLineObject), kSelf, ZS_DT_VARIANT | kVal,
                                  ZS_DT_INTEGER | kVal | kOpt};
const uint32_t kNewRectTypes[] = {Object(kScriptClassRectangle), kSelf, ZS_DT_VARIANT | kVal,
                                  ZS_DT_INTEGER | kVal | kOpt};
const uint32_t kNewRoundRectTypes[] = {Object(kScriptClassRoundRect), kSelf, ZS_DT_VARIANT | kVal,
                                       ZS_DT_INTEGER | kVal | kOpt};
const uint32_t kNewEllipseTypes[] = {Object(kScriptClassEllipse), kSelf, ZS_DT_VARIANT | kVal,
                                     ZS_DT_INTEGER | kVal | kOpt};
const ZsMethodEntry kLineMethods[] = {
    {"NEW", Method(1000), kNewLineTypes, kNewShapeNames, Counts(3, ZS_METHOD_NEW), 0}};
const ZsMethodEntry kRectMethods[] = {
    {"NEW", Method(1500), kNewRectTypes, kNewShapeNames, Counts(3, ZS_METHOD_NEW), 0}};
const ZsMethodEntry kRoundRectMethods[] = {
    {"NEW", Method(2000), kNewRoundRectTypes, kNewShapeNames, Counts(3, ZS_METHOD_NEW), 0}};
const ZsMethodEntry kEllipseMethods[] = {
    {"NEW", Method(2500), kNewEllipseTypes, kNewShapeNames, Counts(3, ZS_METHOD_NEW), 0}};
// NEW of the text and the button: the part, the text and the page (both
// optional); of the picture: the part and the file.
const char *const kNewTextNames[] = {"Parent", "Text", "PageNum"};
const uint32_t kNewTextBoxTypes[] = {Object(kScriptClassTextBox), kSelf, ZS_DT_VARIANT | kVal,
                                     ZS_DT_STRING | kVal | kOpt, ZS_DT_INTEGER | kVal | kOpt};
const uint32_t kNewButtonTypes[] = {Object(kScriptClassButton), kSelf, ZS_DT_VARIANT | kVal, ZS_DT_STRING | kVal | kOpt,
                                    ZS_DT_INTEGER | kVal | kOpt};
const ZsMethodEntry kTextBoxMethods[] = {
    {"NEW", Method(4000), kNewTextBoxTypes, kNewTextNames, Counts(4, ZS_METHOD_NEW), 0}};
const ZsMethodEntry kButtonMethods[] = {
    {"NEW", Method(4500), kNewButtonTypes, kNewTextNames, Counts(4, ZS_METHOD_NEW), 0}};
const char *const kNewPictureNames[] = {"Panel", "FileName", "PageNum"};
const uint32_t kNewPictureTypes[] = {Object(kScriptClassPicture), kSelf, ZS_DT_VARIANT | kVal, ZS_DT_STRING | kVal,
                                     ZS_DT_INTEGER | kVal | kOpt};
const char *const kSetPictureNames[] = {"FileName"};
const uint32_t kSetPictureTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal};
const char *const kNewFieldNames[] = {"Panel", "PageNum"};
const uint32_t kNewFieldBoxTypes[] = {Object(kScriptClassFieldBox), kSelf, ZS_DT_VARIANT | kVal,
                                      ZS_DT_INTEGER | kVal | kOpt};
const ZsMethodEntry kFieldBoxMethods[] = {
    {"NEW", Method(5000), kNewFieldBoxTypes, kNewFieldNames, Counts(3, ZS_METHOD_NEW), 0}};
const char *const kNewPicturePlusNames[] = {"Panel", "DataTable", "DataField", "PageNum"};
const uint32_t kNewPicturePlusTypes[] = {
    Object(kScriptClassPicturePlus), kSelf, ZS_DT_VARIANT | kVal, ZS_DT_STRING | kVal, ZS_DT_STRING | kVal,
    ZS_DT_INTEGER | kVal | kOpt};
const ZsMethodEntry kPicturePlusMethods[] = {
    {"NEW", Method(3500), kNewPicturePlusTypes, kNewPicturePlusNames, Counts(5, ZS_METHOD_NEW), 0}};
const ZsMethodEntry kPictureMethods[] = {
    {"NEW", Method(3000), kNewPictureTypes, kNewPictureNames, Counts(4, ZS_METHOD_NEW), 0},
    {"SetPicture", Method(3001), kSetPictureTypes, kSetPictureNames, Counts(2), 0},
};

// The mouse's events (x and y from the object's top left corner, document
// units, and the key flags); the field classes add the focus and change
// events, a field box its keys.
const uint32_t kMouseTypes[] = {ZS_DT_LONG | kVal, ZS_DT_LONG | kVal, ZS_DT_LONG | kVal};
const char *const kMouseNames[] = {"x", "y", "keys"};
const uint32_t kKeyTypes[] = {ZS_DT_LONG | kVal, ZS_DT_INTEGER | kVal, ZS_DT_INTEGER | kVal, ZS_DT_INTEGER};
const char *const kKeyNames[] = {"charCode", "repeats", "flags", "overrideDefault"};
constexpr uint32_t kMouseEventCount = 5;
// The mouse's five events come first: the drawing, text and button
// classes take those; CheckBox and RadioButton the first eight.
const ZsEventEntry kFieldBoxEvents[] = {
    {"click", 100, kMouseTypes, kMouseNames, Counts(3)},     {"doubleclick", 101, kMouseTypes, kMouseNames, Counts(3)},
    {"mousedown", 102, kMouseTypes, kMouseNames, Counts(3)}, {"mouseup", 103, kMouseTypes, kMouseNames, Counts(3)},
    {"mousemove", 104, kMouseTypes, kMouseNames, Counts(3)}, {"gotfocus", 105, nullptr, nullptr, Counts(0)},
    {"lostfocus", 106, nullptr, nullptr, Counts(0)},         {"Change", 107, nullptr, nullptr, Counts(0)},
    {"KeyDown", 108, kKeyTypes, kKeyNames, Counts(4)},       {"KeyPress", 109, kKeyTypes, kKeyNames, Counts(4)},
    {"KeyUp", 110, kKeyTypes, kKeyNames, Counts(4)},
};
// ListBox's; DropdownBox takes the focus and change events, from the
// third row on.
const ZsEventEntry kListBoxEvents[] = {
    {"click", 100, kMouseTypes, kMouseNames, Counts(3)}, {"doubleclick", 101, kMouseTypes, kMouseNames, Counts(3)},
    {"gotfocus", 105, nullptr, nullptr, Counts(0)},      {"lostfocus", 106, nullptr, nullptr, Counts(0)},
    {"Change", 107, nullptr, nullptr, Counts(0)},        {"SelectionChange", 111, nullptr, nullptr, Counts(0)},
};
} // namespace design_rows

void FillDesignClassMembers(ZsClassDescriptor *descriptors) {
    using namespace design_rows;
    member_rows::SetProperties(descriptors[kScriptClassDisplay - 1], kDisplayProperties);
    member_rows::SetMethods(descriptors[kScriptClassDisplay - 1], kDisplayMethods);
    for (uint16_t number : {kScriptClassRectangle, kScriptClassRoundRect, kScriptClassEllipse})
        member_rows::SetProperties(descriptors[number - 1], kShapeProperties);
    member_rows::SetProperties(descriptors[kScriptClassLineObject - 1], kLineProperties);
    member_rows::SetProperties(descriptors[kScriptClassPicture - 1], kPictureProperties);
    member_rows::SetMethods(descriptors[kScriptClassLineObject - 1], kLineMethods);
    member_rows::SetMethods(descriptors[kScriptClassRectangle - 1], kRectMethods);
    member_rows::SetMethods(descriptors[kScriptClassRoundRect - 1], kRoundRectMethods);
    member_rows::SetMethods(descriptors[kScriptClassEllipse - 1], kEllipseMethods);
    member_rows::SetMethods(descriptors[kScriptClassTextBox - 1], kTextBoxMethods);
    member_rows::SetMethods(descriptors[kScriptClassButton - 1], kButtonMethods);
    member_rows::SetMethods(descriptors[kScriptClassPicture - 1], kPictureMethods);
    member_rows::SetMethods(descriptors[kScriptClassFieldBox - 1], kFieldBoxMethods);
    member_rows::SetMethods(descriptors[kScriptClassPicturePlus - 1], kPicturePlusMethods);
    member_rows::SetProperties(descriptors[kScriptClassOleObject - 1], kOleObjectProperties);
    member_rows::SetMethods(descriptors[kScriptClassOleObject - 1], kOleObjectMethods);
    FillDesignTextClassMembers(descriptors);
    for (uint16_t number :
         {kScriptClassLineObject, kScriptClassTextBox, kScriptClassButton, kScriptClassPicture, kScriptClassPicturePlus,
          kScriptClassRectangle, kScriptClassRoundRect, kScriptClassEllipse, kScriptClassOleObject}) {
        descriptors[number - 1].event_count = kMouseEventCount;
        descriptors[number - 1].events = kFieldBoxEvents;
    }
    member_rows::SetEvents(descriptors[kScriptClassFieldBox - 1], kFieldBoxEvents);
    for (uint16_t number : {kScriptClassCheckBox, kScriptClassRadioButton}) {
        descriptors[number - 1].event_count = kMouseEventCount + 3;
        descriptors[number - 1].events = kFieldBoxEvents;
    }
    member_rows::SetEvents(descriptors[kScriptClassListBox - 1], kListBoxEvents);
    descriptors[kScriptClassDropdownBox - 1].event_count = 3;
    descriptors[kScriptClassDropdownBox - 1].events = kListBoxEvents + 2;
}
