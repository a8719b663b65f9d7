// Format formulas and format code: display formats are compiled formulas of
// the expression library, kept as a DisplayFormatRecord (u16 length of the
// whole record, u16 offset of the value placeholder's payload from the code's
// start or 0xFFFF, u32 currency, then at most 1024 bytes of code). Formula
// texts, and formula templates of the language module filled with
// arguments, are compiled into that record; the code's items are found by
// their tags.
//
// The value being formatted is any field name in the formula: names resolve
// to field 0, whose reference item (tag 21) is the placeholder the formatter
// fills with the value's type and length.
#pragma once

#include <cstddef>
#include <cstdint>

struct AJoin;

constexpr size_t kFormatCodeRoom = 1024;
constexpr size_t kFormatRecordHead = 8;
constexpr size_t kFormatRecordSize = kFormatRecordHead + kFormatCodeRoom;
constexpr uint16_t kNoPlaceholder = 0xFFFF;

// Formula templates of the language module.
enum : int32_t {
    kFormulaTime = 106,   // %d style, %d 24-hour flag, three texts (suffixes, separator)
    kFormulaNumber = 108, // %s the number picture
    kFormulaUpper = 110,  // the four text formats
    kFormulaLower = 111,
    kFormulaProper = 112,
    kFormulaCapital = 113,
    kFormulaDate = 114,       // %s the date pattern
    kFormulaFallback = 33324, // compiled when a formula does not parse
};

// Item tags of format code.
enum : uint8_t {
    kItemEnd = 0,
    kItemCall = 15,
    kItemNumber = 16,
    kItemText = 17,
    kItemPlaceholder = 21,
    kItemNumberPicture = 23,
    kItemDatePattern = 26,
};

// Compiles text into record (kFormatRecordSize bytes); a text that does not
// parse gives the fallback formula's record. The record's length.
uint16_t CompileFormulaText(const char *text, uint8_t *record);
// The time format from template 106: the three texts' apostrophes doubled,
// textB before textA when flag is nonzero. The record's length, 0 when the
// template is missing.
uint16_t BuildFormulaFromTemplate(uint8_t *record, int32_t style, int32_t flag, const char *textA, const char *textB,
                                  const char *textC);
// Template (a string id) filled with argument (its apostrophes doubled) and
// compiled. The record's length (0 when the template is missing).
uint16_t CompileFormulaWithArgument(int32_t templateId, uint8_t *record, const char *argument);
// The same for an argument whose apostrophes are doubled already (a date
// pattern put together from its parts).
uint16_t CompileFormulaWithDoubledArgument(int32_t templateId, uint8_t *record, const char *argument);
// The payload of the first item of code (at most size bytes) with tag, or
// null when the end or a damaged item comes first.
uint8_t *FindFormatCodeItem(uint8_t *code, size_t size, uint8_t tag);
// Fills the record's placeholder offset.
void SetValuePlaceholderOffset(uint8_t *record);

// The table a walk over field references met: set it to 0 before the walk;
// NoteReferencedTable (the walk's callback, given each reference's payload)
// keeps the first table and turns it into -1 when another one follows.
int32_t &ReferencedTable();
int32_t NoteReferencedTable(uint8_t *item, void *);
// The tables the join's current found set reads: its find's fields
// (*inFind) and its sort key's (*inSort), each 0 none, -1 several, else the
// table. false when the document has no found set.
bool FoundSetReferencedTables(AJoin *join, int32_t *inFind, int32_t *inSort);

// The compiler the find subsystem's default formats use (same layout).
uint32_t CompileFormulaInto(const char *text, uint8_t *out, size_t room);
// Makes it the find subsystem's compiler (before the default formats are
// made at start-up).
void InstallFormatCompiler();
// Field values with a display format show through it.
void InstallDisplayFormatEvaluation();
