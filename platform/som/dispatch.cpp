// Type codes, packed argument lists and dispatch by method id.
#include <cstring>

#include "platform/som/som_private.h"

KST_API const TypeCodeRec TC_void_rec{tk_void, tk_null, nullptr}, TC_short_rec{tk_short, tk_null, nullptr},
    TC_ushort_rec{tk_ushort, tk_null, nullptr}, TC_long_rec{tk_long, tk_null, nullptr},
    TC_ulong_rec{tk_ulong, tk_null, nullptr}, TC_float_rec{tk_float, tk_null, nullptr},
    TC_double_rec{tk_double, tk_null, nullptr}, TC_boolean_rec{tk_boolean, tk_null, nullptr},
    TC_char_rec{tk_char, tk_null, nullptr}, TC_octet_rec{tk_octet, tk_null, nullptr},
    TC_string_rec{tk_string, tk_null, nullptr}, TC_enum_rec{tk_enum, tk_null, nullptr},
    TC_Object_rec{tk_objref, tk_null, nullptr};

KST_API TCKind TypeCode_kind(TypeCode tc) { return tc ? tc->kind : tk_null; }

namespace {

constexpr uint32_t kAlign = 4;

uint32_t Padded(uint32_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

} // namespace

KST_API uint32_t somArgSize(TCKind kind) {
    switch (kind) {
    case tk_short:
    case tk_ushort:
        return 2;
    case tk_double:
        return 8;
    case tk_boolean:
    case tk_char:
    case tk_octet:
        return 1;
    case tk_string:
    case tk_pointer:
    case tk_any: // an any travels as the address of its type and value
        return sizeof(void *);
    default:
        return 4;
    }
}

// ---- Reading ------------------------------------------------------------------------

void SomArgReader::Next(TCKind kind, void *out) {
    uint32_t size = somArgSize(kind);
    if (at_ + size > length_ || !bytes_) {
        std::memset(out, 0, size);
        short_ = true;
        at_ = length_;
        return;
    }
    std::memcpy(out, bytes_ + at_, size);
    at_ += Padded(size);
    if (at_ > length_)
        at_ = length_;
}

int16_t SomArgReader::Short() {
    int16_t v;
    Next(tk_short, &v);
    return v;
}

int32_t SomArgReader::Long() {
    int32_t v;
    Next(tk_long, &v);
    return v;
}

uint8_t SomArgReader::Boolean() {
    uint8_t v;
    Next(tk_boolean, &v);
    return v;
}

double SomArgReader::Double() {
    double v;
    Next(tk_double, &v);
    return v;
}

const char *SomArgReader::String() {
    const char *v;
    Next(tk_string, &v);
    return v;
}

void *SomArgReader::Pointer() {
    void *v;
    Next(tk_pointer, &v);
    return v;
}

SOMObject *SomArgReader::Object() {
    uint32_t h;
    Next(tk_objref, &h);
    return somObjectFromHandle(h);
}

// ---- Writing ------------------------------------------------------------------------

void SomArgWriter::Append(TCKind kind, const void *value) {
    uint32_t size = somArgSize(kind);
    size_t at = bytes_.size();
    bytes_.resize(at + Padded(size), 0);
    std::memcpy(bytes_.data() + at, value, size);
}

void SomArgWriter::AppendTargetAndEnvironment(const SOMObject *target, const Environment *ev) {
    uint32_t t = target ? target->somHandle() : 0;
    Append(tk_ulong, &t);
    if (ev) {
        uint32_t e = ev->handle;
        Append(tk_ulong, &e);
    }
}

// ---- Dispatch -------------------------------------------------------------------------

KST_API bool somDispatch(SOMObject *target, somId method, void *result, const void *args, uint32_t length) {
    if (!target || !method || !somIsObj(target) || !target->somGetClass())
        return false;
    SomArgReader reader(static_cast<const uint8_t *>(args), length);
    reader.Long(); // the target's own handle
    Environment *ev = somEnvironmentFromHandle(static_cast<uint32_t>(reader.Long()));
    SOMClass *cls = target->somGetClass();
    if (const SomMethodEntry *m = cls->FindMethod(method)) {
        if (m->thunk)
            m->thunk(target, ev, reader, result);
        return true;
    }
    if (somDispatchHook hook = cls->DispatchHook())
        return hook(target, ev, method, reader, result);
    return false;
}
