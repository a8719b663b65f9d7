// The runtime module's own records: a runtime instance, its documents, the
// objects it was told of and their script modules (zscript/runtime.h has
// what callers see).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zscript/runtime.h"

namespace zvsrt31 {

// The script module of one object.
struct ObjectModule {
    ZsClassId class_id{};
    bool described = false;
    std::string name;
    std::string source;
    ZsModule *module = nullptr;
    std::set<int32_t> handlers; // event ids the host was told of
    // The first error of the last compile (line 0: none).
    int32_t error_line = 0;
    std::string error_text;
};

struct Document {
    std::vector<void *> objects; // added (325), in order
    void *current = nullptr;
    void *globals = nullptr; // the document's first object: its general procedures
    std::map<void *, ObjectModule> modules;
    bool loaded = false; // its modules were loaded (301, 403)
};

} // namespace zvsrt31

struct ZsRuntime {
    VKEInterface ops{}; // first: the instance is an object with operations (ZsrtOperations)
    ZsrtHostCallback callback = nullptr;
    ZsInstance *interpreter = nullptr;
    std::string library_path, title;
    std::map<void *, zvsrt31::Document> documents;
    std::vector<ZsxHandle *> extensions; // loaded from the library
    std::vector<ZsModule *> compiled_files;
    int32_t state = ZSRT_IDLE;
    void *current_key = nullptr;
    void *running_object = nullptr;
};

namespace zvsrt31 {

// The host callback, journalled.
int32_t Ask(ZsRuntime *rt, void *key, uint32_t request, intptr_t argument, void *record);

// Documents and modules (documents.cpp).
Document &DocumentOf(ZsRuntime *rt, void *key);
// An object's description through the host; false when it has none.
bool Describe(ZsRuntime *rt, void *key, void *object, ZsrtObjectInfo *info);
// Reads (from the host's stream) and compiles an object's module; sources
// only, or the compiled stream first.
int32_t LoadObject(ZsRuntime *rt, void *key, void *object, bool compiled_first);
// Compiles an object's module from its source and tells the host which
// handlers it has now.
int32_t CompileObject(ZsRuntime *rt, void *key, void *object, ObjectModule &om);
int32_t LoadDocument(ZsRuntime *rt, void *key, bool compiled_first);
bool WriteStream(ZsRuntime *rt, void *key, void *object, uint32_t kind, const void *bytes, size_t size);
void ReleaseModule(ObjectModule &om);

// Runs (runs.cpp): a procedure of an object's module, between the run
// requests; the engine state after it.
int32_t RunProcedure(ZsRuntime *rt, void *key, void *object, ObjectModule &om, int32_t id, ZsValue *args,
                     uint16_t count);
// The run bracket the runtime sets on its interpreter instance for the
// procedures that extensions run (context: the runtime).
int32_t RunForExtension(void *context, ZsModule *module, int32_t id, ZsValue *args, uint16_t count);

// The entries, by ordinal.
int32_t CheckModule(ZsRuntime *rt, void *key);                      // 301
int32_t SetCurrentObject(ZsRuntime *rt, void *key, void *object);   // 323
void *FindCurrentObject(ZsRuntime *rt, void *key);                  // 324
int32_t AddObject(ZsRuntime *rt, void *key, void *object);          // 325
int32_t RemoveObject(ZsRuntime *rt, void *key, void *object);       // 400
int32_t DocumentState(ZsRuntime *rt, void *key);                    // 313
int32_t Sync(ZsRuntime *rt, void *key, void *object, int32_t word); // 402
int32_t DocumentEvent(ZsRuntime *rt, void *key, int32_t word);      // 403
int32_t RaiseEvent(ZsRuntime *rt, void *key, void *native, void *object, int32_t event_id, uint16_t count,
                   ZsValue *args, intptr_t extra1, intptr_t extra2, uint32_t zero); // 404
int32_t CallByName(ZsRuntime *rt, void *key, void *object, const char *name, uint16_t count, ZsValue *args,
                   uint32_t zero); // 406
int32_t AddSub(ZsRuntime *rt, void *key, void *object, uint32_t one, uint32_t zero, const char *name, uint32_t zero2,
               const char *text, uint32_t one2); // 407
int32_t Enumerate(ZsRuntime *rt, void *key, void *object, int32_t kind, ZsrtProcedureFn callback,
                  void *context);                                                        // 409
void *CurrentKey(ZsRuntime *rt);                                                         // 505
void *CurrentObject(ZsRuntime *rt);                                                      // 506
int32_t LoadCompiled(ZsRuntime *rt, const char *file_name, uint32_t zero, void *record); // 701

} // namespace zvsrt31
