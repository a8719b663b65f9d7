// The data window's series fill (series_fill.h): names, numbers and dates.
#include "chart/data/series_fill.h"

#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/core/unicode.h"
#include "chart/data/cell_store.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_clip.h"
#include "chart/data/datawin_edit.h"
#include "platform/base/lstr.h"
#include "chart/store/number_format.h"

namespace {

constexpr uint32_t kNameBytes = 256;
constexpr uint32_t kMonthNameBytes = 40;
constexpr uint32_t kSeparatorString = 13011;
constexpr uint32_t kDateTextBytes = 1024;
// The places in the name table where the two lists of month names start.
constexpr size_t kMonthLists[] = {0, 13};

// The name groups of the language library, each ended by 0.
const std::vector<uint32_t> &NameTable() {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t;
        const auto run = [&](uint32_t first, uint32_t last) {
            for (uint32_t id = first; id <= last; ++id)
                t.push_back(id);
        };
        run(12001, 12012), t.push_back(0);
        run(12061, 12072), t.push_back(0);
        run(12013, 12024), t.push_back(0);
        run(12025, 12031), t.push_back(0);
        run(12032, 12038), t.push_back(0);
        run(12039, 12042), t.push_back(0);
        run(12043, 12046), t.push_back(0);
        run(12047, 12055), t.push_back(12060), t.push_back(0);
        return t;
    }();
    return table;
}

// The name of table place `place` (empty when the library lacks it).
void NameAt(size_t place, char *buffer, uint32_t size) {
    buffer[0] = 0;
    if (place < NameTable().size() && NameTable()[place])
        chLoadResString(NameTable()[place], buffer, int32_t(size));
}

// The first place whose name equals text (exactly first, then without
// regard to case), with the place its group starts at; false when none.
bool FindName(const char *text, size_t *place, size_t *start) {
    const std::vector<uint32_t> &table = NameTable();
    for (int pass = 0; pass < 2; ++pass) {
        size_t group = 0;
        for (size_t i = 0; i < table.size(); ++i) {
            if (!table[i]) {
                group = i + 1;
                continue;
            }
            char name[kNameBytes];
            NameAt(i, name, sizeof name);
            if (name[0] && (pass == 0 ? std::strcmp(name, text) == 0 : lstrcmpiA(name, text) == 0)) {
                *place = i;
                *start = group;
                return true;
            }
        }
    }
    return false;
}

// The group's place after place, from its first name again after its last.
size_t NextInGroup(size_t place, size_t start) {
    const std::vector<uint32_t> &table = NameTable();
    return place + 1 < table.size() && table[place + 1] ? place + 1 : start;
}

// The sheet's cells as the data window addresses them.
struct Cells {
    ChtDataWindowState *state;
    ChtDataSheet *sheet;

    uint32_t Item(int32_t c, int32_t r) const { return dw_cell_item(state, sheet, c, r); }
    uint32_t Point(int32_t c, int32_t r) const { return dw_cell_point(sheet, c, r); }
    uint16_t Type(int32_t c, int32_t r) const {
        const uint32_t item = Item(c, r);
        return item ? chSheetGetCellType(sheet, item, Point(c, r)) : CHT_CELL_EMPTY;
    }
    bool Empty(int32_t c, int32_t r) const { return Type(c, r) == CHT_CELL_EMPTY; }
    double Number(int32_t c, int32_t r) const {
        const uint32_t item = Item(c, r);
        return item ? chSheetGetCellNumber(sheet, item, Point(c, r)) : CHT_NO_NUMBER;
    }
    // The cell's text as ANSI (cut to the buffer); false for a cell that
    // holds no text.
    bool Text(int32_t c, int32_t r, char *buffer, uint32_t size) const {
        buffer[0] = 0;
        if (Type(c, r) != CHT_CELL_TEXT)
            return false;
        if (chSheetGetCellText(sheet, Item(c, r), Point(c, r), buffer, size, 1) <= 0 && !buffer[0])
            return false;
        buffer[size - 1] = 0;
        return true;
    }
    // Texts go into the value cells as texts (never read as numbers); the
    // names through the pages that keep their marks.
    void SetText(int32_t c, int32_t r, const char *text) const {
        const ChtViewCell cell{c, r};
        const int32_t page = dw_store_page(cell);
        if (page == CHT_PAGE_CELLS) {
            if (const uint32_t item = Item(c, r))
                chSheetSetCellText(sheet, item, Point(c, r), text, 1);
            return;
        }
        if (!page)
            return;
        uint16_t wide[kNameBytes];
        chAnsiToUni(wide, sizeof wide, text);
        dw_store_cell(state, page, cell, wide, nullptr);
    }
    void SetNumber(int32_t c, int32_t r, double value) const {
        const ChtViewCell cell{c, r};
        if (const int32_t page = dw_store_page(cell))
            dw_store_cell(state, page, cell, nullptr, &value);
    }
};

