// Text, path and small utilities over zero-terminated single-byte texts.
//
// Every function that writes into a caller's buffer takes the buffer's
// capacity in bytes (terminator included) and never writes beyond it.
#pragma once

#include <cstddef>
#include <cstdint>

class AString;

// Removes leading and trailing blanks in place; returns text (null for null).
char *TrimBlanks(char *text);

// Doubles every occurrence of ch in place. capacity is the size of the
// buffer holding text. Returns the new length, or -1 (text unchanged) when
// the doubled text would not fit.
int DoubleCharInString(char *text, size_t capacity, char ch);

// Replaces each doubled occurrence of ch by a single one, in place; returns
// the new length.
int RemoveDoubledChar(char ch, char *text);

// Replaces every occurrence of from by to in place; returns text.
char *ReplaceCharInString(char *text, char from, char to);

// Copies the part of text before the first ch into buffer (cut to size - 1)
// and returns the text after it; null (buffer unchanged) when ch is absent.
const char *SplitAtChar(const char *text, char *buffer, size_t size, char ch);

// First / last occurrence of ch, walking double-byte characters whole; null
// when absent.
const char *FindCharDbcs(const char *text, char ch);
const char *FindLastCharDbcs(const char *text, char ch);
// First occurrence of ch outside double-quoted stretches; null when absent.
const char *FindCharOutsideQuotes(const char *text, char ch);
// Length of the leading part of text made only of characters of set.
size_t SpanCharsInSet(const char *text, const char *set);

// Copies at most size - 1 characters, zero-fills the rest, always terminates.
void CopyStringBounded(char *dest, const char *text, size_t size);
// 0 when the first n bytes are equal, else -1 or 1 by the first differing byte.
int CompareBytes(const void *a, const void *b, size_t n);
// The value of the decimal digits at the start of text (0 when none);
// saturates at INT32_MAX.
int32_t ParseLeadingDigits(const char *text);
// 1 when text equals one item of a ";"-separated list (items of up to 79
// characters, case-insensitive), else 0.
int ExtensionInList(const char *list, const char *text);
// Copies the list text up to the first ";" (or its end), cut to size - 1.
void CopyFirstListItem(const char *list, char *out, size_t size);
// True when a character of text is a blank in the C runtime's class table.
bool ContainsClass40Char(const char *text);
// Shortens a path in place to at most maxLength characters, keeping its
// file-name part ("C:\...\NAME.DBF"); a file name longer than that is cut.
void ShortenPathText(char *text, size_t maxLength);

// A new heap text (FreeHeapBlock) joining count texts with the list
// separator and a blank. flags: bit 0 joins the last pair with text 163
// (clear: 164), bit 2 with the separator instead, bit 1 puts each item in
// double quotes, bit 3 in single quotes. Count 0 gives an empty text; null
// when memory runs out.
char *JoinWordList(int count, const char *const *texts, uint32_t flags);

// The file-name part of a path (after the last "\", "/" or ":").
const char *GetFileNamePart(const char *path);
// Makes the path in buffer (capacity 260) full in place; returns its
// file-name part.
char *GetFullPathPart(char *buffer);
// The last dot of the file-name part, null without one.
const char *FindFileExtension(const char *path);
// The file name of a path without its extension.
void GetFileBaseName(AString *out, const char *path);
// Nonzero when both paths name the same file.
int IsSameFile(const char *a, const char *b);
// The program's folder with a trailing separator; empty on failure.
void GetProgramDirectory(char *buffer, size_t size);
// The name a table of driver (an index into the program's driver table,
// AppState().driverTable) goes by. For a driver that takes whole names (its
// connection flags have bit 1 clear and its server-kind word is set) the
// name as it stands; for any other driver, or an index outside the table,
// the path in name (a buffer of 260) made full in place, and its file-name
// part. Null for a null name.
char *TablePartOfName(char *name, int32_t driver);
// True when the system's version, taken as major * 256 + minor, is above
// 777 (3.9).
bool IsNewerSystemVersion();

// Field type names: type 0-6 -> 144, 145, 146, 147, 149, 148, 151; else -3.
int32_t FieldTypeToStringId(int32_t type);
// The inverse; -3 for 150, 152 and every other id.
int32_t TypeIdToFieldType(int32_t id);
// For a type-name id 144-152: clears *flags and, except for 150 and 152,
// sets *type; returns 0. -3 for other ids (nothing changed).
int32_t StringIdToFieldType(int32_t id, uint16_t *type, uint32_t *flags);
// The type-name id of a field: 150 formula, 152 variable, else by type.
int32_t GetFieldTypeStringId(bool isFormula, bool isVariable, int32_t type);

// Deleting a document file with its companions is the document core's
// DeleteDocumentFile (kestrane/dbcore/docfile/docfile.h).
