#include "chart/data/data_file.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "chart/core/engine.h"
#include "chart/data/data_kinds.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_readers.h"
#include "chart/data/filter_reader.h"
#include "chart/data/link_text.h"
#include "chart/core/unicode.h"
#include "platform/gdi/text.h"
#include "platform/pm/errormode.h"
#include "platform/user/input.h"

namespace {

constexpr uint16_t kLetterLimit = 256;
constexpr uint32_t kRowLimit = 16000;
constexpr uint32_t kNameBytes = 256;
// The longest text the text drawer converts from UCS-2.
constexpr uint32_t kDrawnTextBytes = 1024;

bool Good(const DataFileHandle *h) { return h && h->magic == CHT_DATA_FILE_MAGIC; }
bool NoText(const char *text) { return !text || !text[0]; }

char *Copy(const char *text) {
    const size_t n = std::strlen(text);
    auto *copy = static_cast<char *>(chMEM_ALLOC(uint32_t(n + 1)));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

void Order(uint16_t *first, uint16_t *last) {
    if (*first > *last) {
        const uint16_t t = *first;
        *first = *last;
        *last = t;
    }
}

void OrderRange(CellRange *r) {
    Order(&r->first_column, &r->last_column);
    Order(&r->first_row, &r->last_row);
    Order(&r->first_sheet, &r->last_sheet);
}

// The DOS date (high half) and time (low half) of a file's last write;
// false when the file cannot be found.
bool FileStamp(const char *file_name, uint32_t *stamp) {
    // The search takes wildcards; a name that holds one names no file.
    if (NoText(file_name) || std::strpbrk(file_name, "*?"))
        return false;
    WIN32_FIND_DATAA found{};
    DosError(FERR_DISABLEHARDERR);
    const HANDLE search = FindFirstFileA(file_name, &found);
    DosError(FERR_ENABLEHARDERR);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    const uint64_t ticks = uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32 | found.ftLastWriteTime.dwLowDateTime;
    const time_t seconds = time_t(ticks / 10000000ull) - time_t(11644473600ll);
    struct tm t {};
    if (!gmtime_r(&seconds, &t) || t.tm_year < 80) {
        *stamp = 0;
        return true;
    }
    const uint32_t date = uint32_t((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    const uint32_t time = uint32_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    *stamp = date << 16 | time;
    return true;
}

void FreeLists(DataFileHandle *h) {
    while (RangeRequest *r = h->requests) {
        h->requests = r->next;
        chMEM_FREE(r);
    }
    while (DataFileName *n = h->names) {
        h->names = n->next;
        chMEM_FREE(n->name);
        chMEM_FREE(n);
    }
    while (DataFileSheet *s = h->sheets) {
        h->sheets = s->next;
        chMEM_FREE(s->name);
        chMEM_FREE(s);
    }
}

bool OpenFile(DataFileHandle *h) {
    h->file = _lopen(h->file_name, OF_READ | OF_SHARE_DENY_NONE);
    return h->file != HFILE_ERROR;
}

void CloseFile(DataFileHandle *h) {
    if (h->file && h->file != HFILE_ERROR)
        _lclose(h->file);
    h->file = 0;
}

bool Probed(const char *kind_name, int32_t kind) {
    return NoText(kind_name) || chDataKindIndex(kind_name) == CHT_DATAKIND_NONE ||
           strcasecmp(chDataKind(kind)->name, kind_name) == 0;
}

// Finds the file's kind: 0 with h->kind set, else the failure.
int32_t Probe(DataFileHandle *h, const char *kind_name) {
    for (int32_t k = 0; k < chDataKindsProbed(); ++k) {
        if (!Probed(kind_name, k))
            continue;
        const int32_t answer = chDataKind(k)->verify(&h->file);
        if (answer == CHT_VERIFY_YES) {
            h->kind = k;
            return 0;
        }
        if (answer == CHT_VERIFY_NO)
            continue;
        CloseFile(h);
        return answer == CHT_VERIFY_UNREADABLE
                   ? chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_FILE_NOT_READABLE, h->file_name)
                   : answer;
    }
    CloseFile(h);
    int32_t answer = CHT_VERIFY_NO;
    for (int32_t k = chDataKindsProbed(); k <= chDataKindsLast(); ++k) {
        if (!Probed(kind_name, k) || !chDataKind(k)->verify_name)
            continue;
        answer = chDataKind(k)->verify_name(h->file_name);
        if (answer == CHT_VERIFY_YES) {
            h->kind = k;
            return 0;
        }
        if (answer != CHT_VERIFY_NO)
            break;
    }
    if (answer == CHT_VERIFY_NO || answer == CHT_VERIFY_UNREADABLE)
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_FILE_NOT_READABLE, h->file_name);
    return answer;
}

void *KindFile(DataFileHandle *h) {
    return h->kind < CHT_DATAKIND_FILTER ? static_cast<void *>(&h->file) : static_cast<void *>(h->file_name);
}

int32_t Dispatch(void *context, ImportCell *cell) {
    auto *h = static_cast<DataFileHandle *>(context);
    for (RangeRequest *r = h->requests; r; r = r->next) {
        if (r->stopped || (!r->whole_file && !chRangeHolds(r->range, cell->column, cell->row, cell->sheet)))
            continue;
        cell->position = r->whole_file ? 0 : chRangePosition(r->range, cell->column, cell->row, cell->sheet);
        r->stopped = r->callback(CHT_REQUEST_CELL, r->user, 2, cell) != 0;
    }
    return 0;
}

// Appends a node with a copy of the cell's text to the end of a list.
template <typename Node> int32_t Append(Node **head, const ImportCell *cell, Node fields) {
    auto *node = static_cast<Node *>(chMEM_ALLOC(sizeof(Node)));
    if (!node)
        return 1;
    *node = fields;
    node->next = nullptr;
    node->name = Copy(static_cast<const char *>(cell->value));
    if (!node->name) {
        chMEM_FREE(node);
        return 1;
    }
    while (*head)
        head = &(*head)->next;
    *head = node;
    return 0;
}

int32_t KeepSheet(void *context, ImportCell *cell) {
    DataFileSheet fields{};
    fields.index = cell->sheet;
    return Append(&static_cast<DataFileHandle *>(context)->sheets, cell, fields);
}

int32_t KeepName(void *context, ImportCell *cell) {
    DataFileName fields{};
    fields.range = cell->range;
    return Append(&static_cast<DataFileHandle *>(context)->names, cell, fields);
}

// Sheet names come from the kinds that address several sheets; a table or
// text file has none.
void ListSheets(DataFileHandle *h) {
    if (h->sheets_listed)
        return;
    const DataFileKind *kind = chDataKind(h->kind);
    if (!kind || !kind->three_d) {
        h->sheets_listed = 1;
        return;
    }
    int32_t result = 0;
    if (h->kind == CHT_DATAKIND_REL6)
        result = chSheetReaderNames("ZVCLRReadZorvaRel6NamedSheets", &h->file, KeepSheet, h);
    else if (h->kind == CHT_DATAKIND_WK4)
        result = chSheetReaderNames("ZVCLRReadZorvaWk4NamedSheets", &h->file, KeepSheet, h);
    else
        result = chFilterSheetNames(h->file_name, KeepSheet, h);
    h->sheets_listed = result == 0;
}

void ListNames(DataFileHandle *h) {
    if (h->names_listed)
        return;
    const DataFileKind *kind = chDataKind(h->kind);
    if (kind && kind->names)
        kind->names(KindFile(h), KeepName, h);
    h->names_listed = 1;
}

// ---- The A1 parser ---------------------------------------------------------------

enum A1Class { kA1End = 0, kA1Letter = 1, kA1Digit = 2, kA1Colon = 3, kA1Dot = 4 };
constexpr uint8_t kStay = 0, kFail = 99;
constexpr uint8_t kA1Next[15][5] = {
    {kFail, 1, 2, kFail, kFail},
    {kFail, kStay, 6, 4, kFail},
    {kFail, kStay, kStay, 3, kStay},
    {kFail, 5, kFail, kFail, kFail},
    {kFail, 5, kFail, kFail, kFail},
    {kFail, kStay, 6, kFail, kFail},
    {7, 2, kStay, 3, 7},
    {kStay, 8, 9, kFail, kStay},
    {kFail, kStay, 13, 11, kFail},
    {kFail, kStay, kStay, 10, kFail},
    {kFail, 12, kFail, kFail, kFail},
    {kFail, 12, kFail, kFail, kFail},
    {kFail, kStay, 13, kFail, kFail},
    {14, 9, kStay, 10, kFail},
    {kStay, kFail, kFail, kFail, kFail},
};

struct A1State {
    DataFileHandle *handle;
    CellRange *range;
    uint32_t letters = 0, number = 0;
    char name[kNameBytes] = {};
    uint32_t name_length = 0;

    void Restart() {
        letters = number = 0;
        name_length = 0;
        name[0] = 0;
    }
    bool Sheet(uint16_t *sheet) { return handle && chDataFileSheetIndex(handle, name, sheet) == 1; }
    // The actions on entering a state; false for an error.
    bool Enter(uint8_t state) {
        CellRange &r = *range;
        switch (state) {
        case 1:
            r.first_sheet = 0;
            return true;
        case 3:
            if (!Sheet(&r.first_sheet))
                return false;
            Restart();
            return true;
        case 4:
            r.first_sheet = uint16_t(letters - 1);
            letters = 0;
            return true;
        case 6:
            r.first_column = uint16_t(letters - 1);
            letters = 0;
            return true;
        case 7:
            if (number == 0)
                return false;
            r.first_row = uint16_t(number - 1);
            r.last_column = r.first_column;
            r.last_row = r.first_row;
            r.last_sheet = r.first_sheet;
            Restart();
            return true;
        case 8:
            r.last_sheet = 0;
            return true;
        case 10:
            if (!Sheet(&r.last_sheet))
                return false;
            Restart();
            return true;
        case 11:
            r.last_sheet = uint16_t(letters - 1);
            letters = 0;
            return true;
        case 13:
            r.last_column = uint16_t(letters - 1);
            letters = 0;
            return true;
        case 14:
            if (number == 0)
                return false;
            r.last_row = uint16_t(number - 1);
            return true;
        default:
            return true;
        }
    }
};

// ---- The R1C1 parser -------------------------------------------------------------

enum R1C1Class { kRcEnd = 0, kRcR = 1, kRcC = 2, kRcColon = 3, kRcDigit = 4 };
constexpr uint8_t kRcNext[7][5] = {
    {kFail, 1, kFail, kFail, kFail},     {kFail, kFail, 2, kFail, kStay}, {3, kFail, kFail, 3, kStay},
    {kFail, 4, kFail, kFail, kFail},     {kFail, kFail, 5, kFail, kStay}, {6, kFail, kFail, kFail, kStay},
    {kStay, kStay, kStay, kStay, kStay},
};

} // namespace

bool chRangeParseA1(DataFileHandle *handle, const char *text, CellRange *range) {
    CellRange r{};
    A1State s{handle, &r};
    uint8_t state = 0;
    for (const char *p = text ? text : "";; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c == '\t')
            continue;
        if (c == ' ') {
            if (s.name_length + 1 < kNameBytes)
                s.name[s.name_length++] = ' ';
            s.name[s.name_length] = 0;
            continue;
        }
        int cls = -1;
        if (c == 0)
            cls = kA1End;
        else if (std::isalpha(c))
            cls = kA1Letter;
        else if (std::isdigit(c))
            cls = kA1Digit;
        else if (c == ':')
            cls = kA1Colon;
        else if (c == '.')
            cls = kA1Dot;
        if (c != 0 && c != ':') {
            if (s.name_length + 1 < kNameBytes)
                s.name[s.name_length++] = char(c);
            s.name[s.name_length] = 0;
        }
        const uint8_t sheet_state = state <= 6 ? 2 : 9;
        if (cls == kA1Letter)
            s.letters = s.letters > kLetterLimit ? s.letters : s.letters * 26 + uint32_t(std::toupper(c) - 'A' + 1);
        else if (cls == kA1Digit)
            s.number = s.number > kRowLimit ? s.number : s.number * 10 + uint32_t(c - '0');
        if (cls < 0 || s.letters > kLetterLimit || s.number > kRowLimit) {
            // Too far for a cell, or no cell character: a sheet name.
            if (state != 2 && state != 9)
                state = sheet_state;
            s.letters = s.number = 0;
            if (cls < 0)
                continue;
            if (cls == kA1Letter || cls == kA1Digit)
                continue;
        }
        const uint8_t next = kA1Next[state][cls];
        if (next == kFail) {
            *range = CellRange{};
            return false;
        }
        if (next != kStay) {
            state = next;
            if (!s.Enter(state)) {
                *range = CellRange{};
                return false;
            }
        } else if (state == 7) {
            // The dots between the corners: the second corner's sheet name
            // starts after them.
            s.Restart();
        }
        if (c == 0)
            break;
    }
    OrderRange(&r);
    *range = r;
    return true;
}

