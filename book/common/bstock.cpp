// Stock drawing objects per book window, the font factory, colours, text and
// layout metrics, the book window's memory context, settings, the module
// directory and the search for the book window.
#include <cstring>
#include <iterator>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "book/common/common.h"
#include "platform/base/check.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/thread.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kErrInvalid = 1, kErrNoDC = 5, kErrObject = 6, kErrThread = 86;
constexpr uint32_t kSystemStockLast = 16;
constexpr uint32_t kBrushFirst = 17, kBrushLast = 28;
constexpr uint32_t kFlushFirst = 17;
constexpr uint32_t kBitmapFirst = 79, kBitmapLast = 204;
// The portability layer's region takes this colour as the clear one.
constexpr COLORREF kRegionClearColor = static_cast<COLORREF>(-1);
constexpr int kBlackBrush = 4, kSystemFont = 13;
constexpr int kPointsPerInch = 72, kScaleBase = 324;
constexpr BYTE kPitchFamily = 0x32;
constexpr char kSymbolFace[] = "Wingbats";
constexpr char kDefaultBookFont[] = "DejaVu Sans";
constexpr char kGriefValue[] = "Grief";
constexpr char kUserSetupKey[] = "Software\\Zorva\\Almerind\\97.1\\UserSetup";
constexpr uint32_t kGriefWhere = 1;
constexpr size_t kClassNameSize = 40;

// Fonts kept by a flush that is not total: the fixed-height system fonts.
bool KeptFont(uint32_t i) { return i >= 59 && i <= 61; }
bool IsFont(uint32_t i) { return i >= BOOK_FONT_FIRST && i <= BOOK_FONT_LAST; }

constexpr COLORREF kBrushColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808000, 0x808000, 0xFFFF00,
                                     0x800000, 0x808080, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0FFFF};
constexpr COLORREF kColorTable[BOOK_COLORS] = {0x000000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0xFF0000,
                                               0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000080, 0x008000, 0x800000, 0x808000,
                                               0x008080, 0x800080, 0xC0FFFF, 0,        0,        0};

// The size tables, one after the other.
constexpr int32_t kSizes[] = {8, 10, 12, 14, 18, 24, 6, 7, 9, 11, 13, 17, 23, 8, 10, 12, 14, 18, 24};
constexpr int kTableA = 0, kTableB = 6, kTableC = 13;

struct FontEntry {
    uint32_t index;
    int table; // -1: fixed
    int step;  // added to the size setting
    int32_t fixed;
    uint32_t style;
    bool symbol;
    int32_t height; // non-zero: CreateFont with this height
    int weight;
};
constexpr FontEntry kFonts[] = {
    {48, kTableA, 0, 0, 0, false, 0, 0},
    {49, kTableA, 0, 0, BOOK_FONT_BOLD, false, 0, 0},
    {50, kTableA, 0, 0, BOOK_FONT_ITALIC, false, 0, 0},
    {51, -1, 0, 0, 0, false, 14, FW_NORMAL},
    {52, kTableB, 0, 0, 0, false, 0, 0},
    {53, -1, 0, 14, 0, false, 0, 0},
    {54, kTableA, 0, 0, 0, false, 0, 0},
    {55, kTableA, 0, 0, BOOK_FONT_STRIKEOUT, false, 0, 0},
    {56, kTableA, 1, 0, BOOK_FONT_BOLD, false, 0, 0},
    {57, kTableB, 1, 0, 0, false, 0, 0},
    {58, kTableA, 0, 0, BOOK_FONT_BOLD, false, 0, 0},
    {59, -1, 0, 0, 0, false, 13, FW_NORMAL},
    {60, -1, 0, 0, 0, false, 13, FW_BOLD},
    {61, -1, 0, 6, 0, false, 0, 0},
    {62, kTableC, 1, 0, 0, true, 0, 0},
    {63, -1, 0, 8, 0, false, 0, 0},
    {64, -1, 0, 0, 0, false, 10, FW_NORMAL},
    {65, kTableA, 3, 0, 0, false, 0, 0},
};

