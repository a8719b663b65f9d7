// The interpreter module (ZVSIO31): its entry, the interpreter object, and
// the interpreter instance with its operation slots and the named services
// of the extension interface.
//
// ZSI(2, value, 0) answers the interpreter object (value: the service
// manager's ZsServiceLink). Its slot 3 creates an instance over an engine of
// outside/zscript; the instance's host callback receives the interpreter's
// requests (zscript/host.h) with the instance first.
#pragma once

#include <cstdint>

#include "outside/zvsso31/zvsso31.h"
#include "zscript/engine.h"
#include "zscript/extension.h"
#include "zscript/services.h"

struct ZsInstance;
struct ZsxApi;

// The program's host callback: (instance, request, argument, record) ->
// answer, the requests and records of zscript/host.h.
typedef int32_t (*ZsiHostCallback)(ZsInstance *instance, uint16_t request, intptr_t argument, void *record);

// An instance: an object with operations (slots below), its named services,
// and the engine it runs scripts with.
struct ZsInstance {
    VKEInterface ops;
    const ZsxApi *api;
    ZsEngine *engine;
};

// Statuses of instance creation and of the 16-bit slots.
enum : int16_t {
    ZSI_OK = 0,
    ZSI_ERR_EXTENSION = 12,  // an extension refused or not loadable
    ZSI_ERR_NO_MANAGER = 15, // no service manager
    ZSI_ERR_NO_INTERPRETER = 27,
    ZSI_ERR_BAD_ARGUMENT = 87,
    ZSI_ERR_NO_PROCEDURE = 126, // no control procedure for a class
};

// The entry "ZSI" and the interpreter object.
constexpr int32_t ZSI_ENTRY_INTERPRETER = 2;
typedef VKEInterface *(*ZsiEntryFn)(int32_t code, ZsServiceLink *value, int32_t zero);
enum : int {
    ZSI_OBJ_ADD_REF = 1,
    ZSI_OBJ_RELEASE = 2,
    ZSI_OBJ_CREATE_INSTANCE = 3,
    ZSI_OBJ_END = 76,
    ZSI_OBJ_SLOTS = 77,
};
typedef uint32_t (*ZsiRefFn)(VKEInterface *self);
// The ten values: application name, document class name, host callback,
// language code, flag word, option word, word, out instance, service
// manager, flag word.
typedef int16_t (*ZsiCreateInstanceFn)(VKEInterface *self, const char *application, const char *document_class,
                                       ZsiHostCallback callback, const char *language, uint32_t flags, uint16_t options,
                                       uint16_t word, ZsInstance **out, ZsServiceManager *manager, uint32_t flags2);
// Ends every instance the object made.
typedef int16_t (*ZsiEndFn)(VKEInterface *self);

// ---- Instance slots ------------------------------------------------------------------

enum : int {
    ZSI_MAKE_TEXT = 5,
    ZSI_RELEASE_TEXT = 8,
    ZSI_REGISTER_CONSTANT = 11,
    ZSI_REGISTER_CLASS = 13,
    ZSI_ARRAY = 27,
    ZSI_REGISTER_FUNCTION = 45,
    ZSI_RAISE_ERROR = 46,
    ZSI_END_INSTANCE = 76,
    ZSI_LANGUAGE_OPTIONS = 82,
    ZSI_SET_SEARCH_PATH = 83,
    ZSI_PREPARE_SEARCH_PATH = 84,
    ZSI_COMPILE_FILE = 85,
    ZSI_RUN_PROCEDURE = 86,
    ZSI_LOAD_EXTENSION = 106,
    ZSI_FIND_EXTENSION = 107,
    ZSI_INIT_EXTENSION = 108,
    ZSI_RELEASE_EXTENSION = 109,
    ZSI_REGISTER_CONTEXT = 118,
    ZSI_SET_RUN_BRACKET = 120,
    ZSI_FIND_PROCEDURE = 127,
    ZSI_INSTANCE_SLOTS = 128,
};

// Constant kinds of ZSI_REGISTER_CONSTANT.
enum : uint32_t {
    ZSI_CONSTANT_16 = 1,
    ZSI_CONSTANT_32 = 2,
};

