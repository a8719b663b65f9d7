// The script interpreter: engines, what a host registers with them, modules
// compiled from source text, running procedures, raising errors.
//
// An engine holds the classes, constants, context objects, global functions
// and Global variables a host registered, and the modules compiled in it. A
// module is compiled from its source text once into the engine's own form
// (syntax trees and a procedure table); nothing else is ever executed.
//
// Errors. Numbers below 11000 are the interpreter's own (ZS_ERR_* below);
// from 11000 up they belong to the host, which gives their texts (request 13,
// host.h). A run answers 0, ZS_STATUS_STOPPED when the host stopped it, or
// the number of the error no handler of the script took.
//
// Threads: an engine is used by one thread at a time; runs may nest (a host
// call may run another procedure of the same engine).
#pragma once

#include <cstdint>

#include "zscript/host.h"
#include "zscript/value.h"

struct ZsEngine;
struct ZsModule;

// ---- Statuses and error numbers --------------------------------------------------

constexpr int32_t ZS_OK = 0;
constexpr int32_t ZS_STATUS_STOPPED = -1;      // the host answered ZS_POLL_STOP
constexpr int32_t ZS_STATUS_BAD_ARGUMENT = -2; // a null engine, module or procedure id out of range
constexpr int32_t ZS_STATUS_COMPILE_FAILED = -3;

enum : int32_t {
    ZS_ERR_INVALID_CALL = 5, // invalid procedure call or argument
    ZS_ERR_OVERFLOW = 6,
    ZS_ERR_OUT_OF_MEMORY = 7,
    ZS_ERR_SUBSCRIPT = 9,
    ZS_ERR_DIVISION_BY_ZERO = 11,
    ZS_ERR_TYPE_MISMATCH = 13,
    ZS_ERR_RESUME_WITHOUT_ERROR = 20,
    ZS_ERR_NOT_DEFINED = 35, // Sub or Function not defined
    ZS_ERR_FILE_NOT_FOUND = 53,
    ZS_ERR_OBJECT_NOT_SET = 91,
    ZS_ERR_FOR_NOT_INITIALIZED = 92,
    ZS_ERR_INVALID_NULL = 94,
    ZS_ERR_INVALID_VALUE = 173,
    ZS_ERR_OBJECT_REQUIRED = 424,
    ZS_ERR_CANNOT_CREATE = 429,
    ZS_ERR_NO_MEMBER = 438,
    ZS_ERR_ARGUMENT_NOT_OPTIONAL = 449,
    ZS_ERR_WRONG_ARGUMENTS = 450,
    // The interpreter's limits, each its own number.
    ZS_ERR_SOURCE_TOO_LARGE = 10001,
    ZS_ERR_NESTING_TOO_DEEP = 10002,
    ZS_ERR_CALL_DEPTH = 10003,
    ZS_ERR_STRING_TOO_LONG = 10004,
    ZS_ERR_ARRAY_TOO_LARGE = 10005,
    // Compile errors.
    ZS_ERR_SYNTAX = 10010,
    ZS_ERR_UNDEFINED_LABEL = 10011,
    ZS_ERR_DUPLICATE = 10012,
    // The first number of the host's range.
    ZS_ERR_HOST_FIRST = 11000,
};

// ---- Limits ---------------------------------------------------------------------

// Every limit is a clean error (or a stop), never a crash.
struct ZsLimits {
    uint32_t source_bytes;   // per module: ZS_ERR_SOURCE_TOO_LARGE
    uint32_t nesting;        // blocks and expression depth: ZS_ERR_NESTING_TOO_DEEP
    uint32_t call_depth;     // procedure calls: ZS_ERR_CALL_DEPTH
    uint32_t string_bytes;   // one text: ZS_ERR_STRING_TOO_LONG
    uint32_t array_elements; // one array: ZS_ERR_ARRAY_TOO_LARGE
    uint32_t poll_interval;  // procedure calls and loop back-edges between polls
};
constexpr uint32_t ZS_LIMIT_SOURCE_BYTES = 1u << 20;
constexpr uint32_t ZS_LIMIT_NESTING = 200;
constexpr uint32_t ZS_LIMIT_CALL_DEPTH = 256;
constexpr uint32_t ZS_LIMIT_STRING_BYTES = 16u << 20;
constexpr uint32_t ZS_LIMIT_ARRAY_ELEMENTS = 4u << 20;
constexpr uint32_t ZS_LIMIT_POLL_INTERVAL = 151;
// All texts and arrays alive at once, in every engine of the process: a
// value that would go beyond is ZS_ERR_OUT_OF_MEMORY.
constexpr uint64_t ZS_LIMIT_VALUE_BYTES = uint64_t(256) << 20;
// Names are compared upper-cased and cut to this many characters.
constexpr uint32_t ZS_NAME_LENGTH = 78;

