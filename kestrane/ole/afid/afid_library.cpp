// Loading component libraries, the class-level calls and the capability
// query.
#include "kestrane/ole/afid/afid_library.h"

#include <cstring>
#include <string>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/afid_session.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/module.h"

namespace {

// A name part that could reach outside the program directory.
bool UnsafeLibraryName(const char *name) {
    return !name[0] || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..");
}

// `path` without its last component, compared with the program directory.
bool InProgramDirectory(const std::string &directory) {
    std::string program = KstProgramDir();
    std::string dir = directory;
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    while (program.size() > 1 && program.back() == '/')
        program.pop_back();
    return dir == program;
}

template <typename T> void BindEntry(HMODULE module, const char *name, T *entry, bool required) {
    *entry = reinterpret_cast<T>(GetProcAddress(module, name));
    if (!*entry && required)
        AfidRaise(AFID_ERR_GENERAL);
}

// The class properties behind the capability word, with the bit each sets;
// `unless_zero`: set unless the component answered the id with 0.
struct CapabilityRow {
    uint16_t id;
    bool unless_zero;
};
constexpr CapabilityRow kCapabilityRows[] = {{2, false},  {3, false},  {4, false},  {5, false}, {6, false},
                                             {7, false},  {8, false},  {9, false},  {35, true}, {36, false},
                                             {37, false}, {38, true},  {39, false}, {40, true}, {41, false},
                                             {42, false}, {44, false}, {52, false}, {54, true}};
constexpr size_t kCapabilityCount = sizeof kCapabilityRows / sizeof kCapabilityRows[0];

} // namespace

AfidModule::~AfidModule() {
    if (module_)
        FreeLibrary(module_);
}

void AfidResolveLibraryPath(AfidSession *session, const char *library_name, char *path) {
    const char *name = library_name ? library_name : "";
    path[0] = 0;
    uint32_t request = 0;
    const char *rest = name;
    if (std::strncmp(name, AFID_SHARED_DIR_MARKER, sizeof AFID_SHARED_DIR_MARKER - 1) == 0) {
        request = AM_GET_SHARED_DIR;
        rest = name + sizeof AFID_SHARED_DIR_MARKER - 1;
    } else if (std::strncmp(name, AFID_APP_DIR_MARKER, sizeof AFID_APP_DIR_MARKER - 1) == 0) {
        request = AM_GET_APP_DIR;
        rest = name + sizeof AFID_APP_DIR_MARKER - 1;
    }
    // Libraries load from the program directory only: a name may not
    // climb out of it or name another directory.
    if (UnsafeLibraryName(rest))
        AfidRaise(AFID_ERR_LOAD);
    if (!request) {
        if (std::strlen(name) >= AFID_LIBRARY_PATH_BYTES)
            AfidRaise(AFID_ERR_LOAD);
        std::memcpy(path, name, std::strlen(name) + 1);
        return;
    }
    char directory[AFID_LIBRARY_PATH_BYTES] = {};
    if (!session->HostRequest(nullptr, request, reinterpret_cast<intptr_t>(directory), 0))
        AfidRaise(AFID_ERR_GENERAL);
    directory[AFID_LIBRARY_PATH_BYTES - 1] = 0;
    const size_t dl = std::strlen(directory), rl = std::strlen(rest);
    if (dl + rl >= AFID_LIBRARY_PATH_BYTES || !InProgramDirectory(directory))
        AfidRaise(AFID_ERR_LOAD);
    std::memcpy(path, directory, dl);
    std::memcpy(path + dl, rest, rl + 1);
}

AfidComponentLibrary::AfidComponentLibrary(AfidSession *session, const char *library_name) : AfidModule(session) {
    char path[AFID_LIBRARY_PATH_BYTES];
    AfidResolveLibraryPath(session, library_name, path);
    module_ = LoadLibraryA(path);
    if (!module_)
        AfidRaise(AFID_ERR_LOAD);
    if (!AfidGuarded([&] { Bind(); })) {
        FreeLibrary(module_);
        module_ = HMODULE();
        AfidReraise();
    }
}

void AfidComponentLibrary::Bind() {
    // In the binding order of the interface.
    BindEntry(module_, "LibCreate", &LibCreate, true);
    BindEntry(module_, "LibDestroy", &LibDestroy, true);
    BindEntry(module_, "LibActivate", &LibActivate, true);
    BindEntry(module_, "LibSize", &LibSize, true);
    BindEntry(module_, "LibFullSize", &LibFullSize, false);
    BindEntry(module_, "LibPaint", &LibPaint, true);
    BindEntry(module_, "LibDuplicate", &LibDuplicate, true);
    BindEntry(module_, "LibOpen", &LibOpen, true);
    BindEntry(module_, "LibTerminate", &LibTerminate, true);
    BindEntry(module_, "LibProperty", &LibProperty, true);
    BindEntry(module_, "LibPropertySet", &LibPropertySet, true);
    BindEntry(module_, "LibMessage", &LibMessage, true);
    BindEntry(module_, "LibClose", &LibClose, true);
    BindEntry(module_, "LibGenPurpose", &LibGenPurpose, false);
    BindEntry(module_, "LibClassGenPurpose", &LibClassGenPurpose, false);
    BindEntry(module_, "LibData", &LibData, false);
    BindEntry(module_, "LibUndo", &LibUndo, false);
    BindEntry(module_, "LibFreeUndo", &LibFreeUndo, false);
    BindEntry(module_, "LibPropertyType", &LibPropertyType, false);
    BindEntry(module_, "LibPropertyOptions", &LibPropertyOptions, false);
    BindEntry(module_, "LibParamProperty", &LibParamProperty, false);
    BindEntry(module_, "LibParamPropertySet", &LibParamPropertySet, false);
}

// ---- Class-level calls -------------------------------------------------------------------

AfidComponentLibrary *AfidComponentClass::Library() {
    if (load_error_)
        AfidRaise(load_error_);
    if (!AfidGuarded([&] {
            if (!library_)
                library_ = new AfidComponentLibrary(session_, library_name.c_str());
        })) {
        load_error_ = AfidCurrentError();
        AfidReraise();
    }
    return library_;
}

void AfidComponentClass::ClassProperty(AfidPropertyEntry *list) {
    AfidCheckResult(Library()->LibProperty(nullptr, reinterpret_cast<ChtPropertyRecord *>(list)));
}

intptr_t AfidComponentClass::ClassGenPurpose(int32_t request, const intptr_t values[5]) {
    AfidComponentLibrary *library = Library();
    if (!library->LibClassGenPurpose)
        AfidCheckResult(CHT_LIB_UNKNOWN_REQUEST);
    // The class entry has no result word: the result stays 0 and only the
    // result code speaks.
    AfidCheckResult(library->LibClassGenPurpose(request, values[0], values[1], values[2], values[3], values[4]));
    return 0;
}

void AfidComponentClass::QueryCapabilities() {
    AfidPropertyEntry list[kCapabilityCount + 1] = {};
    for (size_t i = 0; i < kCapabilityCount; ++i)
        list[i].id = kCapabilityRows[i].id;
    ClassProperty(list);
    capabilities = 0;
    for (size_t i = 0; i < kCapabilityCount; ++i) {
        const bool answered = list[i].answer == AFID_ANSWERED;
        const bool set =
            kCapabilityRows[i].unless_zero ? !(answered && list[i].value == 0) : answered && list[i].value != 0;
        if (set)
            capabilities |= 1u << i;
    }
}
