// The BaseCollection and Collection classes (script_values.h).
#include <algorithm>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/member_rows.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/shell/messages.h"

namespace {

enum : int32_t {
    kCollectionCount = 15000,
};
enum : uint32_t {
    kCollectionIsEmpty = ZS_METHOD_FLAG | 15000,
    kCollectionAdd = ZS_METHOD_FLAG | 15501,
    kCollectionRemove = ZS_METHOD_FLAG | 15502,
    kCollectionSetAt = ZS_METHOD_FLAG | 15503,
    kCollectionMerge = ZS_METHOD_FLAG | 15504,
};

// The engine's own error for a position out of range.
constexpr int32_t kErrorOutOfRange = 9;
constexpr int32_t kErrorNotAnObject = 11036;
constexpr int32_t kMessageGone = 11008;
constexpr int32_t kMessageNoMethod = 11009;
constexpr int16_t kScriptTrue = -1;

void SendReference(ScriptObjectNode *object, uint16_t message) {
    static_cast<AScriptObject *>(object)->HandleEngineMessage(nullptr, message, nullptr, nullptr);
}

// The object an argument holds (null when it holds none).
ScriptObjectNode *ObjectArgument(const ZsCallRecord *call, int n) {
    const ZsValue *cell = ScriptArgument(call, n);
    if (!cell || (cell->type & 0xFF) != ZS_TYPE_OBJECT || !cell->value.object)
        return nullptr;
    return static_cast<ScriptObjectNode *>(cell->value.object);
}

// A position argument inside 0..count-1 into *out; error 9 otherwise.
bool PositionArgument(const ZsCallRecord *call, int n, size_t count, size_t *out) {
    const int32_t position = ScriptCellNumber(ScriptArgument(call, n));
    if (position < 0 || size_t(position) >= count) {
        RaiseScriptError(kErrorOutOfRange);
        return false;
    }
    *out = size_t(position);
    return true;
}

void Element(ScriptObjectNode *object, ZsEnumRecord *record) {
    SetObjectResult(object, &record->value);
    record->found = 1;
}

} // namespace

ABaseCollection::~ABaseCollection() { Empty(); }

void ABaseCollection::AddHeld(ScriptObjectNode *object) {
    SendReference(object, ZS_MSG_ADD_REF);
    items.push_back(object);
    auto it = std::find_if(held_.begin(), held_.end(), [object](const auto &h) { return h.first == object; });
    if (it == held_.end())
        held_.emplace_back(object, 1);
    else
        ++it->second;
}

void ABaseCollection::Unhold(ScriptObjectNode *object) {
    auto it = std::find_if(held_.begin(), held_.end(), [object](const auto &h) { return h.first == object; });
    if (it == held_.end())
        return;
    if (--it->second == 0)
        held_.erase(it);
    SendReference(object, ZS_MSG_DROP_REF);
}

ScriptObjectNode *ABaseCollection::TakeAt(size_t position, bool *shared) {
    ScriptObjectNode *object = items[position];
    items.erase(items.begin() + ptrdiff_t(position));
    *shared = object->scriptRefs > 1;
    return object;
}

void ABaseCollection::Empty() {
    std::vector<ScriptObjectNode *> members = std::move(items);
    items.clear();
    for (ScriptObjectNode *object : members)
        Unhold(object);
    held_.clear();
}

int16_t ABaseCollection::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    switch (message) {
    case ZS_MSG_PROP_GET: {
        auto *property = static_cast<ZsPropertyRecord *>(record);
        if (property && property->member_id == kCollectionCount) {
            SetScriptInteger(property->value, int16_t(items.size()));
            return 0;
        }
        break;
    }
    case ZS_MSG_METHOD: {
        auto *call = static_cast<ZsCallRecord *>(record);
        if (call && call->method == kCollectionIsEmpty) {
            if (!IsScriptObjectRegistered(this))
                ShowMessageById(kMessageGone, 0);
            else
                SetScriptInteger(ScriptResultCell(call), items.empty() ? kScriptTrue : 0);
            return 0;
        }
        break;
    }
    case ZS_MSG_ENUM_AT: {
        auto *e = static_cast<ZsEnumRecord *>(record);
        if (!e)
            return 0;
        e->found = 0;
        if (e->index >= 0 && size_t(e->index) < items.size())
            Element(items[size_t(e->index)], e);
        return 0;
    }
    case ZS_MSG_ENUM_START:
    case ZS_MSG_ENUM_NEXT: {
        auto *e = static_cast<ZsEnumRecord *>(record);
        if (message == ZS_MSG_ENUM_START)
            position_ = 0;
        if (!e)
            return 0;
        e->found = 0;
        if (position_ < items.size())
            Element(items[position_++], e);
        return 0;
    }
    case ZS_MSG_ENUM_END:
        position_ = 0;
        return 0;
    case ZS_MSG_DROP_REF:
        // The last reference: the members go before the collection does.
        if (scriptRefs == 1 && !(flags & kScriptObjectDetached))
            Empty();
        break;
    default:
        break;
    }
    return AScriptValue::HandleEngineMessage(engine, message, cell, record);
}

