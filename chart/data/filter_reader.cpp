#include "chart/data/filter_reader.h"

#include <cfenv>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/data/error_queue.h"
#include "chart/data/data_kinds.h"
#include "chart/data/file_readers.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"

namespace {

constexpr char kNewFilter[] = "ZVXL5O01.DLL";
constexpr char kOldFilter[] = "ZVXLSO01.DLL";
constexpr int32_t kFilterRejects = 14;
// A filter that keeps asking to be called again is taken to have ended.
constexpr uint32_t kFetchAttempts = 100000;

struct FilterState {
    char library[16] = "";
    bool is_new = false;
};

FilterState &State() {
    static FilterState state;
    return state;
}

void Choose(const char *library, bool is_new) {
    std::strncpy(State().library, library, sizeof State().library - 1);
    State().is_new = is_new;
}

// ---- The token stream --------------------------------------------------------

bool FetchChunk(ChtFilterTokens *t) {
    if (t->flags & CHT_FILTER_ENDED)
        return false;
    for (uint32_t i = 0; i < kFetchAttempts; ++i) {
        const int32_t answer = t->fetch(t->fetch_context);
        if (answer == 1) {
            t->position = 0;
            t->flags |= CHT_FILTER_FETCHED;
            return true;
        }
        if (answer == 3 || answer == 4)
            break;
    }
    t->flags |= CHT_FILTER_ENDED;
    return false;
}

// Operands come straight from the block, never past its end.
uint8_t RawByte(ChtFilterTokens *t) { return t->position < CHT_FILTER_BLOCK_BYTES ? t->block[t->position++] : 0; }

uint16_t RawU16(ChtFilterTokens *t) {
    const uint16_t low = RawByte(t);
    return uint16_t(low | RawByte(t) << 8);
}

void Skip(ChtFilterTokens *t, uint32_t n) {
    const uint32_t to = uint32_t(t->position) + n;
    t->position = uint16_t(to < CHT_FILTER_BLOCK_BYTES ? to : CHT_FILTER_BLOCK_BYTES);
}

void MoveTo(ChtFilterTokens *t, uint32_t from, uint32_t n) {
    const uint32_t to = from + n;
    t->position = uint16_t(to < CHT_FILTER_BLOCK_BYTES ? to : CHT_FILTER_BLOCK_BYTES);
}

// A NUL-terminated text inside the block, at most 255 characters kept.
void RawText(ChtFilterTokens *t, char *out) {
    uint16_t n = 0;
    while (t->position < CHT_FILTER_BLOCK_BYTES) {
        const uint8_t c = t->block[t->position++];
        if (c == 0)
            break;
        if (n < CHT_FILTER_TEXT_CHARS)
            out[n++] = char(c);
    }
    out[n] = 0;
}

// A text value starting with first: characters above 25 follow; the byte
// that ends it is the next token.
uint8_t TextValue(ChtFilterTokens *t, uint8_t first, char *out) {
    uint16_t n = 0;
    out[n++] = char(first);
    for (;;) {
        const uint8_t c = chFilterNextByte(t);
        if (c <= 25) {
            out[n] = 0;
            return c;
        }
        if (n < CHT_FILTER_TEXT_CHARS)
            out[n++] = char(c);
    }
}

bool Ignored(uint8_t token) {
    switch (token) {
    case 3:
    case 7:
    case 9:
    case 17:
    case 18:
    case 19:
    case 20:
    case 127:
    case 160:
    case 169:
    case 174:
    case 182:
    case 183:
        return true;
    default:
        return false;
    }
}

// The skips both readers share; false for a token they treat themselves.
bool SharedSkip(ChtFilterTokens *t, uint8_t token) {
    if (Ignored(token))
        return true;
    switch (token) {
    case 4:
    case 5:
        Skip(t, 2);
        return true;
    case 6:
    case 10:
    case 12:
    case 15:
        Skip(t, 1);
        return true;
    case 11: {
        const uint32_t from = t->position;
        MoveTo(t, from, RawU16(t));
        return true;
    }
    case 13:
        Skip(t, 5);
        return true;
    default:
        return false;
    }
}

// The next token a reader treats itself, the shared skips done; 0 at the
// end of the stream (tokens 0, 1 and 2).
uint8_t OwnToken(ChtFilterTokens *t, uint8_t token) {
    while (token > 2 && SharedSkip(t, token))
        token = chFilterNextByte(t);
    return token > 2 ? token : 0;
}

// ---- The filter library ------------------------------------------------------

typedef int32_t (*OpenFilterFn)(const char *, HWND *, HGLOBAL);
typedef int32_t (*FilterTokenFn)(void);
typedef int32_t (*CloseFilterFn)(void);

int32_t CallFetch(void *context) { return reinterpret_cast<FilterTokenFn>(context)(); }

HGLOBAL OptionBlock(ChtFilterCall call) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CHT_FILTER_BLOCK_BYTES);
    if (!block)
        return nullptr;
    auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    chFilterOptions(call, State().is_new, chModule().host_language, bytes);
    GlobalUnlock(block);
    return block;
}

