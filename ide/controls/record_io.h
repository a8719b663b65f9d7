// Fixed-width little-endian fields of stored records over a ZorvaStream,
// stopping at the first status other than success.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ide/controls/stream.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "zvscto31/zvscto31.h"

namespace zorva {

class RecordIO {
  public:
    RecordIO(SOMObject *stream, Environment *ev) : stream_(stream), ev_(ev) {}
    int32_t status() const { return status_; }
    bool ok() const { return status_ == ZORVA_STREAM_OK; }

    template <typename T> void Put(T v) { PutBytes(&v, sizeof v); }
    void PutBytes(const void *bytes, uint32_t n) {
        if (!ok())
            return;
        uint32_t written = 0;
        status_ = StreamWrite(stream_, ev_, bytes, n, &written);
    }
    // A text with a length prefix of width bytes (1, 2 or 4).
    void PutText(int32_t width, const std::string &text) {
        if (!ok())
            return;
        const char *p = text.c_str();
        uint32_t written = 0;
        void *out = &written;
        status_ = StreamCall(stream_, ev_, "WriteAscii", {tk_long, tk_string, tk_pointer}, {&width, &p, &out});
    }

    // A text in the stream's counted wide form (none: no text).
    void PutString(const std::string &text) {
        if (!ok())
            return;
        const char *p = text.empty() ? nullptr : text.c_str();
        uint32_t written = 0;
        void *out = &written;
        status_ = StreamCall(stream_, ev_, "WriteString", {tk_string, tk_pointer}, {&p, &out});
    }
    bool GetString(std::string *text) {
        if (!ok())
            return false;
        char *got = nullptr;
        uint32_t read = 0;
        void *out_text = &got, *out = &read;
        status_ = StreamCall(stream_, ev_, "ReadString", {tk_pointer, tk_pointer}, {&out_text, &out});
        if (ok())
            *text = got ? got : "";
        ZSSOMFree(got);
        return ok();
    }

    template <typename T> bool Get(T *v) { return GetBytes(v, sizeof *v); }
    bool GetBytes(void *to, uint32_t n) {
        if (!ok())
            return false;
        uint32_t read = 0;
        status_ = StreamRead(stream_, ev_, to, n, &read);
        if (ok() && read != n)
            status_ = ZORVA_STREAM_RANGE;
        return ok();
    }
    bool GetText(int32_t width, std::string *text) {
        if (!ok())
            return false;
        char *got = nullptr;
        uint32_t read = 0;
        void *out_text = &got, *out = &read;
        status_ = StreamCall(stream_, ev_, "ReadAscii", {tk_long, tk_pointer, tk_pointer}, {&width, &out_text, &out});
        if (ok())
            *text = got ? got : "";
        std::free(got);
        return ok();
    }

  private:
    SOMObject *stream_;
    Environment *ev_;
    int32_t status_ = ZORVA_STREAM_OK;
};

} // namespace zorva
