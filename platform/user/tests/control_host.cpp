#include "control_host.h"

namespace usertest {

std::vector<int> HostLog::Codes(int id) const {
    std::vector<int> out;
    for (auto [i, c] : commands)
        if (i == id)
            out.push_back(c);
    return out;
}

HostLog &Host() {
    static HostLog log;
    return log;
}

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        Host().commands.emplace_back(LOWORD(wp), static_cast<int>(static_cast<int16_t>(HIWORD(wp))));
        return 0;
    case WM_DRAWITEM: {
        auto *di = reinterpret_cast<DRAWITEMSTRUCT *>(lp);
        Host().draws.push_back(*di);
        // Items draw as a bar as wide as their data, black when selected.
        RECT r = di->rcItem;
        FillRect(di->hDC, &r, GetSysColorBrush((di->itemState & ODS_SELECTED) ? COLOR_WINDOWTEXT : COLOR_WINDOW));
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto *mi = reinterpret_cast<MEASUREITEMSTRUCT *>(lp);
        Host().measures.push_back(*mi);
        if (mi->itemData)
            mi->itemHeight = static_cast<UINT>(mi->itemData);
        else
            mi->itemHeight = 18;
        return TRUE;
    }
    case WM_COMPAREITEM: {
        auto *ci = reinterpret_cast<COMPAREITEMSTRUCT *>(lp);
        ++Host().compares;
        return ci->itemData1 < ci->itemData2 ? -1 : ci->itemData1 > ci->itemData2 ? 1 : 0;
    }
    case WM_NOTIFY: {
        auto *hdr = reinterpret_cast<NMHDR *>(lp);
        Host().notify_codes.push_back(hdr->code);
        if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_INSERTITEM ||
            hdr->code == LVN_DELETEITEM)
            Host().list_notes.push_back(*reinterpret_cast<NMLISTVIEW *>(lp));
        return 0;
    }
    case WM_DELETEITEM:
        Host().deletes.push_back(*reinterpret_cast<DELETEITEMSTRUCT *>(lp));
        return TRUE;
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

} // namespace

HWND MakeHost(int w, int h) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.hbrBackground = HBRUSH::FromValue(COLOR_BTNFACE + 1);
        wc.lpszClassName = "CtlHost";
        RegisterClassA(&wc);
        registered = true;
    }
    Host().Clear();
    return CreateWindowExA(0, "CtlHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, w, h, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
}

HWND MakeControl(HWND host, const char *cls, const char *text, DWORD style, int id, int x, int y, int w, int h) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                             HMENU::FromValue(static_cast<uint32_t>(id)), HINSTANCE(), nullptr);
    static HFONT f = CreateFontA(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(f.Value()), FALSE);
    return c;
}

} // namespace usertest
