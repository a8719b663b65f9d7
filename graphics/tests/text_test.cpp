// Text output and measurement: line breaking, alignment, justification,
// long writes in pieces, decorations, print-preview breaks, dimensions, and
// the chart-facing text and start-up calls.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/tests/fixture.h"
#include "graphics/text_private.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace {

class TextTest : public zgltest::GraphicsTest {
  protected:
    void SetUp() override {
        zgltest::GraphicsTest::SetUp();
        WGLMemDCSize size = {kWide, kTall, 0, 0};
        wide = WGLCreateDC(&size, nullptr, WGLDC_MEMORY, nullptr, nullptr, VKE_LEVEL_OWNED);
        ASSERT_NE(wide, nullptr);
        c = WGLCreateContext(wide, 0, VKE_LEVEL_OWNED);
        ASSERT_NE(c, nullptr);
        Attrs(c->render_data);
    }
    void TearDown() override {
        WGLDestroyContext(c);
        zgltest::GraphicsTest::TearDown();
    }

    static void Attrs(WSMsStyleData *a) {
        std::snprintf(a->face, sizeof a->face, "%s", "Arial");
        a->text_size = 320;
        a->text_angle = 0;
        a->text_face = 0;
        a->text_align = WGP_HALIGN_LEFT;
        a->text_code_d = WGP_VALIGN_TOP;
        a->text_code_e = 1; // wrap
        a->text_orientation = WSM_ORIENT_HORIZONTAL;
    }

    // The lines of a text broken in a frame of the given width (device units).
    std::vector<std::string> Lines(const std::string &text, int32_t width, WGLContext *on = nullptr) {
        zgl::TextState s;
        zgl::BeginText(s, on ? on : c, c->render_data, text.data(), static_cast<int32_t>(text.size()), WGP_CALL_ZONE);
        s.frame = s.clip = WGLRect{0, 0, width - 1, 100};
        zgl::BreakLines(s);
        std::vector<std::string> out;
        for (const WGPTextLine &l : s.lines)
            out.push_back(text.substr(l.first, l.count));
        return out;
    }
    int32_t Width(const std::string &text) {
        return zgl::RunWidth(c, c->render_data, text.data(), static_cast<int32_t>(text.size()));
    }

    static constexpr int32_t kWide = 400;
    static constexpr int32_t kTall = 120;
    WGLDC *wide = nullptr;
    WGLContext *c = nullptr;
};

TEST_F(TextTest, BreakCharacters) {
    for (char ch : std::string("Az09:;_$'\"`(")) {
        EXPECT_EQ(wgpIsBreakChar(static_cast<uint8_t>(ch)), 0) << ch;
    }
    for (char ch : std::string(" -.,!?)/")) {
        EXPECT_EQ(wgpIsBreakChar(static_cast<uint8_t>(ch)), 1) << ch;
    }
    EXPECT_EQ(wgpIsBreakChar(0xE9), 0);
}

TEST_F(TextTest, LineBreaking) {
    const int32_t wide_frame = 1000;
    EXPECT_EQ(Lines("one\r\ntwo", wide_frame), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Lines("\r\nfirst", wide_frame), (std::vector<std::string>{"", "first"}));
    // A word longer than the frame splits after the last character that fits.
    const int32_t w = Width("abcde");
    EXPECT_EQ(Lines("abcdefghij", w + 1), (std::vector<std::string>{"abcde", "fghij"}));
    // A line never holds less than one character.
    EXPECT_EQ(Lines("ab", 1), (std::vector<std::string>{"a", "b"}));
    // The line ends after the last break character that fits.
    const int32_t fits = Width("aa bb-cc") + 1;
    EXPECT_EQ(Lines("aa bb-cc dd", fits), (std::vector<std::string>{"aa bb-", "cc dd"}));
    // Apostrophes and digits hold a word together.
    EXPECT_EQ(Lines("aa it's", Width("aa it'") + 1), (std::vector<std::string>{"aa ", "it's"}));
    EXPECT_EQ(Lines("aa 1234", Width("aa 123") + 1), (std::vector<std::string>{"aa ", "1234"}));
    // No wrapping: one line however narrow.
    c->render_data->text_code_e = 0;
    EXPECT_EQ(Lines("aa bb cc", 5), (std::vector<std::string>{"aa bb cc"}));
}

