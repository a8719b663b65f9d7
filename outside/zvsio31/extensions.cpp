// Script extensions of an instance: which modules may load, loading and
// telling the two kinds apart, initialising, releasing and unloading.
#include <algorithm>
#include <cstring>

#include "outside/zvsio31/zvsio31.h"
#include "platform/base/lstr.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/module.h"

namespace zvsio31 {

namespace {

constexpr char kEntryV1[] = "ZsxEntryPoint";
constexpr char kEntryV2[] = "ZSXEntryPoint";
// The registry values of the component directories, as the program searches
// them.
constexpr const char *kComponentValues[] = {"LocalPath", "NetworkPath", "CDPath", "Common Directory",
                                            "Net Common Directory"};
constexpr uint32_t kPathBytes = 260;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Upper(std::string s) {
    if (!s.empty())
        CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

std::string BaseName(const std::string &path) {
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A directory as compared: "/" separators, none at the end, upper case.
std::string Comparable(std::string dir) {
    std::replace(dir.begin(), dir.end(), '\\', '/');
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return Upper(dir);
}

// The directories extensions may come from: the program directory and the
// registered component directories.
std::vector<std::string> AllowedDirectories(const Instance *in) {
    std::vector<std::string> dirs{KstProgramDir()};
    if (in->link && in->link->root) {
        VKEInterface *root = in->link->root;
        auto read = ZsSlot<ZsRootReadPathFn>(root, ZS_ROOT_READ_COMPONENT_PATH);
        for (const char *value : kComponentValues) {
            char buffer[kPathBytes];
            if (read(root, "", value, "", buffer, sizeof buffer) > 0)
                dirs.emplace_back(buffer);
        }
    }
    return dirs;
}

// A v2 extension's service object: errors never jump. The frame installed
// last is kept, and an error of a registration made under it is written
// into it for the extension to answer.
Extension *OwnerOf(ZsxServiceObject *self) {
    if (!self)
        return nullptr;
    auto *service = static_cast<Extension::Service *>(self);
    return reinterpret_cast<Extension *>(reinterpret_cast<char *>(service) - service->owner_offset);
}
void RemoveFrame(ZsxServiceObject *self, ZsxErrorFrame *frame) {
    if (Extension *ext = OwnerOf(self); ext && ext->frame == frame)
        ext->frame = nullptr;
}
void InstallFrame(ZsxServiceObject *self, ZsxErrorFrame *frame) {
    if (Extension *ext = OwnerOf(self)) {
        ext->frame = frame;
        if (frame)
            frame->error = 0;
    }
}
void Acknowledge(ZsxServiceObject *self) {
    if (Extension *ext = OwnerOf(self))
        ext->frame = nullptr;
}
const ZsxServiceOps kServiceOps = {&RemoveFrame, &InstallFrame, &Acknowledge};

int16_t Error16(int32_t status) {
    return static_cast<int16_t>(status > INT16_MAX ? INT16_MAX : status < INT16_MIN ? INT16_MIN : status);
}

Extension *ExtensionOf(ZsxInstanceRecord *record, Instance **instance) {
    auto *in = record ? static_cast<Instance *>(static_cast<ZsInstance *>(record->interpreter)) : nullptr;
    if (!in)
        return nullptr;
    for (auto &e : in->extensions) {
        if (&e->instance_record == record) {
            *instance = in;
            return e.get();
        }
    }
    return nullptr;
}

// A class the adapter made from one of the extension's classes: registered
// under the extension's name, its messages going to the adapter's procedure.
int32_t RegisterExtensionClass(ZsxInstanceRecord *record, const ZsxClassRegistration *r, uint32_t) {
    Instance *in = nullptr;
    Extension *ext = ExtensionOf(record, &in);
    if (!ext)
        return ZSI_ERR_BAD_ARGUMENT;
    if (!r || !r->class_ids || !r->descriptor || !r->descriptor->name || !r->proc) {
        if (ext->frame && ext->frame->error == 0)
            ext->frame->error = ZSI_ERR_BAD_ARGUMENT;
        return ZSI_ERR_BAD_ARGUMENT;
    }
    in->cookies.push_back(ClassCookie{r->proc});
    Journal(std::string("class ") + r->descriptor->name + " " + ext->name);
    int32_t status =
        ZsRegisterClass(in->engine, ext->name.c_str(), r->class_ids, r->descriptor, &in->cookies.back(), nullptr);
    if (status != 0 && ext->frame && ext->frame->error == 0)
        ext->frame->error = Error16(status);
    return status;
}

int32_t UnregisterExtensionClass(ZsxInstanceRecord *record, const char *class_name) {
    Instance *in = nullptr;
    Extension *ext = ExtensionOf(record, &in);
    if (!ext || !class_name)
        return ZSI_ERR_BAD_ARGUMENT;
    const ZsClass *c = ZsFindClass(in->engine, class_name);
    if (!c || ext->name != c->module_name)
        return ZSI_ERR_BAD_ARGUMENT;
    return ZsUnregisterClass(in->engine, class_name) == 1 ? 0 : ZSI_ERR_BAD_ARGUMENT;
}

// A run of an extension's procedure: through the runtime's bracket when a
// runtime set one, else straight.
int32_t RunForExtension(ZsxRuntimeRecord *self, ZsModule *module, int32_t id, ZsValue *args, uint16_t count) {
    auto *in = self ? static_cast<Instance *>(self->reserved1) : nullptr;
    if (!in)
        return ZS_STATUS_BAD_ARGUMENT;
    if (in->run_bracket)
        return in->run_bracket(in->run_context, module, id, args, count);
    return ZsRun(in->engine, module, id, args, count, nullptr);
}

Extension *Owned(Instance *in, const ZsxHandle *handle) {
    for (auto &e : in->extensions) {
        if (e.get() == handle)
            return e.get();
    }
    return nullptr;
}

// Tells the extension it ends, and unloads it.
void Unload(Instance *in, Extension *ext) {
    Journal("extension unloaded " + ext->name);
    if (ext->version == ZSX_VERSION_1 && ext->msg_proc)
        ext->msg_proc(ZSX_MSG_TERMINATE, 0, 0);
    else if (ext->version == ZSX_VERSION_2 && ext->request_proc)
        ext->request_proc(ZSX_MSG_TERMINATE, reinterpret_cast<intptr_t>(&ext->instance_record));
    if (in->engine)
        ZsUnregisterClasses(in->engine, ext->name.c_str());
    FreeLibrary(ext->module);
    in->extensions.erase(std::find_if(in->extensions.begin(), in->extensions.end(),
                                      [ext](const std::unique_ptr<Extension> &e) { return e.get() == ext; }));
}

// Checks the module's entry and the version it reports; fills the handle.
bool Identify(HMODULE m, Extension *ext) {
    if (FARPROC v2 = GetProcAddress(m, kEntryV2)) {
        ZsxEntryRecordV2 rec{};
        reinterpret_cast<ZsxEntryPointV2Fn>(v2)(&rec);
        if (!rec.proc)
            return false;
        ZsxEntryRecordV2 reported{};
        rec.proc(ZSX_MSG_VERSION, reinterpret_cast<intptr_t>(&reported));
        if (reported.version != ZSX_VERSION_2)
            return false;
        ext->version = ZSX_VERSION_2;
        ext->request_proc = rec.proc;
        return true;
    }
    if (FARPROC v1 = GetProcAddress(m, kEntryV1)) {
        ZsxEntryRecord rec{sizeof(ZsxEntryRecord), 0, nullptr};
        reinterpret_cast<ZsxEntryPointFn>(v1)(&rec);
        if (!rec.proc)
            return false;
        ZsxEntryRecord reported{sizeof(ZsxEntryRecord), 0, nullptr};
        rec.proc(ZSX_MSG_VERSION, reinterpret_cast<intptr_t>(&reported), 0);
        if (reported.version != ZSX_VERSION_1)
            return false;
        ext->version = ZSX_VERSION_1;
        ext->msg_proc = rec.proc;
        return true;
    }
    return false;
}

} // namespace

// A bare name loads from the program directory or a component directory; a
// path only when its directory is one of those. Anything else, or a module
// without an extension entry, is refused with ZSI_ERR_EXTENSION.
int16_t LoadExtension(Instance *in, const char *file_name, ZsxHandle **out) {
    if (!out)
        return ZSI_ERR_BAD_ARGUMENT;
    *out = nullptr;
    if (!file_name || !*file_name)
        return ZSI_ERR_EXTENSION;
    std::string name = file_name;
    std::string base = BaseName(name);
    if (base.empty() || base == "." || base == "..")
        return ZSI_ERR_EXTENSION;
    std::vector<std::string> allowed = AllowedDirectories(in);
    std::vector<std::string> candidates;
    if (base.size() != name.size()) {
        std::string dir = Comparable(name.substr(0, name.size() - base.size()));
        for (const std::string &a : allowed) {
            if (Comparable(a) == dir)
                candidates.push_back(name);
        }
    } else {
        for (const std::string &a : allowed) {
            std::string path = a;
            if (!path.empty() && !IsSeparator(path.back()))
                path += '\\';
            candidates.push_back(path + name);
        }
    }
    HMODULE m = nullptr;
    for (const std::string &c : candidates) {
        if ((m = LoadLibraryA(c.c_str())) != nullptr)
            break;
    }
    if (!m) {
        Journal("extension refused " + name);
        return ZSI_ERR_EXTENSION;
    }
    for (auto &e : in->extensions) {
        if (e->module == m) {
            FreeLibrary(m); // the module counts one use per extension
            ++e->uses;
            *out = e.get();
            return ZSI_OK;
        }
    }
    auto ext = std::make_unique<Extension>();
    ext->magic = ZSX_HANDLE_MAGIC;
    if (!Identify(m, ext.get())) {
        FreeLibrary(m);
        Journal("extension refused " + name);
        return ZSI_ERR_EXTENSION;
    }
    ext->module = m;
    ext->name = Upper(base);
    ext->uses = 1;
    ext->service.ops = &kServiceOps;
    ext->service.owner_offset = reinterpret_cast<char *>(&ext->service) - reinterpret_cast<char *>(ext.get());
    ext->runtime_record.service = &ext->service;
    ext->runtime_record.run = &RunForExtension;
    ext->runtime_record.reserved1 = in;
    ext->instance_record.interpreter = static_cast<ZsInstance *>(in);
    ext->instance_record.runtime = &ext->runtime_record;
    ext->instance_record.register_class = &RegisterExtensionClass;
    ext->instance_record.unregister_class = &UnregisterExtensionClass;
    Journal("extension loaded " + ext->name + (ext->version == ZSX_VERSION_1 ? " v1" : " v2"));
    *out = ext.get();
    in->extensions.push_back(std::move(ext));
    return ZSI_OK;
}

ZsxHandle *FindExtension(Instance *in, const char *name) {
    if (!name)
        return nullptr;
    std::string want = Upper(BaseName(name));
    for (auto &e : in->extensions) {
        if (e->name == want)
            return e.get();
    }
    return nullptr;
}

int16_t InitialiseExtension(Instance *in, ZsxHandle *handle) {
    Extension *ext = Owned(in, handle);
    if (!ext)
        return ZSI_ERR_BAD_ARGUMENT;
    int32_t r = 0;
    if (ext->version == ZSX_VERSION_1) {
        Extension *before = in->initialising;
        in->initialising = ext;
        r = ext->msg_proc(ZSX_MSG_INITIALISE, reinterpret_cast<intptr_t>(static_cast<ZsInstance *>(in)),
                          reinterpret_cast<intptr_t>(handle));
        in->initialising = before;
    } else {
        r = ext->request_proc(ZSX_MSG_INITIALISE, reinterpret_cast<intptr_t>(&ext->instance_record));
    }
    return r == 0 ? ZSI_OK : ZSI_ERR_EXTENSION;
}

// An extension stays loaded while it is used or any of its classes is
// registered.
void ReleaseExtension(Instance *in, ZsxHandle *handle) {
    Extension *ext = Owned(in, handle);
    if (!ext)
        return;
    if (ext->uses > 0)
        --ext->uses;
    if (ext->uses == 0 && ZsCountClasses(in->engine, ext->name.c_str()) == 0)
        Unload(in, ext);
}

void EndExtensions(Instance *in) {
    while (!in->extensions.empty())
        Unload(in, in->extensions.back().get());
}

Extension *RegisteringExtension(Instance *in, const char *module_path) {
    if (in->initialising)
        return in->initialising;
    std::string want = Upper(BaseName(module_path ? module_path : ""));
    for (auto &e : in->extensions) {
        if (e->name == want)
            return e.get();
    }
    return nullptr;
}

} // namespace zvsio31
