// The value cell that the interpreter and its hosts exchange, its type
// words, texts and arrays.
//
// A cell is what an argument, a result, a property value or a context object
// travels in between the interpreter and the program, the runtime modules and
// script extensions. Its members have native widths and names; callers read
// and write them by name, never by offset.
//
// Ownership. A text (ZsString) or an array (ZsArray) in a cell is counted:
// whoever puts one into a cell it hands over gives up its count with it,
// whoever receives a cell owns what is in it. The interpreter's cells handed
// to a host call (arguments) stay the interpreter's: the host reads them, and
// may replace a by-reference target or the result cell, in which case what
// it puts there becomes the interpreter's. Objects in cells are not counted
// by the cell: the interpreter tells the object's class with its reference
// messages (host.h) when it keeps or lets go of one.
//
// Threads: texts, arrays and cells belong to the thread that runs scripts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/api.h"

// ---- Type words ---------------------------------------------------------------

// The low byte carries the type; 0x80 in the low byte marks an optional
// argument that was not given; 0x2000 an array of the type; 0x4000 a
// reference to a cell of the type (the callee may store through it).
enum : uint16_t {
    ZS_TYPE_EMPTY = 0,
    ZS_TYPE_NULL = 1,
    ZS_TYPE_INTEGER = 2, // 16-bit signed; truth values are -1 and 0
    ZS_TYPE_LONG = 3,    // 32-bit signed
    ZS_TYPE_SINGLE = 4,
    ZS_TYPE_DOUBLE = 5,
    ZS_TYPE_DATE = 7, // days since 30 December 1899, the fraction the time of day
    ZS_TYPE_STRING = 8,
    ZS_TYPE_ERROR = 10,
    ZS_TYPE_BOOLEAN = 11, // -1 or 0 in the 16-bit member
    ZS_TYPE_VARIANT = 12, // element type of an array of any values
    ZS_TYPE_OBJECT = 32,  // object reference: object and class identifier
    ZS_TYPE_OMITTED = 0x80,
    ZS_TYPE_CONSTANT = 259,      // a named constant carried as a 32-bit number
    ZS_TYPE_CONSTANT_NAME = 264, // a text naming a constant
    ZS_TYPE_ARRAY = 0x2000,
    ZS_TYPE_BYREF = 0x4000,
};

// A class identifier: 16 bytes, as class-identifier tables hold them.
struct ZsClassId {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

struct ZsString; // a counted text (code page 1252 bytes, zero-terminated)
struct ZsArray;  // a counted array of one or two dimensions

struct ZsValue {
    union {
        int16_t integer;    // ZS_TYPE_INTEGER, ZS_TYPE_BOOLEAN
        int32_t long_value; // ZS_TYPE_LONG, ZS_TYPE_CONSTANT, ZS_TYPE_ERROR
        float single;       // ZS_TYPE_SINGLE
        double number;      // ZS_TYPE_DOUBLE, ZS_TYPE_DATE
        ZsString *text;     // ZS_TYPE_STRING, ZS_TYPE_CONSTANT_NAME
        void *object;       // ZS_TYPE_OBJECT (null: Nothing)
        ZsArray *array;     // ZS_TYPE_ARRAY | element type
        ZsValue *target;    // ZS_TYPE_BYREF | type of the target cell
    } value;
    const ZsClassId *class_id; // ZS_TYPE_OBJECT: the object's class identifier
    uint16_t type;             // type word
};

// ---- Texts --------------------------------------------------------------------

// A new text of length bytes (-1: up to the terminating zero); null when text
// is null or the text would be longer than the interpreter's limit. The
// caller owns the one count.
KST_API ZsString *ZsStringCreate(const char *text, int32_t length);
// One more count / one count less (the last frees it). Null is ignored.
KST_API void ZsStringAddRef(ZsString *s);
KST_API void ZsStringRelease(ZsString *s);
// The bytes (zero-terminated; a text may hold zero bytes too) and length.
KST_API const char *ZsStringText(const ZsString *s);
KST_API uint32_t ZsStringLength(const ZsString *s);

// ---- Arrays -------------------------------------------------------------------

// A new array of element_type (a type word without flags; ZS_TYPE_VARIANT for
// any values) with dims (1 or 2) dimensions, bounds given as lower and upper
// bound per dimension. Elements start empty (0, "" or Nothing by type). Null
// on bad bounds or more elements than the interpreter's limit.
KST_API ZsArray *ZsArrayCreate(uint16_t element_type, uint16_t dims, const int32_t *lower, const int32_t *upper);
KST_API void ZsArrayAddRef(ZsArray *a);
KST_API void ZsArrayRelease(ZsArray *a);
// The shape: number of dimensions, and the bounds of dimension dim (0-based).
KST_API uint16_t ZsArrayDims(const ZsArray *a);
KST_API int32_t ZsArrayLowerBound(const ZsArray *a, uint16_t dim);
KST_API int32_t ZsArrayUpperBound(const ZsArray *a, uint16_t dim);
KST_API uint16_t ZsArrayElementType(const ZsArray *a);
// Reads the element at the given indexes (one per dimension) into out (a
// cell the caller then owns; release it with ZsValueClear), or stores a copy
// of in there, converted to the element type. 0, or 9 (subscript out of
// range) / 13 (type mismatch).
KST_API int32_t ZsArrayGet(const ZsArray *a, const int32_t *indexes, ZsValue *out);
KST_API int32_t ZsArraySet(ZsArray *a, const int32_t *indexes, const ZsValue *in);

// ---- Cells --------------------------------------------------------------------

// Releases what a cell owns (a text or an array) and makes it empty.
KST_API void ZsValueClear(ZsValue *v);
