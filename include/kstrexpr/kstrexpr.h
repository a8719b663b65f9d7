// KSTREXPR, the expression library: its exported interface.
//
// Formulas are compiled to ExprCode (a compact little-endian byte code),
// evaluated against a caller's record on a process-wide value stack, typed
// without a record, and values convert to and from text by the locale held in
// the ExprLocale block. All state is process-global and used from one thread
// (the host's user-interface thread).
//
// Families:
//   library start and end, memory blocks handed between libraries
//   compilation (exprParse), checking of stored code (exprCheckCode)
//   evaluation (exprEval), result type (exprType)
//   values and value conversion (toDate ... ConvertVal, InitConvert)
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/types.h"

#define KSTREXPR_API KST_API

// ---------------------------------------------------------------------------
// Value types (shared with the record buffers of the data-access library).
enum ExprValueType : int32_t {
    EXPR_NUMBER = 0,   // 8-byte IEEE double
    EXPR_TEXT = 1,     // NUL-terminated text of the system code page
    EXPR_DATE = 2,     // unsigned 32-bit day number, day 1 = 1 January of year 1
    EXPR_TIME = 3,     // unsigned 32-bit hundredths of a second since midnight
    EXPR_LONGTEXT = 4, // text without a fixed size (memo)
    EXPR_BOOL = 5,     // 16-bit word, nonzero = true
};

#define EXPR_BLANK_DATE 0xFFFFFFFFu // the blank date (all bits set)
#define EXPR_DAY_TICKS 8640000u     // hundredths of a second in 24 hours

// Status codes of the library.
#define EXPR_OK 0
#define EXPR_ERR_NOMEM (-1000)
#define EXPR_ERR_NOTOFFERED (-3001)
#define EXPR_ERR_FULL (-2000)      // code buffer, string pool or slots full
#define EXPR_ERR_ARGCOUNT (-2001)  // wrong number of arguments
#define EXPR_ERR_SYNTAX (-2002)    // syntax error, or damaged stored code
#define EXPR_ERR_FIELD (-2004)     // field not resolved / not fetched
#define EXPR_ERR_STACK (-2005)     // value stack full
#define EXPR_ERR_NOSUMMARY (-2006) // summary function not allowed here
#define EXPR_ERR_NOFUNC (-2008)    // no function of that name
#define EXPR_ERR_SUMFIELD (-2009)  // field outside the summary's argument
#define EXPR_ERR_NORESOURCE (-2010)
#define EXPR_ERR_TWOSUMMARIES (-2011)
#define EXPR_ERR_FIELDTYPE (-1038) // exprType: field type above 5
#define EXPR_MSG_OPEN_TEXT 33010   // a single-quoted text not closed
#define EXPR_MSG_OPEN_NAME 33011   // a double-quoted name not closed
#define EXPR_MSG_OPEN_PAREN 33012  // syntax error with more "(" than ")"
#define EXPR_MSG_CLOSE_PAREN 33013 // syntax error with more ")" than "("

// ---------------------------------------------------------------------------
// ExprLocale: the process-wide block of language texts and international
// settings. ExprInit allocates it once; the data-access library and the main
// program read and write its fields directly.
#define EXPR_FUNCTION_COUNT 123 // function numbers 0 to 122

struct ExprLocale {
    const char *functionNames[EXPR_FUNCTION_COUNT + 1]; // name of function n; empty = none; first byte 1 = hidden
    int32_t functionInfo[EXPR_FUNCTION_COUNT];          // words of resource 25110 (not interpreted)
    const char *monthNames[13];                         // January first, then null
    const char *monthShortNames[13];
    const char *dayNames[8]; // Sunday first, then null
    const char *dayShortNames[8];
    const char *ordinalTexts[5]; // first to fourth, then null
    const char *ordinalShortTexts[5];
    const char *keywordTexts[4]; // AND, NOT, OR, then null
    char overflowText[10];
    char minusText[10];
    char billionsWord[10];
    char millionsWord[10];
    char thousandsWord[10];
    char hundredsWord[10];
    char tenthWord[8];
    char tenthsWord[16];
    char hundredthWord[16];
    char hundredthsWord[16];
    char thousandthWord[16];
    char thousandthsWord[16];
    char zeroWord[8];
    char joinWord[8];
    const char *numberWords[100]; // words for 0 to 99
    int32_t scaleWordsFlag;
    uint32_t soundsLikeRuleCount;
    char **soundsLikeRules;   // soundsLikeRuleCount texts, upper-cased
    uint8_t *soundsLikeCodes; // soundsLikeRuleCount code letters
    char thousandsSeparator;
    char decimalSeparator;
    char listSeparator;
    int32_t time24Hour; // 0 = 12-hour clock with AM/PM texts
    char timeSeparator;
    char amText[9];
    char pmText[9];
    int32_t hourLeadingZero;
    int32_t monthLeadingZero;
    int32_t dayLeadingZero;
    int32_t yearFlag;  // always 1: four-digit years
    int32_t dateOrder; // 0 month-day-year, 1 day-month-year, 2 year-month-day
    char dateSeparator;
    char trueText[15];
    char falseText[15];
    int32_t trueTextLength;
    int32_t falseTextLength;
    const int32_t *argCountTable;    // argument count per function number, -1 = any
    const int32_t *summarySizeTable; // summary area bytes per function number
    uint8_t bitCountTable[256];      // 1-bits of each byte value
    char currencySymbol[6];
    const char *pictureLetters; // the 19 date-picture letters in ExprHostHooks
    HMODULE resourceLibrary;
};