struct BitmapRange {
    uint32_t first, last, firstId;
};
constexpr BitmapRange kBitmaps[] = {
    {79, 79, 54},     {80, 80, 55},     {81, 81, 52},     {82, 82, 53},     {83, 83, 40},     {84, 84, 43},
    {85, 85, 41},     {86, 86, 42},     {87, 87, 56},     {88, 88, 2200},   {89, 94, 46},     {95, 96, 80},
    {97, 97, 72},     {98, 98, 112},    {99, 99, 111},    {100, 103, 113},  {104, 104, 110},  {105, 105, 150},
    {106, 106, 152},  {107, 107, 151},  {108, 108, 153},  {109, 112, 10},   {113, 113, 15},   {114, 114, 17},
    {115, 115, 16},   {116, 116, 18},   {117, 119, 154},  {120, 120, 160},  {121, 122, 170},  {123, 126, 180},
    {127, 127, 190},  {128, 129, 184},  {130, 131, 210},  {132, 132, 213},  {133, 133, 212},  {134, 135, 200},
    {136, 136, 203},  {137, 137, 202},  {138, 142, 191},  {143, 143, 230},  {144, 144, 158},  {145, 145, 14},
    {148, 149, 1202}, {150, 150, 1001}, {151, 151, 1000}, {152, 152, 1002}, {153, 153, 1101}, {154, 154, 1100},
    {155, 155, 214},  {156, 156, 1300}, {157, 158, 172},  {159, 159, 1400}, {162, 162, 1401}, {163, 163, 1302},
    {164, 164, 1301}, {165, 172, 2201}, {173, 174, 57},   {175, 175, 2350}, {176, 177, 174},  {178, 183, 2723},
    {187, 188, 2729}, {189, 189, 3053}, {190, 190, 3230}, {191, 191, 3058}, {192, 192, 3057}, {193, 194, 3054},
    {195, 195, 5200}, {196, 196, 5208}, {197, 197, 5202}, {198, 198, 5201}, {199, 203, 5203}, {204, 204, 3160},
};

struct StockState {
    char bookFont[BOOK_FACE_SIZE] = "DejaVu Sans";
    LOGFONTA building{};     // the font description BookCreateFont builds
    int32_t minimumSize = 0; // 0 unread, -1 none
    DWORD fontThread = 0;    // the UI thread: the first to make a font
};
StockState &Stock() {
    static StockState state;
    return state;
}

const FontEntry *FontOf(uint32_t index) {
    for (const FontEntry &f : kFonts)
        if (f.index == index)
            return &f;
    return nullptr;
}

uint32_t BitmapIdOf(uint32_t index) {
    for (const BitmapRange &r : kBitmaps)
        if (index >= r.first && index <= r.last)
            return r.firstId + (index - r.first);
    return 0;
}

HGDIOBJ MakeFont(HWND window, PBOOKINST inst, const FontEntry &f) {
    LPCSTR face = Stock().bookFont;
    if (f.height)
        return CreateFontA(f.height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE, 0, 0, 0, 0, kPitchFamily, face);
    if (f.table < 0)
        return BookCreateFont(HDC(), face, f.fixed, f.style, FALSE);
    HDC dc = GetDC(window);
    if (!dc) {
        PlReportError(kErrNoDC);
        return HGDIOBJ();
    }
    int32_t setting = inst->fontSizeSetting < 0 ? 0 : inst->fontSizeSetting > 2 ? 2 : inst->fontSizeSetting;
    // The font table's steps stay inside their size table at every setting.
    KST_ASSERT(static_cast<size_t>(f.table + setting + f.step) < std::size(kSizes));
    int32_t size = kSizes[f.table + setting + f.step];
    if (inst->scaleFonts) {
        RECT client{};
        GetClientRect(window, &client);
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        if (dpi > 0) {
            int height = (dpi / 2 + client.bottom * kPointsPerInch) / dpi;
            size = MulDiv(size, height, kScaleBase);
        }
    }
    HFONT font = BookCreateFont(HDC(), f.symbol ? kSymbolFace : face, size, f.style, FALSE);
    ReleaseDC(window, dc);
    return font;
}

