// The program's side of the scripting runtime's modules: finding and loading
// the service manager ("zvsso31.dll"), the shared services by four-letter
// id, the interpreter object (registered under "ZSI "), and the runtime
// module's 89 entries by ordinal (optional module 13). The objects and
// slots are those of zscript/services.h and zscript/interpreter.h.
//
// Order at start: BindScriptServices, CreateScriptInterpreter,
// BindScriptEngineEntries, InstallScriptClassHooks (class_hooks.h); at the
// end: ReleaseScriptInterpreter, UnbindScriptEngineEntries,
// UnbindScriptServices. The module handles and tables are written only by
// the start and the shut-down, which the host orders (scripthost.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/kernel/module.h"
#include "zscript/interpreter.h"
#include "zscript/runtime.h"

// Optional modules of the program's loader (kestrane/shell/modules.h).
constexpr int kServicesModuleIndex = 12;
constexpr int kRuntimeModuleIndex = 13;

// Statuses of CreateScriptInterpreter beyond the interpreter's own.
constexpr int16_t kScriptNoServiceManager = ZSI_ERR_NO_MANAGER;  // 15
constexpr int16_t kScriptNoInterpreter = ZSI_ERR_NO_INTERPRETER; // 27

// The services in table order ("INFO" is never obtained), then a 0 word.
constexpr int kScriptServiceCount = 9;
extern const uint32_t kScriptServiceIds[kScriptServiceCount + 1];

// The component directory "Software\Zorva\Components\<subkey>", value: its
// length in buffer (always terminated); 0 when the key or value is missing
// or the value does not fit. Another read error copies the default text.
int32_t ReadComponentPath(const char *subkey, const char *valueName, const char *defaultText, char *buffer,
                          uint32_t length);

// The service manager's root object, or null (module missing from the plain
// search and every component directory, or without "VKESrvMgrInit").
VKEInterface *LoadServiceManager();
void ReleaseServiceManager(VKEInterface *root);
// The path the service manager was last looked for under.
const char *ScriptServicesPath();
// The interpreter object of the module fileName (loaded as given, from the
// program's directory, then the component directories), or null.
VKEInterface *LoadInterpreterModule(ZsServiceManager *manager, const char *fileName);

// Creates an interpreter instance: 0, 15 (no service manager), 27 (no
// interpreter), or the interpreter's own status. All values but the
// service manager reach the interpreter unchanged.
int16_t CreateScriptInterpreter(const char *application, const char *documentClass, ZsiHostCallback callback,
                                const char *language, uint32_t flags, uint16_t options, uint16_t word, ZsInstance **out,
                                ZsServiceManager *manager, uint32_t flags2);
// The same with an interpreter file tried first.
int16_t CreateScriptInterpreterFromModule(const char *interpreterFile, const char *application,
                                          const char *documentClass, ZsiHostCallback callback, const char *language,
                                          uint32_t flags, uint16_t options, uint16_t word, ZsInstance **out,
                                          ZsServiceManager *manager, uint32_t flags2);
// Ends the instance and lets go of the service manager: the end's status.
int16_t ReleaseScriptInterpreter(ZsInstance *instance);

// 1 when optional module 12 is loaded, its three entries found and the
// services SAM, DLIB, CLS, ESTR, IPC, PLAT and FILE obtained; else 0.
int32_t BindScriptServices();
void UnbindScriptServices();
// For each id of ids up to its 0 word: the service bound under it (an id
// not in the table leaves its slot alone).
void GetScriptServices(const uint32_t *ids, VKEInterface **out);
// The DLIB service (for the class hooks); "VKEZSXGetMsgProc" (null unbound).
VKEInterface *ScriptDlibService();
VKEZSXGetMsgProcFn ScriptExtensionProcLookup();

// 1 when optional module 13 is loaded and all 89 entries are bound (at the
// first missing one: 0, the slots before it filled).
int32_t BindScriptEngineEntries();
void UnbindScriptEngineEntries();
// The engine table (null when unbound), and one entry by its ordinal.
const FARPROC *ScriptEngineTable();
FARPROC ScriptEngineEntry(uint16_t ordinal);
template <class Fn> Fn ScriptEngine(uint16_t ordinal) { return reinterpret_cast<Fn>(ScriptEngineEntry(ordinal)); }
