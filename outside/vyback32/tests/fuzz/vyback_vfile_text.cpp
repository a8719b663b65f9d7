// Fuzz target: descriptor texts (as the recent-file list brings them from
// the registry) and raw descriptor blocks. Byte 0 chooses: even, the rest
// is a text set into a descriptor whose parts are then read and changed;
// odd, the rest is taken as a descriptor's block.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kernel/memory.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kParts[] = {RS_PART_PATH,   RS_PART_DRIVE,     RS_PART_DIRECTORY, RS_PART_NAME,  RS_PART_EXTENSION,
                               RS_PART_SERVER, RS_PART_ARGUMENTS, RS_PART_DISPLAY,   RS_PART_TITLE, RS_PART_LAST + 1};

void ReadAll(const VIRTUALFILE *vf) {
    for (uint32_t part : kParts) {
        LPCSTR p = RsGetNamePart(vf, part);
        if (p && p != RS_PART_ERROR && strlen(p) >= RS_PATH_SIZE)
            __builtin_trap();
    }
    char text[RS_PATH_SIZE];
    RsGetFileNameText(vf, text, sizeof text);
    RsGetFileFullName(vf, 1, text);
    int32_t flag = 0;
    RsIsDatabaseFile(vf, &flag);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    VIRTUALFILE vf{RS_VF_KIND, HGLOBAL{}, 0};
    if (data[0] % 2 == 0) {
        std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
        text = text.c_str(); // a text ends at its first zero
        if (RsSetFileNameText(&vf, nullptr, text.c_str())) {
            ReadAll(&vf);
            RsSetNamePart(&vf, RS_PART_EXTENSION, "AL4");
            RsSetNamePart(&vf, RS_PART_DIRECTORY, text.c_str());
            RsSetNamePart(&vf, RS_PART_NAME, text.c_str());
            RsSetNamePart(&vf, RS_PART_DRIVE, nullptr);
            ReadAll(&vf);
        }
    } else {
        // An exact copy: a read past the block lands outside it.
        vf.data = GlobalAlloc(GMEM_MOVEABLE, size - 1 ? size - 1 : 1);
        void *at = vf.data ? GlobalLock(vf.data) : nullptr;
        if (at) {
            memcpy(at, data + 1, size - 1);
            vf.size = static_cast<uint32_t>(size - 1);
            ReadAll(&vf);
        }
    }
    RsReleaseFileName(&vf);
    PlClearError();
    return 0;
}
