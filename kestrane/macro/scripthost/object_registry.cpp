// The script object registry (object_registry.h).
#include "kestrane/macro/scripthost/object_registry.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/lstr.h"

namespace {

constexpr uint32_t kClassIdBase = 0x1AAF5D60;
constexpr int32_t kErrorNoSuchObject = 11019;
constexpr size_t kUniqueNameBuffer = 257;
constexpr size_t kRenameRoom = 10;
constexpr uint32_t kSerialSpace = 0x10000;

struct ClassIdTable {
    ZsClassId ids[kScriptClassCount + 1] = {};
    ClassIdTable() {
        for (uint16_t n = 1; n <= kScriptClassCount; ++n)
            ids[n] = ZsClassId{kClassIdBase + n, 0x41E9, 0x11CE, {0xAE, 0xA9, 0x00, 0x80, 0x5F, 0x68, 0x4C, 0x33}};
    }
};

struct Registration {
    void *native;
    uint16_t serial;
};

struct ScriptObjectRegistry {
    std::unordered_map<void *, ScriptObjectNode *> byNative;
    std::unordered_map<void *, void *> standIns; // native -> the native answering for it
    std::unordered_map<ScriptObjectNode *, Registration> objects;
    std::unordered_map<uint16_t, ScriptObjectNode *> bySerial;
    std::unordered_map<std::string, int32_t> constantValues; // upper-cased name -> value
    std::unordered_map<int32_t, std::string> constantNames;  // value -> name
    uint32_t counter = 0;                                    // its low 16 bits: the next serial to try
};

ScriptObjectRegistry &R() {
    static ScriptObjectRegistry registry;
    return registry;
}

// The runtime's part of letting an object go: a new current object for its
// key when it was the current one, and it leaves the key's Globals object
// and the runtime.
void TellRuntimeObjectGoes(ScriptObjectNode *object) {
    ZsRuntime *runtime = ScriptRuntime();
    void *key = object->GetRuntimeKey();
    auto findCurrent = ScriptEngine<ZsrtFindCurrentFn>(324);
    auto setCurrent = ScriptEngine<ZsrtSetCurrentFn>(323);
    auto remove = ScriptEngine<ZsrtRemoveObjectFn>(400);
    if (runtime && findCurrent && setCurrent && findCurrent(runtime, key) == object) {
        ScriptObjectNode *replacement = ChooseReplacementObject(object, key);
        if (!replacement && IsScriptObjectRegistered(object))
            replacement = object->GetParent();
        if (replacement)
            setCurrent(runtime, key, replacement);
    }
    const ScriptHostHooks &h = ScriptHooks();
    if (h.globalsObject && h.dropGlobalsMember) {
        if (ScriptObjectNode *globals = h.globalsObject(key))
            h.dropGlobalsMember(globals, object);
    }
    if (runtime && remove)
        remove(runtime, key, object);
}

// Destroys the object, or marks it detached while scripts hold it.
void DestroyOrDetach(ScriptObjectNode *object) {
    if (object->scriptRefs != 0)
        object->flags |= kScriptObjectDetached;
    else
        delete object;
}

// Forgets a registered object (its native's entry only while it is the one
// the native maps to) and detaches it.
void Forget(ScriptObjectNode *object, const Registration &registration) {
    ScriptObjectRegistry &r = R();
    auto native = r.byNative.find(registration.native);
    if (native != r.byNative.end() && native->second == object)
        r.byNative.erase(native);
    r.bySerial.erase(registration.serial);
    r.objects.erase(object);
    object->Detach();
}

ScriptObjectNode *SearchDepthFirst(ScriptObjectNode *node, const char *name) {
    if (!node || !node->NameMap())
        return nullptr;
    ScriptObjectNode *found = nullptr;
    if (LookupUpperName(node->NameMap(), name, &found))
        return found;
    for (ScriptObjectNode *child = node->firstChild; child; child = child->nextSibling) {
        if ((found = SearchDepthFirst(child, name)))
            return found;
    }
    return nullptr;
}

} // namespace

