// ZorvaImage: Stretch, Picture, LoadImage, the size rules of an unstretched
// image, its record with the picture's bitmap, its palette answers and the
// picture file dialog; and its window, which paints the picture.
#include "ide/controls/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/list_box.h"
#include "ide/controls/module.h"
#include "ide/controls/picture_bytes.h"
#include "ide/controls/record_io.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_dialog.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace zorva {

namespace image_detail {

constexpr int32_t kPropPicture = 20047, kPropStretch = 20048, kCommandPicture = 20072;
constexpr int32_t kLongestStoredName = 255;
constexpr uint8_t kNoPicture = 0xFF;
constexpr int32_t kVersionWithExtra = 3;
constexpr uint32_t kExtraBytes = 3;
constexpr uint32_t kStringConfirm = 2000, kStringTitle = 2011;
constexpr uint32_t kOutlineColour = 0x000000;
constexpr char kPictureFilter[] = "*.bmp;*.ico;*.met;*.wmf;*.gif;*.tif;*.pcx;*.bga;*.tga;*.vga;";

#define ZORVA_IMAGE_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_IMAGE_SELF                                                                                               \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaImageObject *self = AsImage(self_object);                                                                     \
    if (!self)                                                                                                         \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }

void Fill(HDC dc, const RECT &r, uint32_t colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}
void Outline(HDC dc, const RECT &r, uint32_t colour) {
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, colour);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
}

// The control's size set through its own setters while the picture
// decides it (the size rules of an unstretched image let these through).
void SizeControl(ZorvaImageObject *self, Environment *ev, int32_t width, int32_t height) {
    const bool was = self->sizing;
    self->sizing = true;
    CallSomWith<int32_t>(self, ev, "_set_Width", tk_long, width);
    CallSomWith<int32_t>(self, ev, "_set_Height", tk_long, height);
    self->sizing = was;
}

// An unstretched image takes its picture's size; a stretched one's picture
// takes the control's.
void FitPicture(ZorvaImageObject *self, Environment *ev, StdPictureObject *picture) {
    IGBitmap *bm = picture ? picture->bitmap.get() : nullptr;
    if (!bm)
        return;
    if (self->stretch)
        bm->sizeTo(twipsToPixelsX(self->width), twipsToPixelsY(self->height));
    else
        SizeControl(self, ev, pixelsToTwipsX(bm->width()), pixelsToTwipsY(bm->height()));
}

void ShowPicture(ZorvaImageObject *self) {
    if (ZCImageWindow *w = ImageWindowOf(self)) {
        w->setPicture(self->picture);
        w->window->refresh();
    }
}

// Frees the control's picture.
void DropPicture(ZorvaImageObject *self) {
    if (self->picture && somIsObj(self->picture))
        somFree(self->picture);
    self->picture = nullptr;
    if (ZCImageWindow *w = ImageWindowOf(self))
        w->setPicture(nullptr);
}

// Whether the script may size the control: a stretched image always; an
// unstretched one only while its window shows no picture.
bool SizeFollowsScript(ZorvaImageObject *self) {
    if (self->stretch || self->sizing)
        return true;
    ZCImageWindow *w = ImageWindowOf(self);
    return w && !w->picture;
}