bool chRangeParseR1C1(const char *text, CellRange *range) {
    CellRange r{};
    uint8_t state = 0;
    uint32_t number = 0;
    for (const char *p = text ? text : "";; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c == ' ' || c == '\t')
            continue;
        int cls = -1;
        if (c == 0)
            cls = kRcEnd;
        else if (c == 'R' || c == 'r')
            cls = kRcR;
        else if (c == 'C' || c == 'c')
            cls = kRcC;
        else if (c == ':')
            cls = kRcColon;
        else if (std::isdigit(c))
            cls = kRcDigit;
        if (cls < 0)
            return false;
        if (cls == kRcDigit) {
            number = number * 10 + uint32_t(c - '0');
            if (number > 32767)
                return false;
        }
        const uint8_t next = kRcNext[state][cls];
        if (next == kFail)
            return false;
        if (next != kStay) {
            state = next;
            // Every number taken is 1-based; the number restarts after it.
            if (state != 1 && state != 4 && number == 0 && state != 3)
                return false;
            switch (state) {
            case 2:
                r.first_row = uint16_t(number - 1);
                break;
            case 3:
                if (number == 0)
                    return false;
                r.first_column = r.last_column = uint16_t(number - 1);
                r.last_row = r.first_row;
                break;
            case 5:
                r.last_row = uint16_t(number - 1);
                break;
            case 6:
                r.last_column = uint16_t(number - 1);
                break;
            default:
                break;
            }
            number = 0;
        }
        if (c == 0)
            break;
    }
    OrderRange(&r);
    *range = r;
    return true;
}

