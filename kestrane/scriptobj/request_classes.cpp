// The Find and Sort script classes (request_classes.h).
#include "kestrane/scriptobj/request_classes.h"

#include <algorithm>
#include <set>
#include <string>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/member_rows.h"
#include "kestrane/scriptobj/name_lookups.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/key.h"

namespace {

enum : uint32_t {
    kFindNew = ZS_METHOD_FLAG | 7600,
    kFindAnd = ZS_METHOD_FLAG | 7601,
    kFindOr = ZS_METHOD_FLAG | 7602,
    kFindGetAt = ZS_METHOD_FLAG | 7603,
    kFindGetCount = ZS_METHOD_FLAG | 7604,
    kSortNew = ZS_METHOD_FLAG | 7900,
    kSortAdd = ZS_METHOD_FLAG | 7901,
    kSortGetAt = ZS_METHOD_FLAG | 7902,
    kSortGetCount = ZS_METHOD_FLAG | 7903,
    kDupNew = ZS_METHOD_FLAG | 7700,
    kDupAdd = ZS_METHOD_FLAG | 7701,
    kDupGetAt = ZS_METHOD_FLAG | 7702,
    kDupGetCount = ZS_METHOD_FLAG | 7703,
    kDistNew = ZS_METHOD_FLAG | 7800,
    kDistAdd = ZS_METHOD_FLAG | 7801,
    kDistGetAt = ZS_METHOD_FLAG | 7802,
    kDistGetCount = ZS_METHOD_FLAG | 7803,
    kTopNew = ZS_METHOD_FLAG | 58000,
    kTopGetAt = ZS_METHOD_FLAG | 58001,
};
// Properties.
constexpr int32_t kFindSpecialProperty = 7600;
constexpr int32_t kExcludeFirstProperty = 7700;

constexpr int16_t kRequestTrue = -1;
// A sort key has no more parts than this.
constexpr int32_t kSortKeyPartsMax = 256;

// The requests alive, so that a closing document's are told.
std::set<ARequestScriptObject *> &LiveRequests() {
    static std::set<ARequestScriptObject *> requests;
    return requests;
}

// The variable an out argument names, or null when the script gave a value.
ZsValue *OutArgument(const ZsCallRecord *call, int n) {
    if (!call || !call->cells || n < 1 || n > call->count)
        return nullptr;
    ZsValue *cell = &call->cells[n];
    return (cell->type & ZS_TYPE_BYREF) ? cell->value.target : nullptr;
}

// The index a GetAt call names (its result set to 0 first), or -1 when it
// lies outside 0..count-1.
int32_t GetAtIndex(const ZsCallRecord *call, size_t count) {
    SetScriptInteger(ScriptResultCell(call), 0);
    const int32_t index = ScriptCellNumber(ScriptArgument(call, 1));
    return index >= 0 && size_t(index) < count ? index : -1;
}

// Writes the field's display name into the variable; false when there is
// no variable or no such field.
bool WriteFieldName(ZsValue *variable, AJoin *join, FieldID field) {
    const std::string name = JoinFieldNameString(join, field);
    if (!variable || name.empty())
        return false;
    SetScriptText(variable, name.c_str());
    return true;
}

// The table a request-grid column holds: column c below the join's tables
// is table c + 1, then the calculated fields and the aliases.
TableID GridColumnTable(uint16_t columns, uint16_t c) {
    const uint16_t tables = uint16_t(columns - 2);
    return c < tables ? TableID(c + 1) : c == tables ? TableID(kTableCalc) : TableID(kTableAlias);
}

// The find's duplicates and top-N parts dropped.
void ClearFindSelection(StoredFind *find) {
    if (find->duplicatesKey)
        exprDelS(find->duplicatesKey);
    find->duplicatesKey = nullptr;
    find->duplicatesKind = kDuplicatesNone;
    if (find->topNKey)
        exprDelS(find->topNKey);
    find->topNKey = nullptr;
    find->topNKind = kTopNone;
    find->topNValue = 0;
}

// A script's field argument resolved (11016 raised for one that is not a
// field); 0 for none.
FieldID FieldArgument(const ARequestScriptObject *request, const ZsCallRecord *call, int n) {
    return ScriptArgumentGiven(call, n) ? request->FieldNamed(ScriptCellText(ScriptArgument(call, n))) : 0;
}

// Holds a script reference on an attached request, and lets it go.
void HoldReference(ScriptObjectNode *object) {
    ZsValue cell{};
    cell.type = ZS_TYPE_OBJECT;
    cell.value.object = object;
    static_cast<AScriptObject *>(object)->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, &cell, nullptr);
}
void DropReference(ScriptObjectNode *object) {
    ZsValue cell{};
    cell.type = ZS_TYPE_OBJECT;
    cell.value.object = object;
    static_cast<AScriptObject *>(object)->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, &cell, nullptr);
}

