// Picture import through the outside filter modules: the dialog library, the
// format filter and the metafile translator are loaded, set up and called
// in a fixed order, and released last-made first on every path.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kernel/module.h"
#include "platform/pm/module.h"
#include "zglo11/zglo11_import.h"

namespace {

constexpr size_t kTitleFirst = 2; // the third character of the filter's name
constexpr size_t kTitleLetters = 3;
constexpr const char *kTitleSuffix = " Import";
constexpr int32_t kMissingEntry = 1; // the result when the filter or translator lacks its entry
constexpr int32_t kDialogKind = 1;

template <typename Fn> Fn Entry(HMODULE module, const char *name) {
    return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
}

// A module by name: the name is cut at its first "." (".DLL" and all) and
// loaded by module name; null when the system refuses.
HMODULE LoadByName(const char *name) {
    if (!name)
        return nullptr;
    std::string module(name);
    const size_t dot = module.find('.');
    if (dot != std::string::npos)
        module.resize(dot);
    if (module.empty())
        return nullptr;
    HMODULE h = nullptr;
    if (DosLoadModule(nullptr, 0, module.c_str(), &h) != NO_ERROR)
        return nullptr;
    return h;
}

// What one import made, released in the reverse order of making.
struct Made {
    HMODULE dialogs, filter, translator;
    uint64_t filter_setup = 0, translator_setup = 0;

    ~Made() {
        if (translator_setup)
            if (auto destroy = Entry<ImsDestroySetupFn>(translator, "DestroySetup"))
                destroy(translator_setup);
        if (filter_setup)
            if (auto destroy = Entry<ImsDestroySetupFn>(filter, "DestroySetup"))
                destroy(filter_setup);
        for (HMODULE m : {translator, filter, dialogs})
            if (m)
                DosFreeModule(m);
    }
};

uint64_t Address(const void *p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

} // namespace

ZGL_API void imsImportTitle(const char *filter, char *title) {
    if (!title)
        return;
    std::string text;
    const size_t length = filter ? std::strlen(filter) : 0;
    if (length > kTitleFirst)
        text.assign(filter + kTitleFirst, std::min(kTitleLetters, length - kTitleFirst));
    text += kTitleSuffix;
    std::memcpy(title, text.c_str(), text.size() + 1); // at most 3 + 7 + 1 < IMS_TITLE_SIZE
}

ZGL_API int32_t imsImportToWMF(const char *filter, const char *picture, const char *translator, const char *target,
                               int32_t *frame) {
    Made made{};
    made.dialogs = LoadByName(IMS_DIALOG_LIBRARY);
    if (!made.dialogs)
        return 0;
    made.filter = LoadByName(filter);
    if (!made.filter)
        return 0;
    made.translator = LoadByName(translator);
    if (!made.translator)
        return 0;

    auto filter_create = Entry<ImsCreateSetupFn>(made.filter, "CreateSetup");
    made.filter_setup = filter_create ? filter_create(0, 0, 0, 0) : 0;
    if (!made.filter_setup)
        return 0;
    auto translator_create = Entry<ImsCreateSetupFn>(made.translator, "CreateSetup");
    made.translator_setup = translator_create ? translator_create(0, 0, 0, 0) : 0;
    if (!made.translator_setup)
        return 0;

    char title[IMS_TITLE_SIZE];
    imsImportTitle(filter, title);
    auto get_version = Entry<ImsGetFilterVersionFn>(made.filter, "IMSGetFilterVersion");
    const int32_t version = get_version ? get_version() : 0;

    auto create_dialog = Entry<ImsCreateDialogFn>(made.dialogs, "CreatePMIDialog");
    auto dialog_status = Entry<ImsDialogStatusFn>(made.dialogs, "GetSet_DialogStatus");
    auto destroy_dialog = Entry<ImsDestroyDialogFn>(made.dialogs, "DestroyPMIDialog");
    const uint64_t dialog = create_dialog ? create_dialog(kDialogKind, title, picture, 0, version, 0) : 0;

    static const char kEmpty[] = "";
    char texts[IMS_IMPORT_TEXTS][1] = {};
    ImsStatusBlock status{};
    status.dialog = dialog;
    status.dialog_status = reinterpret_cast<uintptr_t>(dialog_status);
    uint8_t status_bytes[IMS_STATUS_BLOCK_SIZE];
    ImsImportBlock import{};
    import.filter_setup = made.filter_setup;
    import.translator_setup = made.translator_setup;
    for (size_t i = 0; i < IMS_IMPORT_TEXTS; ++i)
        import.texts[i] = Address(texts[i]);
    import.status = Address(status_bytes);
    uint8_t import_bytes[IMS_IMPORT_BLOCK_SIZE];
    imsEncodeImportBlock(&import, import_bytes);

    int32_t result = kMissingEntry;
    auto import_file = Entry<ImsImportFileFn>(made.filter, "ImportFile");
    auto output = Entry<ImsOutputFn>(made.translator, "dd_entry");
    if (import_file && output) {
        status.output = reinterpret_cast<uintptr_t>(output);
        imsEncodeStatusBlock(&status, status_bytes);
        result = import_file(0, kEmpty, target, picture, import_bytes);
    } else {
        imsEncodeStatusBlock(&status, status_bytes);
    }

    if (dialog && destroy_dialog)
        destroy_dialog(dialog);
    if (frame) {
        ImsStatusBlock written{};
        imsDecodeStatusBlock(status_bytes, sizeof status_bytes, &written);
        for (size_t i = 0; i < IMS_FRAME_VALUES; ++i)
            frame[i] = written.frame[i];
        if (frame[IMS_FRAME_UNITS] == 0)
            frame[IMS_FRAME_UNITS] = IMS_DEFAULT_UNITS_PER_INCH;
    }
    return result;
}