HGDIOBJ MakeRegion(HWND window, uint32_t index) {
    RECT r{};
    if (!PumpGetObjectRect(window, index == BOOK_STOCK_REGION_PAGE ? BOOK_OBJ_BINDER : BOOK_OBJ_SPINE, &r))
        return HGDIOBJ();
    int scale = index == BOOK_STOCK_REGION_PAGE ? 1 : 3;
    HRGN rgn =
        CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, scale * BookGetSystemMetrics(BOOK_METRIC_SCROLLWIDTH),
                           scale * BookGetSystemMetrics(BOOK_METRIC_SCROLLHEIGHT));
    if (rgn)
        OffsetRgn(rgn, -r.left, -r.top);
    return rgn;
}

HGDIOBJ Fallback(uint32_t index) {
    if (index >= kBrushFirst && index <= kBrushLast)
        return GetStockObject(kBlackBrush);
    if (IsFont(index) && FontOf(index) && index != 61)
        return GetStockObject(kSystemFont);
    return HGDIOBJ();
}

void Release(PBOOKINST inst, uint32_t index) {
    if (HGDIOBJ obj = inst->stockObjects[index]) {
        if (index > kSystemStockLast)
            DeleteObject(obj);
        inst->stockObjects[index] = HGDIOBJ();
    }
}

bool SameClass(HWND window) {
    char name[kClassNameSize + 1] = {};
    GetClassNameA(window, name, static_cast<int>(sizeof name));
    return g.pszWindowClass && std::strncmp(name, g.pszWindowClass, kClassNameSize) == 0;
}

BOOL CALLBACK TaskWndEnumProc(HWND window, LPARAM found) {
    if (!SameClass(window))
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

int CALLBACK BookEnumerateFont(const LOGFONTA *lf, const TEXTMETRICA *, DWORD, LPARAM data) {
    *reinterpret_cast<LOGFONTA *>(data) = *lf;
    return 0;
}

BYTE CharsetOfCodePage(uint32_t page) {
    switch (page) {
    case 852:
    case 1250:
        return 238;
    case 866:
    case 1251:
        return 204;
    case 813:
    case 869:
    case 1253:
        return 161;
    case 857:
    case 1254:
        return 162;
    case 1255:
        return 177;
    case 1256:
        return 178;
    default:
        return 1;
    }
}

// The book instances of the module's windows; window word 4 holds 1 + the slot.
std::vector<PBOOKINST> &Instances() {
    static std::vector<PBOOKINST> slots;
    return slots;
}

} // namespace

LPCSTR BookUserSetupKey() {
    return g.registryKeys[BOOK_KEY_USERSETUP] ? g.registryKeys[BOOK_KEY_USERSETUP] : kUserSetupKey;
}

BOOL BookAttachInstance(HWND window, PBOOKINST inst) {
    if (!window || !inst)
        return PlReportError(kErrThread, "BookAttachInstance");
    std::vector<PBOOKINST> &slots = Instances();
    size_t slot = 0;
    while (slot < slots.size() && slots[slot] && slots[slot] != inst)
        ++slot;
    if (slot == slots.size())
        slots.push_back(inst);
    slots[slot] = inst;
    SetLastError(0);
    SetWindowLongA(window, BOOK_WINDOW_INSTANCE_OFFSET, static_cast<LONG>(slot + 1));
    return GetLastError() == 0 ? TRUE : PlReportError(kErrThread, "BookAttachInstance: no window word 4");
}

void BookDetachInstance(HWND window) {
    uint32_t handle = window ? static_cast<uint32_t>(GetWindowLongA(window, BOOK_WINDOW_INSTANCE_OFFSET)) : 0;
    std::vector<PBOOKINST> &slots = Instances();
    if (handle && handle <= slots.size())
        slots[handle - 1] = nullptr;
    if (window)
        SetWindowLongA(window, BOOK_WINDOW_INSTANCE_OFFSET, 0);
}