int32_t chDataFileOpen(const char *kind_name, const char *file_name, DataFileHandle **handle) {
    if (!handle)
        return 1;
    *handle = nullptr;
    if (!chDataKindKnown(kind_name))
        return 1;
    uint32_t stamp = 0;
    if (!FileStamp(file_name, &stamp))
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_FILE_NOT_FOUND, file_name ? file_name : "");
    auto *h = static_cast<DataFileHandle *>(chMEM_ALLOC(sizeof(DataFileHandle)));
    if (!h)
        return 1;
    *h = DataFileHandle{};
    h->kind = CHT_DATAKIND_UNKNOWN;
    h->stamp = stamp;
    h->file_name = Copy(file_name);
    if (!h->file_name) {
        chMEM_FREE(h);
        return 1;
    }
    if (!OpenFile(h)) {
        h->file = 0;
        const int32_t failed = chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_FILE_NOT_FOUND, file_name);
        chMEM_FREE(h->file_name);
        chMEM_FREE(h);
        return failed;
    }
    if (const int32_t failed = Probe(h, kind_name)) {
        CloseFile(h);
        chMEM_FREE(h->file_name);
        chMEM_FREE(h);
        return failed;
    }
    h->magic = CHT_DATA_FILE_MAGIC;
    *handle = h;
    return 0;
}

