// The stored record of a control: the fixed block (Save/Load), then the
// version, extent, stock-property and component blocks. Records come from
// documents and the clipboard: geometry is checked before it is applied.
#include <cstring>
#include <string>

#include "ide/controls/control.h"
#include "ide/controls/record_io.h"
#include "ide/controls/stock_font.h"

namespace zorva {

namespace control_record_detail {

constexpr uint32_t kMaskBack = 0x01, kMaskCaption = 0x02, kMaskFont = 0x04, kMaskFore = 0x08, kMaskText = 0x10,
                   kMaskBorder = 0x20, kMaskEnabled = 0x40, kMaskAppearance = 0x80;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kReservedBytes = 64;
constexpr int32_t kAsciiByte = 1;
constexpr int32_t kComponentTexts = 5;
constexpr int16_t kComponentWithColours = 2;
constexpr uint8_t kNoFont = 0xFF;

uint32_t StoredBack(ZorvaControlObject *c) {
    if (c->back == IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND))
        c->back = kStandForDefaultBack;
    return c->back;
}

std::string CaptionOf(ZorvaControlObject *c) { return c->caption ? c->caption->str() : std::string(); }

void ApplyBack(ZorvaControlObject *c, uint32_t v) {
    c->colors_set = true;
    c->back = v == kStandForDefaultBack ? IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND) : v;
}

#define ZORVA_RECORD_THUNK(name, body)                                                                                 \
    void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {                             \
        ZorvaControlObject *self = AsControl(self_object);                                                             \
        SOMObject *stream = args.Object();                                                                             \
        int32_t status = ZORVA_STREAM_RANGE;                                                                           \
        if (self && stream)                                                                                            \
            status = body(self, stream, ev);                                                                           \
        if (result)                                                                                                    \
            std::memcpy(result, &status, sizeof status);                                                               \
    }

ZORVA_RECORD_THUNK(Save, SaveControlFixed)
ZORVA_RECORD_THUNK(Load, LoadControlFixed)
ZORVA_RECORD_THUNK(SaveVersion, SaveControlVersion)
ZORVA_RECORD_THUNK(LoadVersion, LoadControlVersion)
ZORVA_RECORD_THUNK(SaveExtent, SaveControlExtent)
ZORVA_RECORD_THUNK(LoadExtent, LoadControlExtent)
ZORVA_RECORD_THUNK(SaveStock, SaveControlStock)
ZORVA_RECORD_THUNK(LoadStock, LoadControlStock)
ZORVA_RECORD_THUNK(SaveComponent, SaveControlComponent)
ZORVA_RECORD_THUNK(LoadComponent, LoadControlComponent)

} // namespace control_record_detail

int32_t SaveControlFixed(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    using namespace control_record_detail;
    RecordIO io(stream, ev);
    io.Put<int32_t>(c->left);
    io.Put<int32_t>(c->top);
    io.Put<int32_t>(c->left + c->width);
    io.Put<int32_t>(c->top + c->height);
    io.Put<int32_t>(c->enabled);
    io.Put<int32_t>(c->visible);
    io.Put<int32_t>(c->appearance);
    io.Put<uint32_t>(c->fore);
    io.Put<uint32_t>(StoredBack(c));
    io.Put<int32_t>(c->colors_set);
    io.Put<int32_t>(c->help_context);
    io.PutString(CaptionOf(c));
    io.PutString(c->description ? c->description->str() : std::string());
    io.Put<int32_t>(c->tab_stop);
    io.Put<int32_t>(c->tab_index);
    const uint8_t zeros[kReservedBytes] = {};
    io.PutBytes(zeros, kReservedBytes);
    return io.status();
}

