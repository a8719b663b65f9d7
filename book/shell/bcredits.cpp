// The credits show (book event 5391): the names of the program's makers
// scroll away in perspective over a field of white starbursts, in place of
// the desk, until the list has run out or Escape is pressed. Everything
// happens inside the one event: the drawing surfaces are made, the frames
// run paced by the clock (input is looked at, never dispatched), and all is
// taken down again, the desk shown, on every path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "book/shell/shell_private.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/time.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace credits {

// The credit lines (numbers 1 to 47); the show uses 9 to 47.
const char *const kLines[] = {
    "Almerind",
    "A personal organiser in a book",
    "Version 97",
    "",
    "",
    "",
    "",
    "",
    "Design and Programming",
    "Pictures and Sounds",
    "Testing and Thanks",
    "Mara Ellison",
    "Tobias Crane",
    "Ines Holloway",
    "Rufus Ambrose",
    "Delia Fairweather",
    "Quentin Marsh",
    "Oona Pettigrew",
    "Silas Abernathy",
    "Wren Calloway",
    "Hugo Lindqvist",
    "Petra Vance",
    "Casimir Rook",
    "Nell Thistlewood",
    "Otto Brannigan",
    "Greta Morrow",
    "Felix Ashdown",
    "Ivy Kestrel",
    "Lorne Whitcombe",
    "Maud Penhallow",
    "Ada Quill",
    "Bram Tolliver",
    "Cora Dunmore",
    "Dexter Hale",
    "Elsie Fenwick",
    "Flynn Oakes",
    "Gwen Starling",
    "Hal Merriweather",
    "Iris Holt",
    "Jasper Lowe",
    "Kit Ravensworth",
    "Lena Moss",
    "Milo Harrow",
    "Nina Sorrel",
    "Oscar Pike",
    "Pip Langley",
    "Rosa Finch",
};
constexpr int32_t kLineCount = 47, kMeasuredLines = 44;

constexpr int32_t kHeading = 0x1000, kSecond = 0x2000, kBlank = 0, kEnd = -1, kNumberMask = 0xFFF;
const int32_t kSequence[] = {
    kHeading | 9,
    12,
    13,
    14,
    15,
    16,
    17,
    18,
    19,
    20,
    21,
    22,
    23,
    24,
    25,
    kBlank,
    kHeading | 10,
    26,
    27,
    28,
    29,
    30,
    kBlank,
    kHeading | 11,
    31,
    32,
    33,
    34,
    35,
    36,
    37,
    38,
    39,
    40,
    41,
    42,
    43,
    44,
    45,
    46,
    47,
    kEnd,
};

constexpr char kFace[] = "Times New Roman";
constexpr int32_t kFirstSize = 180, kSizeStep = 10, kSmallestSize = 6;
constexpr int32_t kSpeed = -6;       // pixels per frame
constexpr DWORD kFramePeriod = 40;   // milliseconds between frames
constexpr int32_t kBurstArea = 1200; // square pixels of the desk per starburst
constexpr int32_t kBurstPoints = 14; // a starburst has fewer points than this
constexpr DWORD kCombine = 0xEE0086; // source or destination
constexpr UINT kTextAlign = 6;       // centred
constexpr int32_t kAngleSteep = 70, kAngleFlat = 330;
constexpr uint32_t kErrMemory = 4, kErrDrawing = 6;

// One perspective band: source rows to projected rows and edges.
struct Band {
    int32_t srcLeft, srcWidth, srcBottom, srcTop, srcHeight;
    int32_t dstLeft, dstRight, dstWidth, dstBottom, dstTop, dstHeight;
};
struct Burst {
    int32_t x, y, points;
};

// Sines of whole degrees, in thousandths, for the starbursts' rays.
int32_t SineThousandths(int32_t degrees) {
    return static_cast<int32_t>(std::lround(std::sin(degrees * 3.14159265358979 / 180.0) * 1000));
}

// Everything the show made; Release takes down what is there.
struct Show {
    HWND window{};
    POBJECTTREE desk = nullptr, shown = nullptr;
    RECT area{};
    int32_t width = 0, height = 0;
    int32_t size = kFirstSize;
    HFONT plain{}, underlined{}, second{};
    HDC book{}, text{}, background{}, frame{};
    HGDIOBJ oldText{}, oldBackground{}, oldFrame{}, oldFont{};
    HBITMAP textPage{}, backPage{}, framePage{};
    TEXTMETRICA metrics{};
    int32_t scrolled = 0, sinceLine = 0, afterEnd = 0;
    size_t code = 0;
    bool running = true;
    int32_t angle = kAngleFlat;
    bool discs = true;
    std::vector<Band> bands;
    std::vector<Burst> bursts;
};

