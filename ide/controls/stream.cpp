// ZorvaStream and ZorvaPersistStorage (see stream.h). Every length read from
// a stream is checked against the bytes left before anything is allocated.
#include "ide/controls/stream.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "ide/controls/classes.h"
#include "ide/controls/units.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "zvscto31/zvscto31.h"

namespace zorva {

namespace {

// The widest prefixes of ReadAscii and WriteAscii; any other width is 4.
constexpr uint32_t kWidthByte = 1;
constexpr uint32_t kWidthShort = 2;
constexpr uint32_t kWidthLong = 4;
constexpr uint32_t kMaxByteLength = 255;
constexpr uint32_t kMaxShortLength = 32767;

template <typename T> void Out(void *out, T v) {
    if (out)
        std::memcpy(out, &v, sizeof v);
}

ZorvaStreamObject *Stream(SOMObject *s) { return dynamic_cast<ZorvaStreamObject *>(s); }

// The buffer resized to exactly size bytes (freed at 0); false when no
// memory could be had (the stream is unchanged then).
bool Resize(ZorvaStreamObject *s, int32_t size) {
    if (size <= 0) {
        ZSSOMFree(s->buffer);
        s->buffer = nullptr;
        return true;
    }
    auto *grown = static_cast<uint8_t *>(ZSSOMRealloc(s->buffer, static_cast<size_t>(size)));
    if (!grown)
        return false;
    s->buffer = grown;
    return true;
}

// The bytes left after the position, as the stream's own Seek tells them
// (a derived stream answers for itself).
int64_t BytesLeft(SOMObject *self, Environment *ev) {
    int32_t at = 0, end = 0;
    if (StreamSeek(self, ev, 0, ZORVA_SEEK_CUR, &at) != ZORVA_STREAM_OK)
        return 0;
    if (StreamSeek(self, ev, 0, ZORVA_SEEK_END, &end) != ZORVA_STREAM_OK)
        return 0;
    StreamSeek(self, ev, at, ZORVA_SEEK_SET, nullptr);
    return static_cast<int64_t>(end) - at;
}

#define ZORVA_STREAM_THUNK(name) void name(SOMObject *self, Environment *ev, SomArgReader &args, void *result)

ZORVA_STREAM_THUNK(Read) {
    (void)ev;
    auto *to = static_cast<uint8_t *>(args.Pointer());
    uint32_t count = static_cast<uint32_t>(args.Long());
    void *out = args.Pointer();
    ZorvaStreamObject *s = Stream(self);
    if (!s) {
        PutResult<int32_t>(result, ZORVA_STREAM_NOT_SUPPORTED);
        return;
    }
    uint32_t left = static_cast<uint32_t>(s->size - s->position);
    int32_t status = ZORVA_STREAM_OK;
    uint32_t n = count;
    if (count > left) {
        n = left;
        status = ZORVA_STREAM_RANGE;
    }
    if (s->buffer && to && n) {
        std::memcpy(to, s->buffer + s->position, n);
        s->position += static_cast<int32_t>(n);
    } else {
        n = 0;
    }
    Out<uint32_t>(out, n);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(Write) {
    (void)ev;
    auto *from = static_cast<const uint8_t *>(args.Pointer());
    uint32_t count = static_cast<uint32_t>(args.Long());
    void *out = args.Pointer();
    ZorvaStreamObject *s = Stream(self);
    if (!s) {
        PutResult<int32_t>(result, ZORVA_STREAM_NOT_SUPPORTED);
        return;
    }
    int32_t status = ZORVA_STREAM_OK;
    int64_t end = static_cast<int64_t>(s->position) + count;
    if (end > s->size) {
        if (s->max > 0 && end >= s->max) {
            count = static_cast<uint32_t>(s->size - s->position);
            status = ZORVA_STREAM_MAX_REACHED;
        } else if (end > INT32_MAX) {
            // The size is a 32-bit value: a write past it changes nothing.
            Out<uint32_t>(out, 0);
            PutResult<int32_t>(result, ZORVA_STREAM_RANGE);
            return;
        } else if (Resize(s, static_cast<int32_t>(end))) {
            s->size = static_cast<int32_t>(end);
        }
    }
    if (s->buffer && static_cast<int64_t>(s->position) + count <= s->size) {
        if (count)
            std::memcpy(s->buffer + s->position, from, count);
        s->position += static_cast<int32_t>(count);
    } else {
        count = 0;
        status = ZORVA_STREAM_NO_MEMORY;
    }
    Out<uint32_t>(out, count);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(Seek) {
    (void)ev;
    int32_t offset = args.Long();
    int32_t origin = args.Long();
    void *out = args.Pointer();
    ZorvaStreamObject *s = Stream(self);
    if (!s) {
        PutResult<int32_t>(result, ZORVA_STREAM_NOT_SUPPORTED);
        return;
    }
    int64_t target;
    switch (origin) {
    case ZORVA_SEEK_SET:
        target = offset;
        break;
    case ZORVA_SEEK_CUR:
        target = static_cast<int64_t>(s->position) + offset;
        break;
    case ZORVA_SEEK_END:
        target = static_cast<int64_t>(s->size) + offset;
        break;
    default:
        PutResult<int32_t>(result, ZORVA_STREAM_BAD_ORIGIN);
        return;
    }
    if (target > s->size) {
        if (s->max > 0 || target > INT32_MAX || !Resize(s, static_cast<int32_t>(target))) {
            PutResult<int32_t>(result, ZORVA_STREAM_RANGE);
            return;
        }
        s->size = static_cast<int32_t>(target);
    } else if (target < 0) {
        PutResult<int32_t>(result, ZORVA_STREAM_RANGE);
        return;
    }
    s->position = static_cast<int32_t>(target);
    Out<int32_t>(out, s->position);
    PutResult<int32_t>(result, ZORVA_STREAM_OK);
}

ZORVA_STREAM_THUNK(SetSize) {
    (void)ev;
    int32_t size = args.Long();
    ZorvaStreamObject *s = Stream(self);
    if (!s) {
        PutResult<int32_t>(result, ZORVA_STREAM_NOT_SUPPORTED);
        return;
    }
    if (size == s->size) {
        PutResult<int32_t>(result, ZORVA_STREAM_OK);
        return;
    }
    // A negative size is refused like one beyond the max.
    if (size < 0 || (s->max > 0 && static_cast<uint32_t>(size) > static_cast<uint32_t>(s->max)) || !Resize(s, size)) {
        PutResult<int32_t>(result, size < 0 || s->max > 0 ? ZORVA_STREAM_RANGE : ZORVA_STREAM_NO_MEMORY);
        return;
    }
    s->size = size;
    if (s->position > size)
        s->position = size;
    PutResult<int32_t>(result, ZORVA_STREAM_OK);
}

ZORVA_STREAM_THUNK(CopyTo) {
    SOMObject *to = args.Object();
    uint32_t count = static_cast<uint32_t>(args.Long());
    void *out_read = args.Pointer();
    void *out_written = args.Pointer();
    ZorvaStreamObject *s = Stream(self);
    if (!s || !to) {
        PutResult<int32_t>(result, ZORVA_STREAM_NOT_SUPPORTED);
        return;
    }
    uint32_t n = count < static_cast<uint32_t>(s->size) ? count : static_cast<uint32_t>(s->size);
    uint32_t written = 0;
    int32_t status = StreamWrite(to, ev, s->buffer, n, &written);
    Out<uint32_t>(out_read, n);
    Out<uint32_t>(out_written, written);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(NotSupported) {
    (void)self;
    (void)ev;
    (void)args;
    PutResult<int32_t>(result, ZORVA_STREAM_NOT_SUPPORTED);
}

ZORVA_STREAM_THUNK(WriteUnicode) {
    auto *text = static_cast<const uint16_t *>(args.Pointer());
    void *out = args.Pointer();
    uint32_t n = 0;
    if (text) {
        while (text[n] != 0)
            ++n;
        ++n;
    }
    uint32_t first = 0, second = 0;
    int32_t status = StreamWrite(self, ev, &n, sizeof n, &first);
    if (status == ZORVA_STREAM_OK && n) {
        status = StreamWrite(self, ev, text, 2 * n, &second);
    }
    Out<uint32_t>(out, first + second);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(WriteString) {
    const char *text = static_cast<const char *>(args.String());
    void *out = args.Pointer();
    size_t length = text ? std::strlen(text) : 0;
    std::u16string wide(length, u'\0');
    for (size_t i = 0; i < length; ++i) {
        wchar_t w = 0;
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Code page 1252 above 0x7F through the adapter's conversion; the
        // rest as it stands.
        char one[2] = {static_cast<char>(c), 0};
        uint16_t *converted = c >= 0x80 ? ZSSOMAsciiToUnicode(one) : nullptr;
        w = converted ? static_cast<wchar_t>(converted[0]) : static_cast<wchar_t>(c);
        ZSSOMFree(converted);
        wide[i] = static_cast<char16_t>(w);
    }
    const uint16_t *units = reinterpret_cast<const uint16_t *>(wide.c_str());
    int32_t status =
        StreamCall(self, ev, "WriteUnicode", {tk_pointer, tk_pointer}, {static_cast<const void *>(&units), &out});
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(ReadUnicode) {
    auto **out_text = static_cast<uint16_t **>(args.Pointer());
    void *out = args.Pointer();
    if (out_text)
        *out_text = nullptr;
    uint32_t n = 0, first = 0, second = 0;
    int32_t status = StreamRead(self, ev, &n, sizeof n, &first);
    uint16_t *text = nullptr;
    if (status == ZORVA_STREAM_OK && n != 0) {
        // A stored count beyond what the stream holds is refused before
        // anything is allocated.
        if (static_cast<int64_t>(n) * 2 > BytesLeft(self, ev)) {
            status = ZORVA_STREAM_RANGE;
        } else if (!(text = static_cast<uint16_t *>(std::malloc(2 * static_cast<size_t>(n))))) {
            status = ZORVA_STREAM_NO_MEMORY;
        } else {
            status = StreamRead(self, ev, text, 2 * n, &second);
        }
    }
    Out<uint32_t>(out, first + second);
    if (status != ZORVA_STREAM_OK) {
        std::free(text);
        text = nullptr;
    }
    if (out_text)
        *out_text = text;
    else
        std::free(text);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(ReadString) {
    auto **out_text = static_cast<char **>(args.Pointer());
    void *out = args.Pointer();
    if (out_text)
        *out_text = nullptr;
    uint16_t *wide = nullptr;
    uint32_t total = 0;
    void *wide_out = &wide;
    void *total_out = &total;
    int32_t status = StreamCall(self, ev, "ReadUnicode", {tk_pointer, tk_pointer}, {&wide_out, &total_out});
    Out<uint32_t>(out, total);
    if (status == ZORVA_STREAM_OK && total > 4) {
        uint32_t k = (total - 4) / 2;
        auto *text = static_cast<char *>(ZSSOMCalloc(k, 1));
        if (!text) {
            status = ZORVA_STREAM_NO_MEMORY;
        } else {
            // At most k bytes, the last of them the terminator: the text ends
            // inside its buffer whatever the stored units hold.
            // The stored units need not end in a zero: convert exactly k.
            std::u16string units(reinterpret_cast<const char16_t *>(wide), k);
            char *converted = ZSSOMUnicodeToAscii(reinterpret_cast<const uint16_t *>(units.c_str()));
            if (converted)
                std::strncpy(text, converted, k - 1);
            text[k - 1] = '\0';
            ZSSOMFree(converted);
            if (out_text)
                *out_text = text;
            else
                ZSSOMFree(text);
        }
    }
    std::free(wide);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(ReadAscii) {
    uint32_t width = static_cast<uint32_t>(args.Long());
    auto **out_text = static_cast<char **>(args.Pointer());
    void *out = args.Pointer();
    if (out_text)
        *out_text = nullptr;
    uint32_t first = 0, second = 0;
    int64_t length = 0;
    int32_t status;
    if (width == kWidthByte) {
        uint8_t v = 0;
        status = StreamRead(self, ev, &v, 1, &first);
        length = v;
    } else if (width == kWidthShort) {
        int16_t v = 0;
        status = StreamRead(self, ev, &v, 2, &first);
        length = v;
    } else {
        int32_t v = 0;
        status = StreamRead(self, ev, &v, kWidthLong, &first);
        length = v;
    }
    char *text = nullptr;
    if (status == ZORVA_STREAM_OK && length != 0) {
        if (length < 0 || length > BytesLeft(self, ev)) {
            status = ZORVA_STREAM_RANGE;
        } else if (!(text = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1)))) {
            status = ZORVA_STREAM_NO_MEMORY;
        } else {
            status = StreamRead(self, ev, text, static_cast<uint32_t>(length), &second);
            if (status == ZORVA_STREAM_OK)
                text[second] = '\0';
        }
    }
    Out<uint32_t>(out, first + second);
    if (status != ZORVA_STREAM_OK) {
        std::free(text);
        text = nullptr;
    }
    if (out_text)
        *out_text = text;
    else
        std::free(text);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(WriteAscii) {
    uint32_t width = static_cast<uint32_t>(args.Long());
    const char *text = args.String();
    void *out = args.Pointer();
    size_t length = text ? std::strlen(text) : 0;
    // The length is cut to what the prefix holds, so that the prefix and the
    // bytes written agree.
    if (width == kWidthByte && length > kMaxByteLength)
        length = kMaxByteLength;
    if (width == kWidthShort && length > kMaxShortLength)
        length = kMaxShortLength;
    if (length > INT32_MAX)
        length = INT32_MAX;
    uint32_t l = static_cast<uint32_t>(length);
    uint32_t first = 0, second = 0;
    int32_t status;
    if (width == kWidthByte) {
        uint8_t v = static_cast<uint8_t>(l);
        status = StreamWrite(self, ev, &v, 1, &first);
    } else if (width == kWidthShort) {
        uint16_t v = static_cast<uint16_t>(l);
        status = StreamWrite(self, ev, &v, 2, &first);
    } else {
        status = StreamWrite(self, ev, &l, kWidthLong, &first);
    }
    if (status == ZORVA_STREAM_OK && l)
        status = StreamWrite(self, ev, text, l, &second);
    Out<uint32_t>(out, first + second);
    PutResult<int32_t>(result, status);
}

ZORVA_STREAM_THUNK(SetupStream) {
    (void)ev;
    (void)args;
    (void)result;
    if (ZorvaStreamObject *s = Stream(self)) {
        // The buffer a stream held before is not released by its set-up;
        // the stream's destruction frees what it holds then.
        s->buffer = nullptr;
        s->size = 0;
        s->max = 0;
        s->position = 0;
    }
}

ZORVA_STREAM_THUNK(MemoryStore) {
    int32_t max = args.Long();
    CallSom(self, ev, "setupStream", nullptr);
    if (ZorvaStreamObject *s = Stream(self))
        s->max = max;
    PutResult<int32_t>(result, ZORVA_STREAM_OK);
}

ZORVA_STREAM_THUNK(GetMax) {
    (void)ev;
    (void)args;
    ZorvaStreamObject *s = Stream(self);
    PutResult<int32_t>(result, s ? s->max : 0);
}

ZORVA_STREAM_THUNK(Clone) {
    SOMObject *source = args.Object();
    ZorvaStreamObject *s = Stream(self);
    if (!s || !source) {
        PutResult<int32_t>(result, ZORVA_STREAM_NOT_SUPPORTED);
        return;
    }
    // The buffer a clone may hold is released first: setupStream forgets it.
    ZSSOMFree(s->buffer);
    CallSom(self, ev, "setupStream", nullptr);
    int32_t max = 0;
    CallSom(source, ev, "getMax", &max);
    int32_t at = 0, end = 0;
    StreamSeek(source, ev, 0, ZORVA_SEEK_CUR, &at);
    StreamSeek(source, ev, 0, ZORVA_SEEK_END, &end);
    StreamSeek(source, ev, at, ZORVA_SEEK_SET, nullptr);
    s->max = max;
    StreamCall(self, ev, "SetSize", {tk_long}, {&end});
    uint32_t count = static_cast<uint32_t>(end);
    void *none = nullptr;
    uint32_t target = self->somHandle();
    int32_t status =
        StreamCall(source, ev, "CopyTo", {tk_objref, tk_long, tk_pointer, tk_pointer}, {&target, &count, &none, &none});
    StreamSeek(self, ev, 0, ZORVA_SEEK_SET, nullptr);
    PutResult<int32_t>(result, status);
}

// ---- ZorvaPersistStorage ----------------------------------------------------------------

ZORVA_STREAM_THUNK(AnswerTrue) {
    (void)self;
    (void)ev;
    (void)args;
    PutResult<uint8_t>(result, 1);
}

ZORVA_STREAM_THUNK(NotImplemented) {
    (void)self;
    (void)ev;
    (void)args;
    PutResult<int32_t>(result, ZORVA_STREAM_NOT_IMPLEMENTED);
}

ZORVA_STREAM_THUNK(NoStep) {
    (void)self;
    (void)ev;
    (void)args;
    (void)result;
}

ZORVA_STREAM_THUNK(InitNew) {
    uint32_t stream = static_cast<uint32_t>(args.Long());
    CallSom(self, ev, "setupPersistStorage", nullptr);
    PutResult<int32_t>(result, StreamCall(self, ev, "Load", {tk_objref}, {&stream}));
}

const TypeCodeRec kStreamPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

} // namespace

ZorvaStreamObject::~ZorvaStreamObject() {
    if (size != 0 && buffer)
        ZSSOMFree(buffer);
}

SOMObject *NewStreamObject() { return new ZorvaStreamObject; }

int32_t StreamCall(SOMObject *s, Environment *ev, const char *method, const std::vector<TCKind> &kinds,
                   const std::vector<const void *> &values) {
    ArgumentList args;
    args.appendTargetAndEnvironment(s, ev);
    for (size_t i = 0; i < kinds.size() && i < values.size(); ++i)
        args.append(values[i], kinds[i]);
    int32_t status = ZORVA_STREAM_NOT_SUPPORTED;
    uint32_t length = args.used();
    if (!somDispatch(s, Id(method), &status, args.close(), length))
        return ZORVA_STREAM_NOT_SUPPORTED;
    return status;
}

int32_t StreamRead(SOMObject *s, Environment *ev, void *to, uint32_t count, uint32_t *read) {
    return StreamCall(s, ev, "Read", {tk_pointer, tk_long, tk_pointer}, {&to, &count, &read});
}

int32_t StreamWrite(SOMObject *s, Environment *ev, const void *from, uint32_t count, uint32_t *written) {
    return StreamCall(s, ev, "Write", {tk_pointer, tk_long, tk_pointer}, {&from, &count, &written});
}

int32_t StreamSeek(SOMObject *s, Environment *ev, int32_t offset, int32_t origin, int32_t *position) {
    return StreamCall(s, ev, "Seek", {tk_long, tk_long, tk_pointer}, {&offset, &origin, &position});
}

void AddStreamMethods(SOMClass *c) {
    const TypeCodeRec &st = TC_long_rec, &l = TC_long_rec;
    c->AddMethod("Read", &Read, st, {kStreamPointer, TC_ulong_rec, kStreamPointer});
    c->AddMethod("Write", &Write, st, {kStreamPointer, TC_ulong_rec, kStreamPointer});
    c->AddMethod("Seek", &Seek, st, {l, l, kStreamPointer});
    c->AddMethod("SetSize", &SetSize, st, {l});
    c->AddMethod("CopyTo", &CopyTo, st, {kStream, TC_ulong_rec, kStreamPointer, kStreamPointer});
    for (const char *n : {"Commit", "Revert", "LockRegion", "UnlockRegion", "Stat"})
        c->AddMethod(n, &NotSupported, st, {});
    c->AddMethod("ReadString", &ReadString, st, {kStreamPointer, kStreamPointer});
    c->AddMethod("WriteString", &WriteString, st, {TC_string_rec, kStreamPointer});
    c->AddMethod("Clone", &Clone, st, {kStream});
    c->AddMethod("ReadUnicode", &ReadUnicode, st, {kStreamPointer, kStreamPointer});
    c->AddMethod("WriteUnicode", &WriteUnicode, st, {kStreamPointer, kStreamPointer});
    c->AddMethod("setupStream", &SetupStream, TC_void_rec, {});
    c->AddMethod("ReadAscii", &ReadAscii, st, {l, kStreamPointer, kStreamPointer});
    c->AddMethod("WriteAscii", &WriteAscii, st, {l, TC_string_rec, kStreamPointer});
    c->AddMethod("memoryStore", &MemoryStore, TC_void_rec, {l});
    c->AddMethod("getMax", &GetMax, l, {});
}

void AddPersistMethods(SOMClass *c) {
    c->AddMethod("IsDirty", &AnswerTrue, TC_boolean_rec, {});
    c->AddMethod("InitNew", &InitNew, TC_long_rec, {kStream});
    c->AddMethod("Load", &NotImplemented, TC_long_rec, {kStream});
    c->AddMethod("Save", &NotImplemented, TC_long_rec, {kStream, TC_boolean_rec});
    c->AddMethod("SaveCompleted", &NotImplemented, TC_long_rec, {});
    c->AddMethod("HandsOffStorage", &NotImplemented, TC_long_rec, {});
    c->AddMethod("setupPersistStorage", &NoStep, TC_void_rec, {});
}

} // namespace zorva
