// Painting, sizing and the default request handlers (afid_paint.h).
#include "kestrane/ole/afid/afid_paint.h"

#include <cstring>

#include "kestrane/ole/afid/afid_clipboard.h"
#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_menu.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/afid_stream.h"
#include "platform/user/menu.h"

namespace {

// The current draw request of an instance for the length of one paint.
class DrawRequestScope {
  public:
    DrawRequestScope(AfidInstance *instance, AfidDrawRequest *request)
        : instance_(instance), previous_(instance->draw_request) {
        instance->draw_request = request;
    }
    ~DrawRequestScope() { instance_->draw_request = previous_; }
    DrawRequestScope(const DrawRequestScope &) = delete;
    DrawRequestScope &operator=(const DrawRequestScope &) = delete;

  private:
    AfidInstance *instance_;
    AfidDrawRequest *previous_;
};

// Restores a saved DC state however the frame ends.
class PsRestore {
  public:
    PsRestore(uint32_t ps, int32_t saved) : ps_(ps), saved_(saved) {}
    ~PsRestore() { AfidRestorePs(ps_, saved_); }
    PsRestore(const PsRestore &) = delete;
    PsRestore &operator=(const PsRestore &) = delete;

  private:
    uint32_t ps_;
    int32_t saved_;
};

// The host's text in its target device description (empty when the host
// does not answer).
void CurrentTargetDevice(AfidInstance *instance, AfidString *out) {
    char buffer[AFID_DEVICE_DESCRIPTION_BYTES] = {};
    if (!instance->session()->HostRequest(instance, AM_GET_TARGET_DEV_DESC, reinterpret_cast<intptr_t>(buffer), 0)) {
        out->Assign("");
        return;
    }
    buffer[sizeof buffer - 1] = '\0';
    out->Assign(buffer + AFID_DEVICE_DESCRIPTION_TEXT);
}

bool DeviceMatches(AfidInstance *instance, const AfidString &remembered) {
    bool device_sized = true; // an undetermined class counts as device-sized
    AfidGuarded([&] { device_sized = instance->ProbableClass()->HasCapability(AFID_CAP_DEVICE_SIZE); });
    if (!device_sized)
        return true;
    if (!remembered.get())
        return false;
    AfidString current;
    CurrentTargetDevice(instance, &current);
    return AfidSameText(remembered.c_str(), current.c_str());
}

// The scaled offset of the open drawing rectangle: v in the host's position
// units, f the view's factor.
uint32_t Conv(uint32_t v, uint32_t f) {
    const int32_t shifted = int32_t(v * 5u + 8192u) >> 14;
    const uint32_t s = uint32_t(int32_t(int16_t(uint16_t(shifted))));
    return (s * f * 2u + 14400u) / 28800u;
}

// Default general purpose over the seven-word record (request, five values,
// the address of the result word).
intptr_t DefaultGenPurpose(intptr_t *record) {
    intptr_t answer = 1;
    AfidGuarded([&] {
        if (!record)
            AfidRaise(AFID_ERR_GENERAL);
        auto *result = reinterpret_cast<intptr_t *>(record[6]);
        switch (record[0]) {
        case 1:
        case 6:
        case 9:
        case 31:
        case 37:
            if (result)
                *result = 0;
            answer = 0;
            break;
        case 2:
        case 3:
            if (result)
                *result = AFID_RENDER_DRAW_MASK;
            answer = 0;
            break;
        case 4:
            if (record[2])
                *reinterpret_cast<intptr_t *>(record[2]) = AFID_RENDER_DRAW_MASK;
            if (result)
                *result = 0;
            answer = 0;
            break;
        default:
            answer = 14;
        }
    });
    return answer;
}

intptr_t MenuResult(BOOL ok) { return ok ? 1 : 0; }

} // namespace

// ---- Draw requests ---------------------------------------------------------------------------

