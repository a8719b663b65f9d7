// ZVSCTO31, the script extension that gives scripts their dialog objects:
// what the scripting runtime, the SOM kernel and the dialog editor call.
//
// The classes are SOM classes (platform/som); every SOM method takes the
// target and the caller's environment first, and reports a script error by
// setting a user exception in that environment (parameter ZSXErrorInfo of
// outside/zvsomo10) and returning normally.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/som/som.h"
#include "zscript/extension.h"

// ---- The extension's entries --------------------------------------------------------

// Fills the entry record: version 0x10000 and the request callback.
KST_API ZsxEntryRecordV2 *ZSXEntryPoint(ZsxEntryRecordV2 *record);
// Creates the library's SOM classes: the class object of ZorvaWrapper on
// the first call, null afterwards.
KST_API SOMClass *SOMInitModule(int32_t major, int32_t minor, const char *class_name);
// Loads the language resource library for a two-letter code ("EN" loads
// "zsco31en.dll"): true when one is loaded now.
KST_API uint8_t SetInternational(const char *language);
// The language resource library's module handle (null until loaded).
KST_API HMODULE ZorvaLanguageModule(void);

// The request callback's codes.
enum : uint32_t {
    ZORVA_REQ_SUPPORTED = 0,
    ZORVA_REQ_VERSION = 1,
    ZORVA_REQ_REGISTER = 2,
    ZORVA_REQ_UNREGISTER = 3,
    ZORVA_REQ_IDLE = 11,
    ZORVA_REQ_EXTENDED = 0x1000,
};
constexpr uint32_t ZORVA_ENTRY_VERSION = 0x10000;
constexpr uint32_t ZORVA_REQUEST_VERSION = 0x20000;

// ---- Class creation ----------------------------------------------------------------------

// (major, minor) -> the class object, made on the first call with its
// parents and metaclass. One per class of the library, named
// <Class>NewClass; the ones other libraries call:
KST_API SOMClass *StdPictureNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaStreamNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaPersistStorageNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaBaseObjectNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaControlNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaDialogNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaCommandButtonNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaBaseListenerNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaDialogListenerNewClass(int32_t major, int32_t minor);
KST_API SOMClass *ZorvaLabelNewClass(int32_t major, int32_t minor);

// ---- Stream status values ------------------------------------------------------------------

enum : int32_t {
    ZORVA_STREAM_OK = 1,
    ZORVA_STREAM_NOT_IMPLEMENTED = 2,
    ZORVA_STREAM_NOT_SUPPORTED = 3,
    ZORVA_STREAM_RANGE = 4,
    ZORVA_STREAM_NO_MEMORY = 5,
    ZORVA_STREAM_BAD_ORIGIN = 6,
    ZORVA_STREAM_MAX_REACHED = 11,
};
// Seek origins.
enum : int32_t {
    ZORVA_SEEK_SET = 1,
    ZORVA_SEEK_CUR = 2,
    ZORVA_SEEK_END = 3,
};

// ---- Modes --------------------------------------------------------------------------------

enum : int32_t {
    ZORVA_MODE_RUN = 1,
    ZORVA_MODE_EDIT = 2,
};

// ---- The window layer's side of an object --------------------------------------------------

// What an object asks of the window-layer object behind it (its peer); the
// window layer implements it. An object owns its peer: deleting the peer
// deletes the window.
class KST_EXPORT ZCViewPeer {
  public:
    virtual ~ZCViewPeer() = default;
    virtual void setRunMode(bool run) = 0;
    virtual void setEventsEnabled(bool enabled) = 0;
    // The object asked for its window to go while events run: the window
    // goes when the last event ends.
    virtual void destroyWhenIdle() = 0;
};
// Gives object (a ZorvaBaseObject) its peer, and tells it its view exists.
KST_API void ZorvaAttachView(SOMObject *object, ZCViewPeer *peer);

// ---- The properties palette's value object -----------------------------------------------

// What the properties palette hands to an object's OnGetProperty,
// OnSetProperty and OnGetPropertyTextLength (passed as a pointer): the
// property id, its value as a number, and its text: the buffer is null while
// the palette first asks for the length, which the object then sets.
class KST_EXPORT ZorvaQPProperty {
  public:
    virtual ~ZorvaQPProperty() = default;
    virtual int32_t propertyId() const = 0;
    virtual int32_t longValue() const = 0;
    virtual void setLongValue(int32_t value) = 0;
    virtual char *textBuffer() = 0;
    virtual void setTextLength(uint32_t length) = 0;
};

// Property ids and panels every object answers.
enum : int32_t {
    ZORVA_PROP_SELECTOR = 255,
    ZORVA_PROP_NAME = 20000,
    ZORVA_PROP_DESCRIPTION = 20001,
    ZORVA_PANEL_BASE_FIRST = 10000,
    ZORVA_PANEL_DEFAULT = 10002,
    ZORVA_PANEL_BASE_SECOND = 10003,
};
