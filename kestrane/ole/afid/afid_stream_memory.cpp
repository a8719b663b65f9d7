// Memory streams and the framework-heap block stream.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_stream.h"

AfidMemoryStream::AfidMemoryStream(AfidSession *session, int32_t threshold, int32_t increment, int32_t minimum)
    : AfidStream(session), threshold_(threshold), increment_(increment), minimum_(minimum) {}

void AfidMemoryStream::Open(int32_t mode) {
    if (open_)
        AfidRaise(AFID_ERR_GENERAL);
    position_ = 0;
    mode_ = mode;
    if (mode == AFID_OPEN_WRITE)
        size_ = 0;
    else
        size_ = Capacity();
    open_ = true;
}

void AfidMemoryStream::Close() {
    if (!open_)
        AfidRaise(AFID_ERR_GENERAL);
    open_ = false;
}

void AfidMemoryStream::Seek(int32_t offset, int32_t method) {
    if (!open_)
        AfidRaise(AFID_ERR_GENERAL);
    int64_t at = offset;
    if (method == AFID_SEEK_CURRENT)
        at += position_;
    else if (method == AFID_SEEK_END)
        at += size_;
    position_ = int32_t(std::clamp<int64_t>(at, 0, size_));
}

int32_t AfidMemoryStream::Tell() {
    if (!open_)
        AfidRaise(AFID_ERR_GENERAL);
    return position_;
}

int32_t AfidMemoryStream::Read(void *buffer, int32_t count) {
    if (!open_ || mode_ != AFID_OPEN_READ)
        AfidRaise(AFID_ERR_GENERAL);
    const int32_t take = std::max(0, std::min(count, size_ - position_));
    if (take)
        std::memcpy(buffer, Block() + position_, size_t(take));
    position_ += take;
    return take;
}

void AfidMemoryStream::Grow(int32_t end) {
    const int32_t capacity = Capacity();
    const int64_t step = threshold_ > capacity ? int64_t(capacity) * 2 : int64_t(capacity) + increment_;
    const int32_t wanted = int32_t(std::min<int64_t>(std::max<int64_t>(end, step), INT32_MAX));
    if (AfidGuarded([&] { Resize(wanted); }))
        return;
    Resize(int32_t(std::min<int64_t>(std::max<int64_t>(end, int64_t(capacity) + minimum_), INT32_MAX)));
}

void AfidMemoryStream::Write(const void *buffer, int32_t count) {
    if (!open_ || mode_ != AFID_OPEN_WRITE || count < 0)
        AfidRaise(AFID_ERR_GENERAL);
    const int64_t end = int64_t(position_) + count;
    if (end > INT32_MAX)
        AfidRaise(AFID_ERR_WRITE);
    if (end > Capacity())
        Grow(int32_t(end));
    if (count)
        std::memcpy(Block() + position_, buffer, size_t(count));
    position_ = int32_t(end);
    size_ = std::max(size_, position_);
}

AfidHeapStream::AfidHeapStream(AfidSession *session, int32_t capacity, int32_t threshold, int32_t increment,
                               int32_t minimum)
    : AfidMemoryStream(session, threshold, increment, minimum) {
    Resize(capacity);
}

AfidHeapStream::~AfidHeapStream() { std::free(block_); }

void AfidHeapStream::Resize(int32_t size) {
    auto *grown = static_cast<uint8_t *>(std::realloc(block_, size_t(std::max(size, 1))));
    if (!grown)
        AfidRaise(AFID_ERR_NO_MEMORY);
    if (size > capacity_)
        std::memset(grown + capacity_, 0, size_t(size - capacity_));
    block_ = grown;
    capacity_ = size;
}
