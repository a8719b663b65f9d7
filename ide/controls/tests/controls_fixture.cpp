// Loading the extension for the tests.
#include "ide/controls/tests/controls_fixture.h"

#include <cstring>

#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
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

} // namespace controls_test
