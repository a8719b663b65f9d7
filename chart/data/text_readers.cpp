// The text-file readers (numbers: one token a column; lines: one line a
// cell), their common verify entry and the choice of the character set in
// which imported text is read.
#include <cstring>

#include "chart/core/module_state.h"
#include "chart/core/unicode.h"
#include "chart/data/file_readers.h"
#include "chart/store/number_format.h"
#include "outside/zvscmo10/zvscmo10.h"
#include "platform/pm/codepage.h"

namespace {

constexpr int kEndOfFile = -1;
constexpr uint8_t kEndOfFileMark = 26;
// The process's own ANSI page reads through the conversion library's set
// for it: files are taken to hold the system's own text.
constexpr uint32_t kAnsiCodePage = 1252;
constexpr uint16_t kAnsiSet = CSM_SET_CP1252;

// A control byte a text does not carry (all below 32 but bell, tab, line
// feed, form feed, carriage return, 20 and 21).
bool StrayControl(int c) { return c < 32 && c != 7 && c != 9 && c != 10 && c != 12 && c != 13 && c != 20 && c != 21; }

// One byte of a text file as it stands; kEndOfFile at the end, on a failed
// read or at the end-of-file mark.
int RawTextByte(HFILE file) {
    uint8_t b = 0;
    const UINT got = _lread(file, &b, 1);
    if (got != 1 || b == kEndOfFileMark)
        return kEndOfFile;
    return b;
}

// The same with stray control bytes read as blanks.
int TextByte(HFILE file) {
    const int c = RawTextByte(file);
    return c != kEndOfFile && StrayControl(c) ? ' ' : c;
}

// Skips to the carriage return that ends the line; false at the end.
bool SkipLine(HFILE file) {
    for (;;) {
        const int c = TextByte(file);
        if (c == kEndOfFile)
            return false;
        if (c == '\r')
            return true;
    }
}

struct TextCellSink {
    const CellRange *range;
    CellRange bounds;
    ChtImportCellFn sink;
    void *context;
    char text[2 * CHT_TEXT_TOKEN_CHARS + 2];

    TextCellSink(const CellRange *r, ChtImportCellFn s, void *c)
        : range(r), bounds(r ? *r : CellRange{0, 65535, 0, 65535, 0, 0}), sink(s), context(c), text{} {}

    // Hands one token or line on: control characters made blanks and the
    // text converted.
    int32_t Deliver(char *token, uint16_t column, uint16_t row) {
        for (char *p = token; *p; ++p)
            if (uint8_t(*p) < 32)
                *p = ' ';
        chImpDataToAnsi(text, sizeof text, token);
        ImportCell cell = chImportTextCell(column, row, 0, range, text);
        return sink(context, &cell);
    }
};

// The number-text tokenizer: one token at a time out of a file.
struct Tokenizer {
    HFILE file;
    char token[CHT_TEXT_TOKEN_CHARS + 1];
    uint16_t length;
    bool line_end;

    // false at the end of the file with nothing read.
    bool Next(bool *file_end) {
        length = 0;
        line_end = false;
        token[0] = 0;
        *file_end = false;
        uint32_t count = 0;
        int c = TextByte(file);
        while (c == ' ' || c == '\t' || c == '\n') {
            // Leading blanks count toward the token's length; the line
            // feed of the line before does not.
            if (c != '\n')
                ++count;
            c = TextByte(file);
        }
        if (c == kEndOfFile) {
            *file_end = true;
            return false;
        }
        if (c == '\r') {
            line_end = true;
            return true;
        }
        const bool quoted = c == '"';
        if (quoted)
            c = TextByte(file);
        for (;;) {
            if (c == kEndOfFile) {
                *file_end = true;
                break;
            }
            if (c == '\r') {
                line_end = true;
                break;
            }
            if (quoted ? c == '"' : (c == ' ' || c == '\t'))
                break;
            if (++count > CHT_TEXT_TOKEN_CHARS || length == CHT_TEXT_TOKEN_CHARS) {
                // Too long: the rest of the line goes.
                line_end = true;
                *file_end = !SkipLine(file);
                break;
            }
            token[length++] = char(c);
            c = TextByte(file);
        }
        token[length] = 0;
        return true;
    }
};

} // namespace

