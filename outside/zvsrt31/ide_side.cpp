// The runtime's IDE side (ide_side.h).
#include "outside/zvsrt31/ide_side.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "outside/zvsrt31/zvsrt31.h"
#include "platform/base/api.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/thread.h"
#include "platform/user/window.h"

namespace zvsrt31 {

namespace {

constexpr char kEditorModule[] = "ZVSDO31.DLL";
constexpr char kEditorEntry[] = "ZSDLGConnect";
constexpr char kBlockAlloc[] = "VKEMMBlkAlloc";
constexpr char kBlockFree[] = "VKEMMBlkFree";
constexpr char kLanguage[] = "en";
constexpr uint8_t kCharset = 1;
constexpr int32_t kEditorWriteFailed = 1024;
constexpr char kRegistryModule[] = "* Dialog Registry Module *";
// The registry module's own names: a dialog's cell and its setter.
constexpr char kRegistryPrefix[] = "zsxDialogCell_";
constexpr char kRegistrySetter[] = "zsxDialogSet_";
// The engine's request for the value of an object number.
constexpr uint16_t kEngineRead = 14;
// The most containers between an item and its dialog.
constexpr int kMaxItemDepth = 64;

void EditorJournal(const std::string &line) { ZsJournalWrite(("runtime editor " + line).c_str()); }

// A stored object the editor opened through the site: the host's stream.
struct StoredStream {
    void *key = nullptr;
    void *entry = nullptr;
    uint32_t position = 0;
};

} // namespace

int32_t RunDialogEvent(ZsRuntime *rt, void *key, void *item, const IdeNamedEvent *event);

struct IdeSide {
    IdeHost host{};
    IdeEngine engine{};
    IdeServices services{};
    IdeProvider provider{};
    IdePathService path{};
    IdeNameComparer names{};
    IdeTextConverter converter{};
    IdeDocumentSite site{};
    ZsRuntime *rt = nullptr;
    HWND frame{};
    HMODULE module{};
    EditorInstance *editor = nullptr;
    bool tried = false;
    int32_t references = 0;
    std::set<void *> documents;
    std::map<void *, void *> current; // by document key
    std::map<uint32_t, StoredStream> streams;
    uint32_t next_stream = 1;
    // Script modules the editor opened (host slot 101), by handle: the
    // document they belong to.
    std::map<uint32_t, void *> module_keys;
    uint32_t next_module = 1;
    // The script globals the editor declared, per document: name and object
    // number; and the document's registry module that gives them to scripts.
    std::map<void *, std::vector<std::pair<std::string, uint32_t>>> globals;
    std::map<void *, ZsModule *> registries;
};

namespace {

struct Sides {
    std::map<ZsRuntime *, std::unique_ptr<IdeSide>> by_runtime;
    std::map<const void *, IdeSide *> by_object; // each IDE object of a side
};
Sides &TheSides() {
    static Sides s;
    return s;
}

IdeSide *SideOf(const void *object) {
    auto it = TheSides().by_object.find(object);
    return it == TheSides().by_object.end() ? nullptr : it->second;
}

// ---- The host: the runtime's own callback cell and its operations -----------------------------

int32_t HostCallback(IdeHost *host, void *item, uint32_t request, intptr_t argument, void *result) {
    IdeSide *s = SideOf(host);
    if (!s || !s->rt->callback)
        return 0;
    return s->rt->callback(s->rt, item, request, argument, result);
}

void EnableIde(IdeHost *, int32_t on) { EditorJournal("host 13 " + std::to_string(on)); }
void AfterRun(IdeHost *) { EditorJournal("host 15"); }
void BeforeRun(IdeHost *) { EditorJournal("host 16"); }
int32_t IsCurrent(IdeHost *host, void *document, void *item) {
    IdeSide *s = SideOf(host);
    return s && item && s->current[document] == item ? 1 : 0;
}
void BeforeSave(IdeHost *, void *) { EditorJournal("host 18"); }
void SetCurrent(IdeHost *host, void *document, void *item) {
    if (IdeSide *s = SideOf(host))
        s->current[document] = item;
}
void *Current(IdeHost *host, void *document) {
    IdeSide *s = SideOf(host);
    return s ? s->current[document] : nullptr;
}
// Items created, removed, changed and forgotten refresh the runtime's list of
// the document's objects.
void Created(IdeHost *host, void *document, void *item) {
    if (IdeSide *s = SideOf(host)) {
        Document &d = DocumentOf(s->rt, document);
        if (std::find(d.objects.begin(), d.objects.end(), item) == d.objects.end())
            d.objects.push_back(item);
    }
}
void Removed(IdeHost *host, void *document, void *item) {
    if (IdeSide *s = SideOf(host)) {
        if (s->current[document] == item)
            s->current[document] = nullptr;
        RemoveObject(s->rt, document, item);
    }
}
int32_t CheckScript(IdeHost *, void *, void *) { return 0; }
// A changed item's module is read again when it is next needed.
void Changed(IdeHost *host, void *document, void *item, int32_t) {
    IdeSide *s = SideOf(host);
    if (!s)
        return;
    auto it = s->rt->documents.find(document);
    if (it == s->rt->documents.end())
        return;
    auto m = it->second.modules.find(item);
    if (m != it->second.modules.end()) {
        ReleaseModule(m->second);
        it->second.modules.erase(m);
    }
}
void Forgotten(IdeHost *host, void *document, void *item) {
    IdeSide *s = SideOf(host);
    if (!s)
        return;
    auto it = s->rt->documents.find(document);
    if (it == s->rt->documents.end())
        return;
    auto m = it->second.modules.find(item);
    if (m != it->second.modules.end())
        ReleaseModule(m->second);
}
int32_t OpenModule(IdeHost *host, void *document, const char *name, uint32_t *handle) {
    EditorJournal(std::string("host 101 ") + (name ? name : ""));
    IdeSide *s = SideOf(host);
    if (!s || !handle)
        return 1;
    *handle = s->next_module++;
    s->module_keys[*handle] = document;
    s->globals[document].clear();
    return 0;
}
int32_t UseModule(IdeHost *, void *, const char *name) {
    EditorJournal(std::string("host 102 ") + (name ? name : ""));
    return 0;
}
int32_t CloseModule(IdeHost *, void *, const char *name) {
    EditorJournal(std::string("host 103 ") + (name ? name : ""));
    return 0;
}
const IdeHostOperations kHostOps = {&EnableIde,  &AfterRun,  &BeforeRun,  &IsCurrent, &BeforeSave,
                                    &SetCurrent, &Current,   &Created,    &Removed,   &CheckScript,
                                    &Changed,    &Forgotten, &OpenModule, &UseModule, &CloseModule};

// ---- The engine ---------------------------------------------------------------------------------

int32_t DeclareText(IdeEngine *, const uint16_t *, uint16_t, int32_t, int32_t, uint32_t, int32_t, int32_t) {
    EditorJournal("engine 11");
    return 0;
}
void ReportError(IdeEngine *, int32_t number, int32_t, int32_t, int32_t) {
    EditorJournal("error " + std::to_string(number));
}
int32_t DeclareGlobal(IdeEngine *engine, const char *name, uint32_t number, uint32_t module) {
    EditorJournal(std::string("engine 118 ") + (name ? name : ""));
    IdeSide *s = SideOf(engine);
    if (!s || !name)
        return 1;
    auto it = s->module_keys.find(module);
    if (it == s->module_keys.end())
        return 1;
    s->globals[it->second].emplace_back(name, number);
    return 0;
}
const IdeEngineOperations kEngineOps = {&DeclareText, &ReportError, &DeclareGlobal};

// The engine's own callback: object numbers are the editor's alone here.
int32_t EngineCallback(IdeEngine *, uint16_t, intptr_t, void *) { return 0; }

// ---- The services -------------------------------------------------------------------------------

uint32_t AddRef(IdeProvider *p) {
    IdeSide *s = SideOf(p);
    return s ? static_cast<uint32_t>(++s->references) : 0;
}
uint32_t Release(IdeProvider *p) {
    IdeSide *s = SideOf(p);
    return s ? static_cast<uint32_t>(--s->references) : 0;
}
void *BlockAlloc(uint32_t size) { return new (std::nothrow) uint8_t[size]; }
void BlockFree(void *block) { delete[] static_cast<uint8_t *>(block); }
void (*FindEntry(IdeProvider *, const char *name, uint16_t))(void) {
    if (name && std::strcmp(name, kBlockAlloc) == 0)
        return reinterpret_cast<void (*)(void)>(&BlockAlloc);
    if (name && std::strcmp(name, kBlockFree) == 0)
        return reinterpret_cast<void (*)(void)>(&BlockFree);
    return nullptr;
}
const IdeProviderOperations kProviderOps = {&AddRef, &Release, &FindEntry};

int32_t Prepare(IdePathService *, std::string *, int32_t, int32_t, int32_t *flag1, int32_t *flag2) {
    if (flag1)
        *flag1 = 0;
    if (flag2)
        *flag2 = 0;
    return 0;
}
int32_t ReplaceName(IdePathService *, std::string *path, const char *file_name) {
    const size_t cut = path->find_last_of("\\/");
    *path = (cut == std::string::npos ? std::string() : path->substr(0, cut + 1)) + (file_name ? file_name : "");
    return 0;
}
const IdePathOperations kPathOps = {&Prepare, &ReplaceName};

int32_t CompareNames(IdeNameComparer *, const char *a, const char *b) { return lstrcmpiA(a ? a : "", b ? b : ""); }
const IdeNameComparerOperations kNameOps = {&CompareNames};

// Text is code page 1252 inside the system: a unit above 255 has no byte.
char ToByte(uint16_t u) { return static_cast<char>(u < 256 ? u : '?'); }
int32_t ToText(IdeTextConverter *, const uint16_t *wide, char *destination, int32_t) {
    size_t i = 0;
    for (; wide && wide[i]; ++i)
        destination[i] = ToByte(wide[i]);
    destination[i] = 0;
    return 0;
}
// A name: at most 63 units and the terminator.
constexpr size_t kNameUnits = 63;
int32_t ConvertName(IdeTextConverter *, const void *source, void *destination, int32_t wide, int32_t) {
    size_t i = 0;
    if (wide) {
        auto *s = static_cast<const uint16_t *>(source);
        auto *d = static_cast<char *>(destination);
        for (; s && s[i] && i < kNameUnits; ++i)
            d[i] = ToByte(s[i]);
        d[i] = 0;
        return 0;
    }
    auto *s = static_cast<const char *>(source);
    auto *d = static_cast<uint16_t *>(destination);
    for (; s && s[i] && i < kNameUnits; ++i)
        d[i] = static_cast<uint8_t>(s[i]);
    d[i] = 0;
    return 0;
}
int32_t ToTextLimited(IdeTextConverter *, const uint16_t *wide, char *destination, uint32_t maximum, int32_t, int32_t) {
    if (!maximum)
        return 0;
    size_t i = 0;
    for (; wide && wide[i] && i + 1 < maximum; ++i)
        destination[i] = ToByte(wide[i]);
    destination[i] = 0;
    return 0;
}
int32_t CompareWide(IdeTextConverter *, const uint16_t *a, const uint16_t *b) {
    std::string x, y;
    for (; a && *a; ++a)
        x += ToByte(*a);
    for (; b && *b; ++b)
        y += ToByte(*b);
    return lstrcmpiA(x.c_str(), y.c_str());
}
void ChangeCase(uint16_t *text, bool upper) {
    for (; text && *text; ++text) {
        if (*text > 255)
            continue;
        char c[2] = {static_cast<char>(*text), 0};
        upper ? CharUpperA(c) : CharLowerA(c);
        *text = static_cast<uint8_t>(c[0]);
    }
}
void Upper(IdeTextConverter *, uint16_t *text) { ChangeCase(text, true); }
void Lower(IdeTextConverter *, uint16_t *text) { ChangeCase(text, false); }
uint32_t FromText(IdeTextConverter *, const char *text, uint16_t *destination, uint32_t maximum, int32_t) {
    if (!maximum)
        return 0;
    uint32_t i = 0;
    for (; text && text[i] && i + 1 < maximum; ++i)
        destination[i] = static_cast<uint8_t>(text[i]);
    destination[i] = 0;
    return i;
}
uint32_t TextLength(IdeTextConverter *, const uint16_t *wide) {
    uint32_t n = 0;
    while (wide && wide[n])
        ++n;
    return n;
}
const IdeTextConverterOperations kConverterOps = {&ToText, &ConvertName, &ToTextLimited, &CompareWide,
                                                  &Upper,  &Lower,       &FromText,      &TextLength};

// ---- The document site ----------------------------------------------------------------------------

HWND Owner(IdeDocumentSite *site, EditorInstance *, void *) {
    IdeSide *s = SideOf(site);
    return s ? s->frame : HWND();
}
int32_t DocumentName(IdeDocumentSite *, EditorInstance *, void *, char *name) {
    if (name)
        name[0] = 0;
    return 0;
}
void ModalState(IdeDocumentSite *, EditorInstance *, int32_t on) { EditorJournal("site 4 " + std::to_string(on)); }
int32_t Fire(IdeDocumentSite *site, EditorInstance *, int32_t event, void *key, void *item, uint32_t, intptr_t a1,
             intptr_t, intptr_t, intptr_t) {
    EditorJournal("site 5 " + std::to_string(event));
    IdeSide *s = SideOf(site);
    if (!s || event != IDE_EVENT_NAMED || !a1)
        return 0;
    return RunDialogEvent(s->rt, key, item, reinterpret_cast<const IdeNamedEvent *>(a1));
}
void FrameOpened(IdeDocumentSite *, EditorInstance *, void *) { EditorJournal("site 7"); }
void FrameClosed(IdeDocumentSite *, EditorInstance *, void *) { EditorJournal("site 8"); }
void FrameSaved(IdeDocumentSite *, EditorInstance *, void *) { EditorJournal("site 9"); }
// The IDE runs a dialog through the editor's slot 9: a modal run returns
// once its window has closed.
int32_t RunDialog(IdeDocumentSite *, EditorInstance *editor, void *key, uint32_t dialog, uint8_t mode) {
    EditorJournal("site 10 " + std::to_string(dialog) + " " + std::to_string(mode));
    if (!editor)
        return 0;
    const int32_t answer = EditorOps(editor)->runDialog(editor, key, dialog, mode);
    EditorJournal("slot 9 " + std::to_string(answer));
    if (answer != IDE_OK)
        return 0;
    return mode == 1 ? 1 : 2;
}
int32_t MayTestRun(IdeDocumentSite *, EditorInstance *, void *, uint32_t dialog) {
    EditorJournal("site 11 " + std::to_string(dialog));
    return 0;
}
void WindowOpened(IdeDocumentSite *, EditorInstance *, void *, uint32_t d) {
    EditorJournal("site 12 " + std::to_string(d));
}
void ModalClosed(IdeDocumentSite *, EditorInstance *, void *, uint32_t d) {
    EditorJournal("site 13 " + std::to_string(d));
}
void Added(IdeDocumentSite *, EditorInstance *, void *, uint32_t d, const char *name) {
    EditorJournal("site 14 " + std::to_string(d) + " " + (name ? name : ""));
}
void Deleted(IdeDocumentSite *, EditorInstance *, void *, uint32_t d) { EditorJournal("site 15 " + std::to_string(d)); }
void DialogChanged(IdeDocumentSite *, EditorInstance *, void *, uint32_t d) {
    EditorJournal("site 16 " + std::to_string(d));
}
void Renamed(IdeDocumentSite *, EditorInstance *, void *, uint32_t d, const char *name) {
    EditorJournal("site 17 " + std::to_string(d) + " " + (name ? name : ""));
}
void Activated(IdeDocumentSite *, EditorInstance *, void *, HWND, int32_t on) {
    EditorJournal("site 18 " + std::to_string(on));
}

// Stored objects: the program's streams of the document (request 12, kind
// ZSRT_STREAM_STORED), opened beside its Globals object.
uint32_t OpenStored(IdeDocumentSite *site, EditorInstance *, void *key, uint32_t number, int32_t write, uint32_t) {
    IdeSide *s = SideOf(site);
    if (!s)
        return 0;
    auto docs = s->rt->documents.find(key);
    void *globals = docs == s->rt->documents.end() ? nullptr : docs->second.globals;
    if (!globals)
        return 0;
    ZsrtStreamRequest request{ZSRT_STREAM_STORED, write ? 1u : 0u, globals, nullptr, number};
    Ask(s->rt, key, ZSRT_REQ_OPEN_STREAM, 0, &request);
    if (!request.entry)
        return 0;
    const uint32_t handle = s->next_stream++;
    s->streams[handle] = StoredStream{key, request.entry, 0};
    return handle;
}
StoredStream *Stream(IdeDocumentSite *site, void *key, uint32_t handle) {
    IdeSide *s = SideOf(site);
    if (!s)
        return nullptr;
    auto it = s->streams.find(handle);
    return it != s->streams.end() && it->second.key == key ? &it->second : nullptr;
}
uint32_t WriteStored(IdeDocumentSite *site, EditorInstance *, void *key, uint32_t handle, const void *buffer,
                     uint32_t size) {
    StoredStream *st = Stream(site, key, handle);
    if (!st || !buffer)
        return 0;
    ZsrtTransfer t{const_cast<void *>(buffer), size, 0};
    if (Ask(SideOf(site)->rt, key, ZSRT_REQ_WRITE, reinterpret_cast<intptr_t>(st->entry), &t) == kEditorWriteFailed)
        return 0;
    st->position += t.result;
    return t.result;
}
uint32_t ReadStored(IdeDocumentSite *site, EditorInstance *, void *key, uint32_t handle, void *buffer, uint32_t size) {
    StoredStream *st = Stream(site, key, handle);
    if (!st || !buffer)
        return 0;
    ZsrtTransfer t{buffer, size, 0};
    Ask(SideOf(site)->rt, key, ZSRT_REQ_READ, reinterpret_cast<intptr_t>(st->entry), &t);
    const uint32_t n = t.result <= size ? t.result : 0;
    st->position += n;
    return n;
}
// The host's streams move only forward as they are read or written: a
// seek is answered only where the stream stands.
int32_t SeekStored(IdeDocumentSite *site, EditorInstance *, void *key, uint32_t handle, uint32_t offset) {
    StoredStream *st = Stream(site, key, handle);
    return st && st->position == offset ? 0 : 1;
}
uint32_t SizeStored(IdeDocumentSite *site, EditorInstance *, void *key, uint32_t handle) {
    StoredStream *st = Stream(site, key, handle);
    uint32_t size = 0;
    if (st)
        Ask(SideOf(site)->rt, key, ZSRT_REQ_STREAM_SIZE, reinterpret_cast<intptr_t>(st->entry), &size);
    return size;
}
int32_t CloseStored(IdeDocumentSite *site, EditorInstance *, void *key, uint32_t handle) {
    StoredStream *st = Stream(site, key, handle);
    if (!st)
        return 1;
    Ask(SideOf(site)->rt, key, ZSRT_REQ_CLOSE_STREAM, reinterpret_cast<intptr_t>(st->entry), nullptr);
    SideOf(site)->streams.erase(handle);
    return 0;
}
const IdeDocumentSiteOperations kSiteOps = {
    &Owner,      &DocumentName, &ModalState,  &Fire,       &FrameOpened, &FrameClosed,   &FrameSaved, &RunDialog,
    &MayTestRun, &WindowOpened, &ModalClosed, &Added,      &Deleted,     &DialogChanged, &Renamed,    &Activated,
    &OpenStored, &WriteStored,  &ReadStored,  &SeekStored, &SizeStored,  &CloseStored};

IdeSide *MakeSide(ZsRuntime *rt) {
    auto side = std::make_unique<IdeSide>();
    IdeSide *s = side.get();
    s->rt = rt;
    s->host.ops = &kHostOps;
    s->host.primary = &HostCallback;
    s->host.engine = &s->engine;
    s->engine.ops = &kEngineOps;
    s->engine.services = &s->services;
    s->engine.callback = &EngineCallback;
    std::memcpy(s->engine.language, kLanguage, sizeof kLanguage);
    s->engine.charset = kCharset;
    s->services.provider = &s->provider;
    s->services.path = &s->path;
    s->services.names = &s->names;
    s->services.converter = &s->converter;
    s->provider.ops = &kProviderOps;
    s->path.ops = &kPathOps;
    s->names.ops = &kNameOps;
    s->converter.ops = &kConverterOps;
    s->site.ops = &kSiteOps;
    Sides &all = TheSides();
    for (const void *o : {static_cast<const void *>(&s->host), static_cast<const void *>(&s->engine),
                          static_cast<const void *>(&s->provider), static_cast<const void *>(&s->path),
                          static_cast<const void *>(&s->names), static_cast<const void *>(&s->converter),
                          static_cast<const void *>(&s->site)})
        all.by_object[o] = s;
    all.by_runtime[rt] = std::move(side);
    return s;
}

// Loads the editor and connects it, once per runtime.
void Connect(IdeSide *s) {
    if (s->tried)
        return;
    s->tried = true;
    s->module = LoadLibraryA(kEditorModule);
    if (!s->module)
        return;
    auto connect = reinterpret_cast<IdeConnectFn>(GetProcAddress(s->module, kEditorEntry));
    if (!connect)
        connect = reinterpret_cast<IdeConnectFn>(GetProcAddress(s->module, MAKEINTRESOURCEA(IDE_CONNECT_ORDINAL)));
    const int32_t result =
        connect ? connect(s->rt, &s->host, &s->site, &s->editor, IDE_CONNECT_LOAD_CONTROLS) : IDE_CONNECT_FAILED;
    EditorJournal("connect " + std::to_string(result));
    if (result != IDE_CONNECT_OK)
        s->editor = nullptr;
}

// A name a script may use as it stands.
bool PlainName(const std::string &name) {
    if (name.empty() || name.size() > ZS_NAME_LENGTH || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

void DropRegistry(IdeSide *s, void *key) {
    auto it = s->registries.find(key);
    if (it == s->registries.end())
        return;
    ZsModuleRelease(it->second);
    s->registries.erase(it);
}

// The registry module of a document: a global module of the document's
// group in which every dialog the editor declared is a Function of its name
// answering the dialog's object, which the editor gives for its object
// number (engine request 14).
void BuildRegistry(IdeSide *s, void *key) {
    DropRegistry(s, key);
    auto g = s->globals.find(key);
    if (g == s->globals.end() || g->second.empty() || !s->rt->interpreter)
        return;
    std::string source;
    std::vector<std::pair<std::string, uint32_t>> names;
    for (const auto &[name, number] : g->second) {
        if (!PlainName(name))
            continue;
        names.emplace_back(name, number);
        source += "Dim " + std::string(kRegistryPrefix) + name + "\r\n";
        source += "Sub " + std::string(kRegistrySetter) + name + "(o)\r\n    Set " + kRegistryPrefix + name +
                  " = o\r\nEnd Sub\r\n";
        source +=
            "Function " + name + "()\r\n    Set " + name + " = " + kRegistryPrefix + name + "\r\nEnd Function\r\n";
    }
    if (names.empty())
        return;
    ZsEngine *engine = s->rt->interpreter->engine;
    ZsModule *module = nullptr;
    if (ZsCompile(engine, kRegistryModule, source.data(), static_cast<uint32_t>(source.size()), ZS_MODULE_GLOBAL,
                  reinterpret_cast<intptr_t>(key), nullptr, nullptr, &module) != 0 ||
        !module)
        return;
    s->registries[key] = module;
    uint32_t handle = 0;
    for (const auto &[h, k] : s->module_keys)
        if (k == key)
            handle = h;
    for (const auto &[name, number] : names) {
        ZsValue value{};
        IdeEngineRequest request{};
        request.object_number = number;
        request.value = &value;
        request.module = handle;
        if (s->engine.callback)
            s->engine.callback(&s->engine, kEngineRead, 0, &request);
        const int32_t id = ZsFindProcedure(module, (std::string(kRegistrySetter) + name).c_str());
        if (id >= 0 && value.type == ZS_TYPE_OBJECT)
            ZsRun(engine, module, id, &value, 1, nullptr);
        ZsValueClear(&value);
    }
    EditorJournal("registry " + std::to_string(names.size()));
}

bool OnFrameThread(const IdeSide *s) {
    return !s->frame || !IsWindow(s->frame) || GetWindowThreadProcessId(s->frame, nullptr) == GetCurrentThreadId();
}

} // namespace

// An event of an object of a running dialog: `Sub <object>_<event>` of the
// dialog's own module (its companion item's) runs, as a part of the run
// that showed the dialog.
int32_t RunDialogEvent(ZsRuntime *rt, void *key, void *item, const IdeNamedEvent *event) {
    if (!rt || !item || !event->method)
        return 0;
    ZsrtObjectInfo info{};
    if (!Describe(rt, key, item, &info))
        return 0;
    const std::string procedure = std::string(info.name) + "_" + event->method;
    // Up to the dialog, whose first member holds its module.
    void *dialog = item;
    for (int depth = 0; depth < kMaxItemDepth; ++depth) {
        ZsrtObjectInfo up{};
        Ask(rt, key, ZSRT_REQ_PARENT, reinterpret_cast<intptr_t>(dialog), &up);
        if (!up.object)
            break;
        dialog = up.object;
    }
    ZsrtObjectInfo first{};
    Ask(rt, key, ZSRT_REQ_FIRST_CHILD, reinterpret_cast<intptr_t>(dialog), &first);
    if (!first.object)
        return 0;
    Document &doc = DocumentOf(rt, key);
    if (!doc.modules.count(first.object))
        LoadObject(rt, key, first.object, false);
    ObjectModule &om = doc.modules[first.object];
    const int32_t id = om.module ? ZsFindProcedure(om.module, procedure.c_str()) : -1;
    EditorJournal("event " + procedure + (id >= 0 ? " runs" : " has no handler"));
    if (id < 0)
        return 0;
    ZsProcedureInfo p{};
    ZsProcedureInfoAt(om.module, id, &p);
    std::vector<ZsValue> values(p.param_count);
    for (size_t i = 0; i < values.size() && i < event->count; ++i)
        values[i] = event->values[i];
    // The run belongs to what runs now (the script that showed the dialog):
    // the program resolves names from its objects, never from the editor's.
    RunProcedure(rt, key, rt->running_object, om, id, values.data(), static_cast<uint16_t>(values.size()));
    return 0;
}

IdeSide *Side(ZsRuntime *rt) {
    auto it = TheSides().by_runtime.find(rt);
    return it == TheSides().by_runtime.end() ? nullptr : it->second.get();
}

void IdeCreated(ZsRuntime *rt, HWND frame) { MakeSide(rt)->frame = frame; }

void IdeStart(ZsRuntime *rt) {
    IdeSide *s = Side(rt);
    if (s && OnFrameThread(s))
        Connect(s);
}

void IdeDocumentLoaded(ZsRuntime *rt, void *key) {
    IdeSide *s = Side(rt);
    if (!s)
        return;
    if (OnFrameThread(s))
        Connect(s);
    if (!s->editor || s->documents.count(key))
        return;
    const int32_t answer = EditorOps(s->editor)->openDocument(s->editor, key);
    EditorJournal("slot 1 " + std::to_string(answer));
    if (answer != IDE_OK)
        return;
    s->documents.insert(key);
    // The editor's items (its dialogs, their modules and controls) came
    // with the document's dialogs: their modules are read now.
    Document &doc = DocumentOf(rt, key);
    const std::vector<void *> objects = doc.objects;
    for (void *o : objects) {
        if (!doc.modules.count(o))
            LoadObject(rt, key, o, false);
    }
    // Looking for the registry module binds the document: the editor
    // declares its dialogs as script globals.
    IdeHostCallback cell = IdeHostCell(&s->host);
    if (cell)
        cell(&s->host, key, IDE_REQ_FIND_BY_NAME, reinterpret_cast<intptr_t>(kRegistryModule), nullptr);
    BuildRegistry(s, key);
}

void IdeDocumentClosed(ZsRuntime *rt, void *key) {
    IdeSide *s = Side(rt);
    if (!s || !s->editor || !s->documents.erase(key))
        return;
    DropRegistry(s, key);
    const int32_t answer = EditorOps(s->editor)->closeDocument(s->editor, key);
    EditorJournal("slot 2 " + std::to_string(answer));
    s->current.erase(key);
}

void IdeEnd(ZsRuntime *rt) {
    IdeSide *s = Side(rt);
    if (!s)
        return;
    if (s->editor) {
        EditorOps(s->editor)->disconnect(s->editor);
        EditorJournal("slot 0");
    }
    s->editor = nullptr;
    while (!s->registries.empty())
        DropRegistry(s, s->registries.begin()->first);
    // Streams the editor left open go back to the host.
    for (auto &[handle, st] : s->streams)
        Ask(rt, st.key, ZSRT_REQ_CLOSE_STREAM, reinterpret_cast<intptr_t>(st.entry), nullptr);
    s->streams.clear();
    // The editor's library stays loaded: the classes it made live as long
    // as the process.
    Sides &all = TheSides();
    for (auto it = all.by_object.begin(); it != all.by_object.end();)
        it = it->second == s ? all.by_object.erase(it) : std::next(it);
    all.by_runtime.erase(rt);
}

bool IdeAsk(ZsRuntime *rt, void *key, uint32_t request, intptr_t argument, void *record, int32_t *answer) {
    IdeSide *s = Side(rt);
    if (!s || !s->editor)
        return false;
    IdeHostCallback cell = IdeHostCell(&s->host);
    *answer = cell ? cell(&s->host, key, request, argument, record) : 0;
    return true;
}

} // namespace zvsrt31

// For tests only: the document site a runtime gives its editor (null when
// the runtime has no IDE side).
KST_API IdeDocumentSite *ZsrtTestIdeSite(ZsRuntime *rt) {
    zvsrt31::IdeSide *s = zvsrt31::Side(rt);
    return s ? &s->site : nullptr;
}
