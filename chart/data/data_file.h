// The data-file handle: one door to a data file on disk. It opens a file
// and finds its kind, turns range texts into cell ranges, collects range
// requests from several consumers and reads the file once for all of them,
// handing each cell to the requests whose range holds it.
#pragma once

#include <cstdint>

#include "chart/data/import_cell.h"
#include "platform/kernel/lfile.h"

constexpr uint16_t CHT_DATA_FILE_MAGIC = 0x4257;
constexpr uint16_t CHT_ERR_FILE_NOT_FOUND = 683;
constexpr uint16_t CHT_ERR_FILE_NOT_READABLE = 684;
constexpr uint16_t CHT_ERR_BAD_DATA_FILE = 1100;
constexpr uint16_t CHT_ERR_BAD_RANGE_TEXT = 1112;

// Request callback codes: reading begins, one cell, reading ended.
constexpr int CHT_REQUEST_BEGIN = 2;
constexpr int CHT_REQUEST_CELL = 1;
constexpr int CHT_REQUEST_END = 3;
typedef int (*ChtRequestFn)(int code, void *user, int two, ImportCell *cell);

struct RangeRequest {
    RangeRequest *next;
    CellRange range;
    void *user;
    int32_t whole_file;
    int32_t stopped;
    ChtRequestFn callback;
};

struct DataFileName {
    DataFileName *next;
    CellRange range;
    char *name;
};

struct DataFileSheet {
    DataFileSheet *next;
    uint16_t index;
    char *name;
};

struct DataFileHandle {
    uint16_t magic;
    char *file_name;
    HFILE file;
    int32_t kind;
    int32_t whole_file;
    CellRange union_range;
    RangeRequest *requests;
    int32_t names_listed;
    int32_t sheets_listed;
    DataFileName *names;
    DataFileSheet *sheets;
    uint32_t stamp;
};

// 0 with *handle set; 1 for an unknown kind name; else the error queued
// (683, 684, a reader's failure). Nothing stays allocated on failure.
int32_t chDataFileOpen(const char *kind_name, const char *file_name, DataFileHandle **handle);
// A handle for texts only: no file opened, the kind from its name (or 7
// for a worksheet-file name, else none).
int32_t chDataFileMake(const char *kind_name, const char *file_name, DataFileHandle **handle);
int32_t chDataFileClose(DataFileHandle *handle);
int32_t chDataFileAddRequest(DataFileHandle *handle, const CellRange *range, void *user, ChtRequestFn callback);
int32_t chDataFileAddRequestText(DataFileHandle *handle, const char *text, void *user, ChtRequestFn callback);
// Reads the file once for every pending request; the reader's answer. On
// 0 the file's stamp goes to *stamp.
int32_t chDataFileRead(DataFileHandle *handle, uint32_t *stamp);
// 0 with *range set; 1 for a text naming another file; 1100 a bad handle;
// 1112 a text that does not resolve.
int32_t chDataFileResolveRange(DataFileHandle *handle, const char *text, CellRange *range);
// 1 with *index when a sheet of that name exists (without case), else 0.
int32_t chDataFileSheetIndex(DataFileHandle *handle, const char *name, uint16_t *index);
int32_t chDataFileEnumSheets(DataFileHandle *handle, ChtRequestFn callback, void *context);
int32_t chDataFileEnumNames(DataFileHandle *handle, ChtRequestFn callback, void *context);
// 1 when the file's stamp differs from stamp (*exists 1 when it is there).
int32_t chDataFileChanged(const char *kind_name, const char *file_name, uint32_t stamp, int32_t *exists);
// Texts of a handle: what 1 the link text for range (its needed size
// through *size), 2 the kind's name, 3 the file name, 4 the range text
// (no handle needed). 0; 1 when no range text can be made; 1112 when a
// text does not fit or what is unknown.
int32_t chDataFileQueryText(DataFileHandle *handle, int32_t what, const CellRange *range, char *out, uint32_t *size);
// The link text of the handle's file and a range text.
int32_t chDataFileLinkText(DataFileHandle *handle, const char *range_text, char *out, uint32_t *size);
// The display name of the kind a file is found to be, or null.
const char *chDataFileKindOfFile(const char *file_name);

// Small text helpers of the data window and the grid.
// Column letters: "A".."Z", then two letters ("AA" for 26) up to "ZZ"
// (701); out holds 3 bytes; false (and "") past that.
bool chColumnLetters(uint32_t column, char *out);
// A signed value as decimal text; out holds 12 bytes.
void chDecimalText(int32_t value, char *out);
// The first of n bytes that differs from byte, or null.
const uint8_t *chFirstDifferentByte(const uint8_t *bytes, uint32_t n, uint8_t byte);
// At most n characters, always terminated (out holds n + 1).
char *chBoundedCopy(char *out, const char *text, uint32_t n);
// Blanks, tabs and line feeds skipped, an optional sign and decimal digits
// (held to the 32-bit range); 0 when no digit follows.
int32_t chSignedNumber(const char *text);
// After an optional sign, the position behind the digits; null when no
// digit follows.
const char *chNumberEnd(const char *text);
// A text drawn into rect and clipped to it, its top at the rect's top:
// alignment 0 from the left edge, 1 centred, 2 up to the right edge (made
// the context's text alignment). A UCS-2 text (unicode set) is converted
// to the ANSI code page first.
void chDrawTextInRect(HDC dc, const RECT *rect, const void *text, bool unicode, int32_t alignment);

// The two range-text parsers on their own: true with *range set.
bool chRangeParseA1(DataFileHandle *handle, const char *text, CellRange *range);
bool chRangeParseR1C1(const char *text, CellRange *range);