// GetCount, Add and GetAt of FindDuplicate and FindDistinct.
bool FieldListMethod(AFindSelectScriptObject *request, ZsCallRecord *call, uint32_t add, uint32_t getAt,
                     uint32_t getCount) {
    ZsValue *result = ScriptResultCell(call);
    if (call->method == add) {
        if (const FieldID field = FieldArgument(request, call, 1))
            request->AddField(field);
    } else if (call->method == getCount) {
        SetScriptInteger(result, int16_t(request->Fields().size()));
    } else if (call->method == getAt) {
        const int32_t index = GetAtIndex(call, request->Fields().size());
        if (index >= 0 && WriteFieldName(OutArgument(call, 2), request->Join(), request->Fields()[size_t(index)]))
            SetScriptInteger(result, kRequestTrue);
    } else {
        return false;
    }
    return true;
}

} // namespace

// ---- Both classes --------------------------------------------------------------

ARequestScriptObject::ARequestScriptObject(AJoin *join) : join_(join) { LiveRequests().insert(this); }

ARequestScriptObject::~ARequestScriptObject() { LiveRequests().erase(this); }

int16_t ARequestScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_METHOD && record) {
        CallMethod(static_cast<ZsCallRecord *>(record));
        return 0;
    }
    return AScriptValue::HandleEngineMessage(engine, message, cell, record);
}

bool ARequestScriptObject::JoinIsCurrent() const { return join_ && join_ == AppState().currentJoin; }

FieldID ARequestScriptObject::FieldNamed(const std::string &text) const {
    if (text.empty() || !join_)
        return 0;
    const std::string name = text.substr(0, kScriptNameLimit);
    FieldID field = JoinFieldIdByName(join_, name, 0);
    if (!field)
        field = JoinFieldIdByName(join_, name, ViewMainTable());
    if (!field)
        RaiseScriptError(kScriptErrorNoField);
    return field;
}

void ForgetRequestObjects(AJoin *join) {
    for (ARequestScriptObject *request : LiveRequests())
        if (request->Join() == join)
            request->Forget();
}

ARequestScriptObject *RequestInCell(const ZsValue *cell, uint16_t number) {
    if (cell && (cell->type & ZS_TYPE_BYREF))
        cell = cell->value.target;
    if (!cell || (cell->type & 0xFF) != ZS_TYPE_OBJECT || !cell->value.object)
        return nullptr;
    auto *object = static_cast<ScriptObjectNode *>(cell->value.object);
    return object->GetClassNumber() == number ? static_cast<ARequestScriptObject *>(object) : nullptr;
}

ARequestScriptObject *NewRequestFromScript(uint16_t number, const ZsCallRecord *call) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join || (number != kScriptClassFind && number != kScriptClassSort))
        return nullptr;
    const std::string name = ScriptArgumentGiven(call, 1) ? ScriptCellText(ScriptArgument(call, 1)) : "";
    if (number == kScriptClassSort) {
        auto *sort = new ASortScriptObject(join);
        const FieldID field = sort->FieldNamed(name);
        if (!name.empty() && !field) {
            delete sort;
            return nullptr;
        }
        if (field)
            sort->AddField(field, !ScriptArgumentGiven(call, 2) ||
                                      ScriptCellNumber(ScriptArgument(call, 2)) != kSortDescendingConstant);
        return sort;
    }
    auto *find = new AFindScriptObject(join, 0);
    const FieldID field = find->FieldNamed(name);
    if (!name.empty() && !field) {
        delete find;
        return nullptr;
    }
    if (field && ScriptArgumentGiven(call, 2))
        find->AddCondition(field, ScriptCellText(ScriptArgument(call, 2)).substr(0, kScriptValueMax), false);
    return find;
}

