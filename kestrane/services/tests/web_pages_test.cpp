// The current view published as HTML pages and rendered as rich text, in
// the running program over a sales table written by the test (a town per
// sale, "A<B" among them): a form's page, index and closing files; a report
// over several pages numbered without gaps, left in preview when it was;
// a publish that could not write some files says so once, naming the
// folder; File > Save as HTML from the main window, in a form and in a
// worksheet; the rich text of a report read back by unrtf, and a form
// refused; a report's page columns as pages of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "kestrane/datadlg/websave.h"
#include "kestrane/formview/html_pages.h"
#include "kestrane/formview/html_writer.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/rtf_writer.h"
#include "kestrane/formview/view_export.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/rtf_render.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kTowns = {"A<B", "Bonn", "Koeln", "Ulm", "Wien", "Graz", "Linz"};

// A dBASE III table of TOWN C(20) and AMOUNT N(10,2), a sale per town.
void WriteSales(const fs::path &path) {
    std::string head(32, '\0');
    head[0] = 3;
    head[1] = 126;
    head[2] = head[3] = 1;
    const uint32_t count = uint32_t(kTowns.size());
    const uint16_t headLength = 32 + 2 * 32 + 1, recordLength = 1 + 20 + 10;
    std::memcpy(&head[4], &count, 4);
    std::memcpy(&head[8], &headLength, 2);
    std::memcpy(&head[10], &recordLength, 2);
    const struct {
        const char *name;
        char kind;
        uint8_t length, decimals;
    } fields[] = {{"TOWN", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}};
    for (const auto &f : fields) {
        std::string d(32, '\0');
        std::memcpy(&d[0], f.name, std::strlen(f.name));
        d[11] = f.kind;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        head += d;
    }
    head += '\r';
    for (size_t i = 0; i < kTowns.size(); i++) {
        char amount[16];
        std::snprintf(amount, sizeof amount, "%10.2f", double(10 * (i + 1)));
        std::string town = kTowns[i];
        town.resize(20, ' ');
        head += " " + town + amount;
    }
    head += '\x1a';
    std::ofstream(path, std::ios::binary) << head;
}

std::string FileText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string BlockText(HGLOBAL block) {
    std::string text;
    if (const char *p = block ? static_cast<const char *>(GlobalLock(block)) : nullptr) {
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    return text;
}

class WebPagesTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        // The bars' modules too: a missing one is reported in a box.
        for (const char *f : {"zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        dir_ = fs::path(testkit::TempDir()) / "web";
        fs::create_directories(dir_ / "out");
        WriteSales(dir_ / "sales.dbf");
        window_ = OpenDocumentFile((dir_ / "sales.dbf").string().c_str());
        ASSERT_TRUE(window_);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc() && View());
    }
    // The view turned into a report whose rows are tall enough that the
    // sales take several pages.
    void MakeReport() {
        ViewData *v = View();
        v->viewFlags = uint16_t((v->viewFlags & ~kViewKindMask) | kViewKindReport);
        auto *root = static_cast<PanelContainer *>(v->rootContainer);
        ASSERT_NE(root, nullptr);
        const int32_t pageHeight = v->bodyRect.bottom - v->bodyRect.top;
        ASSERT_GT(pageHeight, 0);
        root->rect.bottom = root->rect.top + pageHeight / 3;
        RecomputeViewLayout(v);
        TruncatePageCache(Doc(), 0);
    }
    std::string Base() const { return (dir_ / "out" / "cust.htm").string(); }
    fs::path Out(const std::string &name) const { return dir_ / "out" / name; }

    fs::path dir_;
    HWND window_ = HWND();
};

