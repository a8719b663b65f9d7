// The script object base (script_object.h).
#include "kestrane/scriptobj/script_object.h"

#include <cstring>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"

// {00020400-0000-0000-C000-000000000046}
const IID kScriptDispatchIid = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

constexpr uint16_t kFirstMessage = ZS_MSG_CREATE; // 257
constexpr uint16_t kLastMessage = 279;
constexpr uint16_t kMessageEnumEnd = ZS_MSG_ENUM_END; // 274
constexpr uint16_t kMessage276 = 276;
constexpr uint32_t kClassIdBase = 0x1AAF5D60;

} // namespace

AScriptObject::~AScriptObject() { Detach(); }

ScriptOleServerHooks &ScriptOleServer() {
    static ScriptOleServerHooks hooks;
    return hooks;
}

int32_t AScriptObject::EnsureOleServerState() {
    return IsOleServable() && ScriptOleServer().ensureState ? ScriptOleServer().ensureState(this) : 0;
}

HRESULT AScriptObject::AnswerServerInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!IsOleServable() || !ScriptOleServer().queryInterface)
        return E_NOINTERFACE;
    return ScriptOleServer().queryInterface(this, iid, out);
}

HRESULT AScriptObject::QueryInterface(REFIID, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT AScriptObject::AnswerUnknownOnly(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown))
        return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
}

void AScriptObject::EndDying() {
    if (IsScriptObjectRegistered(this))
        ReleaseScriptObject(this, ScriptHostState() == kScriptHostRunning ? 0 : 1);
    else if (scriptRefs == 0)
        delete this;
}

int16_t AScriptObject::HandleEngineMessage(void *, uint16_t message, ZsValue *cell, void *record) {
    if (message < kFirstMessage || message > kLastMessage) {
        RaiseScriptError(kScriptErrorMessage);
        return 0;
    }
    switch (message) {
    case ZS_MSG_BIND_NAME:
    case ZS_MSG_ENUM_AT:
    case ZS_MSG_ENUM_START:
    case ZS_MSG_ENUM_NEXT:
    case kMessageEnumEnd:
    case kMessage276:
        RaiseScriptError(kScriptErrorMessage);
        break;
    case ZS_MSG_ADD_REF:
        ++scriptRefs;
        break;
    case ZS_MSG_DROP_REF:
        if (--scriptRefs < 0)
            scriptRefs = 0;
        // A detached object lives only for the scripts that hold it: the
        // last one to let go frees it.
        if (scriptRefs == 0 && (flags & kScriptObjectDetached)) {
            delete this;
            return 0;
        }
        break;
    case ZS_MSG_PROP_GET: {
        auto *property = static_cast<ZsPropertyRecord *>(record);
        if (!property || property->member_id <= kScriptRegistryMemberBase ||
            property->member_id - kScriptRegistryMemberBase > UINT16_MAX)
            break;
        ScriptObjectNode *object = GetScriptObjectBySerial(uint16_t(property->member_id - kScriptRegistryMemberBase));
        if (object && IsScriptObjectRegistered(object))
            static_cast<AScriptObject *>(object)->StoreReference(property->value);
        break;
    }
    case ZS_MSG_METHOD:
        RaiseScriptError(kScriptErrorMethod);
        break;
    case ZS_MSG_RESOLVE: {
        auto *member = static_cast<ZsMemberRecord *>(record);
        ScriptObjectNode *child = nullptr;
        if (member && LookupUpperName(NameMap(), member->name, &child) && child)
            static_cast<AScriptObject *>(child)->DescribeAsMember(member);
        else
            RaiseScriptError(kScriptErrorMember);
        break;
    }
    case ZS_MSG_INTERFACE: {
        if (cell)
            ZsValueClear(cell);
        void *dispatch = nullptr;
        // The automation layer that would carry the interface into the
        // cell is not there yet: an interface got is let go again.
        if (QueryInterface(kScriptDispatchIid, &dispatch) >= 0 && dispatch)
            Release();
        if (cell)
            ZsValueClear(cell);
        break;
    }
    default:
        break;
    }
    return 0;
}

AScriptObject *AScriptObject::FindKindOf(const char *name) {
    for (AScriptObject *object = this; object; object = static_cast<AScriptObject *>(object->GetParent())) {
        if (name && lstrcmpiA(object->GetClassName().c_str(), name) == 0)
            return object;
    }
    return nullptr;
}

std::string AScriptObject::GetClassName() {
    std::string name = LoadTextString(GetClassNameId());
    if (name.size() > kScriptClassNameMax)
        name.resize(kScriptClassNameMax);
    return name;
}

std::string AScriptObject::GetBaseClassName() {
    std::string name = LoadTextString(IDS_SCRIPT_BASE_CLASS);
    if (name.size() > kScriptClassNameMax)
        name.resize(kScriptClassNameMax);
    return name;
}

