// Stored bodies (see stored_bodies.h). Integers little-endian. After the
// u32 size: u16 version (1), then
//   query item: u16 tag, u32 flag, u8 choice, i32 value, u16 table,
//     ids fields, words words, words words2, halves kinds, texts texts,
//     texts texts2, text text
//   export spec: i32 target driver, text name, delimited, fixed,
//     u8 text option byte, u16 current table, u32 record choice, rows
//   import spec: i32 source driver, text name, u16 target table, u32 mode,
//     delimited, fixed, u8 text option byte, rows, and from version 2 the
//     row flags (u32 count + count u32)
//   field-ID array: ids
// where ids and words = u32 count + count u32; halves = u32 count + count
// u16; text = u32 length + bytes (no NUL); texts = u32 count + count texts;
// delimited = u8 separator, u32 first choice, u32 option; fixed = u32 count
// + count {33 bytes name (NUL-padded), u32 type, u32 start, u32 width},
// u32 first choice, u32 option; rows = u32 count + count {u32 source, u32
// target}. A reader of a later version reads what it knows and skips the
// rest of the body by its size.
#include "kestrane/dbcore/stored_bodies.h"

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "platform/base/byteio.h"

using kst::ByteReader;
using kst::ByteWriter;

namespace {

constexpr size_t kMaxNameText = 260;

// Writes a body: the size word, then what fill writes.
template <class F> void WriteBody(std::vector<uint8_t> *out, bool none, F fill, uint16_t version = kStoredBodyVersion) {
    ByteWriter w(out);
    const size_t at = out->size();
    w.U32(0);
    if (none)
        return;
    w.U16(version);
    fill(w);
    kst::StoreLE32(out->data() + at, static_cast<uint32_t>(out->size() - at - 4));
}

void WriteText(ByteWriter &w, const std::string &s) {
    w.U32(static_cast<uint32_t>(s.size()));
    w.Bytes(s.data(), s.size());
}

template <class T> void WriteWords(ByteWriter &w, const std::vector<T> &v) {
    w.U32(static_cast<uint32_t>(v.size()));
    for (T x : v) {
        if (sizeof(T) == 2)
            w.U16(static_cast<uint16_t>(x));
        else
            w.U32(static_cast<uint32_t>(x));
    }
}

void WriteTexts(ByteWriter &w, const std::vector<std::string> &v) {
    w.U32(static_cast<uint32_t>(v.size()));
    for (const std::string &s : v)
        WriteText(w, s);
}

void WriteDelimited(ByteWriter &w, const DelimitedTextSettings &d) {
    w.U8(d.separator);
    w.U32(d.firstChoice);
    w.U32(d.option);
}

void WriteFixed(ByteWriter &w, const FixedTextLayout &f) {
    w.U32(static_cast<uint32_t>(f.fields.size()));
    for (const FixedFieldLayout &e : f.fields) {
        char name[33] = {};
        std::memcpy(name, e.name, sizeof name);
        name[32] = 0;
        const size_t n = std::strlen(name);
        std::memset(name + n, 0, sizeof name - n);
        w.Bytes(name, sizeof name);
        w.U32(e.type);
        w.U32(e.start);
        w.U32(e.width);
    }
    w.U32(f.firstChoice);
    w.U32(f.option);
}

void WriteRows(ByteWriter &w, const std::vector<FieldMapRow> &rows) {
    w.U32(static_cast<uint32_t>(rows.size()));
    for (const FieldMapRow &r : rows) {
        w.U32(r.source);
        w.U32(r.target);
    }
}

// Reading: every count is checked against what remains (each element takes
// at least `least` bytes) before anything is allocated.
bool Count(ByteReader &r, size_t least, uint32_t *n) { return r.U32(n) && least > 0 && *n <= r.remaining() / least; }

bool ReadText(ByteReader &r, std::string *s, size_t limit = SIZE_MAX) {
    uint32_t n = 0;
    if (!Count(r, 1, &n) || n > limit)
        return false;
    const uint8_t *p = r.View(n);
    if (n && !p)
        return false;
    s->assign(reinterpret_cast<const char *>(p), n);
    return true;
}

template <class T> bool ReadWords(ByteReader &r, std::vector<T> *v) {
    uint32_t n = 0;
    if (!Count(r, sizeof(T), &n))
        return false;
    v->resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        if (sizeof(T) == 2) {
            uint16_t x = 0;
            if (!r.U16(&x))
                return false;
            (*v)[i] = static_cast<T>(x);
        } else {
            uint32_t x = 0;
            if (!r.U32(&x))
                return false;
            (*v)[i] = static_cast<T>(x);
        }
    }
    return true;
}

bool ReadTexts(ByteReader &r, std::vector<std::string> *v) {
    uint32_t n = 0;
    if (!Count(r, 4, &n))
        return false;
    v->resize(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!ReadText(r, &(*v)[i]))
            return false;
    return true;
}

