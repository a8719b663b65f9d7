// A dialog's stored record: its own properties only (no name, no Tag, no
// controls: each control stores its own record after the dialog's), 32-bit
// little-endian fields and the stream's counted strings, ending in a
// reserved block of 128 bytes.
#include <string>

#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "ide/controls/record_io.h"

namespace zorva {

namespace dialog_record_detail {

constexpr uint32_t kReservedBytes = 128;

int32_t Bool(bool b) { return b ? 1 : 0; }

void CallText(SOMObject *self, Environment *ev, const char *method, const std::string &text) {
    SomArgWriter w;
    w.AppendTargetAndEnvironment(self, ev);
    const char *p = text.c_str();
    w.Append(tk_string, &p);
    somDispatch(self, Id(method), nullptr, w.data(), w.size());
}

void CallColour(SOMObject *self, Environment *ev, const char *method, uint32_t colour) {
    SomArgWriter w;
    w.AppendTargetAndEnvironment(self, ev);
    w.Append(tk_ulong, &colour);
    somDispatch(self, Id(method), nullptr, w.data(), w.size());
}

// What a record holds besides the fields that go straight into the dialog.
struct HeldBack {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t enabled = 0, visible = 0, appearance = 0, colours = 0, border = 0;
    int32_t always_on_top = 0, auto_redraw = 0, control_box = 0, key_preview = 0;
    uint32_t fore = 0, back = 0;
    std::string caption, description, help_file;
};

// A record's geometry and style must pass the setters' limits: a document
// cannot give a dialog a size or position the setters would refuse.
bool Fits(const HeldBack &h) {
    const int16_t border = static_cast<int16_t>(h.border);
    return GeometryFits(h.left, h.top, h.right, h.bottom) && border >= 0 && border <= kDialogMaxBorder;
}

} // namespace dialog_record_detail

int32_t SaveDialog(ZorvaDialogObject *d, SOMObject *stream, Environment *ev) {
    using namespace dialog_record_detail;
    // A running dialog's frame may have been moved or sized by the user:
    // the getters take the live values back first.
    if (d->mode == ZORVA_MODE_RUN)
        for (const char *getter :
             {"_get_Left", "_get_Top", "_get_Width", "_get_Height", "_get_ForeColor", "_get_BackColor"}) {
            SomArgWriter w;
            w.AppendTargetAndEnvironment(d, ev);
            uint64_t ignored = 0;
            somDispatch(d, Id(getter), &ignored, w.data(), w.size());
        }
    // The dialog background is stored as the colour that stands for it.
    if (d->back == IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND))
        d->back = kStandForDefaultBack;
    RecordIO io(stream, ev);
    io.Put<int32_t>(d->left);
    io.Put<int32_t>(d->top);
    io.Put<int32_t>(d->left + d->width);
    io.Put<int32_t>(d->top + d->height);
    io.Put<int32_t>(Bool(d->enabled));
    io.Put<int32_t>(Bool(d->visible));
    io.Put<int32_t>(d->appearance);
    io.Put<uint32_t>(d->fore);
    io.Put<uint32_t>(d->back);
    io.Put<int32_t>(1); // colours present
    io.Put<int32_t>(d->help_context);
    io.PutString(d->caption ? *d->caption : std::string());
    io.PutString(d->description ? d->description->str() : std::string());
    io.Put<int32_t>(d->border_style);
    io.Put<int32_t>(Bool(d->always_on_top));
    io.Put<int32_t>(Bool(d->auto_redraw));
    io.Put<int32_t>(Bool(d->control_box));
    io.Put<int32_t>(Bool(d->key_preview));
    io.Put<uint32_t>(static_cast<uint16_t>(d->mouse_pointer));
    io.PutString(d->help_file ? *d->help_file : std::string());
    const uint8_t reserved[kReservedBytes] = {};
    io.PutBytes(reserved, kReservedBytes);
    return io.status();
}

