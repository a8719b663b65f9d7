// Printing: 100 record pages (a form of twelve labelled field boxes with
// their values, rules, a title, a page number and a small picture, drawn in
// the twips mapping the program prints with) written to PDF through a
// printer device. A self-timing (milliseconds per page, median of three,
// and pages a second): no other program prints these forms. Each run's
// document is checked: 100 pages ended, a file written; once, where the
// PDF tools are installed, the last page's words are read back as text
// and the document holds one image a page, the picture.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/measure.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/text.h"

namespace {

constexpr int kPages = 100;
constexpr int kFields = 12;
const char *const kLabels[kFields] = {"Customer",  "Company", "Street",  "City",   "Postcode", "Country",
                                      "Telephone", "Contact", "Ordered", "Amount", "Paid",     "Notes"};

std::string g_dir;

struct Tools {
    HFONT title, label, value;
    HPEN frame;
    HBRUSH field;
    std::vector<uint32_t> picture; // 64 x 48, 32 bits
    BITMAPINFO info{};
};

void Page(HDC dc, const Tools &t, int record) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_font = SelectObject(dc, t.title);
    const std::string title = "Customer record " + std::to_string(record);
    TextOutA(dc, 1440, 720, title.c_str(), static_cast<int>(title.size()));
    MoveToEx(dc, 1440, 1300, nullptr);
    LineTo(dc, 10800, 1300);
    HGDIOBJ old_pen = SelectObject(dc, t.frame), old_brush = SelectObject(dc, t.field);
    for (int i = 0; i < kFields; ++i) {
        const int top = 1700 + i * 720;
        SelectObject(dc, t.label);
        TextOutA(dc, 1440, top + 60, kLabels[i], static_cast<int>(std::strlen(kLabels[i])));
        Rectangle(dc, 3600, top, 9360, top + 480);
        SelectObject(dc, t.value);
        const std::string value = std::string(kLabels[i]) + " of record " + std::to_string(record);
        RECT box{3660, top + 40, 9300, top + 440};
        ExtTextOutA(dc, 3700, top + 60, ETO_CLIPPED, &box, value.c_str(), static_cast<UINT>(value.size()), nullptr);
    }
    StretchDIBits(dc, 9600, 1700, 960, 720, 0, 0, 64, 48, t.picture.data(), &t.info, DIB_RGB_COLORS, SRCCOPY);
    MoveToEx(dc, 1440, 14900, nullptr);
    LineTo(dc, 10800, 14900);
    SelectObject(dc, t.label);
    const std::string number = "Page " + std::to_string(record);
    TextOutA(dc, 9800, 15000, number.c_str(), static_cast<int>(number.size()));
    SelectObject(dc, old_font);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
}

// One document of kPages pages; the check counts the pages ended and the
// file's bytes.
bench::Check Print(const Tools &t, const std::string &file) {
    bench::Check c;
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    DOCINFOA di{sizeof(DOCINFOA), "Records", file.c_str(), nullptr, 0};
    if (!dc || StartDocA(dc, &di) <= 0)
        return c;
    for (int page = 1; page <= kPages; ++page) {
        if (StartPage(dc) <= 0)
            break;
        Page(dc, t, page);
        if (EndPage(dc) > 0)
            c.Add(static_cast<uint64_t>(page));
    }
    EndDoc(dc);
    DeleteDC(dc);
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || st.st_size == 0)
        c.Add(0); // a missing file differs from the expected check
    return c;
}

std::string Run(const std::string &command) {
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

HFONT Font(int twips, int weight) {
    LOGFONTA lf{};
    lf.lfHeight = -twips;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirectA(&lf);
}

} // namespace

int main() {
    char dir[] = "/tmp/print_bench.XXXXXX";
    if (!mkdtemp(dir)) {
        std::fprintf(stderr, "print_bench: no temporary directory\n");
        return 1;
    }
    g_dir = dir;
    setenv("XDG_RUNTIME_DIR", dir, 1);
    Tools t;
    t.title = Font(360, FW_BOLD);
    t.label = Font(200, FW_BOLD);
    t.value = Font(200, FW_NORMAL);
    t.frame = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    t.field = CreateSolidBrush(RGB(240, 240, 240));
    t.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    t.info.bmiHeader.biWidth = 64;
    t.info.bmiHeader.biHeight = 48;
    t.info.bmiHeader.biPlanes = 1;
    t.info.bmiHeader.biBitCount = 32;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            t.picture.push_back(static_cast<uint32_t>((x * 4) << 16 | (y * 5) << 8 | 0x80));

    const std::string file = g_dir + "/records.pdf";
    bench::Check expected;
    for (int page = 1; page <= kPages; ++page)
        expected.Add(static_cast<uint64_t>(page));
    bench::SelfHeader("ms");
    const bench::Timed timed = bench::Median([&] { return Print(t, file); });
    const bool same = timed.steady && timed.check == expected;
    std::printf("%-46s %11.1f  %s\n", "100 record pages printed to PDF, per page", timed.seconds * 1e3 / kPages,
                same ? "as expected" : "WRONG");
    std::printf("%-46s %11.1f\n", "pages a second", timed.seconds > 0 ? kPages / timed.seconds : 0.0);
    if (!same)
        ++bench::Failures();
    // What the document holds, read back by the PDF tools where installed.
    if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfimages >/dev/null 2>&1") == 0) {
        const std::string text = Run("pdftotext -f 100 -l 100 '" + file + "' -");
        const std::string images = Run("pdfimages -list '" + file + "' | tail -n +3 | wc -l");
        const bool words = text.find("Customer record 100") != std::string::npos &&
                           text.find("Notes of record 100") != std::string::npos;
        const bool pictures = std::atoi(images.c_str()) == kPages;
        std::printf("%-46s %11s  %s\n", "text as text, one image a page", "",
                    words && pictures ? "as expected" : "WRONG");
        if (!(words && pictures))
            ++bench::Failures();
    }
    struct stat st {};
    stat(file.c_str(), &st);
    std::printf("%-46s %11.1f\n", "document size, KiB", static_cast<double>(st.st_size) / 1024);
    unlink(file.c_str());
    rmdir(dir);
    DeleteObject(t.title);
    DeleteObject(t.label);
    DeleteObject(t.value);
    DeleteObject(t.frame);
    DeleteObject(t.field);
    return bench::ExitStatus();
}