// ---- Sort ----------------------------------------------------------------------

void ASortScriptObject::AddField(FieldID field, bool ascending) {
    fields_.push_back(field);
    orders_.push_back(ascending ? 1 : 0);
}

bool ASortScriptObject::Execute() {
    if (fields_.empty() || !JoinIsCurrent())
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

void ASortScriptObject::CallMethod(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    switch (call->method) {
    case kSortAdd:
        if (const FieldID field = FieldNamed(ScriptCellText(ScriptArgument(call, 1))))
            AddField(field, ScriptCellNumber(ScriptArgument(call, 2)) != kSortDescendingConstant);
        break;
    case kSortGetCount:
        SetScriptInteger(result, int16_t(fields_.size()));
        break;
    case kSortGetAt: {
        const int32_t index = GetAtIndex(call, fields_.size());
        if (index < 0)
            break;
        const bool named = WriteFieldName(OutArgument(call, 2), join_, fields_[index]);
        ZsValue *order = OutArgument(call, 3);
        if (order)
            SetScriptConstant(order, orders_[index] ? kSortAscendingConstant : kSortDescendingConstant);
        if (named && order)
            SetScriptInteger(result, kRequestTrue);
        break;
    }
    default:
        RaiseScriptError(kScriptErrorMethod);
        break;
    }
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

// ---- Find ----------------------------------------------------------------------

AFindScriptObject::AFindScriptObject(AJoin *join, uint16_t n) : ARequestScriptObject(join) {
    find_ = n ? n : FindAllocate(join, false);
    JoinFindAddRef(join, find_);
}

AFindScriptObject::~AFindScriptObject() {
    Attach(nullptr);
    JoinFindRelease(join_, find_);
}

void AFindScriptObject::Forget() {
    // The join's finds go with it: there is no use left to drop.
    find_ = 0;
    ARequestScriptObject::Forget();
}

void AFindScriptObject::AddCondition(FieldID field, const std::string &text, bool newRequest) {
    if (!join_ || text.empty() || !CheckConditionText(join_, text.c_str(), field, false))
        return;
    if (newRequest && !conditions_.empty())
        ++request_;
    conditions_.push_back({field, text, request_});
}

void AFindScriptObject::ReadConditions() {
    StoredFind *find = join_ ? JoinStoredFind(join_, find_) : nullptr;
    if (!find)
        return;
    if (!find->requestGrid && find->compiledFind)
        FindRequestsFromQuery(join_, find, find->compiledFind);
    const FindRequestGrid *grid = find->requestGrid;
    if (!grid || grid->columnCount < 2)
        return;
    for (size_t r = 0; r < grid->rows.size(); ++r) {
        for (uint16_t c = 0; c < grid->columnCount && c < grid->rows[r].size(); ++c) {
            const std::vector<std::string> &texts = grid->rows[r][c].texts;
            for (size_t k = 0; k < texts.size(); ++k) {
                if (!texts[k].empty())
                    conditions_.push_back(
                        {MakeFieldID(GridColumnTable(grid->columnCount, c), uint16_t(k + 1)), texts[k], uint16_t(r)});
            }
        }
    }
    // Conditions by request, as the script reads them back.
    std::stable_sort(conditions_.begin(), conditions_.end(),
                     [](const Condition &a, const Condition &b) { return a.request < b.request; });
    request_ = conditions_.empty() ? 0 : conditions_.back().request;
}

bool AFindScriptObject::Execute() {
    StoredFind *find = JoinIsCurrent() ? JoinStoredFind(join_, find_) : nullptr;
    if (find && conditions_.empty() && special_)
        return special_->Execute();
    if (!find || conditions_.empty())
        return false;
    ClearFindSelection(find);
    if (special_)
        special_->ApplyTo(find);
    FindRequestGrid *grid = NewRequestGrid(join_, uint16_t(request_ + 1));
    if (!grid)
        return false;
    for (const Condition &c : conditions_)
        SetRequestCell(grid, c.field, c.request, c.text.c_str());
    FreeRequestGrid(find->requestGrid);
    find->requestGrid = grid;
    if (!FindCompileRequests(join_, find, 0) || !CommitFindRequest(find_))
        return false;
    SendMenuCommand(AppState().mainFrame, IDM_REFRESH_DATA);
    return true;
}

void AFindScriptObject::CallMethod(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    switch (call->method) {
    case kFindAnd:
    case kFindOr:
        if (const FieldID field = FieldNamed(ScriptCellText(ScriptArgument(call, 1))))
            AddCondition(field, ScriptCellText(ScriptArgument(call, 2)).substr(0, kScriptValueMax),
                         call->method == kFindOr);
        break;
    case kFindGetCount:
        SetScriptInteger(result, int16_t(conditions_.size()));
        break;
    case kFindGetAt: {
        const int32_t index = GetAtIndex(call, conditions_.size());
        if (index < 0)
            break;
        const Condition &c = conditions_[size_t(index)];
        const bool named = WriteFieldName(OutArgument(call, 2), join_, c.field);
        ZsValue *criteria = OutArgument(call, 3);
        if (criteria)
            SetScriptText(criteria, c.text.c_str());
        if (ZsValue *request = OutArgument(call, 4))
            SetScriptInteger(request, int16_t(c.request));
        if (named && criteria)
            SetScriptInteger(result, kRequestTrue);
        break;
    }
    default:
        RaiseScriptError(kScriptErrorMethod);
        break;
    }
}

AFindScriptObject *CurrentFindObject() {
    DocumentData *d = Doc();
    if (!d || !d->join)
        return nullptr;
    // Without a find performed the request is a new, empty one.
    FindSortState *state = d->foundSet ? FindSortStateOf(static_cast<AFoundSet *>(d->foundSet), false) : nullptr;
    const uint16_t n = state && JoinStoredFind(d->join, state->currentFind) ? state->currentFind : 0;
    auto *find = new AFindScriptObject(d->join, n);
    if (n)
        find->ReadConditions();
    return find;
}

// ---- FindDuplicate, FindDistinct and FindTopLowest -----------------------------

uint16_t FindTypeOfConstant(int32_t constant) {
    if (constant == 0)
        return 1;
    return constant >= kFindTopConstant && constant <= kFindTopConstant + 3 ? uint16_t(constant - kFindTopConstant + 1)
                                                                            : 0;
}

int32_t ConstantOfFindType(uint16_t type) { return kFindTopConstant + (type >= 2 && type <= 4 ? type - 1 : 0); }

AFindSelectScriptObject::AFindSelectScriptObject(AJoin *join) : ARequestScriptObject(join) {
    find_ = join ? FindAllocate(join, false) : 0;
    if (find_)
        JoinFindAddRef(join, find_);
}

AFindSelectScriptObject::~AFindSelectScriptObject() {
    if (key_)
        exprDelS(key_);
    JoinFindRelease(join_, find_);
}

void AFindSelectScriptObject::Forget() {
    find_ = 0; // the join's finds went with it
    ARequestScriptObject::Forget();
}

KeyExpression *AFindSelectScriptObject::BuildKey() {
    if (!key_ && !fields_.empty()) {
        std::vector<int32_t> directions = directions_;
        directions.resize(fields_.size(), 1);
        key_ = CollectChosenFields(fields_.data(), int32_t(fields_.size()), directions.data(), nullptr, nullptr);
    }
    return key_;
}

bool AFindSelectScriptObject::Execute() {
    StoredFind *find = JoinIsCurrent() ? JoinStoredFind(join_, find_) : nullptr;
    if (!find)
        return false;
    ClearFindSelection(find);
    if (!ApplyTo(find) || !CommitCurrentRecord(0, 0) || PerformFind(find_, nullptr, 0) != 0)
        return false;
    SendMenuCommand(AppState().mainFrame, IDM_REFRESH_DATA);
    return true;
}

bool AFindDuplicateScriptObject::ApplyTo(StoredFind *find) {
    KeyExpression *key = BuildKey();
    if (!find || !key)
        return false;
    find->duplicatesKey = CopyKeyExpression(key);
    find->duplicatesKind = mode == 2 ? kDuplicatesAllButFirst : kDuplicatesAll;
    return find->duplicatesKey != nullptr;
}

bool AFindDistinctScriptObject::ApplyTo(StoredFind *find) {
    KeyExpression *key = BuildKey();
    if (!find || !key)
        return false;
    find->duplicatesKey = CopyKeyExpression(key);
    find->duplicatesKind = kDuplicatesFirstOnly;
    return find->duplicatesKey != nullptr;
}

void AFindTopLowestScriptObject::SetField(FieldID field, uint16_t findType) {
    fields_.assign(1, field);
    type = findType;
    directions_.assign(1, type == 3 || type == 4 ? 1 : 0);
    if (key_)
        exprDelS(key_);
    key_ = nullptr;
}

bool AFindTopLowestScriptObject::ApplyTo(StoredFind *find) {
    KeyExpression *key = BuildKey();
    if (!find || !key || count == 0)
        return false;
    find->topNKey = CopyKeyExpression(key);
    find->topNKind = uint8_t(type);
    find->topNValue = uint16_t(count);
    return find->topNKey != nullptr;
}

int16_t AFindDuplicateScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    auto *property = static_cast<ZsPropertyRecord *>(record);
    if ((message == ZS_MSG_PROP_GET || message == ZS_MSG_PROP_SET) && property &&
        property->member_id == kExcludeFirstProperty) {
        if (message == ZS_MSG_PROP_GET) {
            SetScriptInteger(property->value, mode == 2 ? kRequestTrue : 0);
        } else {
            const int32_t value = ScriptCellNumber(property->value);
            if (value == 0 || value == kRequestTrue)
                mode = value == 0 ? 1 : 2;
        }
        return 0;
    }
    return AFindSelectScriptObject::HandleEngineMessage(engine, message, cell, record);
}

void AFindDuplicateScriptObject::CallMethod(ZsCallRecord *call) {
    if (!FieldListMethod(this, call, kDupAdd, kDupGetAt, kDupGetCount))
        RaiseScriptError(kScriptErrorMethod);
}

void AFindDistinctScriptObject::CallMethod(ZsCallRecord *call) {
    if (!FieldListMethod(this, call, kDistAdd, kDistGetAt, kDistGetCount))
        RaiseScriptError(kScriptErrorMethod);
}

void AFindTopLowestScriptObject::CallMethod(ZsCallRecord *call) {
    if (call->method != kTopGetAt) {
        RaiseScriptError(kScriptErrorMethod);
        return;
    }
    ZsValue *result = ScriptResultCell(call);
    SetScriptInteger(result, 0);
    const bool named = !fields_.empty() && WriteFieldName(OutArgument(call, 1), join_, fields_[0]);
    ZsValue *countCell = OutArgument(call, 2);
    if (countCell)
        SetScriptLong(countCell, count);
    if (ZsValue *typeCell = OutArgument(call, 3))
        SetScriptConstant(typeCell, ConstantOfFindType(type));
    if (named && countCell)
        SetScriptInteger(result, kRequestTrue);
}

// ---- Find's special request and the stored-find conversions --------------------

void AFindScriptObject::Attach(AFindSelectScriptObject *special) {
    if (special == special_)
        return;
    AFindSelectScriptObject *before = special_;
    special_ = special;
    if (special_) {
        HoldReference(special_);
        special_->BuildKey();
    }
    if (before)
        DropReference(before);
}

void AFindScriptObject::AddConditionInRequest(FieldID field, const std::string &text, uint16_t r) {
    if (!join_ || text.empty() || !CheckConditionText(join_, text.c_str(), field, false))
        return;
    conditions_.push_back({field, text, r});
    request_ = std::max(request_, r);
}

int16_t AFindScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    auto *property = static_cast<ZsPropertyRecord *>(record);
    if ((message == ZS_MSG_PROP_GET || message == ZS_MSG_PROP_SET) && property &&
        property->member_id == kFindSpecialProperty) {
        if (message == ZS_MSG_PROP_GET) {
            // Without one attached: a new empty FindDuplicate, not attached.
            ScriptObjectNode *special = special_;
            if (!special)
                special = new AFindDuplicateScriptObject(join_);
            SetScriptObject(property->value, special);
        } else {
            for (uint16_t number : {kScriptClassFindDuplicate, kScriptClassFindDistinct, kScriptClassFindTopLowest})
                if (ARequestScriptObject *request = RequestInCell(property->value, number)) {
                    Attach(static_cast<AFindSelectScriptObject *>(request));
                    break;
                }
        }
        return 0;
    }
    return ARequestScriptObject::HandleEngineMessage(engine, message, cell, record);
}

