// The graphics library's start-up and configuration as the chart engine
// uses them.
#include <cstring>

#include "chart/host/activation.h"
#include "chart/core/engine.h"
#include "platform/res/resource.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_startup.h"

namespace {
constexpr int kFaceBytes = 33; // 32 characters and the terminator
constexpr int32_t kDefaultSize = 10;
constexpr const char *kCharacterSetName = "default_character_set";
constexpr const char *kCharacterSetType = "RT_RCDATA";
} // namespace

// The graphics library's chart-facing start and end.
int32_t chGraphicsStart(void) { return WGLSInit(); }
void chGraphicsEnd(void) { WGLSTerm(); }

int32_t chConfigureGraphics(int32_t acquire) {
    ChtModuleState &m = chModule();
    int32_t result = 0;
    if (acquire == 1) {
        if (m.graphics_config_count <= 0) {
            char face[kFaceBytes] = "";
            chLoadResString(CHT_STR_DEFAULT_FACE, face, sizeof face);
            // The character set is read for the configuration record; the
            // graphics library's record has no field for it yet.
            uint8_t character_set = 0;
            if (m.language_library) {
                HRSRC info = FindResourceA(m.language_library, kCharacterSetName, kCharacterSetType);
                if (info && SizeofResource(m.language_library, info) >= 1) {
                    HGLOBAL data = LoadResource(m.language_library, info);
                    if (const void *p = data ? LockResource(data) : nullptr)
                        std::memcpy(&character_set, p, 1);
                }
            }
            (void)character_set;
            WGLConfig config = {};
            config.flags = WGL_CFG_FACE | WGL_CFG_SIZE;
            config.default_face = face;
            config.default_size = kDefaultSize;
            config.option1 = -1;
            config.option2 = -1;
            result = WGLConfigure(&config);
            m.graphics_config_count = 0;
        }
        m.graphics_config_count += 1;
    } else if (acquire == 0 && m.graphics_config_count > 0) {
        m.graphics_config_count -= 1;
    }
    return result;
}
