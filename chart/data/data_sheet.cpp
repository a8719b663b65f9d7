// The data sheet and its cell interface (data_sheet.h).
#include "chart/data/data_sheet.h"
#include "chart/data/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "chart/core/engine.h"
#include "chart/core/numeric.h"
#include "chart/core/unicode.h"
#include "chart/data/chart_links.h"

namespace {

constexpr uint32_t kConvertBytes = 1024;
constexpr uint32_t kNumberTextBytes = 31; // 30 characters of a formatted number

// The general number format: up to 15 significant digits.
void FormatGeneral(double value, char *buffer, uint32_t size) { std::snprintf(buffer, size, "%.15g", value); }

bool Oriented(uint32_t item) { return (item >= 1 && item <= 60) || (item >= 121 && item <= 150) || item == 233; }

void Recompute(ChtDataSheet *s) {
    const uint16_t ce = chCellStoreColumnExtent(s->series);
    const uint16_t re = chCellStoreRowExtent(s->series);
    s->high_column = ce ? uint16_t(ce - 1) : 0;
    s->high_row = re ? uint16_t(re - 1) : 0;
    if (s->flags & CHT_SHEET_SERIES_IN_COLUMNS) {
        s->series_count = s->high_column;
        s->points = s->high_row;
    } else {
        s->series_count = s->high_row;
        s->points = s->high_column;
    }
    s->stale = 0;
}

int32_t SetPlace(ChtDataSheet *sheet, const ChtSheetPlace &p, const ChtCellValue &v, uint32_t length) {
    sheet->stale = 1;
    if (p.column >= CHT_SHEET_MAX_INDEX || p.row >= CHT_SHEET_MAX_INDEX)
        return 0;
    return chCellStoreSetCell(p.store, p.column, p.row, &v, length, 1);
}

// UCS-2 text of an ANSI text, at most max_chars characters; the byte length
// with the terminator, 0 for an empty text.
uint32_t ToUnicode(const char *text, uint16_t *wide, uint32_t wide_bytes, uint32_t max_chars) {
    if (!text || !*text)
        return 0;
    wide[0] = 0; // a conversion that cannot run leaves an empty text
    chAnsiToUni(wide, wide_bytes, text);
    uint32_t n = 0;
    while (n < wide_bytes / 2 - 1 && wide[n])
        ++n;
    if (n > max_chars)
        n = max_chars;
    wide[n] = 0;
    return n ? 2 * n + 2 : 0;
}

int32_t SetText(ChtDataSheet *sheet, const ChtSheetPlace &p, const char *text, uint32_t max_chars) {
    uint16_t wide[kConvertBytes / 2];
    const uint32_t bytes = ToUnicode(text, wide, sizeof wide, max_chars);
    ChtCellValue v = {CHT_CELL_EMPTY, 0.0, nullptr};
    if (bytes) {
        v.type = CHT_CELL_TEXT;
        v.text = reinterpret_cast<uint8_t *>(wide);
    }
    return SetPlace(sheet, p, v, bytes);
}

// A cell's text as ANSI into buffer; nonzero when there is text.
int32_t GetText(const ChtSheetPlace &p, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    uint8_t raw[kConvertBytes + 2];
    ChtCellValue v = {CHT_CELL_EMPTY, 0.0, raw};
    const uint32_t n = chCellStoreGetCell(p.store, p.column, p.row, &v, kConvertBytes);
    if (v.type == CHT_CELL_NUMBER) {
        char number[kNumberTextBytes];
        FormatGeneral(v.number, number, sizeof number);
        std::snprintf(buffer, size, "%s", number);
        return 1;
    }
    if (v.type != CHT_CELL_TEXT || n < 2)
        return 0;
    // The stored text ends at its byte length, terminator or not.
    raw[n & ~1u] = 0;
    raw[(n & ~1u) + 1] = 0;
    chUniToAnsi(buffer, size, reinterpret_cast<const uint16_t *>(raw));
    return buffer[0] != 0;
}

double GetNumber(const ChtSheetPlace &p) {
    ChtCellValue v = {CHT_CELL_EMPTY, 0.0, nullptr};
    chCellStoreGetCell(p.store, p.column, p.row, &v, 0);
    if (v.type == CHT_CELL_NUMBER)
        return v.number;
    if (v.type != CHT_CELL_TEXT)
        return CHT_NO_NUMBER;
    // A text cell is a number when the number-text reader says so.
    char text[kConvertBytes];
    return GetText(p, text, sizeof text) ? chTextNumber(text) : CHT_NO_NUMBER;
}

} // namespace

