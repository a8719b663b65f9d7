// A field's default-value option (first byte even) or validation option
// (odd) read from outside bytes, the rest being the record's body. An
// option that reads is written (its stored size must be what is written)
// and read again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_option_streams.h"
#include "kestrane/find/field_validation.h"
#include "platform/base/byteio.h"

namespace {

// A reader over one record holding body.
DocStream *RecordReader(const uint8_t *body, size_t size) {
    std::vector<uint8_t> bytes(6 + size);
    kst::StoreLE32(bytes.data(), static_cast<uint32_t>(bytes.size()));
    kst::StoreLE16(bytes.data() + 4, 1);
    if (size)
        std::memcpy(bytes.data() + 6, body, size);
    DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
    uint32_t length = 0;
    uint16_t tag = 0;
    if (ds && StreamReadRecordHeader(ds, &length, &tag) != kDocOk) {
        DocStreamFree(ds);
        return nullptr;
    }
    return ds;
}

template <class Option, class Read, class Write, class Size, class Free>
void RoundTrip(const uint8_t *body, size_t size, Read read, Write write, Size storedSize, Free release) {
    DocStream *in = RecordReader(body, size);
    if (!in)
        return;
    Option *option = nullptr;
    const int32_t rc = read(in, &option);
    DocStreamFree(in);
    if (rc != kDocOk || !option)
        return;
    DocStream *out = DocStreamCreateWriter();
    const uint32_t stored = storedSize(option);
    if (StreamBeginRecord(out, stored, 1) != kDocOk || write(out, option) != kDocOk || StreamRecordRemaining(out) != 0)
        __builtin_trap();
    DocStreamFinish(out);
    size_t written = 0;
    const uint8_t *data = DocStreamData(out, &written);
    if (written != 6u + stored)
        __builtin_trap();
    DocStream *again = RecordReader(data + 6, written - 6);
    Option *copy = nullptr;
    if (!again || read(again, &copy) != kDocOk || !copy)
        __builtin_trap();
    DocStreamFree(again);
    DocStreamFree(out);
    release(copy);
    release(option);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        RoundTrip<DefaultValueOption>(data + 1, size - 1, ReadDefaultOption, WriteDefaultOption,
                                      DefaultOptionStoredSize, FreeDefaultOption);
    else
        RoundTrip<ValidationOption>(data + 1, size - 1, ReadValidationOption, WriteValidationOption,
                                    ValidationOptionStoredSize, FreeValidationOption);
    return 0;
}
