// A crosstab printed: its print layout holds one static table object with
// a copy of the grid in a band below the page header; a refresh gives the
// same object a new copy; painted onto a printer's page the object shows
// the crosstab's headings and cells inside its rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/data/table_paint.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/tests/crosstab_view_fixture.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"

namespace {

class CrosstabPrintTest : public crosstab_view_test::CrosstabViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CrosstabViewTest::SetUp());
        InstallObjectTableServices();
        InstallViewAreaServices();
        SetObjectKindProcOverride(ObjTable, TableObjectProc);
        sheet_ = CreateViewData(join_, kViewKindForm, nullptr, ViewListing::Unlisted);
        ASSERT_TRUE(sheet_);
        AppState().currentViewData = GlobalLock(sheet_);
        AppState().currentViewDataHandle = sheet_;
        doc_.currentView = sheet_;
        doc_.modeWord = kModeRecordsShown;
        view_->printLayout = MakeGridPrintLayout(view_, HGLOBAL());
        ASSERT_TRUE(view_->printLayout);
    }
    void TearDown() override {
        DropGridPrintLayout(view_);
        ReleaseTablePaintingView();
        SetObjectKindProcOverride(ObjTable, nullptr);
        AppState().currentViewData = nullptr;
        AppState().currentViewDataHandle = HGLOBAL();
        doc_.currentView = HGLOBAL();
        GlobalUnlock(sheet_);
        DestroyViewData(sheet_);
        CrosstabViewTest::TearDown();
    }
    // The layout's objects: (index, object) with the layout current.
    struct Found {
        uint16_t index = 0;
        DesignObject *object = nullptr;
        int objects = 0;
        RECT rect{}, band{}, header{};
    };
    Found TableObject() {
        Found f;
        ObjectTableDescriptor *table = CurrentObjectTable();
        for (uint16_t i = 1; table && i <= table->highestIndex; ++i) {
            DesignObject *o = ObjectAt(i);
            if (!o || !o->proc)
                continue;
            ++f.objects;
            if (StaticTableGrid(o)) {
                f.index = i;
                f.object = o;
                SetAreaOriginFromRef(o->area);
                f.rect = GetObjectRect(o);
                f.band = GetAreaRect(o->area);
            }
        }
        f.header = GetAreaRect(AreaRef{1, nullptr});
        return f;
    }
    // A document started on the PDF printer into file (named name in the
    // test's folder): its device context, null when the printer refuses.
    static HDC StartPdfDocument(const char *name, std::string *file) {
        HDC printer = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
        if (!printer)
            return nullptr;
        *file = testkit::TempDir() + "/" + name;
        DOCINFOA info{sizeof(DOCINFOA), "Crosstab", file->c_str(), nullptr, 0};
        if (StartDocA(printer, &info) <= 0) {
            DeleteDC(printer);
            return nullptr;
        }
        return printer;
    }
    HGLOBAL sheet_ = HGLOBAL();
};

TEST_F(CrosstabPrintTest, TheLayoutHoldsOneTableObjectThatARefreshKeeps) {
    EnterRenderContext(view_, false);
    const Found made = TableObject();
    ASSERT_TRUE(made.object);
    EXPECT_EQ(made.objects, 1) << "no column boxes or headings for a crosstab";
    EXPECT_EQ(SendObjectMessage(made.object, ObjMsgGetKind, 0, 0), ObjTable);
    EXPECT_EQ(SendObjectMessage(made.object, 90, 0, 0), 0x1000) << "static";
    EXPECT_NE(made.object->area.code & 0x0100, 0) << "in a band of the body";
    EXPECT_TRUE(EqualRect(&made.rect, &made.band));
    EXPECT_GE(made.band.top, made.header.bottom);
    EXPECT_GT(made.band.bottom - made.band.top, 0);
    const AGridData *grid = StaticTableGrid(made.object);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(dynamic_cast<AGridAxis *>(grid->columns) && dynamic_cast<AGridAxis *>(grid->rows));
    EXPECT_NE(grid->columns, view_->xAxis) << "a copy of the grid";
    LeaveRenderContext(view_, false);

    // The grid changes: the same object gets a copy of the new grid.
    view_->title = "Sales by year";
    const HGLOBAL layout = view_->printLayout;
    EXPECT_EQ(RefreshGridPrintLayout(view_), 1);
    EXPECT_EQ(view_->printLayout, layout);
    EnterRenderContext(view_, false);
    const Found again = TableObject();
    ASSERT_TRUE(again.object);
    EXPECT_EQ(again.index, made.index);
    EXPECT_EQ(again.objects, 1);
    ASSERT_TRUE(StaticTableGrid(again.object));
    EXPECT_EQ(StaticTableGrid(again.object)->title, "Sales by year");
    LeaveRenderContext(view_, false);
    EXPECT_EQ(AppState().currentViewDataHandle, sheet_);
}

