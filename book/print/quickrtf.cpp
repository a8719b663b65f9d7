// Quick print of rich text: a field's RTF (or plain text) printed into an
// area of a job's page through a hidden rich-edit control that formats it
// page by page, going on in new frames of the job when it does not fit, or
// only counting the frames it would need.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "alm32b/events.h"
#include "book/pageview/rtfedit.h"
#include "book/print/print_private.h"
#include "vyback32/vyback32.h"

namespace {

constexpr uint32_t kCountOnly = 0x400;
constexpr DWORD kHiddenStyle = 0x40000004; // child, multi-line, not visible
constexpr LPARAM kTextLimit = 0xFFFFFF;
constexpr LONG kInset = 20; // twips: one point on every side
constexpr int kPoints = 72, kTwipsPerPoint = 20;
constexpr uint32_t kErrLoadObjects = 113, kErrSetup = 114;

LONG ToTwips(LONG p, int dpi) { return ((p * kPoints + dpi / 2) / dpi) * kTwipsPerPoint; }

RECT Twips(const RECT &r, int dpi) {
    return RECT{ToTwips(r.left, dpi), ToTwips(r.top, dpi), ToTwips(r.right, dpi), ToTwips(r.bottom, dpi)};
}

void Inset(RECT *r) {
    r->left += kInset;
    r->top += kInset;
    r->right -= kInset;
    r->bottom -= kInset;
}

int Dpi(HDC dc) { return std::max(GetDeviceCaps(dc, LOGPIXELSY), 1); }

// Where the formatting stops, in the control's character positions (a
// line break is one there): the end of the text, or of its first line.
LONG EndLimit(HWND control, bool firstLineOnly) {
    CHARRANGE all{0, -1};
    SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&all));
    int length = GetWindowTextLengthA(control);
    if (!firstLineOnly || length <= 0)
        return all.cpMax;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(control, text.data(), length + 1);
    return std::min(all.cpMax, static_cast<LONG>(std::strcspn(text.c_str(), "\r\n")));
}

// The control's part once it is filled: the frames, page by page.
int32_t FormatPages(HWND control, LPRECT area, bool counting, PPRINTDEF print, HWND window, int32_t *counter) {
    LONG end = EndLimit(control, print->dwLayoutOption8 != 0);
    FORMATRANGE fr{};
    fr.hdc = print->hdcDraw;
    fr.hdcTarget = print->hdcPrinter;
    fr.rc = fr.rcPage = Twips(*area, Dpi(print->hdcPrinter));
    Inset(&fr.rc);
    fr.chrg = CHARRANGE{0, end};
    int32_t result = 1;
    while (fr.chrg.cpMin < end) {
        auto next =
            static_cast<LONG>(SendMessageA(control, EM_FORMATRANGE, counting ? 0 : 1, reinterpret_cast<LPARAM>(&fr)));
        if (next >= end)
            break;
        // Nothing fitted: the frame is too small for any of it.
        if (next <= fr.chrg.cpMin) {
            result = PlReportError(kErrFailed);
            break;
        }
        if (counting) {
            *area = print->rcFrame;
        } else {
            if (PumpRaiseObjectEvent(window, BE_PRINTNEWPAGE, 0, reinterpret_cast<LPARAM>(print), nullptr, nullptr) ==
                PUMP_FAILED) {
                result = 0;
                break;
            }
            fr.hdc = print->hdcDraw;
            fr.hdcTarget = print->hdcPrinter;
        }
        // Every further part goes into the frame the job granted.
        fr.rc = fr.rcPage = Twips(print->rcFrame, Dpi(print->hdcPrinter));
        Inset(&fr.rc);
        if (counter)
            ++*counter;
        if (!counting && counter)
            std::snprintf(print->szCaption1, sizeof print->szCaption1, "%d", *counter);
        fr.chrg = CHARRANGE{next, end};
    }
    SendMessageA(control, EM_FORMATRANGE, 0, 0);
    return result;
}

int32_t PrintText(LPCSTR text, int32_t length, LPRECT area, bool counting, PPRINTDEF print, HWND window,
                  int32_t *counter, POBJECTDATA object) {
    std::unique_ptr<CTsyRichEdit> control(new (std::nothrow) CTsyRichEdit());
    if (!control)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(CTsyRichEdit)));
    if (!control->Create(window, &object->rect, object->id, kHiddenStyle, g.hInstance))
        return PlReportError(kErrFailed, "");
    int32_t result = 0;
    auto *record = reinterpret_cast<MEMREC *>(object->record);
    IStorage *storage = nullptr;
    if (control->Setup(Tessaly_FrameWindow(), Tessaly_ContainerMenu(), nullptr, HWND()) < 0) {
        PlReportError(kErrSetup);
    } else {
        // The shut-down at the end runs in full.
        control->hold = 0;
        HWND w = control->Window();
        SendMessageA(w, EM_EXLIMITTEXT, 0, kTextLimit);
        storage = record ? RsGetRecordStorage(record, FALSE) : nullptr;
        if (storage && control->SetRootStorage(storage) < 0) {
            PlReportError(kErrSetup);
        } else {
            RTF_StreamInValue(w, text, static_cast<size_t>(length));
            if (control->LoadStoredObjects() < 0) {
                PlReportError(kErrLoadObjects);
            } else {
                SendMessageA(w, EM_SETMODIFY, 0, 0);
                result = FormatPages(w, area, counting, print, window, counter);
            }
        }
    }
    if (storage)
        RsCloseRecordStorage(record, FALSE);
    control->Shutdown(1);
    control->DestroyControlWindow();
    return result;
}

} // namespace

int32_t QuickPrintRTF(uintptr_t, LPCSTR text, int32_t length, LPRECT area, uint32_t flags, PPRINTDEF print, HWND window,
                      uintptr_t, int32_t *counter, uintptr_t, uintptr_t, uintptr_t, POBJECTDATA object) {
    int32_t result = 1;
    if (length > 0) {
        if (!text || !area || !print || !object)
            result = PlReportError(kErrFailed);
        else
            result = PrintText(text, length, area, (flags & kCountOnly) != 0, print, window, counter, object);
    }
    if (counter)
        ++*counter;
    return result;
}
