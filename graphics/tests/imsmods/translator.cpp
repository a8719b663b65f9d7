// Test metafile translator ("EMWMF2"): its output entry writes the bits it is
// given as a metafile file, behind a placeable header unless told not to.
#include <fstream>

#include "imslog.h"
#include "platform/base/byteio.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "zglo11/zglo11_import.h"

KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    ImsTestLog().push_back(reason == DLL_PROCESS_ATTACH ? "EMWMF2 attach" : "EMWMF2 detach");
    return TRUE;
}

KST_API uint64_t WINAPI CreateSetup(int32_t, int32_t, int32_t, int32_t) {
    ImsTestLog().push_back("EMWMF2 CreateSetup");
    return ImsTestSwitches().fail_translator_setup ? 0 : kImsTestTranslatorSetup;
}

KST_API void WINAPI DestroySetup(uint64_t setup) {
    ImsTestLog().push_back(setup == kImsTestTranslatorSetup ? "EMWMF2 DestroySetup" : "EMWMF2 DestroySetup other");
}

KST_API int32_t WINAPI dd_entry(const char *target, const uint8_t *bytes, uint32_t size) {
    ImsTestLog().push_back("EMWMF2 dd_entry");
    std::ofstream out(KstMapPath(target), std::ios::binary | std::ios::trunc);
    if (ImsTestSwitches().placeable) {
        uint8_t header[22] = {};
        kst::StoreLE32(header, KST_PLACEABLE_KEY);
        kst::StoreLE16(header + 10, 100); // right
        kst::StoreLE16(header + 12, 50);  // bottom
        kst::StoreLE16(header + 14, 1440);
        uint16_t sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= kst::LoadLE16(header + 2 * i);
        kst::StoreLE16(header + 20, ImsTestSwitches().bad_checksum ? static_cast<uint16_t>(sum ^ 1) : sum);
        out.write(reinterpret_cast<const char *>(header), sizeof header);
    }
    out.write(reinterpret_cast<const char *>(bytes), size);
    return out ? 0 : 1;
}