// Words of a page of a PDF as pdftotext places them (points from the
// page's top-left corner).
struct Word {
    std::string text;
    double x, y;
};
std::vector<Word> PageWords(const std::string &pdf, int page) {
    int status = 0;
    const std::string n = std::to_string(page);
    const std::string boxes = testkit::RunCommand("pdftotext -bbox -f " + n + " -l " + n + " '" + pdf + "' -", &status);
    std::vector<Word> words;
    for (size_t at = 0; (at = boxes.find("<word xMin=\"", at)) != std::string::npos; ++at) {
        double x = 0, y = 0;
        const size_t text = boxes.find('>', at), end = boxes.find('<', text);
        if (std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\"", &x, &y) == 2 &&
            text != std::string::npos && end != std::string::npos)
            words.push_back(Word{boxes.substr(text + 1, end - text - 1), x, y});
    }
    return words;
}

// On a printer page (twips mapping, as the page printer sets it) the
// object paints the year and quarter headings, the names and the cells,
// each starting inside the object's rectangle on the printed page; a
// narrower object shows the first years only.
TEST_F(CrosstabPrintTest, ThePrintedTableShowsHeadingsAndCellsInItsRectangle) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    std::string file;
    HDC printer = StartPdfDocument("crosstab.pdf", &file);
    ASSERT_TRUE(printer);
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    const HDC screen = AppState().viewDC;
    EnterRenderContext(view_, false);
    const Found f = TableObject();
    ASSERT_TRUE(f.object);
    struct Case {
        int32_t widthPixels; // of the object; 0 as laid out
        std::vector<std::string> shown, hidden;
        RECT points{}; // the object on the page
    } cases[] = {
        {0, {"Y1", "Y2", "Y3", "Q1", "Q4", "Ann", "Bob", "Cy", "0/0/0", "2/2/3"}, {}},
        // The row band (60), the first year (160) and half the second.
        {60 + 4 * crosstab_view_test::kQuarterPixels + 80, {"Y1", "Ann", "Cy", "0/0/0", "2/0/3"}, {"Y3", "0/2/0"}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.widthPixels);
        ASSERT_GT(StartPage(printer), 0);
        SetMapMode(printer, MM_ANISOTROPIC);
        SetWindowExtEx(printer, 1440, 1440, nullptr);
        SetViewportExtEx(printer, dpiX, dpiY, nullptr);
        DesignObject *o = ObjectAt(f.index);
        ASSERT_TRUE(o);
        SetAreaOriginFromRef(o->area);
        RECT r = f.rect;
        if (c.widthPixels)
            r.right = r.left + c.widthPixels * tpp_ * 16;
        SetObjectRect(o, r);
        // As the page printer has it while a job runs.
        AppState().viewDC = AppState().printDC = printer;
        RECT device = DocRectToDevice(GetObjectRect(o));
        LPtoDP(printer, reinterpret_cast<POINT *>(&device), 2);
        c.points =
            RECT{device.left * 72 / dpiX, device.top * 72 / dpiY, device.right * 72 / dpiX, device.bottom * 72 / dpiY};
        std::vector<std::string> texts;
        {
            testkit::DcJournal journal;
            SendObjectMessage(o, ObjMsgPaint, 0x30, 0);
            texts = journal.Texts();
        }
        AppState().viewDC = screen;
        AppState().printDC = HDC();
        EndPage(printer);
        auto has = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        for (const std::string &t : c.shown)
            EXPECT_TRUE(has(t)) << t;
        for (const std::string &t : c.hidden)
            EXPECT_FALSE(has(t)) << t;
    }
    LeaveRenderContext(view_, false);
    EndDoc(printer);
    DeleteDC(printer);
    for (size_t page = 0; page < std::size(cases); ++page) {
        SCOPED_TRACE(page + 1);
        const std::vector<Word> words = PageWords(file, int(page) + 1);
        const RECT &box = cases[page].points;
        for (const std::string &t : cases[page].shown) {
            const auto w = std::find_if(words.begin(), words.end(), [&](const Word &x) { return x.text == t; });
            ASSERT_NE(w, words.end()) << t;
            EXPECT_GE(w->x, box.left - 1) << t;
            EXPECT_LT(w->x, box.right) << t;
            EXPECT_GE(w->y, box.top - 1) << t;
            EXPECT_LT(w->y, box.bottom) << t;
        }
    }
}

