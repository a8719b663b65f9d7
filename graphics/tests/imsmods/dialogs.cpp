// Test dialog library ("ISGPI2"): a progress dialog that only logs.
#include <string>

#include "imslog.h"
#include "platform/kernel/module.h"
#include "zglo11/zglo11_import.h"

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    ImsTestLog().push_back(reason == DLL_PROCESS_ATTACH ? "ISGPI2 attach" : "ISGPI2 detach");
    return TRUE;
}

KST_API uint64_t WINAPI CreatePMIDialog(int32_t kind, const char *title, const char *file, int32_t, int32_t version,
                                        int32_t) {
    ImsTestLog().push_back("CreatePMIDialog " + std::to_string(kind) + " " + title + " v" + std::to_string(version) +
                           (file && *file ? " file" : " nofile"));
    return kImsTestDialog;
}

KST_API int32_t WINAPI GetSet_DialogStatus(uint64_t dialog, int32_t percent) {
    ImsTestLog().push_back(std::string("GetSet_DialogStatus ") + (dialog == kImsTestDialog ? "dialog " : "other ") +
                           std::to_string(percent));
    return 0;
}

KST_API void WINAPI DestroyPMIDialog(uint64_t dialog) {
    ImsTestLog().push_back(dialog == kImsTestDialog ? "DestroyPMIDialog" : "DestroyPMIDialog other");
}