bool LoadImageInto(ZorvaImageObject *self, Environment *ev, const std::string &name, int32_t handle) {
    if (handle == -1)
        handle = 0;
    if (name.empty() && handle == 0) {
        DropPicture(self);
        SizeControl(self, ev, kEmptyImageWidth, kEmptyImageHeight);
        ShowPicture(self);
        self->file_name = std::make_unique<std::string>();
        uint8_t shown = 0;
        if (CallSom(self, ev, "isParentView", &shown) && shown)
            EnableRender(self, ev, true, false);
        return true;
    }
    StdPictureObject *made = AsPicture(somNewObject(StdPictureNewClass(1, 0)));
    if (made) {
        if (handle) {
            PictureSetHandle(made, ev, HBITMAP::FromValue(static_cast<uint32_t>(handle)));
        } else {
            MemoryBlock block;
            uint32_t bits = 0;
            HBITMAP read = readBitmapFile(name.c_str(), block, &bits) ? bitmapFromDib(block, bits) : nullptr;
            if (read) {
                PictureSetHandle(made, ev, read);
                DeleteObject(read);
            } else {
                PictureFromFile(made, ev, name.c_str());
            }
        }
    }
    if (made && made->bitmap) {
        FitPicture(self, ev, made);
        if (self->picture && somIsObj(self->picture))
            somFree(self->picture);
        self->picture = made;
        ShowPicture(self);
        self->file_name = std::make_unique<std::string>(name);
        return true;
    }
    if (made)
        somFree(made);
    // A malformed file has already raised its own error.
    if (!Raised(ev))
        raiseScriptError(ev, ZORVA_ERR_IMAGE, nullptr, false);
    return false;
}

// The palette's text answer: into the value object's buffer, or the length
// it needs.
void AnswerText(ZorvaQPProperty *p, const std::string &text) {
    if (char *buffer = p->textBuffer())
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    else
        p->setTextLength(static_cast<uint32_t>(text.size() + 1));
}

std::string LanguageString(uint32_t id) {
    char text[256] = {};
    LoadStringA(ZorvaLanguageModule(), id, text, sizeof text);
    return text;
}

// The picture file dialog: the file name (or the picture filter) to start
// with, the palette's window as owner; a confirmed name is loaded.
void PictureFileDialog(ZorvaImageObject *self, Environment *ev) {
    const std::string title = LanguageString(kStringTitle);
    const std::string confirm = LanguageString(kStringConfirm);
    char file[MAX_PATH] = {};
    const std::string start = self->file_name && !self->file_name->empty() ? *self->file_name : kPictureFilter;
    std::strncpy(file, start.c_str(), sizeof file - 1);
    // The platform's dialog has its own confirm button: the confirm text
    // names the filter instead.
    std::string filter = confirm + '\0' + kPictureFilter + '\0' + '\0';
    SOMObject *connection = nullptr;
    CallSom(self, ev, "GetQPConnection", &connection);
    HWND owner{};
    if (connection && somIsObj(connection)) {
        void *window = nullptr;
        if (CallSom(connection, ev, "GetQPWindow", &window) && window)
            owner = static_cast<IWindow *>(window)->handle();
    }
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST;
    if (GetOpenFileNameA(&ofn))
        LoadImageInto(self, ev, file, 0);
}