// One compile error, for the compile-file slot's callback (answer 0).
struct ZsiCompileError {
    int16_t line;
    int32_t number;
    const char *text;
    const char *file;
};
typedef int32_t (*ZsiCompileErrorFn)(const ZsiCompileError *error);

// The array operation: an array of the given bounds from a buffer of values
// (one per element), stored into result.
struct ZsiArrayRecord {
    const ZsValue *values;
    uint16_t dims; // 1
    int16_t lower;
    int16_t upper;
};

typedef ZsString *(*ZsiMakeTextFn)(ZsInstance *self, const char *text, int32_t length, uint32_t zero);
typedef void (*ZsiReleaseTextFn)(ZsInstance *self, ZsString *text);
typedef int16_t (*ZsiRegisterConstantFn)(ZsInstance *self, uint32_t zero, const char *name, uint32_t kind, uint32_t one,
                                         const void *value, const ZsClassId *class_ids, uint32_t zero2);
typedef int16_t (*ZsiRegisterClassFn)(ZsInstance *self, uint32_t zero, const char *module_name, uint32_t zero2,
                                      uint16_t class_number, const ZsClassId *class_ids,
                                      const ZsClassDescriptor *descriptor, uint32_t zero3, uint32_t zero4);
typedef int16_t (*ZsiArrayFn)(ZsInstance *self, const ZsiArrayRecord *record, const ZsClassId *class_ids,
                              ZsValue *result);
// (0, name, 0, 0, id, 0, argument count, types: the result then one per
// argument, class ids, argument names, module token, help id, 0).
typedef int16_t (*ZsiRegisterFunctionFn)(ZsInstance *self, uint32_t zero, const char *name, uint32_t zero2,
                                         uint32_t zero3, int32_t id, uint32_t zero4, uint16_t count,
                                         const uint32_t *types, const ZsClassId *class_ids, const char *const *names,
                                         void *module_token, uint32_t help, uint32_t zero5);
typedef void (*ZsiRaiseErrorFn)(ZsInstance *self, uint32_t zero, int32_t number, ZsString *text, uint32_t has_text,
                                uint32_t zero2, uint32_t zero3);
typedef int16_t (*ZsiEndInstanceFn)(ZsInstance *self);
typedef void (*ZsiLanguageOptionsFn)(ZsInstance *self, uint16_t options);
typedef void (*ZsiSetSearchPathFn)(ZsInstance *self, const char *path);
typedef void (*ZsiPrepareSearchPathFn)(ZsInstance *self);
typedef int16_t (*ZsiCompileFileFn)(ZsInstance *self, ZsString *path, uint32_t zero1, uint32_t zero2, uint32_t zero3,
                                    uint32_t one, ZsiCompileErrorFn on_error, uint32_t four, ZsModule **out);
typedef int16_t (*ZsiRunProcedureFn)(ZsInstance *self, ZsModule *module, uint16_t id, uint32_t zero, ZsValue *result,
                                     uint32_t zero2);
typedef int16_t (*ZsiLoadExtensionFn)(ZsInstance *self, uint32_t flags, const char *file_name, ZsxHandle **out);
typedef ZsxHandle *(*ZsiFindExtensionFn)(ZsInstance *self, ZsString *name, uint32_t one);
// Initialises a loaded extension with this instance (a v1 extension's
// message 2, a v2 extension's request 2): 0, or ZSI_ERR_EXTENSION.
typedef int16_t (*ZsiInitExtensionFn)(ZsInstance *self, ZsxHandle *extension);
typedef void (*ZsiReleaseExtensionFn)(ZsInstance *self, ZsxHandle *extension);
typedef int16_t (*ZsiRegisterContextFn)(ZsInstance *self, uint32_t zero, const char *name, uint32_t value,
                                        int32_t index, uint32_t one, const ZsClassId *class_ids, uint32_t zero2,
                                        uint32_t zero3, uint32_t zero4);
// The runtime that works with the instance sets how extensions' procedures
// run (its run requests around ZsRun); null: straight.
typedef int32_t (*ZsiRunBracketFn)(void *context, ZsModule *module, int32_t id, ZsValue *args, uint16_t count);
typedef void (*ZsiSetRunBracketFn)(ZsInstance *self, ZsiRunBracketFn bracket, void *context);
typedef int16_t (*ZsiFindProcedureFn)(ZsInstance *self, ZsModule *module, const char *name, uint16_t *id,
                                      uint32_t zero);

