// ZGLO11 drawing contexts, device records and device data.
//
// A drawing context (WGLContext) carries the logical coordinate system and
// draws on a device record (WGLDC) that any number of contexts share. The
// record holds up to five device-data records (WGLDCData), one per kind of
// native context a drawing may go to; exactly one is current. Device data
// owns or borrows one native device context and carries the back end's
// operations table and the cached state of the native context.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gdi/text.h"
#include "zglo11/zglo11_fixed.h"

// Kinds of device data: the high byte is the class, the low byte the variant.
#define WGLDC_WINDOW 0x101
#define WGLDC_PREVIEW 0x102
#define WGLDC_PRINTER 0x201
#define WGLDC_INFO 0x401
#define WGLDC_METAFILE 0x402
#define WGLDC_OFFSCREEN 0x801
#define WGLDC_MEMORY 0x802

// Slots of a device record.
#define WGL_SLOT_WINDOW 0
#define WGL_SLOT_PRINTER 1
#define WGL_SLOT_OFFSCREEN 2
#define WGL_SLOT_MEMORY 3
#define WGL_SLOT_METAFILE 4
#define WGL_SLOT_COUNT 5
#define WGL_SLOT_AUTO 5 // WGLSetCurrentDC: the slot of the record's kind class

// Context flags.
#define WGL_CTX_OSR_WANTED 0x02
#define WGL_CTX_OSR_ACTIVE 0x04
#define WGL_CTX_BOUNDS_CHANGED 0x08
// Record flags.
#define WGL_DC_OSR_RUNNING 0x02
// Port flags.
#define WGL_PORT_OWNS_NATIVE 0x08
#define WGL_PORT_NO_PALETTE 0x04
// Context options.
#define WGL_OPT_CLIP_TO_BOUNDS 0x01 // the clip never reaches past the window bounds
#define WGL_OPT_UNITS_PER_INCH 0x04 // the high 16 bits give the units per inch of point sizes
// Device-data flags.
#define WGL_DATA_BLACK_PALETTE 0x01
#define WGL_DATA_GREY_PREVIEW 0x02
#define WGL_DATA_COLOUR_PALETTE 0x08

#define WGL_CLIP_STACK_SIZE 64
#define WGL_DEFAULT_DRAW_MODE 13 // R2_COPYPEN
#define WGL_LOGICAL_RESOLUTION 720
#define WGL_ERR_NO_BOUNDS 32 // error-handler code of a missing window-bounds rectangle
#define WGL_SHADOW_INVALID 1234

// Map modes and unit codes (see zglo11_mapping.h).
struct WGLMapUnits {
    uint8_t map_mode;
    uint8_t unit_code;
    FXP x_scale; // logical units per device unit
    FXP y_scale;
};

// The values last set into a native context.
struct WGLDCShadow {
    uint32_t text_color;
    uint32_t bk_color;
    uint16_t text_align_h, text_align_v;
    uint32_t brush, pen, font;
    uint16_t bk_mode;
    uint32_t draw_mode;
    uint16_t poly_fill_mode;
    uint16_t stretch_mode;
    int32_t cached1, cached2;
};

struct WGLRenderPort {
    uint32_t drawable;   // window handle, or the bitmap of memory data
    HBITMAP prev_bitmap; // memory data: the bitmap the memory context had
    HDC native;
    uint8_t flags; // WGL_PORT_*
};

struct WGLDeviceSpec {
    char driver[64];
    char device[64];
    char output[64];
    const void *device_mode;
};

struct WGLMemDCSize {
    int32_t width, height;
    uint8_t monochrome;
    uint8_t result_flags; // 0x04 a compatible bitmap was made, 0x09 none could be
};
#define WGL_MEM_BITMAP_MADE 0x04
#define WGL_MEM_BITMAP_FAILED 0x09

struct WGLContext;
struct WGLDCData;
struct WGLDC;
struct WSMStylePool;
struct WSMsStyleData;
struct WGLLayout;

