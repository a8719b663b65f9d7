// Test format filter (built as "IMCG32" and "IMWMF2"): its "picture file"
// already holds standard metafile bits, which it hands to the translator's
// output entry found in the status block; then it writes its frame back.
#include <fstream>
#include <iterator>

#include "imslog.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "zglo11/zglo11_import.h"

namespace {
std::string Me() { return IMS_TEST_MODULE; }
} // namespace

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    ImsTestLog().push_back(Me() + (reason == DLL_PROCESS_ATTACH ? " attach" : " detach"));
    return TRUE;
}

KST_API uint64_t WINAPI CreateSetup(int32_t a, int32_t b, int32_t c, int32_t d) {
    ImsTestLog().push_back(Me() + " CreateSetup" + (a || b || c || d ? " args" : ""));
    return ImsTestSwitches().fail_filter_setup ? 0 : kImsTestFilterSetup;
}

KST_API void WINAPI DestroySetup(uint64_t setup) {
    ImsTestLog().push_back(Me() + " DestroySetup" + (setup == kImsTestFilterSetup ? "" : " other"));
}

KST_API int32_t WINAPI IMSGetFilterVersion(void) { return kImsTestFilterVersion; }

KST_API int32_t WINAPI ImportFile(int32_t, const char *, const char *target, const char *picture, uint8_t *block) {
    ImsImportBlock import{};
    ImsStatusBlock status{};
    uint8_t *status_bytes = nullptr;
    bool ok = imsDecodeImportBlock(block, IMS_IMPORT_BLOCK_SIZE, &import);
    if (ok) {
        status_bytes = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(import.status));
        ok = imsDecodeStatusBlock(status_bytes, IMS_STATUS_BLOCK_SIZE, &status);
    }
    for (uint64_t text : import.texts)
        ok = ok && text && *reinterpret_cast<const char *>(static_cast<uintptr_t>(text)) == '\0';
    ok = ok && import.filter_setup == kImsTestFilterSetup && import.translator_setup == kImsTestTranslatorSetup;
    ImsTestLog().push_back(Me() + " ImportFile" + (ok ? " blocks" : " bad blocks"));
    if (!ok || !status.output)
        return -1;
    if (status.dialog_status)
        reinterpret_cast<ImsDialogStatusFn>(static_cast<uintptr_t>(status.dialog_status))(status.dialog, 50);
    std::ifstream in(KstMapPath(picture), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto output = reinterpret_cast<ImsOutputFn>(static_cast<uintptr_t>(status.output));
    output(target, bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (int i = 0; i < IMS_FRAME_VALUES; ++i)
        status.frame[i] = ImsTestSwitches().frame[i];
    imsEncodeStatusBlock(&status, status_bytes);
    return ImsTestSwitches().import_result;
}