TEST_F(TextTest, EvenJustification) {
    zgl::TextState s;
    const std::string plain = "aa bb cc", stop = "aa bb cc.";
    zgl::BeginText(s, c, c->render_data, plain.data(), 8, WGP_CALL_ZONE);
    int32_t space = -1, extra = -1;
    const int32_t spare = 40;
    zgl::CalcEvenJustify(s, plain.data(), 8, Width(plain) + spare, &space, &extra, 0);
    EXPECT_GT(space, 0);
    EXPECT_LE(2 * space + extra * 5, spare); // two spaces, five gaps between other characters
    EXPECT_GT(2 * space + extra * 5, spare - 2 - 5);
    zgl::CalcEvenJustify(s, stop.data(), 9, Width(stop) + spare, &space, &extra, 0);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(extra, 0);
}

TEST_F(TextTest, RightAlignmentDropsTrailingSpacesAndMeetsTheEdge) {
    c->render_data->text_align = WGP_HALIGN_RIGHT;
    testkit::DcJournal journal;
    WGLRect frame = {10, 10, 300, 60};
    WGLDrawText(c, "abc   ", 6, &frame, 0, WGL_KEEP_TEXT_STYLE);
    const auto texts = journal.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "abc");
    const auto entries = journal.Entries();
    WGLRect device = frame;
    WGLMapRect(c, &device, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(entries[0].points[0].x, std::max(device.left, device.right));
    EXPECT_EQ(GetTextAlign(wide->current->native) & TA_CENTER, static_cast<UINT>(TA_RIGHT));
}

TEST_F(TextTest, LongCentredTextIsWrittenInPieces) {
    c->render_data->text_align = WGP_HALIGN_CENTRE;
    c->render_data->text_code_e = 0;
    const std::string text(1200, 'x');
    testkit::DcJournal journal;
    WGLRect frame = {0, 0, 200, 40};
    WGLDrawText(c, text.data(), 1200, &frame, WGP_DT_NO_CLIP, WGL_KEEP_TEXT_STYLE);
    const auto texts = journal.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].size(), 512u);
    EXPECT_EQ(texts[1].size(), 512u);
    EXPECT_EQ(texts[2].size(), 176u);
    HDC dc = wide->current->native;
    EXPECT_EQ(GetTextAlign(dc) & TA_UPDATECP, 0u); // restored afterwards
}

TEST_F(TextTest, ExtTextOutRefusesNothingAndRestoresPosition) {
    HDC dc = wide->current->native;
    MoveToEx(dc, 7, 9, nullptr);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    const std::string text(600, 'y');
    EXPECT_EQ(wgpExtTextOut(dc, 0, 0, 0, nullptr, text.data(), 600, nullptr), 1);
    POINT p{};
    GetCurrentPositionEx(dc, &p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 9);
    EXPECT_EQ(wgpExtTextOut(dc, 0, 0, 0, nullptr, text.data(), 0, nullptr), 0);
}

TEST_F(TextTest, UndecoratedAngledTextIsWrittenNativelyAtThePoint) {
    c->render_data->text_orientation = WGP_ORIENT_ANGLE;
    c->render_data->text_angle = 45;
    testkit::DcJournal journal;
    const WGLPoint at = {40, 50};
    WGLTextAt(c, "Tilted", &at, WGL_KEEP_TEXT_STYLE);
    const auto entries = journal.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "Tilted");
    WGLPoint device = at;
    WGLMapPoint(c, &device, WGL_TO_DEVICE_OFFSET);
    EXPECT_EQ(entries[0].points[0].x, device.x);
    EXPECT_EQ(entries[0].points[0].y, device.y);
}

