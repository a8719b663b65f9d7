// The Sort script class (sort_class.h).
#include "kestrane/scriptobj/sort_class.h"

#include <string>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/member_rows.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/key.h"

namespace {

enum : uint32_t {
    kSortNew = ZS_METHOD_FLAG | 7900,
    kSortAdd = ZS_METHOD_FLAG | 7901,
    kSortGetAt = ZS_METHOD_FLAG | 7902,
    kSortGetCount = ZS_METHOD_FLAG | 7903,
};

constexpr int16_t kSortTrue = -1;
// A sort key has no more parts than this.
constexpr int32_t kSortKeyPartsMax = 256;
constexpr int32_t kFieldNameRoom = 80;

// The variable an out argument names, or null when the script gave a value.
ZsValue *OutArgument(const ZsCallRecord *call, int n) {
    if (!call || !call->cells || n < 1 || n > call->count)
        return nullptr;
    ZsValue *cell = &call->cells[n];
    return (cell->type & ZS_TYPE_BYREF) ? cell->value.target : nullptr;
}

// A field by the name a script gives: a table's name, a period and the
// field's, or the field's name alone; one that names no single field is
// looked for in the current view's main table. 0 when none has it.
FieldID SortFieldNamed(AJoin *join, const std::string &name) {
    FieldID field = 0;
    if (!join || name.empty())
        return 0;
    if (ResolveQualifiedFieldName(name.c_str(), join, 0, &field) == 0 && field)
        return field;
    return JoinFindFieldByName(join, name.c_str(), ViewMainTable());
}

} // namespace

void ASortScriptObject::AddField(FieldID field, bool ascending) {
    fields_.push_back(field);
    orders_.push_back(ascending ? 1 : 0);
}

void ASortScriptObject::AddNamed(const std::string &text, int32_t order) {
    if (text.empty())
        return;
    const std::string name = text.substr(0, kScriptNameLimit);
    const FieldID field = SortFieldNamed(join_, name);
    if (!field) {
        ReportScriptError(kScriptErrorNoField);
        return;
    }
    AddField(field, order != kSortDescendingConstant);
}

bool ASortScriptObject::Execute() {
    if (fields_.empty() || !join_ || join_ != AppState().currentJoin)
        return false;
    KeyExpression *key = CollectChosenFields(fields_.data(), int32_t(fields_.size()), orders_.data(), nullptr, nullptr);
    if (!key)
        return false;
    const int32_t status = PerformFind(kCurrentFind, key, 0);
    exprDelS(key);
    if (status != 0)
        return false;
    SendMenuCommand(AppState().mainFrame, IDM_REFRESH_DATA);
    return true;
}

int16_t ASortScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_METHOD && record) {
        CallMethod(static_cast<ZsCallRecord *>(record));
        return 0;
    }
    return AScriptValue::HandleEngineMessage(engine, message, cell, record);
}

void ASortScriptObject::CallMethod(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    switch (call->method) {
    case kSortAdd:
        AddNamed(ScriptCellText(ScriptArgument(call, 1)), ScriptCellNumber(ScriptArgument(call, 2)));
        break;
    case kSortGetCount:
        SetScriptInteger(result, int16_t(fields_.size()));
        break;
    case kSortGetAt: {
        SetScriptInteger(result, 0);
        const int32_t index = ScriptCellNumber(ScriptArgument(call, 1));
        if (index < 0 || size_t(index) >= fields_.size())
            break;
        ZsValue *field = OutArgument(call, 2), *order = OutArgument(call, 3);
        char name[kFieldNameRoom] = {};
        if (field && join_ && JoinFieldDisplayName(join_, fields_[index], name, sizeof name, 0) >= 0)
            SetScriptText(field, name);
        else
            field = nullptr;
        if (order)
            SetScriptConstant(order, orders_[index] ? kSortAscendingConstant : kSortDescendingConstant);
        if (field && order)
            SetScriptInteger(result, kSortTrue);
        break;
    }
    default:
        ReportScriptError(kScriptErrorMethod);
        break;
    }
}

ASortScriptObject *NewSortFromScript(const ZsCallRecord *call) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join)
        return nullptr;
    // A field that names nothing makes no Sort (the error is the field's).
    const std::string name =
        ScriptArgumentGiven(call, 1) ? ScriptCellText(ScriptArgument(call, 1)).substr(0, kScriptNameLimit) : "";
    const FieldID field = SortFieldNamed(join, name);
    if (!name.empty() && !field) {
        ReportScriptError(kScriptErrorNoField);
        return nullptr;
    }
    auto *sort = new ASortScriptObject(join);
    if (field)
        sort->AddField(field, !ScriptArgumentGiven(call, 2) ||
                                  ScriptCellNumber(ScriptArgument(call, 2)) != kSortDescendingConstant);
    return sort;
}

ASortScriptObject *CurrentSortObject() {
    DocumentData *d = Doc();
    if (!d || !d->join)
        return nullptr;
    auto *sort = new ASortScriptObject(d->join);
    FindSortState *state = d->foundSet ? FindSortStateOf(static_cast<AFoundSet *>(d->foundSet), false) : nullptr;
    if (state && state->sortKey) {
        for (int32_t i = 0; i < kSortKeyPartsMax; ++i) {
            uint32_t field = 0;
            int32_t direction = 0;
            if (GetSortField(state->sortKey, &field, &direction, i) == 0)
                sort->AddField(field, direction != 0);
        }
    }
    return sort;
}

ASortScriptObject *SortInCell(const ZsValue *cell) {
    if (cell && (cell->type & ZS_TYPE_BYREF))
        cell = cell->value.target;
    if (!cell || (cell->type & 0xFF) != ZS_TYPE_OBJECT || !cell->value.object)
        return nullptr;
    auto *object = static_cast<ScriptObjectNode *>(cell->value.object);
    return object->GetClassNumber() == kScriptClassSort ? static_cast<ASortScriptObject *>(object) : nullptr;
}

// ---- Member rows ---------------------------------------------------------------

namespace sort_rows {

using namespace member_rows;

constexpr uint32_t kSortObject = Object(kScriptClassSort);
const uint32_t kNewTypes[] = {kSortObject, kSelf, ZS_DT_STRING | kVal | kOpt, ZS_DT_LONG | kVal | kOpt};
const uint32_t kAddTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_STRING | kVal, ZS_DT_LONG | kVal};
const char *const kFieldOrderNames[] = {"Field", "Order"};
const uint32_t kGetAtTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_INTEGER | kVal, ZS_DT_VARIANT, ZS_DT_VARIANT};
const char *const kGetAtNames[] = {"Index", "Field", "Order"};
const uint32_t kGetCountTypes[] = {ZS_DT_INTEGER, kSelf};

const ZsMethodEntry kSortMethods[] = {
    {"NEW", kSortNew, kNewTypes, kFieldOrderNames, Counts(3, ZS_METHOD_NEW), 0},
    {"Add", kSortAdd, kAddTypes, kFieldOrderNames, Counts(3), 0},
    {"GetAt", kSortGetAt, kGetAtTypes, kGetAtNames, Counts(4), 0},
    {"GetCount", kSortGetCount, kGetCountTypes, nullptr, Counts(1), 0},
};

} // namespace sort_rows

void FillSortClassMembers(ZsClassDescriptor *descriptors) {
    member_rows::SetMethods(descriptors[kScriptClassSort - 1], sort_rows::kSortMethods);
}