// Visits every cell of the block but the first in fill order: down, column
// by column from the top; across, row by row from the left.
template <typename Visit> void EachFollowing(const ChtFillBlock &b, Visit visit) {
    const bool down = b.direction == CHT_FILL_DOWN;
    const int32_t outer_first = down ? b.first_column : b.first_row, outer_last = down ? b.last_column : b.last_row;
    const int32_t inner_first = down ? b.first_row : b.first_column, inner_last = down ? b.last_row : b.last_column;
    for (int32_t o = outer_first; o <= outer_last; ++o)
        for (int32_t i = inner_first; i <= inner_last; ++i) {
            if (o == outer_first && i == inner_first)
                continue;
            if (down)
                visit(o, i);
            else
                visit(i, o);
        }
}

// The cell after the first in the fill direction.
ChtViewCell NextCell(const ChtFillBlock &b) {
    return b.direction == CHT_FILL_DOWN ? ChtViewCell{b.first_column, b.first_row + 1}
                                        : ChtViewCell{b.first_column + 1, b.first_row};
}

bool FillNames(const Cells &cells, const ChtFillBlock &b) {
    char text[kNameBytes];
    if (!cells.Text(b.first_column, b.first_row, text, sizeof text))
        return false;
    const bool lower = std::islower(static_cast<unsigned char>(text[0])) != 0;
    if (lower)
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    size_t place = 0, start = 0;
    if (!FindName(text, &place, &start))
        return false;
    EachFollowing(b, [&](int32_t c, int32_t r) {
        place = NextInGroup(place, start);
        char name[kNameBytes];
        NameAt(place, name, sizeof name);
        if (lower)
            name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
        cells.SetText(c, r, name);
    });
    return true;
}

// A running value kept within the doubles the sheet holds.
double Bounded(double v) { return v > DBL_MAX ? DBL_MAX : v < -DBL_MAX ? -DBL_MAX : v; }

bool FillNumbers(const Cells &cells, const ChtFillBlock &b) {
    const double first = cells.Number(b.first_column, b.first_row);
    if (first == CHT_NO_NUMBER)
        return false;
    double step = 1;
    const ChtViewCell next = NextCell(b);
    if (!cells.Empty(next.column, next.row)) {
        const double second = cells.Number(next.column, next.row);
        if (second == CHT_NO_NUMBER)
            return false;
        step = Bounded(second - first);
    }
    double value = first;
    EachFollowing(b, [&](int32_t c, int32_t r) {
        value = Bounded(value + step);
        cells.SetNumber(c, r, value);
    });
    return true;
}

// ---- Dates ----------------------------------------------------------------

enum FieldKind : uint8_t { kFieldNone = 0, kFieldNumber = 2, kFieldName = 3 };
constexpr int kMostDigits = 9;

// The running date: up to three fields as the text had them, the month
// name's place and its list, and the steps.
struct FillDate {
    int32_t value[3];
    uint8_t kind[3];
    size_t month_place, list_start;
    int32_t day_step, month_step, year_step;
    char separator;
};

// One field of a date text: a positive number, or a month name.
bool ReadField(const char *field, FillDate *d, int index) {
    if (!field[0])
        return false;
    const char *digit = field;
    while (*digit && !std::isdigit(static_cast<unsigned char>(*digit)))
        ++digit;
    if (*digit) {
        const size_t n = std::strlen(digit);
        if (n > size_t(kMostDigits) || std::strspn(digit, "0123456789") != n)
            return false;
        const long value = std::strtol(field, nullptr, 10);
        if (value <= 0)
            return false;
        d->value[index] = int32_t(value);
        d->kind[index] = kFieldNumber;
        return true;
    }
    size_t place = 0, start = 0;
    if (!FindName(field, &place, &start))
        return false;
    // Only the month lists make dates.
    if (start != kMonthLists[0] && start != kMonthLists[1])
        return false;
    d->value[index] = int32_t(place - start + 1);
    d->kind[index] = kFieldName;
    d->month_place = place;
    d->list_start = start;
    return true;
}

