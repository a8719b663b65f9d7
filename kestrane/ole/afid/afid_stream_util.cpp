// Stream utilities (sizes, exact reads, little-endian values, strings,
// copies), the base stream's defaults and the stream holder.
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_stream.h"

namespace {

// Transfer buffer sizes of a copy, tried in this order.
constexpr int32_t kCopyBuffers[] = {30000, 20000, 10000};

} // namespace

AfidStreamCloseGuard::~AfidStreamCloseGuard() {
    if (stream_)
        AfidGuarded([&] { stream_->Close(); });
}

void AfidStream::Remove() { AfidRaise(AFID_ERR_GENERAL); }
AfidStream *AfidStream::Clone() { AfidRaise(AFID_ERR_GENERAL); }

int32_t AfidStreamSize(AfidStream *stream) {
    const int32_t at = stream->Tell();
    stream->Seek(0, AFID_SEEK_END);
    const int32_t size = stream->Tell();
    stream->Seek(at, AFID_SEEK_SET);
    return size;
}

void AfidReadExactly(AfidStream *stream, void *buffer, int32_t count) {
    if (count < 0 || stream->Read(buffer, count) != count)
        AfidRaise(AFID_ERR_BAD_DATA);
}

uint8_t AfidReadU8(AfidStream *stream) {
    uint8_t b = 0;
    AfidReadExactly(stream, &b, 1);
    return b;
}

uint16_t AfidReadU16(AfidStream *stream) {
    uint8_t b[2];
    AfidReadExactly(stream, b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t AfidReadU32(AfidStream *stream) {
    uint8_t b[4];
    AfidReadExactly(stream, b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void AfidWriteU8(AfidStream *stream, uint8_t value) { stream->Write(&value, 1); }

void AfidWriteU16(AfidStream *stream, uint16_t value) {
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    stream->Write(b, 2);
}

void AfidWriteU32(AfidStream *stream, uint32_t value) {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream->Write(b, 4);
}

void AfidString::Read(AfidStream *stream) {
    const uint16_t length = AfidReadU16(stream);
    char *text = Reserve(size_t(length) + 1);
    AfidReadExactly(stream, text, length);
    text[length] = 0;
}

void AfidString::Write(AfidStream *stream) const {
    const size_t length = text_ ? std::strlen(text_) : 0;
    if (length > UINT16_MAX)
        AfidRaise(AFID_ERR_WRITE);
    AfidWriteU16(stream, uint16_t(length));
    if (length)
        stream->Write(text_, int32_t(length));
}

void AfidCopyStream(AfidStream *destination, AfidStream *source) {
    void *buffer = nullptr;
    int32_t size = 0;
    for (int32_t candidate : kCopyBuffers) {
        if (AfidGuarded([&] { buffer = AfidHeapAlloc(size_t(candidate)); })) {
            size = candidate;
            break;
        }
    }
    if (!buffer)
        AfidRaise(AFID_ERR_NO_MEMORY);
    const bool copied = AfidGuarded([&] {
        destination->Open(AFID_OPEN_WRITE);
        AfidStreamCloseGuard close_destination(destination);
        source->Open(AFID_OPEN_READ);
        AfidStreamCloseGuard close_source(source);
        for (;;) {
            const int32_t got = source->Read(buffer, size);
            if (got > 0)
                destination->Write(buffer, got);
            if (got < size)
                break;
        }
    });
    AfidHeapFree(buffer);
    if (!copied)
        AfidReraise();
    destination->format().Assign(source->format());
}

AfidStream *AfidCopyToTemporary(AfidStream *source) {
    AfidOwnedObjectGuard<AfidStream> temporary(new AfidFileStream(source->session()));
    AfidCopyStream(temporary.get(), source);
    return temporary.Release();
}

void AfidDeleteStream(AfidStream *stream) {
    AfidTakeReleaseFailure();
    delete stream;
    if (AfidTakeReleaseFailure())
        AfidRaise(AFID_ERR_GENERAL);
}

// ---- Stream holder ------------------------------------------------------------------------

AfidStreamHolder::AfidStreamHolder(AfidSession *session, AfidStream *stream, bool owns, bool handed_out)
    : AfidObject(session), stream_(stream) {
    if (owns)
        flags_ |= kOwns;
    if (handed_out)
        flags_ |= kHandedOut;
}

AfidStreamHolder::~AfidStreamHolder() {
    if (flags_ & kOwns)
        delete stream_;
}

bool AfidStreamHolder::IsPlain() const {
    return stream_ && (stream_->Kind() == AFID_KIND_PLAIN || stream_->Kind() == AFID_KIND_HOST);
}

AfidStream *AfidStreamHolder::StreamForWriting() {
    if (!stream_) {
        stream_ = new AfidFileStream(session_);
        flags_ |= kOwns | kMade;
    }
    flags_ |= kHandedOut;
    return stream_;
}

void AfidStreamHolder::CopyTo(AfidStream *destination, int32_t *plain) {
    if (plain)
        *plain = IsPlain() ? 1 : 0;
    if (!stream_)
        AfidRaise(AFID_ERR_GENERAL);
    AfidCopyStream(destination, stream_);
}