AFindScriptObject *ExportStoredFindToScript(uint16_t n, AFindScriptObject *query) {
    AJoin *join = query ? query->Join() : nullptr;
    StoredFind *find = join ? JoinStoredFind(join, n) : nullptr;
    if (!find)
        return query;
    if (!find->requestGrid && find->compiledFind)
        FindRequestsFromQuery(join, find, find->compiledFind);
    if (const FindRequestGrid *grid = find->requestGrid)
        for (size_t r = 0; r < grid->rows.size(); ++r)
            for (uint16_t c = 0; c < grid->columnCount && c < grid->rows[r].size(); ++c)
                for (size_t k = 0; k < grid->rows[r][c].texts.size(); ++k)
                    if (!grid->rows[r][c].texts[k].empty())
                        query->AddConditionInRequest(
                            MakeFieldID(GridColumnTable(grid->columnCount, c), uint16_t(k + 1)),
                            grid->rows[r][c].texts[k], uint16_t(r));
    // The key's fields, in order.
    auto keyFields = [](const KeyExpression *key, AFindSelectScriptObject *into) {
        for (int32_t i = 0; key && i < kSortKeyPartsMax; ++i) {
            uint32_t field = 0;
            int32_t direction = 0;
            if (GetSortField(key, &field, &direction, i) != 0)
                break;
            into->AddField(field);
        }
    };
    AFindSelectScriptObject *special = nullptr;
    if (find->duplicatesKey && find->duplicatesKind != kDuplicatesNone) {
        if (find->duplicatesKind == kDuplicatesFirstOnly) {
            special = new AFindDistinctScriptObject(join);
        } else {
            auto *dups = new AFindDuplicateScriptObject(join);
            dups->mode = find->duplicatesKind == kDuplicatesAllButFirst ? 2 : 1;
            special = dups;
        }
        keyFields(find->duplicatesKey, special);
    } else if (find->topNKey) {
        auto *top = new AFindTopLowestScriptObject(join);
        uint32_t field = 0;
        int32_t direction = 0;
        GetSortField(find->topNKey, &field, &direction, 0);
        top->SetField(field, find->topNKind ? find->topNKind : 1);
        top->count = find->topNValue;
        special = top;
    }
    if (special)
        query->Attach(special); // the query's reference is its only one
    return query;
}