TEST_F(WebPagesTest, AFormWritesItsPageTheIndexAndTheClosingFiles) {
    const uint16_t mode = Doc()->modeWord;
    const int32_t zoom = Doc()->zoomDivisor;
    WebOptions options;
    options.linkIndex = 1;
    int32_t failed = -1;
    EXPECT_EQ(WriteViewHtmlPages(Base().c_str(), options, &failed), 2);
    EXPECT_EQ(failed, 0);
    for (const char *name : {"cust.htm", "cust_index.htm", "cust_2.htm", "cust_last.htm"})
        EXPECT_TRUE(fs::exists(Out(name))) << name;
    EXPECT_FALSE(fs::exists(Out("cust_3.htm")));
    const std::string page = FileText(Out("cust.htm"));
    EXPECT_NE(page.find("A&lt;B"), std::string::npos) << page;
    EXPECT_NE(FileText(Out("cust_last.htm")).find("href=\"cust.htm\">Previous"), std::string::npos);
    EXPECT_EQ(Doc()->modeWord, mode);
    EXPECT_EQ(Doc()->zoomDivisor, zoom);
    EXPECT_EQ(WriteViewHtmlPages("", options, &failed), 0);
}

TEST_F(WebPagesTest, AReportsPagesAreNumberedWithoutGapsAndPreviewStays) {
    ASSERT_NO_FATAL_FAILURE(MakeReport());
    Doc()->modeWord |= kModePreview;
    const int32_t n = WriteViewHtmlPages(Base().c_str(), WebOptions{});
    ASSERT_GE(n, 3) << "the report should take several pages";
    EXPECT_TRUE(Doc()->modeWord & kModePreview);
    std::string all;
    for (int32_t page = 1; page < n; page++) {
        const fs::path file = PageFileName(Base().c_str(), page, 0);
        ASSERT_TRUE(fs::exists(file)) << file;
        all += FileText(file);
    }
    for (const std::string &town : kTowns)
        EXPECT_NE(all.find(HtmlEscape(town)), std::string::npos) << town;
    const std::string closing = FileText(PageFileName(Base().c_str(), n, 0));
    EXPECT_EQ(closing, FileText(Out("cust_last.htm")));
    EXPECT_NE(closing.find("href=\"cust.htm\""), std::string::npos);
    EXPECT_NE(closing.find("href=\"" + PageFileName(Base().c_str(), n - 1, 1) + "\""), std::string::npos);
    // No index page without the index link; with it, the index links
    // every page.
    EXPECT_FALSE(fs::exists(Out("cust_index.htm")));
    WebOptions indexed;
    indexed.linkIndex = 1;
    EXPECT_EQ(WriteViewHtmlPages(Base().c_str(), indexed), n);
    const std::string index = FileText(Out("cust_index.htm"));
    for (int32_t page = 1; page < n; page++)
        EXPECT_NE(index.find("href=\"" + PageFileName(Base().c_str(), page, 1) + "\""), std::string::npos) << page;
    EXPECT_EQ(index.find("href=\"" + PageFileName(Base().c_str(), n, 1) + "\""), std::string::npos);
}

TEST_F(WebPagesTest, FilesThatCannotBeWrittenAreCounted) {
    int32_t failed = 0;
    const std::string base = (dir_ / "missing" / "cust.htm").string();
    EXPECT_EQ(WriteViewHtmlPages(base.c_str(), WebOptions{}, &failed), 2);
    EXPECT_EQ(failed, 3); // the page and the two closing files
}