int32_t LoadDialog(ZorvaDialogObject *d, SOMObject *stream, Environment *ev) {
    using namespace dialog_record_detail;
    if (!stream)
        return ZORVA_STREAM_RANGE;
    EnableDialogRender(d, false, true);
    RecordIO io(stream, ev);
    HeldBack h;
    int32_t help_context = 0, pointer = 0;
    // Left and Top go straight in as they are read, when they are positions
    // the setters would take; a record refused as a whole puts them back.
    const int32_t old_left = d->left, old_top = d->top;
    const ZorvaPoint tpp = TwipsPerPixelAtLeastOne();
    if (io.Get(&h.left) && PositionFits(h.left, tpp.x))
        d->left = h.left;
    if (io.Get(&h.top) && PositionFits(h.top, tpp.y))
        d->top = h.top;
    io.Get(&h.right);
    io.Get(&h.bottom);
    io.Get(&h.enabled);
    io.Get(&h.visible);
    io.Get(&h.appearance);
    // Colours, help context and pointer go straight in as they are read.
    if (io.Get(&h.fore))
        d->fore = h.fore;
    if (io.Get(&h.back))
        d->back = h.back;
    io.Get(&h.colours);
    if (io.Get(&help_context))
        d->help_context = help_context;
    io.GetString(&h.caption);
    io.GetString(&h.description);
    io.Get(&h.border);
    io.Get(&h.always_on_top);
    io.Get(&h.auto_redraw);
    io.Get(&h.control_box);
    io.Get(&h.key_preview);
    if (io.Get(&pointer))
        d->mouse_pointer = static_cast<int16_t>(pointer & 0xFFFF);
    io.GetString(&h.help_file);
    const bool whole = io.ok();
    int32_t status = io.status();
    if (whole && !Fits(h)) {
        status = ZORVA_STREAM_RANGE; // the geometry and style stay as they were
        d->left = old_left;
        d->top = old_top;
    } else if (whole) {
        // A short reserved block does not stop the load; it is the answer.
        uint8_t reserved[kReservedBytes];
        io.GetBytes(reserved, kReservedBytes);
        status = io.status();
        d->width = h.right - h.left;
        d->height = h.bottom - h.top;
        d->enabled = h.enabled != 0;
        d->visible = h.visible != 0;
        d->appearance = static_cast<int16_t>(h.appearance);
        d->border_style = static_cast<int16_t>(h.border);
        d->always_on_top = h.always_on_top != 0;
        d->auto_redraw = h.auto_redraw != 0;
        d->control_box = h.control_box != 0;
        d->key_preview = h.key_preview != 0;
        CallText(d, ev, "_set_Caption", h.caption);
        if (h.colours) {
            CallColour(d, ev, "_set_BackColor", h.back);
            CallColour(d, ev, "_set_ForeColor", h.fore);
        } else {
            d->fore = IGUISystemColor(IGUI_COLOR_DIALOG_TEXT);
            d->back = IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND);
        }
        CallText(d, ev, "setDescription", h.description);
        CallText(d, ev, "_set_HelpFileName", h.help_file);
    }
    EnableDialogRender(d, true, false);
    return status;
}

bool EnableDialogRender(ZorvaDialogObject *d, bool enable, bool request) { return EnableRenderOf(d, enable, request); }

namespace dialog_record_detail {

#define ZORVA_RECORD_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)

ZORVA_RECORD_THUNK(RecordSave) {
    if (ZorvaDialogObject *d = AsDialog(self_object))
        PutResult(result, SaveDialog(d, args.Object(), ev));
}
ZORVA_RECORD_THUNK(RecordLoad) {
    if (ZorvaDialogObject *d = AsDialog(self_object))
        PutResult(result, LoadDialog(d, args.Object(), ev));
}
ZORVA_RECORD_THUNK(RecordEnableRender) {
    (void)ev;
    ZorvaDialogObject *d = AsDialog(self_object);
    if (!d)
        return;
    bool enable = args.Boolean() != 0, request = args.Boolean() != 0;
    PutResult<uint8_t>(result, EnableDialogRender(d, enable, request));
}
ZORVA_RECORD_THUNK(RecordIsRenderEnabled) {
    (void)ev;
    (void)args;
    if (ZorvaDialogObject *d = AsDialog(self_object))
        PutResult<uint8_t>(result, d->render_off == 0);
}

} // namespace dialog_record_detail

void AddDialogRecordMethods(SOMClass *c) {
    using namespace dialog_record_detail;
    const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};
    c->AddMethod("Save", &RecordSave, TC_long_rec, {kStream, TC_boolean_rec});
    c->AddMethod("Load", &RecordLoad, TC_long_rec, {kStream});
    c->AddMethod("enableRender", &RecordEnableRender, TC_boolean_rec, {TC_boolean_rec, TC_boolean_rec});
    c->AddMethod("isRenderEnabled", &RecordIsRenderEnabled, TC_boolean_rec, {});
}

} // namespace zorva
