// Printers: documents written as PDF and rendered back, the printer list
// from WIN.INI, device modes, capabilities, escapes and cancelling.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/metafile.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/text.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"

namespace {

std::string Temp() {
    const char *dir = std::getenv("KESTRANE_TEMP_DIR");
    return dir ? dir : "/tmp";
}

bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// A page rendered by pdftoppm: width, height and RGB bytes.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // The pixel at a fraction of the page.
    unsigned long At(double fx, double fy) const {
        int x = static_cast<int>(fx * w), y = static_cast<int>(fy * h);
        const unsigned char *p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return (static_cast<unsigned long>(p[0]) << 16) | (p[1] << 8) | p[2];
    }
};

// Colours through PDF and rendering come back within a step or two.
::testing::AssertionResult Near(unsigned long got, unsigned long want) {
    for (int shift : {0, 8, 16}) {
        long a = static_cast<long>((got >> shift) & 0xFF), b = static_cast<long>((want >> shift) & 0xFF);
        if (std::labs(a - b) > 4)
            return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
    }
    return ::testing::AssertionSuccess();
}

bool ReadPpm(const std::string &path, Image *img) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> img->w >> img->h >> maxval;
    in.get();
    if (magic != "P6" || img->w <= 0 || img->h <= 0 || maxval != 255)
        return false;
    img->rgb.resize(static_cast<size_t>(img->w) * img->h * 3);
    in.read(reinterpret_cast<char *>(img->rgb.data()), static_cast<std::streamsize>(img->rgb.size()));
    return static_cast<bool>(in);
}

// Renders every page of a PDF at 20 pixels per inch.
std::vector<Image> Render(const std::string &pdf) {
    std::string prefix = Temp() + "/page";
    std::string cmd = "pdftoppm -r 20 '" + pdf + "' '" + prefix + "'";
    std::vector<Image> pages;
    if (std::system(cmd.c_str()) != 0)
        return pages;
    for (int i = 1;; ++i) {
        Image img;
        if (!ReadPpm(prefix + "-" + std::to_string(i) + ".ppm", &img))
            break;
        pages.push_back(img);
    }
    return pages;
}

void FillBox(HDC dc, int l, int t, int r, int b, COLORREF c) {
    HBRUSH br = CreateSolidBrush(c);
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

TEST(Printer, TwoPageDocumentRendersToTheExpectedPages) {
    ASSERT_TRUE(testkit::RequireProgram("pdftoppm", "poppler-utils"));
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(w, 2550); // Letter at 300 dots per inch
    EXPECT_EQ(h, 3300);
    std::string file = Temp() + "/report.pdf";
    DOCINFOA di{sizeof(DOCINFOA), "Report", file.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    // Page 1: a black box in the top left quarter.
    ASSERT_GT(StartPage(dc), 0);
    FillBox(dc, 0, 0, w / 2, h / 2, RGB(0, 0, 0));
    ASSERT_GT(EndPage(dc), 0);
    // Page 2: a red box in the bottom right quarter, drawn by a metafile
    // played on the printer as a spooler does.
    ASSERT_GT(StartPage(dc), 0);
    HDC mdc = CreateMetaFileA(nullptr);
    FillBox(mdc, w / 2, h / 2, w, h, RGB(255, 0, 0));
    HMETAFILE mf = CloseMetaFile(mdc);
    ASSERT_TRUE(PlayMetaFile(dc, mf));
    DeleteMetaFile(mf);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    std::vector<Image> pages = Render(file);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].w, 170); // 8.5 inches at 20 pixels per inch
    EXPECT_EQ(pages[0].h, 220);
    EXPECT_TRUE(Near(pages[0].At(0.2, 0.2), 0x000000ul));
    EXPECT_TRUE(Near(pages[0].At(0.8, 0.8), 0xFFFFFFul));
    EXPECT_TRUE(Near(pages[0].At(0.8, 0.2), 0xFFFFFFul));
    EXPECT_TRUE(Near(pages[1].At(0.2, 0.2), 0xFFFFFFul));
    EXPECT_TRUE(Near(pages[1].At(0.8, 0.8), 0xFF0000ul));
}

// The images a PDF holds, from pdfimages: width and height of each.
std::vector<std::pair<int, int>> PdfImages(const std::string &pdf) {
    int status = 0;
    std::string out = testkit::RunCommand("pdfimages -list '" + pdf + "'", &status);
    std::vector<std::pair<int, int>> sizes;
    size_t at = out.find("----");
    at = at == std::string::npos ? out.size() : out.find('\n', at);
    while (at != std::string::npos && at + 1 < out.size()) {
        size_t end = out.find('\n', at + 1);
        std::string line = out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        int page = 0, num = 0, w = 0, h = 0;
        char type[32] = "";
        if (std::sscanf(line.c_str(), "%d %d %31s %d %d", &page, &num, type, &w, &h) == 5 &&
            std::string(type) == "image")
            sizes.emplace_back(w, h);
        at = end;
    }
    return sizes;
}