bool AfidDrawRequest::IsDrawingCode(uint32_t code) {
    switch (code & 0xFFFF) {
    case AM_DRAW_QUERY_1:
    case AM_DRAW_QUERY_2:
    case AM_DRAW_QUERY_3:
    case AM_DRAW_QUERY_4:
    case AM_DRAW_QUERY_5:
    case AM_GET_BACKGROUND_ID:
        return true;
    default:
        return false;
    }
}

intptr_t AfidDrawRequestRelay::Request(AfidInstance *instance, uint32_t code, intptr_t, intptr_t second) {
    return instance->session()->HostRequest(instance, code, intptr_t(value_), second);
}

intptr_t AfidDrawRequestFilter::Request(AfidInstance *instance, uint32_t code, intptr_t, intptr_t second) {
    auto host = [&] { return instance->session()->HostRequest(instance, code, intptr_t(value_), second); };
    switch (code & 0xFFFF) {
    case AM_DRAW_QUERY_1:
    case AM_GET_BACKGROUND_ID:
        return (flags_ & 8) ? 0 : host();
    case AM_DRAW_QUERY_2:
        return value_ == 0 ? ((flags_ & 4) ? 1 : 0) : host();
    case AM_DRAW_QUERY_4:
        return value_ == 0 ? ((flags_ & 2) ? 1 : 0) : host();
    case AM_DRAW_QUERY_5:
        return (flags_ & 1) ? 1 : 0;
    default:
        return 0;
    }
}

// ---- Painting --------------------------------------------------------------------------------

int32_t AfidPaintInstance(AfidInstance *instance, const AfidRect &rect, int32_t kind, AfidDrawRequest *request,
                          bool raise) {
    if (instance->creating)
        return 0;
    if (kind == AFID_PAINT_PLACEHOLDER) {
        AfidPaintPlaceholder(instance);
        return 1;
    }
    DrawRequestScope scope(instance, request);
    const intptr_t value = request ? intptr_t(request->Value()) : 0;
    if (kind != AFID_PAINT_MAIN) {
        // The phases around the main paint draw only into an open instance.
        if (instance->state == AFID_STATE_OPEN)
            instance->Real().Paint(rect, kind, value);
        return 1;
    }
    if (AfidGuarded([&] {
            instance->EnsureActivated();
            instance->Real().Paint(rect, kind, value);
        }))
        return 1;
    if (raise)
        AfidRaise(AFID_ERR_PAINT);
    AfidPaintPlaceholder(instance);
    return 0;
}

void AfidPaintPlaceholder(AfidInstance *instance) {
    AfidGuarded([&] {
        const uint32_t ps = instance->drawing_ps;
        PsRestore restore(ps, AfidSavePs(ps));
        AfidClipToRect(ps, AfidFrameFromRect(instance->placement));
        AfidFrameRect box;
        if (!AfidGuarded([&] { box = AfidDrawingRect(instance); }))
            box = AfidComputedRect(instance);
        AfidDrawPlaceholder(instance, box, "", box);
    });
}

AfidFrameRect AfidComputedRect(AfidInstance *instance) {
    AfidFrameRect r;
    r.left = instance->placement.left + instance->origin_x;
    r.top = instance->placement.top + instance->origin_y;
    const uint32_t ps = instance->target_ps;
    r.right = AfidXForward(ps) ? r.left + instance->extent_width : r.left - instance->extent_width;
    // The device's y axis points down: "below" is where world y follows it.
    r.bottom = AfidYDownward(ps) ? r.top + instance->extent_height : r.top - instance->extent_height;
    return r;
}

AfidFrameRect AfidDrawingRect(AfidInstance *instance) {
    instance->EnsureActivated();
    AfidPropertyEntry full[2] = {{AFID_PROP_FULL_SIZE, 0, 0, 0, 0}, {}};
    const AfidFrameRect computed = AfidComputedRect(instance);
    if (instance->QueryProperties(full, false) == AFID_ANSWERED && full[0].answer == AFID_ANSWERED && full[0].value) {
        // The component may change the rectangle it is handed.
        AfidRect rect = AfidRectFromFrame(computed);
        instance->Real().FullSize(&rect);
        return AfidFrameFromRect(rect);
    }
    return computed;
}

