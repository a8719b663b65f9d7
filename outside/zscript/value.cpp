// Counted texts and arrays, the Value's counting, and the public text, array
// and cell calls (zscript/value.h).
#include "outside/zscript/value.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "outside/zscript/convert.h"
#include "outside/zscript/objects.h"
#include "zscript/engine.h"

namespace zs {

void Value::Retain() {
    if (type == ZS_TYPE_STRING || type == ZS_TYPE_CONSTANT_NAME) {
        if (s)
            ++s->refs;
    } else if (type == ZS_TYPE_OBJECT) {
        if (o)
            ++o->refs;
    } else if (type == kTypeIter) {
        ++iter->refs;
    } else if (IsArray()) {
        if (a)
            ++a->refs;
    }
}

void Value::Reset() {
    // Release after clearing this value: releasing an object or an array may
    // reach code that looks at this value again.
    uint16_t t = type;
    union {
        uint64_t bits;
        ZsString *s;
        ObjRef *o;
        Iter *iter;
        ZsArray *a;
    } old;
    old.bits = bits;
    type = ZS_TYPE_EMPTY;
    bits = 0;
    if (t == ZS_TYPE_STRING || t == ZS_TYPE_CONSTANT_NAME) {
        ZsStringRelease(old.s);
    } else if (t == ZS_TYPE_OBJECT) {
        if (old.o)
            ReleaseObject(old.o);
    } else if (t == kTypeIter) {
        ReleaseIter(old.iter);
    } else if (t & ZS_TYPE_ARRAY) {
        ZsArrayRelease(old.a);
    }
}

Value Value::AdoptArray(ZsArray *a) {
    Value r;
    r.type = static_cast<uint16_t>(ZS_TYPE_ARRAY | a->element_type);
    r.a = a;
    return r;
}

namespace {

// The bytes of every text and array alive, against the process's cap.
std::atomic<uint64_t> g_valueBytes{0};
std::atomic<uint64_t> g_valueCap{ZS_LIMIT_VALUE_BYTES};

bool ReserveValueBytes(uint64_t n) {
    uint64_t held = g_valueBytes.load();
    do {
        if (n > g_valueCap.load() || held > g_valueCap.load() - n)
            return false;
    } while (!g_valueBytes.compare_exchange_weak(held, held + n));
    return true;
}

void ReleaseValueBytes(uint64_t n) { g_valueBytes.fetch_sub(n); }

uint64_t StringBytes(uint32_t length) { return offsetof(ZsString, data) + uint64_t(length) + 1; }

} // namespace

ZsString *NewString(const char *bytes, uint32_t length, uint32_t limit) {
    if (length > limit || !ReserveValueBytes(StringBytes(length)))
        return nullptr;
    auto *s = static_cast<ZsString *>(std::malloc(offsetof(ZsString, data) + size_t(length) + 1));
    if (!s) {
        ReleaseValueBytes(StringBytes(length));
        return nullptr;
    }
    s->refs = 1;
    s->length = length;
    if (length)
        std::memcpy(s->data, bytes, length);
    s->data[length] = '\0';
    return s;
}

ZsString *EmptyString() { return NewString("", 0, 0); }

Value DefaultOf(uint16_t type) {
    switch (type) {
    case ZS_TYPE_INTEGER:
        return Value::Integer(0);
    case ZS_TYPE_LONG:
        return Value::Long(0);
    case ZS_TYPE_SINGLE:
        return Value::Single(0);
    case ZS_TYPE_DOUBLE:
        return Value::Double(0);
    case ZS_TYPE_DATE:
        return Value::Date(0);
    case ZS_TYPE_BOOLEAN:
        return Value::Boolean(false);
    case ZS_TYPE_STRING: {
        ZsString *s = EmptyString();
        return s ? Value::AdoptString(s) : Value();
    }
    case ZS_TYPE_OBJECT:
        return Value::Nothing();
    default:
        return Value();
    }
}

ZsArray *NewArray(uint16_t element_type, uint16_t dims, const int32_t *lower, const int32_t *upper, uint32_t limit,
                  bool *too_large, bool *no_memory) {
    *too_large = false;
    if (no_memory)
        *no_memory = false;
    if (dims < 1 || dims > 2)
        return nullptr;
    uint64_t count = 1;
    for (uint16_t d = 0; d < dims; ++d) {
        if (upper[d] < lower[d])
            return nullptr;
        count *= uint64_t(int64_t(upper[d]) - lower[d] + 1);
        if (count > limit) {
            *too_large = true;
            return nullptr;
        }
    }
    if (!ReserveValueBytes(count * sizeof(Value))) {
        if (no_memory)
            *no_memory = true;
        return nullptr;
    }
    auto *a = new (std::nothrow) ZsArray;
    if (!a) {
        ReleaseValueBytes(count * sizeof(Value));
        return nullptr;
    }
    a->refs = 1;
    a->element_type = element_type;
    a->dims = dims;
    for (uint16_t d = 0; d < 2; ++d) {
        a->lower[d] = d < dims ? lower[d] : 0;
        a->upper[d] = d < dims ? upper[d] : 0;
    }
    Value init = DefaultOf(element_type);
    a->elements.assign(static_cast<size_t>(count), init);
    return a;
}

namespace {

ZsArray *CopyLevel(const ZsArray *a, uint64_t *elements_left, uint32_t depth_left, int32_t *status) {
    if (depth_left == 0) {
        *status = ZS_ERR_NESTING_TOO_DEEP;
        return nullptr;
    }
    if (a->elements.size() > *elements_left) {
        *status = ZS_ERR_ARRAY_TOO_LARGE;
        return nullptr;
    }
    *elements_left -= a->elements.size();
    if (!ReserveValueBytes(a->elements.size() * sizeof(Value))) {
        *status = ZS_ERR_OUT_OF_MEMORY;
        return nullptr;
    }
    auto *c = new (std::nothrow) ZsArray;
    if (!c) {
        ReleaseValueBytes(a->elements.size() * sizeof(Value));
        *status = ZS_ERR_OUT_OF_MEMORY;
        return nullptr;
    }
    c->refs = 1;
    c->element_type = a->element_type;
    c->dims = a->dims;
    std::memcpy(c->lower, a->lower, sizeof c->lower);
    std::memcpy(c->upper, a->upper, sizeof c->upper);
    c->elements = a->elements;
    for (Value &e : c->elements) {
        if (e.IsArray() && e.a) {
            ZsArray *inner = CopyLevel(e.a, elements_left, depth_left - 1, status);
            if (!inner) {
                ZsArrayRelease(c);
                return nullptr;
            }
            e = Value::AdoptArray(inner);
        }
    }
    return c;
}

} // namespace

ZsArray *CopyArray(const ZsArray *a, uint64_t max_elements, uint32_t max_depth, int32_t *status) {
    uint64_t left = max_elements;
    *status = 0;
    return CopyLevel(a, &left, max_depth, status);
}

int64_t ElementIndex(const ZsArray *a, const int32_t *indexes, uint32_t count) {
    if (count != a->dims)
        return -1;
    int64_t flat = 0;
    int64_t stride = 1;
    for (uint32_t d = 0; d < count; ++d) {
        if (indexes[d] < a->lower[d] || indexes[d] > a->upper[d])
            return -1;
        flat += (int64_t(indexes[d]) - a->lower[d]) * stride;
        stride *= int64_t(a->upper[d]) - a->lower[d] + 1;
    }
    return flat;
}

} // namespace zs

