// DefaultObjectProc: the common part of the two stored forms (the document
// stream, messages 26-28; the transfer form, messages 34-35).
//
// A read that fails part-way answers 0 and leaves a half-read object: the
// caller drops it. A name block that cannot be allocated still passes over
// the stored name, so what follows is read in place.
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/heap.h"

namespace {

constexpr uint32_t kOldFlags2Mask = 0x80000001u;
constexpr int32_t kNameStoredOverhead = 2;

bool ReadStyle(DocStream *ds, ObjectDrawStyle *s) {
    uint32_t c[4];
    for (uint32_t &v : c)
        if (StreamReadDword(ds, &v) != kDocOk)
            return false;
    s->lineColour = c[0];
    s->fillColour = c[1];
    s->textColour = c[2];
    s->shadowColour = c[3];
    return StreamReadWord(ds, &s->lineWidth) == kDocOk && StreamReadLong(ds, &s->lineStyle) == kDocOk &&
           StreamReadLong(ds, &s->font.height) == kDocOk && StreamReadWord(ds, &s->font.typeface) == kDocOk &&
           StreamReadWord(ds, &s->font.fontFlags) == kDocOk;
}

bool WriteStyle(DocStream *ds, const ObjectDrawStyle &s) {
    return StreamWriteDword(ds, s.lineColour) == kDocOk && StreamWriteDword(ds, s.fillColour) == kDocOk &&
           StreamWriteDword(ds, s.textColour) == kDocOk && StreamWriteDword(ds, s.shadowColour) == kDocOk &&
           StreamWriteWord(ds, s.lineWidth) == kDocOk && StreamWriteLong(ds, s.lineStyle) == kDocOk &&
           StreamWriteLong(ds, s.font.height) == kDocOk && StreamWriteWord(ds, s.font.typeface) == kDocOk &&
           StreamWriteWord(ds, s.font.fontFlags) == kDocOk;
}

// The stored name: u16 length, the bytes. A name that cannot be given a
// block is passed over.
bool ReadName(DocStream *ds, DesignObject *o) {
    uint16_t length = 0;
    if (StreamReadWord(ds, &length) != kDocOk)
        return false;
    if (length == 0) {
        SendObjectMessage(o, ObjMsgName, kMsgSet, 0);
        return true;
    }
    size_t size = length + 1u > kNameBlockMinimum ? length + 1u : kNameBlockMinimum;
    char *name = static_cast<char *>(AllocZeroedHeapBlock(size));
    if (!name)
        return StreamSeekRelative(ds, length) == kDocOk;
    if (StreamReadBytes(ds, name, length) != kDocOk) {
        FreeHeapBlock(name);
        return false;
    }
    SendObjectMessage(o, ObjMsgName, kMsgSet, reinterpret_cast<uintptr_t>(name));
    return true;
}

ObjectResult Load(DesignObject *o, const ObjectLoadContext *ctx) {
    if (!ctx || !ctx->stream)
        return 0;
    DocStream *ds = ctx->stream;
    uint32_t v = ctx->version;
    int32_t r[4];
    for (int32_t &e : r)
        if (StreamReadLong(ds, &e) != kDocOk)
            return 0;
    o->rect = RECT{r[0], r[1], r[2], r[3]};
    if (!ReadStyle(ds, &o->style) || StreamReadWord(ds, &o->flags) != kDocOk)
        return 0;
    if (v < kFormatFlags2) {
        o->flags2 = 0;
    } else {
        if (StreamReadDword(ds, &o->flags2) != kDocOk)
            return 0;
        if (v < kFormatFlags2Full)
            o->flags2 &= kOldFlags2Mask;
    }
    if (v < kFormatMacroSlots) {
        uint8_t slot = 0;
        if (StreamReadByte(ds, &slot) != kDocOk)
            return 0;
        o->macroSlot[0] = o->macroSlot[1] = 0;
        o->macroSlot[2] = slot;
    } else {
        for (uint16_t &slot : o->macroSlot)
            if (StreamReadWord(ds, &slot) != kDocOk)
                return 0;
    }
    if (v < kFormatHalfHeights)
        o->style.font.height /= 2;
    if (v >= kFormatStyleRef) {
        if (StreamReadLong(ds, &o->styleRef) != kDocOk)
            return 0;
    } else {
        if (v == kFormatStyleRefIgnored) {
            int32_t ignored;
            if (StreamReadLong(ds, &ignored) != kDocOk)
                return 0;
        }
        o->styleRef = ctx->defaultStyleRef;
    }
    if (v >= kFormatNames && !ReadName(ds, o))
        return 0;
    return 1;
}

ObjectResult Save(DesignObject *o, DocStream *ds) {
    if (!ds)
        return 0;
    const RECT &r = o->rect;
    bool ok = StreamWriteLong(ds, r.left) == kDocOk && StreamWriteLong(ds, r.top) == kDocOk &&
              StreamWriteLong(ds, r.right) == kDocOk && StreamWriteLong(ds, r.bottom) == kDocOk &&
              WriteStyle(ds, o->style) && StreamWriteWord(ds, o->flags) == kDocOk &&
              StreamWriteDword(ds, o->flags2) == kDocOk;
    for (uint16_t slot : o->macroSlot)
        ok = ok && StreamWriteWord(ds, slot) == kDocOk;
    ok = ok && StreamWriteLong(ds, o->styleRef) == kDocOk;
    size_t length = o->name ? std::strlen(o->name) : 0;
    if (length > 0xFFFF)
        length = 0xFFFF;
    ok = ok && StreamWriteWord(ds, uint16_t(length)) == kDocOk;
    if (ok && length)
        ok = StreamWriteBytes(ds, o->name, uint32_t(length)) == kDocOk;
    return ok ? 1 : 0;
}

bool WriteTransferStyle(MemStream &m, const ObjectDrawStyle &s) {
    return m.WriteValue(s.lineColour) && m.WriteValue(s.fillColour) && m.WriteValue(s.textColour) &&
           m.WriteValue(s.shadowColour) && m.WriteValue(s.lineWidth) && m.WriteValue(s.lineStyle) &&
           m.WriteValue(s.font.height) && m.WriteValue(s.font.typeface) && m.WriteValue(s.font.fontFlags);
}

bool ReadTransferStyle(MemStream &m, ObjectDrawStyle *s) {
    return m.ReadValue(&s->lineColour) && m.ReadValue(&s->fillColour) && m.ReadValue(&s->textColour) &&
           m.ReadValue(&s->shadowColour) && m.ReadValue(&s->lineWidth) && m.ReadValue(&s->lineStyle) &&
           m.ReadValue(&s->font.height) && m.ReadValue(&s->font.typeface) && m.ReadValue(&s->font.fontFlags);
}

ObjectResult Write(DesignObject *o, MemStream *m) {
    if (!m)
        return 0;
    RECT r = GetObjectRect(o);
    int32_t ref = o->styleRef;
    const ObjectServiceHooks &h = ObjectServices();
    if (ref != kNoStyleRef && h.areaStyleRef && h.areaStyleRef(o->area) == ref)
        ref = int32_t(uint32_t(ref) | kStyleRefFromArea);
    size_t length = o->name ? std::strlen(o->name) : 0;
    if (length > 0xFFFF)
        length = 0xFFFF;
    m->WriteValue(int32_t(r.left));
    m->WriteValue(int32_t(r.top));
    m->WriteValue(int32_t(r.right));
    m->WriteValue(int32_t(r.bottom));
    WriteTransferStyle(*m, o->style);
    m->WriteValue(o->flags);
    m->WriteValue(o->flags2);
    for (uint16_t slot : o->macroSlot)
        m->WriteValue(slot);
    m->WriteValue(ref);
    m->WriteValue(uint16_t(length));
    m->Write(o->name, length);
    return 1;
}

ObjectResult Read(DesignObject *o, MemStream *m) {
    if (!m)
        return 0;
    int32_t r[4];
    for (int32_t &e : r)
        if (!m->ReadValue(&e))
            return 0;
    o->rect = RECT{r[0], r[1], r[2], r[3]};
    if (!ReadTransferStyle(*m, &o->style) || !m->ReadValue(&o->flags) || !m->ReadValue(&o->flags2))
        return 0;
    for (uint16_t &slot : o->macroSlot)
        if (!m->ReadValue(&slot))
            return 0;
    uint16_t length = 0;
    if (!m->ReadValue(&o->styleRef) || !m->ReadValue(&length))
        return 0;
    if (length == 0) {
        FreeHeapBlock(o->name);
        o->name = nullptr;
        return 1;
    }
    size_t size = length + 1u > kNameBlockMinimum ? length + 1u : kNameBlockMinimum;
    char *name = static_cast<char *>(AllocZeroedHeapBlock(size));
    if (!name)
        return 0;
    if (!m->Read(name, length)) {
        FreeHeapBlock(name);
        return 0;
    }
    FreeHeapBlock(o->name);
    o->name = name;
    return 1;
}

} // namespace

ObjectResult DefaultStorageMessage(DesignObject *o, uint16_t message, uint32_t, uintptr_t data, bool *handled) {
    *handled = true;
    switch (message) {
    case ObjMsgLoad:
        return Load(o, reinterpret_cast<const ObjectLoadContext *>(data));
    case ObjMsgSave:
        return Save(o, reinterpret_cast<DocStream *>(data));
    case ObjMsgStoredSize:
        return kStoredCommonSize + kNameStoredOverhead + (o->name ? ObjectResult(std::strlen(o->name)) : 0);
    case ObjMsgWrite:
        return Write(o, reinterpret_cast<MemStream *>(data));
    case ObjMsgRead:
        return Read(o, reinterpret_cast<MemStream *>(data));
    default:
        *handled = false;
        return 0;
    }
}
