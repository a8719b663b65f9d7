// What the container painters share: the measuring flag, the shown record,
// bounded reads of a field's stored bytes and the line height of an
// element's font.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "alm32b/container.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "vyback32/vyback32.h"

namespace pageview {

constexpr uint32_t kContainerTextFlags = DT_NOPREFIX | DT_EXPANDTABS;
constexpr COLORREF kCyan = RGB(0, 255, 255);

inline bool Measuring(const OBJECTDATA *d) { return (d->flags & CONTAINER_MEASURE) != 0; }
inline MEMREC *ShownRecord(const OBJECTDATA *d) { return reinterpret_cast<MEMREC *>(d->record); }

// A field's bytes; false when the record or the field has no value.
inline bool FieldBytes(const OBJECTDATA *d, const CONTAINERCREATE *e, const char **bytes, size_t *size) {
    MEMREC *record = ShownRecord(d);
    const void *value = record && e->field >= 0 ? RsGetField(record, static_cast<uint32_t>(e->field)) : nullptr;
    int32_t n = value ? RsGetFieldSize(record, static_cast<uint32_t>(e->field)) : 0;
    if (!value || n < 0)
        return false;
    *bytes = static_cast<const char *>(value);
    *size = static_cast<size_t>(n);
    return true;
}

// A text field's text up to its first zero byte (within the value). A field
// without a value shows as an empty text.
inline std::string FieldText(const OBJECTDATA *d, const CONTAINERCREATE *e) {
    const char *bytes = nullptr;
    size_t size = 0;
    if (!FieldBytes(d, e, &bytes, &size))
        return std::string();
    return std::string(bytes, strnlen(bytes, size));
}

// The line height (height plus external leading) of a stock font, or of the
// context's font for index 0; -1 when it cannot be had.
inline int32_t LineHeight(HWND window, HDC dc, int32_t font) {
    if (font > 0) {
        const TEXTMETRICA *tm = BookGetTextMetrics(window, static_cast<uint32_t>(font));
        return tm ? tm->tmHeight + tm->tmExternalLeading : -1;
    }
    TEXTMETRICA tm{};
    return GetTextMetricsA(dc, &tm) ? tm.tmHeight + tm.tmExternalLeading : -1;
}

} // namespace pageview