bool ReadDelimited(ByteReader &r, DelimitedTextSettings *d) {
    return r.U8(&d->separator) && r.U32(&d->firstChoice) && r.U32(&d->option);
}

bool ReadFixed(ByteReader &r, FixedTextLayout *f) {
    uint32_t n = 0;
    if (!Count(r, 45, &n))
        return false;
    f->fields.resize(n);
    for (FixedFieldLayout &e : f->fields) {
        if (!r.Bytes(e.name, sizeof e.name))
            return false;
        e.name[32] = 0;
        if (!r.U32(&e.type) || !r.U32(&e.start) || !r.U32(&e.width))
            return false;
    }
    return r.U32(&f->firstChoice) && r.U32(&f->option);
}

bool ReadRows(ByteReader &r, std::vector<FieldMapRow> *rows) {
    uint32_t n = 0;
    if (!Count(r, 8, &n))
        return false;
    rows->resize(n);
    for (FieldMapRow &row : *rows)
        if (!r.U32(&row.source) || !r.U32(&row.target))
            return false;
    return true;
}

// The rows' flags, one per row, in bodies of version 2 and later.
bool ReadRowFlags(ByteReader &r, uint16_t version, std::vector<FieldMapRow> *rows) {
    if (version < kImportSpecKeysVersion)
        return true;
    uint32_t n = 0;
    if (!Count(r, 4, &n) || n != rows->size())
        return false;
    for (FieldMapRow &row : *rows)
        if (!r.U32(&row.flags))
            return false;
    return true;
}

// Opens a body: its size word (bounded by size) and version. *inner is the
// body without the size word; none is set for a size of 0.
int32_t OpenBody(const uint8_t *data, size_t size, size_t *used, ByteReader *inner, bool *none, uint16_t *version) {
    *used = 0;
    *none = false;
    ByteReader r(data, size);
    uint32_t n = 0;
    if (!data || !r.U32(&n) || n > r.remaining())
        return kStoredFormatError;
    *used = 4 + static_cast<size_t>(n);
    if (n == 0) {
        *none = true;
        return kStoredOk;
    }
    *inner = ByteReader(data + 4, n);
    if (!inner->U16(version) || *version == 0)
        return kStoredFormatError;
    return kStoredOk;
}

// Runs read on a new T; *out takes it on success.
template <class T, class F> int32_t ReadBody(const uint8_t *data, size_t size, size_t *used, T **out, F read) {
    size_t dummy = 0;
    if (!used)
        used = &dummy;
    if (!out)
        return kStoredFormatError;
    *out = nullptr;
    ByteReader r(nullptr, 0);
    bool none = false;
    uint16_t version = 0;
    const int32_t rc = OpenBody(data, size, used, &r, &none, &version);
    if (rc != kStoredOk || none)
        return rc;
    try {
        T *value = nullptr;
        int32_t status;
        if constexpr (std::is_invocable_v<F, ByteReader &, T **, uint16_t>)
            status = read(r, &value, version);
        else
            status = read(r, &value);
        if (status != kStoredOk) {
            delete value;
            return status;
        }
        *out = value;
        return kStoredOk;
    } catch (const std::bad_alloc &) {
        return kStoredNoMemory;
    }
}

} // namespace

void WriteQueryItem(const AQueryItem *item, std::vector<uint8_t> *out) {
    WriteBody(out, item == nullptr, [&](ByteWriter &w) {
        w.U16(item->Tag());
        w.U32(item->flag);
        w.U8(item->choice);
        w.I32(item->value);
        w.U16(item->table);
        WriteWords(w, item->fields);
        WriteWords(w, item->words);
        WriteWords(w, item->words2);
        WriteWords(w, item->kinds);
        WriteTexts(w, item->texts);
        WriteTexts(w, item->texts2);
        WriteText(w, item->text);
    });
}

uint32_t QueryItemStoredSize(const AQueryItem *item) {
    std::vector<uint8_t> bytes;
    WriteQueryItem(item, &bytes);
    return static_cast<uint32_t>(bytes.size());
}

int32_t ReadQueryItem(const uint8_t *data, size_t size, size_t *used, AQueryItem **out) {
    return ReadBody(data, size, used, out, [](ByteReader &r, AQueryItem **item) -> int32_t {
        uint16_t tag = 0;
        if (!r.U16(&tag) || tag >= kQueryTagCount)
            return kStoredFormatError;
        *item = new AQueryItem(static_cast<QueryItemTag>(tag));
        AQueryItem &q = **item;
        uint16_t table = 0;
        const bool ok = r.U32(&q.flag) && r.U8(&q.choice) && r.I32(&q.value) && r.U16(&table) &&
                        ReadWords(r, &q.fields) && ReadWords(r, &q.words) && ReadWords(r, &q.words2) &&
                        ReadWords(r, &q.kinds) && ReadTexts(r, &q.texts) && ReadTexts(r, &q.texts2) &&
                        ReadText(r, &q.text);
        q.table = table;
        return ok ? kStoredOk : kStoredFormatError;
    });
}

