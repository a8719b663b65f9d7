// Little-endian encoders and decoders for stored bytes.
//
// Every stored layout (files, document streams, clipboard formats, compiled
// expressions, keys, index pages) is read and written field by field through
// these, never by overlaying a struct on the bytes.
//
// ByteReader is bounds-checked and sticky: the first read that would pass the
// end fails, sets the output to zero, and every later read fails too, so a
// decoder can read a whole record and test ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kst {

inline uint16_t LoadLE16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadLE32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t LoadLE64(const uint8_t *p) {
    return static_cast<uint64_t>(LoadLE32(p)) | (static_cast<uint64_t>(LoadLE32(p + 4)) << 32);
}
inline double LoadLEDouble(const uint8_t *p) {
    uint64_t bits = LoadLE64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void StoreLE16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLE32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void StoreLE64(uint8_t *p, uint64_t v) {
    StoreLE32(p, static_cast<uint32_t>(v));
    StoreLE32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline void StoreLEDouble(uint8_t *p, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    StoreLE64(p, bits);
}

class ByteReader {
  public:
    ByteReader(const void *data, size_t size) : data_(static_cast<const uint8_t *>(data)), size_(size) {}

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }

    bool U8(uint8_t *out) {
        return Take(1, out, [](const uint8_t *p) { return *p; });
    }
    bool U16(uint16_t *out) { return Take(2, out, LoadLE16); }
    bool U32(uint32_t *out) { return Take(4, out, LoadLE32); }
    bool U64(uint64_t *out) { return Take(8, out, LoadLE64); }
    bool I16(int16_t *out) {
        return Take(2, out, [](const uint8_t *p) { return static_cast<int16_t>(LoadLE16(p)); });
    }
    bool I32(int32_t *out) {
        return Take(4, out, [](const uint8_t *p) { return static_cast<int32_t>(LoadLE32(p)); });
    }
    bool Double(double *out) { return Take(8, out, LoadLEDouble); }

    // Copies n bytes; on failure the destination is zero-filled.
    bool Bytes(void *out, size_t n) {
        if (!Need(n)) {
            std::memset(out, 0, n);
            return false;
        }
        // An empty copy may name an empty vector's null buffer.
        if (n != 0)
            std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // A view of the next n bytes without copying; null on failure.
    const uint8_t *View(size_t n) {
        if (!Need(n))
            return nullptr;
        const uint8_t *p = data_ + pos_;
        pos_ += n;
        return p;
    }
    bool Skip(size_t n) { return View(n) != nullptr || n == 0; }
    bool Seek(size_t pos) {
        if (!ok_ || pos > size_)
            return ok_ = false;
        pos_ = pos;
        return true;
    }

  private:
    bool Need(size_t n) {
        if (!ok_ || n > size_ - pos_)
            return ok_ = false;
        return true;
    }
    template <typename T, typename F> bool Take(size_t n, T *out, F load) {
        if (!Need(n)) {
            *out = T{};
            return false;
        }
        *out = load(data_ + pos_);
        pos_ += n;
        return true;
    }

    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t> *out) : out_(out) {}

    void U8(uint8_t v) { out_->push_back(v); }
    void U16(uint16_t v) { StoreLE16(Grow(2), v); }
    void U32(uint32_t v) { StoreLE32(Grow(4), v); }
    void U64(uint64_t v) { StoreLE64(Grow(8), v); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Double(double v) { StoreLEDouble(Grow(8), v); }
    void Bytes(const void *p, size_t n) {
        if (n != 0)
            std::memcpy(Grow(n), p, n);
    }
    void Zeros(size_t n) { out_->resize(out_->size() + n, 0); }
    size_t size() const { return out_->size(); }

  private:
    uint8_t *Grow(size_t n) {
        size_t at = out_->size();
        out_->resize(at + n);
        return out_->data() + at;
    }
    std::vector<uint8_t> *out_;
};

} // namespace kst
