// Strings of the language library and the message boxes built from them.
#include "chart/core/engine.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"

namespace {
constexpr int kMessageBytes = 512;
}

int32_t chLoadResString(uint32_t id, char *buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    ChtModuleState &m = chModule();
    if (!m.language_library)
        return 0;
    return LoadStringA(m.language_library, UINT(id), buffer, size);
}

void chMessageBoxStrings(uint32_t text_id, uint32_t caption_id, uint32_t style) {
    char text[kMessageBytes];
    char caption[kMessageBytes];
    chLoadResString(text_id, text, sizeof text);
    chLoadResString(caption_id, caption, sizeof caption);
    MessageBoxA(HWND(), text, caption, style);
}
