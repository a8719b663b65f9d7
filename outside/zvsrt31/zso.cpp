// The stored compiled form of a module (zso.h).
#include "outside/zvsrt31/zso.h"

#include <cstring>

#include "platform/base/byteio.h"
#include "zscript/runtime.h"

namespace zvsrt31 {

namespace {

constexpr uint8_t kFunction = 1;
constexpr uint8_t kPrivate = 1;
constexpr size_t kMaxName = ZS_NAME_LENGTH;

} // namespace

std::vector<uint8_t> ZsoEncode(const std::string &source, const ZsModule *module) {
    std::vector<uint8_t> out;
    kst::ByteWriter w(&out);
    w.Bytes(ZSO_MAGIC, sizeof ZSO_MAGIC);
    w.U16(ZSO_VERSION);
    w.U16(0);
    w.U32(static_cast<uint32_t>(source.size()));
    w.Bytes(source.data(), source.size());
    int32_t count = ZsProcedureCount(module);
    w.U16(static_cast<uint16_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        ZsProcedureInfo info{};
        ZsProcedureInfoAt(module, i, &info);
        size_t n = std::strlen(info.name);
        if (n > kMaxName)
            n = kMaxName;
        w.U8(static_cast<uint8_t>(n));
        w.Bytes(info.name, n);
        w.U8(info.is_function ? kFunction : 0);
        w.U8(info.is_private ? kPrivate : 0);
        w.U16(info.param_count);
        w.U32(static_cast<uint32_t>(info.line));
    }
    return out;
}

bool ZsoDecode(const uint8_t *data, size_t size, ZsoImage *out) {
    *out = ZsoImage{};
    kst::ByteReader r(data, size);
    char magic[sizeof ZSO_MAGIC];
    uint16_t version = 0, flags = 0, count = 0;
    uint32_t length = 0;
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, ZSO_MAGIC, sizeof magic) != 0)
        return false;
    if (!r.U16(&version) || version != ZSO_VERSION || !r.U16(&flags) || !r.U32(&length) ||
        length > ZS_LIMIT_SOURCE_BYTES)
        return false;
    const uint8_t *text = r.View(length);
    if (!text && length)
        return false;
    ZsoImage image;
    image.source.assign(reinterpret_cast<const char *>(text), length);
    if (!r.U16(&count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        ZsoProcedure p;
        uint8_t n = 0, kind = 0, pflags = 0;
        if (!r.U8(&n) || n == 0 || n > kMaxName)
            return false;
        const uint8_t *name = r.View(n);
        if (!name || !r.U8(&kind) || kind > kFunction || !r.U8(&pflags) || pflags > kPrivate || !r.U16(&p.params) ||
            !r.U32(&p.line))
            return false;
        p.name.assign(reinterpret_cast<const char *>(name), n);
        p.is_function = kind == kFunction;
        p.is_private = pflags == kPrivate;
        image.procedures.push_back(std::move(p));
    }
    if (r.Skip(1)) // bytes after the table: not an image of ours
        return false;
    *out = std::move(image);
    return true;
}

bool ZsoMatches(const ZsoImage &image, const ZsModule *module) {
    int32_t count = ZsProcedureCount(module);
    if (count != static_cast<int32_t>(image.procedures.size()))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ZsProcedureInfo info{};
        ZsProcedureInfoAt(module, i, &info);
        const ZsoProcedure &p = image.procedures[static_cast<size_t>(i)];
        if (p.name != std::string(info.name).substr(0, kMaxName) || p.is_function != (info.is_function != 0) ||
            p.is_private != (info.is_private != 0) || p.params != info.param_count ||
            p.line != static_cast<uint32_t>(info.line))
            return false;
    }
    return true;
}

} // namespace zvsrt31
