// Loading the extension for the tests.
#include "ide/controls/tests/controls_fixture.h"

#include <cstring>

#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/testkit/testkit.h"

namespace controls_test {

const Extension &LoadExtension() {
    static Extension ext;
    // A file already in the program directory is left alone: the loaded
    // library must not be rewritten under its mapping.
    for (const char *f : {"zvscto31.so", "zsco31en.res", "zvhlpo11.so"}) {
        if (GetFileAttributesA((testkit::ProgramDir() + "/" + f).c_str()) == INVALID_FILE_ATTRIBUTES)
            testkit::CopyFromBuild(f);
    }
    if (!ext.module) {
        ext.module = LoadLibraryA("ZVSCTO31.DLL");
        EXPECT_NE(ext.module, nullptr);
        if (!ext.module)
            return ext;
        auto bind = [](const char *name) { return GetProcAddress(ext.module, name); };
        ext.entry = reinterpret_cast<decltype(ext.entry)>(bind("ZSXEntryPoint"));
        ext.init_module = reinterpret_cast<decltype(ext.init_module)>(bind("SOMInitModule"));
        ext.set_international = reinterpret_cast<decltype(ext.set_international)>(bind("SetInternational"));
        ext.language_module = reinterpret_cast<decltype(ext.language_module)>(bind("ZorvaLanguageModule"));
        ext.raise = reinterpret_cast<decltype(ext.raise)>(bind("raiseScriptError"));
        ext.attach_view = reinterpret_cast<decltype(ext.attach_view)>(bind("ZorvaAttachView"));
    }
    return ext;
}

SOMClass *ClassOf(const char *name) {
    const Extension &ext = LoadExtension();
    auto fn = reinterpret_cast<SOMClass *(*)(int32_t, int32_t)>(
        GetProcAddress(ext.module, (std::string(name) + "NewClass").c_str()));
    return fn ? fn(0, 0) : nullptr;
}

int32_t TakeScriptError(Environment *ev) {
    auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
    int32_t code = info ? info->code : 0;
    constexpr int32_t kRecorded = 5, kFirstText = 13100, kFirstCode = 500, kTexts = 5;
    if (code == kRecorded && LoadExtension().language_module) {
        const std::string text = somExceptionId(ev) ? somExceptionId(ev) : "";
        for (int32_t i = 0; i < kTexts; ++i) {
            char buffer[512] = {};
            const int n = LoadStringA(LoadExtension().language_module(), static_cast<UINT>(kFirstText + i), buffer,
                                      sizeof buffer);
            if (n > 0 && text == std::string(buffer, static_cast<size_t>(n)))
                code = kFirstCode + i;
        }
    }
    somExceptionFree(ev);
    return code;
}

} // namespace controls_test