TEST_F(TextTest, DecorationsAreDrawnUnderTheLine) {
    c->render_data->text_size = 640; // a descent above 3 pixels: filled bands
    c->render_data->text_face = WGP_ATTR_UNDERLINE | WGP_ATTR_STRIKEOUT;
    testkit::DcJournal journal;
    const WGLPoint at = {20, 20};
    WGLTextAt(c, "Under", &at, WGL_KEEP_TEXT_STYLE);
    std::vector<KstJournalEntry> bands;
    for (const KstJournalEntry &e : journal.Entries())
        if (e.kind == KstJournalKind::Rectangle)
            bands.push_back(e);
    ASSERT_EQ(bands.size(), 2u); // strikeout first, then the underline
    ASSERT_EQ(journal.Texts(), (std::vector<std::string>{"Under"}));
    const TEXTMETRICA *tm = WGPFontMetric(c);
    ASSERT_NE(tm, nullptr);
    WGLPoint device = at;
    WGLMapPoint(c, &device, WGL_TO_DEVICE_OFFSET);
    const int32_t width = Width("Under");
    EXPECT_EQ(bands[1].points[0].x, device.x);
    EXPECT_EQ(bands[1].points[1].x - bands[1].points[0].x, width + 1);
    EXPECT_GT(bands[1].points[0].y, device.y + tm->tmAscent - 1); // below the baseline
    EXPECT_LT(bands[0].points[0].y, bands[1].points[0].y);
    // Double underline: two bands; thick: one.
    journal.Clear();
    c->render_data->text_face = WGP_ATTR_DOUBLE_UNDERLINE;
    WGLTextAt(c, "Under", &at, WGL_KEEP_TEXT_STYLE);
    EXPECT_EQ(journal.Count(KstJournalKind::Rectangle), 2u);
    journal.Clear();
    c->render_data->text_face = WGP_ATTR_THICK_UNDERLINE;
    WGLTextAt(c, "Under", &at, WGL_KEEP_TEXT_STYLE);
    EXPECT_EQ(journal.Count(KstJournalKind::Rectangle), 1u);
}

TEST_F(TextTest, NativeAlignmentByOrientation) {
    struct Row {
        uint32_t h, v, o, want;
    } rows[] = {
        {WGP_HALIGN_LEFT, WGP_VALIGN_TOP, 1, TA_LEFT | TA_TOP},
        {WGP_HALIGN_RIGHT, WGP_VALIGN_MIDDLE, 1, TA_RIGHT | TA_BASELINE},
        {WGP_HALIGN_CENTRE, WGP_VALIGN_BOTTOM, 1, TA_CENTER | TA_BOTTOM},
        {WGP_HALIGN_JUSTIFY, WGP_VALIGN_BASELINE, 1, TA_LEFT | TA_BASELINE},
        {WGP_HALIGN_RIGHT, WGP_VALIGN_MIDDLE, 3, TA_CENTER | TA_BOTTOM},
        {WGP_HALIGN_LEFT, WGP_VALIGN_BOTTOM, 3, TA_LEFT | TA_TOP},
        {WGP_HALIGN_RIGHT, WGP_VALIGN_TOP, 4, TA_LEFT | TA_TOP},
        {WGP_HALIGN_LEFT, WGP_VALIGN_BOTTOM, 4, TA_RIGHT | TA_BOTTOM},
        {WGP_HALIGN_RIGHT, WGP_VALIGN_BOTTOM, 5, TA_CENTER | TA_TOP},
    };
    for (const Row &r : rows)
        EXPECT_EQ(wgpTextAlignFlags(r.h, r.v, r.o), r.want) << r.h << "," << r.v << " in " << r.o;
}

TEST_F(TextTest, LinesAreAlignedInTheFrame) {
    zgl::TextState s;
    const std::string text = "one\r\ntwo\r\nthree";
    c->render_data->text_code_d = WGP_VALIGN_BOTTOM;
    c->render_data->text_align = WGP_HALIGN_CENTRE;
    zgl::BeginText(s, c, c->render_data, text.data(), static_cast<int32_t>(text.size()), WGP_CALL_ZONE);
    s.frame = WGLRect{0, 0, 200, 150};
    zgl::BreakLines(s);
    const int32_t height = zgl::PositionLines(s);
    const int32_t L = s.metrics.tmHeight;
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(height, 3 * L);
    EXPECT_EQ(s.lines[0].x, 100);
    EXPECT_EQ(s.lines[0].y, 150 - 2 * L); // bottom alignment: the last line sits on the bottom
    EXPECT_EQ(s.lines[2].y, 150);
    const SIZE block = zgl::BlockSize(s);
    EXPECT_EQ(block.cx, Width("three"));
    EXPECT_EQ(block.cy, 3 * L);
}

