// The interpreter's own values: counted texts, arrays and object
// references, and the value that holds one of them or a number.
//
// A Value copies by counting (texts, arrays, objects); an array is copied
// element by element only where the language assigns one (CopyArray). Every
// object reference the interpreter holds is one ObjRef: made when the object
// reaches the interpreter (the class gets ZS_MSG_ADD_REF), dropped with its
// last Value (the class gets ZS_MSG_DROP_REF), so the two messages balance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zscript/host.h"
#include "zscript/value.h"

struct ZsString {
    uint32_t refs;
    uint32_t length;
    char data[1]; // length bytes and a terminating zero
};

namespace zs {

class Engine;
struct ClassRec;
struct Value;

// Internal type words beside the public ones (value.h).
enum : uint16_t {
    kTypeRef = ZS_TYPE_BYREF, // a parameter slot passed by reference: ref
    kTypeIter = 0x0F01,       // a For Each loop's state: iter
};

// A counted reference to a host object.
struct ObjRef {
    uint32_t refs;
    void *object;
    const ZsClassId *class_id;
    const ClassRec *cls; // null when the class is not registered
    Engine *engine;
};

// The state of a For Each loop: over an array's elements, or over a
// collection object through the enumeration messages (ended with
// ZS_MSG_ENUM_END when the loop ends or is left).
struct Iter {
    uint32_t refs;
    bool over_object;
    bool active;
    int32_t pos;
    ZsArray *array; // counted
    ObjRef *object; // counted
};

struct Value {
    uint16_t type = ZS_TYPE_EMPTY;
    union {
        uint64_t bits; // what copies and moves carry
        int16_t i;
        int32_t l;
        float f;
        double d;
        ZsString *s;
        ZsArray *a;
        ObjRef *o;
        Value *ref;
        Iter *iter;
    };

    Value() : bits(0) {}
    ~Value() { Reset(); }
    Value(const Value &other) : type(other.type), bits(other.bits) { Retain(); }
    Value(Value &&other) noexcept : type(other.type), bits(other.bits) {
        other.type = ZS_TYPE_EMPTY;
        other.bits = 0;
    }
    Value &operator=(const Value &other) {
        if (this != &other) {
            Value copy(other);
            *this = static_cast<Value &&>(copy);
        }
        return *this;
    }
    Value &operator=(Value &&other) noexcept {
        if (this != &other) {
            Value old(static_cast<Value &&>(*this));
            type = other.type;
            bits = other.bits;
            other.type = ZS_TYPE_EMPTY;
            other.bits = 0;
        }
        return *this;
    }

    void Reset();
    void Retain();

    bool IsArray() const { return (type & ZS_TYPE_ARRAY) != 0; }
    bool IsObject() const { return type == ZS_TYPE_OBJECT; }
    bool IsString() const { return type == ZS_TYPE_STRING; }
    bool IsNumeric() const {
        return type == ZS_TYPE_INTEGER || type == ZS_TYPE_LONG || type == ZS_TYPE_SINGLE || type == ZS_TYPE_DOUBLE ||
               type == ZS_TYPE_DATE || type == ZS_TYPE_BOOLEAN;
    }

    static Value Integer(int16_t v) {
        Value r;
        r.type = ZS_TYPE_INTEGER;
        r.i = v;
        return r;
    }
    static Value Long(int32_t v) {
        Value r;
        r.type = ZS_TYPE_LONG;
        r.l = v;
        return r;
    }
    static Value Single(float v) {
        Value r;
        r.type = ZS_TYPE_SINGLE;
        r.f = v;
        return r;
    }
    static Value Double(double v) {
        Value r;
        r.type = ZS_TYPE_DOUBLE;
        r.d = v;
        return r;
    }
    static Value Date(double v) {
        Value r;
        r.type = ZS_TYPE_DATE;
        r.d = v;
        return r;
    }
    static Value Boolean(bool v) {
        Value r;
        r.type = ZS_TYPE_BOOLEAN;
        r.i = v ? -1 : 0;
        return r;
    }
    // Truth values of comparisons and True/False are Integers -1 and 0.
    static Value Truth(bool v) { return Integer(v ? -1 : 0); }
    static Value Null() {
        Value r;
        r.type = ZS_TYPE_NULL;
        return r;
    }
    static Value Missing() {
        Value r;
        r.type = ZS_TYPE_OMITTED;
        return r;
    }
    static Value Nothing() {
        Value r;
        r.type = ZS_TYPE_OBJECT;
        r.o = nullptr;
        return r;
    }
    // Takes over the count of s (which must not be null).
    static Value AdoptString(ZsString *s) {
        Value r;
        r.type = ZS_TYPE_STRING;
        r.s = s;
        return r;
    }
    // Takes over the count of a.
    static Value AdoptArray(ZsArray *a);
    // Takes over the count of o (null: Nothing).
    static Value AdoptObject(ObjRef *o) {
        Value r;
        r.type = ZS_TYPE_OBJECT;
        r.o = o;
        return r;
    }
};

// Texts. NewString answers null when length is above limit.
ZsString *NewString(const char *bytes, uint32_t length, uint32_t limit);
inline std::string_view View(const ZsString *s) {
    return s ? std::string_view(s->data, s->length) : std::string_view();
}
// The empty text (a new count each time).
ZsString *EmptyString();

// Arrays. NewArray answers null on bad bounds, more than limit elements
// (*too_large then tells which) or beyond the values' total cap
// (*no_memory, when given).
ZsArray *NewArray(uint16_t element_type, uint16_t dims, const int32_t *lower, const int32_t *upper, uint32_t limit,
                  bool *too_large, bool *no_memory = nullptr);
// An element copy of a for assignment, arrays held in its elements copied
// too. The copy may hold at most max_elements elements in all (nested
// arrays' included) and nest at most max_depth arrays deep: beyond either
// (or out of memory) it is null and *status tells ZS_ERR_ARRAY_TOO_LARGE,
// ZS_ERR_NESTING_TOO_DEEP or ZS_ERR_OUT_OF_MEMORY. Stores copy arrays, so no
// array a script builds is much larger or deeper than these limits.
ZsArray *CopyArray(const ZsArray *a, uint64_t max_elements, uint32_t max_depth, int32_t *status);
// The flat index of the element at indexes (count of them), or -1 when out of
// range or of the wrong number of dimensions.
int64_t ElementIndex(const ZsArray *a, const int32_t *indexes, uint32_t count);

// The default value of a declared type (a type word without flags; 0 or
// ZS_TYPE_VARIANT: Empty).
Value DefaultOf(uint16_t type);

} // namespace zs

struct ZsArray {
    uint32_t refs;
    uint16_t element_type; // a type word without flags
    uint16_t dims;         // 1 or 2
    int32_t lower[2];
    int32_t upper[2];
    std::vector<zs::Value> elements; // the first index varies fastest
};
