// Tabular data pasted from the clipboard (paste_data.h).
#include "chart/host/paste_data.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/data_items.h"
#include "chart/core/engine.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/data/error_queue.h"
#include "chart/data/host_ranges.h"
#include "chart/data/item_links.h"
#include "chart/data/chart_links.h"
#include "chart/data/link_texts.h"
#include "chart/data/number_text.h"
#include "chart/host/dialogs.h"
#include "chart/model/undo.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"

namespace {

using Block = std::vector<std::vector<std::string>>;

// The longest text a link may have on its way into the sheet's links.
constexpr uint32_t kLinkTextBytes = 1024;

bool LinkOffered() {
    if (IsClipboardFormatAvailable(CHT_CLIPBOARD_OWN_LINK))
        return true;
    for (const char *name : {"ObjectLink", "Link"})
        if (IsClipboardFormatAvailable(RegisterClipboardFormatA(name)))
            return true;
    return false;
}

bool TextOffered() { return IsClipboardFormatAvailable(CF_TEXT) != 0; }

// The clipboard's CF_TEXT up to its terminator or the block's end; false
// when there is none.
bool ClipboardText(std::string *text) {
    if (!OpenClipboard(HWND()))
        return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const HGLOBAL block = HGLOBAL::FromValue(data.Value());
        if (const auto *bytes = static_cast<const char *>(GlobalLock(block))) {
            const size_t size = GlobalSize(block);
            *text = std::string(bytes, strnlen(bytes, size));
            GlobalUnlock(block);
            found = true;
        }
    }
    CloseClipboard();
    return found;
}

// Tab-separated lines read into rows of fields: a line ends at a carriage
// return, a line feed or both (either order); a last line without its end
// counts. Fields are cut to the sheet's longest text, and no more lines or
// fields are kept than the sheet has rows and columns.
Block ReadBlock(const std::string &text) {
    Block rows;
    std::vector<std::string> line;
    std::string field;
    auto end_field = [&] {
        if (line.size() < CHT_SHEET_MAX_INDEX - 1)
            line.push_back(field);
        field.clear();
    };
    auto end_line = [&] {
        end_field();
        if (rows.size() < CHT_SHEET_MAX_INDEX - 1)
            rows.push_back(std::move(line));
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            end_field();
        } else if (c == '\r' || c == '\n') {
            end_line();
            const char other = c == '\r' ? '\n' : '\r';
            if (i + 1 < text.size() && text[i + 1] == other)
                ++i;
        } else if (field.size() < CHT_SHEET_MAX_TEXT) {
            field.push_back(c);
        }
    }
    if (!field.empty() || !line.empty())
        end_line();
    return rows;
}

bool IsNumber(const std::string &s) { return !s.empty() && chTextNumber(s.c_str()) != CHT_NO_NUMBER; }
bool IsName(const std::string &s) { return !s.empty() && !IsNumber(s); }

size_t Widest(const Block &rows) {
    size_t widest = 0;
    for (const auto &r : rows)
        widest = std::max(widest, r.size());
    return widest;
}

// Names where the first row or column holds text that is not a number; a
// first row of names one field shorter than the rest lacks its corner and
// moves right by one. Series run along the block's longer side of values.
void DecideShape(Block &rows, ChtPasteData *shape) {
    const size_t widest = Widest(rows);
    const auto any_name = [](const std::vector<std::string> &cells, size_t from) {
        for (size_t i = from; i < cells.size(); ++i)
            if (IsName(cells[i]))
                return true;
        return false;
    };
    shape->name_row = !rows.empty() && any_name(rows[0], rows.size() > 1 ? 1 : 0);
    if (shape->name_row && rows.size() > 1 && rows[0].size() + 1 == widest && rows[0].size() > 0 && !rows[0][0].empty())
        rows[0].insert(rows[0].begin(), std::string());
    shape->name_column = false;
    for (size_t r = 1; r < rows.size() && !shape->name_column; ++r)
        shape->name_column = !rows[r].empty() && IsName(rows[r][0]);
    const size_t value_rows = rows.size() - (shape->name_row ? 1 : 0);
    const size_t value_columns = Widest(rows) - (shape->name_column ? 1 : 0);
    shape->by_rows = value_columns > value_rows;
}

struct Grid {
    uint16_t column, row;
};

