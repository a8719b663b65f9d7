// DBVRD stand-in: the variables of a call record listed in one dialog, a
// label and an entry field each, OK and Cancel below them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dbvrd/dbvrd.h"
#include "platform/base/api.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

enum : uint16_t { kClassButton = 0x80, kClassEdit = 0x81, kClassStatic = 0x82 };
// Controls: the label of entry i is kFirstLabel + i, its field kFirstEdit + i.
constexpr uint16_t kFirstLabel = 200, kFirstEdit = 600;
constexpr int32_t kMostShown = 300;
constexpr int kWidth = 220, kRow = 12, kGap = 4, kLabelWidth = 80;

struct Item {
    uint16_t ordinal;
    std::string text;
    uint16_t id;
    uint32_t style;
    int x, y, width, height;
};

std::vector<uint8_t> TemplateBytes(const char *title, const std::vector<Item> &items, int height) {
    std::vector<uint8_t> t;
    auto u16 = [&t](uint16_t v) {
        t.push_back(uint8_t(v));
        t.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    };
    auto text = [&](const std::string &s) {
        for (char c : s)
            u16(uint8_t(c));
        u16(0);
    };
    u32(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    u32(0);
    u16(uint16_t(items.size()));
    for (int v : {0, 0, kWidth, height})
        u16(uint16_t(v));
    u16(0);
    u16(0);
    text(title);
    for (const Item &item : items) {
        while (t.size() % 4)
            t.push_back(0);
        u32(WS_CHILD | WS_VISIBLE | item.style);
        u32(0);
        for (int v : {item.x, item.y, item.width, item.height})
            u16(uint16_t(v));
        u16(item.id);
        u16(0xFFFF);
        u16(item.ordinal);
        text(item.text);
        u16(0);
    }
    return t;
}

VrdVariableList *g_list = nullptr;
int32_t g_shown = 0;

INT_PTR CALLBACK VariableDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        for (int32_t i = 0; i < g_shown; ++i)
            SetDlgItemTextA(dialog, kFirstEdit + i, g_list->entries[i].value);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            for (int32_t i = 0; i < g_shown; ++i)
                GetDlgItemTextA(dialog, kFirstEdit + i, g_list->entries[i].value, kVrdTextRoom);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

KST_API int32_t DoVrdVarResDlg(VrdCallRecord *call) {
    if (!call || !call->list || !call->list->entries || call->list->count <= 0 || g_list)
        return 0;
    VrdVariableList *list = call->list;
    const int32_t shown = std::min(std::min(call->count, list->count), kMostShown);
    std::vector<Item> items;
    int y = kGap;
    for (int32_t i = 0; i < shown; ++i) {
        list->entries[i].name[kVrdTextRoom - 1] = 0;
        items.push_back({kClassStatic, std::string("&") + list->entries[i].name, uint16_t(kFirstLabel + i), 0, kGap,
                         y + 2, kLabelWidth, kRow});
        items.push_back({kClassEdit, "", uint16_t(kFirstEdit + i), WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                         kGap * 2 + kLabelWidth, y, kWidth - kLabelWidth - kGap * 3, kRow});
        y += kRow + kGap;
    }
    items.push_back({kClassButton, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, kGap, y, 50, 14});
    items.push_back({kClassButton, "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, kGap * 2 + 50, y, 50, 14});
    const std::vector<uint8_t> bytes = TemplateBytes("Variables", items, y + 14 + kGap);
    g_list = list;
    g_shown = shown;
    const bool ok = DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), call->owner,
                                            VariableDialogProc, 0) == IDOK;
    g_list = nullptr;
    g_shown = 0;
    return ok ? 1 : 0;
}
