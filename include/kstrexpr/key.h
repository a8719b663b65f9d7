// KSTREXPR: key expressions and key buffers.
//
// A sort order, an index key or a find key is a list of expressions, each
// with a direction: a KeyExpression, one movable global-memory block whose
// bytes are its stored form (little-endian):
//   0   4  the block's own global-memory handle (meaningless when stored)
//   4   4  total size of the block
//   8   2  reserved word, carried unchanged
//   10  4  part count
//   14  20 per part: code offset (from the block start), value type, value
//          size, code length, direction (0 descending, else ascending)
//   ... code area: the ExprCode of each part
// The older stored layout (16-bit fields: handle word, size, reserved, count,
// then 10-byte parts) is read by exprConvertS_From302 / exprLoadS302 and
// written by SortExprToSortExpr3.
//
// A KeyBuffer holds one record's key: per part a flag byte (0x80 blank) and
// exactly the part's value size in bytes (number: double; text: characters,
// NUL, zeros; date, time: 32-bit; true/false: 16-bit).
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/code.h"

struct KeyExpression; // the block's first byte; read through the functions here

#define KEY_BLANK_FLAG 0x80

KSTREXPR_API int32_t exprCreateS(KeyExpression **out);
KSTREXPR_API int32_t exprAddS(const uint8_t *code, int32_t codeLength, int32_t type, int32_t size, int32_t direction,
                              KeyExpression **expr);
// Inserts a part before index (beyond the count: appends). -2008 for value
// type 4; -1000 when the block cannot grow (the expression stays as it was).
KSTREXPR_API int32_t exprInsPartS(KeyExpression **expr, int32_t index, const uint8_t *code, int32_t codeLength,
                                  int32_t type, int32_t size, int32_t direction);
// Removes part index; -2008 for an index outside the part count.
KSTREXPR_API int32_t exprDelPartS(KeyExpression *expr, int32_t index);
KSTREXPR_API int32_t exprDelS(KeyExpression *expr);
KSTREXPR_API int32_t exprSizeS(const KeyExpression *expr);
KSTREXPR_API int32_t exprIsBlankS(const KeyExpression *expr, const uint8_t *key);
KSTREXPR_API int32_t exprCmpS(const KeyExpression *a, const KeyExpression *b);
// Evaluates every part into the library's key buffer (valid until the next
// call); a text longer than its part is cut to the part's size.
KSTREXPR_API int32_t exprEvalS(const KeyExpression *expr, FieldValueCallback callback, void *data, uint8_t **key);
KSTREXPR_API int32_t exprCmpValS(const uint8_t *a, const uint8_t *b, const KeyExpression *expr);
KSTREXPR_API int32_t CmpValues(const uint8_t *a, const uint8_t *b, int32_t type, int32_t caseSensitive);
KSTREXPR_API int32_t CmpValues2(const uint8_t *a, int32_t aNull, const uint8_t *b, int32_t bNull, int32_t type,
                                int32_t caseSensitive);
KSTREXPR_API int32_t exprConvertValS(const uint8_t *source, uint8_t *dest, const KeyExpression *sourceExpr,
                                     const KeyExpression *destExpr);
KSTREXPR_API int32_t exprSetCaseS(KeyExpression **expr, ExprCaseCallback callback, void *value);
KSTREXPR_API int32_t exprFindFldS(KeyExpression *expr, ExprFieldCallback callback, void *data);
KSTREXPR_API int32_t exprUsesFldS(const KeyExpression *expr, uint32_t fieldId);
// The parts evaluable on one table (0xAAAA: a copy of all). map (optional)
// receives a 255-byte block (dfreeGFixed) with byte t - 1 set for each table
// t a foreign field reached, or null.
KSTREXPR_API int32_t exprExtractS(const KeyExpression *expr, uint16_t table, KeyExpression **out, uint8_t **map,
                                  void *join);
KSTREXPR_API int32_t GetSortField(const KeyExpression *expr, uint32_t *fieldId, int32_t *direction, int32_t index);
// Keys made from field values without running the parts' code. A part
// reads its field as it stands when its code is a lone field reference (a
// case mark aside) of the part's own type and the value fills the part
// unconverted: a text part with room for a character, or a number, date,
// time or true/false part of that type's size. exprEvalS stores such a
// field's value unchanged, so whoever holds the values makes the same key
// bytes through exprStoreFieldPartS.
struct ExprFieldPart {
    uint32_t fieldId; // as the code names it
    int32_t type;     // the part's value type (the field's must match it)
    uint32_t size;    // value bytes after the flag byte
};
// Every part's field when each part reads its field as it stands: 0 with
// *count parts in parts (room for `room`), else EXPR_ERR_NOTOFFERED (some
// part runs code, or more parts than room).
KSTREXPR_API int32_t exprFieldPartsS(const KeyExpression *expr, ExprFieldPart *parts, uint32_t room, uint32_t *count);
// Stores a field's value (its record-buffer form; null when blank) as the
// part's flag byte and size value bytes at `at`, byte for byte what
// exprEvalS stores: an empty text is blank, a longer one is cut to the part.
KSTREXPR_API void exprStoreFieldPartS(const ExprFieldPart *part, const uint8_t *value, uint8_t *at);
// The older layout as a new dallocGFixed block; null without parts, without
// memory, or when a field does not fit its 16 bits.
KSTREXPR_API void *SortExprToSortExpr3(const KeyExpression *expr);
KSTREXPR_API KeyExpression *exprConvertS_From302(const void *old);
KSTREXPR_API int32_t jpncmp(void);

// Stored bytes: the block's size and bytes for writing; reading checks every
// field and every part's code and makes a new block. 0, -2002 for damaged
// bytes, -1000 without memory.
KSTREXPR_API uint32_t exprBlockSizeS(const KeyExpression *expr);
KSTREXPR_API int32_t exprLoadS(const uint8_t *bytes, uint32_t size, KeyExpression **out);
KSTREXPR_API int32_t exprLoadS302(const uint8_t *bytes, uint32_t size, KeyExpression **out);
// Part accessors (count, and each part's fields).
KSTREXPR_API uint32_t exprPartCountS(const KeyExpression *expr);
KSTREXPR_API int32_t exprPartS(const KeyExpression *expr, uint32_t index, const uint8_t **code, int32_t *codeLength,
                               int32_t *type, int32_t *size, int32_t *direction);
// Whether two keys lay out their values differently (part count, a part's
// type or size), so that a value of one must be converted to serve the
// other: 1 differ, 0 alike.
KSTREXPR_API int32_t exprLayoutsDifferS(const KeyExpression *a, const KeyExpression *b);