TEST_F(WebPagesTest, APublishThatLostFilesSaysSoOnce) {
    std::vector<std::string> shown;
    testkit::Respond("the message", [&] {
        // The box's longest text is its message.
        std::string text;
        for (HWND c = GetWindow(testkit::ActiveDialog(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char buffer[512] = {};
            GetWindowTextA(c, buffer, sizeof buffer);
            if (std::strlen(buffer) > text.size())
                text = buffer;
        }
        shown.push_back(text);
        testkit::PressButton(IDOK);
    });
    const std::string base = (dir_ / "missing" / "cust.htm").string();
    EXPECT_EQ(PublishViewAsWebPages(HWND(), base.c_str()), 2);
    testkit::PumpUntilIdle();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find((dir_ / "missing").string()), std::string::npos) << shown[0];
    // A publish that wrote everything shows nothing.
    EXPECT_EQ(PublishViewAsWebPages(HWND(), Base().c_str()), 2);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::PumpUntilIdle();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WebPagesTest, SaveAsHtmlFromTheMainWindow) {
    const CommandEntry *entry = FindCommand(IDM_SAVE_AS_HTML);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->enabled(IDM_SAVE_AS_HTML));
    ResetWebPublishingOptions();
    WebPublishingOptions().linkIndex = 1;
    testkit::Respond("web save: the name", [&] { testkit::ChooseFile(Base()); });
    SendMessageA(frame_, WM_COMMAND, IDM_SAVE_AS_HTML, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::ClearResponses();
    for (const char *name : {"cust.htm", "cust_index.htm", "cust_2.htm", "cust_last.htm"})
        EXPECT_TRUE(fs::exists(Out(name))) << name;
    ResetWebPublishingOptions();
}

TEST_F(WebPagesTest, AReportRendersAsRichAndPlainText) {
    ASSERT_TRUE(testkit::RequireProgram("unrtf", "unrtf"));
    HGLOBAL text{}, rtf{};
    const uint16_t formMode = Doc()->modeWord;
    EXPECT_EQ(RenderViewAsRtf(&text, &rtf, 0), 0); // a form is refused
    EXPECT_FALSE(text);
    EXPECT_FALSE(rtf);
    EXPECT_EQ(Doc()->modeWord, formMode);

    ASSERT_NO_FATAL_FAILURE(MakeReport());
    const uint16_t mode = Doc()->modeWord;
    const int32_t x = Doc()->scrollOriginX, y = Doc()->scrollOriginY, zoom = Doc()->zoomDivisor;
    ASSERT_EQ(RenderViewAsRtf(&text, &rtf, 0), 1);
    EXPECT_EQ(Doc()->modeWord, mode);
    EXPECT_EQ(Doc()->scrollOriginX, x);
    EXPECT_EQ(Doc()->scrollOriginY, y);
    EXPECT_EQ(Doc()->zoomDivisor, zoom);
    ASSERT_TRUE(rtf);
    ASSERT_TRUE(text);
    const std::string plain = BlockText(text), rich = BlockText(rtf);
    GlobalFree(text);
    GlobalFree(rtf);
    const fs::path file = dir_ / "report.rtf";
    std::ofstream(file, std::ios::binary) << rich;
    int status = -1;
    const std::string read = testkit::RunCommand("unrtf --text " + file.string() + " 2>/dev/null", &status);
    EXPECT_EQ(status, 0);
    for (const std::string &town : kTowns) {
        EXPECT_NE(read.find(town), std::string::npos) << town << "\n" << read;
        EXPECT_NE(plain.find(town), std::string::npos) << town;
    }
}

// The frames' left edges (\posx) of a rich-text body.
std::vector<int> FrameLefts(const std::string &body) {
    std::vector<int> lefts;
    static const std::regex posx("\\\\posx(-?[0-9]+)");
    for (auto m = std::sregex_iterator(body.begin(), body.end(), posx); m != std::sregex_iterator(); ++m)
        lefts.push_back(std::stoi((*m)[1]));
    return lefts;
}

// The objects' extent the view hooks answer while a test stands in for
// them (device-independent document units).
RECT g_objectBounds{};
bool ObjectBoundsForTest(uint32_t, RECT *out) {
    *out = g_objectBounds;
    return true;
}

// A report of two page columns (its objects reach past the export's
// widened body once more): each column is a page of its own, seen from the
// scroll origin moved on by the column width, so the rows that went on
// into the second column stand where the first column's do; no town is
// lost or written twice.
TEST_F(WebPagesTest, PageColumnsOfAReportArePagesOfTheirOwn) {
    ASSERT_NO_FATAL_FAILURE(MakeReport());
    ViewData *v = View();
    // Objects as far as one and a half widened bodies: one extra width.
    const int32_t width = v->bodyRect.right - v->bodyRect.left;
    g_objectBounds = RECT{v->bodyRect.left, 0, v->bodyRect.left + kExportWidening * width * 3 / 2, 0};
    auto &hooks = ViewLifeServices();
    const auto keptBounds = hooks.selectionBounds;
    hooks.selectionBounds = ObjectBoundsForTest;
    struct Restore {
        ViewLifeHooks &h;
        bool (*kept)(uint32_t, RECT *);
        ~Restore() { h.selectionBounds = kept; }
    } restore{hooks, keptBounds};
    const int32_t x = Doc()->scrollOriginX;

    HGLOBAL text{}, rtf{};
    ASSERT_EQ(RenderViewAsRtf(&text, &rtf, 0), 1);
    EXPECT_EQ(Doc()->scrollOriginX, x);
    const std::string rich = BlockText(rtf), plain = BlockText(text);
    GlobalFree(text);
    GlobalFree(rtf);
    // The bodies: between page breaks, the last one closing the document.
    std::vector<std::string> bodies;
    for (size_t at = 0;;) {
        const size_t end = rich.find(kRtfPageBreak, at);
        const std::string piece = rich.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!FrameLefts(piece).empty())
            bodies.push_back(piece);
        if (end == std::string::npos)
            break;
        at = end + std::strlen(kRtfPageBreak);
    }
    ASSERT_GE(bodies.size(), 2u) << plain;
    const std::vector<int> first = FrameLefts(bodies[0]), second = FrameLefts(bodies[1]);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(*std::min_element(second.begin(), second.end()), *std::min_element(first.begin(), first.end()))
        << "the second column is seen from its own origin";
    // The export's zoom divisor 16 makes document units twips.
    const int32_t right = (v->bodyRect.left + kExportWidening * width) / 16;
    for (const std::string &b : bodies)
        for (int left : FrameLefts(b))
            EXPECT_LT(left, right) << b;
    for (const std::string &town : kTowns) {
        const size_t once = plain.find(town);
        EXPECT_NE(once, std::string::npos) << town;
        EXPECT_EQ(plain.find(town, once + 1), std::string::npos) << town << " twice\n" << plain;
    }

    // As web pages: a file per page column, the towns once among them.
    const int32_t n = WriteViewHtmlPages(Base().c_str(), WebOptions{});
    EXPECT_EQ(n - 1, int32_t(bodies.size()));
    std::string all;
    for (int32_t page = 1; page < n; page++)
        all += FileText(PageFileName(Base().c_str(), page, 0));
    for (const std::string &town : kTowns) {
        const size_t once = all.find(HtmlEscape(town));
        EXPECT_NE(once, std::string::npos) << town;
        EXPECT_EQ(all.find(HtmlEscape(town), once + 1), std::string::npos) << town << " twice";
    }
}