TEST_F(TextTest, APreviewBreaksWhereItsPrinterDoes) {
    WGLRenderPort port = {};
    WGLDC *preview = WGLCreateDC(nullptr, nullptr, WGLDC_PREVIEW, nullptr, &port, VKE_LEVEL_OWNED);
    ASSERT_NE(preview, nullptr);
    WGLDeviceSpec spec = zgltest::PdfPrinterSpec();
    WGLDCData *printer = WGLCreateDCData(nullptr, &spec, WGLDC_PRINTER, nullptr, nullptr, VKE_LEVEL_OWNED);
    ASSERT_NE(printer, nullptr);
    WGLSetDCData(preview, printer, WGL_SLOT_PRINTER);
    WGLContext *pc = WGLCreateContext(preview, 0, VKE_LEVEL_OWNED);
    ASSERT_NE(pc, nullptr);
    Attrs(pc->render_data);
    preview->current->device_resolution = 1440; // a preview font relatively wider than the printer's

    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    const int32_t width = 160;
    zgl::TextState s;
    zgl::BeginText(s, pc, pc->render_data, text.data(), static_cast<int32_t>(text.size()), WGP_CALL_ZONE);
    s.frame = WGLRect{0, 0, width - 1, 100};
    zgl::BreakLines(s);
    EXPECT_EQ(preview->current_slot, WGL_SLOT_WINDOW); // switched back
    EXPECT_GT(s.printer_line_height, 0);

    // The same text broken on the printer itself, in the frame scaled to its pixels.
    WGLSetCurrentDC(preview, WGL_SLOT_PRINTER);
    const zgl::ZglState &st = zgl::State();
    zgl::TextState p;
    zgl::BeginText(p, pc, pc->render_data, text.data(), static_cast<int32_t>(text.size()), WGP_CALL_ZONE);
    p.frame = WGLRect{0, 0, (width - 1) * 300 / st.screen_dpi_x, 100 * 300 / st.screen_dpi_y};
    zgl::BreakLines(p);
    WGLSetCurrentDC(preview, WGL_SLOT_WINDOW);
    ASSERT_EQ(s.lines.size(), p.lines.size());
    ASSERT_GT(s.lines.size(), 1u);
    for (size_t i = 0; i < s.lines.size(); ++i) {
        EXPECT_EQ(s.lines[i].first, p.lines[i].first);
        EXPECT_EQ(s.lines[i].count, p.lines[i].count);
    }
    // A line the preview's own font would not fit.
    zgl::TextState own;
    zgl::BeginText(own, pc, pc->render_data, text.data(), static_cast<int32_t>(text.size()), WGP_CALL_ZONE);
    own.frame = s.frame;
    zgl::CalcWrapParms(own, false);
    EXPECT_GT(zgl::RunWidth(pc, &own.attrs, text.data(), s.lines[0].count), own.wrap_width);
    WGLDestroyContext(pc);
}

TEST_F(TextTest, DimensionsAndExtents) {
    int32_t height = -1, width = -1, descent = -1;
    TEXTMETRICA tm{};
    ASSERT_EQ(WGLGetTextMetrics(c, WGL_KEEP_TEXT_STYLE, &tm), 1);
    EXPECT_EQ(WGLGetTextDimensions(c, nullptr, "", 0, 100, &height, &width, &descent), 1);
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(descent, tm.tmDescent);
    EXPECT_EQ(WGLGetTextDimensions(c, nullptr, "one\r\ntwo", 8, 200, &height, &width, &descent), 2);
    EXPECT_EQ(height, 2 * tm.tmHeight);
    EXPECT_EQ(width, std::max(Width("one"), Width("two")));
    const uint32_t extent = WGLGetTextExtent(c, "Hello", 5, WGL_KEEP_TEXT_STYLE);
    EXPECT_EQ(static_cast<int32_t>(extent & 0xFFFF), Width("Hello"));
    EXPECT_EQ(static_cast<int32_t>(extent >> 16), tm.tmHeight);
    const SIZE raw = WGLGetRawTextExtentPoint(c, "Hello", 5);
    EXPECT_EQ(raw.cx, Width("Hello"));
    EXPECT_TRUE(WGLGetFontHandle(c, WGL_KEEP_TEXT_STYLE));
    // Measuring only: the frame moves to where the text would go.
    c->render_data->text_align = WGP_HALIGN_RIGHT;
    WGLRect frame = {0, 0, 300, 100};
    WGLDrawText(c, "Hello", 5, &frame, WGP_DT_MEASURE, WGL_KEEP_TEXT_STYLE);
    EXPECT_EQ(frame.right - frame.left, Width("Hello"));
    EXPECT_EQ(std::max(frame.left, frame.right), 300);
}