Show *g_show = nullptr; // the show running now (for Gang_Paint)

void Release(Show &s) {
    if (s.text) {
        if (s.oldFont)
            SelectObject(s.text, s.oldFont);
        if (s.oldText)
            SelectObject(s.text, s.oldText);
        DeleteDC(s.text);
    }
    if (s.background) {
        if (s.oldBackground)
            SelectObject(s.background, s.oldBackground);
        DeleteDC(s.background);
    }
    if (s.frame) {
        if (s.oldFrame)
            SelectObject(s.frame, s.oldFrame);
        DeleteDC(s.frame);
    }
    for (HGDIOBJ o : {HGDIOBJ(s.plain), HGDIOBJ(s.underlined), HGDIOBJ(s.second), HGDIOBJ(s.textPage),
                      HGDIOBJ(s.backPage), HGDIOBJ(s.framePage)})
        if (o)
            DeleteObject(o);
    if (s.shown)
        PumpRemoveObjectTree(s.window, s.shown);
    if (s.desk) {
        PumpShowObject(s.window, s.desk);
        PumpInvalidateObject(s.window, s.desk);
    }
}

bool Fail(uint32_t code, const char *what) { return PlReportError(code, what) != 0 && false; }

// The widest credit line in the font selected into the text context.
int32_t WidestLine(HDC dc) {
    int32_t widest = 0;
    for (int32_t i = 0; i < kMeasuredLines; ++i) {
        SIZE size{};
        GetTextExtentPoint32A(dc, kLines[i], static_cast<int>(std::strlen(kLines[i])), &size);
        widest = std::max<int32_t>(widest, size.cx);
    }
    return widest;
}

// The text font: from 180 points down in steps of 10 until every line fits
// the desk's width; below 6 points the show cannot run.
bool FitFonts(Show &s) {
    for (s.size = kFirstSize; s.size >= kSmallestSize; s.size -= kSizeStep) {
        HFONT font = BookCreateFont(s.book, kFace, s.size, 0, FALSE);
        if (!font)
            return Fail(kErrDrawing, "font");
        HGDIOBJ old = SelectObject(s.text, font);
        if (!s.oldFont)
            s.oldFont = old;
        if (WidestLine(s.text) <= s.width) {
            s.plain = font;
            break;
        }
        SelectObject(s.text, s.oldFont);
        DeleteObject(font);
    }
    if (!s.plain)
        return Fail(kErrDrawing, "font size");
    s.underlined = BookCreateFont(s.book, kFace, s.size, BOOK_FONT_UNDERLINE, FALSE);
    s.second = BookCreateFont(s.book, kFace, s.size, 0, FALSE);
    if (!s.underlined || !s.second)
        return Fail(kErrDrawing, "font");
    SetTextColor(s.text, RGB(255, 255, 255));
    SetBkColor(s.text, RGB(0, 0, 0));
    return GetTextMetricsA(s.text, &s.metrics) || Fail(kErrDrawing, "metrics");
}

void DrawBurst(HDC dc, const Burst &b) {
    SetPixel(dc, b.x, b.y, RGB(255, 255, 255));
    for (int32_t p = 0; p < b.points; ++p) {
        int32_t degrees = p * 360 / std::max(b.points, 1);
        int32_t reach = 1 + b.points / 4;
        for (int32_t r = 1; r <= reach; ++r)
            SetPixel(dc, b.x + SineThousandths(degrees + 90) * r / 1000, b.y + SineThousandths(degrees) * r / 1000,
                     RGB(255, 255, 255));
    }
}

// A speckled disc: along each row a pixel is white with a chance that
// grows from the row's left end to its right end.
void DrawDisc(Show &s, RECT client) {
    int32_t cx = s.width / 5 + PlRandom(std::max(1, s.width * 3 / 5));
    int32_t cy = s.height / 3 + PlRandom(std::max(1, s.height * 2 / 3));
    int32_t h = client.bottom - client.top;
    int32_t radius = std::max(h / 16, PlRandom(std::max(1, h / 4)));
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        // The row's half-width: the square root of r² - dy² by ten Newton steps.
        double square = static_cast<double>(radius) * radius - static_cast<double>(dy) * dy, half = radius;
        for (int i = 0; i < 10 && half > 0; ++i)
            half = (half + square / half) / 2;
        int32_t w = static_cast<int32_t>(half);
        for (int32_t dx = -w; dx <= w; ++dx)
            if (PlRandom(2 * w + 2) < dx + w + 1 && PlRandom(3) == 0)
                SetPixel(s.background, cx + dx, cy + dy, RGB(255, 255, 255));
    }
}