bool ScriptObjectHasName(ScriptObjectNode *object, const char *name) {
    char buffer[kScriptObjectNameBuffer] = {};
    object->GetName(buffer);
    buffer[kScriptObjectNameBuffer - 1] = '\0';
    return name && std::strcmp(buffer, name) == 0;
}

void *ScriptHandleKey(uint32_t handle) { return reinterpret_cast<void *>(uintptr_t(handle)); }

ScriptRequestBuffer &ScriptObjectRequestBuffer() {
    static ScriptRequestBuffer buffer;
    return buffer;
}

const ZsClassId *ScriptClassIds() {
    static const ClassIdTable table;
    return table.ids;
}

int32_t RegisterScriptObject(ScriptObjectNode *object, int32_t selfKeyed) {
    if (!object)
        return 0;
    ScriptObjectRegistry &r = R();
    // The next serial no registered object holds (one always is free while
    // fewer than 65,536 objects are registered).
    uint32_t tries = 0;
    while (r.bySerial.count(uint16_t(r.counter)) && tries < kSerialSpace) {
        ++r.counter;
        ++tries;
    }
    if (tries == kSerialSpace)
        return 0;
    int32_t result = 0;
    void *native = object;
    if (!selfKeyed) {
        result = object->AttachToParent();
        native = object->GetNativeObject();
    }
    // An object registered again keeps one serial: its old one goes.
    if (auto again = r.objects.find(object); again != r.objects.end())
        r.bySerial.erase(again->second.serial);
    uint16_t serial = uint16_t(r.counter++);
    r.byNative[native] = object;
    r.objects[object] = Registration{native, serial};
    r.bySerial[serial] = object;
    return result;
}

int32_t UnregisterScriptObject(ScriptObjectNode *object, int32_t keepRuntime) {
    if (!object)
        return 0;
    if (!keepRuntime)
        TellRuntimeObjectGoes(object);
    auto found = R().objects.find(object);
    if (found == R().objects.end())
        return 0;
    Forget(object, found->second);
    return 1;
}

int32_t ReleaseScriptObject(ScriptObjectNode *object, int32_t keepRuntime) {
    if (!object)
        return 1;
    UnregisterScriptObject(object, keepRuntime);
    DestroyOrDetach(object);
    return 1;
}

int32_t ReleaseNativeScriptObject(void *native, int32_t keepRuntime) {
    ScriptObjectNode *object = FindScriptObject(native);
    if (!object || !UnregisterScriptObject(object, keepRuntime))
        return 0;
    DestroyOrDetach(object);
    return 1;
}

void SetScriptObjectStandIn(void *native, void *standIn) {
    if (standIn && standIn != native)
        R().standIns[native] = standIn;
    else
        R().standIns.erase(native);
}

ScriptObjectNode *FindScriptObject(void *native) {
    if (auto standIn = R().standIns.find(native); standIn != R().standIns.end())
        native = standIn->second;
    auto found = R().byNative.find(native);
    return found == R().byNative.end() ? nullptr : found->second;
}

bool IsScriptObjectRegistered(ScriptObjectNode *object) { return object && R().objects.count(object) != 0; }

void SetObjectResult(ScriptObjectNode *object, ZsValue *out) {
    if (!out)
        return;
    const ZsClassId *ids = ScriptClassIds();
    *out = ZsValue{};
    out->type = ZS_TYPE_OBJECT;
    out->value.object = object;
    out->class_id = &ids[0];
    if (!object)
        return;
    ScriptObjectDescription description{};
    object->Describe(&description);
    uint32_t number = description.classId.data1 - kClassIdBase;
    if (number >= 1 && number <= kScriptClassCount &&
        std::memcmp(&description.classId, &ids[number], sizeof(ZsClassId)) == 0)
        out->class_id = &ids[number];
}

