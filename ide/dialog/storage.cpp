// ZSXStorage (storage.h).
#include "ide/dialog/storage.h"

#include <cstring>
#include <limits>
#include <new>

#include "ide/dialog/som_calls.h"
#include "platform/kernel/module.h"

namespace zsdo {

namespace {

constexpr int32_t kParentMajor = 1;
constexpr char kControlsModule[] = "ZVSCTO31.DLL";
constexpr char kStreamClassEntry[] = "ZorvaStreamNewClass";
constexpr int32_t kParentMinor = 0;

template <typename T> void Out(void *out, T v) {
    if (out)
        std::memcpy(out, &v, sizeof v);
}

StorageObject *Self(SOMObject *self) { return dynamic_cast<StorageObject *>(self); }

#define ZSX_THUNK(name) void name(SOMObject *self, Environment *ev, SomArgReader &args, void *result)

ZSX_THUNK(ReadThunk) {
    (void)ev;
    void *to = args.Pointer();
    uint32_t length = static_cast<uint32_t>(args.Long());
    auto *count = static_cast<uint32_t *>(args.Pointer());
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? s->read(to, length, count) : kStorageNoMemory);
}

ZSX_THUNK(WriteThunk) {
    (void)ev;
    const void *from = args.Pointer();
    uint32_t length = static_cast<uint32_t>(args.Long());
    auto *count = static_cast<uint32_t *>(args.Pointer());
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? s->write(from, length, count) : kStorageNoMemory);
}

ZSX_THUNK(SeekThunk) {
    (void)ev;
    int32_t offset = args.Long();
    int32_t origin = args.Long();
    auto *position = static_cast<int32_t *>(args.Pointer());
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? s->seek(offset, origin, position) : kStorageSeekRefused);
}

ZSX_THUNK(SetSizeThunk) {
    (void)ev;
    int32_t size = args.Long();
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? s->setSize(size) : kStorageResizeFailed);
}

ZSX_THUNK(CopyToThunk) {
    SOMObject *destination = args.Object();
    uint32_t length = static_cast<uint32_t>(args.Long());
    auto *read = static_cast<uint32_t *>(args.Pointer());
    auto *written = static_cast<uint32_t *>(args.Pointer());
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? s->copyTo(destination, ev, length, read, written) : kStorageNoMemory);
}

ZSX_THUNK(BufferExtendThunk) {
    (void)ev;
    int32_t size = args.Long();
    StorageObject *s = Self(self);
    Out<uint8_t>(result, s && size >= 0 && s->bufferExtend(size) ? 1 : 0);
}

ZSX_THUNK(LastErrorThunk) {
    (void)ev;
    (void)args;
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? s->lastError() : kStorageNoMemory);
}

ZSX_THUNK(ReadOnlyThunk) {
    (void)ev;
    (void)args;
    StorageObject *s = Self(self);
    Out<uint8_t>(result, s && s->readOnly() ? 1 : 0);
}

ZSX_THUNK(SetReadOnlyThunk) {
    (void)ev;
    (void)result;
    uint8_t on = args.Boolean();
    if (StorageObject *s = Self(self))
        s->setReadOnly(on != 0);
}

ZSX_THUNK(PositionThunk) {
    (void)ev;
    (void)args;
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? static_cast<int32_t>(s->position()) : 0);
}

ZSX_THUNK(SeekBOFThunk) {
    (void)ev;
    (void)args;
    StorageObject *s = Self(self);
    Out<uint8_t>(result, s && s->seekBOF() ? 1 : 0);
}

ZSX_THUNK(SeekEOFThunk) {
    (void)ev;
    (void)args;
    StorageObject *s = Self(self);
    Out<uint8_t>(result, s && s->seekEOF() ? 1 : 0);
}

ZSX_THUNK(SizeThunk) {
    (void)ev;
    (void)args;
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? static_cast<int32_t>(s->size()) : 0);
}

ZSX_THUNK(BufferThunk) {
    (void)ev;
    (void)args;
    StorageObject *s = Self(self);
    Out<void *>(result, s ? s->buffer() : nullptr);
}

ZSX_THUNK(SetPositionThunk) {
    (void)ev;
    int32_t position = args.Long();
    StorageObject *s = Self(self);
    Out<int32_t>(result, s ? s->setPosition(position) : kStorageSeekRefused);
}

ZSX_THUNK(FromMemoryThunk) {
    (void)ev;
    (void)result;
    const void *data = args.Pointer();
    uint32_t size = static_cast<uint32_t>(args.Long());
    uint8_t copy = args.Boolean();
    uint8_t read_only = args.Boolean();
    if (StorageObject *s = Self(self))
        s->fromMemory(data, size, copy != 0, read_only != 0);
}

SOMObject *NewObject() { return new (std::nothrow) StorageObject; }

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

void InitClass(SOMClass *c) {
    const TypeCodeRec l = TC_long_rec, b = TC_boolean_rec;
    c->AddMethod("BufferExtend", &BufferExtendThunk, b, {l});
    c->AddMethod("LastError", &LastErrorThunk, l, {});
    c->AddMethod("ReadOnly", &ReadOnlyThunk, b, {});
    c->AddMethod("SetReadOnly", &SetReadOnlyThunk, TC_void_rec, {b});
    c->AddMethod("Position", &PositionThunk, l, {});
    c->AddMethod("SeekBOF", &SeekBOFThunk, b, {});
    c->AddMethod("SeekEOF", &SeekEOFThunk, b, {});
    c->AddMethod("Size", &SizeThunk, l, {});
    c->AddMethod("Buffer", &BufferThunk, kPointer, {});
    c->AddMethod("SetPosition", &SetPositionThunk, l, {l});
    c->AddMethod("from_memory", &FromMemoryThunk, TC_void_rec, {kPointer, l, b, b});
    c->AddMethod("Read", &ReadThunk, l, {kPointer, TC_ulong_rec, kPointer});
    c->AddMethod("Write", &WriteThunk, l, {kPointer, TC_ulong_rec, kPointer});
    c->AddMethod("Seek", &SeekThunk, l, {l, l, kPointer});
    c->AddMethod("SetSize", &SetSizeThunk, l, {l});
    c->AddMethod("CopyTo", &CopyToThunk, l, {kStream, TC_ulong_rec, kPointer, kPointer});
}

} // namespace