int32_t chSheetCreate(ChtDataSheet **out) {
    if (!out)
        return 0;
    *out = nullptr;
    auto *sheet = static_cast<ChtDataSheet *>(chMEM_ALLOC(sizeof(ChtDataSheet)));
    if (!sheet)
        return 0;
    sheet->series = chCellStoreCreate();
    sheet->extras = chCellStoreCreate();
    if (!sheet->series || !sheet->extras) {
        chCellStoreDestroy(sheet->series);
        chCellStoreDestroy(sheet->extras);
        chMEM_FREE(sheet);
        return 0;
    }
    sheet->stale = 1;
    chSheetSetFlag(sheet, CHT_SQ_FLAGS, CHT_SHEET_NEW_FLAGS);
    *out = sheet;
    return 1;
}

void chSheetDiscard(ChtDataSheet *block) { chSheetRelease(block); }

int32_t chSheetRelease(ChtDataSheet *sheet) {
    if (!sheet)
        return 0;
    if (sheet->holders > 0)
        return sheet->holders--;
    chFreeSheetLinks(sheet);
    chCellStoreDestroy(sheet->series);
    chCellStoreDestroy(sheet->extras);
    chMEM_FREE(sheet);
    return 0;
}

int32_t chSheetAddHolder(ChtDataSheet *sheet) { return sheet ? sheet->holders++ : 0; }

int32_t chSheetClear(ChtDataSheet *sheet) {
    if (!sheet)
        return 0;
    sheet->stale = 1;
    const int32_t a = chCellStoreClear(sheet->series);
    const int32_t b = chCellStoreClear(sheet->extras);
    return a && b ? 1 : 0;
}

int32_t chSheetCopy(ChtDataSheet *source, ChtDataSheet *destination) {
    if (!source || !destination)
        return 0;
    destination->flags = source->flags;
    destination->holders = source->holders;
    destination->high_row = source->high_row;
    destination->high_column = source->high_column;
    destination->series_count = source->series_count;
    destination->points = source->points;
    destination->stale = 1;
    const int32_t a = chCellStoreCopy(source->series, destination->series);
    const int32_t b = chCellStoreCopy(source->extras, destination->extras);
    return a && b ? 1 : 0;
}

int32_t chSheetCopyKeepingHolders(ChtDataSheet *source, ChtDataSheet *destination) {
    if (!destination)
        return 0;
    const uint16_t holders = destination->holders;
    const int32_t result = chSheetCopy(source, destination);
    destination->holders = holders;
    return result;
}

int32_t chSheetSetFlag(ChtDataSheet *sheet, int32_t selector, int32_t value) {
    if (!sheet)
        return 0;
    auto set = [&](uint16_t bit) {
        if (value)
            sheet->flags |= bit;
        else
            sheet->flags &= uint16_t(~bit);
    };
    switch (selector) {
    case CHT_SQ_FLAGS:
        sheet->flags = uint16_t(value);
        sheet->stale = 1;
        return 1;
    case CHT_SQ_BIT0:
        set(CHT_SHEET_SERIES_IN_COLUMNS);
        sheet->stale = 1;
        return 1;
    case CHT_SQ_BIT1:
        set(CHT_SHEET_PARSE_BIT);
        sheet->stale = 1;
        return 1;
    case CHT_SQ_BIT2:
        set(CHT_SHEET_KEPT_BIT);
        return 1;
    default:
        return 0;
    }
}