PBOOKINST BookGetInstance(HWND window) {
    uint32_t handle = window ? static_cast<uint32_t>(GetWindowLongA(window, BOOK_WINDOW_INSTANCE_OFFSET)) : 0;
    const std::vector<PBOOKINST> &slots = Instances();
    return handle && handle <= slots.size() ? slots[handle - 1] : nullptr;
}

void BookSetBookFont(LPCSTR face) {
    char *out = Stock().bookFont;
    std::strncpy(out, face && *face ? face : kDefaultBookFont, BOOK_FACE_SIZE - 1);
    out[BOOK_FACE_SIZE - 1] = '\0';
}

LPCSTR BookGetBookFont(void) { return Stock().bookFont; }

HGDIOBJ BookGetStockObject(HWND window, uint32_t index) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || index >= BOOK_STOCK_OBJECTS) {
        PlReportError(kErrInvalid, "stock object");
        return HGDIOBJ();
    }
    if (inst->stockObjects[index])
        return inst->stockObjects[index];
    HGDIOBJ made;
    bool known = true;
    if (index <= kSystemStockLast) {
        made = GetStockObject(static_cast<int>(index));
        if (!made) {
            PlReportError(kErrObject, "stock object");
            return HGDIOBJ();
        }
    } else if (index >= kBrushFirst && index <= kBrushLast) {
        made = CreateSolidBrush(kBrushColors[index - kBrushFirst]);
    } else if (const FontEntry *f = FontOf(index)) {
        made = MakeFont(window, inst, *f);
    } else if (index >= kBitmapFirst && index <= kBitmapLast && BitmapIdOf(index)) {
        made = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(BitmapIdOf(index)));
    } else if (index == BOOK_STOCK_REGION_PAGE || index == BOOK_STOCK_REGION_PAGE3) {
        made = MakeRegion(window, index);
    } else if (index == BOOK_STOCK_REGION_RING || index == BOOK_STOCK_REGION_HOLE) {
        // Regions cut from stock bitmaps: the ring shape and the hole.
        HGDIOBJ bitmap = BookGetStockObject(window, index == BOOK_STOCK_REGION_RING ? BOOK_STOCK_BITMAP_RING
                                                                                    : BOOK_STOCK_BITMAP_HOLE);
        made = bitmap ? PlRegionFromBitmap(HBITMAP(bitmap), kRegionClearColor) : HGDIOBJ();
    } else {
        known = false;
    }
    if (!known) {
        PlReportError(kErrInvalid, "stock object");
        return HGDIOBJ();
    }
    if (!made) {
        made = Fallback(index);
        if (!made) {
            PlReportError(kErrObject, "stock object");
            return HGDIOBJ();
        }
        // A fallback stands in silently.
        PlClearError();
    }
    inst->stockObjects[index] = made;
    return made;
}

int32_t BookPurgeStockObject(HWND window, uint32_t index) {
    PBOOKINST inst = BookGetInstance(window);
    if (inst && index < BOOK_STOCK_OBJECTS)
        Release(inst, index);
    return 0;
}

void BookFlushStockObjects(HWND window, BOOL all) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return;
    for (uint32_t i = kFlushFirst; i < BOOK_STOCK_OBJECTS; ++i)
        if (all || !KeptFont(i))
            Release(inst, i);
    std::memset(inst->textMetrics, 0, sizeof inst->textMetrics);
    if (all && inst->compatibleDC) {
        DeleteDC(inst->compatibleDC);
        inst->compatibleDC = HDC();
    }
}

void BookFlushStockFonts(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return;
    for (uint32_t i = BOOK_FONT_FIRST; i <= BOOK_FONT_LAST; ++i)
        if (!KeptFont(i))
            Release(inst, i);
    std::memset(inst->textMetrics, 0, sizeof inst->textMetrics);
}

