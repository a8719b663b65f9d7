// Printing script text: the IDE's own print and print set-up dialogs (the
// printer kept per IDE window), the runtime's text for the range chosen,
// and its layout in a fixed font with word wrap and page breaks.
#include <string>
#include <vector>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/macro/ide/script_ide.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_script_ide_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr char kRangeProperty[] = "KSRZSExport";
constexpr DWORD kPrintFlags = 0x1C500C;
constexpr DWORD kSetupFlags = 0x1C0840;
constexpr int32_t kMargin = 50;
constexpr int kFontHeight = 200;
constexpr int kTwipsPerInch = 1440;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
// The range word of the print dialog open now (its hook adds to it).
int32_t *g_range = nullptr;

HGLOBAL Property(HWND window, const char *name) { return HGLOBAL::FromValue(GetPropA(window, name).Value()); }

void SetProperty(HWND window, const char *name, HGLOBAL block) {
    if (block)
        SetPropA(window, name, HANDLE::FromValue(block.Value()));
    else
        RemovePropA(window, name);
}

// Keeps the blocks the dialog gave back (freeing those it replaced).
void KeepBlocks(HWND window, HGLOBAL mode, HGLOBAL names) {
    HGLOBAL oldMode = Property(window, kDevModeProperty), oldNames = Property(window, kDevNamesProperty);
    if (oldMode && oldMode != mode)
        GlobalFree(oldMode);
    if (oldNames && oldNames != names)
        GlobalFree(oldNames);
    SetProperty(window, kDevModeProperty, mode);
    SetProperty(window, kDevNamesProperty, names);
}

// The printer the blocks name; without names, the program's printer.
HDC PrinterContext(HGLOBAL *mode, HGLOBAL names) {
    auto *n = names ? static_cast<const DEVNAMES *>(GlobalLock(names)) : nullptr;
    HDC dc{};
    if (n) {
        const char *base = reinterpret_cast<const char *>(n);
        auto *m = *mode ? static_cast<const DEVMODEA *>(GlobalLock(*mode)) : nullptr;
        dc = CreateDCA(base + n->wDriverOffset, base + n->wDeviceOffset, base + n->wOutputOffset, m);
        if (m)
            GlobalUnlock(*mode);
        GlobalUnlock(names);
        if (dc)
            SetTwipsMapping(dc);
        return dc;
    }
    return CreateViewDeviceContext(mode, 1);
}

void AddPart(void *context, const char *text, uint32_t length) {
    if (text)
        static_cast<std::vector<std::string> *>(context)->emplace_back(text, length);
}

int32_t ToLogical(int32_t pixels, int32_t perInch) {
    return perInch > 0 ? int32_t(int64_t(pixels) * kTwipsPerInch / perInch) : pixels;
}

void NewPage(HDC dc, HFONT font) {
    EndPage(dc);
    StartPage(dc);
    SetTwipsMapping(dc);
    SelectObject(dc, font);
}

} // namespace

UINT_PTR CALLBACK PrintScriptHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dialog, IDC_IDE_PRINT_ALL, IDC_IDE_PRINT_SELECTION, IDC_IDE_PRINT_MODULE);
        // The property marks the dialog; the range word itself stays with the
        // print operation (no address goes into a handle).
        SetPropA(dialog, kRangeProperty, HANDLE::FromValue(1));
        return 1;
    case WM_DESTROY:
        if (GetPropA(dialog, kRangeProperty) && g_range) {
            if (IsDlgButtonChecked(dialog, IDC_IDE_PRINT_ALL) == BST_CHECKED)
                *g_range += 4;
            else if (IsDlgButtonChecked(dialog, IDC_IDE_PRINT_MODULE) != BST_CHECKED &&
                     IsDlgButtonChecked(dialog, IDC_IDE_PRINT_SELECTION) == BST_CHECKED)
                *g_range += 2;
        }
        RemovePropA(dialog, kRangeProperty);
        return 0;
    default:
        return 0;
    }
}

