// Paper types: the defaults and the built-in sizes (strings 600 + n of the
// language module, "name,metric,width,height"), the paper name table in
// the settings (name to file name, store 1; store 2 may name files too),
// loading and saving paper files in the layouts folder, the paper lists of
// the dialogs, and the two device computations of a print job: the
// printable area and the scaling factor.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/print.h"
#include "book/print/layoutsdir.h"
#include "book/print/paper_private.h"
#include "book/print/print_private.h"
#include "platform/base/lstr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t kSheetMargin = 127; // 12.7 mm
constexpr int32_t kCellInset = 508;   // the cell is this much smaller than the sheet
constexpr int32_t kDefaultScale = 100;
constexpr uint32_t kSizeUS = 0, kSizeOther = 5;
constexpr uint32_t kBuiltinTextSize = 512;
constexpr int kLastFileNumber = 9999; // "ALM%.4d.PLT" keeps four digits
constexpr size_t kListSizeFirst = 4096, kListSizeLast = 256;
constexpr LONG kComboSort = 0x100;
constexpr LONG kListSort = 0x2;
constexpr int32_t kMaxScalingExponent = 16;

LPCSTR PaperKey() {
    return g.registryKeys[BOOK_KEY_PAPER_TYPES] ? g.registryKeys[BOOK_KEY_PAPER_TYPES]
                                                : "Software\\Zorva\\Almerind\\97.1\\PaperTypes";
}

// The text of built-in size n; false when the language module lacks it.
bool BuiltinText(uint32_t n, char *text) {
    return LoadStringA(g.hResources, PAPER_BUILTIN_STRINGS + n, text, kBuiltinTextSize) > 0;
}

bool ScanBuiltin(const char *text, BuiltinSize *size) {
    char name[PAPER_NAME_SIZE + 1];
    uint32_t at = 0;
    *size = BuiltinSize{};
    return PlScanText(text, &at, "%80s,%fd,%fd,%fd", name, sizeof name, &size->metric, &size->width, &size->height) ==
           4;
}

bool IsUS() { return PlGetMeasureSystem() == 1; }

// The file name the name table gives for a paper: store 2 names a file in
// the layouts folder; store 1 does too (only a plain name is taken: a
// store-1 value that is a path or leads elsewhere is refused).
enum class Entry { None, Found, Refused };
Entry TableEntry(HWND window, LPCSTR name, LPSTR path) {
    char value[PAPER_PATH_SIZE] = "", folder[MAX_PATH];
    BookGetProfileString(PaperKey(), name, "", value, sizeof value, PL_STORE_MACHINE);
    if (value[0] && IsPlainFileName(value) && LayoutsFolder(window, folder) &&
        JoinFolder(folder, value, path, PAPER_PATH_SIZE))
        return Entry::Found;
    value[0] = 0;
    BookGetProfileString(PaperKey(), name, "", value, sizeof value, PL_STORE_USER);
    if (!value[0])
        return Entry::None;
    if (!IsPlainFileName(value) || !LayoutsFolder(window, folder) || !JoinFolder(folder, value, path, PAPER_PATH_SIZE))
        return Entry::Refused;
    return Entry::Found;
}

// The first free "ALMnnnn.PLT" of the folder into file; false when all are
// taken.
bool NewFileName(LPCSTR folder, LPSTR file, LPSTR path) {
    for (int n = PAPER_FIRST_FILE_NUMBER; n <= kLastFileNumber; ++n) {
        std::snprintf(file, PAPER_NAME_SIZE, "ALM%.4d.PLT", n);
        OFSTRUCT of{};
        if (!JoinFolder(folder, file, path, PAPER_PATH_SIZE))
            return false;
        if (OpenFile(path, &of, OF_EXIST) == HFILE_ERROR)
            return true;
    }
    return false;
}

// The path of a paper's file into path ("" when there is none); Refused
// for a table entry that names no file in the layouts folder.
Entry FindPaperPath(HWND window, LPCSTR name, LPSTR path) {
    path[0] = 0;
    Entry e = TableEntry(window, name, path);
    if (e != Entry::None)
        return e;
    char folder[MAX_PATH], file[PAPER_NAME_SIZE];
    if (!window || !name || !name[0] || !LayoutsFolder(window, folder) || !NewFileName(folder, file, path)) {
        path[0] = 0;
        return Entry::None;
    }
    BookWriteProfileString(window, PaperKey(), name, file, PL_STORE_USER);
    return Entry::Found;
}

bool ReadExactly(HANDLE file, uint8_t *bytes, DWORD size) {
    DWORD got = 0;
    return ReadFile(file, bytes, size, &got, nullptr) && got == size;
}

} // namespace

