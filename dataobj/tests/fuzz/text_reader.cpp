// Fuzz target: the delimited and fixed-length text readers over any file.
// Byte 0 picks the driver and its flags, byte 1 the separator; the rest is
// the file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "dataobj/text/text_table.h"
#include "zvsqry01/text.h"
#include "zvsqry01/xapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const char separator = static_cast<char>(data[1]);
    std::string path = std::string(P_tmpdir) + "/kst_text_fuzz_" + std::to_string(getpid()) + ".txt";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 2, 1, size - 2, f);
    std::fclose(f);

    DriverVector v{};
    OpenOptions o{};
    uint8_t *entries = nullptr;
    if (mode & 1) {
        dataobj::text::FillFixedLengthVector(&v);
        entries = AllocFixedLengthFieldInfo(3);
        for (int k = 0; k < 3; ++k) {
            FixedFieldInfo e{};
            e.type = static_cast<uint32_t>((mode >> (2 + k)) % 6);
            e.start = 1 + 7 * k;
            e.width = 3 + 5 * k;
            EncodeFixedFieldInfo(e, entries + k * kFixedFieldInfoSize);
        }
        SetFixedEntries(&o, entries, 3);
        o.word[4] = (mode >> 1) & 1;
    } else {
        dataobj::text::FillDelimitedVector(&v);
        SetDelimitedOptions(&o, separator, 0, (mode >> 1) & 1);
    }
    TableHandle *t = nullptr;
    if (v.OpenTable(nullptr, path.c_str(), &t, &o, HMODULE{}) == 0) {
        if (mode & 0x40) {
            FieldDescriptor want{};
            want.type = kFieldMemo;
            want.column = 0;
            TableHandle *h = t;
            v.AlterTable(&h, 1, &want);
        }
        std::vector<uint8_t> buf(t->recordSize * 4 + 16);
        for (int round = 0; round < 1000; ++round) {
            int32_t n = 4;
            int32_t r = round == 0
                            ? v.ReadFirst(t, 0, &n, static_cast<uint32_t>(buf.size()), buf.data())
                            : v.ReadNext(t, 0, nullptr, nullptr, &n, static_cast<uint32_t>(buf.size()), buf.data());
            if (r != 0 || n == 0)
                break;
            for (uint32_t i = 0; i < t->fieldCount; ++i) {
                if (t->fields[i].type != kFieldMemo)
                    continue;
                const void *value = DataBuffGetValuePtr(&t->fields[i], buf.data());
                uint8_t ref[5] = {static_cast<uint8_t>(value ? 0 : 0x80), 0, 0, 0, 0};
                if (value)
                    std::memcpy(ref + 1, value, 4);
                char text[64];
                uint32_t length = sizeof text, count = 0, info = 0;
                uint32_t refWords[2];
                std::memcpy(refWords, ref, 5);
                v.ReadMemo(t, nullptr, t->fields[i].fieldIndex, refWords, &length, text, &count, &info);
            }
        }
        v.CloseTable(t);
    }
    if (entries)
        FreeFixedLengthFieldInfo(entries);
    std::remove(path.c_str());
    return 0;
}
