// IC.DLL, the picture library of the formatted-text control: picture windows
// that read a picture file, draw, size, save and load themselves in answer
// to window messages. The control loads the library by path (from the
// directory of the module that registered its window class) and reaches two
// entries by ordinal:
//
//   2  ICCreatePicture(parent, child id, rectangle in device units): a new,
//      hidden child window of the class IC_CLASS_NAME, or null
//   3  ICLastError(): the last error, encoded as the control's GetErrorCode
//      encodes its own ((e >> 12 or 1) << 16 | ((e >> 6) & 0x3F) << 8 |
//      (e & 0x3F)); 0 for none
//
// Messages a picture window answers (the numbers are the control's own):
//   1127  (0, const char *file) reads a BMP file, or a placeable metafile
//         file, by its name (a NUL-terminated file name); its size in
//         device pixels at 100 %, width low, height high; 0 on failure
//   1128  (IC_FRAME_PLAIN or IC_FRAME_FRAMED, plus IC_FRAME_NEW) its frame
//   2024  (0, destination) writes its data; the end of what it wrote
//   2025  the size of its data
//   2027  (bytes available, source) reads its data, every length checked;
//         the end of what it read, 0 on failure
//   2028  (device context, RECT *) draws itself with its top-left corner at
//         the context's origin, clipped to the rectangle (device units)
//   2030  (zoom percentage) sizes itself for the zoom
// Notifications to the parent (WM_COMMAND, the child id low and the code
// high, the picture window as lParam): IC_NOTIFY_FOCUS on a click,
// IC_NOTIFY_FRAME on a double click, IC_NOTIFY_ERROR when a read failed.
//
// Data (what 2024 writes and 2027 reads): a 16-bit kind (IC_KIND_BMP or
// IC_KIND_WMF), a 32-bit length, then the picture file's bytes as read.
// All numbers little-endian.
#pragma once

#include "platform/base/types.h"

#define IC_MODULE_NAME "IC.DLL"
#define IC_CLASS_NAME "ICPicture"
#define IC_ORDINAL_CREATE 2
#define IC_ORDINAL_LAST_ERROR 3

typedef HWND (*ICCreatePictureFn)(HWND parent, int id, const RECT *rect);
typedef DWORD (*ICLastErrorFn)(void);

#define IC_LOAD 1127
#define IC_SET_FRAME 1128
#define IC_SAVE 2024
#define IC_SAVE_SIZE 2025
#define IC_READ 2027
#define IC_DRAW 2028
#define IC_SET_ZOOM 2030

#define IC_FRAME_PLAIN 0x10
#define IC_FRAME_FRAMED 0x20
#define IC_FRAME_NEW 0x02

#define IC_NOTIFY_FOCUS 1792
#define IC_NOTIFY_FRAME 1793
#define IC_NOTIFY_ERROR 1794

#define IC_KIND_BMP 1
#define IC_KIND_WMF 2
#define IC_DATA_HEADER 6 // kind and length

// The library's own error codes (before encoding).
#define IC_ERR_FILE 0x1001    // the file cannot be opened or read
#define IC_ERR_PICTURE 0x1002 // neither a checked BMP nor a placeable metafile
#define IC_ERR_DATA 0x1003    // stored data whose lengths or bytes do not hold
#define IC_ERR_WINDOW 0x1004  // the window cannot be made