// A crosstab wider than its object prints as pages across: the page query
// counts them (one year of four quarters fits beside the names), and the
// page printed as page h across shows the h-th year's headings and cells
// right of the names, which every page repeats.
TEST_F(CrosstabPrintTest, AWideTablePrintsEachYearOnAPageAcrossWithTheNames) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    std::string file;
    HDC printer = StartPdfDocument("crosstab_across.pdf", &file);
    ASSERT_TRUE(printer);
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    const HDC screen = AppState().viewDC;
    EnterRenderContext(view_, false);
    const Found f = TableObject();
    ASSERT_TRUE(f.object);
    DesignObject *o = ObjectAt(f.index);
    SetAreaOriginFromRef(o->area);
    // The names (60 pixels), one year (160) and half the next.
    RECT r = f.rect;
    r.right = r.left + (60 + 4 * crosstab_view_test::kQuarterPixels + 80) * tpp_ * 16;
    SetObjectRect(o, r);
    AGridData *grid = StaticTableGrid(o);
    ASSERT_TRUE(grid);
    grid->printWidth = grid->printHeight = 0;
    RECT asked{};
    EXPECT_EQ(SendObjectMessage(o, kObjMsgPageQuery, 0, reinterpret_cast<uintptr_t>(&asked)), 0) << "not output";
    ASSERT_EQ(SendObjectMessage(o, kObjMsgPageQuery, kTablePaintOutput, reinterpret_cast<uintptr_t>(&asked)), 1);
    EXPECT_EQ(View()->horizontalPageCount, 3);
    EXPECT_EQ(asked.left, r.left);
    EXPECT_EQ(asked.right, r.right);
    RECT content{};
    GetViewContentRect(0, &content);
    EXPECT_EQ(asked.bottom - asked.top,
              16 * MeasureTablePrintHeight(grid, (r.right - r.left) / 16, (content.bottom - content.top) / 16));
    const char *years[] = {"Y1", "Y2", "Y3"};
    RECT points{};
    for (uint32_t across = 1; across <= 3; ++across) {
        SCOPED_TRACE(across);
        ASSERT_GT(StartPage(printer), 0);
        SetMapMode(printer, MM_ANISOTROPIC);
        SetWindowExtEx(printer, 1440, 1440, nullptr);
        SetViewportExtEx(printer, dpiX, dpiY, nullptr);
        AppState().viewDC = AppState().printDC = printer;
        AppState().pageNumber = across;
        RECT device = DocRectToDevice(GetObjectRect(o));
        LPtoDP(printer, reinterpret_cast<POINT *>(&device), 2);
        points =
            RECT{device.left * 72 / dpiX, device.top * 72 / dpiY, device.right * 72 / dpiX, device.bottom * 72 / dpiY};
        std::vector<std::string> texts;
        {
            testkit::DcJournal journal;
            SendObjectMessage(o, ObjMsgPaint, 0x30, 0);
            texts = journal.Texts();
        }
        AppState().pageNumber = 0;
        AppState().viewDC = screen;
        AppState().printDC = HDC();
        EndPage(printer);
        const std::string cell = "0/" + std::to_string(across - 1) + "/3";
        for (uint32_t y = 1; y <= 3; ++y)
            EXPECT_EQ(std::count(texts.begin(), texts.end(), years[y - 1]), y == across ? 1 : 0) << years[y - 1];
        EXPECT_EQ(std::count(texts.begin(), texts.end(), cell), 1) << cell;
    }
    LeaveRenderContext(view_, false);
    EndDoc(printer);
    DeleteDC(printer);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::vector<Word> words = PageWords(file, page);
        auto at = [&](const std::string &t) {
            return std::find_if(words.begin(), words.end(), [&](const Word &x) { return x.text == t; });
        };
        const auto year = at(years[page - 1]);
        ASSERT_NE(year, words.end());
        EXPECT_GE(year->x, points.left + 60.0 * tpp_ / 20 - 2) << "right of the names";
        EXPECT_LT(year->x, points.right);
        for (const char *name : {"Ann", "Bob", "Cy"}) {
            const auto w = at(name);
            ASSERT_NE(w, words.end()) << name;
            EXPECT_GE(w->x, points.left - 1) << name;
            EXPECT_LT(w->x, year->x) << name;
        }
    }
}

