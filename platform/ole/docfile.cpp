// The shared model of an open compound file: loading, writing out, stream
// bytes, and the name and time helpers every part uses.
#include "platform/ole/docfile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace kst::ole {

namespace {

// Upper case of one UTF-16 code unit, by simple case mapping, for the
// scripts element names are written in (Latin, Greek, Cyrillic, full width).
char16_t UpperUnit(char16_t c) {
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    if (c == 0xB5)
        return 0x39C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 32);
    if (c == 0xFF)
        return 0x178;
    if (c == 0x131)
        return u'I';
    if (c == 0x17F)
        return u'S';
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return static_cast<char16_t>(c & ~1u);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1u) ? c : static_cast<char16_t>(c - 1);
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char16_t>(c - 32);
    return c;
}

// FILETIME ticks (100 ns) between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochTicks = 116444736000000000ull;

} // namespace

int CompareNames(const std::u16string &a, const std::u16string &b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = UpperUnit(a[i]), y = UpperUnit(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool SameName(const std::u16string &a, const std::u16string &b) { return CompareNames(a, b) == 0; }

bool ValidName(const std::u16string &name) {
    if (name.empty() || name.size() > 31)
        return false;
    return name.find_first_of(u"/\\:!") == std::u16string::npos;
}

bool FindableName(const std::u16string &name) { return name.empty() || ValidName(name); }

std::u16string FromOle(const OLECHAR *s) {
    std::u16string out;
    // Names longer than any valid one are cut short so that they fail the
    // validity test without an unbounded walk.
    for (size_t i = 0; s && s[i] && i < 4096; ++i)
        out.push_back(static_cast<char16_t>(s[i]));
    return out;
}

LPOLESTR DupOle(const std::u16string &s) {
    auto *p = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(OLECHAR)));
    if (!p)
        return nullptr;
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = s[i];
    p[s.size()] = 0;
    return p;
}

uint64_t NowFiletime() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return kUnixEpochTicks + static_cast<uint64_t>(ts.tv_sec) * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100;
}

FILETIME ToFiletime(uint64_t ticks) { return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

uint64_t FromFiletime(const FILETIME &ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void Detach(Node &node) {
    node.detached = true;
    for (auto &c : node.children)
        Detach(*c);
}

void Docfile::InitEmpty() {
    root = std::make_shared<Node>();
    root->is_storage = true;
    dirty = true;
}

HRESULT Docfile::Load() {
    std::shared_ptr<Node> tree;
    HRESULT hr = ParseCompoundFile(*medium, &tree);
    if (FAILED(hr))
        return hr;
    root = std::move(tree);
    dirty = false;
    return S_OK;
}

HRESULT Docfile::Flush() {
    try {
        Layout layout;
        HRESULT hr = LayOutCompoundFile(*this, &layout);
        if (FAILED(hr))
            return hr;
        hr = medium->Replace(layout.size, layout.emit);
        if (FAILED(hr))
            return hr;
        layout.relocate();
        dirty = false;
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT Docfile::ReadStream(Node &node, uint64_t pos, void *buffer, size_t size, size_t *got) {
    *got = 0;
    if (pos >= node.size)
        return S_OK;
    size = static_cast<size_t>(std::min<uint64_t>(size, node.size - pos));
    auto *out = static_cast<uint8_t *>(buffer);
    if (node.resident) {
        std::copy_n(node.data.begin() + static_cast<ptrdiff_t>(pos), size, out);
        *got = size;
        return S_OK;
    }
    auto it = std::upper_bound(node.runs.begin(), node.runs.end(), pos,
                               [](uint64_t p, const Run &r) { return p < r.stream_pos; });
    if (it == node.runs.begin())
        return STG_E_DOCFILECORRUPT;
    --it;
    size_t done = 0;
    for (; done < size && it != node.runs.end(); ++it) {
        uint64_t at = pos + done - it->stream_pos;
        if (at >= it->length)
            return STG_E_DOCFILECORRUPT;
        size_t n = static_cast<size_t>(std::min<uint64_t>(it->length - at, size - done));
        if (FAILED(medium->ReadAt(it->medium_offset + at, out + done, n)))
            return STG_E_READFAULT;
        done += n;
    }
    if (done != size)
        return STG_E_DOCFILECORRUPT;
    *got = size;
    return S_OK;
}

HRESULT Docfile::MakeResident(Node &node) {
    if (node.resident)
        return S_OK;
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(node.size));
        size_t got = 0;
        HRESULT hr = ReadStream(node, 0, bytes.data(), bytes.size(), &got);
        if (FAILED(hr))
            return hr;
        node.data = std::move(bytes);
        node.resident = true;
        node.runs.clear();
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace kst::ole
