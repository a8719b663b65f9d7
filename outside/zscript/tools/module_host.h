// The program's side of the scripting runtime's modules, as the tests and
// zscript-run play it: finding and loading the service manager, creating the
// interpreter through it, binding the services and the runtime module's 89
// entries, and undoing all of it.
#pragma once

#include <cstdint>
#include <string>

#include "zscript/interpreter.h"
#include "zscript/runtime.h"

namespace zshost {

// Creation statuses beyond the interpreter's own.
constexpr int16_t kNoServiceManager = ZSI_ERR_NO_MANAGER;
constexpr int16_t kNoInterpreter = ZSI_ERR_NO_INTERPRETER;

struct Modules {
    // Where the modules are looked for first ("" for the plain names).
    std::string dir;
    HMODULE services_module = nullptr;
    uint32_t services_uses = 0;
    VKEInterface *root = nullptr;
    ZsServiceManager *manager = nullptr;
    VKEInterface *interpreter = nullptr;
    ZsInstance *instance = nullptr;
    HMODULE runtime_module = nullptr;
    FARPROC entries[ZSRT_ENTRY_COUNT] = {};
};

// The service manager's root: the module loaded (from dir, else by its plain
// name) and "VKESrvMgrInit" called; null when either is missing (the use
// count taken for the load is given back then).
VKEInterface *LoadServiceManager(Modules &m);
// Creates an interpreter instance as the program does: status 0, 15 without
// service manager, 27 without interpreter module or object, else the
// interpreter's own.
int16_t CreateScriptInterpreter(Modules &m, ZsiHostCallback callback, ZsInstance **out);
// Ends the instance, drops the registration and the service manager.
int16_t ReleaseScriptInterpreter(Modules &m);
// Loads the runtime module (its file name) and binds all 89 entries in slot
// order: false at the first one missing.
bool BindScriptEngineEntries(Modules &m, const char *module_name);
void UnbindScriptEngineEntries(Modules &m);
// An entry by ordinal once bound (null when not bound).
FARPROC Entry(const Modules &m, uint16_t ordinal);

} // namespace zshost