int32_t chDataFileMake(const char *kind_name, const char *file_name, DataFileHandle **handle) {
    if (!handle)
        return 1;
    *handle = nullptr;
    auto *h = static_cast<DataFileHandle *>(chMEM_ALLOC(sizeof(DataFileHandle)));
    if (!h)
        return 1;
    *h = DataFileHandle{};
    h->file_name = Copy(file_name ? file_name : "");
    if (!h->file_name) {
        chMEM_FREE(h);
        return 1;
    }
    if (!NoText(kind_name)) {
        h->kind = chDataKindIndex(kind_name);
    } else {
        char extension[64] = "";
        chLoadResString(CHT_STR_WORKSHEET_EXTENSION, extension, sizeof extension);
        const size_t n = std::strlen(h->file_name), e = std::strlen(extension);
        h->kind =
            e && n >= e && strcasecmp(h->file_name + n - e, extension) == 0 ? CHT_DATAKIND_FILTER : CHT_DATAKIND_NONE;
    }
    h->magic = CHT_DATA_FILE_MAGIC;
    *handle = h;
    return 0;
}

int32_t chDataFileClose(DataFileHandle *handle) {
    if (!Good(handle))
        return 1;
    if (handle->kind >= 0 && handle->kind < CHT_DATAKIND_FILTER)
        CloseFile(handle);
    FreeLists(handle);
    chMEM_FREE(handle->file_name);
    handle->magic = 0;
    chMEM_FREE(handle);
    return 0;
}

