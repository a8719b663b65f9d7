#include "kestrane/shell/resources.h"

#include <cstring>
#include <mutex>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "platform/base/byteio.h"
#include "platform/fw/string.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"

FW_IMPLEMENT_RUNTIME_CLASS(ARCData, FwObject, 1, FW_CREATABLE(ARCData))
FW_IMPLEMENT_RUNTIME_CLASS(AAssistantRes, ARCData, 1, FW_CREATABLE(AAssistantRes))

namespace {

struct LanguageState {
    std::mutex lock;
    std::string programCode = "EN";
    std::string languageCode = "ENU";
    std::string codeText = "EN";
};

LanguageState &Lang() {
    static LanguageState s;
    return s;
}

UINT TextId(int32_t id) { return static_cast<UINT>(id) & 0xFFFFu; }

} // namespace

void SetLanguageCodes(const char *programCode, const char *languageCode, const char *codeText) {
    LanguageState &s = Lang();
    std::lock_guard<std::mutex> guard(s.lock);
    if (programCode)
        s.programCode = programCode;
    if (languageCode)
        s.languageCode = languageCode;
    if (codeText)
        s.codeText = codeText;
}

const char *ProgramLanguageCode() { return Lang().programCode.c_str(); }
const char *LanguageCode() { return Lang().languageCode.c_str(); }
const char *LanguageCodeText() { return Lang().codeText.c_str(); }

HMODULE LoadLanguageModule() {
    std::string name = std::string("KESTRANE") + ProgramLanguageCode() + ".DLL";
    HMODULE module = LoadLibraryA(name.c_str());
    if (!module)
        return nullptr;
    FreeLanguageModule();
    AppState().languageModule = module;
    FwSetResourceModule(module);
    return module;
}

void FreeLanguageModule() {
    HMODULE module = AppState().languageModule;
    if (!module)
        return;
    AppState().languageModule = nullptr;
    FwSetResourceModule(nullptr);
    FreeLibrary(module);
}

int LoadTextQuiet(int32_t id, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    HMODULE module = AppState().languageModule;
    if (!module)
        return 0;
    int cap = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    int n = LoadStringA(module, TextId(id), buffer, cap);
    if (n <= 0) {
        buffer[0] = 0;
        return 0;
    }
    return n;
}

std::string LoadTextString(int32_t id) {
    char buffer[1024];
    return LoadTextQuiet(id, buffer, sizeof buffer) > 0 ? std::string(buffer) : std::string();
}

int LoadResString(int32_t id, char *buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    int n = LoadTextQuiet(id, buffer, static_cast<size_t>(size));
    if (n == 0)
        ShowInternalError(id);
    return n;
}

int LoadLanguageString(int32_t id, char *buffer, int size) { return LoadResString(id, buffer, size); }

int LoadStringWithListSeparator(int32_t id, char *buffer, int size) {
    int n = LoadResString(id, buffer, size);
    if (n <= 0)
        return 0;
    char sep[8];
    if (LoadTextQuiet(IDS_ARG_SEPARATOR, sep, sizeof sep) > 0 && sep[0]) {
        char list = IntlListSeparator();
        for (int i = 0; i < n; ++i) {
            if (buffer[i] == sep[0])
                buffer[i] = list;
        }
    }
    return n;
}

// ---- ARCData --------------------------------------------------------------

ARCData::ARCData(int32_t id, int32_t type) {
    HMODULE module = AppState().languageModule;
    if (module)
        found_ = FindResourceA(module, MAKEINTRESOURCEA(TextId(id)), MAKEINTRESOURCEA(TextId(type)));
}

ARCData::~ARCData() { Release(); }

void ARCData::Release() {
    // Resources live as long as their module: nothing to unlock.
    data_ = nullptr;
    position_ = nullptr;
    size_ = 0;
}

void ARCData::Find(int32_t id, int32_t type) {
    Release();
    found_ = nullptr;
    HMODULE module = AppState().languageModule;
    if (module)
        found_ = FindResourceA(module, MAKEINTRESOURCEA(TextId(id)), MAKEINTRESOURCEA(TextId(type)));
    if (!found_)
        FwThrowResourceException();
    Load();
}

void ARCData::Find(const char *name, int32_t type) {
    Release();
    found_ = nullptr;
    HMODULE module = AppState().languageModule;
    if (module && name)
        found_ = FindResourceA(module, name, MAKEINTRESOURCEA(TextId(type)));
    if (!found_)
        FwThrowResourceException();
    Load();
}

void ARCData::Load() {
    Release();
    HMODULE module = AppState().languageModule;
    HGLOBAL loaded = found_ ? LoadResource(module, found_) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        FwThrowResourceException();
    data_ = static_cast<const uint8_t *>(data);
    position_ = data_;
    size_ = SizeofResource(module, found_);
}

void ARCData::SetPosition(const uint8_t *position) {
    if (!data_ || position < data_ || position > data_ + size_)
        ThrowBoundaryException();
    position_ = position;
}

int16_t AAssistantRes::Word(int n) const {
    size_t offset = 30 + 2 * static_cast<size_t>(n);
    if (n < 0 || !data_ || offset + 2 > size_)
        ThrowBoundaryException();
    return static_cast<int16_t>(kst::LoadLE16(data_ + offset));
}
