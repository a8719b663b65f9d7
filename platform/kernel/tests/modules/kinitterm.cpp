// A plug-in with the native load entry _DLL_InitTerm beside a DllMain: the
// loader calls _DLL_InitTerm alone. Each call appends a line to
// "kinitterm.log" in the temporary directory; the load fails when
// "kinitterm.fail" exists there.
#include <cstdio>
#include <string>

#include "platform/kernel/dirs.h"
#include "platform/kernel/module.h"

namespace {

void Journal(const std::string &line) {
    std::string path = KstTempDir() + "/kinitterm.log";
    if (FILE *f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

} // namespace

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    Journal("dllmain");
    return TRUE;
}

KST_API uint32_t _DLL_InitTerm(HMODULE, uint32_t flag) {
    std::string fail = KstTempDir() + "/kinitterm.fail";
    if (FILE *f = std::fopen(fail.c_str(), "r")) {
        std::fclose(f);
        Journal("initterm-refused " + std::to_string(flag));
        return 0;
    }
    Journal("initterm " + std::to_string(flag));
    return 1;
}