// A crosstab taller than a page goes on over the next pages: on each page
// the object's part shows the column headings and that page's rows only.
TEST_F(CrosstabPrintTest, ATallTableShowsEachPagesRowsUnderTheHeadings) {
    EnterRenderContext(view_, false);
    const Found f = TableObject();
    ASSERT_TRUE(f.object);
    // Pages of the headings (36 pixels) and two rows (16 each), a little
    // to spare.
    const int32_t page = (36 + 2 * crosstab_view_test::kRowPixels + 4) * tpp_ * 16;
    ViewData *lv = View();
    lv->areaRect[1].top = lv->areaRect[0].bottom + page;
    RECT content{};
    GetViewContentRect(0, &content);
    ASSERT_EQ(content.bottom - content.top, page);
    const int32_t needed =
        MeasureTablePrintHeight(StaticTableGrid(f.object), (f.rect.right - f.rect.left) / 16, page / 16);
    EXPECT_GT(needed, page / 16);
    EXPECT_LE(needed, 2 * page / 16);
    struct Case {
        int32_t pagesAbove; // of the object's top, above this page's content
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {0, {"Y1", "Q1", "Ann", "Bob", "0/0/0", "1/0/0"}, {"Cy", "2/0/0"}},
        {1, {"Y1", "Q1", "Cy", "2/0/0"}, {"Ann", "Bob", "0/0/0", "1/0/0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pagesAbove);
        DesignObject *o = ObjectAt(f.index);
        ASSERT_TRUE(o);
        SetAreaOriginFromRef(o->area);
        RECT r = f.rect;
        r.top = content.top - c.pagesAbove * page;
        r.bottom = r.top + 2 * page;
        SetObjectRect(o, r);
        std::vector<std::string> texts;
        {
            testkit::DcJournal journal;
            SendObjectMessage(o, ObjMsgPaint, 0x30, 0);
            texts = journal.Texts();
        }
        auto has = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        for (const std::string &t : c.shown)
            EXPECT_TRUE(has(t)) << t;
        for (const std::string &t : c.hidden)
            EXPECT_FALSE(has(t)) << t;
    }
    LeaveRenderContext(view_, false);
}

// The bounding box of the pixels a DC's bitmap holds that are not white
// (device pixels; empty when everything is white).
RECT InkBox(HDC dc) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    RECT box{INT32_MAX, INT32_MAX, -1, -1};
    if (!KstGdiCopyPixels(dc, &w, &h, &pixels))
        return RECT{};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixels[size_t(y) * size_t(w) + size_t(x)] & 0xffffff) != 0xffffff)
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
    return box.right < 0 ? RECT{} : box;
}