// The back end's operations. The slots not listed yet come with the drawing
// they serve; the table keeps its order.
struct WGLScreenOps {
    int32_t (*CreateDCData)(WGLDCData *, WGLMemDCSize *, WGLDeviceSpec *, int32_t kind, WGLDC *templ,
                            const WGLRenderPort *);                                               // 0
    void (*DestroyDCData)(WGLDCData *);                                                           // 1
    int32_t (*SetClipRgn)(WGLContext *, HRGN);                                                    // 2
    void (*SetDrawMode)(WGLContext *, uint32_t mode);                                             // 3
    void (*SetPolyFillMode)(WGLContext *, int16_t mode);                                          // 4
    void (*SetTextAlign)(WGLContext *, uint32_t align);                                           // 5
    void (*MoveTo)(WGLContext *, const WGLPoint *);                                               // 6
    void (*LineTo)(WGLContext *, const WGLPoint *, uint16_t flags);                               // 7
    void (*Line)(WGLContext *, const WGLPoint *, const WGLPoint *, uint16_t flags, int32_t mode); // 8
    void (*Polyline)(WGLContext *, const WGLPolyline *, uint16_t flags);                          // 9
    void (*SetBrushOrigin)(WGLContext *, const WGLPoint *);                                       // 10
    void (*Rect)(WGLContext *, const WGLRect *, uint16_t flags);                                  // 11
    void (*RoundRect)(WGLContext *, const WGLRect *, const WGLPoint *corner, uint16_t flags);     // 12
    void (*Polygon)(WGLContext *, const WGLPolyline *, uint16_t flags);                           // 13
    void (*Ellipse)(WGLContext *, const WGLRect *, uint16_t flags);                               // 14
    void (*Arc)(WGLContext *, const WGLRect *, int16_t start, int16_t sweep, int32_t adjust);     // 15
    void (*Slice)(WGLContext *, const WGLRect *, int16_t start, int16_t sweep, uint16_t flags,
                  int32_t adjust);                                                                     // 16
    void (*TextAt)(WGLContext *, const char *text, const WGLPoint *);                                  // 18
    void (*TextZone)(WGLContext *, const char *text, int32_t length, const WGLRect *, uint16_t flags); // 19
    uint32_t (*GetTextExtent)(WGLContext *, const char *text, int32_t length);                         // 20
    int32_t (*GetTextMetrics)(WGLContext *, const WSMsStyleData *, TEXTMETRICA *, uint32_t which);     // 21
    HFONT (*GetFontHandle)(WGLContext *);                                                              // 22
    int32_t (*GetDeviceCaps)(WGLDCData *, uint16_t count, const int32_t *indexes, int32_t *values);    // 23
    int32_t (*BitBlt)(WGLContext *dst, WGLContext *src, const WGLBox *, const WGLBox *, uint32_t rop); // 24
    HRGN (*CreateRgn)(WGLContext *, const WGLRect *);                                                  // 25
    void (*ResetRgn)(WGLContext *, HRGN, const WGLRect *);                                             // 26
    int32_t (*CombineRgn)(WGLContext *, HRGN, HRGN, int16_t mode, HRGN dst);                           // 27
    void (*OffsetRgn)(WGLContext *, HRGN, int32_t dx, int32_t dy);                                     // 28
    void (*GetRgnBounds)(WGLContext *, HRGN, WGLRect *);                                               // 29
    int32_t (*EqualRgn)(WGLContext *, HRGN, HRGN);                                                     // 30
    int32_t (*EmptyRgn)(WGLContext *, HRGN);                                                           // 31
    int32_t (*PtInRgn)(WGLContext *, HRGN, const WGLPoint *);                                          // 32
    void (*DrawRgn)(WGLContext *, HRGN, uint16_t style);                                               // 33
    void (*SetBGMode)(WGLContext *, int16_t mode);                                                     // 34
    int32_t (*RenderBMPPixmap)(WGLContext *, const char *file, const WGLBox *dst, const WGLBox *src,
                               uint32_t rop);                                                           // 36
    int32_t (*RenderPixmap)(WGLContext *, HBITMAP, const WGLBox *src, const WGLBox *dst, uint32_t rop); // 37
    HBITMAP (*LoadBMPPixmap)(WGLContext *, const char *file);                                           // 38
    void (*SetStretchBltMode)(WGLContext *, int32_t mode);                                              // 39
    int32_t (*SetMemPixmapBits)(WGLContext *, const void *bits, uint32_t count);                        // 40
    int32_t (*HitTest)(WGLContext *);                                                                   // 41
    void (*BeginRender)(WGLContext *);                                                                  // 42
    void (*EndRender)(WGLContext *);                                                                    // 43
    void (*GridLines)(WGLContext *, const WGLRect *, const int32_t *rows, int32_t row_count, const int32_t *columns,
                      int32_t column_count, int32_t offset);                                            // 44
    int32_t (*PatBlt)(WGLContext *, const WGLBox *, uint32_t rop);                                      // 45
    void (*RenderLayout)(WGLLayout *);                                                                  // 46
    void (*SetFGColor)(WGLContext *, int32_t index);                                                    // 47
    int32_t (*DrawText)(WGLContext *, const char *text, int32_t length, WGLRect *, uint16_t flags);     // 48
    int32_t (*CreateLayout)(WGLLayout *);                                                               // 49
    void (*DestroyLayout)(WGLLayout *);                                                                 // 50
    void (*SetLayoutStyle)(WGLLayout *);                                                                // 51
    int32_t (*PopulateLayout)(WGLLayout *, const char *text, int32_t count, WGLRect *, uint16_t flags); // 52
    HRGN (*CreatePolyRgn)(WGLContext *, const WGLPolyline *);                                           // 54
    void (*FastPolyline)(WGLContext *, const WGLPointList *, uint16_t flags);                           // 55
    void (*FastPolygon)(WGLContext *, const WGLPointList *, uint16_t flags);                            // 56
    HRGN (*CreateFastPolyRgn)(WGLContext *, const WGLPointList *);                                      // 57
    void (*PolyPolygon)(WGLContext *, const WGLPoint *, const int32_t *counts, int32_t figures,
                        uint16_t flags); // 58
    void (*PolyPolyline)(WGLContext *, const WGLPoint *, const int32_t *counts, int32_t figures,
                         uint16_t flags); // 59
};
ZGL_API const WGLScreenOps *wgpGetScreenOps(void);

