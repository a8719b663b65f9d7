// The stand-in IDE of the editor's tests (dialog_fixture.h).
#include "ide/dialog/tests/dialog_fixture.h"

#include <cstdio>
#include <cstring>

#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"

extern "C" int32_t ZSDLGConnect(void *context, IdeHost *host, IdeDocumentSite *site, EditorInstance **result,
                                uint32_t flags);

namespace dialog_test {

namespace {

FakeIde *g_ide = nullptr;

std::string S(int64_t v) { return std::to_string(v); }
void Note(const std::string &line) {
    if (g_ide)
        g_ide->journal.lines.push_back(line);
}

// ---- Host ----
void EnableIde(IdeHost *, int32_t on) { Note("host 13 " + S(on)); }
void AfterRun(IdeHost *) { Note("host 15"); }
void BeforeRun(IdeHost *) { Note("host 16"); }
int32_t IsCurrent(IdeHost *, void *, void *item) { return g_ide && g_ide->current == item; }
void BeforeSave(IdeHost *, void *) { Note("host 18"); }
void SetCurrent(IdeHost *, void *, void *item) {
    Note("host 41");
    g_ide->current = item;
}
void *Current(IdeHost *, void *) { return g_ide->current; }
void Created(IdeHost *, void *, void *) { Note("host 43"); }
void Removed(IdeHost *, void *, void *) { Note("host 55"); }
int32_t Check(IdeHost *, void *, void *) { return 0; }
void Changed(IdeHost *, void *, void *, int32_t) { Note("host 60"); }
void Forgotten(IdeHost *, void *, void *) { Note("host 67"); }
int32_t OpenModule(IdeHost *, void *, const char *name, uint32_t *handle) {
    Note(std::string("host 101 ") + name);
    *handle = 7;
    return 0;
}
int32_t UseModule(IdeHost *, void *, const char *) { return 0; }
int32_t CloseModule(IdeHost *, void *, const char *) { return 0; }
const IdeHostOperations kHostOps = {&EnableIde,  &AfterRun,  &BeforeRun,  &IsCurrent, &BeforeSave,
                                    &SetCurrent, &Current,   &Created,    &Removed,   &Check,
                                    &Changed,    &Forgotten, &OpenModule, &UseModule, &CloseModule};

// ---- Engine ----
int32_t DeclareText(IdeEngine *, const uint16_t *text, uint16_t, int32_t, int32_t, uint32_t, int32_t, int32_t) {
    std::u16string t(reinterpret_cast<const char16_t *>(text));
    Note("engine 11 " + Narrow(t));
    return 0;
}
void ReportError(IdeEngine *, int32_t number, int32_t, int32_t, int32_t) { g_ide->errors.push_back(number); }
int32_t DeclareGlobal(IdeEngine *, const char *name, uint32_t number, uint32_t module) {
    char text[64];
    std::snprintf(text, sizeof text, " %X %u", number, module);
    Note(std::string("engine 118 ") + name + text);
    return 0;
}
const IdeEngineOperations kEngineOps = {&DeclareText, &ReportError, &DeclareGlobal};

// ---- Services ----
uint32_t AddRef(IdeProvider *) { return static_cast<uint32_t>(++g_ide->references); }
uint32_t Release(IdeProvider *) { return static_cast<uint32_t>(--g_ide->references); }
void MemoryEntry() {}
void (*FindEntry(IdeProvider *, const char *name, uint16_t value))(void) {
    Note(std::string("provider 29 ") + name + " " + S(value));
    return g_ide->memory_service ? &MemoryEntry : nullptr;
}
const IdeProviderOperations kProviderOps = {&AddRef, &Release, &FindEntry};

int32_t Prepare(IdePathService *, std::string *, int32_t, int32_t, int32_t *, int32_t *) { return 0; }
int32_t ReplaceName(IdePathService *, std::string *path, const char *file_name) {
    size_t cut = path->find_last_of("\\/");
    *path = (cut == std::string::npos ? std::string() : path->substr(0, cut + 1)) + file_name;
    return 0;
}
const IdePathOperations kPathOps = {&Prepare, &ReplaceName};

int32_t CompareNames(IdeNameComparer *, const char *a, const char *b) { return lstrcmpiA(a, b); }
const IdeNameComparerOperations kNameOps = {&CompareNames};

// Units 0x1C0-0x1FF stand for the bytes 0xC0-0xFF (see FromText).
char Byte(uint16_t u) {
    if (u >= 0x1C0 && u <= 0x1FF)
        return static_cast<char>(u - 0x100);
    return static_cast<char>(u < 256 ? u : '?');
}
int32_t ToText(IdeTextConverter *, const uint16_t *wide, char *destination, int32_t) {
    size_t i = 0;
    for (; wide[i]; ++i)
        destination[i] = Byte(wide[i]);
    destination[i] = 0;
    return 0;
}
int32_t ConvertName(IdeTextConverter *, const void *source, void *destination, int32_t wide, int32_t) {
    if (wide)
        return ToText(nullptr, static_cast<const uint16_t *>(source), static_cast<char *>(destination), 0);
    auto *s = static_cast<const char *>(source);
    auto *d = static_cast<uint16_t *>(destination);
    size_t i = 0;
    for (; s[i] && i < 63; ++i)
        d[i] = static_cast<uint8_t>(s[i]);
    d[i] = 0;
    return 0;
}
int32_t ToTextLimited(IdeTextConverter *, const uint16_t *wide, char *destination, uint32_t maximum, int32_t, int32_t) {
    size_t i = 0;
    for (; wide[i] && i + 1 < maximum; ++i)
        destination[i] = Byte(wide[i]);
    destination[i] = 0;
    return 0;
}
uint16_t Fold(uint16_t u) { return u >= 'a' && u <= 'z' ? static_cast<uint16_t>(u - 32) : u; }
int32_t CompareWide(IdeTextConverter *, const uint16_t *a, const uint16_t *b) {
    for (;; ++a, ++b) {
        if (Fold(*a) != Fold(*b))
            return Fold(*a) < Fold(*b) ? -1 : 1;
        if (!*a)
            return 0;
    }
}
void Upper(IdeTextConverter *, uint16_t *text) {
    for (; *text; ++text)
        *text = *text == 0xE9 ? 0xC9 : Fold(*text);
}
void Lower(IdeTextConverter *, uint16_t *text) {
    for (; *text; ++text)
        *text = *text == 0xC9 ? 0xE9 : (*text >= 'A' && *text <= 'Z' ? static_cast<uint16_t>(*text + 32) : *text);
}
// Bytes from 0xC0 up stand for units 0x100 higher, so that what goes
// through the converter shows.
uint32_t FromText(IdeTextConverter *, const char *text, uint16_t *destination, uint32_t maximum, int32_t) {
    uint32_t i = 0;
    for (; text[i] && i + 1 < maximum; ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        destination[i] = static_cast<uint16_t>(b >= 0xC0 ? b + 0x100 : b);
    }
    destination[i] = 0;
    return i;
}
uint32_t TextLength(IdeTextConverter *, const uint16_t *wide) {
    uint32_t n = 0;
    while (wide[n])
        ++n;
    return 3 * n;
}
const IdeTextConverterOperations kConverterOps = {&ToText, &ConvertName, &ToTextLimited, &CompareWide,
                                                  &Upper,  &Lower,       &FromText,      &TextLength};

// ---- Site ----
struct OpenStream {
    uint32_t number;
    bool write;
    size_t position = 0;
};
std::map<uint32_t, OpenStream> g_streams;
uint32_t g_next_stream = 1;

HWND Owner(IdeDocumentSite *, EditorInstance *, void *) { return HWND(); }
int32_t DocumentName(IdeDocumentSite *, EditorInstance *, void *, char *name) {
    std::strcpy(name, "Doc");
    return 0;
}
void ModalState(IdeDocumentSite *, EditorInstance *, int32_t on) { Note("site 4 " + S(on)); }
int32_t Fire(IdeDocumentSite *, EditorInstance *, int32_t event, void *, void *, uint32_t, intptr_t a1, intptr_t,
             intptr_t, intptr_t) {
    const auto *named = event == IDE_EVENT_NAMED ? reinterpret_cast<const IdeNamedEvent *>(a1) : nullptr;
    Note("site 5 " + S(event) + (named ? std::string(" ") + named->method : std::string()));
    return 7;
}
void FrameOpened(IdeDocumentSite *, EditorInstance *, void *) { Note("site 7"); }
void FrameClosed(IdeDocumentSite *, EditorInstance *, void *) { Note("site 8"); }
void FrameSaved(IdeDocumentSite *, EditorInstance *, void *) { Note("site 9"); }
int32_t RunDialog(IdeDocumentSite *, EditorInstance *, void *, uint32_t dialog, uint8_t mode) {
    Note("site 10 " + S(dialog) + " " + S(mode));
    return 0;
}
int32_t MayTestRun(IdeDocumentSite *, EditorInstance *, void *, uint32_t dialog) {
    Note("site 11 " + S(dialog));
    return 1;
}
void WindowOpened(IdeDocumentSite *, EditorInstance *, void *, uint32_t) { Note("site 12"); }
void ModalClosed(IdeDocumentSite *, EditorInstance *, void *, uint32_t) { Note("site 13"); }
void Added(IdeDocumentSite *, EditorInstance *, void *, uint32_t dialog, const char *name) {
    Note("site 14 " + S(dialog) + " " + name);
}
void Deleted(IdeDocumentSite *, EditorInstance *, void *, uint32_t dialog) { Note("site 15 " + S(dialog)); }
void DialogChanged(IdeDocumentSite *, EditorInstance *, void *, uint32_t dialog) { Note("site 16 " + S(dialog)); }
void Renamed(IdeDocumentSite *, EditorInstance *, void *, uint32_t dialog, const char *name) {
    Note("site 17 " + S(dialog) + " " + name);
}
void Activated(IdeDocumentSite *, EditorInstance *, void *, HWND, int32_t) { Note("site 18"); }
uint32_t OpenStored(IdeDocumentSite *, EditorInstance *, void *, uint32_t number, int32_t write, uint32_t) {
    if (!write && !g_ide->stored.count(number))
        return 0;
    if (write)
        g_ide->stored[number].clear();
    g_streams[g_next_stream] = OpenStream{number, write != 0};
    return g_next_stream++;
}
uint32_t WriteStored(IdeDocumentSite *, EditorInstance *, void *, uint32_t handle, const void *buffer, uint32_t size) {
    auto it = g_streams.find(handle);
    if (it == g_streams.end() || !it->second.write)
        return 0;
    g_ide->stored[it->second.number].append(static_cast<const char *>(buffer), size);
    return size;
}
uint32_t ReadStored(IdeDocumentSite *, EditorInstance *, void *, uint32_t handle, void *buffer, uint32_t size) {
    auto it = g_streams.find(handle);
    if (it == g_streams.end())
        return 0;
    const std::string &bytes = g_ide->stored[it->second.number];
    const size_t n = std::min<size_t>(size, bytes.size() - it->second.position);
    std::memcpy(buffer, bytes.data() + it->second.position, n);
    it->second.position += n;
    return static_cast<uint32_t>(n);
}
int32_t SeekStored(IdeDocumentSite *, EditorInstance *, void *, uint32_t handle, uint32_t offset) {
    auto it = g_streams.find(handle);
    if (it == g_streams.end())
        return 1;
    it->second.position = offset;
    return 0;
}
uint32_t SizeStored(IdeDocumentSite *, EditorInstance *, void *, uint32_t handle) {
    auto it = g_streams.find(handle);
    return it == g_streams.end() ? 0 : static_cast<uint32_t>(g_ide->stored[it->second.number].size());
}
int32_t CloseStored(IdeDocumentSite *, EditorInstance *, void *, uint32_t handle) {
    return g_streams.erase(handle) ? 0 : 1;
}
const IdeDocumentSiteOperations kSiteOps = {
    &Owner,      &DocumentName, &ModalState,  &Fire,       &FrameOpened, &FrameClosed,   &FrameSaved, &RunDialog,
    &MayTestRun, &WindowOpened, &ModalClosed, &Added,      &Deleted,     &DialogChanged, &Renamed,    &Activated,
    &OpenStored, &WriteStored,  &ReadStored,  &SeekStored, &SizeStored,  &CloseStored};

} // namespace

bool Journal::has(const std::string &line) const {
    for (const std::string &l : lines)
        if (l == line)
            return true;
    return false;
}

size_t Journal::count(const std::string &prefix) const {
    size_t n = 0;
    for (const std::string &l : lines)
        n += l.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

FakeIde::FakeIde() {
    g_ide = this;
    host.ops = &kHostOps;
    host.primary = &IdeCallback;
    host.engine = &engine;
    engine.ops = &kEngineOps;
    engine.services = &services;
    engine.callback = &IdeEngineCallback;
    std::strcpy(engine.language, "en");
    engine.charset = 1;
    services.provider = &provider;
    services.path = &path;
    services.names = &names;
    services.converter = &converter;
    provider.ops = &kProviderOps;
    path.ops = &kPathOps;
    names.ops = &kNameOps;
    converter.ops = &kConverterOps;
    site.ops = &kSiteOps;
    static int own[3];
    objects = {&own[0], &own[1], &own[2]};
}

FakeIde::~FakeIde() {
    if (g_ide == this)
        g_ide = nullptr;
}

FakeIde *IdeOf(IdeHost *) { return g_ide; }

int32_t FakeIde::IdeCallback(IdeHost *, void *, uint32_t request, intptr_t argument, void *result) {
    Note("ide " + S(request & 0xFF));
    auto *info = static_cast<ZsrtObjectInfo *>(result);
    const std::vector<void *> &o = g_ide->objects;
    switch (request & 0xFF) {
    case 1:
        if (info && !argument)
            info->object = o.back();
        return 0;
    case 2:
        for (size_t i = 0; info && i + 1 < o.size(); ++i)
            if (o[i] == reinterpret_cast<void *>(argument))
                info->object = o[i + 1];
        return 0;
    case IDE_REQ_DOCUMENT_INFO:
        if (info)
            info->object = o.front();
        return 0;
    default:
        return 5;
    }
}

int32_t FakeIde::IdeEngineCallback(IdeEngine *, uint16_t request, intptr_t, void *) {
    Note("ide engine " + S(request));
    return 3;
}

void InstallLanguage() {
    if (GetFileAttributesA((testkit::ProgramDir() + "/zsdo31en.res").c_str()) == INVALID_FILE_ATTRIBUTES)
        testkit::CopyFromBuild("zsdo31en.res");
}

EditorInstance *Connect(FakeIde &ide, uint32_t flags, int32_t *result) {
    InstallLanguage();
    static int context;
    EditorInstance *editor = nullptr;
    const int32_t r = ZSDLGConnect(&context, &ide.host, &ide.site, &editor, flags);
    if (result)
        *result = r;
    return editor;
}

std::u16string U(const char *text) { return zsdo::wideText(text); }

std::string Narrow(const std::u16string &text) {
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c < 256 ? c : '?');
    return out;
}

} // namespace dialog_test