// ---- Chart-facing text and start-up calls -------------------------------------------

TEST_F(TextTest, ChartRotatedTextStoresAngleAndMode) {
    WSMsStyleData *rd = c->render_data;
    testkit::DcJournal journal;
    WGLSTextRotated(c, "Axis", 10, 10, WGLS_KEEP_STYLE, -900);
    EXPECT_EQ(rd->text_angle, 270u);
    EXPECT_EQ(rd->text_orientation, static_cast<uint32_t>(WGP_ORIENT_ANGLE));
    WGLSTextAt(c, "Flat", 10, 10, WGLS_KEEP_STYLE);
    EXPECT_EQ(rd->text_angle, 0u);
    EXPECT_EQ(rd->text_orientation, static_cast<uint32_t>(WSM_ORIENT_HORIZONTAL));
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Axis", "Flat"}));

    TEXTMETRICA device{}, logical{};
    ASSERT_EQ(WGLGetTextMetrics(c, WGLS_KEEP_STYLE, &device), 1);
    ASSERT_EQ(WGLSGetTextMetrics(c, WGLS_KEEP_STYLE, &logical), 1);
    WGLPoint h = {device.tmAveCharWidth, device.tmHeight};
    WGLMapRelPts(c, &h, &h, 1, WGL_TO_LOGICAL);
    EXPECT_EQ(logical.tmHeight, std::abs(h.y));
    EXPECT_EQ(logical.tmAveCharWidth, std::abs(h.x));
    EXPECT_EQ(WGLSGetTextExtent(c, "Hello", 5, WGLS_KEEP_STYLE), WGLGetTextExtent(c, "Hello", 5, WGLS_KEEP_STYLE));
}

TEST_F(TextTest, ChartFontHandleBorrowsANativeContext) {
    HDC screen = CreateCompatibleDC(nullptr);
    WGLContext *chart = WGLSCreateContext(screen);
    ASSERT_NE(chart, nullptr);
    Attrs(chart->render_data);
    WGLDCData *d = chart->device->current;
    ASSERT_EQ(d->native, nullptr); // between paints
    const HFONT font = WGLSGetFontHandle(chart, WGLS_KEEP_STYLE);
    EXPECT_TRUE(font);
    EXPECT_EQ(d->native, nullptr); // given back
    WGLSSetNativeContext(chart, screen);
    EXPECT_EQ(WGLSGetFontHandle(chart, WGLS_KEEP_STYLE), font); // the same cached font
    WGLSDestroyContext(chart);
    DeleteDC(screen);
}

TEST_F(TextTest, ChartStartGlobalContextAndColourTable) {
    EXPECT_EQ(WGLSInit(), 0);
    WGLContext *global = WGLSGetGlobalContext();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(WGLSGetGlobalContext(), global); // kept
    EXPECT_TRUE(WGLGetNativeContext(global));
    EXPECT_EQ(WGLSIsPreview(), 0);

    std::vector<uint8_t> table(8 + 4 * 4, 0);
    table[0] = 2; // two columns, two rows
    table[2] = 2;
    table[8 + 4] = 0x11, table[8 + 5] = 0x22, table[8 + 6] = 0x33;
    EXPECT_EQ(WGLSSetColorTab(c, table.data(), static_cast<uint32_t>(table.size())), table.data());
    EXPECT_TRUE(wide->current->port.flags & WGL_PORT_NO_PALETTE);
    EXPECT_EQ(WGLGetColorRef(c, 1, 0) & 0xFFFFFF, 0x332211u);
    EXPECT_EQ(WGLSSetColorTab(c, nullptr, 0), nullptr);
    EXPECT_NE(WGLGetColorRef(c, 1, 0) & 0xFFFFFF, 0x332211u);

    const int16_t uses = zgl::State().init_count;
    WGLSTerm();
    EXPECT_EQ(zgl::State().chart_global, nullptr);
    EXPECT_EQ(zgl::State().init_count, uses - 1);
}

} // namespace
