// dBASE-style tables for the benchmarks: written straight to a file (the
// rows are data, not the work measured), then opened through the DBXBASE
// driver as a host opens them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace bench {

constexpr uint32_t kKindDbase = 7; // the DBXBASE driver's kind

struct DbfField {
    const char *name;
    char type;
    uint8_t width;
    uint8_t decimals = 0;
};

// A dBASE III table, code page 1252; fill writes record i's field bytes
// (after the deletion flag, already blank).
inline bool WriteDbf(const std::string &path, const std::vector<DbfField> &fields, size_t count,
                     const std::function<void(size_t, char *)> &fill) {
    const uint16_t headerLength = static_cast<uint16_t>(32 + 32 * fields.size() + 1);
    uint16_t recordLength = 1;
    for (const DbfField &f : fields)
        recordLength = static_cast<uint16_t>(recordLength + f.width);
    std::vector<uint8_t> out(headerLength + static_cast<size_t>(recordLength) * count + 1, 0);
    out[0] = 0x03;
    out[1] = 124, out[2] = 1, out[3] = 1;
    kst::StoreLE32(&out[4], static_cast<uint32_t>(count));
    kst::StoreLE16(&out[8], headerLength);
    kst::StoreLE16(&out[10], recordLength);
    out[29] = 0x57;
    for (size_t i = 0; i < fields.size(); ++i) {
        uint8_t *d = &out[32 + 32 * i];
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        d[11] = static_cast<uint8_t>(fields[i].type);
        d[16] = fields[i].width;
        d[17] = fields[i].decimals;
    }
    out[headerLength - 1] = 0x0D;
    uint8_t *r = &out[headerLength];
    for (size_t i = 0; i < count; ++i) {
        std::memset(r, ' ', recordLength);
        fill(i, reinterpret_cast<char *>(r + 1));
        r += recordLength;
    }
    out.back() = 0x1A;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// Writes text right-aligned in width characters.
inline void PutRight(char *at, int width, const char *text) {
    const int length = static_cast<int>(std::strlen(text));
    std::memset(at, ' ', static_cast<size_t>(width));
    std::memcpy(at + (length < width ? width - length : 0), text, static_cast<size_t>(length < width ? length : width));
}

// Writes a number right-aligned in width characters.
inline void PutNumber(char *at, int width, long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    PutRight(at, width, text);
}

// Starts the data-access library (its program directory, settings and
// temporary files as the caller set them); the DBXBASE driver's number, or
// -1.
inline int32_t StartDbase() {
    DriverInfo *drivers = nullptr;
    int32_t count = 0, dbase = -1;
    HostServices host{};
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[64] = "", password[64] = "";
    if (XInit(&drivers, &count, nullptr, nullptr, &host, &intl, &locale, "EN", user, password) != 0)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if (drivers[i].kind == kKindDbase)
            dbase = i;
    return dbase;
}

} // namespace bench
