// Cells and SOM values: arguments from cells, results into cells, the types
// of member tables.
#include <cmath>
#include <cstring>

#include "outside/zvsomo10/adapter.h"

namespace zvsomo10 {

namespace {

// A cell's number, when it holds one.
bool Number(const ZsValue &c, double *out) {
    switch (c.type & 0xFF) {
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_BOOLEAN:
        *out = c.value.integer;
        return true;
    case ZS_TYPE_LONG:
        *out = c.value.long_value;
        return true;
    case ZS_TYPE_SINGLE:
        *out = c.value.single;
        return true;
    case ZS_TYPE_DOUBLE:
    case ZS_TYPE_DATE:
        *out = c.value.number;
        return true;
    case ZS_TYPE_EMPTY:
        *out = 0;
        return true;
    default:
        return false;
    }
}

template <typename T> void Put(uint8_t out[8], T v) { std::memcpy(out, &v, sizeof v); }

} // namespace

namespace {

// The cell as an any of its own kind into keep; false for a kind no any
// carries from a script.
bool CellToAny(const ZsValue &c, ArgumentKeep *keep) {
    uint8_t *v = keep->value;
    switch (c.type & 0xFF) {
    case ZS_TYPE_INTEGER:
        keep->any.type = &TC_short_rec;
        Put(v, static_cast<int16_t>(c.value.integer));
        break;
    case ZS_TYPE_BOOLEAN:
        keep->any.type = &TC_boolean_rec;
        Put(v, static_cast<uint8_t>(c.value.integer != 0));
        break;
    case ZS_TYPE_LONG:
        keep->any.type = &TC_long_rec;
        Put(v, static_cast<int32_t>(c.value.long_value));
        break;
    case ZS_TYPE_SINGLE:
        keep->any.type = &TC_float_rec;
        Put(v, c.value.single);
        break;
    case ZS_TYPE_DOUBLE:
    case ZS_TYPE_DATE:
        keep->any.type = &TC_double_rec;
        Put(v, c.value.number);
        break;
    case ZS_TYPE_STRING:
        keep->text = c.value.text ? ZsStringText(c.value.text) : "";
        keep->any.type = &TC_string_rec;
        Put(v, keep->text.c_str());
        break;
    default:
        return false;
    }
    keep->any.value = v;
    return true;
}

} // namespace

bool CellToArgument(const ZsValue &in, const TypeCodeRec &type, uint8_t out[8], ArgumentKeep *keep) {
    const ZsValue &c = (in.type & ZS_TYPE_BYREF) && in.value.target ? *in.value.target : in;
    std::memset(out, 0, 8);
    double n = 0;
    switch (type.kind) {
    case tk_string:
        if ((c.type & 0xFF) == ZS_TYPE_STRING) {
            keep->text = c.value.text ? ZsStringText(c.value.text) : "";
        } else if ((c.type & 0xFF) == ZS_TYPE_EMPTY || (c.type & 0xFF) == ZS_TYPE_OMITTED) {
            keep->text.clear();
        } else if (Number(c, &n)) {
            keep->text = std::to_string(static_cast<long long>(n));
        } else {
            return false;
        }
        Put(out, keep->text.c_str());
        return true;
    case tk_any: {
        if ((c.type & 0xFF) == ZS_TYPE_EMPTY || (c.type & 0xFF) == ZS_TYPE_OMITTED || (c.type & 0xFF) == ZS_TYPE_NULL)
            return true; // no any
        if (!CellToAny(c, keep))
            return false;
        const SomAny *any = &keep->any;
        Put(out, any);
        return true;
    }
    case tk_pointer:
        // No script value is an address: only an omitted or empty one,
        // which passes none.
        return (c.type & 0xFF) == ZS_TYPE_EMPTY || (c.type & 0xFF) == ZS_TYPE_OMITTED;
    case tk_objref: {
        uint32_t h = 0;
        if ((c.type & 0xFF) == ZS_TYPE_OBJECT) {
            SOMObject *o = ZSSOMCellToObject(&c);
            h = o ? o->somHandle() : 0;
        } else if ((c.type & 0xFF) != ZS_TYPE_EMPTY && (c.type & 0xFF) != ZS_TYPE_OMITTED) {
            return false;
        }
        Put(out, h);
        return true;
    }
    default:
        break;
    }
    if ((c.type & 0xFF) == ZS_TYPE_OMITTED)
        n = 0;
    else if (!Number(c, &n))
        return false;
    switch (type.kind) {
    case tk_short:
    case tk_ushort:
        if (n < -32768 || n > 65535)
            return false;
        Put(out, static_cast<int16_t>(static_cast<int32_t>(std::lround(n))));
        return true;
    case tk_boolean:
    case tk_char:
    case tk_octet:
        Put(out, static_cast<uint8_t>(type.kind == tk_boolean ? n != 0 : static_cast<uint8_t>(std::lround(n))));
        return true;
    case tk_float:
        Put(out, static_cast<float>(n));
        return true;
    case tk_double:
        Put(out, n);
        return true;
    default:
        if (n < -2147483648.0 || n > 4294967295.0)
            return false;
        Put(out, static_cast<int32_t>(static_cast<int64_t>(std::llround(n))));
        return true;
    }
}

void ResultToCell(const TypeCodeRec &type, const void *value, ZsValue *cell) {
    ZsValueClear(cell);
    switch (type.kind) {
    case tk_void:
    case tk_null:
        return;
    case tk_short:
    case tk_ushort: {
        int16_t v;
        std::memcpy(&v, value, sizeof v);
        cell->type = type.kind == tk_short ? ZS_TYPE_INTEGER : ZS_TYPE_LONG;
        if (type.kind == tk_short)
            cell->value.integer = v;
        else
            cell->value.long_value = static_cast<uint16_t>(v);
        return;
    }
    case tk_boolean: {
        uint8_t v;
        std::memcpy(&v, value, sizeof v);
        cell->type = ZS_TYPE_BOOLEAN;
        cell->value.integer = v ? -1 : 0;
        return;
    }
    case tk_char:
    case tk_octet: {
        uint8_t v;
        std::memcpy(&v, value, sizeof v);
        cell->type = ZS_TYPE_INTEGER;
        cell->value.integer = v;
        return;
    }
    case tk_float:
        cell->type = ZS_TYPE_SINGLE;
        std::memcpy(&cell->value.single, value, sizeof(float));
        return;
    case tk_double:
        cell->type = ZS_TYPE_DOUBLE;
        std::memcpy(&cell->value.number, value, sizeof(double));
        return;
    case tk_string: {
        const char *s;
        std::memcpy(&s, value, sizeof s);
        cell->type = ZS_TYPE_STRING;
        cell->value.text = ZsStringCreate(s ? s : "", -1);
        return;
    }
    case tk_objref: {
        SOMObject *o;
        std::memcpy(&o, value, sizeof o);
        if (!ZSSOMObjectToCell(o, cell)) {
            cell->type = ZS_TYPE_OBJECT;
            cell->value.object = nullptr;
        }
        return;
    }
    default: {
        int32_t v;
        std::memcpy(&v, value, sizeof v);
        cell->type = ZS_TYPE_LONG;
        cell->value.long_value = v;
        return;
    }
    }
}

uint32_t DataTypeOf(const TypeCodeRec &type) {
    switch (type.kind) {
    case tk_void:
        return ZS_DT_NONE;
    case tk_short:
    case tk_boolean:
    case tk_char:
    case tk_octet:
        return ZS_DT_INTEGER;
    case tk_ushort:
    case tk_long:
    case tk_ulong:
    case tk_enum:
        return ZS_DT_LONG;
    case tk_float:
        return ZS_DT_SINGLE;
    case tk_string:
        return ZS_DT_STRING;
    default:
        return ZS_DT_VARIANT;
    }
}

uint16_t CellTypeOf(TCKind kind) {
    switch (kind) {
    case tk_short:
    case tk_char:
    case tk_octet:
        return ZS_TYPE_INTEGER;
    case tk_boolean:
        return ZS_TYPE_BOOLEAN;
    case tk_float:
        return ZS_TYPE_SINGLE;
    case tk_double:
        return ZS_TYPE_DOUBLE;
    case tk_string:
        return ZS_TYPE_STRING;
    case tk_objref:
        return ZS_TYPE_OBJECT;
    default:
        return ZS_TYPE_LONG;
    }
}

} // namespace zvsomo10