// Opens the file with the filter in the filter state: 0, or a result of
// the entries (2, 681, 3) with everything given back.
struct FilterRun {
    HMODULE library = nullptr;
    HGLOBAL block = nullptr;
    CloseFilterFn close = nullptr;
    FilterTokenFn token = nullptr;
    bool opened = false;
    uint16_t open_result = 0;

    int32_t Open(const char *file_name, ChtFilterCall call) {
        if (!file_name)
            return CHT_VERIFY_UNREADABLE;
        library = chLoadDLL(chModule().own_module, State().library);
        if (!library)
            return CHT_ERR_READER_NO_MEMORY;
        auto open = reinterpret_cast<OpenFilterFn>(GetProcAddress(library, "OpenImportFilter"));
        token = reinterpret_cast<FilterTokenFn>(GetProcAddress(library, "GetFilterToken"));
        close = reinterpret_cast<CloseFilterFn>(GetProcAddress(library, "CloseImportFilter"));
        block = OptionBlock(call);
        if (!open || !token || !block)
            return CHT_ERR_READER_NO_MEMORY;
        HWND owner = nullptr;
        open_result = uint16_t(open(file_name, &owner, block));
        fedisableexcept(FE_ALL_EXCEPT);
        if (open_result != 0)
            return CHT_VERIFY_NO;
        opened = true;
        return 0;
    }
    ~FilterRun() {
        if (block)
            GlobalFree(block);
        if (opened && close)
            close();
        if (library)
            FreeLibrary(library);
    }
};

// Runs a token walk over an opened filter: -1 when no first chunk comes.
template <typename Walk> int32_t WithTokens(FilterRun &run, Walk walk) {
    ChtFilterTokens tokens{CallFetch, reinterpret_cast<void *>(run.token), nullptr, 0, 0};
    if (!FetchChunk(&tokens))
        return -1;
    tokens.block = static_cast<const uint8_t *>(GlobalLock(run.block));
    if (!tokens.block)
        return -1;
    const int32_t result = walk(&tokens);
    GlobalUnlock(run.block);
    return result;
}

uint32_t Put(uint8_t *out, uint32_t at, const char *bytes, uint32_t n) {
    std::memcpy(out + at, bytes, n);
    return at + n;
}

} // namespace

uint32_t chFilterOptions(ChtFilterCall call, bool new_filter, const char *language, uint8_t *out) {
    const char l0 = language && language[0] ? language[0] : 'X';
    const char l1 = language && language[0] && language[1] ? language[1] : 'X';
    const char lang[] = {0x22, 0x03, l0, l1};
    uint32_t at = Put(out, 0, "\x03\x01\x04\x03\x02\x00", 6);
    if (call == CHT_FILTER_SHEETS) {
        at = Put(out, at, "\x18\x01\x19\x01", 4);
        at = Put(out, at, lang, 4);
        return Put(out, at,
                   "\x08\x04"
                   "ALL\x00",
                   6);
    }
    at = Put(out, at, new_filter ? "\x18\x01" : "\x0c\x01", 2);
    at = Put(out, at, lang, 4);
    if (call == CHT_FILTER_NAMES)
        at = Put(out, at, "\x0b\x01", 2);
    at = Put(out, at, "\x08", 1);
    if (new_filter)
        return Put(out, at,
                   "\x0b"
                   "ALL\x01"
                   "IGNORE\x00",
                   12);
    return Put(out, at,
               "\x0c"
               "FILE\x01"
               "IGNORE\x00",
               13);
}

uint8_t chFilterNextByte(ChtFilterTokens *t) {
    if (!(t->flags & CHT_FILTER_FETCHED) && !FetchChunk(t))
        return 0;
    if (t->position < CHT_FILTER_BLOCK_BYTES) {
        const uint8_t b = t->block[t->position++];
        if (b != 0)
            return b;
    }
    if (!FetchChunk(t))
        return 0;
    return RawByte(t);
}

int32_t chFilterTokenCells(ChtFilterTokens *t, const CellRange *range, ChtImportCellFn sink, void *context) {
    uint16_t column = 0, row = 0, sheet = 0;
    char text[CHT_FILTER_TEXT_CHARS + 1];
    for (uint8_t token = OwnToken(t, chFilterNextByte(t)); token;) {
        switch (token) {
        case 14:
            row = RawU16(t);
            column = RawByte(t);
            break;
        case 16:
            Skip(t, 1);
            Skip(t, RawU16(t));
            break;
        case 26:
            sheet = RawU16(t);
            row = RawU16(t);
            column = RawByte(t);
            break;
        default: {
            const uint8_t next = TextValue(t, token, text);
            ImportCell cell = chImportTextCell(column, row, sheet, range, text);
            if (const int32_t answer = sink(context, &cell))
                return answer;
            token = OwnToken(t, next);
            continue;
        }
        }
        token = OwnToken(t, chFilterNextByte(t));
    }
    return 0;
}