// A white bitmap in twips, as the screen maps them, that the table object
// paints into as the view DC: where the object stands (device pixels),
// the pixels drawn and the texts.
class PaperBitmap {
  public:
    static constexpr int kWidth = 1400, kHeight = 1000;
    explicit PaperBitmap(HDC screen) : screen_(screen), dc_(CreateCompatibleDC(screen)) {
        bitmap_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
        kept_ = SelectObject(dc_, bitmap_);
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowExtEx(dc_, 1440, 1440, nullptr);
        SetViewportExtEx(dc_, GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY), nullptr);
        Whiten();
    }
    ~PaperBitmap() {
        SelectObject(dc_, kept_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    PaperBitmap(const PaperBitmap &) = delete;
    PaperBitmap &operator=(const PaperBitmap &) = delete;
    bool Ready() const { return dc_ && bitmap_; }
    HDC Dc() const { return dc_; }
    struct Shown {
        RECT place{}, ink{};
        std::vector<std::string> texts;
    };
    // The object painted as on an output page (flags 0x30).
    Shown Paint(DesignObject *o) {
        Whiten();
        SetAreaOriginFromRef(o->area);
        Shown s;
        s.place = DocRectToDevice(GetObjectRect(o));
        LPtoDP(dc_, reinterpret_cast<POINT *>(&s.place), 2);
        AppState().viewDC = dc_;
        {
            testkit::DcJournal journal;
            SendObjectMessage(o, ObjMsgPaint, 0x30, 0);
            s.texts = journal.Texts();
        }
        AppState().viewDC = screen_;
        s.ink = InkBox(dc_);
        return s;
    }

  private:
    void Whiten() {
        const int saved = SaveDC(dc_);
        SetMapMode(dc_, MM_TEXT);
        PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
        RestoreDC(dc_, saved);
    }
    HDC screen_, dc_;
    HBITMAP bitmap_;
    HGDIOBJ kept_;
};

// The page's areas as the preview paints them under the objects: the
// crosstab's band adds nothing (no fill, no frame and no shadow), so the
// page stays white where the table does not paint.
TEST_F(CrosstabPrintTest, ThePreviewedPageIsWhiteUnderTheTable) {
    EnterRenderContext(view_, false);
    PaperBitmap paper(AppState().viewDC);
    ASSERT_TRUE(paper.Ready());
    const HDC screen = AppState().viewDC;
    AppState().viewDC = paper.Dc();
    PaintViewAreas();
    AppState().viewDC = screen;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(KstGdiCopyPixels(paper.Dc(), &w, &h, &pixels));
    const Found f = TableObject();
    ASSERT_TRUE(f.object);
    RECT band = DocRectToDevice(f.band);
    LPtoDP(paper.Dc(), reinterpret_cast<POINT *>(&band), 2);
    int dark = 0;
    for (int y = std::max<int>(band.top, 0); y < std::min<int>(band.bottom + 8, h); ++y)
        for (int x = std::max<int>(band.left, 0); x < std::min<int>(band.right + 8, w); ++x)
            dark += (pixels[size_t(y) * size_t(w) + size_t(x)] & 0xffffff) != 0xffffff;
    EXPECT_EQ(dark, 0) << "of the band's pixels and its surroundings";
    LeaveRenderContext(view_, false);
}

// A previewed page at any zoom shows the table as it prints, scaled to the
// zoom: the drawing starts where the object does and is as much smaller
// or larger than at 100 % as the zoom says (not the grid at 100 % cut to
// the object's zoomed size), every heading, name and cell there.
TEST_F(CrosstabPrintTest, APreviewAtAnyZoomShowsTheWholeTableScaledInItsPlace) {
    EnterRenderContext(view_, false);
    const Found f = TableObject();
    ASSERT_TRUE(f.object);
    PaperBitmap paper(AppState().viewDC);
    ASSERT_TRUE(paper.Ready());
    DesignObject *o = ObjectAt(f.index);
    const PaperBitmap::Shown full = paper.Paint(o);
    ASSERT_GT(full.ink.right, full.ink.left);
    ASSERT_LT(full.ink.right, PaperBitmap::kWidth / 2) << "room for 200 %";
    for (int32_t zoom : {19, 21, 32, 8}) {
        SCOPED_TRACE(zoom);
        doc_.zoomDivisor = zoom;
        const PaperBitmap::Shown z = paper.Paint(o);
        doc_.zoomDivisor = kZoomHundredPercent;
        auto scaled = [zoom](LONG n) { return n * kZoomHundredPercent / zoom; };
        for (const char *t : {"Y1", "Y3", "Q4", "Ann", "Cy", "2/2/3"})
            EXPECT_NE(std::find(z.texts.begin(), z.texts.end(), t), z.texts.end()) << t;
        EXPECT_NEAR(z.ink.left - z.place.left, scaled(full.ink.left - full.place.left), 2);
        EXPECT_NEAR(z.ink.top - z.place.top, scaled(full.ink.top - full.place.top), 2);
        EXPECT_NEAR(z.ink.right - z.ink.left, scaled(full.ink.right - full.ink.left), 3);
        EXPECT_NEAR(z.ink.bottom - z.ink.top, scaled(full.ink.bottom - full.ink.top), 3);
    }
    // The table at 100 % again as it was: nothing of the zoom kept.
    const PaperBitmap::Shown again = paper.Paint(o);
    EXPECT_TRUE(EqualRect(&again.ink, &full.ink));
    LeaveRenderContext(view_, false);
}

// Quarters wider than the object beside the names: every quarter is on a
// page across of its own (none left off the print), each page shows that
// quarter's heading and year, and the quarter is cut at the object's right
// edge, not drawn on past it.
TEST_F(CrosstabPrintTest, AQuarterWiderThanTheObjectIsPrintedCutOnAPageOfItsOwn) {
    EnterRenderContext(view_, false);
    const Found f = TableObject();
    ASSERT_TRUE(f.object);
    DesignObject *o = ObjectAt(f.index);
    SetAreaOriginFromRef(o->area);
    RECT r = f.rect;
    r.right = r.left + 300 * tpp_ * 16;
    SetObjectRect(o, r);
    AGridData *grid = StaticTableGrid(o);
    ASSERT_TRUE(grid);
    auto *columns = dynamic_cast<AGridAxis *>(grid->columns);
    ASSERT_TRUE(columns);
    columns->FirstFieldItem(0)->size = 400 * tpp_;
    columns->FirstFieldItem(1)->size = 4 * 400 * tpp_;
    grid->printWidth = grid->printHeight = 0;
    RECT asked{};
    ASSERT_EQ(SendObjectMessage(o, kObjMsgPageQuery, kTablePaintOutput, reinterpret_cast<uintptr_t>(&asked)), 1);
    EXPECT_EQ(View()->horizontalPageCount, 12);
    PaperBitmap paper(AppState().viewDC);
    ASSERT_TRUE(paper.Ready());
    for (uint32_t across = 1; across <= 12; ++across) {
        SCOPED_TRACE(across);
        AppState().pageNumber = across;
        const PaperBitmap::Shown s = paper.Paint(o);
        AppState().pageNumber = 0;
        auto count = [&](const std::string &t) { return std::count(s.texts.begin(), s.texts.end(), t); };
        const std::string quarter = "Q" + std::to_string((across - 1) % 4 + 1);
        const std::string year = "Y" + std::to_string((across - 1) / 4 + 1);
        EXPECT_EQ(count(quarter), 1) << quarter;
        EXPECT_EQ(count(year), 1) << year;
        for (const char *other : {"Y1", "Y2", "Y3"}) {
            if (other != year) {
                EXPECT_EQ(count(other), 0) << other;
            }
        }
        EXPECT_EQ(count("Ann"), 1);
        ASSERT_GT(s.ink.right, s.ink.left);
        EXPECT_LE(s.ink.right, s.place.right) << "drawn past the object's edge";
    }
    LeaveRenderContext(view_, false);
}

// A page of a table taller than the page shows whole rows only, whatever
// the page's height: nothing is drawn below the foot of the last row it
// shows, every row that fits shows, and the next page, where the object
// ends higher than the page, goes on with the row after it (none lost,
// none twice).
TEST_F(CrosstabPrintTest, APageShowsWholeRowsOnlyAndTheNextGoesOnAfterThem) {
    EnterRenderContext(view_, false);
    const Found f = TableObject();
    ASSERT_TRUE(f.object);
    PaperBitmap paper(AppState().viewDC);
    ASSERT_TRUE(paper.Ready());
    const char *names[] = {"Ann", "Bob", "Cy"};
    constexpr int kHeadingPixels = 36; // two column levels of 18
    struct Case {
        int rows;  // rows of the table the page has room for
        int extra; // pixels of the page below them
    } cases[] = {{1, 1}, {1, 7}, {1, 15}, {2, 1}, {2, 8}, {2, 15}, {1, 0}, {2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows and " << c.extra << " pixels");
        const int32_t page = (kHeadingPixels + c.rows * crosstab_view_test::kRowPixels + c.extra) * tpp_ * 16;
        ViewData *lv = View();
        lv->areaRect[1].top = lv->areaRect[0].bottom + page;
        RECT content{};
        GetViewContentRect(0, &content);
        ASSERT_EQ(content.bottom - content.top, page);
        DesignObject *o = ObjectAt(f.index);
        ASSERT_TRUE(o);
        // The names a page shows, in order; its drawing.
        auto paintPage = [&](int pagesAbove, PaperBitmap::Shown *shown) {
            SetAreaOriginFromRef(o->area);
            RECT r = f.rect;
            r.top = content.top - pagesAbove * page;
            // The object ends on the second page, a row below its headings.
            r.bottom = r.top + page + (kHeadingPixels + crosstab_view_test::kRowPixels + 2) * tpp_ * 16;
            SetObjectRect(o, r);
            *shown = paper.Paint(o);
            std::vector<int> listed;
            for (const std::string &t : shown->texts)
                for (int i = 0; i < 3; ++i)
                    if (t == names[i])
                        listed.push_back(i);
            return listed;
        };
        PaperBitmap::Shown first;
        const std::vector<int> rows = paintPage(0, &first);
        const int n = int(rows.size());
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(rows[size_t(i)], i) << "the first rows, once each";
        // Every row that fits with room for the band's edge shows.
        EXPECT_LE(n, c.rows);
        EXPECT_GE(n, c.extra > 1 ? c.rows : c.rows - 1);
        // The cells of the rows shown, and of no other row.
        for (int i = 0; i < 3; ++i) {
            const std::string cell = std::to_string(i) + "/0/0";
            EXPECT_EQ(std::count(first.texts.begin(), first.texts.end(), cell), i < n ? 1 : 0) << cell;
        }
        // The object's part of this page starts at the content's top.
        const int foot = (kHeadingPixels + n * crosstab_view_test::kRowPixels);
        EXPECT_LE(first.ink.bottom - first.place.top, foot + 1) << "drawn below the last row";
        PaperBitmap::Shown second;
        const std::vector<int> next = paintPage(1, &second);
        ASSERT_FALSE(next.empty());
        EXPECT_EQ(next[0], n) << "the next page starts with the row after";
    }
    LeaveRenderContext(view_, false);
}

// The pages a preview showed: the page down and the page word (the page
// across, 0 when a page down is one page wide) while it painted.
struct ShownPage {
    uint16_t down = 0;
    uint32_t across = 0;
    bool operator==(const ShownPage &o) const { return down == o.down && across == o.across; }
};
std::vector<ShownPage> g_painted;
constexpr uint16_t kPagesDown = 2;

// The document's own handling of the preview's messages: a paint notes
// the page shown; Page Down and Page Up, and the bar's top, turn its two
// pages down.
int PreviewDocumentProc(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *) {
    DocumentData *d = Doc();
    if (message == WM_PAINT)
        g_painted.push_back(ShownPage{d->currentPage, AppState().pageNumber});
    // Another bar than the window's (a field's) scrolls its field.
    if (message == WM_VSCROLL && lParam)
        return 1;
    const bool down = (message == WM_KEYDOWN && wParam == VK_NEXT) || (message == WM_VSCROLL && wParam == SB_LINEDOWN);
    const bool up = (message == WM_KEYDOWN && wParam == VK_PRIOR) || (message == WM_VSCROLL && wParam == SB_LINEUP);
    if (down && d->currentPage < kPagesDown)
        ++d->currentPage;
    if (up && d->currentPage > 1)
        --d->currentPage;
    if (message == WM_VSCROLL && wParam == SB_TOP)
        d->currentPage = 1;
    return 1;
}

// A preview of pages down too wide for the paper shows each page down's
// pages across one after the other, in the order they print: Page Down
// (and the bar's line down) steps across before it goes down to the next
// page, Page Up back the same way; past the first and the last page
// nothing moves; the bar's top is the first page's first part; a field's
// bar turns no page.
TEST_F(CrosstabPrintTest, ThePreviewStepsThroughThePagesAcrossOfEachPageDown) {
    auto *sheet = static_cast<ViewData *>(AppState().currentViewData);
    sheet->viewFlags = kViewKindWorksheet;
    sheet->gridObject = view_;
    EnterRenderContext(view_, false);
    View()->horizontalPageCount = 3;
    LeaveRenderContext(view_, false);
    doc_.modeWord |= kModePreview;
    doc_.currentPage = 1;
    // The document's own procedure gets what the grid leaves to it.
    view_->renderMode = kRenderModeLayout | 0x0001;
    view_->shownPageAcross = 1;
    ViewServices().viewChildProc = PreviewDocumentProc;
    auto shown = [this] {
        g_painted.clear();
        intptr_t out = 0;
        EXPECT_EQ(GridViewModeMessage(window_, WM_PAINT, 0, 0, &out), 1);
        return g_painted.empty() ? ShownPage{} : g_painted.back();
    };
    auto step = [this](UINT message, WPARAM wParam) {
        intptr_t out = 0;
        EXPECT_EQ(GridViewModeMessage(window_, message, wParam, 0, &out), 1);
    };
    EXPECT_EQ(shown(), (ShownPage{1, 1}));
    const ShownPage forward[] = {{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 3}};
    for (const ShownPage &want : forward) {
        step(WM_KEYDOWN, VK_NEXT);
        EXPECT_EQ(shown(), want) << want.down << "." << want.across;
    }
    const ShownPage back[] = {{2, 2}, {2, 1}, {1, 3}, {1, 2}, {1, 1}, {1, 1}};
    for (const ShownPage &want : back) {
        step(WM_KEYDOWN, VK_PRIOR);
        EXPECT_EQ(shown(), want) << want.down << "." << want.across;
    }
    step(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(shown(), (ShownPage{1, 2}));
    step(WM_VSCROLL, SB_LINEDOWN);
    step(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(shown(), (ShownPage{2, 1}));
    step(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(shown(), (ShownPage{1, 1}));
    // A field's own bar turns no page.
    intptr_t out = 0;
    EXPECT_EQ(GridViewModeMessage(window_, WM_VSCROLL, SB_LINEDOWN, LPARAM(window_.Value()), &out), 1);
    EXPECT_EQ(shown(), (ShownPage{1, 1}));
    EXPECT_EQ(AppState().pageNumber, 0u) << "the page word only while the document paints";
    // A page down as wide as the paper is one page: the page word stays 0.
    EnterRenderContext(view_, false);
    View()->horizontalPageCount = 1;
    LeaveRenderContext(view_, false);
    step(WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(shown(), (ShownPage{2, 0}));
    ViewServices().viewChildProc = nullptr;
    view_->renderMode = 0;
    doc_.modeWord &= uint16_t(~kModePreview);
    sheet->gridObject = nullptr;
}

// The print dialog chose another paper while the crosstab prints: the
// document's view takes it, and the print goes on over a layout made for
// it, as deep in the render context as before, naming its grid.
TEST_F(CrosstabPrintTest, APaperChosenWhilePrintingIsTheGridsAndThePrintGoesOn) {
    EnterRenderContext(view_, false);
    View()->gridObject = view_; // as the print sets it
    HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    static_cast<DEVMODEA *>(GlobalLock(mode))->dmPaperSize = DMPAPER_A4;
    GlobalUnlock(mode);
    EXPECT_EQ(CallViewPageSetUp(static_cast<mmViewWin *>(View()->gridObject), 0, mode), 1);
    EXPECT_EQ(view_->renderNesting, 1);
    ASSERT_TRUE(view_->printLayout);
    EXPECT_EQ(AppState().currentViewDataHandle, view_->printLayout);
    EXPECT_EQ(View()->gridObject, view_);
    ASSERT_TRUE(View()->printerSetup);
    EXPECT_NE(View()->printerSetup, mode) << "the layout's own copy";
    EXPECT_EQ(static_cast<DEVMODEA *>(GlobalLock(View()->printerSetup))->dmPaperSize, DMPAPER_A4);
    GlobalUnlock(View()->printerSetup);
    EXPECT_TRUE(TableObject().object);
    View()->gridObject = nullptr;
    LeaveRenderContext(view_, false);
    EXPECT_EQ(AppState().currentViewDataHandle, sheet_);
    EXPECT_EQ(View()->printerSetup, mode);
    View()->printerSetup = HGLOBAL();
    GlobalFree(mode);
    // Without a grid the device mode is not kept.
    EXPECT_EQ(CallViewPageSetUp(nullptr, 0, GlobalAlloc(GMEM_MOVEABLE, 8)), 0);
}

} // namespace