bool ImportScriptFind(AFindScriptObject *query) {
    AJoin *join = query ? query->Join() : nullptr;
    StoredFind *find = join ? JoinStoredFind(join, query->FindNumber()) : nullptr;
    if (!find)
        return false;
    uint16_t rows = 0;
    for (const auto &c : query->Conditions())
        rows = std::max<uint16_t>(rows, uint16_t(c.request + 1));
    FindRequestGrid *grid = rows ? NewRequestGrid(join, rows) : nullptr;
    if (rows && !grid)
        return false;
    for (const auto &c : query->Conditions())
        SetRequestCell(grid, c.field, c.request, c.text.c_str());
    FreeRequestGrid(find->requestGrid);
    find->requestGrid = grid;
    ClearFindSelection(find);
    if (query->Special())
        query->Special()->ApplyTo(find);
    return true;
}

int32_t RunScriptFind(AFindScriptObject *query) {
    if (!query || query->Conditions().empty() || !ImportScriptFind(query))
        return 0;
    StoredFind *find = JoinStoredFind(query->Join(), query->FindNumber());
    if (!FindCompileRequests(query->Join(), find, 0) || !CommitFindRequest(query->FindNumber()))
        return 0;
    SendMenuCommand(AppState().mainFrame, IDM_REFRESH_DATA);
    return 1;
}

