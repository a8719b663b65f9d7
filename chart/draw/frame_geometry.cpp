// Frame geometry (frame_geometry.h).
#include "chart/draw/frame_geometry.h"

#include "chart/style/default_styles.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr int32_t kShadowBase = 720;
constexpr int32_t kThickShadow = 3;
constexpr int32_t kThinShadow = 2;
constexpr int32_t kSecondBorderGap = 2;

int32_t Query(WSMStylePool *pool, uint16_t style, int16_t element) {
    uintptr_t v = 0;
    WSMSElemQuery(pool, style, element, &v);
    return int32_t(v);
}

int32_t Matte(int32_t stored, bool reduced) {
    int32_t m = stored <= CHT_MATTE_MINIMUM ? CHT_MATTE_MINIMUM : stored;
    if (reduced)
        m -= CHT_MATTE_MINIMUM;
    return m * CHT_MATTE_SCALE;
}

} // namespace

ChtFrameStyle chReadFrameStyle(WSMStylePool *pool, uint16_t style) {
    ChtFrameStyle f;
    f.flags = uint8_t(Query(pool, style, CHT_ELEM_FRAME_FLAGS));
    f.width = Query(pool, style, CHT_ELEM_EDGE_WIDTH);
    f.matte_x = Query(pool, style, CHT_ELEM_MATTE_X);
    f.matte_y = Query(pool, style, CHT_ELEM_MATTE_Y);
    return f;
}

int32_t chFrameShadow(const ChtFrameStyle &f, int32_t resolution) {
    if (f.flags & CHT_FRAME_THICK_SHADOW)
        return resolution * kThickShadow / kShadowBase;
    if (f.flags & CHT_FRAME_THIN_SHADOW)
        return resolution * kThinShadow / kShadowBase;
    return 0;
}

ChtRect32 chFrameMatte(const ChtFrameStyle &f, bool reduced, ChtMatteToDevice convert) {
    int32_t mx = Matte(f.matte_x, reduced), my = Matte(f.matte_y, reduced);
    if (convert) {
        mx = convert(mx, false);
        my = convert(my, true);
    }
    return {mx, my, mx, my};
}

ChtRect32 chFrameExtents(const ChtFrameStyle &f, int32_t resolution, ChtMatteToDevice convert) {
    if (!(f.flags & (CHT_FRAME_BORDERS | CHT_FRAME_THIN_SHADOW | CHT_FRAME_THICK_SHADOW)))
        return {0, 0, 0, 0};
    int32_t b = (f.flags & CHT_FRAME_DOUBLE_INNER) ? 2 * f.width : f.width;
    if (f.flags & (CHT_FRAME_SECOND | CHT_FRAME_SECOND_DOUBLE))
        b += ((f.flags & CHT_FRAME_SECOND_DOUBLE) ? 2 * f.width : f.width) + kSecondBorderGap;
    const ChtRect32 m = chFrameMatte(f, false, convert);
    const int32_t shadow = chFrameShadow(f, resolution);
    return {b + m.left, b + m.top, b + m.right + shadow, b + m.bottom + shadow};
}

ChtRect32 chOuterBox(const ChtRect32 &inner, const ChtFrameStyle &f, int32_t resolution, ChtMatteToDevice convert) {
    const ChtRect32 e = chFrameExtents(f, resolution, convert);
    return {inner.left - e.left, inner.top - e.top, inner.right + e.right, inner.bottom + e.bottom};
}

ChtRect32 chFramedSize(int32_t w, int32_t h, int32_t pad_x, int32_t pad_y, const ChtFrameStyle &f, int32_t resolution,
                       ChtMatteToDevice convert) {
    if (w == 0 && h == 0)
        return {0, 0, 0, 0};
    const ChtRect32 box = chOuterBox({0, 0, w + 2 * pad_x, h + 2 * pad_y}, f, resolution, convert);
    return {0, 0, box.right - box.left, box.bottom - box.top};
}