// A page drawn as a printed form draws it: text goes into the PDF as text,
// rules and boxes as paths, the picture as an image of its own box; a raster
// operation that reads what lies below becomes an image of just its box.
// No image covers the page. Rendered back, the page looks as drawn.
TEST(Printer, PagesAreVectorTextPathsAndOnlyTheirPictures) {
    ASSERT_TRUE(testkit::RequireProgram("pdftoppm", "poppler-utils"));
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    ASSERT_TRUE(testkit::RequireProgram("pdfimages", "poppler-utils"));
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(dc);
    const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    std::string file = Temp() + "/form.pdf";
    DOCINFOA di{sizeof(DOCINFOA), "Form", file.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        // The twips mapping the program prints with.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
        // A field box: a blue frame filled light grey, its label and value.
        HPEN pen = CreatePen(PS_SOLID, 144, RGB(0, 0, 255));
        HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
        HGDIOBJ old_pen = SelectObject(dc, pen), old_brush = SelectObject(dc, grey);
        Rectangle(dc, 1440, 1440, 7200, 2880);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        DeleteObject(pen);
        DeleteObject(grey);
        LOGFONTA lf{};
        lf.lfHeight = -240; // 12 points in twips
        std::strcpy(lf.lfFaceName, "Liberation Sans");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old_font = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        std::string label = "Customer " + std::to_string(page);
        TextOutA(dc, 1600, 1600, label.c_str(), static_cast<int>(label.size()));
        RECT clip{1600, 2000, 7000, 2700};
        ExtTextOutA(dc, 1600, 2100, ETO_CLIPPED, &clip, "Zo\xEB M\xFCller", 10, nullptr); // code page 1252
        SelectObject(dc, old_font);
        DeleteObject(font);
        // A rule across the page.
        MoveToEx(dc, 1440, 4320, nullptr);
        LineTo(dc, 10080, 4320);
        // A picture: a 4 x 2 bitmap, red left half, green right, stretched
        // to an inch by half an inch.
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 4;
        bi.bmiHeader.biHeight = 2;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        uint32_t bits[8];
        for (int i = 0; i < 8; ++i)
            bits[i] = (i % 4) < 2 ? 0x00FF0000u : 0x0000FF00u;
        StretchDIBits(dc, 1440, 5760, 1440, 720, 0, 0, 4, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
        // A black box, then a red brush XORed over its right half and the
        // white beside it: red over black, cyan over white.
        FillBox(dc, 1440, 7200, 4320, 8640, RGB(0, 0, 0));
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        old_brush = SelectObject(dc, red);
        PatBlt(dc, 2880, 7200, 2880, 1440, PATINVERT);
        SelectObject(dc, old_brush);
        DeleteObject(red);
        // A fill through a clip with a hole: the hole stays white.
        SaveDC(dc);
        IntersectClipRect(dc, 1440, 10080, 7200, 11520);
        ExcludeClipRect(dc, 2880, 10080, 4320, 11520);
        FillBox(dc, 0, 0, 20000, 20000, RGB(0, 128, 0));
        RestoreDC(dc, -1);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    int status = 0;
    std::string text = testkit::RunCommand("pdftotext -layout '" + file + "' -", &status);
    ASSERT_EQ(status, 0);
    for (const char *word : {"Customer 1", "Customer 2", "Zoë Müller"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
    // Per page: the picture and the XOR box, each no bigger than its box.
    std::vector<std::pair<int, int>> images = PdfImages(file);
    EXPECT_EQ(images.size(), 4u);
    for (const auto &[iw, ih] : images) {
        EXPECT_LE(iw, 300 * 2) << iw << " x " << ih;
        EXPECT_LE(ih, 300) << iw << " x " << ih;
        EXPECT_LT(static_cast<int64_t>(iw) * ih, static_cast<int64_t>(w) * h / 16);
    }
    // Rendered: the page as drawn (20 pixels an inch: an inch is 20 pixels).
    std::vector<Image> pages = Render(file);
    ASSERT_EQ(pages.size(), 2u);
    const Image &p = pages[1];
    auto at = [&](double inch_x, double inch_y) { return p.At(inch_x / 8.5, inch_y / 11); };
    EXPECT_TRUE(Near(at(3, 1.75), 0xC8C8C8ul));   // inside the field box
    EXPECT_TRUE(Near(at(1.0, 1.75), 0x0000FFul)); // its frame, a tenth of an inch wide
    EXPECT_TRUE(Near(at(1.2, 4.25), 0xFF0000ul)); // the picture
    EXPECT_TRUE(Near(at(1.8, 4.25), 0x00FF00ul));
    EXPECT_TRUE(Near(at(1.5, 5.5), 0x000000ul));
    EXPECT_TRUE(Near(at(2.5, 5.5), 0xFF0000ul));
    EXPECT_TRUE(Near(at(3.5, 5.5), 0x00FFFFul));
    EXPECT_TRUE(Near(at(1.5, 7.5), 0x008000ul)); // the clipped fill
    EXPECT_TRUE(Near(at(2.5, 7.5), 0xFFFFFFul)); // its hole
    EXPECT_TRUE(Near(at(4, 7.5), 0x008000ul));
    EXPECT_TRUE(Near(at(6, 7.5), 0xFFFFFFul)); // past the clip
    EXPECT_TRUE(Near(at(4, 8.5), 0xFFFFFFul));
    EXPECT_TRUE(Near(at(6, 5.5), 0xFFFFFFul));
}

TEST(Printer, PrinterListComesFromWinIni) {
    std::string dir = Temp() + "/out";
    mkdir(dir.c_str(), 0700);
    ASSERT_TRUE(WriteProfileStringA("devices", "Office PDF", ("KSTPDF," + dir).c_str()));
    ASSERT_TRUE(WriteProfileStringA("devices", "Laser", "HPPCL,LPT1:"));
    // A fresh WIN.INI lists the PDF printer; once it is gone from the list,
    // it is no longer offered.
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", nullptr));
    // Listed but not a PDF printer; not listed at all.
    EXPECT_FALSE(CreateDCA(nullptr, "Laser", nullptr, nullptr));
    EXPECT_FALSE(CreateDCA(nullptr, "PDF Printer", nullptr, nullptr));
    EXPECT_FALSE(CreateDCA("OTHER", "Office PDF", nullptr, nullptr));
    EXPECT_EQ(DeviceCapabilitiesA("Laser", "LPT1:", DC_SIZE, nullptr, nullptr), -1);
    // The default printer of [windows] device=.
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("Office PDF,KSTPDF," + dir).c_str()));
    HDC dc = CreateDCA("KSTPDF", nullptr, nullptr, nullptr);
    ASSERT_TRUE(dc);
    // Documents go to the port's directory under their own names, and a
    // second printout never replaces the first.
    DOCINFOA di{sizeof(DOCINFOA), "Sales/Q1", "RAW:", nullptr, 0};
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(StartDocA(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
    }
    EXPECT_TRUE(Exists(dir + "/Sales_Q1.pdf"));
    EXPECT_TRUE(Exists(dir + "/Sales_Q1 (2).pdf"));
    DeleteDC(dc);
}

// The default port writes into this user's own printout directory: new
// files only, readable by the user alone, never through a planted link.
TEST(Printer, DefaultPortPrintsPrivatelyIntoTheUsersOwnDirectory) {
    const std::string dir = KstPrintoutDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/kestrane");
    struct stat st {};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // A link planted under the name the printout takes is left alone.
    const std::string victim = Temp() + "/victim.txt";
    std::ofstream(victim) << "keep";
    ASSERT_EQ(symlink(victim.c_str(), (dir + "/Plan.pdf").c_str()), 0);
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(dc);
    DOCINFOA di{sizeof(DOCINFOA), "Plan", nullptr, nullptr, 0};
    mode_t before = umask(0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(StartDocA(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
    }
    umask(before);
    DeleteDC(dc);
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep");
    for (const char *name : {"/Plan (2).pdf", "/Plan (3).pdf"}) {
        ASSERT_EQ(lstat((dir + name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(Render(dir + "/Plan (2).pdf").size(), 1u);
    EXPECT_FALSE(Exists(Temp() + "/Plan.pdf"));
    // A runtime directory another user could write is not used.
    ASSERT_EQ(chmod(std::getenv("XDG_RUNTIME_DIR"), 0777), 0);
    const std::string fallback = KstPrintoutDir();
    EXPECT_EQ(fallback, std::string(std::getenv("XDG_CACHE_HOME")) + "/kestrane/printouts");
    ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(chmod(std::getenv("XDG_RUNTIME_DIR"), 0700), 0);
}

TEST(Printer, DeviceModeChoosesPaperOrientationAndResolution) {
    DEVMODEA dm{};
    ASSERT_TRUE(KstPrinterDefaults("PDF Printer", &dm));
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
    dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPrintQuality = 150;
    HDC ic = CreateICA(nullptr, "PDF Printer", nullptr, &dm);
    ASSERT_TRUE(ic);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 1754); // 297 mm at 150 dots per inch
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 1240);
    EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), 297);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 0);
    DOCINFOA di{sizeof(DOCINFOA), "x", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocA(ic, &di), SP_ERROR); // an information context prints nothing
    DeleteDC(ic);

    // A custom size in tenths of a millimetre; one out of range is ignored.
    dm.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmPaperWidth = 1000;
    dm.dmPaperLength = 30000;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    ic = CreateICA(nullptr, "PDF Printer", nullptr, &dm);
    EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), 100);
    EXPECT_EQ(GetDeviceCaps(ic, VERTSIZE), 279); // Letter's length kept
    DeleteDC(ic);

    int n = DeviceCapabilitiesA("PDF Printer", "PDF:", DC_PAPERS, nullptr, nullptr);
    ASSERT_GT(n, 3);
    std::vector<WORD> papers(static_cast<size_t>(n));
    std::vector<POINT> sizes(static_cast<size_t>(n));
    std::vector<char> names(static_cast<size_t>(n) * 64);
    DeviceCapabilitiesA("PDF Printer", "PDF:", DC_PAPERS, reinterpret_cast<LPSTR>(papers.data()), nullptr);
    DeviceCapabilitiesA("PDF Printer", "PDF:", DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), nullptr);
    DeviceCapabilitiesA("PDF Printer", "PDF:", DC_PAPERNAMES, names.data(), nullptr);
    bool a4 = false;
    for (int i = 0; i < n; ++i)
        if (papers[static_cast<size_t>(i)] == DMPAPER_A4) {
            a4 = true;
            EXPECT_EQ(sizes[static_cast<size_t>(i)].x, 2100);
            EXPECT_EQ(sizes[static_cast<size_t>(i)].y, 2970);
            EXPECT_STREQ(&names[static_cast<size_t>(i) * 64], "A4");
        }
    EXPECT_TRUE(a4);
    // The user-defined size ends the lists.
    EXPECT_EQ(papers.back(), DMPAPER_USER);
    EXPECT_EQ(sizes.back().x, 5588);
    EXPECT_STREQ(&names[static_cast<size_t>(n - 1) * 64], "User-defined size");
    EXPECT_EQ(DeviceCapabilitiesA("PDF Printer", "PDF:", DC_SIZE, nullptr, nullptr),
              static_cast<INT>(sizeof(DEVMODEA)));
}

TEST(Printer, FontsOnTheInformationContextMeasureAsTheyPrint) {
    HDC ic = CreateICA(nullptr, "PDF Printer", nullptr, nullptr);
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(10, GetDeviceCaps(ic, LOGPIXELSY), 72);
    std::strcpy(lf.lfFaceName, "Liberation Sans");
    HFONT f = CreateFontIndirectA(&lf);
    SelectObject(ic, f);
    SelectObject(dc, f);
    SIZE a{}, b{};
    ASSERT_TRUE(GetTextExtentPoint32A(ic, "Printed words", 13, &a));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Printed words", 13, &b));
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    TEXTMETRICA tm{};
    GetTextMetricsA(ic, &tm);
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 42, 1); // 10 points at 300 dots per inch
    SelectObject(ic, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteDC(ic);
    DeleteDC(dc);
}

int g_abort_calls = 0;

TEST(Printer, EscapesAndCancelling) {
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(dc);
    struct Query {
        int escape;
        int supported;
    };
    for (Query q : {Query{NEWFRAME, 1}, Query{SETCOPYCOUNT, 1}, Query{GETPRINTINGOFFSET, 1}, Query{DRAWPATTERNRECT, 0},
                    Query{35, 0}}) {
        int32_t code = q.escape;
        EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), nullptr), q.supported)
            << q.escape;
    }
    int32_t copies = 3, granted = 0;
    EXPECT_GT(Escape(dc, SETCOPYCOUNT, sizeof copies, reinterpret_cast<LPCSTR>(&copies), &granted), 0);
    EXPECT_EQ(granted, 1);
    POINT phys{};
    EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &phys), 0);
    EXPECT_EQ(phys.x, 2550);

    // An abort procedure that says stop ends the document and its file.
    std::string file = Temp() + "/cancelled.pdf";
    ASSERT_EQ(SetAbortProc(dc, [](HDC, INT) -> BOOL { return ++g_abort_calls < 2; }), 1);
    DOCINFOA di{sizeof(DOCINFOA), "Cancelled", file.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    EXPECT_EQ(StartDocA(dc, &di), SP_ERROR); // one document at a time
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(g_abort_calls, 2);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_FALSE(Exists(file));

    // AbortDoc drops a document too; pages outside a document fail.
    SetAbortProc(dc, nullptr);
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    ASSERT_GT(StartDocA(dc, &di), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_FALSE(Exists(file));
    DeleteDC(dc);
    EXPECT_EQ(SetAbortProc(dc, nullptr), SP_ERROR);
}

} // namespace