int32_t PaperBuiltinSize(uint32_t n, int32_t *width, int32_t *height) {
    char text[kBuiltinTextSize];
    BuiltinSize s;
    if (!BuiltinText(n, text) || !ScanBuiltin(text, &s)) {
        *width = *height = 0;
        return PlReportError(PL_ERROR_NO_STRING, PAPER_BUILTIN_STRINGS + n);
    }
    *width = s.width;
    *height = s.height;
    return s.metric;
}

std::vector<BuiltinSize> PaperBuiltinSizes() {
    std::vector<BuiltinSize> sizes;
    char text[kBuiltinTextSize];
    BuiltinSize s;
    // The list ends at the first size the language module lacks.
    for (uint32_t n = 0; BuiltinText(n, text) && ScanBuiltin(text, &s) && s.width; ++n)
        sizes.push_back(s);
    return sizes;
}

int32_t RepUnloadPaper(PPAPER) { return 0; }

int32_t RepLoadPaperDefaults(PPAPER paper) {
    *paper = PAPER{};
    paper->dwMagic = PAPER_MAGIC;
    paper->nColumns = paper->nRows = 1;
    paper->nScale = kDefaultScale;
    paper->nSheetLeft = paper->nSheetTop = paper->nSheetRight = paper->nSheetBottom = kSheetMargin;
    paper->bMetric = PaperBuiltinSize(IsUS() ? kSizeUS : kSizeOther, &paper->nSheetWidth, &paper->nSheetHeight);
    paper->nCellWidth = paper->nSheetWidth - kCellInset;
    paper->nCellHeight = paper->nSheetHeight - kCellInset;
    return 0;
}

int32_t RepGetPaperFileName(HWND window, LPCSTR name, LPSTR path) {
    FindPaperPath(window, name, path);
    return 0;
}

