// The adapter's own records: the runtime classes it made, the objects it
// carries for scripts, the instance records it was given.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/zvsomo10/zvsomo10.h"
#include "zscript/engine.h"

namespace zvsomo10 {

// A property of a runtime class: its getter and setter methods.
struct PropertyMethods {
    const SomMethodEntry *getter = nullptr;
    const SomMethodEntry *setter = nullptr;
};

// A runtime class made from a SOM class (kept for the process: the
// interpreter keeps the descriptor by address).
struct RuntimeClass {
    SOMClass *cls = nullptr;
    uint16_t number = 0; // its entry in ClassIds()
    std::deque<std::string> names;
    std::deque<std::vector<uint32_t>> types;
    std::vector<ZsPropertyEntry> properties;
    std::vector<PropertyMethods> property_methods;      // by property id - 1
    std::vector<ZsMethodEntry> methods;                 // the New row first
    std::vector<const SomMethodEntry *> method_entries; // by member id - 1
    const SomMethodEntry *named_init = nullptr;         // withNameParent / withDialogName
    ZsClassDescriptor descriptor{};
};

// What the adapter keeps of an object a script holds or made.
struct ScriptObject {
    SOMObject *object = nullptr;
    int32_t refs = 0;
    bool owned = false;         // made by New: freed with the last reference
    void *instance = nullptr;   // the interpreter instance (ZsInstance)
    ZsModule *module = nullptr; // the module whose run created it
    uint32_t module_serial = 0;
    SOMObject *listener = nullptr; // the script listener, once events are live
    int32_t enum_index = 0;        // For Each position
};

struct AdapterState {
    std::map<std::string, std::unique_ptr<RuntimeClass>> classes; // by upper-cased SOM class name
    std::unordered_map<const SOMObject *, ScriptObject> objects;
    std::unordered_map<void *, ZsxInstanceRecord *> records; // by interpreter instance
    std::map<std::string, std::string> repositories;
    std::unordered_map<uint32_t, bool> marks; // removal marks by object handle
    // The names of members found through getADTMember, by member id minus
    // ZS_NAMED_MEMBER_FIRST.
    std::vector<std::string> member_names;
};

AdapterState &State();
// The class-identifier table of every runtime class (entry 0 unused).
ZsClassId *ClassIds();
constexpr uint16_t kMaxClasses = 512;

// The runtime class of cls or of its nearest registered ancestor.
RuntimeClass *RuntimeClassOf(const SOMClass *cls);
RuntimeClass *RuntimeClassById(const ZsClassId *id);
ScriptObject *Known(const SOMObject *object);
ScriptObject &Keep(SOMObject *object, void *instance);

// The engine of an interpreter instance.
ZsEngine *EngineOf(void *instance);
// After a SOM call: the environment's exception becomes a script error of
// the engine (the record's code, the exception's name as its text) and is
// freed; true when there was one.
bool RaiseFromEnvironment(ZsEngine *engine, Environment *ev);

// Values (values.cpp). What an argument points at while the call runs: a
// string's text, an any and its value.
struct ArgumentKeep {
    std::string text;
    SomAny any{nullptr, nullptr};
    alignas(8) uint8_t value[8] = {};
};
// A cell converted for a SOM kind into 8 bytes of argument (strings and anys
// point into keep); false on a type mismatch. An any takes the cell's own
// kind: Integer a short, Boolean a boolean, Long a long, Single a float,
// Double and Date a double, String a string; an empty, omitted or Null cell
// passes no any.
bool CellToArgument(const ZsValue &cell, const TypeCodeRec &type, uint8_t out[8], ArgumentKeep *keep);
// A SOM value of that kind (as dispatch writes a result) into a new cell.
void ResultToCell(const TypeCodeRec &type, const void *value, ZsValue *cell);
// The data type word of a member table for a SOM kind.
uint32_t DataTypeOf(const TypeCodeRec &type);
// The script cell type of a SOM kind (for by-reference targets).
uint16_t CellTypeOf(TCKind kind);

// The control procedure of every runtime class (objects.cpp).
int16_t AdapterClassProc(void *instance, uint16_t message, ZsValue *cell, void *record);

// Events (events.cpp).
void EnsureScriptListener(ScriptObject &so);

} // namespace zvsomo10