ZORVA_IMAGE_THUNK(GetStretch) {
    ZORVA_IMAGE_SELF;
    PutResult<uint8_t>(result, self->stretch);
}
ZORVA_IMAGE_THUNK(SetStretch) {
    ZORVA_IMAGE_SELF;
    const bool flag = args.Boolean() != 0;
    if (flag == self->stretch)
        return;
    self->stretch = flag;
    if (ZCImageWindow *w = ImageWindowOf(self))
        w->setStretch(flag);
    if (self->picture && self->picture->bitmap && !flag)
        SizeControl(self, ev, pixelsToTwipsX(self->picture->bitmap->width()),
                    pixelsToTwipsY(self->picture->bitmap->height()));
}
ZORVA_IMAGE_THUNK(GetPicture) {
    ZORVA_IMAGE_SELF;
    PutResult<SOMObject *>(result, self->picture);
}
ZORVA_IMAGE_THUNK(SetPicture) {
    ZORVA_IMAGE_SELF;
    StdPictureObject *given = AsPicture(args.Object());
    if (!given)
        return;
    const HBITMAP handle = given->bitmap ? given->bitmap->handle() : HBITMAP{};
    if (self->picture)
        PictureSetHandle(self->picture, ev, handle);
    else
        self->picture = NewPictureWithHandle(ev, handle);
    if (ZCImageWindow *w = ImageWindowOf(self)) {
        if (!self->stretch)
            FitPicture(self, ev, self->picture);
        w->setPicture(self->picture);
        w->window->refresh();
    }
}
ZORVA_IMAGE_THUNK(LoadImage) {
    ZORVA_IMAGE_SELF;
    const char *name = args.String();
    const int32_t handle = args.Long();
    PutResult<uint8_t>(result, LoadImageInto(self, ev, name ? name : "", handle));
}
ZORVA_IMAGE_THUNK(GetFileName) {
    ZORVA_IMAGE_SELF;
    PutResult<const char *>(result, self->file_name ? self->file_name->c_str() : nullptr);
}
ZORVA_IMAGE_THUNK(WithNameParent) {
    ZORVA_IMAGE_SELF;
    const char *name = args.String();
    SOMObject *dialog = args.Object();
    CallSomWith(self, ev, "setName", tk_string, name ? name : "");
    SOMObject *old = nullptr;
    CallSomWith(self, ev, "setParent", tk_objref, dialog ? dialog->somHandle() : 0u, &old);
}
ZORVA_IMAGE_THUNK(TheWindow) {
    ZORVA_IMAGE_SELF;
    ZCImageWindow *w = ImageWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_IMAGE_THUNK(TheComponent) {
    ZORVA_IMAGE_SELF;
    ZCImageWindow *w = ImageWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}

// After the control's record: the file name (one length byte, at most 255
// bytes), Stretch, the picture header and the picture (its 4-byte size and
// a bitmap file, or a size of 0 and the byte FF without one), then with
// version 3 the carried value and flag.
ZORVA_IMAGE_THUNK(ImageSave) {
    ZORVA_IMAGE_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    if (status != ZORVA_STREAM_OK)
        return PutResult(result, status);
    RecordIO io(stream, ev);
    const std::string name = self->file_name ? self->file_name->substr(0, kLongestStoredName) : std::string();
    io.Put<uint8_t>(static_cast<uint8_t>(name.size()));
    io.PutBytes(name.data(), static_cast<uint32_t>(name.size()));
    io.Put<uint8_t>(self->stretch ? 1 : 0);
    io.PutBytes(self->picture_header.data(), kPictureHeaderSize);
    status = io.status();
    MemoryBlock block;
    uint32_t colours = 0, image = 0;
    const bool have = status == ZORVA_STREAM_OK && self->picture && self->picture->bitmap &&
                      dibFromBitmap(self->picture->bitmap.get(), block, &colours, &image) && image;
    if (have) {
        status = writeDibToStream(stream, block, colours, image);
    } else if (status == ZORVA_STREAM_OK) {
        io.Put<uint32_t>(0);
        io.Put<uint8_t>(kNoPicture);
        status = io.status();
    }
    if (status == ZORVA_STREAM_OK && self->version == kVersionWithExtra) {
        RecordIO extra(stream, ev);
        extra.Put<int16_t>(self->v3_value);
        extra.Put<uint8_t>(self->v3_flag ? 1 : 0);
        status = extra.status();
    }
    PutResult(result, status);
}

// The picture data between the position and end: a bitmap file image, or
// a metafile (sized by its placeable header, else to the control); the
// reading goes on at its end either way.
HBITMAP ReadPicture(ZorvaImageObject *self, Environment *ev, SOMObject *stream, int32_t at, int64_t length) {
    HBITMAP made{};
    if (length <= 0)
        return made;
    MemoryBlock block;
    uint32_t bits = 0;
    if (streamHasPicture(stream)) {
        StreamSeek(stream, ev, at, ZORVA_SEEK_SET, nullptr);
        if (readDibFromStream(stream, block, &bits))
            made = bitmapFromDib(block, bits);
        if (!made) {
            StreamSeek(stream, ev, at, ZORVA_SEEK_SET, nullptr);
            int32_t placeable = 0, width = 0, height = 0;
            if (readMetafileFromStream(stream, block, &placeable, &width, &height)) {
                if (!placeable || width == 0 || height == 0) {
                    width = self->width;
                    height = self->height;
                }
                made = bitmapFromMetafile(block, twipsToPixelsX(std::abs(width)), twipsToPixelsY(std::abs(height)));
            }
        }
    }
    StreamSeek(stream, ev, static_cast<int32_t>(at + length), ZORVA_SEEK_SET, nullptr);
    return made;
}

ZORVA_IMAGE_THUNK(ImageLoad) {
    ZORVA_IMAGE_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status != ZORVA_STREAM_OK)
        return PutResult(result, status);
    DropPicture(self);
    RecordIO io(stream, ev);
    uint8_t length = 0, stretch = 0;
    std::string name;
    std::array<uint8_t, kPictureHeaderSize> header{};
    uint32_t size = 0;
    if (io.Get(&length)) {
        name.resize(length);
        if (io.GetBytes(name.data(), length) && io.Get(&stretch) && io.GetBytes(header.data(), kPictureHeaderSize) &&
            io.Get(&size)) {
            self->file_name = std::make_unique<std::string>(name);
            self->stretch = stretch != 0;
            self->picture_header = header;
            self->picture_size = size;
        }
    }
    status = io.status();
    if (status != ZORVA_STREAM_OK)
        return PutResult(result, status);
    int32_t at = 0, end = 0;
    StreamSeek(stream, ev, 0, ZORVA_SEEK_CUR, &at);
    StreamSeek(stream, ev, 0, ZORVA_SEEK_END, &end);
    StreamSeek(stream, ev, at, ZORVA_SEEK_SET, nullptr);
    const int64_t data = static_cast<int64_t>(end) - at - (self->version == kVersionWithExtra ? kExtraBytes : 0);
    if (HBITMAP made = ReadPicture(self, ev, stream, at, data)) {
        self->picture = NewPictureWithHandle(ev, made);
        DeleteObject(made);
        FitPicture(self, ev, self->picture);
        ShowPicture(self);
    }
    if (self->version <= 2) {
        self->v3_flag = true;
    } else if (self->version == kVersionWithExtra) {
        RecordIO extra(stream, ev);
        int16_t value = 0;
        uint8_t flag = 0;
        if (extra.Get(&value) && extra.Get(&flag)) {
            self->v3_value = value;
            self->v3_flag = flag != 0;
        }
        status = extra.status();
    }
    PutResult(result, status);
}