HFONT BookCreateFont(HDC dc, LPCSTR face, int32_t size, uint32_t style, BOOL rotated) {
    StockState &st = Stock();
    DWORD thread = GetCurrentThreadId();
    if (!st.fontThread)
        st.fontThread = thread;
    if (st.fontThread != thread) {
        PlReportError(kErrThread, "BookCreateFont: not the UI thread");
        return HFONT();
    }
    if (st.minimumSize == 0) {
        int32_t grief = PlReadSettingInt(BookUserSetupKey(), kGriefValue, 0, g.pszIniFile, kGriefWhere);
        st.minimumSize = grief ? grief : -1;
    }
    if (st.minimumSize > 0 && static_cast<uint32_t>(size) < static_cast<uint32_t>(st.minimumSize))
        size = st.minimumSize;
    bool ownDC = !dc;
    if (ownDC)
        dc = GetDC(HWND());
    // The face is taken before the description is cleared: a caller may
    // pass a face that lives in process-wide state (the book font).
    LPCSTR source = face ? face : st.bookFont;
    char faceName[LF_FACESIZE] = {};
    std::memcpy(faceName, source, strnlen(source, sizeof faceName - 1));
    LOGFONTA &lf = st.building;
    lf = LOGFONTA{};
    std::memcpy(lf.lfFaceName, faceName, sizeof faceName);
    lf.lfCharSet =
        std::strcmp(lf.lfFaceName, kSymbolFace) == 0 ? SYMBOL_CHARSET : CharsetOfCodePage(PlGetCodePage(FALSE));
    if (dc)
        EnumFontFamiliesA(dc, lf.lfFaceName, BookEnumerateFont, reinterpret_cast<LPARAM>(&lf));
    lf.lfWeight = (style & BOOK_FONT_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & BOOK_FONT_ITALIC) ? 1 : 0;
    lf.lfUnderline = (style & BOOK_FONT_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (style & BOOK_FONT_STRIKEOUT) ? 1 : 0;
    lf.lfHeight = size > 0 ? -MulDiv(size, dc ? GetDeviceCaps(dc, LOGPIXELSY) : kPointsPerInch, kPointsPerInch) : size;
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = rotated ? 900 : 0;
    HFONT font = CreateFontIndirectA(&lf);
    if (ownDC && dc)
        ReleaseDC(HWND(), dc);
    return font;
}

COLORREF BookGetColor(HWND window, uint32_t index) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && index < BOOK_COLORS ? inst->colors[index] : 0;
}

BOOL BookFillColor(HWND window) {
    if (PBOOKINST inst = BookGetInstance(window))
        std::memcpy(inst->colors, kColorTable, sizeof kColorTable);
    return TRUE;
}

const TEXTMETRICA *BookGetTextMetrics(HWND window, uint32_t index) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !IsFont(index)) {
        PlReportError(kErrInvalid, "font index");
        return nullptr;
    }
    TEXTMETRICA *tm = &inst->textMetrics[index - BOOK_FONT_FIRST];
    if (tm->tmHeight)
        return tm;
    HDC dc = GetDC(window);
    if (!dc) {
        PlReportError(kErrNoDC);
        return nullptr;
    }
    HGDIOBJ font = BookGetStockObject(window, index);
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    bool ok = old && GetTextMetricsA(dc, tm);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    if (!ok) {
        *tm = TEXTMETRICA{};
        PlReportError(kErrObject, "text metrics");
        return nullptr;
    }
    return tm;
}

