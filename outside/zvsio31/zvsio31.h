// The interpreter module's own records: the interpreter object, its
// instances, their loaded extensions and the classes registered through
// them (zscript/interpreter.h has what callers see).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "zscript/interpreter.h"

namespace zvsio31 {

// A loaded extension. Its handle (the base) is what callers get.
struct Extension : ZsxHandle {
    HMODULE module = nullptr;
    std::string name; // the file's name, upper-cased ("DBMOTR01.ZSX")
    int32_t uses = 0;
    ZsxInstanceRecord instance_record{};
    ZsxRuntimeRecord runtime_record{};
    // The service object, with how far it lies from its extension.
    struct Service : ZsxServiceObject {
        ptrdiff_t owner_offset = 0;
    } service{};
    ZsxErrorFrame *frame = nullptr; // the frame installed last, while installed
};

// What a class's calls go to.
struct ClassCookie {
    ZsClassProc proc = nullptr;
};

// A class a v1 extension registered: the descriptor and identifier table
// made from its record, kept while the instance lives.
struct ConvertedClass {
    std::string name;
    std::vector<ZsPropertyEntry> properties;
    std::vector<ZsMethodEntry> methods;
    std::vector<ZsClassId> class_ids;
    ZsClassDescriptor descriptor{};
    ClassCookie cookie;
};

struct Instance : ZsInstance {
    ZsiHostCallback callback = nullptr;
    std::string application, document_class, language, search_path;
    uint16_t language_options = 0;
    ZsServiceLink *link = nullptr; // the services, when a manager was given
    std::vector<std::unique_ptr<Extension>> extensions;
    Extension *initialising = nullptr; // the v1 extension whose message 2 runs
    std::deque<ClassCookie> cookies;   // of classes registered through slot 13
    std::vector<std::unique_ptr<ConvertedClass>> converted;
    ZsiRunBracketFn run_bracket = nullptr; // the runtime's, when one works with the instance
    void *run_context = nullptr;
};

// Ends an instance (slot 76).
int16_t EndInstance(ZsInstance *self);

// The instance's operation table and named services.
const VKEInterfaceEntry *InstanceTable();
const ZsxApi *ExtensionApi();

// Extensions (extensions.cpp).
int16_t LoadExtension(Instance *in, const char *file_name, ZsxHandle **out);
ZsxHandle *FindExtension(Instance *in, const char *name);
int16_t InitialiseExtension(Instance *in, ZsxHandle *handle);
void ReleaseExtension(Instance *in, ZsxHandle *handle);
void EndExtensions(Instance *in);
// The extension a v1 registration comes from: the one being initialised,
// else the one whose file name the module path ends in.
Extension *RegisteringExtension(Instance *in, const char *module_path);

// The journal line of a call, when the journal is on.
void Journal(const std::string &line);

} // namespace zvsio31