// The cap on all values' bytes (ZS_LIMIT_VALUE_BYTES until set) and the
// bytes held now.
KST_API void ZsSetValueMemoryCap(uint64_t bytes);
KST_API uint64_t ZsValueMemoryHeld();

// ---- Engines --------------------------------------------------------------------

// A new engine over host (copied; its functions must outlive the engine) with
// limits (null: the defaults above). Null when host is null.
KST_API ZsEngine *ZsEngineCreate(const ZsHostInterface *host, const ZsLimits *limits);
// Releases every module, variable and object the engine holds (objects get
// their reference messages) and the engine. Modules not released before go
// with it: their handles must not be released afterwards.
KST_API void ZsEngineDestroy(ZsEngine *engine);

// Registers a class (descriptor and class-identifier table kept by address)
// for module_name; cookie goes back to the class-call slot. A class of the
// same name replaces the earlier one. 0, or ZS_STATUS_BAD_ARGUMENT.
KST_API int32_t ZsRegisterClass(ZsEngine *engine, const char *module_name, const ZsClassId *class_ids,
                                const ZsClassDescriptor *descriptor, void *cookie, const ZsClass **out);
// Drops the one class of that name (case-insensitive): 1, or 0 when none.
KST_API int32_t ZsUnregisterClass(ZsEngine *engine, const char *name);
// Drops the classes that module_name registered; how many were dropped.
KST_API int32_t ZsUnregisterClasses(ZsEngine *engine, const char *module_name);
// The class of that name (case-insensitive), or null.
KST_API const ZsClass *ZsFindClass(ZsEngine *engine, const char *name);
// The class whose class identifier that is (by address, else by value), or null.
KST_API const ZsClass *ZsFindClassById(ZsEngine *engine, const ZsClassId *class_id);
// How many classes module_name has registered.
KST_API int32_t ZsCountClasses(ZsEngine *engine, const char *module_name);

// Constants: tiers are looked up in order (0 first), then the host
// (request 34). A name registered again in its tier takes the new value.
constexpr int32_t ZS_CONSTANT_REGISTERED = 0;
constexpr int32_t ZS_CONSTANT_LIBRARY = 1;
KST_API int32_t ZsRegisterConstant(ZsEngine *engine, const char *name, const ZsValue *value, int32_t tier);

// A context object: a name a script uses for the object the host gives for
// index (request 14); type is the registrar's data type word, kept only.
KST_API int32_t ZsRegisterContextObject(ZsEngine *engine, const char *name, int32_t index, uint32_t type);

// A global function: calls go to the host (request 27) with id. types holds
// the result type and one data type word per argument (arg_count of them).
KST_API int32_t ZsRegisterGlobalFunction(ZsEngine *engine, const char *name, int32_t id, const uint32_t *types,
                                         uint16_t arg_count);

// ---- Modules --------------------------------------------------------------------

// One compile error: line (1-based), number and text; answer 0 to go on.
typedef int32_t (*ZsCompileErrorFn)(void *context, int32_t line, int32_t number, const char *text);

// Module flags: a global module's public procedures are found by name from
// the other modules of its group.
constexpr uint32_t ZS_MODULE_GLOBAL = 1;

// Compiles source (length bytes) into a module of group (modules of one group
// call each other's global procedures; group 0 is seen by every group). Every
// error goes to on_error (which may be null); the first error's number is the
// answer and no module is made. 0 with *out set on success; the caller owns
// the module (ZsModuleRelease).
KST_API int32_t ZsCompile(ZsEngine *engine, const char *name, const char *source, uint32_t length, uint32_t flags,
                          intptr_t group, ZsCompileErrorFn on_error, void *context, ZsModule **out);