ZORVA_IMAGE_THUNK(ImageGetProperty) {
    ZORVA_IMAGE_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    switch (p ? p->propertyId() : 0) {
    case kPropPicture:
        AnswerText(p, self->file_name ? *self->file_name : std::string());
        break;
    case kPropStretch:
        p->setLongValue(self->stretch ? 1 : 0);
        break;
    default:
        return CallParent("OnGetProperty", self_object, ev, args, result);
    }
    PutResult<uint8_t>(result, 1);
}
ZORVA_IMAGE_THUNK(ImageSetProperty) {
    ZORVA_IMAGE_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    switch (p ? p->propertyId() : 0) {
    case kPropPicture: {
        const char *text = p->textBuffer();
        LoadImageInto(self, ev, text ? text : "", 0);
        break;
    }
    case kPropStretch:
        CallSomWith<uint8_t>(self, ev, "_set_Stretch", tk_boolean, p->longValue() != 0);
        break;
    case kCommandPicture:
        PictureFileDialog(self, ev);
        break;
    default:
        return CallParent("OnSetProperty", self_object, ev, args, result);
    }
    PutResult<uint8_t>(result, 1);
}
ZORVA_IMAGE_THUNK(ImageExecuteCommand) {
    ZORVA_IMAGE_SELF;
    if (args.Long() == kCommandPicture)
        PictureFileDialog(self, ev);
    PutResult<uint8_t>(result, 1);
}
ZORVA_IMAGE_THUNK(ImageRefreshProperties) {
    ZORVA_IMAGE_SELF;
    RefreshOwnProperties(self, ev, {kPropPicture, kPropStretch});
    CallParent("RefreshProperties", self_object, ev, args, result);
}

