// StdPicture's methods: the bitmap from a handle or a file, its size, its
// drawing and its file save.
#include "ide/controls/std_picture.h"

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "ide/controls/errors.h"
#include "ide/controls/memory_block.h"
#include "ide/controls/picture_bytes.h"
#include "ide/controls/units.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "zvscto31/zvscto31.h"

namespace zorva {

namespace picture_detail {

constexpr int32_t kErrBadImage = 502;
constexpr uint16_t kBitmapArrayKey = 0x4142; // "BA"
constexpr uint32_t kPlaceableHeader = 22;
constexpr uint32_t kLargestMetafile = 1u << 26;

#define ZORVA_PICTURE_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_PICTURE_SELF                                                                                             \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    StdPictureObject *self = AsPicture(self_object);                                                                   \
    if (!self)                                                                                                         \
    return

// Handles travel as their 32-bit values.
HBITMAP HandleArg(SomArgReader &args) { return HBITMAP::FromValue(static_cast<uint32_t>(args.Long())); }

// The text after the last "." in upper case; none without a ".".
std::string Extension(const std::string &path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = path.substr(dot + 1);
    for (char &c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

std::vector<uint8_t> FileBytes(const std::string &path, uint32_t largest) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length <= 0 || length > largest)
        return {};
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!in.read(reinterpret_cast<char *>(bytes.data()), length))
        return {};
    return bytes;
}

// A metafile file (with or without its placeable header) drawn into the
// square picture bitmap.
HBITMAP MetafileFileBitmap(const std::string &path) {
    std::vector<uint8_t> bytes = FileBytes(path, kLargestMetafile);
    size_t from = 0;
    if (bytes.size() >= 4 && kst::LoadLE32(bytes.data()) == kPlaceableMetafileKey)
        from = kPlaceableHeader;
    if (bytes.size() <= from)
        return nullptr;
    MemoryBlock block(static_cast<int64_t>(bytes.size() - from));
    if (block.size() != bytes.size() - from)
        return nullptr;
    block.write(bytes.data() + from, static_cast<int64_t>(block.size()));
    return bitmapFromMetafile(block, kMetafilePictureSide, kMetafilePictureSide);
}

ZORVA_PICTURE_THUNK(GetHandle) {
    ZORVA_PICTURE_SELF;
    PutResult<int32_t>(result, self->bitmap ? static_cast<int32_t>(self->bitmap->handle().Value()) : 0);
}
ZORVA_PICTURE_THUNK(SetHandle) {
    ZORVA_PICTURE_SELF;
    PictureSetHandle(self, ev, HandleArg(args));
}
ZORVA_PICTURE_THUNK(GetPal) {
    ZORVA_PICTURE_SELF;
    PutResult<int32_t>(result, static_cast<int32_t>(self->hPal));
}
ZORVA_PICTURE_THUNK(SetPal) {
    ZORVA_PICTURE_SELF;
    self->hPal = static_cast<uint32_t>(args.Long());
}
ZORVA_PICTURE_THUNK(GetType) {
    ZORVA_PICTURE_SELF;
    PutResult<int16_t>(result, self->type);
}
ZORVA_PICTURE_THUNK(CreateWithHandle) {
    ZORVA_PICTURE_SELF;
    self->bitmap.reset();
    PictureSetHandle(self, ev, HandleArg(args));
}
ZORVA_PICTURE_THUNK(CreateWithFileName) {
    ZORVA_PICTURE_SELF;
    const char *path = args.String();
    PictureFromFile(self, ev, path);
}
ZORVA_PICTURE_THUNK(TheBitmap) {
    ZORVA_PICTURE_SELF;
    PutResult<void *>(result, self->bitmap.get());
}
ZORVA_PICTURE_THUNK(SaveToFile) {
    ZORVA_PICTURE_SELF;
    const char *path = args.String();
    if (self->bitmap && path)
        self->bitmap->saveAs(path);
}
ZORVA_PICTURE_THUNK(GetWidth) {
    ZORVA_PICTURE_SELF;
    PutResult<int32_t>(result, self->bitmap ? self->bitmap->width() : 0);
}
ZORVA_PICTURE_THUNK(GetHeight) {
    ZORVA_PICTURE_SELF;
    PutResult<int32_t>(result, self->bitmap ? self->bitmap->height() : 0);
}
ZORVA_PICTURE_THUNK(SetWidth) {
    ZORVA_PICTURE_SELF;
    const int32_t w = args.Long();
    if (self->bitmap)
        self->bitmap->sizeTo(w, self->bitmap->height());
}
ZORVA_PICTURE_THUNK(SetHeight) {
    ZORVA_PICTURE_SELF;
    const int32_t h = args.Long();
    if (self->bitmap)
        self->bitmap->sizeTo(self->bitmap->width(), h);
}
// Render (device context, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc): the
// source rectangle of the bitmap onto the destination, both in twips.
ZORVA_PICTURE_THUNK(Render) {
    ZORVA_PICTURE_SELF;
    const HDC dc = HDC::FromValue(static_cast<uint32_t>(args.Long()));
    int32_t v[8];
    for (int32_t &x : v)
        x = args.Long();
    const bool drawn =
        self->bitmap &&
        self->bitmap->drawOn(dc, twipsToPixelsX(v[0]), twipsToPixelsY(v[1]), twipsToPixelsX(v[2]), twipsToPixelsY(v[3]),
                             twipsToPixelsX(v[4]), twipsToPixelsY(v[5]), twipsToPixelsX(v[6]), twipsToPixelsY(v[7]));
    if (!drawn)
        raiseScriptError(ev, ZORVA_ERR_500, "Illegal function call", false);
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};

} // namespace picture_detail