bool DayFirst() { return chIntlWord(CHT_INTL_DATE_ORDER) == 1; }

// A date text into d (its fields, kinds, month name and separator); false
// when the text is no date.
bool ParseDate(const char *text, FillDate *d) {
    char separators[64] = "";
    chLoadResString(kSeparatorString, separators, sizeof separators);
    const char *sep = separators;
    while (*sep && !std::strchr(text, *sep))
        ++sep;
    if (!*sep)
        return false;
    d->separator = *sep;
    int fields = 0;
    const char *p = text;
    while (fields < 3) {
        const char *end = std::strchr(p, d->separator);
        const size_t n = end ? size_t(end - p) : std::strlen(p);
        char field[kDateTextBytes];
        if (n >= sizeof field)
            return false;
        std::memcpy(field, p, n);
        field[n] = 0;
        if (!ReadField(field, d, fields))
            return false;
        ++fields;
        if (!end) {
            p = nullptr;
            break;
        }
        p = end + 1;
    }
    if (p || fields < 2) // text left over, or a single field
        return false;
    if (d->kind[0] == kFieldName)
        return fields == 2 && d->kind[1] == kFieldNumber;
    if (fields == 3 && d->kind[2] == kFieldName)
        return false;
    if (d->kind[1] == kFieldNumber) {
        const int32_t day = DayFirst() ? d->value[0] : d->value[1];
        const int32_t month = DayFirst() ? d->value[1] : d->value[0];
        return day <= 31 && month <= 12;
    }
    return true;
}

// A cell's date; false when it holds no date text.
bool ReadDate(const Cells &cells, int32_t c, int32_t r, FillDate *d) {
    *d = FillDate{};
    char text[kDateTextBytes];
    return cells.Text(c, r, text, sizeof text) && ParseDate(text, d);
}

// Day, month and year of the date's layout.
void Parts(const FillDate &d, int32_t *day, int32_t *month, int32_t *year) {
    if (d.kind[0] == kFieldName) {
        *month = d.value[0];
        *year = d.value[1];
        *day = 0;
        return;
    }
    if (d.kind[1] == kFieldName) {
        *day = d.value[0];
        *month = d.value[1];
    } else {
        *day = DayFirst() ? d.value[0] : d.value[1];
        *month = DayFirst() ? d.value[1] : d.value[0];
    }
    *year = d.kind[2] == kFieldNumber ? d.value[2] : 0;
}

// The steps from the first date to the second (same layout); false when
// the layouts differ.
bool StepsBetween(const FillDate &first, const FillDate &second, FillDate *d) {
    if (first.separator != second.separator || first.list_start != second.list_start ||
        std::memcmp(first.kind, second.kind, sizeof first.kind) != 0)
        return false;
    int32_t day1, month1, year1, day2, month2, year2;
    Parts(first, &day1, &month1, &year1);
    Parts(second, &day2, &month2, &year2);
    d->day_step = day2 - day1;
    d->month_step = month2 - month1;
    d->year_step = year2 - year1;
    return true;
}

