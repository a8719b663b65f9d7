// ATypedArchive and the registry of stored-object factories.
#include "kestrane/dbcore/docfile/typed_archive.h"

#include <cstring>
#include <memory>
#include <new>

#include "kestrane/dbcore/docfile/docfile_state.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"

using docfile::DocfileState;

namespace {

int32_t ReadStringObject(ATypedArchive &ar, ATypedObject **out) {
    auto s = std::unique_ptr<ATypedString>(new (std::nothrow) ATypedString);
    if (!s)
        return kDocNoMemory;
    if (int32_t rc = ar.ReadString(&s->text))
        return rc;
    *out = s.release();
    return kDocOk;
}

TypedFactory FindFactory(uint16_t tag) {
    if (tag == kTypedString)
        return ReadStringObject;
    auto &st = DocfileState();
    std::lock_guard<std::mutex> g(st.lock);
    auto it = st.factories.find(tag);
    return it == st.factories.end() ? nullptr : it->second;
}

} // namespace

int32_t RegisterTypedFactory(uint16_t tag, TypedFactory factory) {
    if (tag == kTypedNull || tag == kTypedString || !factory)
        return -1;
    auto &st = DocfileState();
    std::lock_guard<std::mutex> g(st.lock);
    auto it = st.factories.find(tag);
    if (it != st.factories.end())
        return it->second == factory ? 0 : -1;
    st.factories[tag] = factory;
    return 0;
}

void UnregisterTypedFactory(uint16_t tag) {
    auto &st = DocfileState();
    std::lock_guard<std::mutex> g(st.lock);
    st.factories.erase(tag);
}

int32_t ATypedString::Write(ATypedArchive &ar) const { return ar.WriteString(text.c_str()); }

ATypedArchive::ATypedArchive(DocStream *ds) : ds_(ds) {}
ATypedArchive::ATypedArchive(DocStream *ds, bool buffered) : ds_(ds), buffered_(buffered) {}
ATypedArchive::ATypedArchive() : buffered_(true) {}

int32_t ATypedArchive::Put(const void *data, uint32_t count) {
    if (status_)
        return status_;
    if (buffered_ || !ds_) {
        try {
            const auto *p = static_cast<const uint8_t *>(data);
            buffer_.insert(buffer_.end(), p, p + count);
        } catch (const std::bad_alloc &) {
            return Fail(kDocNoMemory);
        }
    } else if (int32_t rc = StreamWriteBytes(ds_, data, count)) {
        return Fail(rc);
    }
    count_ += count;
    return kDocOk;
}

int32_t ATypedArchive::Get(void *data, uint32_t count) {
    if (status_)
        return status_;
    if (!ds_)
        return Fail(kDocReadFailure);
    if (int32_t rc = StreamReadBytes(ds_, data, count))
        return Fail(rc);
    count_ += count;
    return kDocOk;
}

int32_t ATypedArchive::Flush(int32_t afterBody, uint16_t recordTag) {
    if (status_)
        return status_;
    if (!ds_)
        return Fail(kDocShortWrite);
    const uint32_t n = static_cast<uint32_t>(buffer_.size());
    if (buffer_.size() > 0xFFFFFFF0u)
        return Fail(kDocFormatError);
    if (afterBody == 0)
        if (int32_t rc = StreamBeginRecord(ds_, n, recordTag))
            return Fail(rc);
    if (int32_t rc = StreamWriteBytes(ds_, buffer_.data(), n))
        return Fail(rc);
    std::vector<uint8_t>().swap(buffer_);
    return kDocOk;
}

int32_t ATypedArchive::WriteWord(uint16_t v) {
    uint8_t b[2];
    kst::StoreLE16(b, v);
    return Put(b, 2);
}
int32_t ATypedArchive::WriteShort(int16_t v) { return WriteWord(static_cast<uint16_t>(v)); }
int32_t ATypedArchive::WriteDword(uint32_t v) {
    uint8_t b[4];
    kst::StoreLE32(b, v);
    return Put(b, 4);
}
int32_t ATypedArchive::WriteLong(int32_t v) { return WriteDword(static_cast<uint32_t>(v)); }
int32_t ATypedArchive::WriteBytes(const void *data, uint32_t count) {
    if (count && !data)
        return Fail(kDocShortWrite);
    return Put(data, count);
}

uint32_t ATypedArchive::StringStoredSize(const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    return static_cast<uint32_t>(n < 255 ? 1 + n : 3 + n);
}

int32_t ATypedArchive::WriteString(const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    if (n > 0xFFFF)
        return Fail(kDocFormatError);
    std::string mapped(text ? text : "", n);
    MapCodePageOnWrite(mapped.data());
    if (n < 255) {
        const uint8_t len = static_cast<uint8_t>(n);
        if (int32_t rc = Put(&len, 1))
            return rc;
    } else {
        const uint8_t mark = 255;
        if (int32_t rc = Put(&mark, 1))
            return rc;
        if (int32_t rc = WriteWord(static_cast<uint16_t>(n)))
            return rc;
    }
    return Put(mapped.data(), static_cast<uint32_t>(n));
}

