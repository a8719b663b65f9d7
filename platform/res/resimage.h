// Lookup in a compiled resource image (the layout of resformat.h).
//
// These functions work on the bytes of one image, wherever they come from (a
// ".res" module loaded with LoadLibraryA, or the image a code module carries);
// resource.cpp puts the Win32-style calls on top. Every call validates the
// whole directory first, so a damaged or truncated image is refused with
// ERROR_BAD_FORMAT however it is used, and no lookup ever reads outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/api.h"

namespace kst::res {

// A resource type or id as callers pass it: an ordinal (MAKEINTRESOURCE, or
// the "#123" form) or a name (compared without regard to ASCII case).
struct ResKey {
    bool is_name = false;
    uint16_t ordinal = 0;
    std::string name; // upper case when is_name
};

// Decodes a LPCSTR type or id argument. False when it is null or an empty
// name or "#" with no valid number (1..65535).
KST_EXPORT bool KeyFromArgument(const char *arg, ResKey *out);

// Where a resource's bytes lie in its image.
struct ResourceSpan {
    uint32_t offset = 0;
    uint32_t size = 0;
    uint16_t language = 0;
};

// The language wanted in a lookup. kAnyLanguage prefers the neutral entry,
// then the first one in the directory.
constexpr int32_t kAnyLanguage = -1;

// 0 when the image is a well-formed resource image, else ERROR_BAD_FORMAT.
KST_EXPORT uint32_t CheckImage(const uint8_t *data, size_t size);

// Finds (type, id, language) in the image. A specific language falls back to
// its primary language with the neutral sub-language, then to the neutral
// language. Returns 0 and fills *out, or the error code:
// ERROR_BAD_FORMAT (damaged image), ERROR_RESOURCE_TYPE_NOT_FOUND,
// ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_RESOURCE_LANG_NOT_FOUND.
KST_EXPORT uint32_t FindInImage(const uint8_t *data, size_t size, const ResKey &type, const ResKey &id,
                                int32_t language, ResourceSpan *out);

// Finds string `id` of the image's string table. Returns 0 and points *text
// at its bytes (not NUL-terminated) with *length set, or the error code as
// FindInImage gives it (ERROR_RESOURCE_NAME_NOT_FOUND for an id without a
// string, ERROR_BAD_FORMAT for a damaged block).
KST_EXPORT uint32_t StringFromImage(const uint8_t *data, size_t size, uint32_t id, const uint8_t **text,
                                    size_t *length);

} // namespace kst::res