int16_t ACollection::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_METHOD && record && static_cast<ZsCallRecord *>(record)->method != kCollectionIsEmpty) {
        if (!IsScriptObjectRegistered(this))
            ShowMessageById(kMessageGone, 0);
        else
            Call(static_cast<ZsCallRecord *>(record));
        return 0;
    }
    if (message == ZS_MSG_DELETE) {
        Empty();
        ReleaseScriptObject(this, 0);
        return 0;
    }
    return ABaseCollection::HandleEngineMessage(engine, message, cell, record);
}

void ACollection::Call(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    switch (call->method) {
    case kCollectionAdd: {
        ScriptObjectNode *object = ObjectArgument(call, 1);
        if (!object) {
            RaiseScriptError(kErrorNotAnObject);
            return;
        }
        AddHeld(object);
        SetScriptInteger(result, int16_t(items.size()));
        return;
    }
    case kCollectionRemove: {
        size_t position = 0;
        if (!PositionArgument(call, 1, items.size(), &position))
            return;
        bool shared = false;
        ScriptObjectNode *object = TakeAt(position, &shared);
        if (shared)
            SetScriptObject(result, object);
        Unhold(object);
        return;
    }
    case kCollectionSetAt: {
        ScriptObjectNode *object = ObjectArgument(call, 2);
        if (!object) {
            RaiseScriptError(kErrorNotAnObject);
            return;
        }
        size_t position = 0;
        if (!PositionArgument(call, 1, items.size(), &position))
            return;
        bool shared = false;
        ScriptObjectNode *old = TakeAt(position, &shared);
        if (shared)
            SetScriptObject(result, old);
        Unhold(old);
        AddHeld(object);
        // AddHeld appended: move the new member into the old one's place.
        std::rotate(items.begin() + ptrdiff_t(position), items.end() - 1, items.end());
        return;
    }
    case kCollectionMerge: {
        ScriptObjectNode *given = ObjectArgument(call, 1);
        if (!given || given->GetClassNumber() != kScriptClassCollection) {
            RaiseScriptError(kErrorNotAnObject);
            return;
        }
        auto *other = static_cast<ABaseCollection *>(given);
        // A copy: merging a collection into itself doubles it once.
        const std::vector<ScriptObjectNode *> members = other->items;
        for (ScriptObjectNode *object : members)
            AddHeld(object);
        SetScriptInteger(result, int16_t(items.size()));
        return;
    }
    default:
        ShowMessageById(kMessageNoMethod, 0);
        return;
    }
}

ACollection *CreateCollection() { return new ACollection; }

int32_t AddToCollection(ABaseCollection *collection, ScriptObjectNode *object) {
    if (!collection || !object)
        return 0;
    collection->Add(object);
    return int32_t(collection->items.size());
}

// ---- Member rows ------------------------------------------------------------

namespace collection_rows {

using namespace member_rows;

const ZsPropertyEntry kBaseProperties[] = {
    {"Count", 15000, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
};
const uint32_t kIsEmptyTypes[] = {ZS_DT_INTEGER, kSelf};
const ZsMethodEntry kBaseMethods[] = {
    {"IsEmpty", Method(15000), kIsEmptyTypes, nullptr, Counts(1), 0},
};

constexpr uint32_t kCollectionObject = Object(kScriptClassCollection);
const uint32_t kNewTypes[] = {kCollectionObject, kSelf};
const uint32_t kAddTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_VARIANT | kVal};
const char *const kAddNames[] = {"Object"};
const uint32_t kRemoveTypes[] = {ZS_DT_VARIANT, kSelf, ZS_DT_INTEGER | kVal};
const char *const kRemoveNames[] = {"Position"};
const uint32_t kSetAtTypes[] = {ZS_DT_VARIANT, kSelf, ZS_DT_INTEGER | kVal, ZS_DT_VARIANT | kVal};
const char *const kSetAtNames[] = {"Position", "Object"};
const uint32_t kMergeTypes[] = {ZS_DT_INTEGER, kSelf, kCollectionObject | kVal};
const char *const kMergeNames[] = {"OtherCollection"};
const ZsMethodEntry kCollectionMethods[] = {
    {"NEW", Method(15500), kNewTypes, nullptr, Counts(1, ZS_METHOD_NEW), 0},
    {"Add", Method(15501), kAddTypes, kAddNames, Counts(2), 0},
    {"Remove", Method(15502), kRemoveTypes, kRemoveNames, Counts(2), 0},
    {"SetAt", Method(15503), kSetAtTypes, kSetAtNames, Counts(3), 0},
    {"Merge", Method(15504), kMergeTypes, kMergeNames, Counts(2), 0},
};

} // namespace collection_rows

void FillCollectionClassMembers(ZsClassDescriptor *descriptors) {
    using namespace collection_rows;
    ZsClassDescriptor &base = descriptors[kScriptClassBaseCollection - 1];
    SetProperties(base, kBaseProperties);
    SetMethods(base, kBaseMethods);
    SetMethods(descriptors[kScriptClassCollection - 1], kCollectionMethods);
}