typedef void (*WGLErrHandler)(int32_t code, int32_t, int32_t, int32_t, int32_t, int32_t);

struct WGLDCData {
    HDC native;
    uint16_t kind;
    const WGLScreenOps *ops;
    WGLDCShadow shadow;
    WGLMapUnits units;
    uint16_t render_nesting;
    int16_t refs;
    HRGN clip;
    WGLRenderPort port;
    uint16_t clip_index; // WGL_CLIP_STACK_SIZE when empty; grows downwards
    HRGN clip_stack[WGL_CLIP_STACK_SIZE];
    uint16_t applied_attrs;
    uint16_t device_dpi;
    uint16_t pattern_key_offset;
    int32_t logical_resolution;
    int32_t device_resolution; // ten times the vertical dots per inch
    uint16_t flags;            // WGL_DATA_*
    HPALETTE palette;
    void *font_cache;
    HDC printer_ic;
    int32_t cur_x, cur_y;
    int32_t brush_x, brush_y;
    void *font_shortcuts;
};

struct WGLDC {
    WGLDCData *current;
    WGLDCData *slots[WGL_SLOT_COUNT];
    uint8_t current_slot;
    uint32_t kind;
    int16_t context_count;
    uint16_t flags; // WGL_DC_*
    uint32_t stamp;
    HDC screen_ic;
    HDC printer_ic;
};

struct WGLContext {
    WGLDC *device;
    WGLMapUnits units;
    double matrix[9];
    int16_t matrix_depth;
    FXP scale1_x, scale1_y, scale2_x, scale2_y, comb_x, comb_y;
    FXP text_scale;
    uint32_t global_scale_active;
    int32_t offset_x, offset_y;
    int32_t log_org_x, log_org_y, log_ext_x, log_ext_y;
    int32_t dev_org_x, dev_org_y, dev_ext_x, dev_ext_y;
    uint16_t map_flags;
    FXP factors[12];
    int32_t cur_x, cur_y;
    WSMStylePool *style_pool;
    WSMsStyleData *render_data;
    WGLRect win_bounds;
    int16_t render_depth;
    uint32_t draw_mode;
    uint16_t flags; // WGL_CTX_*
    uint32_t map_stamp;
    WGLErrHandler err_handler;
    uint32_t gradient_frame_set;
    WGLRect gradient_frame;
    uint32_t options;
};

// Creation and destruction. level is the shared services' asset level the
// new object is registered with (0: destroyed when the caller's frame fails).
ZGL_API WGLDC *WGLCreateDC(WGLMemDCSize *size, WGLDeviceSpec *spec, int32_t kind, WGLDC *templ,
                           const WGLRenderPort *port, int32_t level);
ZGL_API WGLDCData *WGLCreateDCData(WGLMemDCSize *size, WGLDeviceSpec *spec, int32_t kind, WGLDC *templ,
                                   const WGLRenderPort *port, int32_t level);
ZGL_API void WGLDestroyDCData(WGLDCData *data);
ZGL_API void WGLDestroyDC(WGLDC *record);
ZGL_API WGLContext *WGLCreateContext(WGLDC *record, uint16_t flags, int32_t level);
ZGL_API void WGLDestroyContext(WGLContext *context);