ScriptObjectNode *FindScriptObjectValue(void *native, ZsValue *out) {
    ScriptObjectNode *object = FindScriptObject(native);
    if (object)
        SetObjectResult(object, out);
    return object;
}

ScriptObjectNode *GetScriptObjectBySerial(uint16_t serial) {
    auto found = R().bySerial.find(serial);
    return found == R().bySerial.end() ? nullptr : found->second;
}

uint16_t GetScriptObjectSerial(ScriptObjectNode *object) {
    auto found = R().objects.find(object);
    return found == R().objects.end() ? 0 : found->second.serial;
}

ScriptObjectNode *ChooseReplacementObject(ScriptObjectNode *object, void *key) {
    if (!IsScriptObjectRegistered(object))
        return nullptr;
    ScriptObjectNode *registered = FindScriptObject(key);
    if (registered && registered->firstChild && registered->firstChild->nextSibling == object)
        return registered;
    if (registered == object)
        return ScriptHooks().globalsObject ? ScriptHooks().globalsObject(key) : nullptr;
    return object->previousSibling;
}

int32_t BindScriptObjectByName(uint16_t classNumber, ScriptObjectNode **out, const char *name) {
    if (!out)
        return 0;
    *out = nullptr;
    if (!name)
        return 0;
    ZsRuntime *runtime = ScriptRuntime();
    auto currentObject = ScriptEngine<ZsrtCurrentObjectFn>(506);
    auto *current = runtime && currentObject ? static_cast<ScriptObjectNode *>(currentObject(runtime)) : nullptr;
    if (current && ScriptObjectHasName(current, name)) {
        *out = current;
        if (current->GetClassNumber() == classNumber && classNumber == kScriptClassApplication)
            *out = CurrentApplicationObject();
        else if (current->GetClassNumber() == classNumber && classNumber == kScriptClassApplicationWindow)
            *out = CurrentApplicationWindowObject();
        return *out ? 1 : 0;
    }
    const ScriptNameMap *scope = nullptr;
    if (classNumber == kScriptClassApplication || classNumber == kScriptClassApplicationWindow) {
        ScriptObjectNode *candidate =
            classNumber == kScriptClassApplication ? CurrentApplicationObject() : CurrentApplicationWindowObject();
        if (candidate && ScriptObjectHasName(candidate, name)) {
            *out = candidate;
            return 1;
        }
    } else if (ScriptHooks().findByClass) {
        if ((*out = ScriptHooks().findByClass(classNumber, name, &scope)))
            return 1;
    }
    ScriptObjectNode *found = nullptr;
    if (scope && LookupUpperName(scope, name, &found) && found->GetClassNumber() == classNumber) {
        *out = found;
        return 1;
    }
    RaiseScriptError(kErrorNoSuchObject);
    return 0;
}

ScriptObjectNode *FindNamedObject(const char *name) {
    if (!name)
        return nullptr;
    if (ScriptObjectNode *view = CurrentViewScriptObject())
        return SearchDepthFirst(view, name);
    ScriptObjectNode *found = nullptr;
    if (ScriptObjectNode *join = CurrentJoinScriptObject(); join && join->NameMap())
        return LookupUpperName(join->NameMap(), name, &found) ? found : nullptr;
    if (ScriptObjectNode *application = CurrentApplicationObject())
        return LookupUpperName(application->NameMap(), name, &found) ? found : nullptr;
    return nullptr;
}

char *MakeUniqueScriptName(const ScriptNameMap *map, const char *base) {
    if (!base)
        return nullptr;
    auto *name = new char[kUniqueNameBuffer]();
    std::snprintf(name, kUniqueNameBuffer, "%s", base);
    if (!map)
        return name;
    ScriptObjectNode *found = nullptr;
    for (int n = 1; LookupUpperName(map, name, &found) && n > 0; ++n)
        std::snprintf(name, kUniqueNameBuffer, "%s%d", base, n);
    return name;
}

