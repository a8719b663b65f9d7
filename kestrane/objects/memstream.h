// MemStream: objects in transit (the private clipboard format, undo and
// copies). Bytes are appended and read back in order; a read past the
// end fails and leaves the position where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class MemStream {
  public:
    MemStream() = default;
    MemStream(const uint8_t *data, size_t size) : bytes_(data, data + size) {}

    bool Write(const void *data, size_t size) {
        const auto *p = static_cast<const uint8_t *>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        return true;
    }
    bool Read(void *data, size_t size) {
        if (size > bytes_.size() - position_)
            return false;
        std::memcpy(data, bytes_.data() + position_, size);
        position_ += size;
        return true;
    }
    // Integers, little-endian byte by byte.
    template <class T> bool WriteValue(T v) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = uint8_t(U(v) >> (8 * i));
        return Write(b, sizeof b);
    }
    template <class T> bool ReadValue(T *v) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        uint8_t b[sizeof(T)];
        if (!Read(b, sizeof b))
            return false;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u = U(u | U(U(b[i]) << (8 * i)));
        *v = T(u);
        return true;
    }

    const std::vector<uint8_t> &Bytes() const { return bytes_; }
    size_t Position() const { return position_; }
    void Rewind() { position_ = 0; }

  private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};