ARequestScriptObject *NewFindSelectFromScript(uint16_t number, const ZsCallRecord *call) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join)
        return nullptr;
    if (number == kScriptClassFindTopLowest) {
        auto *top = new AFindTopLowestScriptObject(join);
        const FieldID field = FieldArgument(top, call, 1);
        if (ScriptArgumentGiven(call, 1) && ScriptCellText(ScriptArgument(call, 1)).empty())
            RaiseScriptError(kScriptErrorNoField);
        top->count = ScriptArgumentGiven(call, 2) ? ScriptCellNumber(ScriptArgument(call, 2)) : 0;
        if (top->count == 0)
            RaiseScriptError(kScriptErrorNoField);
        const uint16_t type =
            ScriptArgumentGiven(call, 3) ? FindTypeOfConstant(ScriptCellNumber(ScriptArgument(call, 3))) : 1;
        if (!type)
            RaiseScriptError(kScriptErrorMethod);
        if (field)
            top->SetField(field, type ? type : 1);
        else
            top->type = type ? type : 1;
        return top;
    }
    AFindSelectScriptObject *request =
        number == kScriptClassFindDuplicate
            ? static_cast<AFindSelectScriptObject *>(new AFindDuplicateScriptObject(join))
            : new AFindDistinctScriptObject(join);
    if (const FieldID field = FieldArgument(request, call, 1))
        request->AddField(field);
    return request;
}

