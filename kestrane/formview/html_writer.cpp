// The HTML table of a view page and the index page of a page set.
#include "kestrane/formview/html_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "kestrane/formview/html_pages.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"

namespace {

constexpr int32_t kTwentiethsPerPoint = 20;

// The first edge (1-based, from `from`) within the tolerance of value;
// count + 1 when there is none.
int32_t HtmlEdgeIndex(const std::vector<int32_t> &edges, int32_t value, int32_t from, int32_t tolerance) {
    for (int32_t i = std::max<int32_t>(from, 1); i <= int32_t(edges.size()); i++)
        if (std::abs(edges[size_t(i - 1)] - value) <= tolerance)
            return i;
    return int32_t(edges.size()) + 1;
}

std::string HtmlLinkName(const char *base, int32_t page) { return HtmlEscape(PageFileName(base, page, 1)); }

std::string HtmlViewTitle() {
    const ViewData *v = View();
    return v ? HtmlEscape(std::string(v->name, strnlen(v->name, sizeof v->name))) : std::string();
}

std::string HtmlNavigationLine(const char *base, int32_t page, const WebOptions &options) {
    const std::string first = HtmlLinkName(base, 1), previous = HtmlLinkName(base, page > 1 ? page - 1 : 1),
                      next = HtmlLinkName(base, page + 1), last = HtmlLinkName(base, kHtmlLastPage);
    if (options.linkIndex)
        return FormatHtmlText(kHtmlNavigationIndex, {first, previous, next, last, HtmlLinkName(base, kHtmlIndexPage)});
    return FormatHtmlText(kHtmlNavigation, {first, previous, next, last});
}

// Occupancy of the table's cells, rows and columns from 1 to count + 1.
class HtmlCellGrid {
  public:
    HtmlCellGrid(int32_t rows, int32_t columns)
        : columns_(columns + 2), cells_(size_t(rows + 2) * size_t(columns + 2)) {}
    bool Covered(int32_t row, int32_t column) const { return cells_[Index(row, column)] != 0; }
    void Cover(int32_t row, int32_t column) { cells_[Index(row, column)] = 1; }

  private:
    size_t Index(int32_t row, int32_t column) const { return size_t(row) * size_t(columns_) + size_t(column); }
    int32_t columns_;
    std::vector<uint8_t> cells_;
};

int32_t HtmlToBlock(const std::string &text, HGLOBAL *out) {
    *out = TextToMovableBlock(text, 1);
    return *out ? int32_t(text.size()) : 0;
}

} // namespace

std::string HtmlEscape(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FormatHtmlText(int32_t formatId, std::initializer_list<std::string> args) {
    const std::string format = LoadTextString(formatId).substr(0, kHtmlFormatSize - 1);
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); i++) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            const char k = format[i + 1];
            if (k == 's' || k == 'd' || k == 'i') {
                if (arg != args.end())
                    out += *arg++;
                i++;
                continue;
            }
            if (k == '%') {
                out += '%';
                i++;
                continue;
            }
        }
        out += c;
    }
    return out;
}

int HtmlFontSize(int32_t points) {
    static constexpr int32_t kBelow[] = {9, 12, 15, 18, 27, 401};
    for (int i = 0; i < int(std::size(kBelow)); i++)
        if (points < kBelow[i])
            return i + 1;
    return 7;
}

void WriteHtmlCell(TextItem *item, std::string *out, int32_t columnSpan, int32_t rowSpan) {
    if (!item || !out)
        return;
    const size_t start = out->size();
    const uint16_t style = item->textStyle;
    const char *align = "LEFT";
    if ((style & kItemAlignMask) == kItemAlignCentre)
        align = "CENTER";
    else if ((style & kItemAlignMask) == kItemAlignRight)
        align = "RIGHT";
    const int32_t zoom = CurrentZoomDivisor();
    const int32_t points =
        std::abs(item->fontHeight) * kDocUnitsPerPixel / (zoom > 0 ? zoom : kDocUnitsPerPixel) / kTwentiethsPerPoint;
    const bool heavy = ((style & kItemWeightMask) >> kItemWeightShift) >= 6;
    *out += "<TD ALIGN=" + std::string(align) + " COLSPAN=" + std::to_string(std::max(columnSpan, 1)) +
            " ROWSPAN=" + std::to_string(std::max(rowSpan, 1)) + "><FONT SIZE=" + std::to_string(HtmlFontSize(points)) +
            ">";
    if (style & kItemBold)
        *out += "<B>";
    if (style & kItemItalic)
        *out += "<I>";
    if (style & kItemUnderline)
        *out += "<U>";
    if (style & kItemStrikeOut)
        *out += "<S>";
    if (heavy)
        *out += "<B>";
    for (const char c : item->text) {
        if (c == '\n')
            *out += "<BR>";
        else if (c != '\r')
            *out += HtmlEscape(std::string(1, c));
    }
    if (heavy)
        *out += "</B>";
    if (style & kItemStrikeOut)
        *out += "</S>";
    if (style & kItemUnderline)
        *out += "</U>";
    if (style & kItemItalic)
        *out += "</I>";
    if (style & kItemBold)
        *out += "</B>";
    *out += "</TD>";
    item->htmlLength = uint32_t(out->size() - start);
}