void Background(Show &s) {
    PlBeginWait();
    PlRandomize();
    PatBlt(s.background, 0, 0, s.width, s.height, BLACKNESS);
    int32_t count = MulDiv(s.width, s.height, kBurstArea);
    for (int32_t i = 0; i < count; ++i) {
        Burst b{PlRandom(std::max(1, s.width)), PlRandom(std::max(1, s.height)), PlRandom(kBurstPoints)};
        s.bursts.push_back(b);
        DrawBurst(s.background, b);
    }
    if (s.discs) {
        RECT client{};
        GetClientRect(s.window, &client);
        for (int32_t n = 1 + PlRandom(2); n > 0; --n)
            DrawDisc(s, client);
    }
    PlEndWait();
}

void Bands(Show &s) {
    double radians = s.angle * 3.14159265358979 / 180.0, sine = std::sin(radians), cosine = std::cos(radians);
    int32_t lastRow = s.height, lastLeft = 0;
    Band band{};
    bool open = false;
    for (int32_t n = s.height; n >= 1; --n) {
        double d = s.height - n, o = 100 - sine * d;
        if (o <= 1)
            break;
        auto row = static_cast<int32_t>(s.height - cosine * d * 100 / o);
        auto left = static_cast<int32_t>(s.width / 2 - (s.width / 2) * 100 / o);
        if (!open || (std::abs(lastRow - row) > 3 && std::abs(left - lastLeft) > 4)) {
            if (open)
                s.bands.push_back(band);
            band = Band{};
            band.srcLeft = 0;
            band.srcWidth = s.width;
            band.srcBottom = n;
            band.dstLeft = std::max(0, left);
            band.dstRight = std::min(s.width, s.width - left);
            band.dstWidth = band.dstRight - band.dstLeft;
            band.dstBottom = row;
            open = true;
            lastRow = row;
            lastLeft = left;
        }
        band.srcTop = n - 1;
        band.srcHeight = band.srcBottom - band.srcTop;
        band.dstTop = row - 1;
        band.dstHeight = std::max(1, band.dstBottom - band.dstTop);
    }
    if (open)
        s.bands.push_back(band);
}

void DrawLine(Show &s) {
    int32_t code = kSequence[s.code];
    const char *line = "";
    if (code > 0 && (code & kNumberMask) >= 1 && (code & kNumberMask) <= kLineCount)
        line = kLines[(code & kNumberMask) - 1];
    SelectObject(s.text, (code > 0 && (code & kHeading))  ? s.underlined
                         : (code > 0 && (code & kSecond)) ? s.second
                                                          : s.plain);
    int32_t lineHeight = s.metrics.tmHeight + s.metrics.tmExternalLeading;
    RECT r{0, s.height - lineHeight, s.width, s.height};
    SetTextAlign(s.text, kTextAlign);
    ExtTextOutA(s.text, s.width / 2, r.top, ETO_CLIPPED | ETO_OPAQUE, &r, line, static_cast<UINT>(std::strlen(line)),
                nullptr);
}

void Compose(Show &s) {
    PatBlt(s.frame, 0, 0, s.width, s.height, BLACKNESS);
    for (const Band &b : s.bands)
        StretchBlt(s.frame, b.dstLeft, b.dstTop, b.dstWidth, b.dstHeight, s.text, b.srcLeft, b.srcTop, b.srcWidth,
                   b.srcHeight, SRCCOPY);
    BitBlt(s.frame, 0, 0, s.width, s.height, s.background, 0, 0, kCombine);
}

void ShowFrame(Show &s) {
    PumpInvalidateObject(s.window, s.shown);
    UpdateWindow(s.window);
}

bool StopPressed() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0; }

