// Drawing and sizing of instances on behalf of the host, the placeholder
// drawn when a component cannot paint, the drawing rectangle, and the
// framework's default answers to host and menu requests the host passes
// back (AFIDDefaultMessageHandler, AFIDDefaultMenuMessageHandler).
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_draw.h"
#include "kestrane/ole/afid/afid_instance.h"

// Request codes of the default handler.
constexpr uint32_t AM_DRAW_QUERY_1 = 65393;
constexpr uint32_t AM_DRAW_QUERY_2 = 65394;
constexpr uint32_t AM_DRAW_QUERY_3 = 65415;
constexpr uint32_t AM_DRAW_QUERY_4 = 65416;
constexpr uint32_t AM_DRAW_QUERY_5 = 65419;
constexpr uint32_t AM_GET_BACKGROUND_ID = 65466;
constexpr uint32_t AM_INVALIDATE = 65530;
constexpr uint32_t AM_SERVERAPIVERSION = 65500;
constexpr uint32_t AM_ORIGIN = 65499;
constexpr uint32_t AM_GET_OPEN_DRAW_RECT = 65428;
constexpr uint32_t AM_GET_OPEN_VIEWINFO = 65440;
constexpr uint32_t AM_GET_POSITIONINFO = 65438;
constexpr uint32_t AM_MAKE_WRITE_STREAM_NULL = 65433;
constexpr uint32_t AM_MAKE_READ_STREAM_NULL = 65434;
constexpr uint32_t AM_OK_TO_GENERATE_SNAPSHOT = 65441;
constexpr uint32_t AM_GET_TARGET_DEVICE_ID = 65442;
constexpr uint32_t AM_MAKE_WRITE_STREAM_CLIPBOARD = 65445;
constexpr uint32_t AM_MAKE_READ_STREAM_CLIPBOARD = 65446;
constexpr uint32_t AM_GET_CREATE_CLIPBOARD_FORMAT = 65447;
constexpr uint32_t AM_GEN_PURPOSE = 65457;
constexpr uint32_t AM_QUERY_65410 = 65410;
constexpr uint32_t AM_GET_TARGET_DEV_DESC = 65488;

constexpr intptr_t AFID_SERVER_API_VERSION = 257;
// The answer buffer of AM_GET_TARGET_DEV_DESC and where its text starts.
constexpr size_t AFID_DEVICE_DESCRIPTION_BYTES = 632;
constexpr size_t AFID_DEVICE_DESCRIPTION_TEXT = 80;
// Capability bit 10: the component's size depends on the target device.
constexpr uint32_t AFID_CAP_DEVICE_SIZE = 1u << 10;
// The property asking the framework to use the component's full size.
constexpr uint16_t AFID_PROP_FULL_SIZE = 33;

// Paint kinds.
constexpr int32_t AFID_PAINT_BEFORE = 0;
constexpr int32_t AFID_PAINT_MAIN = 1;
constexpr int32_t AFID_PAINT_AFTER = 2;
constexpr int32_t AFID_PAINT_PLACEHOLDER = 3;

// The object a paint hands the component: it answers the drawing requests
// (65393, 65394, 65415, 65416, 65419, 65466) while the paint runs.
class AfidDrawRequest {
  public:
    virtual ~AfidDrawRequest() = default;
    virtual intptr_t Request(AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) = 0;
    virtual uint32_t Value() const = 0;
    static bool IsDrawingCode(uint32_t code);
};

// Passes the request to the host with its value as the first value.
class AfidDrawRequestRelay : public AfidDrawRequest {
  public:
    explicit AfidDrawRequestRelay(uint32_t value) : value_(value) {}
    intptr_t Request(AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) override;
    uint32_t Value() const override { return value_; }

  private:
    uint32_t value_;
};

// Answers by its flags, asking the host only where the flags leave it.
class AfidDrawRequestFilter : public AfidDrawRequest {
  public:
    AfidDrawRequestFilter(uint32_t value, uint32_t flags) : value_(value), flags_(flags) {}
    intptr_t Request(AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) override;
    uint32_t Value() const override { return value_; }

  private:
    uint32_t value_, flags_;
};

// Paints the instance (kinds above); 1, or 0 when the placeholder stood in
// for a failed main paint (with `raise`, error 11 instead).
int32_t AfidPaintInstance(AfidInstance *instance, const AfidRect &rect, int32_t kind, AfidDrawRequest *request,
                          bool raise);
// The placeholder figure in the drawing rectangle, clipped to the
// placement; every error is dropped.
void AfidPaintPlaceholder(AfidInstance *instance);
// Placement + origin, extended by the extent along the target DC's axes.
AfidFrameRect AfidComputedRect(AfidInstance *instance);
// The component's full size when it asks for it (property 33), else the
// computed rectangle.
AfidFrameRect AfidDrawingRect(AfidInstance *instance);
// The natural size, cached while property 23 and (for classes with
// capability bit 10) the target device stay the same.
void AfidNaturalSize(AfidInstance *instance, int32_t *width, int32_t *height);

// The open drawing rectangle from the host's view and position records
// (left, top, right, bottom); false when the host answers neither.
bool AfidOpenDrawRect(AfidInstance *instance, int32_t out[4]);

// The menu record of menu requests: the item code, the item's id or
// submenu, its text and the menu it belongs to.
struct AfidMenuRecord {
    uint16_t code;
    uint16_t reserved;
    uint32_t item;
    const char *text;
    uint32_t menu;
};
typedef intptr_t (*AfidMenuItemCallback)(uint32_t code, const char *text, uint32_t item);
typedef intptr_t (*AfidMenuCommandCallback)(uint32_t code, uint32_t item);

intptr_t AFIDDefaultMessageHandler(intptr_t ignored, AfidInstance *instance, uint32_t code, intptr_t first,
                                   intptr_t second);
intptr_t AFIDDefaultMenuMessageHandler(intptr_t ignored, intptr_t context, int32_t kind, const AfidMenuRecord *record,
                                       intptr_t value1, uint32_t menu, uint32_t before, AfidMenuItemCallback item,
                                       AfidMenuCommandCallback command, intptr_t value2);
