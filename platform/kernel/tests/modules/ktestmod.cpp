// A plug-in for the module loader's tests: entries by name and by ordinal,
// an attach/detach journal, and a resource image.
//
// Attach and detach append a line to "ktestmod.log" in the temporary
// directory; attach fails when "ktestmod.fail" exists there.
#include <cstdio>
#include <string>

#include "platform/kernel/dirs.h"
#include "platform/kernel/module.h"

namespace {

void Journal(const char *line) {
    std::string path = KstTempDir() + "/ktestmod.log";
    if (FILE *f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}

int Twice(int x) { return 2 * x; }

const uint8_t kImage[] = {'K', 'S', 'T', 'R', 1, 2, 3};

} // namespace

KST_API int KtAdd(int a, int b) { return a + b; }

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        std::string fail = KstTempDir() + "/ktestmod.fail";
        if (FILE *f = std::fopen(fail.c_str(), "r")) {
            std::fclose(f);
            Journal("attach-refused");
            return FALSE;
        }
        Journal("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        Journal("detach");
    }
    return TRUE;
}

KST_MODULE_ORDINALS({1, "KtAdd", reinterpret_cast<void *>(&KtAdd)}, {7, "KtTwice", reinterpret_cast<void *>(&Twice)});

extern "C" KST_EXPORT void kst_module_resource_image(const uint8_t **data, size_t *size) {
    *data = kImage;
    *size = sizeof kImage;
}