int32_t LoadControlFixed(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    using namespace control_record_detail;
    EnableControlRender(c, false, false);
    RecordIO io(stream, ev);
    int32_t left = 0, top = 0, right = 0, bottom = 0, enabled = 0, visible = 0, appearance = 0, colors_set = 0,
            tab_stop = 0, tab_index = 0;
    uint32_t fore = 0, back = 0;
    std::string caption, description;
    uint8_t reserved[kReservedBytes];
    bool complete = false;
    // Left, top, the colours and the help context go straight into the
    // control as they are read; the rest once the whole block is read.
    if (io.Get(&left) && io.Get(&top) && io.Get(&right) && io.Get(&bottom)) {
        if (!GeometryFits(left, top, right, bottom)) {
            EnableControlRender(c, true, false);
            return ZORVA_STREAM_RANGE;
        }
        c->left = left;
        c->top = top;
        if (io.Get(&enabled) && io.Get(&visible) && io.Get(&appearance) && io.Get(&fore)) {
            c->fore = fore;
            if (io.Get(&back)) {
                c->back = back;
                if (io.Get(&colors_set) && io.Get(&c->help_context) && io.GetString(&caption) &&
                    io.GetString(&description) && io.Get(&tab_stop) && io.Get(&tab_index) &&
                    io.GetBytes(reserved, kReservedBytes))
                    complete = true;
            }
        }
    }
    if (complete) {
        c->enabled = enabled != 0;
        c->visible = visible != 0;
        c->colors_set = colors_set != 0;
        c->tab_stop = tab_stop != 0;
        c->appearance = static_cast<int16_t>(appearance);
        c->tab_index = static_cast<int16_t>(tab_index);
        if (fore != 0 || (back != kStandForDefaultBack && back != kWhite))
            c->colors_set = true;
        if (c->colors_set) {
            ApplyBack(c, back);
            c->fore = fore;
        } else {
            c->colors_set = false;
        }
        c->width = right - left;
        c->height = bottom - top;
        if (!c->caption)
            c->caption = std::make_unique<IString>(caption);
        else
            *c->caption = IString(caption);
        if (description.empty())
            c->description.reset();
        else
            c->description = std::make_unique<IString>(description);
    }
    EnableControlRender(c, true, false);
    return io.status();
}

int32_t SaveControlVersion(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    RecordIO io(stream, ev);
    io.Put<int32_t>(c->version);
    return io.status();
}

int32_t LoadControlVersion(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    RecordIO io(stream, ev);
    io.Get(&c->version);
    return io.status();
}

int32_t SaveControlExtent(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    RecordIO io(stream, ev);
    io.Put<int32_t>(c->width);
    io.Put<int32_t>(c->height);
    return io.status();
}

// The stored extent is kept only when it fits the size setters' limits.
int32_t LoadControlExtent(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    RecordIO io(stream, ev);
    int32_t width = 0, height = 0;
    if (io.Get(&width) && io.Get(&height)) {
        const ZorvaPoint tpp = TwipsPerPixelAtLeastOne();
        if (!SizeFits(width, tpp.x) || !SizeFits(height, tpp.y))
            return ZORVA_STREAM_RANGE;
        c->stored_width = width;
        c->stored_height = height;
    }
    return io.status();
}

int32_t SaveControlStock(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    using namespace control_record_detail;
    RecordIO io(stream, ev);
    const uint32_t mask = c->property_mask;
    io.Put<uint32_t>(mask);
    if (mask & kMaskCaption)
        io.PutText(kAsciiByte, CaptionOf(c));
    if (mask & kMaskText)
        io.PutText(kAsciiByte, CaptionOf(c));
    if (mask & kMaskFore)
        io.Put<uint32_t>(c->fore);
    if (mask & kMaskBack)
        io.Put<uint32_t>(StoredBack(c));
    if ((mask & kMaskFont) && io.ok()) {
        StdFontObject *font = c->font && somIsObj(c->font) ? AsFont(c->font) : nullptr;
        if (font) {
            int32_t status = SaveFont(font, stream, ev);
            if (status != ZORVA_STREAM_OK)
                return status;
        } else {
            io.Put(kNoFont);
        }
    }
    if (mask & kMaskBorder)
        io.Put<int16_t>(c->border_style);
    if (mask & kMaskEnabled)
        io.Put<uint8_t>(c->enabled);
    if (mask & kMaskAppearance)
        io.Put<int16_t>(c->appearance);
    return io.status();
}

