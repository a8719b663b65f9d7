// The scripting runtime's shared services (ZVSSO31): the root object that
// VKESrvMgrInit answers, the service-manager object, the module loader and
// path helper, the services by four-character code, and the slots of each.
//
// An object of these modules is a VKEInterface (outside/zvsso31/zvsso31.h):
// its first member points to its table of operations, every operation takes
// the object first, and the slots below are its places in that table. The
// adjustments of these tables are 0. The typedefs give each slot's type;
// ZsSlot fetches one.
#pragma once

#include <cstdint>

#include "outside/zvsso31/zvsso31.h"
#include "platform/base/types.h"
#include "platform/kernel/module.h"
#include "zscript/extension.h"
#include "zscript/host.h"

// The operation in a slot of an object, as its type; and a table entry.
template <class Fn> inline Fn ZsSlot(const VKEInterface *object, int slot) {
    return reinterpret_cast<Fn>(object->table[slot].proc);
}
template <class Fn> inline VKEInterfaceEntry ZsEntry(Fn fn) {
    return VKEInterfaceEntry{reinterpret_cast<void (*)(void)>(fn), 0};
}

// Keys and service ids: four characters as a little-endian word ("ZSI ").
constexpr uint32_t ZS_KEY_INTERPRETER = VkeServiceCode("ZSI ");
constexpr uint32_t ZS_KEY_ADAPTER = VkeServiceCode("ADPT");

// ---- The root object ----------------------------------------------------------

constexpr int ZS_ROOT_SLOTS = 32;
enum : int {
    ZS_ROOT_ADD_REF = 1,
    ZS_ROOT_RELEASE = 2,
    ZS_ROOT_CREATE_SM = 3,
    ZS_ROOT_FIND_INTERPRETER = 4,
    ZS_ROOT_DROP_KEY = 8,
    ZS_ROOT_READ_COMPONENT_PATH = 12,
    ZS_ROOT_FIND_ENTRY = 22,
    ZS_ROOT_REGISTER_INTERPRETER = 24,
    ZS_ROOT_REGISTER_FILE = 30,
};

struct ZsServiceManager;

typedef uint32_t (*ZsRootRefFn)(VKEInterface *self);
typedef ZsServiceManager *(*ZsRootCreateSmFn)(VKEInterface *self);
// The interpreter object registered under key, or null.
typedef VKEInterface *(*ZsRootFindInterpreterFn)(VKEInterface *self, uint32_t key);
typedef void (*ZsRootDropKeyFn)(VKEInterface *self, uint32_t key);
// A component directory from the registry ("Software\Zorva\Components\" +
// subkey, value name): its length, 0 when missing or too long.
typedef int32_t (*ZsRootReadPathFn)(VKEInterface *self, const char *subkey, const char *value_name,
                                    const char *default_text, char *buffer, uint32_t length);
typedef FARPROC (*ZsRootFindEntryFn)(VKEInterface *self, HMODULE module, const char *name);
typedef int32_t (*ZsRootRegisterInterpreterFn)(VKEInterface *self, uint32_t key, VKEInterface *object, HMODULE module);
// The file name registered under key, and the registration of one.
typedef int32_t (*ZsRootRegisterFileFn)(VKEInterface *self, uint32_t key, const char *file_name);

// ---- The service-manager object --------------------------------------------------

// What the service-manager object hands to the interpreter entry ("ZSI"): the
// way back to the services.
struct ZsServiceLink {
    VKEInterface *root;
    VKEInterface *(*service)(uint32_t code); // the service of a four-character id, or null
};

// A record, not an object with operations: the program reads its fields.
struct ZsServiceManager {
    VKEInterface *root;
    ZsServiceLink *interpreter_value; // handed to the interpreter entry
    void *reserved;
    VKEInterface *module_loader;
    VKEInterface *path_helper;
};

enum : int {
    ZS_LOADER_LOAD = 4,
    ZS_LOADER_UNLOAD = 7,
    ZS_LOADER_SLOTS = 8,
    ZS_PATH_CUT_FILE_NAME = 29,
    ZS_PATH_APPEND_FILE_NAME = 30,
    ZS_PATH_ENSURE_SEPARATOR = 32,
    ZS_PATH_SLOTS = 33,
};
// Loads path for component; nonzero with *out set on success.
typedef int32_t (*ZsLoaderLoadFn)(VKEInterface *self, const char *path, const char *component, HMODULE *out,
                                  uint32_t zero, uint32_t flags);
