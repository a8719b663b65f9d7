// The runtime module (optional module 13, ZVSRT31): its 89 entries by
// ordinal, the records of the entries the program calls, the runtime's
// requests to its host, and the compiled-module stream format.
//
// A runtime instance keeps, per document key (the program's join), the
// objects it was told of, a current object, and one script module per
// object: the object's source, read through the host's stream requests,
// compiled in the interpreter instance the runtime was created with. The
// module of the document's first object (its Globals object) holds the
// general procedures the others call. An object's event handlers are the
// Subs of its module named like its class's events. A runtime is destroyed
// (201) before the interpreter instance it works with is ended.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zscript/interpreter.h"

struct ZsRuntime;

// The ordinals of the engine table, in slot order (slot 0 first).
constexpr int ZSRT_ENTRY_COUNT = 89;
constexpr uint16_t ZSRT_ORDINALS[ZSRT_ENTRY_COUNT] = {
    200, 212, 203, 201, 209, 202, 300, 310, 302, 334, 303, 304, 328, 301, 309, 308, 319, 323, 322, 324, 325, 320, 330,
    400, 401, 405, 402, 403, 411, 412, 404, 406, 410, 408, 409, 407, 329, 614, 321, 313, 504, 500, 501, 502, 503, 505,
    506, 600, 601, 602, 326, 327, 333, 603, 604, 605, 606, 607, 608, 609, 610, 611, 612, 615, 613, 315, 316, 317, 318,
    314, 332, 331, 311, 312, 306, 307, 305, 701, 700, 702, 703, 704, 705, 806, 206, 204, 205, 208, 207,
};

// What the entries the program does not call yet (the IDE's, the editor's
// and the debugger's) answer.
constexpr int32_t ZSRT_NOT_AVAILABLE = 1032;

// A runtime instance is also an object with operations (zscript/services.h):
// it begins with its VKEInterface, whose table has ZSRT_OPERATION_SLOTS
// slots; every operation takes the instance first.
constexpr int ZSRT_OPERATION_SLOTS = 96;
enum : int {
    ZSRT_OP_INSERT_TEXT = 95, // (runtime, document key, text): into the document's script editor
};
typedef int32_t (*ZsrtInsertTextFn)(ZsRuntime *runtime, void *key, const char *text);
inline const VKEInterface *ZsrtOperations(ZsRuntime *runtime) {
    return reinterpret_cast<const VKEInterface *>(runtime);
}

// What the runtime holds of a document (313): nothing, its loaded modules,
// or its modules with the document's IDE open.
enum : int32_t {
    ZSRT_DOCUMENT_UNKNOWN = 0,
    ZSRT_DOCUMENT_LOADED = 1,
    ZSRT_DOCUMENT_IDE_OPEN = 2,
};

// Engine states (202, and the answer of 402, 403, 404, 406).
enum : int32_t {
    ZSRT_IDLE = 0,
    ZSRT_BUSY = 1,
    ZSRT_BUSY_CHECKING = 2,
    ZSRT_BUSY_EVENTS = 3, // busy, and events may be delivered
};

// 403's words: load a document's modules (4: the compiled streams first; 2:
// a document of an older format, the sources only).
enum : int32_t {
    ZSRT_LOAD_SOURCES = 2,
    ZSRT_LOAD_COMPILED = 4,
};
// 402's words: 0 a document is open; 8 an object's script changed.
constexpr int32_t ZSRT_SYNC_CHANGED = 8;

// ---- Requests to the host (the runtime host callback) -------------------------------

// (runtime, module: the document key, request, argument, record) -> answer.
typedef int32_t (*ZsrtHostCallback)(ZsRuntime *runtime, void *key, uint32_t request, intptr_t argument, void *record);

enum : uint32_t {
    ZSRT_REQ_FIRST_CHILD = 0, // argument: object (null: the document's top), record: ZsrtObjectInfo
    ZSRT_REQ_LAST_CHILD = 1,
    ZSRT_REQ_NEXT = 2,
    ZSRT_REQ_PREVIOUS = 3,
    ZSRT_REQ_PARENT = 4,
    ZSRT_REQ_ITSELF = 5,
    ZSRT_REQ_HANDLER = 7,      // -, ZsrtHandlerRecord
    ZSRT_REQ_OPEN_STREAM = 12, // -, ZsrtStreamRequest
    ZSRT_REQ_STREAM_SIZE = 13, // entry, uint32_t (out)
    ZSRT_REQ_READ = 14,        // entry, ZsrtTransfer
    ZSRT_REQ_WRITE = 15,       // entry, ZsrtTransfer (answer 1024: failed)
    ZSRT_REQ_CLOSE_STREAM = 16,
    ZSRT_REQ_MESSAGE = 20, // -, ZsrtMessageRecord: a message box
    ZSRT_REQ_DEBUG_RUN = 25,
    ZSRT_REQ_RUN_STARTS = 26,
    ZSRT_REQ_RUN_ENDS = 27,
};

// What an object says of itself. The runtime clears the record before each
// request; object stays null when there is no such object. It is also the
// IDE's item information record (zscript/ide.h): an item of the dialog
// editor carries its script class number in kind, its attribute bits in
// zero and a name of up to 191 bytes; the tail belongs to the IDE.
struct ZsrtObjectInfo {
    void *object;
    void *key;
    ZsClassId class_id;
    uint32_t kind;
    uint32_t zero;
    char name[192];
    uint8_t ide_part[192];
};