// ---- Sizing ----------------------------------------------------------------------------------

void AfidNaturalSize(AfidInstance *instance, int32_t *width, int32_t *height) {
    auto cached = [&] { return instance->natural_width != -1 || instance->natural_height != -1; };
    if (!cached() && instance->state < AFID_STATE_ACTIVE && instance->Property23() == 1) {
        instance->sizing_23 = 1;
        instance->sizing_device.Assign("");
        const int32_t *record = instance->extent_record;
        if (record && record[2] != -1 && record[3] != -1) {
            instance->natural_width = record[2];
            instance->natural_height = record[3];
        }
    }
    if (cached() && instance->Property23() == instance->sizing_23 && DeviceMatches(instance, instance->sizing_device)) {
        *width = instance->natural_width;
        *height = instance->natural_height;
        return;
    }
    int32_t w = 0, h = 0;
    if (AfidGuarded([&] {
            instance->Size(&w, &h);
            instance->natural_width = w;
            instance->natural_height = h;
            instance->sizing_23 = instance->Property23();
            CurrentTargetDevice(instance, &instance->sizing_device);
        })) {
        *width = w;
        *height = h;
        return;
    }
    if (!cached())
        AfidReraise();
    *width = instance->natural_width;
    *height = instance->natural_height;
}

// ---- The open drawing rectangle --------------------------------------------------------------

bool AfidOpenDrawRect(AfidInstance *instance, int32_t out[4]) {
    // The view record: a rectangle (left, bottom, right, top), the
    // horizontal and vertical factors and one more word.
    int32_t view[7] = {};
    uint32_t position[4] = {};
    AfidSession *session = instance->session();
    if (!session->HostRequest(instance, AM_GET_OPEN_VIEWINFO, reinterpret_cast<intptr_t>(view), 0) ||
        !session->HostRequest(instance, AM_GET_POSITIONINFO, reinterpret_cast<intptr_t>(position), 0))
        return false;
    const uint32_t fx = uint32_t(view[4]), fy = uint32_t(view[5]);
    const int32_t left = view[0] + int32_t(Conv(position[0], fx));
    const int32_t top = view[3] - int32_t(Conv(position[1], fy));
    const int32_t right = left + int32_t(Conv(position[2], fx));
    const int32_t bottom = top - int32_t(Conv(position[3], fy));
    out[0] = left;
    out[1] = top;
    out[2] = right;
    out[3] = bottom;
    return true;
}

// ---- Default request handling ----------------------------------------------------------------

