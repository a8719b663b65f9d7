// Lays compiled resources out as an image (platform/res/resformat.h).
#include <algorithm>
#include <map>

#include "platform/base/byteio.h"
#include "platform/res/resformat.h"
#include "tools/rc/rc_internal.h"

namespace rc {
namespace {

namespace fmt = kst::resfmt;

std::string KeyText(const Key &k) { return k.is_name ? k.name : std::to_string(k.ordinal); }

size_t Align4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

} // namespace

bool operator<(const Key &a, const Key &b) {
    if (a.is_name != b.is_name)
        return !a.is_name; // ordinals first
    return a.is_name ? a.name < b.name : a.ordinal < b.ordinal;
}
bool operator==(const Key &a, const Key &b) {
    return a.is_name == b.is_name && (a.is_name ? a.name == b.name : a.ordinal == b.ordinal);
}

std::vector<uint8_t> WriteImage(std::vector<Resource> resources) {
    std::stable_sort(resources.begin(), resources.end(), [](const Resource &a, const Resource &b) {
        if (!(a.type == b.type))
            return a.type < b.type;
        if (!(a.id == b.id))
            return a.id < b.id;
        return a.language < b.language;
    });
    for (size_t i = 1; i < resources.size(); ++i) {
        const Resource &a = resources[i - 1], &b = resources[i];
        if (a.type == b.type && a.id == b.id && a.language == b.language) {
            const Resource &later = a.loc.line > b.loc.line ? a : b;
            const Resource &first = a.loc.line > b.loc.line ? b : a;
            Fail(later.loc, "resource " + KeyText(b.id) + " of type " + KeyText(b.type) +
                                " is already defined at line " + std::to_string(first.loc.line));
        }
    }

    // Header, directory, names, then the data, each piece 4-byte aligned.
    const size_t dir_offset = fmt::kHeaderSize;
    size_t at = dir_offset + resources.size() * fmt::kEntrySize;
    std::map<std::string, size_t> name_offsets;
    std::vector<std::string> names;
    for (const Resource &r : resources) {
        for (const Key *k : {&r.type, &r.id}) {
            if (k->is_name && !name_offsets.count(k->name)) {
                name_offsets[k->name] = at;
                names.push_back(k->name);
                at += 2 + k->name.size();
            }
        }
    }
    std::vector<size_t> data_offsets;
    for (const Resource &r : resources) {
        at = Align4(at);
        data_offsets.push_back(at);
        at += r.data.size();
    }
    const size_t total = Align4(at);
    if (total > 0x7FFFFFFFu)
        Fail(Location{}, "the compiled resources exceed 2 GB");

    std::vector<uint8_t> image;
    image.reserve(total);
    kst::ByteWriter w(&image);
    w.Bytes(fmt::kMagic, 4);
    w.U16(fmt::kFormatVersion);
    w.U16(fmt::kHeaderSize);
    w.U32(static_cast<uint32_t>(total));
    w.U32(static_cast<uint32_t>(resources.size()));
    w.U32(static_cast<uint32_t>(dir_offset));
    w.U32(fmt::kEntrySize);
    auto field = [&](const Key &k) {
        return k.is_name ? fmt::kNameFlag | static_cast<uint32_t>(name_offsets[k.name]) : k.ordinal;
    };
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource &r = resources[i];
        w.U32(field(r.type));
        w.U32(field(r.id));
        w.U16(r.language);
        w.U16(0);
        w.U32(static_cast<uint32_t>(data_offsets[i]));
        w.U32(static_cast<uint32_t>(r.data.size()));
    }
    for (const std::string &n : names) {
        w.U16(static_cast<uint16_t>(n.size()));
        w.Bytes(n.data(), n.size());
    }
    for (size_t i = 0; i < resources.size(); ++i) {
        w.Zeros(data_offsets[i] - image.size());
        w.Bytes(resources[i].data.data(), resources[i].data.size());
    }
    w.Zeros(total - image.size());
    return image;
}

} // namespace rc
