// The button bar's contents: the layout resource (type 10, records of four
// 16-bit words ended by a command of -1), read within the resource's size,
// and the image strip whose cells are widened to hold the labels.
#include <algorithm>
#include <vector>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/fw/exception.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/deferpos.h"
#include "platform/user/icon.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr size_t kRecordBytes = 8;
constexpr int16_t kEndRecord = -1;
constexpr DWORD kComboStyle = 0x10210242;
constexpr DWORD kRebuiltComboStyle = 0x10210252;
constexpr int kRebuiltSlotWidth = 250;

struct LayoutRecord {
    int16_t command, kind, hasImage, label;
};

int16_t Word(const uint8_t *p) { return int16_t(p[0] | p[1] << 8); }

// The records before the end record; false when the resource is missing
// or has no end record within its size.
bool ReadLayout(int32_t id, std::vector<LayoutRecord> *records) {
    ARCData data;
    try {
        data.Find(id, 10);
        data.Load();
    } catch (const FwResourceException &) {
        return false;
    }
    const size_t count = data.Size() / kRecordBytes;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *p = data.Data() + i * kRecordBytes;
        if (Word(p) == kEndRecord)
            return true;
        records->push_back(LayoutRecord{Word(p), Word(p + 2), Word(p + 4), Word(p + 6)});
    }
    return false;
}

HFONT MakeBarFont(int height, int weight) {
    if (GetSystemMetrics(SM_DBCSENABLED))
        return HFONT(GetStockObject(SYSTEM_FONT));
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = 0x22;
    LoadTextQuiet(IDS_BAR_LABEL_FACE, lf.lfFaceName, sizeof lf.lfFaceName);
    return CreateFontIndirectA(&lf);
}

} // namespace