// ---- Member rows ---------------------------------------------------------------

namespace request_rows {

using namespace member_rows;

constexpr uint32_t kFindObject = Object(kScriptClassFind);
constexpr uint32_t kSortObject = Object(kScriptClassSort);
const uint32_t kAndOrTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_STRING | kVal, ZS_DT_STRING | kVal};
const uint32_t kCountTypes[] = {ZS_DT_INTEGER, kSelf};

const uint32_t kFindNewTypes[] = {kFindObject, kSelf, ZS_DT_STRING | kVal | kOpt, ZS_DT_STRING | kVal | kOpt};
const char *const kFieldCriteriaNames[] = {"Field", "Criteria"};
const uint32_t kFindGetAtTypes[] = {ZS_DT_INTEGER, kSelf,         ZS_DT_INTEGER | kVal,
                                    ZS_DT_VARIANT, ZS_DT_VARIANT, ZS_DT_VARIANT};
const char *const kFindGetAtNames[] = {"Index", "Field", "Criteria", "OrNumber"};

const ZsMethodEntry kFindMethods[] = {
    {"NEW", kFindNew, kFindNewTypes, kFieldCriteriaNames, Counts(3, ZS_METHOD_NEW), 0},
    {"And", kFindAnd, kAndOrTypes, kFieldCriteriaNames, Counts(3), 0},
    {"Or", kFindOr, kAndOrTypes, kFieldCriteriaNames, Counts(3), 0},
    {"GetAt", kFindGetAt, kFindGetAtTypes, kFindGetAtNames, Counts(5), 0},
    {"GetCount", kFindGetCount, kCountTypes, nullptr, Counts(1), 0},
};

const uint32_t kSortNewTypes[] = {kSortObject, kSelf, ZS_DT_STRING | kVal | kOpt, ZS_DT_LONG | kVal | kOpt};
const uint32_t kSortAddTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_STRING | kVal, ZS_DT_LONG | kVal};
const char *const kFieldOrderNames[] = {"Field", "Order"};
const uint32_t kSortGetAtTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_INTEGER | kVal, ZS_DT_VARIANT, ZS_DT_VARIANT};
const char *const kSortGetAtNames[] = {"Index", "Field", "Order"};