void PictureSetHandle(StdPictureObject *self, Environment *ev, HBITMAP handle) {
    self->bitmap.reset();
    if (!handle)
        return;
    self->bitmap = IGBitmap::fromHandle(handle);
    if (!self->bitmap)
        raiseScriptError(ev, picture_detail::kErrBadImage, nullptr, false);
}

void PictureFromFile(StdPictureObject *self, Environment *ev, const char *path) {
    using namespace picture_detail;
    const std::string name = path ? path : "";
    const std::string ext = Extension(name);
    if (ext == "ICO" || ext == "ICON") {
        if (auto icon = IGBitmap::fromIconFile(name.c_str()))
            self->bitmap = std::move(icon);
        self->type = kPictureIcon;
        return;
    }
    if (ext == "MET")
        return; // native metafiles are not read: no picture
    if (ext == "WMF") {
        HBITMAP made = MetafileFileBitmap(name);
        self->bitmap.reset();
        if (made) {
            self->bitmap = IGBitmap::fromHandle(made);
            DeleteObject(made);
            if (self->bitmap)
                self->type = kPictureMetafile;
        }
        return;
    }
    if (ext == "BMP") {
        const std::vector<uint8_t> head = FileBytes(name, UINT32_MAX);
        if (head.size() < 2 || kst::LoadLE16(head.data()) != kBitmapArrayKey)
            return; // bitmap files are the image control's to read
    }
    bool malformed = false;
    self->bitmap = IGBitmap::fromFile(name.c_str(), &malformed);
    if (self->bitmap)
        self->type = kPictureBitmap;
    else if (malformed)
        raiseScriptError(ev, kErrBadImage, "Bad image file", false);
}

StdPictureObject *NewPictureWithHandle(Environment *ev, HBITMAP handle) {
    auto *p = AsPicture(somNewObject(StdPictureNewClass(1, 0)));
    if (p)
        PictureSetHandle(p, ev, handle);
    return p;
}

SOMObject *NewStdPictureObject() { return new StdPictureObject; }

void AddStdPictureMethods(SOMClass *c) {
    using namespace picture_detail;
    const TypeCodeRec &l = TC_long_rec, &v = TC_void_rec, &s = TC_string_rec;
    c->AddMethod("_get_Handle", &GetHandle, l, {});
    c->AddMethod("_set_Handle", &SetHandle, v, {l});
    c->AddMethod("_get_hPal", &GetPal, l, {});
    c->AddMethod("_set_hPal", &SetPal, v, {l});
    c->AddMethod("_get_Type", &GetType, TC_short_rec, {});
    c->AddMethod("Render", &Render, v, {l, l, l, l, l, l, l, l, l});
    c->AddMethod("createWithHandle", &CreateWithHandle, v, {l});
    c->AddMethod("createWithFileName", &CreateWithFileName, v, {s});
    c->AddMethod("getTheBitmap", &TheBitmap, kPointer, {});
    c->AddMethod("saveToFile", &SaveToFile, v, {s});
    c->AddMethod("_get_Height", &GetHeight, l, {});
    c->AddMethod("_set_Height", &SetHeight, v, {l});
    c->AddMethod("_get_Width", &GetWidth, l, {});
    c->AddMethod("_set_Width", &SetWidth, v, {l});
}

} // namespace zorva