// The three hooks the host supplies for evaluation, then the letters users
// type in date pictures.
typedef int32_t (*RecordTestHook)(void *context);
typedef int32_t (*TableLinkHook)(uint16_t table, uint32_t fieldId, uint16_t *fieldTable);
typedef const uint8_t *(*CalcFieldCodeHook)(uint32_t fieldId, void *context);

struct ExprHostHooks {
    RecordTestHook recordTest;
    TableLinkHook tableLink;
    CalcFieldCodeHook calcFieldCode;
    char pictureLetters[19];
};

// ---------------------------------------------------------------------------
// Library start and end.

// Starts the library: allocates the scratch areas and the locale block, loads
// the language resource library "EXPRES" + language + ".DLL" and takes string
// 416/417 and resource 26996 (type 500) from the caller's module. Returns 0,
// -1000 (no memory, or resource 26996 missing), -2010 (resource 25110 missing
// or no resource library found). Both outputs are always written: null on
// failure.
KSTREXPR_API int32_t ExprInit(HMODULE module, ExprLocale **localeOut, ExprHostHooks **hooksOut, int32_t reserved,
                              const char *language);
KSTREXPR_API int32_t ExprExit(void);

// Memory blocks handed from one library to another. The "Fixed" kinds keep
// their platform handle in a header of their own in front of the block.
KSTREXPR_API void *dallocGFixed(uint32_t size);
KSTREXPR_API int32_t dfreeGFixed(void *block);
KSTREXPR_API int32_t dreallocGFixed(void **block, uint32_t size);
KSTREXPR_API void *dallocFixed(uint32_t size);
KSTREXPR_API int32_t dfreeFixed(void *block);
KSTREXPR_API int32_t dallocG(HGLOBAL *handle, void **address, uint32_t size);
KSTREXPR_API int32_t dfreeG(HGLOBAL handle);
KSTREXPR_API int32_t dalloc(HLOCAL *handle, void **address, uint32_t size);
KSTREXPR_API int32_t dfree(HLOCAL handle);

// ---------------------------------------------------------------------------
// Compilation.

// Resolves a field name: table is null when the text named the field alone;
// a double-quoted name arrives with its quotes. Returns 0 after filling the
// FieldID, the type (0..5), the size and the case flag (nonzero: the field's
// text compares with case).
typedef int32_t (*FieldNameCallback)(const char *table, const char *field, uint32_t *fieldId, int32_t *type,
                                     int32_t *size, int32_t *caseFlag, void *context);

// Compiles a formula. codeLength: in, the buffer's capacity; out, the code's
// length. summarySize: null when summary functions are not allowed, else out
// the summary area size. parsedLength: always written. Returns 0 or a status
// above (33010 to 33013 included).
KSTREXPR_API int32_t exprParse(const char *text, int32_t *codeLength, uint8_t *code, FieldNameCallback fieldCallback,
                               int32_t *summarySize, int32_t *parsedLength, void *context);

// Checks stored code (from a document, a find block, a key expression) before
// it is evaluated, typed or walked: every instruction lies inside size bytes,
// the code ends with the end opcode, every operator finds its operands and the
// end finds exactly one value. Returns 0 and the code's length, or -2002.
KSTREXPR_API int32_t exprCheckCode(const uint8_t *code, uint32_t size, uint32_t *codeLength);

// ---------------------------------------------------------------------------
// Evaluation.

// Fetches one field's value. value leads, by the field's type, to: the
// entry's 8/4/4/2-byte value (number, date, time, true/false); a char* that
// points at a fresh buffer of size characters, which the callback fills or
// points at a text of its own (text); an ExprLongText record (long text).
typedef int32_t (*FieldValueCallback)(uint32_t fieldId, void **value, int32_t *blank, void *context);

struct ExprLongText {
    const char *text;
    uint32_t length;
};

// The size of a value of a fixed-size type in a record buffer or on the
// stack: 8 for a number, 2 for true/false, 4 for a date or a time.
inline uint32_t exprFixedSize(int32_t type) { return type == EXPR_NUMBER ? 8 : type == EXPR_BOOL ? 2 : 4; }

