// 3x3 transformation matrices of a context (row vectors (x, y, 1)).
#include <cmath>
#include <cstring>

#include "zglo11/zglo11_mapping.h"

namespace {

// Tenths of a degree to radians, with the constant as the library has always
// used it (slightly off pi/180).
constexpr double kDegreesToRadians = 0.01745328;

int32_t Truncate(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

ZGL_API void matClear(double m[9]) {
    static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m, kIdentity, sizeof kIdentity);
}

ZGL_API void matApply(WGLPoint *p, const double m[9]) {
    const double x = p->x, y = p->y;
    double nx = x * m[0] + y * m[3] + m[6];
    double ny = x * m[1] + y * m[4] + m[7];
    const double w = x * m[2] + y * m[5] + m[8];
    if (w != 0.0) {
        nx /= w;
        ny /= w;
    }
    p->x = Truncate(nx);
    p->y = Truncate(ny);
}

ZGL_API void matMult(double out[9], const double a[9], const double b[9]) {
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    std::memcpy(out, r, sizeof r);
}

ZGL_API void matScale(double m[9], double sx, double sy) {
    if (sx == 1.0 && sy == 1.0)
        return;
    for (int i = 0; i < 3; ++i) {
        m[i * 3] *= sx;
        m[i * 3 + 1] *= sy;
    }
}

ZGL_API void matTranslate(double m[9], double tx, double ty) {
    if (tx == 0.0 && ty == 0.0)
        return;
    for (int i = 0; i < 3; ++i) {
        m[i * 3] += tx * m[i * 3 + 2];
        m[i * 3 + 1] += ty * m[i * 3 + 2];
    }
}

ZGL_API void matRotate(double m[9], int32_t angle) {
    if (angle == 0)
        return;
    const double theta = (-angle / 10.0) * kDegreesToRadians;
    const double s = std::sin(theta), c = std::cos(theta);
    for (int i = 0; i < 3; ++i) {
        const double a = m[i * 3], b = m[i * 3 + 1];
        m[i * 3] = c * a - s * b;
        m[i * 3 + 1] = s * a + c * b;
    }
}

ZGL_API void WGLSetupMatrix(const WGLPoint *centre, int32_t angle, double sx, double sy, double m[9]) {
    matClear(m);
    matTranslate(m, -centre->x, -centre->y);
    matRotate(m, angle);
    matScale(m, sx, sy);
    matTranslate(m, centre->x, centre->y);
}

ZGL_API void WGLSetMatrix(WGLContext *c, const double m[9], int16_t delta) {
    std::memcpy(c->matrix, m, sizeof c->matrix);
    int32_t depth = c->matrix_depth + delta;
    c->matrix_depth = static_cast<int16_t>(depth < 0 ? 0 : depth > INT16_MAX ? INT16_MAX : depth);
}

ZGL_API void WGLGetMatrix(WGLContext *c, double m[9]) { std::memcpy(m, c->matrix, sizeof c->matrix); }

ZGL_API void WGLClearMatrix(WGLContext *c) {
    matClear(c->matrix);
    c->matrix_depth = 0;
}

ZGL_API void WGLPushMatrix(WGLContext *c, const double m[9]) {
    if (c->matrix_depth != 0)
        matMult(c->matrix, c->matrix, m);
    else
        std::memcpy(c->matrix, m, sizeof c->matrix);
    if (c->matrix_depth < INT16_MAX)
        ++c->matrix_depth;
}