// ---- Named services of the extension interface (v1) ------------------------------------

// A class registration record of a v1 extension, its property and method
// rows. Method ids carry ZS_METHOD_FLAG; the New row has flag 0x10.
struct ZsxPropertyDesc {
    const char *name;
    int32_t id;
    uint32_t type;
    uint16_t flags; // 1 read-only
    uint16_t help;
};
struct ZsxMethodDesc {
    const char *name;
    uint32_t id;
    const uint32_t *signature;    // the result, the object, one per argument
    const char *const *arg_names; // or null
    uint16_t arg_count;           // the object and the arguments
    uint16_t flags;
    uint16_t help;
    uint16_t reserved;
};
struct ZsxClassDesc {
    uint32_t name_type;
    const char *name;
    uint16_t class_id;
    uint16_t parent_id;
    uint32_t version;
    uint16_t flags;
    uint16_t property_count;
    const ZsxPropertyDesc *properties;
    uint16_t method_count;
    const ZsxMethodDesc *methods;
    uint16_t event_count;
    const void *events;
    uint32_t item_type;
    uint32_t index_type;
    const char *help_file;
    uint16_t help_id;
};
struct ZsxArrayCreateInfo {
    uint16_t element_type; // a data type word of member tables
    uint16_t dims;
    int16_t bounds[4]; // lower and upper bound per dimension
};
struct ZsxDateTerms {
    int16_t year, month, day;
};
struct ZsxTimeTerms {
    int16_t hour, minute, second;
};

// Registration results 0 and 17 are success.
constexpr int32_t ZSX_OK = 0;
constexpr int32_t ZSX_ALREADY = 17;
constexpr int32_t ZSX_FAILED = 1;

struct ZsxApi {
    // The language code ("EN").
    const char *(*ExecLanguage)(ZsInstance *self);
    // (name type, module path, control procedure's exported name, count,
    // identifier table: one pointer per class id, record, 0, 0).
    int32_t (*ClassRegister_30)(ZsInstance *self, uint32_t name_type, const char *module_path,
                                const char *procedure_name, uint32_t count, const ZsClassId *const *class_ids,
                                const ZsxClassDesc *record, uint32_t zero, uint32_t zero2);
    // (0, name, 1, 1, pointer to the 32-bit value, identifier table, 0).
    int32_t (*ConstRegister)(ZsInstance *self, uint32_t name_type, const char *name, uint32_t one, uint32_t one2,
                             const int32_t *value, const ZsClassId *const *class_ids, uint32_t zero);
    ZsString *(*StringCreate)(ZsInstance *self, const char *text, uint32_t length, uint32_t name_type);
    // A zero-terminated copy of a text, given back with StringDeref.
    char *(*StringCreateAny)(ZsInstance *self, const ZsString *text, int32_t length, uint32_t name_type);
    void (*StringDeref)(ZsInstance *self, char *copy);
    int32_t (*ArrayCreate)(ZsInstance *self, const ZsxArrayCreateInfo *info, const ZsClassId *const *class_ids,
                           ZsArray **out);
    // Makes the array the result value (its count goes with it).
    int32_t (*ArrayPushValue)(ZsInstance *self, ZsArray *array, ZsValue *result, uint32_t zero);
    int32_t (*DateSplit)(ZsInstance *self, const ZsValue *date, ZsxDateTerms *out);
    int32_t (*TimeSplit)(ZsInstance *self, const ZsValue *date, ZsxTimeTerms *out);
    int32_t (*DateSerial)(ZsInstance *self, const ZsxDateTerms *terms, ZsValue *out);
    int32_t (*TimeSerial)(ZsInstance *self, const ZsxTimeTerms *terms, ZsValue *out);
    // (0, code, message text or null, name type, 0, 0).
    int32_t (*RaiseError)(ZsInstance *self, uint32_t thread, int32_t code, ZsString *message, uint32_t name_type,
                          uint32_t zero, uint32_t zero2);
};