// Hands one field's value over from a FieldValueCallback: data is the value
// in its record-buffer form (the value types are the field types), null when
// the field is blank. A text is pointed to (the empty text when blank); a
// number, date, time or true/false value is copied into the entry *value
// leads to, and nothing is copied when blank. Returns false for the types it
// does not hand over (memos and long texts): the caller decides those.
inline bool exprPutFieldValue(int32_t type, const void *data, void **value) {
    static const char kEmptyText[1] = {0};
    switch (type) {
    case EXPR_TEXT:
        *value = const_cast<void *>(data ? data : kEmptyText);
        return true;
    case EXPR_NUMBER:
    case EXPR_DATE:
    case EXPR_TIME:
    case EXPR_BOOL:
        if (data)
            std::memcpy(*value, data, exprFixedSize(type));
        return true;
    default:
        return false;
    }
}

struct ExprResult {
    int32_t size;      // 8 number, text length, 4 date/time, 2 true/false, 0 blank
    int32_t type;      // value type of the result
    const void *value; // valid until the next call into the library
    int32_t blank;     // nonzero = blank result
};

KSTREXPR_API int32_t exprEval(const uint8_t *code, ExprResult *result, FieldValueCallback fieldCallback,
                              void *summaryArea, void *context);

// Result type and byte size of compiled code, without a record. Returns 0,
// -1038 (field type above 5), -2005 (stack overflow), -2002 (damaged code).
KSTREXPR_API int32_t exprType(const uint8_t *code, int32_t *type, int32_t *size);

// ---------------------------------------------------------------------------
// Values and value conversion.

struct ValueDesc {
    int32_t type;     // value type
    int32_t size;     // text: characters; number from text: integer width
    int32_t decimals; // number: decimals; -1 floating (15 decimals); 64 second floating marker
};

struct ExprBoolTexts {
    const char *trueText;
    const char *falseText;
    int32_t trueTextLength;
    int32_t falseTextLength;
};

KSTREXPR_API uint32_t toDate(uint32_t year, uint32_t month, uint32_t day);
KSTREXPR_API int32_t convDate(uint32_t date, uint32_t *year, uint32_t *month, uint32_t *day);
KSTREXPR_API uint32_t toTime(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t hundredths);
KSTREXPR_API uint32_t convTime(uint32_t time, uint32_t *hours, uint32_t *minutes, uint32_t *seconds,
                               uint32_t *hundredths);
// The parsing routines write a zero byte into the text while they work and
// put the character back before they return.
KSTREXPR_API uint32_t atodate(char *text, int32_t *error);
KSTREXPR_API void datetoa(uint32_t date, int32_t size, char *out, int32_t *error, int32_t fourDigitYear);
KSTREXPR_API uint32_t atotime(char *text, int32_t *error);
KSTREXPR_API void timetoa(uint32_t time, int32_t size, int32_t detail, char *out, int32_t *error);
KSTREXPR_API double atodouble(char *text, int32_t size, int32_t decimals, int32_t *error);
KSTREXPR_API void doubletoa(double value, int32_t size, char *out);
KSTREXPR_API int32_t atobool(char *text);
KSTREXPR_API char *booltoa(int32_t value, char *out, int32_t size);
KSTREXPR_API uint32_t atoword(const char *text, int32_t length);
KSTREXPR_API uint32_t atodword(const char *text, int32_t length);
// Converts between any two value types; returns 0 always, failures through
// error. A text source is NUL-terminated; a text target receives size + 1
// bytes, a long-text target the whole text (the caller's buffer must hold it).
KSTREXPR_API int32_t ConvertVal(const ValueDesc *source, int32_t sourceBlank, const void *sourceValue,
                                const ValueDesc *target, int32_t *error, void *targetValue);
KSTREXPR_API int32_t InitConvert(void);
KSTREXPR_API int32_t exprGetValue(int32_t kind, ExprBoolTexts *out);

// Callbacks of the walkers (kstrexpr/code.h) that key expressions use too.
// Called for every field reference with its operands (type byte, then the
// 32-bit FieldID, then the 16-bit size; little-endian); a nonzero result ends
// the walk and is returned.
typedef int32_t (*ExprFieldCallback)(uint8_t *operands, void *value);
// Called for each field reference until one sets *flag nonzero (the field
// compares text with case).
typedef void (*ExprCaseCallback)(uint32_t fieldId, int32_t *flag, void *value);

// The rest of the library: walkers, display and summaries; text helpers,
// pictures and sounds-like keys; key expressions and key buffers.
#include "kstrexpr/code.h" // IWYU pragma: export
#include "kstrexpr/key.h"  // IWYU pragma: export
#include "kstrexpr/text.h" // IWYU pragma: export
