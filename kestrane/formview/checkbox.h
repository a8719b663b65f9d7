// Check boxes and radio buttons (design-object kind 14): field-bound objects
// that store one of two texts into their field, the on-text when checked
// and the off-text when cleared (a radio button stores its on-text when
// chosen and nothing otherwise). Bit 0x0001 of the object's flags makes it
// a check box, else it is a radio button.
//
// The kind data is the bound layer's block (a 16-byte run-time prefix, then
// the stored part): a fixed part of 46 bytes and three NUL-ended texts
// (label, on-text, off-text) found through the 16-bit offsets at 14, 10 and
// 12. Every offset and every text's end is checked against the block
// before use; a block that does not check is refused when it is read.
//
// While the user edits the object in browse or find mode a child window of
// the class "FSChk" stands over the box, takes the keyboard and the mouse
// and keeps the state until the edit ends, which stores the text.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct AJoin;
struct AJoinRecord;

// Offsets in the stored part.
enum : uint32_t {
    kCbFieldId = 0,
    kCbDisplayFormat = 4,
    kCbBoxWord = 6,
    kCbOnTextOffset = 10,
    kCbOffTextOffset = 12,
    kCbLabelOffset = 14,
    kCbBoxStyle = 16,
    kCbFixedPart = 46,
};
constexpr uint16_t kCheckBoxFlag = 0x0001;
constexpr uint32_t kCheckBoxNewBoxWord = 0x00000F00;
constexpr int32_t kCheckBoxLineWidth = 76;
// The looks of message 117 (bits of flags2): plain, raised, sunken.
enum : uint32_t { kCheckLookRaised = 0x02000000u, kCheckLookSunken = 0x01000000u };
enum : uint16_t { ObjMsgLook = 117 };
// The rectangle variants of message 5 beyond the field-bound ones.
enum : uint32_t { kCheckBoundsCreateSize = 8, kCheckBoundsBox = 16 };
// The box images of the language module (look 0, 1, 2): 4 columns
// (cleared, checked, each again pressed) by 3 rows (check box, radio).
enum : int { kCheckImagesPlain = 27610, kCheckImagesRaised = 27611, kCheckImagesSunken = 27612 };
constexpr COLORREF kCheckImageTransparent = 0x808000;

constexpr const char *kCheckBoxWindowClass = "FSChk";
constexpr int kCheckBoxWindowId = 11111;
constexpr int kCheckBoxWindowBytes = 40;
// Command the window sends its ancestors after a click changed the state.
constexpr int kCheckBoxClickedCommand = 3404;

// The create record of message 1.
struct CheckBoxCreateSpec {
    uint32_t field = 0xAAAAAAAAu;
    const char *text = nullptr; // the label; null none
    RECT rect{};                // absolute document units
    uint16_t flags = 0;         // the object's flags word (kCheckBoxFlag: a check box)
    int32_t styleRef = -1;      // the named style (message 77); -1: the first
};

// The creation data of an "FSChk" window.
struct CheckBoxWindowParams {
    RECT boxRect;      // the box inside the window, window coordinates
    int32_t lineWidth; // pixels
    int32_t checked;
    int32_t isCheckBox;
    int32_t reserved;
    COLORREF textColour;
    DesignObject *object;
};

// A new kind-data block in the current join's sub-heap (null when none can
// be had): the prefix and fixed part copied from templ (a kind-data block,
// or null for zeros), then label, on-text and off-text (null: empty).
uint8_t *AllocFieldObjectData(const uint8_t *templ, const char *label, const char *onText, const char *offText);
// Whether length stored bytes (with a NUL after them) hold a fixed part
// and three texts inside them.
bool CheckBoxDataFits(const uint8_t *part, uint32_t length);
// The label, on-text or off-text (kCbLabelOffset, kCbOnTextOffset,
// kCbOffTextOffset); "" when the object has no kind data.
const char *CheckBoxText(const DesignObject *object, uint32_t offsetWord);
// Bytes of the stored part.
uint32_t CheckBoxStoredLength(const DesignObject *object);
// Whether a value text shows the box checked against the on-text: equal
// texts, or for a true/false field two texts of the same truth value (an
// empty value never).
bool CheckBoxValueIsOn(const char *value, const char *onText, uint16_t fieldType);
// The bound field's text in record ("" without a record or kind data).
std::string CheckBoxValue(DesignObject *object, AJoinRecord *record);
// Whether record's value shows the box checked (false without a record).
bool CheckBoxIsChecked(DesignObject *object, AJoinRecord *record);
// Stores the on-text (checked) or the off-text into the bound field of
// record: as a movable block when the object keeps its value in one.
void StoreCheckBoxState(DesignObject *object, AJoinRecord *record, bool checked);

ObjectResult CheckBoxObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
LRESULT CALLBACK CheckBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The "FSChk" class (double clicks, the arrow cursor, 40 window bytes).
bool RegisterCheckBoxWindowClass(HINSTANCE instance);
// The window words of an "FSChk" window.
void ReadCheckBoxWindow(HWND window, CheckBoxWindowParams *out);
// The box's size in document units for an object's rectangle (null: no
// limit by the object); 1 when the box is to be drawn with lines, 0 with
// the box images.
int GetCheckBoxSize(SIZE *sizeOut, const RECT *objectRect);
// A size in the view window's pixels in document units (through the view's DC).
SIZE CheckBoxPixelsToDoc(int32_t width, int32_t height);
// Draws the box (or circle) in a device rectangle of the view's DC.
void DrawCheckBoxFace(DesignObject *object, const RECT &deviceRect, bool checked, bool pressed, bool isRadio);
// The number of views of a join.
int32_t GetViewListCount(AJoin *join);
