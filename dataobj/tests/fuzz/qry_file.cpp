// Fuzz target: the saved query file reader over any bytes, read in pieces
// of varying size (the first byte chooses the piece size) as a file read
// would deliver them. Every field of the header stays within its bounds and
// the statement offset within the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dataobj/sql/query_file.h"

namespace {

class Bytes : public dataobj::QueryByteSource {
  public:
    Bytes(const uint8_t *data, size_t size, uint32_t piece) : data_(data), size_(size), piece_(piece) {}
    int32_t Read(uint8_t *buffer, uint32_t room) override {
        size_t n = size_ - at_;
        if (n > room)
            n = room;
        if (n > piece_)
            n = piece_;
        std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return static_cast<int32_t>(n);
    }

  private:
    const uint8_t *data_;
    size_t size_, at_ = 0;
    uint32_t piece_;
};

// Any TYPE names a driver except one spelled "none".
int32_t Resolve(const char *value, int32_t *driver, void *) {
    *driver = 0;
    return std::strcmp(value, "none") == 0 ? -5509 : 0;
}

void Check(const char *text, size_t room) {
    if (std::strlen(text) >= room)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const uint32_t piece = 1u + data[0] % 64u * 9u;
    Bytes source(data + 1, size - 1, piece);
    dataobj::QueryHeader h;
    int32_t driver = -1;
    const int32_t r = dataobj::ReadQueryEntries(source, &h, Resolve, nullptr, &driver);
    Check(h.type, sizeof h.type);
    Check(h.server, sizeof h.server);
    Check(h.user, sizeof h.user);
    Check(h.database, sizeof h.database);
    if (r == 0 && h.statementOffset > size - 1)
        __builtin_trap();
    return 0;
}
