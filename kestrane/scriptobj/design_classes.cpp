// The design objects' script objects: the common base, the factory and
// naming, and the object table's hooks (design_classes.h).
#include "kestrane/scriptobj/design_classes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/scriptobj/member_rows.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/locked_block.h"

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
    kDisplayTop = 113,
    kDisplayWidth = 116,
};
constexpr int32_t kDocUnitsPerScriptUnit = 16;
// Coordinates a script may give, in script units: 16 times as many
// document units still fit a rectangle's 32-bit sides.
constexpr int32_t kScriptCoordinateMax = 72000;
constexpr int32_t kErrorBadValue = 173;
constexpr uint32_t kInvalidateWhole = 256;

bool IsGeometry(int32_t id) {
    return id == kDisplayHeight || id == kDisplayLeft || id == kDisplayTop || id == kDisplayWidth;
}

uint16_t KindOf(DesignObject *object) {
    return object && object->proc ? uint16_t(object->proc(object, ObjMsgGetKind, 0, 0)) : uint16_t(ObjDefault);
}

} // namespace

ADesignScriptObject::ADesignScriptObject(HGLOBAL view, ObjectTableDescriptor *table, uint16_t index)
    : view_(view), table_(table), index_(index) {
    DesignObjects().push_back(this);
}

ADesignScriptObject::~ADesignScriptObject() {
    auto &all = DesignObjects();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    Detach();
}

int16_t ADesignScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    auto *property = static_cast<ZsPropertyRecord *>(record);
    DesignObject *o = Record();
    const bool geometry =
        (message == ZS_MSG_PROP_GET || message == ZS_MSG_PROP_SET) && property && IsGeometry(property->member_id);
    if (!geometry || !o)
        return AScriptObject::HandleEngineMessage(engine, message, cell, record);
    const int32_t id = property->member_id;
    RECT r = GetObjectRect(o);
    if (message == ZS_MSG_PROP_GET) {
        const int32_t value = id == kDisplayLeft    ? r.left
                              : id == kDisplayTop   ? r.top
                              : id == kDisplayWidth ? r.right - r.left
                                                    : r.bottom - r.top;
        SetScriptLong(property->value, value / kDocUnitsPerScriptUnit);
        return 0;
    }
    const int32_t value = ScriptCellNumber(property->value);
    if (value < -kScriptCoordinateMax || value > kScriptCoordinateMax) {
        ReportScriptError(kErrorBadValue);
        return 0;
    }
    const int32_t units = value * kDocUnitsPerScriptUnit;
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
        return 0;
    o->proc(o, ObjMsgInvalidate, kInvalidateWhole, 0);
    o->proc(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
    o->proc(o, ObjMsgInvalidate, kInvalidateWhole, 0);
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

void *ADesignScriptObject::GetJoin() {
    if (kst::Locked<ViewData> v(view_); v.get())
        return v.get()->join;
    return AppState().currentJoin;
}

uint16_t ADesignScriptObject::GetClassNumber() { return DesignObjectClassOf(Record()); }

void ADesignScriptObject::Describe(ScriptObjectDescription *out) { DescribeAs(out, GetClassNumber()); }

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
        return kScriptClassCheckBox;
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
    const std::string base = object->name && *object->name ? object->name : DesignObjectTypeName(object);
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

void ReleaseViewDesignObjects(HGLOBAL view) {
    std::vector<ADesignScriptObject *> going;
    for (ADesignScriptObject *object : DesignObjects())
        if (object->View() == view)
            going.push_back(object);
    for (ADesignScriptObject *object : going)
        ReleaseDesignObject(object);
}

void InstallDesignObjectClasses() {
    FormViewHooks &f = FormViewServices();
    f.createScriptObject = [](uint16_t index) {
        CreateDesignObjectScriptObject(AppState().currentViewDataHandle, CurrentObjectTable(), index);
    };
    f.releaseScriptObject = [](uint16_t index) { ReleaseDesignObjectScriptObject(ObjectAt(index)); };
    f.recordsMoved = DesignObjectRecordsMoved;
    ObjectServices().releaseScriptObject = ReleaseDesignObjectScriptObject;
}

namespace design_rows {

using namespace member_rows;

const ZsPropertyEntry kDisplayProperties[] = {
    {"Height", kDisplayHeight, ZS_DT_LONG, Flags(0, 0)},
    {"Left", kDisplayLeft, ZS_DT_LONG, Flags(0, 0)},
    {"Top", kDisplayTop, ZS_DT_LONG, Flags(0, 0)},
    {"Width", kDisplayWidth, ZS_DT_LONG, Flags(0, 0)},
};

} // namespace design_rows

void FillDesignClassMembers(ZsClassDescriptor *descriptors) {
    member_rows::SetProperties(descriptors[kScriptClassDisplay - 1], design_rows::kDisplayProperties);
}