const ZsMethodEntry kSortMethods[] = {
    {"NEW", kSortNew, kSortNewTypes, kFieldOrderNames, Counts(3, ZS_METHOD_NEW), 0},
    {"Add", kSortAdd, kSortAddTypes, kFieldOrderNames, Counts(3), 0},
    {"GetAt", kSortGetAt, kSortGetAtTypes, kSortGetAtNames, Counts(4), 0},
    {"GetCount", kSortGetCount, kCountTypes, nullptr, Counts(1), 0},
};

const uint32_t kDupNewTypes[] = {Object(kScriptClassFindDuplicate), kSelf, ZS_DT_STRING | kVal | kOpt};
const uint32_t kDistNewTypes[] = {Object(kScriptClassFindDistinct), kSelf, ZS_DT_STRING | kVal | kOpt};
const uint32_t kFieldAddTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_STRING | kVal};
const char *const kFieldNames[] = {"Field"};
const uint32_t kFieldGetAtTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_INTEGER | kVal, ZS_DT_VARIANT};
const char *const kFieldGetAtNames[] = {"Index", "Field"};

const ZsMethodEntry kDupMethods[] = {
    {"NEW", kDupNew, kDupNewTypes, kFieldNames, Counts(2, ZS_METHOD_NEW), 0},
    {"Add", kDupAdd, kFieldAddTypes, kFieldNames, Counts(2), 0},
    {"GetAt", kDupGetAt, kFieldGetAtTypes, kFieldGetAtNames, Counts(3), 0},
    {"GetCount", kDupGetCount, kCountTypes, nullptr, Counts(1), 0},
};
const ZsPropertyEntry kDupProperties[] = {{"ExcludeFirst", kExcludeFirstProperty, ZS_DT_INTEGER, 0}};
const ZsMethodEntry kDistMethods[] = {
    {"NEW", kDistNew, kDistNewTypes, kFieldNames, Counts(2, ZS_METHOD_NEW), 0},
    {"Add", kDistAdd, kFieldAddTypes, kFieldNames, Counts(2), 0},
    {"GetAt", kDistGetAt, kFieldGetAtTypes, kFieldGetAtNames, Counts(3), 0},
    {"GetCount", kDistGetCount, kCountTypes, nullptr, Counts(1), 0},
};
const uint32_t kTopNewTypes[] = {Object(kScriptClassFindTopLowest), kSelf, ZS_DT_STRING | kVal, ZS_DT_LONG | kVal,
                                 ZS_DT_LONG | kVal | kOpt};
const char *const kTopNewNames[] = {"Field", "CountOrPercent", "FindType"};
const uint32_t kTopGetAtTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_VARIANT, ZS_DT_VARIANT, ZS_DT_VARIANT};
const ZsMethodEntry kTopMethods[] = {
    {"NEW", kTopNew, kTopNewTypes, kTopNewNames, Counts(4, ZS_METHOD_NEW), 0},
    {"GetAt", kTopGetAt, kTopGetAtTypes, kTopNewNames, Counts(4), 0},
};
const ZsPropertyEntry kFindProperties[] = {{"FindSpecial", kFindSpecialProperty, ZS_DT_VARIANT, 0}};

} // namespace request_rows

void FillRequestClassMembers(ZsClassDescriptor *descriptors) {
    member_rows::SetMethods(descriptors[kScriptClassFind - 1], request_rows::kFindMethods);
    member_rows::SetMethods(descriptors[kScriptClassSort - 1], request_rows::kSortMethods);
    member_rows::SetProperties(descriptors[kScriptClassFind - 1], request_rows::kFindProperties);
    member_rows::SetMethods(descriptors[kScriptClassFindDuplicate - 1], request_rows::kDupMethods);
    member_rows::SetProperties(descriptors[kScriptClassFindDuplicate - 1], request_rows::kDupProperties);
    member_rows::SetMethods(descriptors[kScriptClassFindDistinct - 1], request_rows::kDistMethods);
    member_rows::SetMethods(descriptors[kScriptClassFindTopLowest - 1], request_rows::kTopMethods);
}
