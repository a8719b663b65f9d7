// The extension's start and end, SetInternational, the entry record and the
// request callback through which the runtime has the 15 script classes
// registered and unregistered, and SOMInitModule.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "ide/controls/classes.h"
#include "ide/controls/module.h"
#include "ide/controls/units.h"
#include "zvscto31/zvscto31.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "zscript/engine.h"

namespace zorva {

namespace {

constexpr char kRepository[] = "zvscto31.ir";
constexpr char kRepositoryClass[] = "ZorvaBaseObject";
constexpr char kLanguageTemplate[] = "zsco31en.dll";
constexpr uint32_t kLanguagePosition = 7; // 1-based: where "en" stands
constexpr char kDefaultLanguage[] = "EN";
constexpr uint32_t kFlagLoad = 0;
constexpr uint32_t kFlagUnload = 1;

// The script classes in the order requests 2 and 3 walk them.
SOMClass *(*const kValueClasses[])(int32_t, int32_t) = {&StdFontNewClass, &ZorvaControlsNewClass};
SOMClass *(*const kScriptClasses[])(int32_t, int32_t) = {
    &ZorvaDialogNewClass,     &ZorvaButtonNewClass,  &ZorvaCommandButtonNewClass, &ZorvaOptionButtonNewClass,
    &ZorvaCheckBoxNewClass,   &ZorvaTextBoxNewClass, &ZorvaComboBoxNewClass,      &ZorvaFrameNewClass,
    &ZorvaListBoxNewClass,    &ZorvaLabelNewClass,   &ZorvaProgressBarNewClass,   &ZorvaSliderNewClass,
    &ZorvaSpinButtonNewClass, &ZorvaImageNewClass,   &ZorvaWrapperNewClass,
};

SOMClass *ScriptClass(size_t i) {
    bool dialog = kScriptClasses[i] == &ZorvaDialogNewClass;
    return kScriptClasses[i](0, dialog ? 0 : 8);
}

int32_t Register(ZsxInstanceRecord *instance) {
    if (!instance || !instance->runtime || !instance->runtime->service)
        return ZS_STATUS_BAD_ARGUMENT;
    ZsxServiceObject *service = instance->runtime->service;
    // Errors never jump here: the runtime writes what it reports into the
    // frame, and the frame's code becomes the answer.
    ZsxErrorFrame frame{};
    service->ops->install_frame(service, &frame);
    for (size_t i = 0; i < std::size(kScriptClasses); ++i)
        ZSSOMRegisterClass(instance, ScriptClass(i), 0);
    // Objects that properties hand out: a control's font, a dialog's
    // collection.
    for (SOMClass *(*make)(int32_t, int32_t) : kValueClasses)
        ZSSOMRegisterClass(instance, make(0, 0), 0);
    if (frame.error != 0) {
        service->ops->acknowledge(service);
        return frame.error;
    }
    service->ops->remove_frame(service, &frame);
    return 0;
}

int32_t Unregister(ZsxInstanceRecord *instance) {
    for (SOMClass *(*make)(int32_t, int32_t) : kValueClasses)
        ZSSOMUnregisterClass(instance, make(0, 0));
    for (size_t i = 0; i < std::size(kScriptClasses); ++i)
        ZSSOMUnregisterClass(instance, ScriptClass(i));
    return 0;
}

int32_t Request(uint32_t request, intptr_t parameter) {
    switch (request) {
    case ZORVA_REQ_SUPPORTED:
        switch (static_cast<uint32_t>(parameter)) {
        case ZORVA_REQ_SUPPORTED:
        case ZORVA_REQ_VERSION:
        case ZORVA_REQ_REGISTER:
        case ZORVA_REQ_UNREGISTER:
        case ZORVA_REQ_IDLE:
        case ZORVA_REQ_EXTENDED:
            return 0;
        default:
            return 2;
        }
    case ZORVA_REQ_VERSION:
        if (auto *record = reinterpret_cast<ZsxEntryRecordV2 *>(parameter))
            record->version = ZORVA_REQUEST_VERSION;
        return 0;
    case ZORVA_REQ_REGISTER:
        return Register(reinterpret_cast<ZsxInstanceRecord *>(parameter));
    case ZORVA_REQ_UNREGISTER:
        return Unregister(reinterpret_cast<ZsxInstanceRecord *>(parameter));
    case ZORVA_REQ_IDLE:
        return 0;
    default:
        return -1;
    }
}

} // namespace

ModuleState &Module() {
    static ModuleState *state = new ModuleState;
    return *state;
}

} // namespace zorva

using namespace zorva;

// The library's initialisation and termination (flag 0 load, 1 unload).
KST_API ULONG _DLL_InitTerm(HMODULE handle, ULONG flag) {
    ModuleState &m = Module();
    if (flag == kFlagLoad) {
        IZvoco30TraceExceptions = 0;
        m.handle = handle;
        m.module_library = std::make_unique<IDynamicLibrary>(handle);
        if (!ZSSOMRegisterRepository(kRepositoryClass, kRepository))
            return 0;
        SetInternational(kDefaultLanguage);
        ReadScreenMetrics(nullptr);
        return 1;
    }
    if (flag == kFlagUnload) {
        m.module_library.reset();
        m.language = nullptr;
        m.languages.clear();
        return 1;
    }
    return 0;
}

KST_API uint8_t SetInternational(const char *language) {
    ModuleState &m = Module();
    m.language = nullptr;
    if (!language || std::strlen(language) != 2)
        return 0;
    IString name(kLanguageTemplate);
    name.overlayWith(IString(language), kLanguagePosition, ' ');
    try {
        m.languages.push_back(std::make_unique<IDynamicLibrary>(name.c_str()));
        m.language = m.languages.back().get();
    } catch (const IException &) {
        try {
            if (m.module_library) {
                IString path = m.module_library->fileName();
                uint32_t cut = path.lastIndexOf('\\');
                cut = std::max(cut, path.lastIndexOf('/'));
                path.remove(cut + 1);
                path += name;
                m.languages.push_back(std::make_unique<IDynamicLibrary>(path.c_str()));
                m.language = m.languages.back().get();
            }
        } catch (const IException &) {
        }
    }
    return m.language ? 1 : 0;
}

KST_API HMODULE ZorvaLanguageModule(void) { return Module().language ? Module().language->handle() : nullptr; }

KST_API ZsxEntryRecordV2 *ZSXEntryPoint(ZsxEntryRecordV2 *record) {
    if (record) {
        record->version = ZORVA_ENTRY_VERSION;
        record->proc = &Request;
    }
    return record;
}

KST_API SOMClass *SOMInitModule(int32_t, int32_t, const char *) {
    ModuleState &m = Module();
    if (m.first_call == 0)
        return nullptr;
    SOMClass *last = CreateAllClasses();
    m.first_call = 0;
    return last;
}