// File > Save as HTML in a worksheet goes through the web save dialog (its
// Options button there) and writes the worksheet's pages.
TEST_F(WebPagesTest, AWorksheetSavesAsHtmlThroughTheWebDialog) {
    HWND view = GetDlgItem(window_, kViewWindowId);
    ASSERT_TRUE(view);
    const HGLOBAL sheet = CreateViewInWindow(view, "Sheet", kViewKindWorksheet, 0, nullptr);
    ASSERT_TRUE(sheet);
    testkit::PumpUntilIdle();
    ASSERT_EQ(SwitchToView(0, sheet, 1), 1);
    testkit::PumpUntilIdle();
    const CommandEntry *entry = FindCommand(IDM_SAVE_AS_HTML);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->enabled(IDM_SAVE_AS_HTML));
    bool options = false;
    std::string title;
    testkit::Respond("web save: the name", [&] {
        HWND d = testkit::ActiveDialog();
        char text[80] = {};
        GetWindowTextA(d, text, sizeof text);
        title = text;
        for (HWND c = GetWindow(d, GW_CHILD); c && !options; c = GetWindow(c, GW_HWNDNEXT))
            options = GetDlgItem(c, kWebOptionsButton) || GetDlgCtrlID(c) == kWebOptionsButton;
        testkit::ChooseFile(Base());
    });
    SendMessageA(frame_, WM_COMMAND, IDM_SAVE_AS_HTML, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::ClearResponses();
    EXPECT_EQ(title, "Save as Web Pages");
    EXPECT_TRUE(options) << "the web dialog's Options button";
    ASSERT_TRUE(fs::exists(Out("cust.htm")));
    EXPECT_TRUE(fs::exists(Out("cust_last.htm")));
    const std::string page = FileText(Out("cust.htm"));
    EXPECT_NE(page.find("Bonn"), std::string::npos) << page;
}

} // namespace