int32_t chDataFileAddRequest(DataFileHandle *handle, const CellRange *range, void *user, ChtRequestFn callback) {
    if (!Good(handle) || !callback)
        return 1;
    auto *r = static_cast<RangeRequest *>(chMEM_ALLOC(sizeof(RangeRequest)));
    if (!r)
        return 1;
    *r = RangeRequest{handle->requests, range ? *range : CellRange{}, user, range ? 0 : 1, 0, callback};
    if (!range) {
        handle->whole_file = 1;
    } else {
        bool first = true;
        for (const RangeRequest *o = handle->requests; o; o = o->next)
            if (!o->whole_file)
                first = false;
        CellRange &u = handle->union_range;
        if (first) {
            u = *range;
        } else {
            u.first_column = std::min(u.first_column, range->first_column);
            u.first_row = std::min(u.first_row, range->first_row);
            u.first_sheet = std::min(u.first_sheet, range->first_sheet);
            u.last_column = std::max(u.last_column, range->last_column);
            u.last_row = std::max(u.last_row, range->last_row);
            u.last_sheet = std::max(u.last_sheet, range->last_sheet);
        }
    }
    handle->requests = r;
    return 0;
}

int32_t chDataFileAddRequestText(DataFileHandle *handle, const char *text, void *user, ChtRequestFn callback) {
    CellRange range{};
    if (chDataFileResolveRange(handle, text, &range) != 0)
        return 1;
    return chDataFileAddRequest(handle, &range, user, callback);
}

int32_t chDataFileRead(DataFileHandle *handle, uint32_t *stamp) {
    if (!Good(handle) || handle->kind < 0 || handle->kind >= CHT_DATA_KINDS)
        return 1;
    const HCURSOR before = SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
    const HWND active = GetActiveWindow();
    if (active)
        SetCapture(active);
    for (RangeRequest *r = handle->requests; r; r = r->next)
        r->callback(CHT_REQUEST_BEGIN, r->user, 2, nullptr);
    const DataFileKind *kind = chDataKind(handle->kind);
    if (handle->kind < CHT_DATAKIND_FILTER)
        _llseek(handle->file, 0, FILE_BEGIN);
    const int32_t result =
        kind->read(KindFile(handle), handle->whole_file ? nullptr : &handle->union_range, Dispatch, handle);
    while (RangeRequest *r = handle->requests) {
        r->callback(CHT_REQUEST_END, r->user, 2, nullptr);
        handle->requests = r->next;
        chMEM_FREE(r);
    }
    handle->whole_file = 0;
    handle->union_range = CellRange{};
    SetCursor(before);
    if (active)
        ReleaseCapture();
    if (result == 0 && stamp)
        *stamp = handle->stamp;
    return result;
}

