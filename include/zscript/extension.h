// Script extensions: modules that add classes and constants to the
// language. Two kinds, told apart by the version each reports to request
// (or message) 1:
//
//   v1  exports "ZsxEntryPoint" (ZsxEntryRecord) and a message procedure
//       ZsxMsgProc(message, p1, p2): 0 ask, 1 report the version (0x10000
//       into the word at offset 4 of the record p1 points to), 2 initialise
//       with the interpreter instance in p1 (the extension registers its
//       classes and constants through the instance's named services), 3
//       terminate, 4 and 5 nothing. 0 is success.
//   v2  exports "ZSXEntryPoint" (ZsxEntryRecordV2) and a request callback
//       (request, parameter): 0 ask, 1 report the version (0x20000 into the
//       record's version), 2 register with the extension-instance record, 3
//       unregister, 11, 0x1000.
//
// A module may be loaded only from the program directory or a registered
// component directory, and must export one of the two entries.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "zscript/host.h"
#include "zscript/value.h"

constexpr uint32_t ZSX_VERSION_1 = 0x00010000;
constexpr uint32_t ZSX_VERSION_2 = 0x00020000;

enum : uint32_t {
    ZSX_MSG_QUERY = 0,
    ZSX_MSG_VERSION = 1,
    ZSX_MSG_INITIALISE = 2,
    ZSX_MSG_TERMINATE = 3,
};

typedef int32_t (*ZsxMsgProc)(uint32_t message, intptr_t p1, intptr_t p2);
typedef int32_t (*ZsxRequestProc)(uint32_t request, intptr_t parameter);

struct ZsxEntryRecord {
    uint32_t size; // the caller's
    uint32_t version;
    ZsxMsgProc proc;
};
struct ZsxEntryRecordV2 {
    uint32_t word0; // not touched by the extension
    uint32_t version;
    ZsxRequestProc proc;
};
typedef ZsxEntryRecord *(*ZsxEntryPointFn)(ZsxEntryRecord *record);
typedef ZsxEntryRecordV2 *(*ZsxEntryPointV2Fn)(ZsxEntryRecordV2 *record);

// A loaded extension as the interpreter hands it out (load-extension slot):
// the services reach its message procedure through it.
constexpr uint32_t ZSX_HANDLE_MAGIC = 0x5A535848; // "HXSZ"
struct ZsxHandle {
    uint32_t magic;
    uint32_t version; // ZSX_VERSION_1 or ZSX_VERSION_2
    ZsxMsgProc msg_proc;
    ZsxRequestProc request_proc;
};

// ---- What a v2 extension's request 2 receives -----------------------------------

// The runtime's service object of the extension instance: three operations
// in a row. Errors never jump: a frame is only recorded, and its error code
// is set when the runtime reports an error during the registration.
struct ZsxErrorFrame {
    void *runtime_word;
    int16_t error;
};
struct ZsxServiceObject;
struct ZsxServiceOps {
    void (*remove_frame)(ZsxServiceObject *self, ZsxErrorFrame *frame);
    void (*install_frame)(ZsxServiceObject *self, ZsxErrorFrame *frame);
    void (*acknowledge)(ZsxServiceObject *self);
};
struct ZsxServiceObject {
    const ZsxServiceOps *ops;
};
// run: runs procedure id of module with count argument cells, told to the
// runtime's host as a run (its run requests before and after) when a
// runtime works with the instance; the procedure's status (engine.h).
struct ZsxRuntimeRecord;
struct ZsModule;
typedef int32_t (*ZsxRunFn)(ZsxRuntimeRecord *self, ZsModule *module, int32_t id, ZsValue *args, uint16_t count);
struct ZsxRuntimeRecord {
    ZsxRunFn run;
    void *reserved1;
    ZsxServiceObject *service;
};

// A class's control procedure (as in services.h).
typedef int16_t (*ZsClassProc)(void *instance, uint16_t message, ZsValue *cell, void *record);

// One runtime class made from an extension's class by the scripting SOM
// adapter: the descriptor and identifier table (kept by address while the
// class is registered) and the procedure its messages go to.
struct ZsxClassRegistration {
    const ZsClassId *class_ids;
    const ZsClassDescriptor *descriptor;
    ZsClassProc proc;
};

// The extension-instance record handed to requests 2 and 3: the adapter
// registers an extension's classes through it, under the extension's name,
// and drops them again by name. 0, or an interpreter status.
constexpr int32_t ZSX_NOT_AVAILABLE = 1032;
struct ZsxInstanceRecord {
    void *interpreter; // the ZsInstance
    ZsxRuntimeRecord *runtime;
    int32_t (*register_class)(ZsxInstanceRecord *self, const ZsxClassRegistration *registration, uint32_t flags);
    int32_t (*unregister_class)(ZsxInstanceRecord *self, const char *class_name);
};