// The builder shared by the first build and the rebuild after a colour
// change.
class GlyphBarLayoutBuilder {
  public:
    static int Build(AGlyphButtBar *bar, int32_t id, bool rebuild) {
        std::vector<LayoutRecord> records;
        if (!ReadLayout(id, &records)) {
            ShowMessageById(IDS_ACTION_LAYOUT_DAMAGED, MB_OK | MB_ICONSTOP);
            bar->AllocButtons(0);
            bar->Invalidate(TRUE);
            return 0;
        }
        const int n = int(records.size());
        const int m =
            int(std::count_if(records.begin(), records.end(), [](const LayoutRecord &r) { return r.kind == 0; }));
        if (!bar->AllocButtons(n))
            return 0;
        BITMAP source{};
        if (bar->strip)
            GetObjectA(bar->strip, sizeof source, &source);
        const int W = source.bmWidth, H = source.bmHeight > 0 ? source.bmHeight : bar->imageHeight;
        const int w0 = m > 0 ? W / m : 0;
        if (!bar->labelFont)
            bar->labelFont = MakeBarFont(H - 4, FW_NORMAL);
        HDC screen = GetDC(HWND());
        HDC measure = CreateCompatibleDC(screen);
        HGDIOBJ oldFont = bar->labelFont ? SelectObject(measure, bar->labelFont) : HGDIOBJ();
        int c = w0;
        for (const LayoutRecord &r : records) {
            if (r.kind != 0 || !r.label)
                continue;
            const std::string text = LoadTextString(r.label);
            RECT calc{0, 0, 0, H - 2};
            DrawTextA(measure, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_BOTTOM);
            c = std::max<int>(c, int(calc.right - calc.left) + (r.hasImage ? w0 : 0) + 1);
        }
        bar->buttonWidth = c + 4;
        bar->buttonHeight = H + 6;
        bar->imageWidth = c;
        bar->imageHeight = H;
        bar->Invalidate(FALSE);
        HDWP batch = rebuild ? HDWP() : BeginDeferWindowPos(8);
        if (!rebuild)
            for (HWND child = GetWindow(bar->GetSafeHwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (SendMessageA(child, CB_GETDROPPEDSTATE, 0, 0))
                    SendMessageA(child, CB_SHOWDROPDOWN, FALSE, 0);
                const UINT hide = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW;
                if (batch)
                    batch = DeferWindowPos(batch, child, HWND(), 0, 0, 0, 0, hide);
                else
                    SetWindowPos(child, HWND(), 0, 0, 0, 0, hide);
            }
        // The new strip: the face colour, the images copied, the labels drawn.
        HBITMAP made = CreateBitmap(std::max(1, c * m), std::max(1, H), source.bmPlanes ? source.bmPlanes : 1,
                                    source.bmBitsPixel ? source.bmBitsPixel : 24, nullptr);
        HDC to = CreateCompatibleDC(screen), from = CreateCompatibleDC(screen);
        HGDIOBJ oldTo = made ? SelectObject(to, made) : HGDIOBJ();
        HGDIOBJ oldFrom = bar->strip ? SelectObject(from, bar->strip) : HGDIOBJ();
        RECT all{0, 0, c * m, H};
        FillRect(to, &all, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ oldLabel = bar->labelFont ? SelectObject(to, bar->labelFont) : HGDIOBJ();
        SetBkMode(to, TRANSPARENT);
        int k = 0, result = 1;
        for (int i = 0; i < n; ++i) {
            const LayoutRecord &r = records[size_t(i)];
            GlyphButton &b = bar->buttons_[size_t(i)];
            b.command = r.command;
            b.flags = uint32_t(uint16_t(r.kind));
            if (r.kind == 0) {
                if (r.hasImage && bar->strip)
                    BitBlt(to, k * c, 0, w0, H, from, k * w0, 0, SRCCOPY);
                if (r.label) {
                    const std::string text = LoadTextString(r.label);
                    RECT place{k * c + (r.hasImage ? w0 : 0), 0, (k + 1) * c, H - 2};
                    DrawTextA(to, text.c_str(), -1, &place,
                              DT_SINGLELINE | DT_BOTTOM | (r.hasImage ? 0u : unsigned(DT_CENTER)));
                }
                b.sizeOrImage = k++;
            } else if (r.kind == 1) {
                b.sizeOrImage = 2 * bar->overlapX + bar->separatorGap;
            } else if (r.kind == 4) {
                const int width =
                    rebuild ? kRebuiltSlotWidth : std::atoi(LoadTextString(IDS_ACTION_COMBO_WIDTH).c_str());
                b.sizeOrImage = width;
                if (!PlaceControl(bar, i, width, rebuild, &batch))
                    result = 0;
            }
        }
        if (batch)
            EndDeferWindowPos(batch);
        if (oldLabel)
            SelectObject(to, oldLabel);
        if (oldTo)
            SelectObject(to, oldTo);
        if (oldFrom)
            SelectObject(from, oldFrom);
        DeleteDC(to);
        DeleteDC(from);
        if (oldFont)
            SelectObject(measure, oldFont);
        DeleteDC(measure);
        ReleaseDC(HWND(), screen);
        if (bar->strip)
            DeleteObject(bar->strip);
        bar->strip = made;
        bar->currentLayout = rebuild ? kNoLayout : id;
        return result;
    }

  private:
    // The control of a slot: an existing child with the slot's id moves
    // there; otherwise a new named-find box is made.
    static bool PlaceControl(AGlyphButtBar *bar, int index, int width, bool rebuild, HDWP *batch) {
        RECT r;
        bar->GetItemRect(index, &r);
        r.bottom = r.top + width;
        const int32_t id = bar->buttons_[size_t(index)].command;
        if (FwWnd *existing = bar->GetDlgItem(id)) {
            bar->combo = existing;
            const UINT show = SWP_SHOWWINDOW | SWP_NOZORDER;
            if (*batch)
                *batch = DeferWindowPos(*batch, existing->GetSafeHwnd(), HWND(), r.left, r.top, r.right - r.left,
                                        r.bottom - r.top, show);
            else
                SetWindowPos(existing->GetSafeHwnd(), HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, show);
            return true;
        }
        auto *combo = new ANamedFindCombo;
        if (!combo->Create(rebuild ? kRebuiltComboStyle : kComboStyle, r, bar, UINT(id))) {
            delete combo;
            return false;
        }
        bar->combo = combo;
        if (!bar->controlFont) {
            BITMAP info{};
            if (bar->strip)
                GetObjectA(bar->strip, sizeof info, &info);
            bar->controlFont = MakeBarFont(bar->imageHeight - 3, FW_BOLD);
        }
        if (bar->controlFont)
            combo->SendMessage(WM_SETFONT, WPARAM(bar->controlFont.Value()), TRUE);
        return true;
    }
};

int AGlyphButtBar::LoadGlyphBitmap(int32_t id) {
    if (id == currentBitmap && strip)
        return 1;
    if (strip)
        DeleteObject(strip);
    strip = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(id));
    currentBitmap = strip ? id : 0;
    return strip ? 1 : 0;
}

int AGlyphButtBar::LoadLayout(int32_t id) {
    if (id == currentLayout)
        return 1;
    return GlyphBarLayoutBuilder::Build(this, id, false);
}

int AGlyphButtBar::RebuildLayout(int32_t id) {
    currentLayout = kNoLayout;
    if (id == kNoLayout)
        return 1;
    return GlyphBarLayoutBuilder::Build(this, id, true);
}