// The size setters of an unstretched image showing a picture do nothing;
// those that pass reach the window.
template <const char *Name> void SizeSetter(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    ZorvaImageObject *self = AsImage(self_object);
    if (!self)
        return;
    if (!SizeFollowsScript(self))
        return;
    CallParent(Name, self_object, ev, args, result);
    if (!Raised(ev))
        if (ZCImageWindow *w = ImageWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
}
// Move: ignored whole (the position too) only when it would change the
// size of an unstretched image showing a picture.
void ImageMove(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    ZorvaImageObject *self = AsImage(self_object);
    if (!self)
        return;
    SomArgReader copy = args;
    copy.Long();
    copy.Long();
    const int32_t width = copy.Long(), height = copy.Long();
    const bool resizes = !(width == -1 && height == -1) && (width != self->width || height != self->height);
    if (resizes && !SizeFollowsScript(self))
        return;
    CallParent("Move", self_object, ev, args, result);
    if (!Raised(ev))
        if (ZCImageWindow *w = ImageWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
}
template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaImageObject *self = AsImage(self_object);
    if (self && !Raised(ev))
        if (ZCImageWindow *w = ImageWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetBorder[] = "_set_BorderStyle", kSetTop[] = "_set_Top",
               kSetLeft[] = "_set_Left", kSetWidth[] = "_set_Width", kSetHeight[] = "_set_Height",
               kSetPointer[] = "_set_MousePointer";

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};
const TypeCodeRec kObject{tk_objref, tk_null, nullptr};

} // namespace image_detail

// ---- The window ------------------------------------------------------------------------------

ZCImageWindow::ZCImageWindow(int id, IWindow *client, ZorvaImageObject *c, const IRectangle &r, bool flag)
    : control(c), stretch(flag) {
    window = std::make_unique<IPlainWindow>(id, client, r);
    peer = std::make_unique<Peer>(c, window.get(), this);
    painter.owner = this;
    painter.handleEventsFor(window.get());
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCImageWindow::~ZCImageWindow() {
    painter.stopHandlingEventsFor(window.get());
    peer.reset();
}

void ZCImageWindow::Peer::setBorder(bool flag) {
    image->border = flag;
    image->window->refresh();
}

void ZCImageWindow::setStretch(bool flag) {
    stretch = flag;
    window->refresh();
}

void ZCImageWindow::setPicture(StdPictureObject *p) {
    picture = p;
    window->refresh();
}

void ZCImageWindow::paint(HDC dc) {
    using namespace image_detail;
    const RECT all{0, 0, window->clientWidth(), window->clientHeight()};
    const uint32_t back = control->back;
    IGBitmap *bm = picture && somIsObj(picture) ? picture->bitmap.get() : nullptr;
    if (bm && bm->handle()) {
        if (stretch) {
            bm->drawOn(dc, 0, 0, all.right, all.bottom, 0, 0, bm->width(), bm->height());
        } else {
            if (all.right > bm->width() || all.bottom > bm->height())
                Fill(dc, all, back);
            const int32_t w = std::min<int32_t>(bm->width(), all.right);
            const int32_t h = std::min<int32_t>(bm->height(), all.bottom);
            bm->drawOn(dc, 0, 0, w, h, 0, 0, w, h);
        }
        if (border)
            Outline(dc, all, kOutlineColour);
        return;
    }
    Fill(dc, all, back);
    if (border)
        Outline(dc, all, kOutlineColour);
    const std::string caption = control->caption ? control->caption->str() : std::string();
    if (caption.empty())
        return;
    HGDIOBJ font = HGDIOBJ::FromValue(static_cast<uint32_t>(SendMessageA(window->handle(), WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ{};
    SIZE extent{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<INT>(caption.size()), &extent);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, control->fore);
    TextOutA(dc, std::max<int32_t>(0, (all.right - extent.cx) / 2), std::max<int32_t>(0, (all.bottom - extent.cy) / 2),
             caption.c_str(), static_cast<INT>(caption.size()));
    if (font)
        SelectObject(dc, old);
}

bool ZCImageWindow::Painter::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_ERASEBKGND) {
        event.result = 1;
        return true;
    }
    if (event.message != WM_PAINT)
        return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(owner->window->handle(), &ps);
    owner->paint(dc);
    EndPaint(owner->window->handle(), &ps);
    event.result = 0;
    return true;
}

ZCImageWindow *ImageWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCImageWindow *>(o->peer.get()) : nullptr;
}

// ---- The object ------------------------------------------------------------------------------

ZorvaImageObject::~ZorvaImageObject() {
    DeleteView();
    if (picture && somIsObj(picture))
        somFree(picture);
}

void ZorvaImageObject::Setup() {
    ZorvaControlObject::Setup();
    stretch = false;
    if (picture && somIsObj(picture))
        somFree(picture);
    picture = nullptr;
    file_name.reset();
    picture_header = kDefaultPictureHeader;
    picture_size = 0;
    v3_value = 0;
    v3_flag = false;
    sizing = false;
}

// The window is made while Stretch counts as set (every size passes), an
// unstretched picture sizing the control first.
void ZorvaImageObject::MakeWindow() {
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    const bool remembered = stretch;
    stretch = true;
    const bool events = events_enabled;
    events_enabled = false;
    DeleteView();
    if (picture && picture->bitmap && !remembered) {
        Environment *ev = SOM_CreateLocalEnvironment();
        image_detail::SizeControl(this, ev, pixelsToTwipsX(picture->bitmap->width()),
                                  pixelsToTwipsY(picture->bitmap->height()));
        somExceptionFree(ev);
        SOM_DestroyLocalEnvironment(ev);
    }
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w = new ZCImageWindow(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom},
                                remembered);
    ZorvaAttachView(this, w);
    PushControlWindowState(this, w->window.get(), w->peer.get());
    w->setPicture(picture);
    stretch = remembered;
    events_enabled = events;
    w->setEventsEnabled(events);
}