struct ZsrtMessageRecord {
    const char *text;
};

struct ZsrtHandlerRecord {
    void *object;
    int32_t event_id;
    int32_t add; // 1 add, 0 remove
};

// Stream kinds.
enum : uint32_t {
    ZSRT_STREAM_COMPILED = 0, // ".o"
    ZSRT_STREAM_SOURCE = 1,   // ".s"
    // A stored object of the document (the dialog editor's): module_key is
    // the document's Globals object, number the object's number; the stream
    // lies beside the Globals object's own (".d" and the number).
    ZSRT_STREAM_STORED = 3,
};
struct ZsrtStreamRequest {
    uint32_t kind;
    uint32_t write;      // 0 read
    void *module_key;    // the object whose stream it is
    void *entry;         // out: the host's open stream, or null
    uint32_t number = 0; // ZSRT_STREAM_STORED: the stored object's number
};
struct ZsrtTransfer {
    void *buffer;
    uint32_t count;
    uint32_t result; // out: bytes moved
};

// ---- Records of the entries ------------------------------------------------------------

// 409's callback gets one record per procedure: kind 1 (a Sub or Function),
// flag 0 for a public one.
constexpr int32_t ZSRT_ENUMERATE_PROCEDURES = 4;
constexpr int32_t ZSRT_PROCEDURE = 1;
struct ZsrtProcedureRecord {
    int32_t kind;
    int32_t flag;
    const char *name;
    int32_t is_function;
};
typedef int32_t (*ZsrtProcedureFn)(const ZsrtProcedureRecord *record, void *context);

// ---- The entries the program calls ---------------------------------------------------

typedef int16_t (*ZsrtCreateFn)(HINSTANCE instance, HWND frame, ZsrtHostCallback callback, ZsInstance *interpreter,
                                uint32_t zero, const char *library_path, uint32_t zero2, const char *title,
                                ZsRuntime **out);
typedef int16_t (*ZsrtStartFn)(ZsRuntime *runtime, uint32_t flag);
typedef int16_t (*ZsrtDestroyFn)(ZsRuntime *runtime);
typedef int32_t (*ZsrtPollFn)(ZsRuntime *runtime);
typedef int32_t (*ZsrtCheckModuleFn)(ZsRuntime *runtime, void *key);
typedef int32_t (*ZsrtSetCurrentFn)(ZsRuntime *runtime, void *key, void *object);
typedef void *(*ZsrtFindCurrentFn)(ZsRuntime *runtime, void *key);
// An object added to a document whose modules are loaded has its module
// read (its source stream) and compiled at once.
typedef int32_t (*ZsrtAddObjectFn)(ZsRuntime *runtime, void *key, void *object);
typedef int32_t (*ZsrtRemoveObjectFn)(ZsRuntime *runtime, void *key, void *object);
typedef int32_t (*ZsrtSyncFn)(ZsRuntime *runtime, void *key, void *object, int32_t word);
typedef int32_t (*ZsrtDocumentEventFn)(ZsRuntime *runtime, void *key, int32_t word);
// (runtime, document key, native object, object, event id, argument count,
// arguments, two words passed through, 0).
typedef int32_t (*ZsrtRaiseEventFn)(ZsRuntime *runtime, void *key, void *native, void *object, int32_t event_id,
                                    uint16_t count, ZsValue *args, intptr_t extra1, intptr_t extra2, uint32_t zero);
typedef int32_t (*ZsrtCallByNameFn)(ZsRuntime *runtime, void *key, void *object, const char *name, uint16_t count,
                                    ZsValue *args, uint32_t zero);
// (runtime, key, object, 1, 0, name, 0, text of the Sub's body, 1).
typedef int32_t (*ZsrtAddSubFn)(ZsRuntime *runtime, void *key, void *object, uint32_t one, uint32_t zero,
                                const char *name, uint32_t zero2, const char *text, uint32_t one2);
typedef int32_t (*ZsrtEnumerateFn)(ZsRuntime *runtime, void *key, void *object, int32_t kind, ZsrtProcedureFn callback,
                                   void *context);
// What the runtime holds of the document of key (ZSRT_DOCUMENT_*).
typedef int32_t (*ZsrtDocumentStateFn)(ZsRuntime *runtime, void *key);
typedef void *(*ZsrtCurrentKeyFn)(ZsRuntime *runtime);
typedef void *(*ZsrtCurrentObjectFn)(ZsRuntime *runtime);
// Loads a compiled module file (".zso") as a module of its own: 0, or an
// error number.
typedef int32_t (*ZsrtLoadCompiledFn)(ZsRuntime *runtime, const char *file_name, uint32_t zero, void *record);

// ---- The compiled form of a module -------------------------------------------------------

// Little-endian: "ZSO1", version (16-bit), flags (16-bit), source length
// (32-bit) and the source bytes, procedure count (16-bit), then per
// procedure: name length (8-bit) and name, kind (8-bit: 1 Function), flags
// (8-bit: 1 Private), parameter count (16-bit), first line (32-bit). A
// reader checks every field against the bytes left, then compiles the
// embedded source: the procedure table must match what it compiles to.
constexpr char ZSO_MAGIC[4] = {'Z', 'S', 'O', '1'};
constexpr uint16_t ZSO_VERSION = 1;