int32_t ATypedArchive::WriteDrawStyle(const DrawStyle &s) {
    uint8_t b[kDrawStyleStoredSize];
    kst::StoreLE32(b, s.lineColor);
    kst::StoreLE32(b + 4, s.fillColor);
    kst::StoreLE32(b + 8, s.textColor);
    kst::StoreLE32(b + 12, s.shadowColor);
    kst::StoreLE16(b + 16, s.lineWidth);
    kst::StoreLE16(b + 18, s.lineStyle);
    kst::StoreLE32(b + 20, s.fontHeight);
    kst::StoreLE16(b + 24, s.typeface);
    kst::StoreLE16(b + 26, s.fontFlags);
    return Put(b, sizeof b);
}

int32_t ATypedArchive::WriteValue(const ATypedObject *object) {
    if (!object)
        return WriteWord(kTypedNull);
    if (object->TypedTag() == kTypedNull)
        return Fail(kDocFormatError);
    if (int32_t rc = WriteWord(object->TypedTag()))
        return rc;
    return Fail(object->Write(*this));
}

int32_t ATypedArchive::ReadWord(uint16_t *v) {
    uint8_t b[2] = {};
    int32_t rc = Get(b, 2);
    *v = rc ? 0 : kst::LoadLE16(b);
    return rc;
}
int32_t ATypedArchive::ReadShort(int16_t *v) {
    uint16_t w = 0;
    int32_t rc = ReadWord(&w);
    *v = static_cast<int16_t>(w);
    return rc;
}
int32_t ATypedArchive::ReadDword(uint32_t *v) {
    uint8_t b[4] = {};
    int32_t rc = Get(b, 4);
    *v = rc ? 0 : kst::LoadLE32(b);
    return rc;
}
int32_t ATypedArchive::ReadLong(int32_t *v) {
    uint32_t d = 0;
    int32_t rc = ReadDword(&d);
    *v = static_cast<int32_t>(d);
    return rc;
}
int32_t ATypedArchive::ReadBytes(void *data, uint32_t count) { return Get(data, count); }

int32_t ATypedArchive::ReadString(std::string *text) {
    text->clear();
    uint8_t len8 = 0;
    if (int32_t rc = Get(&len8, 1))
        return rc;
    uint32_t n = len8;
    if (len8 == 255) {
        uint16_t w = 0;
        if (int32_t rc = ReadWord(&w))
            return rc;
        n = w;
    }
    // Bounded by the record before anything is allocated.
    if (n > StreamReadable(ds_))
        return Fail(n > StreamRecordRemaining(ds_) ? kDocRecordExceeded : kDocShortRead);
    try {
        text->resize(n);
    } catch (const std::bad_alloc &) {
        return Fail(kDocNoMemory);
    }
    if (int32_t rc = Get(text->data(), n)) {
        text->clear();
        return rc;
    }
    text->resize(std::strlen(text->c_str()));
    MapCodePageOnRead(text->data());
    return kDocOk;
}

int32_t ATypedArchive::ReadDrawStyle(DrawStyle *s) {
    uint8_t b[kDrawStyleStoredSize] = {};
    int32_t rc = Get(b, sizeof b);
    s->lineColor = kst::LoadLE32(b);
    s->fillColor = kst::LoadLE32(b + 4);
    s->textColor = kst::LoadLE32(b + 8);
    s->shadowColor = kst::LoadLE32(b + 12);
    s->lineWidth = kst::LoadLE16(b + 16);
    s->lineStyle = kst::LoadLE16(b + 18);
    s->fontHeight = kst::LoadLE32(b + 20);
    s->typeface = kst::LoadLE16(b + 24);
    s->fontFlags = kst::LoadLE16(b + 26);
    return rc;
}

int32_t ATypedArchive::ReadValue(ATypedObject **object) {
    *object = nullptr;
    uint16_t tag = 0;
    if (int32_t rc = ReadWord(&tag))
        return rc;
    if (tag == kTypedNull)
        return kDocOk;
    TypedFactory factory = FindFactory(tag);
    if (!factory || depth_ >= kMaxDepth)
        return Fail(kDocFormatError);
    ++depth_;
    const int depth = depth_;
    ATypedObject *made = nullptr;
    int32_t rc = factory(*this, &made);
    // A factory's nested reads return the depth they found.
    KST_ASSERT(depth_ == depth);
    --depth_;
    if (rc == kDocOk && status_)
        rc = status_;
    if (rc != kDocOk) {
        delete made;
        return Fail(rc);
    }
    if (!made)
        return Fail(kDocFormatError);
    *object = made;
    return kDocOk;
}