// One frame: the page scrolls up, a new line comes at the bottom when the
// last one has passed, the frame is composed and shown.
void Frame(Show &s) {
    int32_t lineHeight = std::max<int32_t>(1, s.metrics.tmHeight + s.metrics.tmExternalLeading);
    BitBlt(s.text, 0, 0, s.width, s.height + kSpeed, s.text, 0, -kSpeed, SRCCOPY);
    PatBlt(s.text, 0, s.height + kSpeed, s.width, -kSpeed, BLACKNESS);
    s.scrolled -= kSpeed;
    s.sinceLine -= kSpeed;
    if (kSequence[s.code] == kEnd) {
        s.afterEnd -= kSpeed;
        if (s.afterEnd >= s.height)
            s.running = false;
    } else if (s.sinceLine >= lineHeight) {
        s.sinceLine = 0;
        ++s.code;
        if (kSequence[s.code] != kEnd)
            DrawLine(s);
    }
    Compose(s);
    MSG message;
    PeekMessageA(&message, HWND(), 0, 0, PM_NOREMOVE); // the input arrives; nothing is dispatched
    if (StopPressed())
        s.running = false;
    ShowFrame(s);
}

bool Start(Show &s, PEVENTPARMBLOCK block) {
    s.window = BookGetBookWindow(block->hwnd);
    s.angle = block->wParam == 1 ? kAngleSteep : kAngleFlat;
    s.discs = block->wParam != 2;
    s.desk = PumpGetObjectFromID(s.window, BOOK_OBJ_DESK);
    if (!s.desk)
        return false;
    POBJECTDATA desk = PumpObjectAttributes(s.desk);
    POBJECTTREE parent = PumpGetObjectParent(s.window, s.desk);
    if (!desk || !parent)
        return false;
    s.area = desk->rect;
    s.width = s.area.right - s.area.left;
    s.height = s.area.bottom - s.area.top;
    if (s.width <= 0 || s.height <= 0)
        return Fail(kErrDrawing, "desk");
    PumpHideObject(s.window, s.desk);
    OBJECTDATA data{};
    data.dwClass = desk->dwClass;
    data.rect = s.area;
    s.shown = PumpAppendChildObject(s.window, parent, &data, Gang_Paint, nullptr);
    if (!s.shown)
        return false;
    s.book = BookGetCompatibleDC(s.window);
    s.text = CreateCompatibleDC(s.book);
    s.background = CreateCompatibleDC(s.book);
    s.frame = CreateCompatibleDC(s.book);
    if (!s.text || !s.background || !s.frame)
        return Fail(kErrDrawing, "CreateCompatibleDC");
    if (!FitFonts(s))
        return false;
    s.textPage = CreateBitmap(s.width, s.height, 1, 1, nullptr);
    s.backPage = CreateBitmap(s.width, s.height, 1, 1, nullptr);
    s.framePage = CreateBitmap(s.width, s.height, 1, 1, nullptr);
    if (!s.textPage || !s.backPage || !s.framePage)
        return Fail(kErrMemory, "bitmap");
    s.oldText = SelectObject(s.text, s.textPage);
    s.oldBackground = SelectObject(s.background, s.backPage);
    s.oldFrame = SelectObject(s.frame, s.framePage);
    PatBlt(s.text, 0, 0, s.width, s.height, BLACKNESS);
    PatBlt(s.frame, 0, 0, s.width, s.height, BLACKNESS);
    GetAsyncKeyState(VK_ESCAPE); // presses from now on count
    s.code = 0;
    DrawLine(s);
    Background(s);
    Bands(s);
    Compose(s);
    ShowFrame(s);
    return true;
}

} // namespace credits

using credits::g_show;

BOOL CALLBACK Gang_Paint(HWND, HDC dc, POBJECTTREE, POBJECTDATA data) {
    if (g_show && data)
        BitBlt(dc, data->rect.left, data->rect.top, g_show->width, g_show->height, g_show->frame, 0, 0, SRCCOPY);
    return TRUE;
}

int32_t CALLBACK Gang_Start(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (g_show)
        return PUMP_CONTINUE; // one show at a time
    credits::Show show;
    g_show = &show;
    bool ran = credits::Start(show, block);
    // A key held down when the show starts ends it after its first frame.
    if (ran && credits::StopPressed())
        show.running = false;
    while (ran && show.running) {
        Sleep(credits::kFramePeriod);
        credits::Frame(show);
    }
    credits::Release(show);
    g_show = nullptr;
    if (show.window)
        UpdateWindow(show.window);
    return ran ? PUMP_CONTINUE : PUMP_FAILED;
}