SOMObject *NewImageObject() { return new ZorvaImageObject; }

void AddImageMethods(SOMClass *c) {
    using namespace image_detail;
    const TypeCodeRec &l = TC_long_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    c->AddMethod("_get_Stretch", &GetStretch, b, {});
    c->AddMethod("_set_Stretch", &SetStretch, v, {b});
    c->AddMethod("_get_Picture", &GetPicture, kObject, {});
    c->AddMethod("_set_Picture", &SetPicture, v, {kObject});
    c->AddMethod("LoadImage", &LoadImage, b, {TC_string_rec, l});
    c->AddMethod("withNameParent", &WithNameParent, v, {TC_string_rec, kObject});
    c->AddMethod("getFileName", &GetFileName, TC_string_rec, {});
    c->AddMethod("getIWindow", &TheWindow, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("Save", &ImageSave, l, {kStream, b});
    c->AddMethod("Load", &ImageLoad, l, {kStream});
    c->AddMethod("OnGetProperty", &ImageGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &ImageSetProperty, b, {kPointer});
    c->AddMethod("OnExecuteCommand", &ImageExecuteCommand, b, {l});
    c->AddMethod("RefreshProperties", &ImageRefreshProperties, v, {});
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap(kSetEnabled, &ReachWindow<kSetEnabled>);
    wrap(kSetVisible, &ReachWindow<kSetVisible>);
    wrap(kSetFore, &ReachWindow<kSetFore>);
    wrap(kSetBack, &ReachWindow<kSetBack>);
    wrap(kSetBorder, &ReachWindow<kSetBorder>);
    wrap(kSetTop, &ReachWindow<kSetTop>);
    wrap(kSetLeft, &ReachWindow<kSetLeft>);
    wrap(kSetPointer, &ReachWindow<kSetPointer>);
    wrap(kSetWidth, &SizeSetter<kSetWidth>);
    wrap(kSetHeight, &SizeSetter<kSetHeight>);
    wrap("Move", &ImageMove);
}

} // namespace zorva