int32_t chFilterTokenNames(ChtFilterTokens *t, bool new_filter, ChtImportCellFn sink, void *context) {
    char text[CHT_FILTER_TEXT_CHARS + 1];
    int32_t ordinal = 0;
    for (uint8_t token = OwnToken(t, chFilterNextByte(t)); token;) {
        switch (token) {
        case 14:
            Skip(t, 3);
            break;
        case 26:
            Skip(t, 5);
            break;
        case 16: {
            const uint8_t kind = RawByte(t);
            const uint16_t n = RawU16(t);
            const uint32_t behind = t->position;
            if (kind == 14) {
                CellRange r{};
                r.first_column = RawU16(t);
                r.first_row = RawU16(t);
                r.first_sheet = new_filter ? RawU16(t) : 0;
                r.last_column = RawU16(t);
                r.last_row = RawU16(t);
                r.last_sheet = new_filter ? RawU16(t) : 0;
                RawText(t, text);
                ImportCell cell{0, 0, 0, r, CHT_IMPORT_TEXT, ++ordinal, text};
                sink(context, &cell);
            }
            MoveTo(t, behind, n);
            break;
        }
        default:
            // Cell texts are no names: read over them.
            token = OwnToken(t, TextValue(t, token, text));
            continue;
        }
        token = OwnToken(t, chFilterNextByte(t));
    }
    return 0;
}

int32_t chFilterTokenSheets(ChtFilterTokens *t, ChtImportCellFn sink, void *context) {
    char text[CHT_FILTER_TEXT_CHARS + 1];
    if (chFilterNextByte(t) != 16)
        return 0;
    for (uint16_t index = 0;;) {
        if (chFilterNextByte(t) == 21) {
            RawText(t, text);
            ImportCell cell{0, 0, index, CellRange{0, 0, 0, 0, index, index}, CHT_IMPORT_TEXT, index, text};
            sink(context, &cell);
            if (index == UINT16_MAX)
                return 0;
            ++index;
        }
        if (chFilterNextByte(t) != 16)
            return 0;
    }
}

const char *chFilterLibrary() { return State().library; }
bool chFilterIsNew() { return State().is_new; }

int32_t chFilterVerify(const char *file_name) {
    if (!file_name)
        return CHT_VERIFY_UNREADABLE;
    Choose(kNewFilter, true);
    HMODULE library = chLoadDLL(chModule().own_module, kNewFilter);
    if (!library) {
        Choose(kOldFilter, false);
        library = chLoadDLL(chModule().own_module, kOldFilter);
    }
    for (;;) {
        if (!library) {
            chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_NO_FILE_READER);
            chErrorShow(0);
            return CHT_VERIFY_NO;
        }
        int32_t opened = 0;
        uint16_t answer = 0;
        {
            FilterRun run;
            opened = run.Open(file_name, CHT_FILTER_CELLS);
            answer = run.open_result;
        }
        FreeLibrary(library);
        if (opened != CHT_VERIFY_NO)
            return opened; // 0: the file is of the kind; or no memory
        // The filter's own answer decides what comes next.
        if (answer == kFilterRejects) {
            State().is_new = false;
            chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_FILTER_REJECTED);
            return 4;
        }
        if (!State().is_new) {
            State().is_new = true;
            return CHT_VERIFY_NO;
        }
        Choose(kOldFilter, false);
        library = chLoadDLL(chModule().own_module, kOldFilter);
    }
}

int32_t chFilterRead(const char *file_name, const CellRange *range, ChtImportCellFn sink, void *context) {
    FilterRun run;
    if (const int32_t failed = run.Open(file_name, CHT_FILTER_CELLS))
        return failed;
    return WithTokens(run, [&](ChtFilterTokens *t) { return chFilterTokenCells(t, range, sink, context); });
}

int32_t chFilterNamedRanges(const char *file_name, ChtImportCellFn sink, void *context) {
    FilterRun run;
    if (const int32_t failed = run.Open(file_name, CHT_FILTER_NAMES))
        return failed;
    const bool is_new = State().is_new;
    return WithTokens(run, [&](ChtFilterTokens *t) { return chFilterTokenNames(t, is_new, sink, context); });
}

int32_t chFilterSheetNames(const char *file_name, ChtImportCellFn sink, void *context) {
    if (!State().is_new)
        return 0;
    FilterRun run;
    if (const int32_t failed = run.Open(file_name, CHT_FILTER_SHEETS))
        return failed;
    return WithTokens(run, [&](ChtFilterTokens *t) { return chFilterTokenSheets(t, sink, context); });
}