using zs::Value;

KST_API ZsString *ZsStringCreate(const char *text, int32_t length) {
    if (!text)
        return nullptr;
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (n > ZS_LIMIT_STRING_BYTES)
        return nullptr;
    return zs::NewString(text, static_cast<uint32_t>(n), ZS_LIMIT_STRING_BYTES);
}

KST_API void ZsStringAddRef(ZsString *s) {
    if (s)
        ++s->refs;
}

KST_API void ZsStringRelease(ZsString *s) {
    if (s && --s->refs == 0) {
        zs::ReleaseValueBytes(zs::StringBytes(s->length));
        std::free(s);
    }
}

KST_API void ZsSetValueMemoryCap(uint64_t bytes) { zs::g_valueCap.store(bytes); }

KST_API uint64_t ZsValueMemoryHeld() { return zs::g_valueBytes.load(); }

KST_API const char *ZsStringText(const ZsString *s) { return s ? s->data : ""; }

KST_API uint32_t ZsStringLength(const ZsString *s) { return s ? s->length : 0; }

KST_API ZsArray *ZsArrayCreate(uint16_t element_type, uint16_t dims, const int32_t *lower, const int32_t *upper) {
    if (!lower || !upper)
        return nullptr;
    bool too_large = false;
    return zs::NewArray(element_type, dims, lower, upper, ZS_LIMIT_ARRAY_ELEMENTS, &too_large);
}

KST_API void ZsArrayAddRef(ZsArray *a) {
    if (a)
        ++a->refs;
}

KST_API void ZsArrayRelease(ZsArray *a) {
    if (a && --a->refs == 0) {
        zs::ReleaseValueBytes(a->elements.size() * sizeof(Value));
        delete a;
    }
}

KST_API uint16_t ZsArrayDims(const ZsArray *a) { return a ? a->dims : 0; }

KST_API int32_t ZsArrayLowerBound(const ZsArray *a, uint16_t dim) { return a && dim < a->dims ? a->lower[dim] : 0; }

KST_API int32_t ZsArrayUpperBound(const ZsArray *a, uint16_t dim) { return a && dim < a->dims ? a->upper[dim] : -1; }

KST_API uint16_t ZsArrayElementType(const ZsArray *a) { return a ? a->element_type : 0; }

KST_API int32_t ZsArrayGet(const ZsArray *a, const int32_t *indexes, ZsValue *out) {
    if (!a || !indexes || !out)
        return ZS_ERR_INVALID_CALL;
    int64_t at = zs::ElementIndex(a, indexes, a->dims);
    if (at < 0)
        return ZS_ERR_SUBSCRIPT;
    return zs::ToCell(a->elements[static_cast<size_t>(at)], out);
}

KST_API int32_t ZsArraySet(ZsArray *a, const int32_t *indexes, const ZsValue *in) {
    if (!a || !indexes || !in)
        return ZS_ERR_INVALID_CALL;
    int64_t at = zs::ElementIndex(a, indexes, a->dims);
    if (at < 0)
        return ZS_ERR_SUBSCRIPT;
    Value v;
    if (int32_t e = zs::FromPlainCell(*in, &v))
        return e;
    if (int32_t e = zs::Coerce(a->element_type, ZS_LIMIT_STRING_BYTES, &v))
        return e;
    a->elements[static_cast<size_t>(at)] = static_cast<Value &&>(v);
    return 0;
}

KST_API void ZsValueClear(ZsValue *v) {
    if (!v)
        return;
    uint16_t t = v->type & ~ZS_TYPE_BYREF;
    if (!(v->type & ZS_TYPE_BYREF)) {
        if (t == ZS_TYPE_STRING || t == ZS_TYPE_CONSTANT_NAME)
            ZsStringRelease(v->value.text);
        else if (t & ZS_TYPE_ARRAY)
            ZsArrayRelease(v->value.array);
    }
    std::memset(v, 0, sizeof *v);
}