int32_t BuildHtmlTablePage(HGLOBAL *out, const char *base, int32_t pageNumber, const WebOptions &options) {
    if (!out)
        return 0;
    *out = HGLOBAL();
    const std::vector<int32_t> &columns = ColumnEdges(), &rows = RowEdges();
    std::vector<TextItem> &items = CollectedItemsForWriting();
    if (!base || columns.empty() || rows.empty() || items.empty())
        return 0;
    const int32_t tolerance = TextItemTolerance();
    HtmlCellGrid grid(int32_t(rows.size()), int32_t(columns.size()));

    std::string html = "<html><head><title>" + HtmlViewTitle() + "</title><ksr base></head><body><ksr top>\r\n";
    const std::string navigation = HtmlNavigationLine(base, pageNumber, options);
    if (options.navigationTop)
        html += navigation + "\r\n";
    html += options.border ? "<table border>\r\n" : "<table>\r\n";
    int32_t previousRow = 0, previousEnd = 0;
    for (size_t i = 0; i < items.size(); i++) {
        TextItem &item = items[i];
        const int32_t c0 = HtmlEdgeIndex(columns, item.rect.left, 1, tolerance);
        const int32_t c1 = HtmlEdgeIndex(columns, item.rect.right, c0, tolerance);
        const int32_t r0 = HtmlEdgeIndex(rows, item.rect.top, 1, tolerance);
        const int32_t r1 = HtmlEdgeIndex(rows, item.rect.bottom, r0, tolerance);
        if (i > 0)
            for (int32_t r = previousRow; r < r0; r++)
                html += "<TR>\r\n";
        const int32_t from = (i > 0 && r0 == previousRow) ? previousEnd : 1;
        for (int32_t c = from; c < c0; c++)
            if (!grid.Covered(r0, c))
                html += "<TD></TD>";
        for (int32_t r = r0; r < std::max(r1, r0 + 1); r++)
            for (int32_t c = c0; c < std::max(c1, c0 + 1); c++)
                grid.Cover(r, c);
        WriteHtmlCell(&item, &html, c1 - c0, r1 - r0);
        previousRow = r0;
        previousEnd = std::max(c1, c0 + 1);
    }
    html += "\r\n</table><br><hr>\r\n";
    if (options.navigationBottom)
        html += navigation + "\r\n";
    if (!options.note.empty()) {
        const std::string note = HtmlEscape(options.note);
        html += FormatHtmlText(kHtmlNote, {note, note}) + "\r\n";
    }
    html += FormatHtmlText(kHtmlPageTail, {}) + "\r\n";
    return HtmlToBlock(html, out);
}

int32_t BuildHtmlIndexPage(int32_t pageCount, const char *base, HGLOBAL *out, const WebOptions &options) {
    if (!out)
        return 0;
    *out = HGLOBAL();
    if (!base || !options.linkIndex)
        return 0;
    std::string html = FormatHtmlText(kHtmlIndexHead, {HtmlViewTitle()}) + "\r\n";
    for (int32_t page = 1; page <= pageCount; page++) {
        html += "<td><a href=\"" + HtmlLinkName(base, page) + "\">" + std::to_string(page) + "</a></td>";
        if (page % kHtmlLinksPerRow == 0)
            html += "<tr>\r\n";
    }
    html += "\r\n" + FormatHtmlText(kHtmlIndexTail, {HtmlLinkName(base, 1), HtmlLinkName(base, pageCount)}) + "\r\n";
    return HtmlToBlock(html, out);
}
