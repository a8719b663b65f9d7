// StdPicture: the picture object of scripts and the image control. It owns
// one bitmap of the class library, made from a bitmap handle or read from a
// file (an icon, a metafile, a bitmap array).
#pragma once

#include <cstdint>
#include <memory>

#include "outside/zvoco30/igbitmap.h"
#include "platform/som/som.h"

namespace zorva {

// The kinds Type reports.
enum : int16_t {
    kPictureNone = 0,
    kPictureBitmap = 1,
    kPictureMetafile = 2,
    kPictureIcon = 3,
};
// The side of the square bitmap a metafile file is drawn into.
constexpr int32_t kMetafilePictureSide = 128;

class StdPictureObject : public SOMObject {
  public:
    uint32_t hPal = 0;
    int16_t type = kPictureNone;
    std::unique_ptr<IGBitmap> bitmap;
};

inline StdPictureObject *AsPicture(SOMObject *o) { return o ? dynamic_cast<StdPictureObject *>(o) : nullptr; }

// The steps behind the methods of the same names; errors are raised in ev.
void PictureSetHandle(StdPictureObject *self, Environment *ev, HBITMAP handle);
void PictureFromFile(StdPictureObject *self, Environment *ev, const char *path);
// A new picture holding a copy of handle's bitmap (null handle: empty).
StdPictureObject *NewPictureWithHandle(Environment *ev, HBITMAP handle);

SOMObject *NewStdPictureObject();
void AddStdPictureMethods(SOMClass *cls);

} // namespace zorva
