// The readers of the data-file kinds the chart reads itself: dBASE tables,
// text files of numbers (one token a column) and text files of lines (one
// line a cell). Each takes the address of an open HFILE, answers through a
// cell sink, and delivers every value as text.
#pragma once

#include <cstdint>

#include "chart/data/import_cell.h"
#include "platform/kernel/lfile.h"

constexpr uint16_t CHT_ERR_READER_NO_MEMORY = 681;
constexpr uint16_t CHT_ERR_READER_CHARSET = 689;
constexpr uint16_t CHT_ERR_READER_BAD_TABLE = 690;

// Verify answers: 0 the file is of the kind, 2 it cannot be read, 3 it is
// not of the kind.
constexpr int32_t CHT_VERIFY_YES = 0;
constexpr int32_t CHT_VERIFY_UNREADABLE = 2;
constexpr int32_t CHT_VERIFY_NO = 3;

constexpr uint16_t CHT_DBASE_MAX_FIELDS = 128;
constexpr uint16_t CHT_TEXT_TOKEN_CHARS = 80;

int32_t chDbaseVerify(HFILE *file);
// Both text kinds verify alike: fewer than six control bytes (other than
// tab, line feed, form feed and carriage return) in the first 2000 bytes.
int32_t chTextVerify(HFILE *file);

// range null reads the whole file. 0, a nonzero sink answer, or an error id
// (681, 689, 690; the dBASE reader queues 689 and 690).
int32_t chDbaseRead(HFILE *file, const CellRange *range, ChtImportCellFn sink, void *context);
int32_t chNumberTextRead(HFILE *file, const CellRange *range, ChtImportCellFn sink, void *context);
int32_t chLineTextRead(HFILE *file, const CellRange *range, ChtImportCellFn sink, void *context);
// The named-range entries of the three kinds: they list nothing.
int32_t chFileReaderNoNames(HFILE *file, ChtImportCellFn sink, void *context);

// The conversion set for a system code page; false when unsupported. The
// process's own ANSI page (1252) reads as the system's ANSI text.
bool chImportCharSet(uint32_t code_page, uint16_t *set_id);
// The code page imported text is taken to be in: the locale table's import
// page, or the process's code page when that is not set.
uint32_t chSystemCodePage();
// Selects the conversion of imported text for the process's code page;
// false when that page is unsupported.
bool chSelectImportCharSet();
// The text of a dBASE date value (YYYYMMDD) as MM/DD/YY within out_size
// bytes: empty when it does not start with a digit, 00/00/00 when it is
// not eight characters long.
void chDbaseDateText(const char *value, char *out, uint32_t out_size);