int32_t NotifyScriptObjectRenamed(void *native, const char *name, uint16_t flag) {
    ScriptObjectNode *object = FindScriptObject(native);
    if (!object)
        return 1;
    // Two children whose names escape alike would share their scripts.
    if (StorageKeyTaken(object, name)) {
        ShowMessageById(IDS_STORAGE_KEY_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    std::string buffer = name ? name : "";
    buffer.resize(buffer.size() + kRenameRoom, '\0');
    return object->Rename(buffer.data(), flag);
}

std::string UpperScriptName(const char *name) {
    char buffer[kScriptNameMax + 1] = {};
    std::strncpy(buffer, name ? name : "", kScriptNameMax);
    CharUpperA(buffer);
    return buffer;
}

bool LookupUpperName(const ScriptNameMap *map, const char *name, ScriptObjectNode **out) {
    if (out)
        *out = nullptr;
    if (!map || !name)
        return false;
    auto found = map->find(UpperScriptName(name));
    if (found == map->end())
        return false;
    if (out)
        *out = found->second;
    return true;
}

void RemoveScriptNameFromMap(ScriptNameMap *map, const char *name) {
    if (map && name)
        map->erase(UpperScriptName(name));
}

void AddScriptNameToMap(ScriptNameMap *map, const char *name, ScriptObjectNode *value) {
    if (map && name)
        (*map)[UpperScriptName(name)] = value;
}

bool MoveScriptObjectKey(ScriptObjectNode *object, void *oldNative, void *newNative) {
    ScriptObjectRegistry &r = R();
    auto it = r.objects.find(object);
    if (it == r.objects.end() || it->second.native != oldNative)
        return false;
    auto old = r.byNative.find(oldNative);
    if (old != r.byNative.end() && old->second == object)
        r.byNative.erase(old);
    r.byNative[newNative] = object;
    it->second.native = newNative;
    return true;
}

void *NotifyObjectTableMoved(void *oldBlock, void *newBlock, uint32_t size) {
    void *answer = oldBlock;
    if (ScriptObjectNode *view = CurrentViewScriptObject()) {
        for (ScriptObjectNode *child = view->firstChild; child; child = child->nextSibling)
            answer = child->RebaseObjectPointers(oldBlock, newBlock, size);
        return answer;
    }
    if (ScriptHooks().rebaseDesignObjects)
        answer = ScriptHooks().rebaseDesignObjects(oldBlock, newBlock, size);
    return answer;
}

ScriptObjectNode *CurrentJoinScriptObject() {
    void *join = AppState().currentJoin;
    return join ? FindScriptObject(join) : nullptr;
}

ScriptObjectNode *CurrentDocumentWindowScriptObject() {
    auto *document = static_cast<DocumentData *>(AppState().currentDocumentData);
    return document && document->window ? FindScriptObject(ScriptHandleKey(document->window.Value())) : nullptr;
}

ScriptObjectNode *CurrentViewScriptObject() {
    HGLOBAL view = AppState().currentViewDataHandle;
    return view ? FindScriptObject(ScriptHandleKey(view.Value())) : nullptr;
}

void AddScriptConstantName(const char *name, int32_t value) {
    if (!name)
        return;
    ScriptObjectRegistry &r = R();
    r.constantNames[value] = name;
    r.constantValues[UpperScriptName(name)] = value;
}

const char *ScriptConstantName(int32_t value) {
    auto found = R().constantNames.find(value);
    return found == R().constantNames.end() ? nullptr : found->second.c_str();
}

bool ScriptConstantValue(const char *name, int32_t *value) {
    if (!name)
        return false;
    auto found = R().constantValues.find(UpperScriptName(name));
    if (found == R().constantValues.end())
        return false;
    if (value)
        *value = found->second;
    return true;
}

void EmptyScriptObjectRegistry() {
    ScriptObjectRegistry &r = R();
    r.constantNames.clear();
    r.constantValues.clear();
    r.byNative.clear();
    r.standIns.clear();
    r.objects.clear();
    r.bySerial.clear();
}
