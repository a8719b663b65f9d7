// Decodes a field layout chosen by the input from the rest of the input and
// checks the coders' contract: what was read encodes back to exactly the bytes
// consumed, and a failed read leaves the reader failed with zeroed output.
#include "platform/base/byteio.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    size_t nops = data[0] % 32;
    if (size < 1 + nops)
        return 0;
    const uint8_t *ops = data + 1;
    const uint8_t *payload = ops + nops;
    size_t payload_size = size - 1 - nops;

    kst::ByteReader r(payload, payload_size);
    std::vector<uint8_t> out;
    kst::ByteWriter w(&out);
    for (size_t i = 0; i < nops; ++i) {
        bool was_ok = r.ok();
        bool got = false;
        switch (ops[i] % 6) {
        case 0: {
            uint8_t v;
            got = r.U8(&v);
            if (got)
                w.U8(v);
            else if (v)
                abort();
            break;
        }
        case 1: {
            uint16_t v;
            got = r.U16(&v);
            if (got)
                w.U16(v);
            else if (v)
                abort();
            break;
        }
        case 2: {
            uint32_t v;
            got = r.U32(&v);
            if (got)
                w.U32(v);
            else if (v)
                abort();
            break;
        }
        case 3: {
            uint64_t v;
            got = r.U64(&v);
            if (got)
                w.U64(v);
            else if (v)
                abort();
            break;
        }
        case 4: {
            double v;
            got = r.Double(&v);
            if (got)
                w.Double(v);
            break;
        }
        case 5: {
            uint8_t buf[16];
            size_t n = ops[i] % 17;
            got = r.Bytes(buf, n);
            if (got)
                w.Bytes(buf, n);
            break;
        }
        }
        if (!was_ok && got)
            abort();
    }
    if (out.size() != r.pos() || (r.pos() && std::memcmp(out.data(), payload, r.pos()) != 0))
        abort();
    return 0;
}