// A (series, point) place of the layout (series 0: the category labels,
// point 0: the series names) in the sheet's grid.
Grid ToGrid(ChtDataSheet *sheet, uint32_t series, uint32_t point) {
    if (chSheetQuery(sheet, CHT_SQ_BIT0))
        return {uint16_t(series), uint16_t(point)};
    return {uint16_t(point), uint16_t(series)};
}

} // namespace

bool chAllSeriesLinked(ChtInstance *chart) {
    const int32_t series = chSheetQuery(chart->data_sheet, CHT_SQ_SERIES);
    if (series <= 0)
        return false;
    ChtLinkList *links = chChartLinks(chart, false);
    bool all = true;
    for (int32_t s = 0; s < series && all; ++s) {
        ChtItemLink link{};
        link_init(&link, chart, links, uint16_t(CHT_ITEM_SERIES_FIRST + s));
        all = link_exists(&link) != 0;
        link_release(&link);
    }
    return all;
}

namespace {

// Every existing series (the first when there is none) linked to text;
// whether any took it.
bool LinkEverySeries(ChtInstance *chart, const char *text) {
    const int32_t series = std::max<int32_t>(chSheetQuery(chart->data_sheet, CHT_SQ_SERIES), 1);
    bool any = false;
    for (int32_t s = 0; s < series && s < CHT_SERIES_COUNT; ++s)
        any = chSetItemText(chart, uint32_t(CHT_ITEM_SERIES_FIRST + s), text, 0) != 0 || any;
    return any;
}

// Whether the chart's own sheet may take pasted values.
bool TakesData(ChtInstance *chart) {
    if (!chart->data_sheet || !chart->data_block)
        return false;
    const bool own = (chart->sheet_flags & CHT_SHEET_OWN_DATA) != 0;
    return own || chReadyForParamData(chart);
}

// The block's series and points without its names.
void BlockSize(const Block &rows, const ChtPasteData &shape, uint32_t *series, uint32_t *points) {
    const uint32_t names_r = shape.name_row ? 1 : 0, names_c = shape.name_column ? 1 : 0;
    const uint32_t height = uint32_t(rows.size()), width = uint32_t(Widest(rows));
    const uint32_t value_rows = height - std::min(names_r, height);
    const uint32_t value_columns = width - std::min(names_c, width);
    *series = shape.by_rows ? value_rows : value_columns;
    *points = shape.by_rows ? value_columns : value_rows;
}

void PasteValues(ChtInstance *chart, const Block &rows, const ChtPasteData &shape) {
    ChtDataSheet *sheet = chart->data_sheet;
    const uint32_t names_r = shape.name_row ? 1 : 0, names_c = shape.name_column ? 1 : 0;
    uint32_t block_series = 0, block_points = 0;
    BlockSize(rows, shape, &block_series, &block_points);
    // A block covering the chart's data replaces it; a smaller one comes
    // after the last series.
    const uint32_t series = uint32_t(chSheetQuery(sheet, CHT_SQ_SERIES));
    const uint32_t points = uint32_t(chSheetQuery(sheet, CHT_SQ_POINTS));
    const bool replace = block_series >= series && block_points >= points;
    const uint32_t first_series = replace ? 0 : series;
    for (uint32_t r = 0; r < rows.size(); ++r) {
        for (uint32_t c = 0; c < rows[r].size(); ++c) {
            const std::string &cell = rows[r][c];
            const int64_t s_index = int64_t(shape.by_rows ? r : c) - (shape.by_rows ? names_r : names_c);
            const int64_t p_index = int64_t(shape.by_rows ? c : r) - (shape.by_rows ? names_c : names_r);
            if (s_index < 0 && p_index < 0)
                continue; // the corner
            const uint32_t s = s_index < 0 ? 0 : uint32_t(first_series + s_index + 1);
            const uint32_t p = uint32_t(p_index + 1);
            if (s >= CHT_SHEET_MAX_INDEX || p >= CHT_SHEET_MAX_INDEX)
                continue;
            const Grid g = ToGrid(sheet, s, p_index < 0 ? 0 : p);
            if (s == 0 && !replace && chSheetGetGridType(sheet, g.column, g.row) != CHT_CELL_EMPTY)
                continue; // the chart's own category labels stay
            if (p_index >= 0 && s_index >= 0 && IsNumber(cell))
                chSheetSetGridNumber(sheet, g.column, g.row, chTextNumber(cell.c_str()));
            else
                chSheetSetGridText(sheet, g.column, g.row, cell.c_str());
        }
    }
}

// The sheet's data changed under the chart: how many series and categories
// it shows is decided again from the shown states captured before the
// change (a cut told once), then it is laid out anew.
void DataPasted(ChtInstance *chart) {
    chAnalyseDataLayout(chart);
    chSheetNotify(chart, CHT_SHEET_DATA_CHANGED, nullptr);
}

} // namespace

