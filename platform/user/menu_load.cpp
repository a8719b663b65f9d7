// LoadMenuA: a MENU resource (platform/res/resformat.h) made into menus.
// Every count, length and nesting level is checked against the resource;
// a bad one refuses the whole menu.
#include <string>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/res/resformat.h"
#include "platform/res/resource.h"
#include "platform/user/menu.h"

namespace {

namespace fmt = kst::resfmt;

constexpr uint16_t kKnownFlags = fmt::kMenuGrayed | fmt::kMenuInactive | fmt::kMenuChecked | fmt::kMenuPopup |
                                 fmt::kMenuBarBreak | fmt::kMenuBreak | fmt::kMenuSeparator | fmt::kMenuHelp;

bool ReadLevel(kst::ByteReader &in, HMENU menu, uint32_t depth) {
    if (depth >= fmt::kMenuMaxDepth)
        return false;
    uint16_t count = 0;
    if (!in.U16(&count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t flags = 0, id = 0, len = 0;
        if (!in.U16(&flags) || !in.U16(&id) || !in.U16(&len) || (flags & ~kKnownFlags) || len > in.remaining())
            return false;
        std::string text(len, '\0');
        for (uint16_t k = 0; k < len; ++k) {
            uint8_t c = 0;
            in.U8(&c);
            text[k] = static_cast<char>(c);
        }
        UINT mf = flags & ~fmt::kMenuPopup;
        if (flags & fmt::kMenuPopup) {
            HMENU sub = CreatePopupMenu();
            if (!sub)
                return false;
            if (!ReadLevel(in, sub, depth + 1) || !AppendMenuA(menu, mf | MF_POPUP, sub.Value(), text.c_str())) {
                DestroyMenu(sub);
                return false;
            }
        } else if (flags & fmt::kMenuSeparator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!AppendMenuA(menu, mf, id, text.c_str())) {
            return false;
        }
    }
    return true;
}

} // namespace

HMENU KstUserMenuFromBytes(const void *data, size_t size) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HMENU();
    }
    kst::ByteReader in(data, size);
    HMENU menu = CreateMenu();
    if (!menu)
        return HMENU();
    if (!ReadLevel(in, menu, 0) || in.remaining() != 0) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return HMENU();
    }
    return menu;
}

HMENU LoadMenuA(HINSTANCE inst, LPCSTR name) {
    HRSRC r = FindResourceA(inst, name, RT_MENU);
    if (!r)
        return HMENU();
    HGLOBAL g = LoadResource(inst, r);
    const void *p = g ? LockResource(g) : nullptr;
    DWORD size = SizeofResource(inst, r);
    if (!p) {
        SetLastError(ERROR_INVALID_DATA);
        return HMENU();
    }
    return KstUserMenuFromBytes(p, size);
}