StorageObject::StorageObject() : block_(new MemoryBlock) {}
StorageObject::~StorageObject() = default;

void StorageObject::fromMemory(const void *data, uint32_t size, bool copy, bool readOnly) {
    read_only_ = readOnly;
    last_error_ = kStorageOk;
    if (copy) {
        block_.reset(new MemoryBlock);
        if (!data || !block_->resize(size)) {
            block_->resize(0);
            last_error_ = kStorageNoMemory;
            return;
        }
        if (size)
            std::memcpy(block_->begin(), data, size);
        block_->seek(0, 0);
        return;
    }
    block_.reset(new MemoryBlock(const_cast<void *>(data), data ? size : 0));
}

int32_t StorageObject::read(void *destination, uint32_t length, uint32_t *count) {
    const uint32_t n = destination ? block_->read(destination, length) : 0;
    if (count)
        *count = n;
    return kStorageOk;
}

int32_t StorageObject::write(const void *source, uint32_t length, uint32_t *count) {
    if (count)
        *count = 0;
    const int64_t end = static_cast<int64_t>(block_->offset()) + length;
    if (end > block_->size() && !bufferExtend(end))
        return last_error_;
    const uint32_t n = source ? block_->write(source, length) : 0;
    if (count)
        *count = n;
    return kStorageOk;
}

int32_t StorageObject::seek(int32_t offset, int32_t origin, int32_t *position) {
    int64_t target;
    switch (origin) {
    case kSeekFromStart:
        target = offset;
        break;
    case kSeekFromCurrent:
        target = static_cast<int64_t>(block_->offset()) + offset;
        break;
    case kSeekFromEnd:
        target = static_cast<int64_t>(block_->size()) + offset;
        break;
    default:
        last_error_ = kStorageBadOrigin;
        return kStorageBadOrigin;
    }
    if (target < 0 || target > std::numeric_limits<int32_t>::max() || !block_->seek(0, target)) {
        last_error_ = kStorageSeekRefused;
        return kStorageSeekRefused;
    }
    if (position)
        *position = static_cast<int32_t>(block_->offset());
    return kStorageOk;
}

int32_t StorageObject::setSize(int32_t size) {
    if (size < 0 || !block_->resize(size)) {
        last_error_ = kStorageResizeFailed;
        return kStorageResizeFailed;
    }
    return kStorageOk;
}

int32_t StorageObject::copyTo(SOMObject *destination, Environment *ev, uint32_t length, uint32_t *read,
                              uint32_t *written) {
    const uint32_t left = block_->size() - block_->offset();
    if (length > left) {
        last_error_ = kStorageShortCopy;
        length = left;
    }
    if (read)
        *read = length;
    const void *from = block_->begin() ? block_->begin() + block_->offset() : nullptr;
    return SomStreamWrite(destination, ev, from, length, written);
}

bool StorageObject::bufferExtend(int64_t size) {
    if (size < 0 || size > std::numeric_limits<int32_t>::max() || !block_->resize(size)) {
        last_error_ = kStorageNoMemory;
        return false;
    }
    return true;
}

int32_t StorageObject::setPosition(int64_t position) {
    if (position < 0 || position > std::numeric_limits<int32_t>::max() || !block_->seek(0, position))
        return kStorageSeekRefused;
    return kStorageOk;
}

SOMClass *ZSXStorageClass() {
    static SOMClass *cls = nullptr;
    if (cls)
        return cls;
    SOMClass *parent = somFindClass("ZorvaStream");
    // The stock-controls library makes its classes when a script first needs
    // them: the stream class is asked for now, so that the dialogs' and
    // controls' persistence finds its methods on the editor's streams.
    if (!parent) {
        using NewClassFn = SOMClass *(*)(int32_t, int32_t);
        if (HMODULE controls = GetModuleHandleA(kControlsModule))
            if (auto make = reinterpret_cast<NewClassFn>(GetProcAddress(controls, kStreamClassEntry)))
                parent = make(kParentMajor, kParentMinor);
    }
    if (!parent || parent->major() < kParentMajor ||
        (parent->major() == kParentMajor && parent->minor() < kParentMinor))
        parent = SOMObjectClass();
    SomClassSpec spec;
    spec.name = "ZSXStorage";
    spec.major = kParentMajor;
    spec.minor = kParentMinor;
    spec.parents = {parent};
    spec.factory = &NewObject;
    spec.init = &InitClass;
    cls = somBuildClass(spec);
    return cls;
}

StorageObject *newStorage() {
    SOMClass *cls = ZSXStorageClass();
    return cls ? dynamic_cast<StorageObject *>(somNewObject(cls)) : nullptr;
}

StorageObject *newStorageFrom(const void *data, uint32_t size, bool copy, bool readOnly) {
    StorageObject *s = newStorage();
    if (s)
        s->fromMemory(data, size, copy, readOnly);
    return s;
}

StorageObject *asStorage(SOMObject *object) {
    return object && somIsObj(object) ? dynamic_cast<StorageObject *>(object) : nullptr;
}

} // namespace zsdo
