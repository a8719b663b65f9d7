// ZVXL5O01 test stand-in (zvxl5o01.h).
#include "outside/zvxl5o01/zvxl5o01.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/lfile.h"
#include "platform/kernel/memory.h"

namespace {

// A cell's place on the first sheet, a byte below 26, so it also ends the
// text before it; on a later sheet token 26, which a text would take as its
// own, so an ignored token 3 stands before it and ends the text.
constexpr uint8_t kCellToken = 14;
constexpr uint8_t kSheetCellToken = 26;
constexpr uint8_t kIgnoredToken = 3;
constexpr uint8_t kEndToken = 1;
constexpr uint8_t kListToken = 16;
constexpr uint8_t kSheetToken = 21;
constexpr uint8_t kLastControl = 25;
constexpr uint32_t kMaxFileBytes = 1u << 20;
constexpr uint32_t kMaxTextBytes = 1024;
constexpr uint32_t kMaxRows = 65536;
constexpr uint32_t kMaxColumns = 256;
constexpr uint32_t kMaxSheets = 256;
// Room for a chunk's tokens: the block less its closing 0 byte.
constexpr uint32_t kChunkRoom = ZVXL_BLOCK_BYTES - 1;

enum class Call { Cells, Names, Sheets };

struct FilterRun {
    HGLOBAL block = nullptr;
    std::vector<std::string> chunks;
    size_t next = 0;
};

FilterRun &Run() {
    static FilterRun run;
    return run;
}

// Which call the option bytes ask for: the sheet listing carries 18 01 19
// 01 after its six leading bytes, the named ranges 0B 01 after the
// language group.
Call CallOf(const uint8_t *options) {
    if (options[6] == 0x18 && options[8] == 0x19)
        return Call::Sheets;
    if (options[12] == 0x0B && options[13] == 0x01)
        return Call::Names;
    return Call::Cells;
}

bool ReadWhole(const char *file_name, std::string *out) {
    const HFILE file = _lopen(file_name, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR)
        return false;
    char buffer[4096];
    for (;;) {
        const UINT n = _lread(file, buffer, sizeof buffer);
        if (n == UINT(HFILE_ERROR) || n == 0)
            break;
        out->append(buffer, n);
        if (out->size() > kMaxFileBytes) {
            _lclose(file);
            return false;
        }
    }
    _lclose(file);
    return true;
}

// The fields of one line: commas separate them; a field in double quotes
// may hold commas and doubled quotes.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Bytes the stream reader would take as a token where a text begins.
bool TokenLike(uint8_t c) { return c == 127 || c == 160 || c == 169 || c == 174 || c == 182 || c == 183; }

std::string CellPlace(uint32_t sheet, uint32_t row, uint32_t column);

std::string CellPiece(uint32_t sheet, uint32_t row, uint32_t column, const std::string &field) {
    std::string piece = CellPlace(sheet, row, column);
    const size_t n = field.size() < kMaxTextBytes ? field.size() : kMaxTextBytes;
    for (size_t i = 0; i < n; ++i) {
        const auto c = uint8_t(field[i]);
        piece += c <= kLastControl ? ' ' : i == 0 && TokenLike(c) ? '?' : char(c);
    }
    return piece;
}

// The file's lines, each without its line end.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// A line of a single form feed ends one sheet and starts the next.
bool SheetBreak(const std::string &line) { return line == "\f"; }

// A cell of the first sheet carries its row and column; one of a later
// sheet its sheet too.
std::string CellPlace(uint32_t sheet, uint32_t row, uint32_t column) {
    if (sheet == 0)
        return {char(kCellToken), char(row & 0xFF), char(row >> 8), char(column)};
    return {char(kIgnoredToken), char(kSheetCellToken), char(sheet & 0xFF), char(sheet >> 8),
            char(row & 0xFF),    char(row >> 8),        char(column)};
}

// The pieces of the stream; no piece is split between chunks.
std::vector<std::string> Pieces(Call call, const char *file_name, const std::string &text) {
    std::vector<std::string> pieces;
    const std::vector<std::string> lines = Lines(text);
    if (call == Call::Sheets) {
        std::string name = file_name;
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            name.erase(dot);
        uint32_t sheets = 1;
        for (const std::string &line : lines)
            sheets += SheetBreak(line) && sheets < kMaxSheets ? 1 : 0;
        for (uint32_t sheet = 0; sheet < sheets; ++sheet) {
            const std::string sheet_name = sheet == 0 ? name : name + " " + std::to_string(sheet + 1);
            pieces.push_back(std::string{char(kListToken), char(kSheetToken)} + sheet_name + std::string(1, '\0'));
        }
    } else if (call == Call::Cells) {
        uint32_t sheet = 0, row = 0;
        for (const std::string &line : lines) {
            if (SheetBreak(line)) {
                if (++sheet >= kMaxSheets)
                    break;
                row = 0;
                continue;
            }
            if (row >= kMaxRows)
                continue;
            const std::vector<std::string> fields = Fields(line);
            for (uint32_t column = 0; column < fields.size() && column < kMaxColumns; ++column)
                if (!fields[column].empty())
                    pieces.push_back(CellPiece(sheet, row, column, fields[column]));
            ++row;
        }
    }
    pieces.push_back(std::string(1, char(kEndToken)));
    return pieces;
}

std::vector<std::string> Chunks(const std::vector<std::string> &pieces) {
    std::vector<std::string> chunks(1);
    for (const std::string &piece : pieces) {
        if (chunks.back().size() + piece.size() > kChunkRoom)
            chunks.emplace_back();
        chunks.back() += piece;
    }
    return chunks;
}

bool NamesCsv(const char *file_name) {
    const size_t n = std::strlen(file_name);
    return n > 4 && strcasecmp(file_name + n - 4, ".csv") == 0;
}

} // namespace

int32_t OpenImportFilter(const char *file_name, HWND *, HGLOBAL block) {
    FilterRun &run = Run();
    run = FilterRun{};
    std::string text;
    if (!file_name || !block || GlobalSize(block) < ZVXL_BLOCK_BYTES || !NamesCsv(file_name) ||
        !ReadWhole(file_name, &text))
        return ZVXL_REJECTED;
    const auto *options = static_cast<const uint8_t *>(GlobalLock(block));
    if (!options)
        return ZVXL_REJECTED;
    const Call call = CallOf(options);
    GlobalUnlock(block);
    run.block = block;
    run.chunks = Chunks(Pieces(call, file_name, text));
    return ZVXL_OPENED;
}

int32_t GetFilterToken(void) {
    FilterRun &run = Run();
    if (!run.block || run.next >= run.chunks.size())
        return ZVXL_END;
    auto *bytes = static_cast<uint8_t *>(GlobalLock(run.block));
    if (!bytes)
        return ZVXL_END;
    const std::string &chunk = run.chunks[run.next++];
    std::memcpy(bytes, chunk.data(), chunk.size());
    bytes[chunk.size()] = 0;
    GlobalUnlock(run.block);
    return ZVXL_CHUNK;
}

int32_t CloseImportFilter(void) {
    Run() = FilterRun{};
    return 0;
}