// Association, references and slots.
ZGL_API void WGLAssociateDC(WGLContext *context, WGLDC *record);
ZGL_API void WGLReferenceDCData(WGLDCData **slot, WGLDCData *data);
ZGL_API void WGLSetDCData(WGLDC *record, WGLDCData *data, int32_t slot);
ZGL_API WGLDCData *WGLGetDCData(WGLDC *record, int32_t slot);
ZGL_API WGLDC *WGLGetDC(WGLContext *context);
ZGL_API int32_t WGLSetCurrentDC(WGLDC *record, int32_t slot);
ZGL_API void WGLiResetDC(WGLDC *record);
ZGL_API void WGLResetDC(WGLContext *context);
ZGL_API void WGLSetDC(WGLContext *context, WGLDC *record);
ZGL_API void WGLSetupDCData(WGLContext *context, WGLDCData *data, int32_t slot);
ZGL_API void WGLInvalidate(WGLContext *context);
// The slot a kind of device data sits in; -1 for an unknown kind.
ZGL_API int32_t wgpiSlotOfKind(int32_t kind);

// Native contexts.
ZGL_API HDC WGLGetNativeContext(WGLContext *context);
ZGL_API HDC WGLDCGetNativeContext(WGLDC *record);
ZGL_API void WGLDCSetNativeContext(WGLDC *record, HDC native);
ZGL_API HDC WGLDCDataGetNativeContext(WGLDCData *data);
ZGL_API void WGLSetNativeContext(WGLContext *context, HDC native);
ZGL_API HDC WC_SAFE_NATIVECONTEXT(WGLContext *context);
ZGL_API HDC wgpGetSafeIC(WGLContext *context);
#define WGL_NATIVE_SCREEN 0
#define WGL_NATIVE_PRINTER 1
#define WGL_NATIVE_METAFILE 4
#define WGL_NATIVE_OTHER 6
ZGL_API int32_t wgpiTypeOfNativeContext(WGLContext *context, HDC native, int32_t *type);
ZGL_API HDC wgpiCreateInfoContext(const WGLDeviceSpec *spec, int32_t which);
ZGL_API void wgpiDestroyInfoContext(HDC native);

// State of a context.
ZGL_API void WGLSetOSR(WGLContext *context, int32_t on);
ZGL_API void WGLSetWinBounds(WGLContext *context, const WGLRect *rect);
ZGL_API void WGLGetWinBounds(WGLContext *context, WGLRect *rect);
ZGL_API void WGLSetRenderPort(WGLContext *context, uint32_t drawable);
ZGL_API uint32_t WGLGetRenderPort(WGLContext *context);
ZGL_API uint32_t WGLGetDrawable(WGLContext *context);
ZGL_API void WGLSetType(WGLContext *context, int32_t kind);
ZGL_API int32_t WGLGetType(WGLContext *context);
ZGL_API WSMStylePool *WGLGetStyleMgr(WGLContext *context);
ZGL_API void WGLSetErrHandler(WGLContext *context, WGLErrHandler handler);
ZGL_API void WGLGetErrHandler(WGLContext *context);
ZGL_API uint32_t WGLGetContextOptions(WGLContext *context);
ZGL_API void WGLSetContextOptions(WGLContext *context, uint32_t options);
ZGL_API int32_t WGLGetDeviceCaps(WGLContext *context, uint16_t count, const int32_t *indexes, int32_t *values);
ZGL_API int32_t WGLDCGetDeviceCaps(WGLDC *record, uint16_t count, const int32_t *indexes, int32_t *values);
ZGL_API uint32_t WGLiSAMHandle(uint32_t value);
ZGL_API uint32_t WGLiSAMh(uint32_t value);

// The back end's own entries.
ZGL_API int32_t wgpCreateDCData(WGLDCData *data, WGLMemDCSize *size, WGLDeviceSpec *spec, int32_t kind, WGLDC *templ,
                                const WGLRenderPort *port);
ZGL_API int32_t wgpiCreateMemDCData(WGLDCData *data, WGLMemDCSize *size, WGLDC *templ, int32_t kind);
ZGL_API void wgpDestroyDCData(WGLDCData *data);
ZGL_API void wgpiInvalidateDCShadow(WGLDCShadow *shadow);
ZGL_API void wgpiSetPrinterLineScale(WGLDCData *data);
ZGL_API int32_t wgpGetDC(WGLContext *context);
ZGL_API void wgpGetSysContext(WGLRenderPort *port);
ZGL_API int32_t wgpNoOp(void);
