// Sub-streams (a window onto another stream) and host streams (the host's
// seven callbacks).
#include <algorithm>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_session.h"
#include "kestrane/ole/afid/afid_stream.h"

// ---- Sub-stream ------------------------------------------------------------------------

AfidSubStream::AfidSubStream(AfidStream *parent, int32_t offset, int32_t length, bool pass_through, bool owns_parent)
    : AfidStream(parent->session()), parent_(parent), offset_(offset), length_(std::max(length, 0)),
      pass_through_(pass_through), owns_parent_(owns_parent) {}

AfidSubStream::~AfidSubStream() {
    if (owns_parent_)
        delete parent_;
}

void AfidSubStream::Open(int32_t mode) {
    if (pass_through_)
        parent_->Open(mode);
    position_ = 0;
    Seek(0, AFID_SEEK_SET);
}

void AfidSubStream::Close() {
    AfidGuarded([&] { Seek(0, AFID_SEEK_END); });
    if (pass_through_)
        parent_->Close();
}

void AfidSubStream::Seek(int32_t offset, int32_t method) {
    int64_t at = offset;
    if (method == AFID_SEEK_CURRENT)
        at += position_;
    else if (method == AFID_SEEK_END)
        at += length_;
    if (at < 0 || at + offset_ > INT32_MAX)
        AfidRaise(AFID_ERR_SEEK);
    position_ = int32_t(at);
    parent_->Seek(offset_ + position_, AFID_SEEK_SET);
}

int32_t AfidSubStream::Read(void *buffer, int32_t count) {
    const int32_t want = std::max(0, std::min(count, length_ - position_));
    const int32_t got = want ? parent_->Read(buffer, want) : 0;
    position_ += got;
    return got;
}

void AfidSubStream::Write(const void *buffer, int32_t count) {
    parent_->Write(buffer, count);
    position_ += count;
    length_ = std::max(length_, position_);
}

AfidStream *AfidSubStream::Clone() {
    AfidOwnedObjectGuard<AfidStream> parent(parent_->Clone());
    AfidOwnedObjectGuard<AfidSubStream> copy(new AfidSubStream(parent.get(), offset_, length_, pass_through_, true));
    // The clone's parent is new: it belongs to the clone whatever this
    // window's flag says.
    parent.Release();
    copy->format().Assign(format());
    return copy.Release();
}

// ---- Host stream ------------------------------------------------------------------------

namespace {

struct HostStreamState {
    bool release_failed = false;
};

HostStreamState &HostStreams() {
    static HostStreamState state;
    return state;
}

} // namespace

bool AfidTakeReleaseFailure() {
    const bool failed = HostStreams().release_failed;
    HostStreams().release_failed = false;
    return failed;
}

AfidHostStream::AfidHostStream(AfidSession *session, intptr_t token) : AfidStream(session), token_(token) {}

const AfidHostStreamCallbacks &AfidHostStream::callbacks() const { return session_->stream_callbacks(); }

AfidHostStream::~AfidHostStream() {
    if (open_)
        AfidGuarded([&] { Close(); });
    const auto release = callbacks().release;
    if (!release || !release(context_, token_))
        HostStreams().release_failed = true;
}

void AfidHostStream::Open(int32_t mode) {
    if (open_)
        Close();
    const auto open = callbacks().open;
    if (!open || !open(context_, token_, mode == AFID_OPEN_WRITE ? 2 : 1))
        AfidRaise(AFID_ERR_OPEN);
    open_ = true;
}

void AfidHostStream::Close() {
    const auto close = callbacks().close;
    open_ = false;
    if (!close || !close(context_, token_))
        AfidRaise(AFID_ERR_HOST_CLOSE);
}

int32_t AfidHostStream::Read(void *buffer, int32_t count) {
    const auto read = callbacks().read;
    const int32_t got = read ? read(context_, token_, buffer, count) : -1;
    if (got < 0 || got > count)
        AfidRaise(AFID_ERR_BAD_DATA);
    return got;
}

void AfidHostStream::Write(const void *buffer, int32_t count) {
    const auto write = callbacks().write;
    if (!write || write(context_, token_, buffer, count) != count)
        AfidRaise(AFID_ERR_WRITE);
}

void AfidHostStream::Seek(int32_t offset, int32_t method) {
    const auto seek = callbacks().seek;
    const int32_t how = method == AFID_SEEK_SET ? 0 : method == AFID_SEEK_CURRENT ? 1 : 2;
    if (!seek || seek(context_, token_, offset, how) == -1)
        AfidRaise(AFID_ERR_SEEK);
}

int32_t AfidHostStream::Tell() {
    const auto seek = callbacks().seek;
    const int32_t at = seek ? seek(context_, token_, 0, 1) : -1;
    if (at < 0)
        AfidRaise(AFID_ERR_SEEK);
    return at;
}

AfidStream *AfidHostStream::Clone() {
    const auto clone = callbacks().clone;
    intptr_t token = 0;
    if (!clone || !clone(context_, token_, &token))
        AfidRaise(AFID_ERR_GENERAL);
    AfidOwnedObjectGuard<AfidHostStream> copy(new AfidHostStream(session_, token));
    copy->context_ = context_;
    copy->format().Assign(format());
    return copy.Release();
}