int32_t PrintScriptText(HWND window, void *module) {
    ZsRuntime *runtime = ScriptRuntime();
    auto produce = ScriptEngine<ZsrtExportFn>(307);
    if (!window || !module || !runtime || !produce || !GetApplication())
        return 0;
    int32_t range = 0;
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = window;
    pd.hDevMode = Property(window, kDevModeProperty);
    pd.hDevNames = Property(window, kDevNamesProperty);
    RemovePropA(window, kDevModeProperty);
    RemovePropA(window, kDevNamesProperty);
    pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = pd.nCopies = 1;
    pd.hInstance = HINSTANCE(AppState().languageModule);
    pd.lCustData = 0;
    pd.lpfnPrintHook = PrintScriptHook;
    pd.lpPrintTemplateName = MAKEINTRESOURCEA(IDD_IDE_PRINT);
    pd.Flags = kPrintFlags;
    int32_t *outer = g_range;
    g_range = &range;
    const BOOL result = RunPrintDialog(&pd);
    g_range = outer;
    // The choice stays with the window, also when the dialog was cancelled.
    KeepBlocks(window, pd.hDevMode, pd.hDevNames);
    if (!result)
        return 0;
    HGLOBAL mode = pd.hDevMode;
    HDC dc = PrinterContext(&mode, pd.hDevNames);
    if (mode != pd.hDevMode)
        KeepBlocks(window, mode, pd.hDevNames);
    if (!dc)
        return result;
    std::vector<std::string> parts;
    ZsrtTextList list{&parts, &AddPart};
    range += 1;
    if (produce(runtime, module, range, "", &list) == 0)
        PrintTextLines(dc, parts);
    DeleteDC(dc);
    return result;
}

int32_t PrintSetupScript(HWND window) {
    if (!window)
        return 0;
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = window;
    pd.hDevMode = Property(window, kDevModeProperty);
    pd.hDevNames = Property(window, kDevNamesProperty);
    pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = pd.nCopies = 1;
    pd.hInstance = HINSTANCE(AppState().languageModule);
    pd.Flags = kSetupFlags;
    const BOOL result = RunPrintDialog(&pd);
    if (result)
        KeepBlocks(window, pd.hDevMode, pd.hDevNames);
    return result;
}

int32_t DrawTextBlock(HDC dc, HFONT font, const char *text, int32_t length, int32_t left, int32_t topMargin, int32_t y,
                      int32_t pageWidth, int32_t pageHeight) {
    RECT r{left, y, pageWidth - kMargin, y};
    DrawTextA(dc, text, length, &r, kTextFormat | DT_CALCRECT);
    int32_t height = r.bottom - r.top;
    if (height <= 0)
        height = 0;
    if (y + height > pageHeight - kMargin && y > topMargin) {
        NewPage(dc, font);
        y = topMargin;
    }
    RECT draw{left, y, pageWidth - kMargin, y + height};
    DrawTextA(dc, text, length, &draw, kTextFormat);
    return y + height;
}

void PrintTextLines(HDC dc, const std::vector<std::string> &parts) {
    HFONT font = CreateFontA(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
    HGDIOBJ before = SelectObject(dc, font);
    SIZE probe{};
    GetTextExtentPoint32A(dc, "Tq", 2, &probe);
    const int32_t pageWidth = ToLogical(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, LOGPIXELSX));
    const int32_t pageHeight = ToLogical(GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSY));
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "";
    info.lpszOutput = "RAW:";
    if (StartDocA(dc, &info) <= 0) {
        SelectObject(dc, before);
        DeleteObject(font);
        return;
    }
    StartPage(dc);
    SetTwipsMapping(dc);
    SelectObject(dc, font);
    int32_t y = kMargin;
    // A line ends at CR LF; a part that ends inside a line waits for the
    // next part.
    std::string pending;
    for (const std::string &part : parts) {
        pending += part;
        size_t at;
        while ((at = pending.find("\r\n")) != std::string::npos) {
            y = DrawTextBlock(dc, font, pending.c_str(), int32_t(at), kMargin, kMargin, y, pageWidth, pageHeight);
            // An empty line still takes a line's height.
            if (at == 0)
                y += probe.cy;
            pending.erase(0, at + 2);
        }
    }
    if (!pending.empty())
        DrawTextBlock(dc, font, pending.c_str(), int32_t(pending.size()), kMargin, kMargin, y, pageWidth, pageHeight);
    EndPage(dc);
    EndDoc(dc);
    SelectObject(dc, before);
    DeleteObject(font);
}