intptr_t AFIDDefaultMessageHandler(intptr_t, AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) {
    code &= 0xFFFF;
    if (code == AM_SERVERAPIVERSION)
        return AFID_SERVER_API_VERSION;
    if (code == AM_QUERY_65410)
        return 1;
    if (code == AM_GEN_PURPOSE)
        return DefaultGenPurpose(reinterpret_cast<intptr_t *>(first));
    if (!instance)
        return 0;
    intptr_t answer = 0;
    AfidGuarded([&] {
        switch (code) {
        case AM_INVALIDATE: {
            // The engine's rectangle: left, top, right, bottom.
            const auto *rect = reinterpret_cast<const int32_t *>(second);
            const AfidFrameRect frame =
                rect ? AfidFrameRect{rect[0], rect[1], rect[2], rect[3]} : AfidFrameFromRect(instance->placement);
            answer = AfidInvalidate(instance, frame);
            break;
        }
        case AM_ORIGIN: {
            const auto *point = reinterpret_cast<const int32_t *>(second);
            if (point) {
                instance->origin_x = point[0];
                instance->origin_y = point[1];
            }
            if (first) {
                for (int32_t kind : {AFID_PAINT_BEFORE, AFID_PAINT_MAIN, AFID_PAINT_AFTER}) {
                    AfidDrawRequestFilter filter(0, 0);
                    AfidPaintInstance(instance, instance->placement, kind, &filter, false);
                }
            }
            answer = 1;
            break;
        }
        case AM_GET_OPEN_DRAW_RECT:
            answer = first && AfidOpenDrawRect(instance, reinterpret_cast<int32_t *>(first)) ? 1 : 0;
            break;
        case AM_MAKE_WRITE_STREAM_NULL: {
            AfidStream *stream = instance->output_stream;
            instance->output_stream = nullptr;
            AfidDeleteStream(stream);
            answer = 1;
            break;
        }
        case AM_MAKE_READ_STREAM_NULL:
            instance->SetDataStream(nullptr, 0);
            answer = 1;
            break;
        case AM_OK_TO_GENERATE_SNAPSHOT:
            if (first)
                *reinterpret_cast<int32_t *>(first) = 1;
            answer = 1;
            break;
        case AM_MAKE_WRITE_STREAM_CLIPBOARD: {
            AfidStream *stream = instance->output_stream;
            instance->output_stream = nullptr;
            AfidDeleteStream(stream);
            instance->output_stream =
                new AfidClipboardStream(instance->session(), reinterpret_cast<const char *>(first));
            answer = 1;
            break;
        }
        case AM_MAKE_READ_STREAM_CLIPBOARD: {
            AfidOwnedObjectGuard<AfidStream> stream(
                new AfidClipboardStream(instance->session(), reinterpret_cast<const char *>(first)));
            stream->format().Assign(reinterpret_cast<const char *>(first));
            const int32_t version = instance->DataVersion();
            instance->SetDataStream(stream.Release(), version);
            answer = 1;
            break;
        }
        case AM_GET_CREATE_CLIPBOARD_FORMAT:
            if (first && !instance->clipboard_format.empty()) {
                std::strcpy(reinterpret_cast<char *>(first), instance->clipboard_format.c_str());
                answer = 1;
            }
            break;
        default:
            break;
        }
    });
    return answer;
}

intptr_t AFIDDefaultMenuMessageHandler(intptr_t, intptr_t, int32_t kind, const AfidMenuRecord *record, intptr_t,
                                       uint32_t menu, uint32_t before, AfidMenuItemCallback item,
                                       AfidMenuCommandCallback command, intptr_t) {
    if (!record)
        return 0;
    const HMENU in(record->menu);
    switch (kind) {
    case 1:
        switch (record->code) {
        case 256:
        case 259:
            return AfidAppendTextItem(record->menu, record->item, record->text);
        case 258:
            return AfidAppendSeparator(record->menu);
        case 257:
            return intptr_t(AfidInsertSubmenuItem(record->menu, 0, record->item, record->text));
        case 1:
            return intptr_t(AfidInsertSubmenuItem(menu, before, record->item, record->text));
        default:
            return item ? item(record->code, record->text, record->item) : 0;
        }
    case 2:
        return MenuResult(EnableMenuItem(in, record->item, MF_BYCOMMAND | MF_ENABLED) != BOOL(-1));
    case 3:
        return MenuResult(EnableMenuItem(in, record->item, MF_BYCOMMAND | MF_GRAYED) != BOOL(-1));
    case 4:
        return MenuResult(CheckMenuItem(in, record->item, MF_BYCOMMAND | MF_CHECKED) != DWORD(-1));
    case 5:
        return AfidUncheckItem(record->menu, record->item);
    case 6:
        if (record->code == 1)
            return AfidRemoveSubmenuItem(menu, record->item);
        if (record->code == 257)
            return AfidRemoveSubmenuItem(record->menu, record->item);
        return command ? command(record->code, record->item) : 0;
    case 7:
        return AfidSetItemText(record->menu, record->item, record->text);
    default:
        return 0;
    }
}