void WriteExportSpec(const AExportSpec *spec, std::vector<uint8_t> *out) {
    WriteBody(out, spec == nullptr, [&](ByteWriter &w) {
        w.I32(spec->targetDriver);
        WriteText(w, spec->targetName.substr(0, kMaxNameText));
        WriteDelimited(w, spec->delimited);
        WriteFixed(w, spec->fixed);
        w.U8(spec->textOptionByte);
        w.U16(spec->currentTable);
        w.U32(spec->recordChoice);
        WriteRows(w, spec->rows);
    });
}

uint32_t ExportSpecStoredSize(const AExportSpec *spec) {
    std::vector<uint8_t> bytes;
    WriteExportSpec(spec, &bytes);
    return static_cast<uint32_t>(bytes.size());
}

int32_t ReadExportSpec(const uint8_t *data, size_t size, size_t *used, AExportSpec **out) {
    return ReadBody(data, size, used, out, [](ByteReader &r, AExportSpec **spec) -> int32_t {
        *spec = new AExportSpec;
        AExportSpec &s = **spec;
        uint16_t table = 0;
        const bool ok = r.I32(&s.targetDriver) && ReadText(r, &s.targetName, kMaxNameText) &&
                        ReadDelimited(r, &s.delimited) && ReadFixed(r, &s.fixed) && r.U8(&s.textOptionByte) &&
                        r.U16(&table) && r.U32(&s.recordChoice) && ReadRows(r, &s.rows);
        s.currentTable = table;
        return ok ? kStoredOk : kStoredFormatError;
    });
}

void WriteImportSpec(const AImportSpec *spec, std::vector<uint8_t> *out) {
    WriteBody(
        out, spec == nullptr,
        [&](ByteWriter &w) {
            w.I32(spec->sourceDriver);
            WriteText(w, spec->sourceName.substr(0, kMaxNameText));
            w.U16(spec->targetTable);
            w.U32(spec->mode);
            WriteDelimited(w, spec->delimited);
            WriteFixed(w, spec->fixed);
            w.U8(spec->textOptionByte);
            WriteRows(w, spec->rows);
            // The rows' flags (keys) follow; a reader that does not know them
            // skips them by the body's size.
            w.U32(static_cast<uint32_t>(spec->rows.size()));
            for (const FieldMapRow &r : spec->rows)
                w.U32(r.flags);
        },
        kImportSpecKeysVersion);
}

uint32_t ImportSpecStoredSize(const AImportSpec *spec) {
    std::vector<uint8_t> bytes;
    WriteImportSpec(spec, &bytes);
    return static_cast<uint32_t>(bytes.size());
}

int32_t ReadImportSpec(const uint8_t *data, size_t size, size_t *used, AImportSpec **out) {
    return ReadBody(data, size, used, out, [](ByteReader &r, AImportSpec **spec, uint16_t version) -> int32_t {
        *spec = new AImportSpec;
        AImportSpec &s = **spec;
        uint16_t table = 0;
        const bool ok = r.I32(&s.sourceDriver) && ReadText(r, &s.sourceName, kMaxNameText) && r.U16(&table) &&
                        r.U32(&s.mode) && ReadDelimited(r, &s.delimited) && ReadFixed(r, &s.fixed) &&
                        r.U8(&s.textOptionByte) && ReadRows(r, &s.rows) && ReadRowFlags(r, version, &s.rows);
        s.targetTable = table;
        return ok ? kStoredOk : kStoredFormatError;
    });
}

void WriteFieldIDArray(const AFieldIDArray &array, std::vector<uint8_t> *out) {
    WriteBody(out, false, [&](ByteWriter &w) {
        w.U32(static_cast<uint32_t>(array.GetSize()));
        for (int32_t i = 0; i < array.GetSize(); ++i)
            w.U32(array.GetAt(i));
    });
}

int32_t ReadFieldIDArray(const uint8_t *data, size_t size, size_t *used, AFieldIDArray *out) {
    if (!out)
        return kStoredFormatError;
    AFieldIDArray *read = nullptr;
    const int32_t rc = ReadBody(data, size, used, &read, [](ByteReader &r, AFieldIDArray **a) -> int32_t {
        *a = new AFieldIDArray;
        std::vector<uint32_t> ids;
        if (!ReadWords(r, &ids))
            return kStoredFormatError;
        for (uint32_t id : ids)
            (*a)->Add(id);
        return kStoredOk;
    });
    if (rc != kStoredOk)
        return rc;
    out->RemoveAll();
    if (read)
        out->Assign(*read);
    delete read;
    return kStoredOk;
}