typedef int32_t (*ZsLoaderUnloadFn)(VKEInterface *self, HMODULE module);
// In place over a path buffer of size bytes: cut the file name off (the
// directory keeps its separator), ensure a trailing separator, append a file
// name. 1 done, 0 when the result would not fit (the path is unchanged).
typedef int32_t (*ZsPathCutFn)(VKEInterface *self, char *path);
typedef int32_t (*ZsPathEnsureFn)(VKEInterface *self, char *path, uint32_t size);
typedef int32_t (*ZsPathAppendFn)(VKEInterface *self, char *path, uint32_t size, const char *file_name);

// ---- Services --------------------------------------------------------------------

// CLS: slot 3 initialises.
constexpr int ZS_CLS_INITIALISE = 3;
typedef int32_t (*ZsClsInitialiseFn)(VKEInterface *self, uint32_t zero);

// A class's control procedure: (interpreter instance, message, instance cell,
// record) -> 16-bit answer (host.h).
typedef int16_t (*ZsClassProc)(void *instance, uint16_t message, ZsValue *cell, void *record);

// DLIB, the class-module service. The runtime asks it for the control
// procedure of a class of a named module (slot 14): it first lets the module
// hook (slot 11) say how the module is reached, which answers through slot
// 6 (the module is the running program, identified by a token, whose
// classes come from the class-procedure hook with the given message) or slot
// 4 (an ordinary module, loaded by name).
enum : int {
    ZS_DLIB_LOAD_MODULE = 4,
    ZS_DLIB_REGISTER_IN_PROCESS = 6,
    ZS_DLIB_SET_MODULE_HOOK = 11,
    ZS_DLIB_SET_UNLOAD_HOOK = 12,
    ZS_DLIB_SET_CLASS_HOOK = 13,
    ZS_DLIB_CLASS_PROCEDURE = 14,
    ZS_DLIB_RELEASE_MODULES = 15,
    ZS_DLIB_SLOTS = 16,
};
typedef int32_t (*ZsModuleHookFn)(const char *module_name, uint32_t value1, uint32_t value2, VKEInterface *service,
                                  uint16_t value3);
typedef void (*ZsUnloadHookFn)(void);
typedef ZsClassProc (*ZsClassHookFn)(uint32_t value1, uint32_t message, uint32_t value2, uint16_t class_number);
typedef int32_t (*ZsDlibLoadModuleFn)(VKEInterface *self, const char *module_name, uint32_t value1, uint32_t value2,
                                      uint32_t one, uint16_t value3);
typedef int32_t (*ZsDlibInProcessFn)(VKEInterface *self, uint32_t zero, uint32_t token, uint32_t message, uint32_t one,
                                     uint16_t value3);
typedef void (*ZsDlibSetModuleHookFn)(VKEInterface *self, ZsModuleHookFn hook);
typedef void (*ZsDlibSetUnloadHookFn)(VKEInterface *self, ZsUnloadHookFn hook);
typedef void (*ZsDlibSetClassHookFn)(VKEInterface *self, ZsClassHookFn hook);
// The control procedure of class number of the module, or null.
typedef ZsClassProc (*ZsDlibClassProcedureFn)(VKEInterface *self, const char *module_name, uint16_t class_number);
// Forgets every module (unloading the loaded ones; the unload hook is told).
typedef void (*ZsDlibReleaseModulesFn)(VKEInterface *self);

// The entries by name.
typedef VKEInterface *(*VKESrvMgrInitFn)(void);
typedef ZsxMsgProc (*VKEZSXGetMsgProcFn)(const ZsxHandle *extension);
KST_API VKEInterface *VKESrvMgrInit(void);
// The message procedure of a loaded v1 script extension (a handle the
// interpreter's load-extension slot gave), or null.
KST_API ZsxMsgProc VKEZSXGetMsgProc(const ZsxHandle *extension);