bool chImportCharSet(uint32_t code_page, uint16_t *set_id) {
    switch (code_page) {
    case 932:
        code_page = 16;
        break;
    case 936:
        code_page = 19;
        break;
    case 949:
        code_page = 17;
        break;
    case 950:
        code_page = 18;
        break;
    default:
        break;
    }
    uint16_t set = 0;
    if ((code_page >= 1 && code_page <= 8) || code_page == 11 || code_page == 12 ||
        (code_page >= 14 && code_page <= 23) || code_page == 31)
        set = 256;
    else if (code_page == 100)
        set = 82;
    else if (code_page == 101)
        set = 0;
    else if (code_page == 437)
        set = 8;
    else if (code_page == 850)
        set = 9;
    else if (code_page == 860)
        set = 11;
    else if (code_page == 863)
        set = 13;
    else if (code_page == 865)
        set = 14;
    else if (code_page == kAnsiCodePage)
        set = kAnsiSet;
    else
        return false;
    if (set_id)
        *set_id = set;
    return true;
}

uint32_t chSystemCodePage() {
    if (const uint32_t page = chIntlWord(CHT_INTL_IMPORT))
        return page;
    ULONG pages[1] = {0};
    ULONG bytes = 0;
    return DosQueryCp(sizeof pages, pages, &bytes) == 0 && bytes >= sizeof(ULONG) ? pages[0] : 0;
}

bool chSelectImportCharSet() {
    uint16_t set = 0;
    if (!chImportCharSet(chSystemCodePage(), &set))
        return false;
    UNIOpenImpDataStrHandle(set);
    return true;
}

int32_t chTextVerify(HFILE *file) {
    uint8_t bytes[2000];
    UINT got = 0;
    if (file && _llseek(*file, 0, FILE_BEGIN) != HFILE_ERROR)
        got = _lread(*file, bytes, sizeof bytes);
    if (got == 0 || got == UINT(HFILE_ERROR) || got > sizeof bytes)
        return CHT_VERIFY_NO;
    int controls = 0;
    for (UINT i = 0; i < got && controls < 6; ++i) {
        const uint8_t b = bytes[i];
        if (b < 32 && b != 9 && b != 10 && b != 12 && b != 13)
            ++controls;
    }
    return controls >= 6 ? CHT_VERIFY_NO : CHT_VERIFY_YES;
}

int32_t chNumberTextRead(HFILE *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    if (!chSelectImportCharSet())
        return CHT_ERR_READER_CHARSET;
    TextCellSink out(range, sink, context);
    Tokenizer tokens{*file, {}, 0, false};
    uint32_t row = 0, column = 0;
    for (; row < out.bounds.first_row; ++row)
        if (!SkipLine(*file))
            return 0;
    while (row <= out.bounds.last_row) {
        bool file_end = false;
        if (!tokens.Next(&file_end))
            break;
        const bool counts = tokens.length > 0 || !tokens.line_end;
        if (counts && column <= 65535 && chRangeHolds(out.bounds, uint16_t(column), uint16_t(row), 0)) {
            if (const int32_t answer = out.Deliver(tokens.token, uint16_t(column), uint16_t(row)))
                return answer;
        }
        if (file_end)
            break;
        if (tokens.line_end) {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
    return 0;
}

int32_t chLineTextRead(HFILE *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    if (!chSelectImportCharSet())
        return CHT_ERR_READER_CHARSET;
    TextCellSink out(range, sink, context);
    uint32_t row = 0;
    for (; row < out.bounds.first_row; ++row)
        if (!SkipLine(*file))
            return 0;
    char line[CHT_TEXT_TOKEN_CHARS + 1];
    while (row <= out.bounds.last_row) {
        uint16_t length = 0;
        bool file_end = false, any = false;
        for (;;) {
            const int c = RawTextByte(*file);
            if (c == kEndOfFile) {
                file_end = true;
                break;
            }
            any = true;
            if (c == '\r')
                break;
            if (c == '\n')
                continue;
            if (length == CHT_TEXT_TOKEN_CHARS) {
                // Cut: the rest of the line goes.
                file_end = !SkipLine(*file);
                break;
            }
            if (c == '\t') {
                do
                    line[length++] = ' ';
                while (length % 8 != 0 && length < CHT_TEXT_TOKEN_CHARS);
                continue;
            }
            if (StrayControl(c))
                continue;
            line[length++] = char(c);
        }
        line[length] = 0;
        if (length > 0 && chRangeHolds(out.bounds, 0, uint16_t(row), 0)) {
            if (const int32_t answer = out.Deliver(line, 0, uint16_t(row)))
                return answer;
        }
        if (file_end || !any)
            break;
        ++row;
    }
    return 0;
}

int32_t chFileReaderNoNames(HFILE *, ChtImportCellFn, void *) { return 0; }