int32_t chSheetQuery(ChtDataSheet *sheet, int32_t selector) {
    if (!sheet)
        return 0;
    if (sheet->stale && selector != CHT_SQ_FLAGS && selector != CHT_SQ_HOLDERS)
        Recompute(sheet);
    switch (selector) {
    case CHT_SQ_FLAGS:
        return sheet->flags;
    case CHT_SQ_HIGH_COLUMN:
        return sheet->high_column;
    case CHT_SQ_HIGH_ROW:
        return sheet->high_row;
    case CHT_SQ_SERIES:
        return sheet->series_count;
    case CHT_SQ_POINTS:
        return sheet->points;
    case CHT_SQ_HOLDERS:
        return sheet->holders;
    case CHT_SQ_BIT0:
        return sheet->flags & CHT_SHEET_SERIES_IN_COLUMNS ? 1 : 0;
    case CHT_SQ_BIT1:
        return sheet->flags & CHT_SHEET_PARSE_BIT ? 1 : 0;
    case CHT_SQ_BIT2:
        return sheet->flags & CHT_SHEET_KEPT_BIT ? 1 : 0;
    case CHT_SQ_ANY_NAME:
    case CHT_SQ_ANY_LABEL: {
        const bool names = selector == CHT_SQ_ANY_NAME;
        const uint32_t count = names ? sheet->series_count : sheet->points;
        char text[8];
        for (uint32_t i = 1; i <= count; ++i) {
            const ChtSheetPlace p = names ? chSheetMapItem(sheet, 120 + i, 0) : chSheetMapItem(sheet, 233, i);
            if (GetText(p, text, sizeof text))
                return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

ChtSheetPlace chSheetMapItem(ChtDataSheet *sheet, uint32_t item, uint32_t index) {
    ChtSheetPlace p = {sheet->extras, 0, 0};
    auto at = [&](ChtCellStore *store, uint32_t column, uint32_t row) {
        p = {store, uint16_t(column > UINT16_MAX ? UINT16_MAX : column), uint16_t(row > UINT16_MAX ? UINT16_MAX : row)};
    };
    if (item >= 1 && item <= 30)
        at(sheet->series, item, index);
    else if (item >= 31 && item <= 60)
        at(sheet->extras, item - 30, index);
    else if (item >= 121 && item <= 150)
        at(sheet->series, item - 120, 0);
    else if (item == 233)
        at(sheet->series, 0, index);
    else if (item >= 151 && item <= 180)
        at(sheet->extras, 38, item - 120);
    else if (item >= 181 && item <= 210)
        at(sheet->extras, 39, item - 150);
    else if (item >= 211 && item <= 213)
        at(sheet->extras, 31, item - 180);
    else if (item >= 214 && item <= 216)
        at(sheet->extras, 32, item - 183);
    else if (item == 222)
        at(sheet->extras, 36, index);
    else if (item >= 227 && item <= 230)
        at(sheet->extras, 37, item - 196);
    else if (item >= 231 && item <= 232)
        at(sheet->extras, 33, item - 200);
    else if (item >= 235 && item <= 236)
        at(sheet->extras, 34, item - 204);
    else if (item >= 239 && item <= 240)
        at(sheet->extras, 35, item - 208);
    if (Oriented(item) && !chSheetQuery(sheet, CHT_SQ_BIT0)) {
        const uint16_t c = p.column;
        p.column = p.row;
        p.row = c;
    }
    return p;
}

uint32_t chSheetItemCount(ChtDataSheet *sheet, uint32_t item) {
    if (!sheet)
        return 0;
    if ((item >= 1 && item <= 60) || item == 222 || item == 233)
        return uint32_t(chSheetQuery(sheet, CHT_SQ_POINTS));
    return 1;
}

int32_t chSheetSetCellNumber(ChtDataSheet *sheet, uint32_t item, uint32_t index, double value) {
    if (!sheet)
        return 0;
    const ChtCellValue v = {CHT_CELL_NUMBER, value, nullptr};
    return SetPlace(sheet, chSheetMapItem(sheet, item, index), v, 0);
}

int32_t chSheetSetCellInteger(ChtDataSheet *sheet, uint32_t item, uint32_t index, int16_t value) {
    return chSheetSetCellNumber(sheet, item, index, double(value));
}

int32_t chSheetSetCellText(ChtDataSheet *sheet, uint32_t item, uint32_t cell, const char *text, int32_t) {
    if (!sheet)
        return 0;
    sheet->stale = 1;
    return SetText(sheet, chSheetMapItem(sheet, item, cell), text, CHT_SHEET_MAX_TEXT);
}

int32_t chSheetGetCellText(ChtDataSheet *sheet, uint32_t item, uint32_t cell, char *buffer, uint32_t size, int32_t) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (!sheet)
        return 0;
    return GetText(chSheetMapItem(sheet, item, cell), buffer, size);
}

bool chSheetHasCell(ChtDataSheet *sheet, uint32_t item, uint32_t cell) {
    return chSheetGetCellType(sheet, item, cell) != CHT_CELL_EMPTY;
}

int32_t chSheetClearSeriesCells(ChtDataSheet *sheet, uint32_t item) {
    if (!sheet)
        return 0;
    const uint32_t count = chSheetItemCount(sheet, item);
    const ChtCellValue empty = {CHT_CELL_EMPTY, 0.0, nullptr};
    for (uint32_t i = 1; i <= count; ++i)
        SetPlace(sheet, chSheetMapItem(sheet, item, i), empty, 0);
    return 1;
}

uint16_t chSheetGetCellType(ChtDataSheet *sheet, uint32_t item, uint32_t index) {
    if (!sheet)
        return CHT_CELL_EMPTY;
    const ChtSheetPlace p = chSheetMapItem(sheet, item, index);
    ChtCellValue v = {CHT_CELL_EMPTY, 0.0, nullptr};
    chCellStoreGetCell(p.store, p.column, p.row, &v, 0);
    return v.type;
}

double chSheetGetCellNumber(ChtDataSheet *sheet, uint32_t item, uint32_t index) {
    return sheet ? GetNumber(chSheetMapItem(sheet, item, index)) : CHT_NO_NUMBER;
}

int32_t chSheetGetCellInteger(ChtDataSheet *sheet, uint32_t item, uint32_t index) {
    if (!sheet)
        return 0;
    const double v = GetNumber(chSheetMapItem(sheet, item, index));
    return v == CHT_NO_NUMBER ? 0 : chDoubleToInt32(v);
}

int32_t chSheetSetGridNumber(ChtDataSheet *sheet, uint16_t column, uint16_t row, double value) {
    if (!sheet)
        return 0;
    const ChtCellValue v = {CHT_CELL_NUMBER, value, nullptr};
    return SetPlace(sheet, ChtSheetPlace{sheet->series, column, row}, v, 0);
}

int32_t chSheetSetGridText(ChtDataSheet *sheet, uint16_t column, uint16_t row, const char *text) {
    if (!sheet)
        return 0;
    // Through the 1024-byte conversion buffer: at most 511 characters.
    return SetText(sheet, ChtSheetPlace{sheet->series, column, row}, text, kConvertBytes / 2 - 1);
}

uint16_t chSheetGetGridType(ChtDataSheet *sheet, uint16_t column, uint16_t row) {
    if (!sheet)
        return CHT_CELL_EMPTY;
    ChtCellValue v = {CHT_CELL_EMPTY, 0.0, nullptr};
    chCellStoreGetCell(sheet->series, column, row, &v, 0);
    return v.type;
}

double chSheetGetGridNumber(ChtDataSheet *sheet, uint16_t column, uint16_t row) {
    return sheet ? GetNumber(ChtSheetPlace{sheet->series, column, row}) : CHT_NO_NUMBER;
}

int32_t chSheetGetGridText(ChtDataSheet *sheet, uint16_t column, uint16_t row, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    return sheet ? GetText(ChtSheetPlace{sheet->series, column, row}, buffer, size) : 0;
}
