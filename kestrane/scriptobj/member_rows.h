// What the classes' member tables are written with: the flag and type words
// of their rows, and the setters that hang a table's rows on its class
// descriptor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zscript/host.h"

namespace member_rows {

constexpr uint32_t kReadOnly = 0x0001;
constexpr uint32_t kHidden = 0x8000;
// The object the member belongs to, as the first entry after the result.
constexpr uint32_t kSelf = 0xFFFF0000u | ZS_DT_OBJECT;
constexpr uint32_t kVal = ZS_DT_BYVAL;
constexpr uint32_t kOpt = ZS_DT_OPTIONAL;

constexpr uint32_t Object(uint32_t number) { return number << 16 | ZS_DT_OBJECT; }
constexpr uint32_t Flags(uint32_t flags, uint32_t help) { return help << 16 | flags; }
constexpr uint32_t Method(uint32_t id) { return ZS_METHOD_FLAG | id; }
// Entries after the result (the object and the arguments), and the flags.
constexpr uint32_t Counts(uint32_t entries, uint32_t flags = 0) { return flags << 16 | entries; }

template <class Row, size_t N> void SetProperties(ZsClassDescriptor &d, const Row (&rows)[N]) {
    d.kind_and_properties = (d.kind_and_properties & 0xFFFF) | uint32_t(N) << 16;
    d.properties = rows;
}
template <class Row, size_t N> void SetMethods(ZsClassDescriptor &d, const Row (&rows)[N]) {
    d.method_count = uint32_t(N);
    d.methods = rows;
}
template <class Row, size_t N> void SetEvents(ZsClassDescriptor &d, const Row (&rows)[N]) {
    d.event_count = uint32_t(N);
    d.events = rows;
}

} // namespace member_rows