int32_t AScriptObject::GetNameString(std::string *out) {
    char buffer[kScriptObjectNameBuffer] = {};
    int32_t length = GetName(buffer);
    buffer[kScriptObjectNameBuffer - 1] = '\0';
    if (out)
        *out = buffer;
    return length;
}

int32_t AScriptObject::GetQualifiedName(std::string *names) { return GetNameString(names); }

void AScriptObject::Describe(ScriptObjectDescription *out) {
    if (!out)
        return;
    *out = ScriptObjectDescription{};
    out->object = this;
    out->join = GetJoin();
    GetName(out->name);
    out->name[kScriptObjectNameBuffer - 1] = '\0';
}

void AScriptObject::DescribeAs(ScriptObjectDescription *out, uint16_t number) {
    AScriptObject::Describe(out);
    if (out && number <= kScriptClassCount)
        out->classId = ScriptClassIds()[number];
}

int32_t AScriptObject::DescribeAsMember(ZsMemberRecord *reply) {
    if (!reply)
        return 0;
    ScriptObjectDescription description{};
    Describe(&description);
    uint32_t number = description.classId.data1 - kClassIdBase;
    if (number > kScriptClassCount)
        number = 0;
    reply->class_ids = ScriptClassIds();
    reply->one = 1;
    reply->member_id = uint16_t(kScriptRegistryMemberBase + GetScriptObjectSerial(this));
    reply->zero = 0;
    reply->type = uint16_t((number << 16) | ZS_DT_OBJECT);
    return 0;
}

int32_t AScriptObject::StoreReference(ZsValue *cell) {
    if (cell) {
        ZsValueClear(cell);
        SetObjectResult(this, cell);
    }
    return 0;
}

AScriptObject *AScriptObject::OwnerObject() { return parent ? static_cast<AScriptObject *>(parent) : GetOwner(); }

std::string AScriptObject::OwnName() {
    char buffer[kScriptObjectNameBuffer] = {};
    GetName(buffer);
    buffer[kScriptObjectNameBuffer - 1] = '\0';
    return buffer;
}

int32_t AScriptObject::AttachToParent() {
    AScriptObject *owner = OwnerObject();
    if (!owner)
        return 0;
    parent = owner;
    std::string name = OwnName();
    if (owner->firstChild) {
        if (owner->lastChild != this) {
            owner->lastChild->nextSibling = this;
            previousSibling = owner->lastChild;
        }
    } else {
        owner->EnsureNameMap();
        owner->firstChild = this;
    }
    owner->lastChild = this;
    AddScriptNameToMap(&owner->EnsureNameMap(), name.c_str(), this);
    return 1;
}

void AScriptObject::Detach() {
    AScriptObject *owner = OwnerObject();
    if (firstChild) {
        for (ScriptObjectNode *child = firstChild; child; child = child->nextSibling)
            child->parent = nullptr;
    }
    DropNameMap();
    firstChild = nullptr;
    lastChild = nullptr;
    if (owner && (owner->firstChild == this || previousSibling || nextSibling)) {
        if (nextSibling)
            nextSibling->previousSibling = previousSibling;
        else
            owner->lastChild = previousSibling;
        if (previousSibling)
            previousSibling->nextSibling = nextSibling;
        else
            owner->firstChild = nextSibling;
        if (!owner->firstChild)
            owner->DropNameMap();
        else
            RemoveNameFromOwner();
    }
    nextSibling = nullptr;
    previousSibling = nullptr;
    parent = nullptr;
}

int32_t AScriptObject::RemoveNameFromOwner() {
    AScriptObject *owner = OwnerObject();
    ScriptObjectNode *named = nullptr;
    std::string name = OwnName();
    if (!owner || !LookupUpperName(owner->NameMap(), name.c_str(), &named) || named != this)
        return 0;
    RemoveScriptNameFromMap(owner->NameMap(), name.c_str());
    return 1;
}

int32_t AScriptObject::AddNameToOwner() {
    AScriptObject *owner = OwnerObject();
    if (!owner)
        return 1;
    AddScriptNameToMap(&owner->EnsureNameMap(), OwnName().c_str(), this);
    return 0;
}

void AScriptObject::RenameFromScript(void *native, const std::string &name) {
    constexpr int32_t kErrorNameEmpty = 11038;
    constexpr int32_t kErrorNameTaken = 11039;
    AScriptObject *owner = GetOwner();
    ScriptObjectNode *holder = nullptr;
    if (name.empty())
        RaiseScriptError(kErrorNameEmpty);
    else if ((owner && LookupUpperName(owner->NameMap(), name.c_str(), &holder) && holder != this) ||
             NotifyScriptObjectRenamed(native, name.c_str(), 0) == 3)
        RaiseScriptError(kErrorNameTaken);
}