int32_t BookGetSystemMetrics(uint32_t index) {
    if (index >= BOOK_LAYOUT_METRICS)
        return 0;
    if (g.layoutComputed[index])
        return g.layoutMetrics[index];
    auto bitmapSize = [](uint32_t id, bool height) {
        BITMAP bm{};
        if (HBITMAP b = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(id))) {
            GetObjectA(b, sizeof bm, &bm);
            DeleteObject(b);
        }
        return height ? bm.bmHeight : bm.bmWidth;
    };
    int32_t sm2 = GetSystemMetrics(2), sm3 = GetSystemMetrics(3);
    int32_t v = 0;
    switch (index) {
    case 2:
        v = sm2;
        break;
    case 3:
        v = sm3;
        break;
    case 4:
        v = 1;
        break;
    case 5:
        v = bitmapSize(2208, false);
        break;
    case 6:
        v = 2 * sm2;
        break;
    case 7:
    case 9:
        v = 6;
        break;
    case 8:
        v = sm2 / 2;
        break;
    case 10:
        v = 2 * sm2 / 3;
        break;
    case 11:
    case 14:
        v = 2;
        break;
    case 12:
    case 13:
        v = 3;
        break;
    case 15:
        v = bitmapSize(58, true);
        break;
    case 16:
    case 17:
        v = bitmapSize(57, false);
        break;
    case 18:
        v = 16 * sm3;
        break;
    case 19:
        v = bitmapSize(58, false);
        break;
    default:
        v = 0;
        break;
    }
    g.layoutMetrics[index] = v;
    g.layoutComputed[index] = 1;
    return v;
}

HDC BookGetCompatibleDC(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return HDC();
    if (inst->compatibleDC)
        return inst->compatibleDC;
    HDC dc = GetDC(window);
    if (!dc) {
        PlReportError(kErrNoDC);
        return HDC();
    }
    inst->compatibleDC = CreateCompatibleDC(dc);
    ReleaseDC(window, dc);
    if (!inst->compatibleDC)
        PlReportError(kErrObject, "memory context");
    return inst->compatibleDC;
}

int32_t BookGetProfileString(LPCSTR key, LPCSTR value, LPCSTR defaultText, LPSTR buffer, uint32_t size,
                             uint32_t where) {
    return PlReadSetting(key, value, defaultText, buffer, size, g.pszIniFile, where);
}

int32_t BookGetProfileInt(LPCSTR key, LPCSTR value, int32_t defaultValue, uint32_t where) {
    return PlReadSettingInt(key, value, defaultValue, g.pszIniFile, where);
}

int32_t BookWriteProfileString(HWND window, LPCSTR key, LPCSTR value, LPCSTR text, uint32_t where) {
    PlWriteSetting(key, value, text, g.pszIniFile, where);
    PumpRaiseObjectEvent(window, BE_PROFILECHANGE, 0, reinterpret_cast<LPARAM>(key), nullptr, nullptr);
    return 0;
}

int32_t BookWriteProfileInt(HWND window, LPCSTR key, LPCSTR value, int32_t number, uint32_t where) {
    PlWriteSettingInt(key, value, number, g.pszIniFile, where);
    PumpRaiseObjectEvent(window, BE_PROFILECHANGE, 0, reinterpret_cast<LPARAM>(key), nullptr, nullptr);
    return 0;
}

uint32_t BookGetDirectory(LPSTR buffer, uint32_t size) {
    if (!buffer)
        return 0;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(g.hInstance, path, sizeof path);
    char *slash = std::strrchr(path, '\\');
    if (char *other = std::strrchr(path, '/'); other && (!slash || other > slash))
        slash = other;
    if (slash)
        *slash = '\0';
    size_t n = std::strlen(path);
    if (n > size)
        n = size;
    std::memcpy(buffer, path, n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

uint32_t BookGetSystemDirectory(LPSTR buffer, uint32_t size) { return BookGetDirectory(buffer, size); }

HWND BookGetBookWindow(HWND window) {
    HWND top = window;
    while (HWND parent = top ? GetParent(top) : HWND())
        top = parent;
    if (top && SameClass(top))
        return top;
    HWND found{};
    EnumThreadWindows(GetCurrentThreadId(), TaskWndEnumProc, reinterpret_cast<LPARAM>(&found));
    if (!found)
        PlReportError(kErrInvalid, "no book window");
    return found;
}
