// The style dialog "STYLES": the styles a report prints its elements in.
// The element list (117) holds the general entries (headers, titles, ...)
// and the elements the report's frames offer (event 6055); for the entry
// chosen it shows the text with its insertable codes (118, 119), the
// background colour (120), the fill pattern (121), the font (122) and a
// sample (123). It works on a copy of the report's element styles, handed
// back to the report on OK (and on Apply in the tabbed set-up).
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/sectlist.h"
#include "book/print/print_private.h"
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {
namespace sty {

enum : int {
    kElements = 117,
    kText = 118,
    kCodes = 119,
    kBackground = 120,
    kPatterns = 121,
    kFontButton = 122,
    kSample = 123,
    kTabbedOk = 98,
    kHelpButton = 99,
    kPrintSectionBox = 106,
};

constexpr uint32_t kHelpStyle = 780;
constexpr UINT kStrFirstGeneral = 1900, kStrFirstCode = 1920, kStrTitle = 7008;
constexpr int kGeneralEntries = 9, kCodeStrings = 30, kPatternCount = 16, kFirstPatternBitmap = 299;
constexpr size_t kTextMax = 100, kTitleSize = 128;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr WORD kPrinterFontType = 0x4000;

// One key an element-list entry stands for.
struct Key {
    uint32_t frameType = 0;
    uint16_t element = 0;
    int32_t instance = 0;
};

struct Entry {
    std::string name;
    std::vector<Key> keys;
    bool general = false;
};

struct StyleDialog {
    HWND dialog;
    HWND book;
    PREPORT report = nullptr;
    PPRINTERDATA printer = nullptr;
    std::vector<ELEMENT> styles; // the copy edited
    std::vector<Entry> entries;  // the element list's entries, by item data
    std::vector<std::string> codes;
    int current = -1;
    std::string reportName;
    bool tabbed = false;
};

std::vector<StyleDialog *> g_open;
bool g_tabbedStyle = false;
HWND g_page;
bool g_loaded = false;
int32_t g_endCode = 0;
PrintPageChoice g_seen;

StyleDialog *Find(HWND dialog) {
    for (StyleDialog *d : g_open)
        if (d->dialog == dialog)
            return d;
    return nullptr;
}

bool Belongs(const ELEMENT &e, const Key &k) {
    return e.dwObjectId == k.frameType && e.wKind == k.element && e.dwSubKey == k.instance;
}

// The report's element styles copied into the dialog's own list.
bool CopyStyles(StyleDialog *d) {
    d->styles.clear();
    if (!d->report || d->report->nStyles <= 0 || !d->report->hStyles)
        return true;
    auto *records = static_cast<const ELEMENT *>(GlobalLock(d->report->hStyles));
    if (!records)
        return PlReportError(kErrGlobal, static_cast<uint32_t>(sizeof(ELEMENT))), false;
    size_t count =
        std::min<size_t>(static_cast<size_t>(d->report->nStyles), GlobalSize(d->report->hStyles) / sizeof(ELEMENT));
    d->styles.assign(records, records + count);
    GlobalUnlock(d->report->hStyles);
    return true;
}

// The copy becomes the report's element styles.
bool HandOver(StyleDialog *d) {
    if (!d->report)
        return false;
    HGLOBAL block = HGLOBAL();
    if (!d->styles.empty()) {
        block = PrintGlobalAlloc(d->styles.size() * sizeof(ELEMENT));
        auto *records = block ? static_cast<ELEMENT *>(GlobalLock(block)) : nullptr;
        if (!records) {
            PrintGlobalFree(block);
            return false;
        }
        std::copy(d->styles.begin(), d->styles.end(), records);
        GlobalUnlock(block);
    }
    PrintGlobalFree(d->report->hStyles);
    d->report->hStyles = block;
    d->report->nStyles = static_cast<int32_t>(d->styles.size());
    return true;
}

const Entry *CurrentEntry(StyleDialog *d) {
    return d->current >= 0 && static_cast<size_t>(d->current) < d->entries.size()
               ? &d->entries[static_cast<size_t>(d->current)]
               : nullptr;
}

// The records that belong to the entry (a general entry: its first only).
std::vector<size_t> RecordsOf(StyleDialog *d, const Entry &e) {
    std::vector<size_t> out;
    for (size_t i = 0; i < d->styles.size(); ++i)
        for (const Key &k : e.keys)
            if (Belongs(d->styles[i], k)) {
                out.push_back(i);
                break;
            }
    if (e.general && out.size() > 1)
        out.resize(1);
    return out;
}

void FillFromControls(HWND dialog, ELEMENT *e) {
    e->crBackground = static_cast<COLORREF>(SendDlgItemMessageA(dialog, kBackground, BOOK_COLOR_GET, 0, 0));
    LRESULT at = SendDlgItemMessageA(dialog, kPatterns, CB_GETCURSEL, 0, 0);
    e->wPattern =
        at >= 0
            ? static_cast<uint16_t>(SendDlgItemMessageA(dialog, kPatterns, CB_GETITEMDATA, static_cast<WPARAM>(at), 0))
            : 0;
    GetDlgItemTextA(dialog, kText, e->szText, static_cast<int>(sizeof e->szText));
    if (e->font.nPointSize == 0)
        Print_SetDefaultFont(&e->font);
}

ELEMENT NewRecord(const Key &k) {
    ELEMENT e{};
    e.dwObjectId = k.frameType;
    e.wKind = k.element;
    e.dwSubKey = k.instance;
    return e;
}

// The controls into the current entry's records; an entry without records
// gets one per key.
void StoreControls(HWND dialog, StyleDialog *d) {
    const Entry *e = CurrentEntry(d);
    if (!e)
        return;
    std::vector<size_t> mine = RecordsOf(d, *e);
    if (!mine.empty()) {
        for (size_t i : mine)
            FillFromControls(dialog, &d->styles[i]);
        return;
    }
    for (const Key &k : e->keys) {
        ELEMENT r = NewRecord(k);
        FillFromControls(dialog, &r);
        d->styles.push_back(r);
        if (e->general)
            break;
    }
}

void SelectPattern(HWND dialog, uint16_t pattern) {
    HWND box = GetDlgItem(dialog, kPatterns);
    for (int i = 0; i < kPatternCount; ++i)
        if (static_cast<uint16_t>(SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == pattern) {
            SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    SendMessageA(box, CB_SETCURSEL, 0, 0);
}

void ShowEntry(HWND dialog, StyleDialog *d) {
    const Entry *e = CurrentEntry(d);
    const ELEMENT *found = nullptr;
    if (e && !e->keys.empty())
        for (const ELEMENT &r : d->styles)
            if (Belongs(r, e->keys.front())) {
                found = &r;
                break;
            }
    SetDlgItemTextA(dialog, kText, found ? found->szText : "");
    if (SendDlgItemMessageA(dialog, kBackground, BOOK_COLOR_SET, 0,
                            static_cast<LPARAM>(found ? found->crBackground : kWhite)))
        SelectPattern(dialog, found ? found->wPattern : 0);
    InvalidateRect(GetDlgItem(dialog, kSample), nullptr, TRUE);
}

// Whether the current entry takes a text.
void TextEnabling(HWND dialog, StyleDialog *d) {
    const Entry *e = CurrentEntry(d);
    bool on = false;
    if (e && e->general) {
        on = e->keys.front().element >= 1 && e->keys.front().element <= 5;
    } else if (e) {
        for (const Key &k : e->keys) {
            TEXTENABLE q{k.element, static_cast<int32_t>(k.frameType), k.instance, 0};
            PumpRaiseObjectEvent(d->book, BE_PRINTTEXTENABLE, 0, reinterpret_cast<LPARAM>(&q), nullptr, nullptr);
            on = q.bAnswer != 0;
        }
    }
    EnableWindow(GetDlgItem(dialog, kText), on);
    EnableWindow(GetDlgItem(dialog, kCodes), on);
}

// A code string's "code:text;" pairs added to the code list once each.
void AddCodes(HWND dialog, StyleDialog *d, const std::string &pairs) {
    size_t at = 0;
    while (at < pairs.size()) {
        size_t end = pairs.find(';', at);
        std::string pair = pairs.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? pairs.size() : end + 1;
        size_t colon = pair.find(':');
        if (colon == std::string::npos)
            continue;
        std::string text = pair.substr(colon + 1);
        HWND box = GetDlgItem(dialog, kCodes);
        if (SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())) >= 0)
            continue;
        LRESULT item = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (item >= 0) {
            d->codes.push_back(pair.substr(0, colon));
            SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(d->codes.size() - 1));
        }
    }
}

// The elements the report's frames offer, depth first: each name once,
// with a key per frame it occurs in.
bool AddFrameElements(HWND dialog, StyleDialog *d, const FRAME *frames, int32_t count) {
    for (int32_t i = 0; frames && i < count; ++i) {
        const FRAME &f = frames[i];
        ELEMENTLIST list{static_cast<int32_t>(f.dwFrameId), static_cast<int32_t>(f.dwObjectId), f.nStaticKind, 0,
                         nullptr};
        if (PumpRaiseObjectEvent(d->book, BE_PRINTLOADELEMENTS, 0, reinterpret_cast<LPARAM>(&list), nullptr, nullptr) ==
            PUMP_FAILED)
            return false;
        for (int32_t n = 0; list.pEntries && n < list.nEntries; ++n) {
            const ELEMENTLISTENTRY &le = list.pEntries[n];
            if (!le.pszName)
                continue;
            Key k{f.dwObjectId, static_cast<uint16_t>(le.nElement), f.nStaticKind};
            auto same = std::find_if(d->entries.begin(), d->entries.end(),
                                     [&](const Entry &e) { return !e.general && e.name == le.pszName; });
            if (same != d->entries.end()) {
                same->keys.push_back(k);
            } else {
                d->entries.push_back(Entry{le.pszName, {k}, false});
                LRESULT item =
                    SendDlgItemMessageA(dialog, kElements, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(le.pszName));
                SendDlgItemMessageA(dialog, kElements, CB_SETITEMDATA, static_cast<WPARAM>(item),
                                    static_cast<LPARAM>(d->entries.size() - 1));
            }
            if (le.pszCode)
                AddCodes(dialog, d, le.pszCode);
        }
        PumpRaiseObjectEvent(d->book, BE_PRINTFLUSHELEMENTS, 0, reinterpret_cast<LPARAM>(&list), nullptr, nullptr);
        if (!AddFrameElements(dialog, d, f.pChildren, f.nChildren))
            return false;
    }
    return true;
}

bool FillLists(HWND dialog, StyleDialog *d) {
    SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, kTextMax - 1, 0);
    Color_SetColorString(nullptr);
    SendDlgItemMessageA(dialog, kBackground, BOOK_COLOR_SET, 0, 0);
    HWND patterns = GetDlgItem(dialog, kPatterns);
    SendMessageA(patterns, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kPatternCount; ++i) {
        LRESULT item = SendMessageA(patterns, CB_ADDSTRING, 0, static_cast<LPARAM>(i));
        SendMessageA(patterns, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
    }
    HWND codes = GetDlgItem(dialog, kCodes);
    SendMessageA(codes, CB_RESETCONTENT, 0, 0);
    d->codes.clear();
    for (int i = 0; i < kCodeStrings; ++i) {
        char text[128] = "";
        if (LoadStringA(g.hResources, kStrFirstCode + static_cast<UINT>(i), text, sizeof text))
            AddCodes(dialog, d, std::string(text) + ";");
    }
    HWND elements = GetDlgItem(dialog, kElements);
    SendMessageA(elements, CB_RESETCONTENT, 0, 0);
    d->entries.clear();
    for (int i = 0; i < kGeneralEntries; ++i) {
        char text[128] = "";
        if (!LoadStringA(g.hResources, kStrFirstGeneral + static_cast<UINT>(i), text, sizeof text))
            return PlReportError(kErrString, kStrFirstGeneral + static_cast<uint32_t>(i)), false;
        d->entries.push_back(Entry{text, {Key{0, static_cast<uint16_t>(i), 0}}, true});
        LRESULT item = SendMessageA(elements, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(elements, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
    }
    if (d->report && !AddFrameElements(dialog, d, d->report->pFrames, d->report->nFrames))
        return false;
    SendMessageA(elements, CB_SETCURSEL, 0, 0);
    SendMessageA(codes, CB_SETCURSEL, 0, 0);
    d->current = 0;
    ShowEntry(dialog, d);
    TextEnabling(dialog, d);
    char format[kTitleSize] = "", title[kTitleSize] = "";
    if (LoadStringA(g.hResources, kStrTitle, format, sizeof format)) {
        PlFormatText(title, sizeof title, format, d->reportName.c_str());
        SetWindowTextA(dialog, title);
    }
    return true;
}

// A DC of the chosen printer (its DEVNAMES), else of the default printer.
HDC PrinterDC(PPRINTERDATA printer) {
    if (!printer || !printer->hDevNames)
        return CreateDefaultPrinterDC();
    size_t size = GlobalSize(printer->hDevNames);
    auto *names = static_cast<const char *>(GlobalLock(printer->hDevNames));
    HDC dc = HDC();
    if (names && size >= sizeof(DEVNAMES)) {
        const auto *dn = reinterpret_cast<const DEVNAMES *>(names);
        auto ok = [&](WORD at) { return at < size && std::memchr(names + at, 0, size - at); };
        if (ok(dn->wDriverOffset) && ok(dn->wDeviceOffset) && ok(dn->wOutputOffset))
            dc = CreateDCA(names + dn->wDriverOffset, names + dn->wDeviceOffset, names + dn->wOutputOffset, nullptr);
    }
    if (names)
        GlobalUnlock(printer->hDevNames);
    return dc;
}

// The font dialog over one record's font: 1 chosen or cancelled, 0 failed.
int32_t ChooseRecordFont(HWND dialog, StyleDialog *d, FONTINFO *font) {
    HDC printer = PrinterDC(d->printer);
    if (font->nPointSize == 0)
        Print_SetDefaultFont(font);
    HDC screen = GetDC(dialog);
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(font->nPointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    lf.lfWeight = font->bBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = static_cast<BYTE>(font->bItalic ? 1 : 0);
    lf.lfUnderline = static_cast<BYTE>(font->bUnderline ? 1 : 0);
    lf.lfStrikeOut = static_cast<BYTE>(font->bStrikeOut ? 1 : 0);
    lstrcpynA(lf.lfFaceName, font->szFaceName, sizeof lf.lfFaceName);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = dialog;
    cf.hDC = printer;
    cf.lpLogFont = &lf;
    cf.iPointSize = font->nPointSize * 10;
    cf.Flags = CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    cf.rgbColors = font->crText;
    cf.nFontType = kPrinterFontType;
    int32_t result = 1;
    if (ChooseFontA(&cf)) {
        lstrcpynA(font->szFaceName, lf.lfFaceName, sizeof font->szFaceName);
        font->nPointSize = cf.iPointSize / 10;
        font->bBold = lf.lfWeight > FW_NORMAL;
        font->bItalic = lf.lfItalic != 0;
        font->bUnderline = lf.lfUnderline != 0;
        font->bStrikeOut = lf.lfStrikeOut != 0;
        font->crText = cf.rgbColors;
    } else if (DWORD error = CommDlgExtendedError()) {
        result = PlReportError(kErrSetupDialog, error);
    }
    ReleaseDC(dialog, screen);
    if (printer)
        DeleteDC(printer);
    return result;
}

void OnFontButton(HWND dialog, StyleDialog *d) {
    const Entry *e = CurrentEntry(d);
    if (!e)
        return;
    std::vector<size_t> mine = RecordsOf(d, *e);
    if (!mine.empty()) {
        for (size_t i : mine)
            if (!ChooseRecordFont(dialog, d, &d->styles[i].font))
                break;
    } else {
        for (const Key &k : e->keys) {
            ELEMENT r = NewRecord(k);
            if (!ChooseRecordFont(dialog, d, &r.font))
                break;
            d->styles.push_back(r);
            if (e->general)
                break;
        }
    }
    InvalidateRect(GetDlgItem(dialog, kSample), nullptr, TRUE);
}

// The sample: the entry's name in its font and colours.
void DrawSample(HWND dialog, StyleDialog *d, const DRAWITEMSTRUCT *item) {
    const Entry *e = CurrentEntry(d);
    FONTINFO font{};
    Print_SetDefaultFont(&font);
    if (e) {
        std::vector<size_t> mine = RecordsOf(d, *e);
        if (!mine.empty())
            font = d->styles[mine.back()].font;
        if (font.nPointSize == 0)
            Print_SetDefaultFont(&font);
    }
    uint32_t style =
        (font.bBold ? 1u : 0u) | (font.bItalic ? 2u : 0u) | (font.bUnderline ? 4u : 0u) | (font.bStrikeOut ? 8u : 0u);
    HFONT f = PrintCreateFont(item->hDC, font.szFaceName, font.nPointSize, style, FALSE, nullptr);
    COLORREF background = static_cast<COLORREF>(SendDlgItemMessageA(dialog, kBackground, BOOK_COLOR_GET, 0, 0));
    LRESULT at = SendDlgItemMessageA(dialog, kPatterns, CB_GETCURSEL, 0, 0);
    int pattern =
        at > 0 ? static_cast<int>(SendDlgItemMessageA(dialog, kPatterns, CB_GETITEMDATA, static_cast<WPARAM>(at), 0))
               : 0;
    HBITMAP bits = pattern ? LoadBitmapA(g.hResources, MAKEINTRESOURCEA(kFirstPatternBitmap + pattern)) : HBITMAP();
    HBRUSH brush = bits ? CreatePatternBrush(bits) : CreateSolidBrush(background);
    SetBkColor(item->hDC, background);
    SetTextColor(item->hDC, font.crText);
    SetBkMode(item->hDC, OPAQUE);
    RECT r = item->rcItem;
    FillRect(item->hDC, &r, brush);
    HGDIOBJ old = f ? SelectObject(item->hDC, f) : HGDIOBJ();
    if (e)
        DrawTextA(item->hDC, e->name.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    if (old)
        SelectObject(item->hDC, old);
    if (f)
        DeleteObject(f);
    DeleteObject(brush);
    if (bits)
        DeleteObject(bits);
}

// A fill pattern item: the highlight when selected, the pattern over it.
void DrawPatternItem(const DRAWITEMSTRUCT *item) {
    RECT r = item->rcItem;
    if (r.left == r.right && r.top == r.bottom)
        return;
    HBRUSH back = GetSysColorBrush((item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    FillRect(item->hDC, &r, back);
    int n = static_cast<int>(item->itemData);
    if (n < 1 || n >= kPatternCount)
        return;
    HBITMAP bits = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(kFirstPatternBitmap + n));
    if (!bits)
        return;
    HBRUSH brush = CreatePatternBrush(bits);
    RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    FillRect(item->hDC, &inner, brush);
    DeleteObject(brush);
    DeleteObject(bits);
}

void EndStyle(HWND dialog, StyleDialog *d, INT_PTR code) {
    g_endCode = static_cast<int32_t>(code);
    if (d->tabbed)
        DestroyWindow(dialog);
    else
        EndDialog(dialog, code);
}

// The tabbed page takes the report the print page chose.
void OnActivate(HWND dialog, StyleDialog *d) {
    HWND frame = GetParent(dialog);
    EnableWindow(GetDlgItem(frame, kSetupAdd), FALSE);
    EnableWindow(GetDlgItem(frame, kSetupRemove), FALSE);
    EnableWindow(GetDlgItem(frame, kSetupFont), TRUE);
    PrintPageChoice now;
    HWND printPage = PrintPageWindow();
    if (!printPage || !ReadPrintPageChoice(printPage, &now))
        return;
    if (g_loaded && now == g_seen) {
        MarkLastActivePage(dialog);
        return;
    }
    g_loaded = true;
    d->reportName = now.layout;
    if (d->report && now.sectionInst && now.sectionInst->type) {
        RepUnloadReport(d->report);
        *d->report = REPORT{};
        if (!RepLoadReport(d->book, d->report, now.sectionInst->type->name, now.layout.c_str(), nullptr))
            PlShowPendingError(dialog);
    }
    CopyStyles(d);
    if (!FillLists(dialog, d))
        PlShowPendingError(dialog);
    g_seen = now;
    MarkLastActivePage(dialog);
}

// The tabbed page's styles go into the report and its layout file.
bool SaveTabbed(HWND dialog, StyleDialog *d) {
    StoreControls(dialog, d);
    if (!HandOver(d))
        return false;
    PSECTIONINST s = g_seen.sectionInst;
    return !s || !s->type || d->reportName.empty() ||
           RepSaveReport(d->book, d->report, s->type->name, d->reportName.c_str()) != 0;
}

INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    StyleDialog *d = Find(dialog);
    if (message == WM_INITDIALOG) {
        d = g_tabbedStyle && lParam ? static_cast<StyleDialog *>(*reinterpret_cast<void **>(lParam))
                                    : reinterpret_cast<StyleDialog *>(lParam);
        if (!d)
            return FALSE;
        d->dialog = dialog;
        if (!d->book)
            d->book = BookGetBookWindow(dialog);
        g_loaded = false;
        if (d->tabbed) {
            g_page = dialog;
            for (int id : {kFontButton, kHelpButton})
                if (HWND c = GetDlgItem(dialog, id))
                    DestroyWindow(c);
            if (HWND tabbedOk = GetDlgItem(dialog, kTabbedOk))
                SendMessageA(tabbedOk, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        }
        if (HWND tabbedOk = GetDlgItem(dialog, kTabbedOk))
            DestroyWindow(tabbedOk);
        if (!FillLists(dialog, d)) {
            PlShowPendingError(dialog);
            EndStyle(dialog, d, -1);
        }
        return TRUE;
    }
    if (!d)
        return FALSE;
    switch (message) {
    case kSetupPageActivate:
        if (d->tabbed)
            OnActivate(dialog, d);
        return TRUE;
    case WM_DRAWITEM: {
        auto *item = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
        if (item->CtlID == kSample)
            DrawSample(dialog, d, item);
        else if (item->CtlID == kPatterns)
            DrawPatternItem(item);
        return TRUE;
    }
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2: {
        auto *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (measure->CtlID == kPatterns)
            Color_OnMeasureItem(dialog, measure);
        return TRUE;
    }
    case WM_ENTERIDLE:
        SendMessageA(GetParent(dialog), message, wParam, lParam);
        return FALSE;
    default:
        break;
    }
    if (message != WM_COMMAND && message != PUMP_MSG_COMMAND2)
        return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
    case kTabbedOk:
        if (!d->tabbed) {
            StoreControls(dialog, d);
        } else if (g_loaded && !SaveTabbed(dialog, d)) {
            PlReportError(kErrFailed);
        }
        EndStyle(dialog, d, IDOK);
        return TRUE;
    case IDCANCEL:
        EndStyle(dialog, d, IDCANCEL);
        return TRUE;
    case kSetupApply:
        if (d->tabbed && g_loaded && !SaveTabbed(dialog, d))
            PlReportError(kErrFailed);
        return TRUE;
    case kElements:
        if (code == CBN_SELCHANGE) {
            StoreControls(dialog, d);
            LRESULT at = SendDlgItemMessageA(dialog, kElements, CB_GETCURSEL, 0, 0);
            d->current = at >= 0 ? static_cast<int>(SendDlgItemMessageA(dialog, kElements, CB_GETITEMDATA,
                                                                        static_cast<WPARAM>(at), 0))
                                 : -1;
            ShowEntry(dialog, d);
            TextEnabling(dialog, d);
        }
        return TRUE;
    case kCodes:
        // A code chosen goes into the text in place of its selection.
        if (code == CBN_SELCHANGE) {
            LRESULT at = SendDlgItemMessageA(dialog, kCodes, CB_GETCURSEL, 0, 0);
            auto index = at >= 0 ? static_cast<size_t>(
                                       SendDlgItemMessageA(dialog, kCodes, CB_GETITEMDATA, static_cast<WPARAM>(at), 0))
                                 : d->codes.size();
            if (index < d->codes.size()) {
                SendDlgItemMessageA(dialog, kText, EM_REPLACESEL, TRUE,
                                    reinterpret_cast<LPARAM>(d->codes[index].c_str()));
                SetFocus(GetDlgItem(dialog, kText));
            }
        }
        return TRUE;
    case kBackground:
    case kPatterns:
        InvalidateRect(GetDlgItem(dialog, kSample), nullptr, TRUE);
        return TRUE;
    case kFontButton:
        OnFontButton(dialog, d);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace sty
} // namespace

INT_PTR CALLBACK StyleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PrintDialogFrame(dialog, message, wParam, lParam, sty::kHelpStyle, sty::Handle);
}

int32_t ShowStyleDialogBox(HWND owner, PREPORT report, PPRINTERDATA printer, LPCSTR name) {
    if (!report || !BookRegisterColorControl())
        return PlReportError(kErrFailed), 0;
    auto *d = new (std::nothrow) sty::StyleDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(sty::StyleDialog))), 0;
    d->book = BookGetBookWindow(owner);
    d->report = report;
    d->printer = printer;
    d->reportName = name ? name : "";
    if (!sty::CopyStyles(d)) {
        delete d;
        return 0;
    }
    sty::g_open.push_back(d);
    INT_PTR ended = DialogBoxParamA(g.hResources, "STYLES", owner, StyleDlgProc, reinterpret_cast<LPARAM>(d));
    int32_t result = ended == -1 ? 0 : ended == IDCANCEL ? 2 : 1;
    if (result == 1 && !sty::HandOver(d))
        result = 0;
    std::erase(sty::g_open, d);
    delete d;
    return result;
}

int32_t ShowStyleDialogBoxInit(StylePageBlock *block) {
    if (!block || !BookRegisterColorControl())
        return 0;
    auto *d = new (std::nothrow) sty::StyleDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(sty::StyleDialog))), 0;
    d->tabbed = true;
    d->report = block->report;
    d->printer = block->printer;
    d->reportName = block->layoutName ? block->layoutName : "";
    sty::g_open.push_back(d);
    sty::g_tabbedStyle = true;
    sty::g_endCode = 0;
    block->state = d;
    return 1;
}

int32_t ShowStyleDialogBoxTerm(void *block) {
    auto *b = static_cast<StylePageBlock *>(block);
    auto *d = b ? static_cast<sty::StyleDialog *>(b->state) : nullptr;
    sty::g_tabbedStyle = false;
    sty::g_page = HWND();
    if (!d)
        return 0;
    std::erase(sty::g_open, d);
    delete d;
    b->state = nullptr;
    return sty::g_endCode == IDCANCEL ? 2 : 1;
}

HWND StylePageWindow() { return sty::g_page && IsWindow(sty::g_page) ? sty::g_page : HWND(); }

void StylePageReload() {
    sty::g_loaded = false;
    if (HWND page = StylePageWindow())
        SendMessageA(page, kSetupPageActivate, 0, 0);
}