// Drops the caller's module. A module that a run still uses lives until the
// run ends.
KST_API void ZsModuleRelease(ZsModule *module);
KST_API const char *ZsModuleName(const ZsModule *module);
// The module whose procedure runs now (the innermost run or call), or null
// between runs; serial (may be null) receives its serial number, which no
// later module of the engine reuses.
KST_API ZsModule *ZsRunningModule(ZsEngine *engine, uint32_t *serial);
// 1 while that module (with that serial) still exists in the engine.
KST_API int32_t ZsModuleIsLive(ZsEngine *engine, const ZsModule *module, uint32_t serial);

struct ZsProcedureInfo {
    const char *name;
    int16_t is_function; // 1 Function, 0 Sub
    int16_t is_private;
    uint16_t param_count;
    int32_t line; // where it starts
};
KST_API int32_t ZsProcedureCount(const ZsModule *module);
// 0, or ZS_STATUS_BAD_ARGUMENT for an id out of range.
KST_API int32_t ZsProcedureInfoAt(const ZsModule *module, int32_t id, ZsProcedureInfo *info);
// The id of the procedure named name (case-insensitive), or -1.
KST_API int32_t ZsFindProcedure(const ZsModule *module, const char *name);

// ---- Running --------------------------------------------------------------------

// Runs procedure id of module with count argument cells (the caller's; a
// ZS_TYPE_BYREF cell's target receives what the procedure stores into its
// parameter). result (may be null) receives a Function's value, owned by the
// caller. The answer: ZS_OK, ZS_STATUS_STOPPED, ZS_STATUS_BAD_ARGUMENT, or
// the number of an error no handler took (ZsLastError tells where).
KST_API int32_t ZsRun(ZsEngine *engine, ZsModule *module, int32_t id, ZsValue *args, uint16_t count, ZsValue *result);

// Raises a script error from inside a host call (request or class message):
// the statement that made the call fails with number once the call returns.
// text null: the interpreter's own text, or request 13's for host numbers.
KST_API void ZsRaiseError(ZsEngine *engine, int32_t number, const char *text);

struct ZsErrorInfo {
    int32_t number;
    int32_t line;       // 0 when not known
    const char *text;   // valid until the next run or error
    const char *module; // "" when none
    const char *procedure;
};
// The last error a run ended with (number 0 after a run without one).
KST_API void ZsLastError(ZsEngine *engine, ZsErrorInfo *info);

// The interpreter's text of one of its error numbers ("" for an unknown one).
KST_API const char *ZsErrorText(int32_t number);

// Reads a whole file (a script source, a compiled module) of at most
// max_bytes into a new text: 0, ZS_ERR_FILE_NOT_FOUND, or
// ZS_ERR_SOURCE_TOO_LARGE.
KST_API int32_t ZsLoadFile(const char *path, uint32_t max_bytes, ZsString **out);

// Dates (days since 30 December 1899): from calendar parts, which may run
// over their ranges as DateSerial and TimeSerial allow (0, or
// ZS_ERR_INVALID_CALL outside the years 100-9999), and back.
KST_API int32_t ZsDateFromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                                double *out);
KST_API void ZsDateToParts(double date, int32_t *year, int32_t *month, int32_t *day, int32_t *hour, int32_t *minute,
                           int32_t *second);

// ---- The call journal --------------------------------------------------------------

// A journal of every host request and class message the interpreter makes
// and of the runtime's requests to its host, one line each, with their
// arguments. It goes to the file the environment variable ZSCRIPT_JOURNAL
// names (appended), and to memory while a caller has turned that on.
KST_API void ZsJournalWrite(const char *line);
KST_API void ZsJournalKeep(int32_t on);
// The lines kept in memory, each ended by "\n", into buffer (cut to size,
// zero-terminated); the full length.
KST_API uint32_t ZsJournalRead(char *buffer, uint32_t size);
KST_API void ZsJournalClear(void);