int32_t chDataFileResolveRange(DataFileHandle *handle, const char *text, CellRange *range) {
    if (!range)
        return 1;
    range->first_column = range->last_column = 0;
    if (handle && !Good(handle))
        return chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_BAD_DATA_FILE);
    const char *whole = text ? text : "";
    const char *part = whole;
    if (const char *bang = std::strchr(whole, '!')) {
        if (handle) {
            const size_t n = size_t(bang - whole);
            const char *name = handle->file_name;
            const char *base = std::strrchr(name, '/');
            base = base ? base + 1 : name;
            const bool same = (std::strlen(name) == n && strncasecmp(name, whole, n) == 0) ||
                              (std::strlen(base) == n && strncasecmp(base, whole, n) == 0);
            if (!same)
                return 1;
        }
        part = bang + 1;
    }
    if (handle) {
        ListNames(handle);
        for (const DataFileName *n = handle->names; n; n = n->next)
            if (strcasecmp(n->name, part) == 0) {
                *range = n->range;
                return 0;
            }
    }
    if (chRangeParseA1(handle, part, range) || chRangeParseR1C1(part, range))
        return 0;
    return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, whole);
}

int32_t chDataFileSheetIndex(DataFileHandle *handle, const char *name, uint16_t *index) {
    if (!Good(handle) || !name)
        return 0;
    ListSheets(handle);
    for (const DataFileSheet *s = handle->sheets; s; s = s->next)
        if (strcasecmp(s->name, name) == 0) {
            if (index)
                *index = s->index;
            return 1;
        }
    return 0;
}

int32_t chDataFileEnumSheets(DataFileHandle *handle, ChtRequestFn callback, void *context) {
    if (!Good(handle) || !callback)
        return 1;
    ListSheets(handle);
    for (const DataFileSheet *s = handle->sheets; s; s = s->next) {
        ImportCell cell{0, 0, s->index, CellRange{0, 0, 0, 0, s->index, s->index}, CHT_IMPORT_TEXT, s->index, s->name};
        if (const int answer = callback(1, context, 2, &cell))
            return answer;
    }
    return 0;
}

int32_t chDataFileEnumNames(DataFileHandle *handle, ChtRequestFn callback, void *context) {
    if (!Good(handle) || !callback)
        return 1;
    ListNames(handle);
    int32_t ordinal = 0;
    for (const DataFileName *n = handle->names; n; n = n->next) {
        ImportCell cell{0, 0, 0, n->range, CHT_IMPORT_TEXT, ++ordinal, n->name};
        if (const int answer = callback(1, context, 2, &cell))
            return answer;
    }
    return 0;
}

int32_t chDataFileChanged(const char *kind_name, const char *file_name, uint32_t stamp, int32_t *exists) {
    if (exists)
        *exists = 0;
    if (!chDataKindKnown(kind_name))
        return 0;
    if (!file_name) {
        chErrorDrop(0);
        return 0;
    }
    uint32_t now = 0;
    if (!FileStamp(file_name, &now))
        return 0;
    if (exists)
        *exists = 1;
    return now != stamp ? 1 : 0;
}

namespace {

// The range text in the notation of the handle's kind, else the
// spreadsheet reader's; false when neither makes one.
bool RangeText(const DataFileHandle *handle, const CellRange *range, char *out) {
    out[0] = 0;
    if (!range)
        return false;
    const DataFileKind *kind = Good(handle) ? chDataKind(handle->kind) : nullptr;
    if (kind && kind->range_text && kind->range_text(range, out, CHT_RANGE_TEXT_BYTES) == 0)
        return true;
    return chSheetReaderCreateItem(range, out, CHT_RANGE_TEXT_BYTES) == 0;
}

int32_t CopyOut(const char *text, char *out, const uint32_t *size) {
    if (!size || !out || std::strlen(text) >= *size)
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, text);
    std::memcpy(out, text, std::strlen(text) + 1);
    return 0;
}

} // namespace

int32_t chDataFileQueryText(DataFileHandle *handle, int32_t what, const CellRange *range, char *out, uint32_t *size) {
    char text[CHT_RANGE_TEXT_BYTES];
    if (what != 4 && !Good(handle))
        return 1;
    switch (what) {
    case 1:
        if (!RangeText(handle, range, text))
            return 1;
        return chLinkCompose(nullptr, handle->file_name, text, out, size);
    case 2: {
        const DataFileKind *kind = chDataKind(handle->kind);
        return CopyOut(kind ? kind->name : "", out, size);
    }
    case 3:
        return CopyOut(handle->file_name, out, size);
    case 4:
        if (!RangeText(handle, range, text))
            return 1;
        return CopyOut(text, out, size);
    default: {
        const DataFileKind *kind = chDataKind(handle->kind);
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, kind ? kind->name : "");
    }
    }
}

