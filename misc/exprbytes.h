// The little-endian coders of the platform, by their short names inside the
// expression library's namespace.
#pragma once

#include "platform/base/byteio.h"

namespace kx {

using kst::ByteReader;
using kst::ByteWriter;
using kst::LoadLE16;
using kst::LoadLE32;
using kst::LoadLE64;
using kst::LoadLEDouble;
using kst::StoreLE16;
using kst::StoreLE32;
using kst::StoreLE64;
using kst::StoreLEDouble;

} // namespace kx