bool LeapYear(int32_t year) {
    if (year >= 0 && year < 100)
        year += year <= 30 ? 2000 : 1900;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t MonthLength(int32_t month, bool leap) {
    static constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && leap ? 29 : kLengths[month - 1];
}

// The date stepped once, written back into d's fields, and its text.
void StepDate(FillDate *d, char *text, size_t size) {
    int32_t day, month, year;
    Parts(*d, &day, &month, &year);
    const bool leap = LeapYear(year);
    year += d->year_step;
    month += d->month_step;
    day += d->day_step;
    if (month <= 0) {
        month += 12;
        if (d->year_step <= 0)
            --year;
    } else if (month > 12) {
        month -= 12;
        if (d->year_step >= 0)
            ++year;
    }
    for (int carry = 0; d->day_step != 0 && carry < 2; ++carry) {
        if (day > MonthLength(month, leap)) {
            day -= MonthLength(month, leap);
            if (++month > 12) {
                month = 1;
                if (d->year_step >= 0)
                    ++year;
            }
        } else if (day <= 0) {
            const int32_t previous = month == 1 ? 12 : month - 1;
            day += MonthLength(previous, leap);
            if (--month < 1) {
                month = 12;
                if (d->year_step <= 0)
                    --year;
            }
        } else {
            break;
        }
    }
    if (year >= -99 && year <= -1)
        year += 100;
    else if (year >= 100 && year <= 199)
        year += 1900;
    // Back into the layout read.
    char name[kMonthNameBytes] = "";
    if (d->kind[0] == kFieldName || d->kind[1] == kFieldName) {
        const int32_t m = month >= 1 && month <= 12 ? month : 1;
        d->month_place = d->list_start + size_t(m - 1);
        NameAt(d->month_place, name, sizeof name);
    }
    const char sep = d->separator;
    if (d->kind[0] == kFieldName) {
        d->value[0] = month;
        d->value[1] = year;
        std::snprintf(text, size, "%s%c%d", name, sep, year);
        return;
    }
    if (d->kind[1] == kFieldName) {
        d->value[0] = day;
        d->value[1] = month;
        std::snprintf(text, size, "%d%c%s", day, sep, name);
    } else {
        d->value[0] = DayFirst() ? day : month;
        d->value[1] = DayFirst() ? month : day;
        std::snprintf(text, size, "%d%c%d", d->value[0], sep, d->value[1]);
    }
    if (d->kind[2] == kFieldNumber) {
        d->value[2] = year;
        const size_t used = std::strlen(text);
        std::snprintf(text + used, size - used, "%c%d", sep, year);
    }
}

} // namespace

int32_t chFillDates(ChtDataWindowState *state, const ChtFillBlock &b) {
    const Cells cells{state, state && state->request ? state->request->sheet : nullptr};
    if (!cells.sheet)
        return 0;
    FillDate date;
    if (!ReadDate(cells, b.first_column, b.first_row, &date))
        return 0;
    date.day_step = date.kind[0] == kFieldNumber ? 1 : 0;
    date.month_step = date.kind[0] == kFieldNumber ? 0 : 1;
    date.year_step = 0;
    const ChtViewCell next = NextCell(b);
    if (!cells.Empty(next.column, next.row)) {
        FillDate second;
        if (!ReadDate(cells, next.column, next.row, &second) || !StepsBetween(date, second, &date))
            return 0;
    }
    const auto write = [&](int32_t c, int32_t r) {
        char text[kNameBytes];
        StepDate(&date, text, sizeof text);
        cells.SetText(c, r, text);
    };
    if (b.direction & 1) {
        EachFollowing(ChtFillBlock{b.first_column, b.last_column, b.first_row, b.last_row, CHT_FILL_DOWN}, write);
    } else {
        for (int32_t c = b.first_column + 1; c <= b.last_column; ++c)
            write(c, b.first_row);
    }
    return 1;
}

int32_t chFillSeries(ChtDataWindowState *state, ChtViewCell first, ChtViewCell last) {
    const Cells cells{state, state && state->request ? state->request->sheet : nullptr};
    if (!cells.sheet || last.column < first.column || last.row < first.row)
        return 0;
    ChtFillBlock b{first.column, last.column, first.row, last.row, CHT_FILL_DOWN};
    const bool columns = b.last_column > b.first_column, rows = b.last_row > b.first_row;
    if ((!columns && !rows) || cells.Empty(b.first_column, b.first_row))
        return 0;
    if (columns && !rows) {
        b.direction = CHT_FILL_ACROSS;
    } else if (columns && rows) {
        const bool right_empty = cells.Empty(b.first_column + 1, b.first_row);
        const bool below_filled = !cells.Empty(b.first_column, b.first_row + 1);
        b.direction = right_empty || below_filled ? CHT_FILL_DOWN : CHT_FILL_ACROSS;
    }
    if (FillNames(cells, b) || FillNumbers(cells, b))
        return 1;
    return chFillDates(state, b);
}