int32_t RepLoadPaper(HWND window, PPAPER paper, LPCSTR name) {
    if (!name)
        return PlReportFileError(kErrOpen, "", nullptr, "");
    char path[PAPER_PATH_SIZE];
    if (FindPaperPath(window, name, path) == Entry::Refused) {
        RepLoadPaperDefaults(paper);
        return 1;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return PlReportFileError(kErrOpen, path, nullptr, path);
    PAPER loaded{};
    uint8_t bytes[PAPER_OLD_FILE_SIZE];
    bool ok = false;
    if (SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER ||
        SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        PlReportFileError(kErrSeek, path, nullptr, path);
    else if (!ReadExactly(file, bytes, 4))
        PlReportFileError(kErrRead, path, nullptr, path);
    else {
        uint32_t magic = kst::LoadLE32(bytes);
        DWORD size = magic == PAPER_MAGIC ? PAPER_FILE_SIZE : magic == PAPER_MAGIC_OLD ? PAPER_OLD_FILE_SIZE : 0;
        if (!size) {
            RepLoadPaperDefaults(&loaded);
            ok = true;
        } else if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            PlReportFileError(kErrSeek, path, nullptr, path);
        else if (!ReadExactly(file, bytes, size))
            PlReportFileError(kErrRead, path, nullptr, path);
        else {
            if (magic == PAPER_MAGIC)
                DecodePaperFile(bytes, &loaded);
            else
                DecodeOldPaperFile(bytes, PaperBuiltinSizes(), IsUS(), &loaded);
            ok = true;
        }
    }
    CloseHandle(file);
    if (ok)
        *paper = loaded;
    return ok ? 1 : 0;
}

int32_t PaperSave(HWND window, const PAPER &paper, LPCSTR name) {
    char path[PAPER_PATH_SIZE], folder[MAX_PATH];
    if (LayoutsFolder(window, folder))
        MakeFolder(folder);
    if (FindPaperPath(window, name, path) != Entry::Found)
        return PlReportFileError(kErrCreate, path, nullptr, path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return PlReportFileError(kErrCreate, path, nullptr, path);
    uint8_t bytes[PAPER_FILE_SIZE];
    EncodePaperFile(paper, bytes);
    DWORD put = 0;
    bool ok = WriteFile(file, bytes, sizeof bytes, &put, nullptr) && put == sizeof bytes;
    if (!ok)
        PlReportFileError(kErrWrite, path, nullptr, path);
    if (!CloseHandle(file) && ok) {
        PlReportFileError(kErrCreate, path, nullptr, path);
        ok = false;
    }
    return ok ? 1 : 0;
}

int32_t PaperRemoveEntry(HWND window, LPCSTR name) {
    char path[PAPER_PATH_SIZE];
    Entry e = TableEntry(window, name, path);
    BookWriteProfileString(window, PaperKey(), name, nullptr, PL_STORE_USER);
    // Only a file of the layouts folder is ever deleted.
    if (e == Entry::Found)
        PlDeleteFile(path);
    return 1;
}

int32_t Paper_FillPaperBox(HWND list, BOOL combo, LPCSTR name) {
    LONG style = GetWindowLongA(list, GWL_STYLE);
    SetWindowLongA(list, GWL_STYLE, style | (combo ? kComboSort : kListSort));
    SendMessageA(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    HGLOBAL block = HGLOBAL();
    size_t size = kListSizeFirst;
    for (; size >= kListSizeLast && !block; size /= 2)
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return 0;
    size *= 2; // the size the loop last tried
    auto *names = static_cast<char *>(GlobalLock(block));
    if (names &&
        BookGetProfileString(PaperKey(), nullptr, "", names, static_cast<uint32_t>(size), PL_STORE_USER) >= 0) {
        for (const char *n = names; *n && n < names + size; n += std::strlen(n) + 1) {
            LRESULT at = SendMessageA(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
            if (at >= 0)
                SendMessageA(list, combo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(at), 0);
        }
    }
    LRESULT select = 0;
    if (name && name[0]) {
        LRESULT found = SendMessageA(list, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(name));
        select = found >= 0 ? found : 0;
    }
    SendMessageA(list, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(select), 0);
    if (names)
        GlobalUnlock(block);
    GlobalFree(block);
    return 1;
}

int32_t RepGetDriverPrintingSpace(HDC dc, PPAPER paper, PPRINTINFO, PDISPATCHERINFO dispatcher) {
    int oldMode = SetMapMode(dc, MM_LOMETRIC);
    POINT extent{paper->nSheetWidth - (paper->nUnprintLeft + paper->nUnprintRight),
                 paper->nSheetHeight - (paper->nUnprintTop + paper->nUnprintBottom)};
    POINT logical = extent;
    LPtoDP(dc, &extent, 1); // low-metric y runs upwards: the device height comes out negative
    SetMapMode(dc, MM_ANISOTROPIC);
    POINT oldWindowOrg, oldViewportOrg;
    SIZE oldWindowExt, oldViewportExt;
    SetWindowOrgEx(dc, dispatcher->bMirrored ? paper->nUnprintRight : paper->nUnprintLeft, paper->nUnprintTop,
                   &oldWindowOrg);
    SetWindowExtEx(dc, logical.x, logical.y, &oldWindowExt);
    SetViewportOrgEx(dc, 0, 0, &oldViewportOrg);
    SetViewportExtEx(dc, extent.x, -extent.y, &oldViewportExt);
    paper->nSheetLeft = std::max(paper->nSheetLeft, paper->nUnprintLeft);
    paper->nSheetTop = std::max(paper->nSheetTop, paper->nUnprintTop);
    paper->nSheetRight = std::max(paper->nSheetRight, paper->nUnprintRight);
    paper->nSheetBottom = std::max(paper->nSheetBottom, paper->nUnprintBottom);
    int32_t left = dispatcher->bMirrored ? paper->nSheetRight : paper->nSheetLeft;
    int32_t right = paper->nSheetWidth - (dispatcher->bMirrored ? paper->nSheetLeft : paper->nSheetRight);
    POINT text[2] = {{left, paper->nSheetTop}, {right, paper->nSheetHeight - paper->nSheetBottom}};
    LPtoDP(dc, text, 2);
    dispatcher->rcPrintable = RECT{text[0].x, text[0].y, text[1].x, text[1].y};
    SetWindowOrgEx(dc, oldWindowOrg.x, oldWindowOrg.y, nullptr);
    SetWindowExtEx(dc, oldWindowExt.cx, oldWindowExt.cy, nullptr);
    SetViewportOrgEx(dc, oldViewportOrg.x, oldViewportOrg.y, nullptr);
    SetViewportExtEx(dc, oldViewportExt.cx, oldViewportExt.cy, nullptr);
    SetMapMode(dc, oldMode);
    return 0;
}

int32_t RepGetPrinterScalingFactor(HDC dc, PDISPATCHERINFO dispatcher) {
    // The capabilities are powers of two.
    auto factor = [dc](int index) {
        int exponent = std::clamp(GetDeviceCaps(dc, index), 0, kMaxScalingExponent);
        return int32_t{1} << exponent;
    };
    dispatcher->nScaleX = factor(SCALINGFACTORX);
    dispatcher->nScaleY = factor(SCALINGFACTORY);
    return 0;
}
