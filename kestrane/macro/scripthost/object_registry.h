// The script object registry: the one process-wide tie between the
// program's native objects and the script objects that stand for them.
//
// One structure of hash maps (their hash and growth are the standard
// library's):
//   native object -> script object   (the last one registered for it)
//   script object -> {native object, serial}
//   serial        -> script object
//   upper-cased constant name -> value, and value -> name (resource 26378)
// An object is registered while the second map holds it. Serials are the
// low 16 bits of a counter that grows with every registration; after 65,536
// registrations a serial still in use is skipped, so a serial always names
// one object and unregistering an old object never drops a newer one.
//
// The registry is used on the user-interface thread, after the host's
// start (which may fill it on the worker thread) has been published.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/macro/scripthost/script_object.h"
#include "zscript/value.h"

// Class numbers 1-47 (entry 0: none) and their identifiers: class n is
// {1AAF5D60+n-41E9-11CE-AEA9-00805F684C33}, entry 0 the null identifier.
constexpr uint16_t kScriptClassCount = 47;
constexpr uint16_t kScriptClassApplicationWindow = 3;
constexpr uint16_t kScriptClassApplication = 26;
constexpr uint16_t kScriptClassDocument = 27;
const ZsClassId *ScriptClassIds();

// The registry's request buffer: where the interpreter's object lookup
// (request 28) finds the object and its class identifier.
struct ScriptRequestBuffer {
    ScriptObjectNode *object;
    ZsClassId classId;
};
ScriptRequestBuffer &ScriptObjectRequestBuffer();

// ---- Registration -------------------------------------------------------

// Registers object under its native object (or itself when selfKeyed);
// answers AttachToParent's result, 0 when self-keyed or when no serial is
// free.
int32_t RegisterScriptObject(ScriptObjectNode *object, int32_t selfKeyed);
// Tells the runtime first (unless keepRuntime), then forgets the object and
// detaches it: 1, or 0 when it was not registered.
int32_t UnregisterScriptObject(ScriptObjectNode *object, int32_t keepRuntime);
// Unregisters, then destroys the object, or marks it detached while a
// script still holds it. 1.
int32_t ReleaseScriptObject(ScriptObjectNode *object, int32_t keepRuntime);
// The same for the script object of a native object: 0 when it has none.
int32_t ReleaseNativeScriptObject(void *native, int32_t keepRuntime);

// ---- Lookups ------------------------------------------------------------

ScriptObjectNode *FindScriptObject(void *native);
// While standIn is set, looking native up answers standIn's object (or
// none): a form shown as a dialog stands in for the view window it came
// from. A null standIn (or native itself) ends that.
void SetScriptObjectStandIn(void *native, void *standIn);
// The object's name is name exactly.
bool ScriptObjectHasName(ScriptObjectNode *object, const char *name);
// Window handles and view-data handles key their script objects as this.
void *ScriptHandleKey(uint32_t handle);
bool IsScriptObjectRegistered(ScriptObjectNode *object);
// The object's value for the interpreter: {object, class identifier, 32}.
// An identifier that is not one of the 47 gives the null identifier.
void SetObjectResult(ScriptObjectNode *object, ZsValue *out);
ScriptObjectNode *FindScriptObjectValue(void *native, ZsValue *out);
ScriptObjectNode *GetScriptObjectBySerial(uint16_t serial);
uint16_t GetScriptObjectSerial(ScriptObjectNode *object);

// The replacement that becomes the runtime's current object for key when
// object goes: null when object is not registered.
ScriptObjectNode *ChooseReplacementObject(ScriptObjectNode *object, void *key);

// The object of classNumber named name (the interpreter's binding of a name
// to an object of a class) into *out; 1 when found, else 0 after script
// error 11019.
int32_t BindScriptObjectByName(uint16_t classNumber, ScriptObjectNode **out, const char *name);
// The object a bare name means: the current view's tree depth-first, else
// the current join's object's names, else the Application's.
ScriptObjectNode *FindNamedObject(const char *name);
// base, base1, base2 ... : the first that map does not hold, in a new
// 257-byte buffer the caller frees with delete[] (base itself without a
// map; null without a base).
char *MakeUniqueScriptName(const ScriptNameMap *map, const char *base);
// Rename of the native object's script object: its answer, 1 without one;
// 0 (after message 33004) when the new name's storage key is a sibling's.
int32_t NotifyScriptObjectRenamed(void *native, const char *name, uint16_t flag);

// Name maps: the name upper-cased and cut to 78 characters.
bool LookupUpperName(const ScriptNameMap *map, const char *name, ScriptObjectNode **out);
void RemoveScriptNameFromMap(ScriptNameMap *map, const char *name);
void AddScriptNameToMap(ScriptNameMap *map, const char *name, ScriptObjectNode *value);
std::string UpperScriptName(const char *name);

// The native object of a registered object moved (a record of a table that
// grew): the registry keys it by newNative from now on. false when object
// is not registered under oldNative.
bool MoveScriptObjectKey(ScriptObjectNode *object, void *oldNative, void *newNative);
// A view's object table moved: its objects' pointers follow. The last
// answer (oldBlock when no object was told).
void *NotifyObjectTableMoved(void *oldBlock, void *newBlock, uint32_t size);

// ---- Context objects ----------------------------------------------------

ScriptObjectNode *CurrentApplicationObject();
ScriptObjectNode *CurrentApplicationWindowObject();
ScriptObjectNode *CurrentJoinScriptObject();
ScriptObjectNode *CurrentDocumentWindowScriptObject();
ScriptObjectNode *CurrentViewScriptObject();

// ---- Constant names (resource 26378) ------------------------------------

void AddScriptConstantName(const char *name, int32_t value);
// The name of a value (null when none) and the value of a name (any case).
const char *ScriptConstantName(int32_t value);
bool ScriptConstantValue(const char *name, int32_t *value);

// Empties every map (shut-down).
void EmptyScriptObjectRegistry();
