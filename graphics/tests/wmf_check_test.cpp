// An independent reader of what the library records: a chart-like picture
// drawn through the chart calls into a metafile, written as a placeable
// file and converted to SVG by wmf2svg (libwmf).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11_metafile.h"

namespace {

constexpr uint16_t kFillAndEdge = WGL_DRAW_EDGE | WGL_DRAW_FILL | WGL_DRAW_KEEP_STYLE;
constexpr uint32_t kBlack = 239;
constexpr uint32_t kSolid = 1;
constexpr uint32_t kHatched = 20;
constexpr uint32_t kGradient = 64;

size_t Occurrences(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The contents of the SVG's text elements, in order.
std::string TextOf(const std::string &svg) {
    std::string all;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos || close < open)
            break;
        all += svg.substr(open + 1, close - open - 1);
    }
    return all;
}

class WmfCheckTest : public zgltest::GraphicsTest {};

TEST_F(WmfCheckTest, AChartPictureIsReadByLibwmf) {
    WSMsStyleData *rd = context->render_data;
    rd->edge_fg = kBlack;
    rd->edge_width = 1;
    rd->fill_fg = 5;
    rd->fill_bg = 9;
    rd->fill_pattern = kSolid;
    std::snprintf(rd->face, sizeof rd->face, "%s", "Arial");
    rd->text_size = 320;
    rd->text_color = kBlack;
    rd->text_align = WGP_HALIGN_LEFT;
    rd->text_code_d = WGP_VALIGN_TOP;
    rd->text_orientation = WSM_ORIENT_HORIZONTAL;

    const WGLRect frame = {0, 0, 400, 200};
    ASSERT_EQ(WGLSBeginMetafile(context, nullptr, &frame), 1);
    const WGLPoint x_axis[2] = {{20, 180}, {380, 180}}, y_axis[2] = {{20, 180}, {20, 20}};
    const WGLPointList xl = {2, x_axis}, yl = {2, y_axis};
    WGLFastPolyline(context, &xl, WGL_DRAW_EDGE | WGL_DRAW_KEEP_STYLE, 0);
    WGLFastPolyline(context, &yl, WGL_DRAW_EDGE | WGL_DRAW_KEEP_STYLE, 0);
    rd->fill_pattern = kGradient;
    const WGLPoint area[4] = {{30, 170}, {120, 60}, {200, 120}, {200, 170}};
    const WGLPointList al = {4, area};
    WGLFastPolygon(context, &al, kFillAndEdge, 0);
    rd->fill_pattern = kHatched;
    const WGLRect bar = {220, 80, 260, 180};
    WGLDrawRect(context, &bar, kFillAndEdge, 0);
    rd->fill_pattern = kSolid;
    const WGLRect pie = {280, 30, 370, 120};
    WGLSlice(context, &pie, 300, 2400, kFillAndEdge, 0);
    WGLSTextRotated(context, "Revenue", 5, 150, WGLS_KEEP_STYLE, 900);
    WGLSTextRotated(context, "Quarter", 180, 185, WGLS_KEEP_STYLE, 0);
    WGLMetafile *picture = WGLSEndMetafile(context);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(WGLGetMetafileType(picture), WGL_MF_STANDARD);
    // The gradient's two comments are in the recording.
    std::string comments;
    HDC scratch = CreateCompatibleDC(nullptr);
    EnumMetaFile(
        scratch, picture->handle,
        [](HDC, HANDLETABLE *, METARECORD *r, INT, LPARAM data) -> INT {
            if (r->rdFunction == META_ESCAPE && r->rdSize > 5) {
                const char *bytes = reinterpret_cast<const char *>(&r->rdParm[2]);
                reinterpret_cast<std::string *>(data)->append(bytes, r->rdParm[1]).append("|");
            }
            return 1;
        },
        reinterpret_cast<LPARAM>(&comments));
    DeleteDC(scratch);
    EXPECT_NE(comments.find("TMW_GFS 7099"), std::string::npos) << comments;
    EXPECT_NE(comments.find("TMW_GFE 7100"), std::string::npos) << comments;

    const std::string wmf = testkit::TempDir() + "/chart.wmf", svg = testkit::TempDir() + "/chart.svg";
    KSTPLACEABLE header = {0, 0, 400, 200, 96};
    ASSERT_TRUE(KstWritePlaceableMetaFile(wmf.c_str(), picture->handle, &header));
    const std::string command = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>'" + svg + ".err'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = text.str();
    ASSERT_NE(out.find("<svg"), std::string::npos);
    // libwmf writes one text element a character (the recorded advances).
    const std::string texts = TextOf(out);
    EXPECT_NE(texts.find("Revenue"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Quarter"), std::string::npos) << texts;
    // Two axes, the area's gradient bands and its outline, the bar, the pie.
    const size_t shapes = Occurrences(out, "<polyline") + Occurrences(out, "<polygon") + Occurrences(out, "<rect") +
                          Occurrences(out, "<path") + Occurrences(out, "<line") + Occurrences(out, "<ellipse");
    EXPECT_GE(shapes, 5u) << out.substr(0, 2000);
    EXPECT_EQ(WGLSReleaseMetafile(picture), 1);
}

} // namespace