int32_t chLinkCompose(const char *, const char *topic, const char *item, char *buffer, uint32_t *size) {
    if (!size)
        return 1;
    const char *t = topic ? topic : "";
    const char *i = item ? item : "";
    const size_t needed = std::strlen(t) + std::strlen(i) + 2;
    const uint32_t given = *size;
    *size = uint32_t(needed);
    if (given == 0)
        return 1;
    if (!t[0])
        return chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_LINK_TEXT_PART);
    if (!buffer || needed > given)
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, t);
    std::memcpy(buffer, t, std::strlen(t));
    buffer[std::strlen(t)] = '!';
    std::memcpy(buffer + std::strlen(t) + 1, i, std::strlen(i) + 1);
    if (!i[0])
        return chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_LINK_TEXT_PART);
    return 0;
}

int32_t chDataFileLinkText(DataFileHandle *handle, const char *range_text, char *out, uint32_t *size) {
    if (!Good(handle))
        return 1;
    return chLinkCompose(nullptr, handle->file_name, range_text, out, size);
}

const char *chDataFileKindOfFile(const char *file_name) {
    DataFileHandle *h = nullptr;
    if (chDataFileOpen("", file_name, &h) != 0)
        return nullptr;
    const char *name = chDataKind(h->kind)->name;
    chDataFileClose(h);
    return name;
}

bool chColumnLetters(uint32_t column, char *out) {
    if (column < 26) {
        out[0] = char('A' + column);
        out[1] = 0;
        return true;
    }
    if (column < 27 * 26) {
        out[0] = char(column / 26 + 64);
        out[1] = char(column % 26 + 65);
        out[2] = 0;
        return true;
    }
    out[0] = 0;
    return false;
}

void chDecimalText(int32_t value, char *out) { std::snprintf(out, 12, "%d", int(value)); }

const uint8_t *chFirstDifferentByte(const uint8_t *bytes, uint32_t n, uint8_t byte) {
    for (uint32_t i = 0; bytes && i < n; ++i)
        if (bytes[i] != byte)
            return bytes + i;
    return nullptr;
}

char *chBoundedCopy(char *out, const char *text, uint32_t n) {
    uint32_t i = 0;
    for (; text && i < n && text[i]; ++i)
        out[i] = text[i];
    out[i] = 0;
    return out;
}

int32_t chSignedNumber(const char *text) {
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n')
        ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    int64_t value = 0;
    for (; std::isdigit(uint8_t(*text)); ++text)
        value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t(INT32_MAX) + 1);
    if (negative)
        value = -value;
    return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

void chDrawTextInRect(HDC dc, const RECT *rect, const void *text, bool unicode, int32_t alignment) {
    if (!rect || !text)
        return;
    char ansi[kDrawnTextBytes] = "";
    const char *shown = static_cast<const char *>(text);
    if (unicode) {
        chUniToAnsi(ansi, sizeof ansi, static_cast<const uint16_t *>(text));
        shown = ansi;
    }
    int x = rect->left;
    UINT align = TA_LEFT | TA_TOP;
    if (alignment == 1) {
        x = (rect->left + rect->right) / 2;
        align = TA_CENTER | TA_TOP;
    } else if (alignment == 2) {
        x = rect->right;
        align = TA_RIGHT | TA_TOP;
    }
    SetTextAlign(dc, align);
    ExtTextOutA(dc, x, rect->top, ETO_CLIPPED, rect, shown, UINT(std::strlen(shown)), nullptr);
}

const char *chNumberEnd(const char *text) {
    if (!text)
        return nullptr;
    if (*text == '+' || *text == '-')
        ++text;
    if (!std::isdigit(uint8_t(*text)))
        return nullptr;
    while (std::isdigit(uint8_t(*text)))
        ++text;
    return text;
}
