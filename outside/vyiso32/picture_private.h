// What the picture files share.
#pragma once

#include <cstdint>

#include "vyiso32/vyiso32_picture.h"

namespace vyiso {

// Bytes per row of a DIB.
uint32_t DibStride(int32_t width, uint32_t bits);
// A packed-DIB block from a BMP file image or a packed DIB (picture_field.cpp).
HGLOBAL DibFromBytes(const uint8_t *data, uint32_t size);

} // namespace vyiso