bool chPasteShape(const char *text, ChtPasteData *shape) {
    if (!text || !shape)
        return false;
    Block rows = ReadBlock(text);
    DecideShape(rows, shape);
    shape->rows = uint32_t(rows.size());
    shape->columns = uint32_t(Widest(rows));
    uint32_t series = 0, points = 0;
    BlockSize(rows, *shape, &series, &points);
    return series > 0 && points > 0;
}

bool chPasteText(ChtInstance *chart, const char *text, ChtPasteData *shape, bool decide) {
    if (!chart || !text || !TakesData(chart))
        return false;
    Block rows = ReadBlock(text);
    if (rows.empty())
        return false;
    ChtPasteData own{};
    ChtPasteData *s = shape ? shape : &own;
    if (decide)
        DecideShape(rows, s);
    s->rows = uint32_t(rows.size());
    s->columns = uint32_t(Widest(rows));
    uint32_t series = 0, points = 0;
    BlockSize(rows, *s, &series, &points);
    if (series == 0 || points == 0)
        return false; // names alone: nothing to paste
    chBeginUndoGroup(chart);
    chUndoSheetCopy(chart);
    chCaptureShownStates(chart);
    PasteValues(chart, rows, *s);
    DataPasted(chart);
    chEndUndoGroup(chart);
    return true;
}

int32_t chCanPaste(void *, int32_t flags, intptr_t *result) {
    bool can = false;
    if ((flags & CHT_PASTE_LINKS) == CHT_PASTE_LINKS)
        can = LinkOffered();
    else
        can = TextOffered() || ((flags & (CHT_PASTE_SPECIAL | CHT_PASTE_LINKS)) && LinkOffered());
    if (result)
        *result = can ? 1 : 0;
    return 0;
}

int32_t chPaste(void *, int32_t flags) {
    ChtInstance *chart = chCurrentChart();
    if (!chart || !chart->data_sheet)
        return 0;
    const bool special = (flags & CHT_PASTE_SPECIAL) != 0;
    if (special && chRunPasteSpecialDialog(chart) != 1)
        return 0;
    const bool link_offered = LinkOffered();
    bool links = false;
    if (special)
        links = chart->dialogs.paste_options[CHT_PASTE_OPTION_LINK] != 0;
    else
        links = (flags & CHT_PASTE_LINKS) == CHT_PASTE_LINKS || (link_offered && chAllSeriesLinked(chart));
    if (links) {
        // No link, or a link block without its terminators: 1107 told over
        // the host's window at once (left queued it would come up before
        // some later dialog), nothing recorded.
        char text[kLinkTextBytes] = "";
        uint32_t size = sizeof text;
        if (chLinkTextFromClipboard(1, text, &size) != 0) {
            chErrorShowOnHost();
            return 0;
        }
        chBeginUndoGroup(chart);
        chUndoSheetCopy(chart);
        chCaptureShownStates(chart);
        if (LinkEverySeries(chart, text))
            DataPasted(chart);
        chEndUndoGroup(chart);
        return 0;
    }
    if (special && !chart->dialogs.paste_options[CHT_PASTE_OPTION_VALUES])
        return 0; // neither values nor a link chosen
    std::string text;
    if (!ClipboardText(&text))
        return 0;
    ChtPasteData shape{};
    if (special) {
        shape.by_rows = chart->dialogs.paste_options[CHT_PASTE_OPTION_BY_ROWS] != 0;
        shape.name_row = shape.name_column = chart->dialogs.paste_options[CHT_PASTE_OPTION_NAMES] != 0;
    }
    chPasteText(chart, text.c_str(), &shape, !special);
    return 0;
}