int32_t LoadControlStock(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    using namespace control_record_detail;
    RecordIO io(stream, ev);
    uint32_t mask = 0;
    if (!io.Get(&mask))
        return io.status();
    c->property_mask = mask;
    std::string dropped;
    uint32_t colour = 0;
    if (mask & kMaskCaption)
        io.GetText(kAsciiByte, &dropped);
    if (mask & kMaskText)
        io.GetText(kAsciiByte, &dropped);
    if (mask & kMaskFore)
        io.Get(&colour);
    if (mask & kMaskBack)
        io.Get(&colour);
    if ((mask & kMaskFont) && io.ok()) {
        StdFontObject *font = c->font && somIsObj(c->font) ? AsFont(c->font) : nullptr;
        if (!font)
            return ZORVA_STREAM_RANGE;
        int32_t status = LoadFont(font, stream, ev);
        if (status != ZORVA_STREAM_OK)
            return status;
    }
    int16_t border = 0, appearance = 0;
    uint8_t enabled = 0;
    // A stored border style outside 0-1 is refused as its setter refuses it.
    if ((mask & kMaskBorder) && io.Get(&border)) {
        if (border != 0 && border != 1)
            return ZORVA_STREAM_RANGE;
        c->border_style = border;
    }
    if (mask & kMaskEnabled)
        io.Get(&enabled);
    if (mask & kMaskAppearance)
        io.Get(&appearance);
    return io.status();
}

int32_t SaveControlComponent(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    using namespace control_record_detail;
    RecordIO io(stream, ev);
    io.Put<int16_t>(c->component_version);
    if (c->component_version <= 0)
        return io.status();
    io.Put<int16_t>(0);
    io.Put<int16_t>(c->tab_stop);
    io.Put<int32_t>(c->width);
    io.Put<int32_t>(c->height);
    io.Put<int32_t>(-1);
    io.Put<int32_t>(-1);
    io.Put<int16_t>(c->visible);
    io.Put<int16_t>(-1);
    io.Put<int16_t>(0);
    io.Put<int32_t>(-1);
    io.Put<int32_t>(-1);
    io.Put<int32_t>(1);
    for (int32_t i = 0; i < kComponentTexts; ++i)
        io.PutText(kAsciiByte, std::string());
    io.Put<int16_t>(0);
    if (c->component_version >= kComponentWithColours) {
        io.Put<uint8_t>(!c->colors_set);
        io.Put<uint8_t>(1);
    }
    return io.status();
}

int32_t LoadControlComponent(ZorvaControlObject *c, SOMObject *stream, Environment *ev) {
    using namespace control_record_detail;
    RecordIO io(stream, ev);
    if (!io.Get(&c->component_version) || c->component_version <= 0)
        return io.status();
    int16_t s16 = 0;
    int32_t s32 = 0;
    uint8_t byte = 0;
    std::string text;
    io.Get(&s16);
    io.Get(&s16);
    io.Get(&s32);
    io.Get(&s32);
    io.Get(&s32);
    io.Get(&s32);
    io.Get(&s16);
    io.Get(&s16);
    io.Get(&s16);
    io.Get(&s32);
    io.Get(&s32);
    io.Get(&s32);
    for (int32_t i = 0; i < kComponentTexts; ++i)
        io.GetText(kAsciiByte, &text);
    io.Get(&s16);
    if (c->component_version >= kComponentWithColours) {
        io.Get(&byte);
        io.Get(&byte);
    }
    return io.status();
}

void AddControlRecordMethods(SOMClass *c) {
    using namespace control_record_detail;
    const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};
    const TypeCodeRec &l = TC_long_rec;
    c->AddMethod("Save", &Save, l, {kStream, TC_boolean_rec});
    c->AddMethod("Load", &Load, l, {kStream});
    c->AddMethod("saveVersion", &SaveVersion, l, {kStream});
    c->AddMethod("loadVersion", &LoadVersion, l, {kStream});
    c->AddMethod("saveExtent", &SaveExtent, l, {kStream});
    c->AddMethod("loadExtent", &LoadExtent, l, {kStream});
    c->AddMethod("saveStockProps", &SaveStock, l, {kStream});
    c->AddMethod("loadStockProps", &LoadStock, l, {kStream});
    c->AddMethod("saveZorvaComponent", &SaveComponent, l, {kStream});
    c->AddMethod("loadZorvaComponent", &LoadComponent, l, {kStream});
}

} // namespace zorva
