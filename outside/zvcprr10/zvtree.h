// ZVCPRR10's image lists and its two-level tree control, bound by entry name
// once the module is loaded ("zvcprr10.dll"). Loading the module registers
// the tree's window class (ZV_TREE_CLASS), which dialog templates name;
// unloading it removes the class again, so a caller keeps the module loaded
// while a window of the class lives.
//
// Image lists: fixed-size images kept by the module (a list is a handle of
// it); a pixel of the colour an image was added with is transparent.
//
// The tree: items in insertion order, each with a text, an image of the
// tree's image list and a data word; an item with children shows them when
// it is expanded. One item is selected (the caret); a click or the Up and
// Down keys move it, and every change tells the parent (WM_NOTIFY, code
// ZV_TREEN_SELCHANGED, a ZVTREENOTIFY with the old and the new item).
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/commctrl.h"

#define ZV_TREE_CLASS "ZvTreeCtl"

// An item of a tree: a nonzero number, never reused by that tree.
typedef uintptr_t ZVTREEITEM;
#define ZV_TREE_ROOT ((ZVTREEITEM)0)

// Image-list flags: ZV_ILC_MASK keeps a transparent colour per image.
#define ZV_ILC_MASK 0x0001
#define ZV_ILC_COLOR 0x0000

// The tree's messages.
#define ZV_TVM_INSERTITEM 8193   // lParam: const ZVTREEINSERT *; the new item, 0 when it fails
#define ZV_TVM_DELETEITEM 8194   // lParam: the item (with its children); TRUE when it was there
#define ZV_TVM_EXPAND 8195       // wParam: ZV_TVE_*, lParam: the item; TRUE when it was there
#define ZV_TVM_GETITEMRECT 8196  // lParam: RECT * (in: the item in its left word); TRUE when shown
#define ZV_TVM_GETCOUNT 8197     // the number of items
#define ZV_TVM_SETIMAGELIST 8201 // lParam: the image list (kept, not owned); the previous one
#define ZV_TVM_GETNEXTITEM 8202  // wParam: ZV_TVGN_*, lParam: the item it starts from; 0 when none
#define ZV_TVM_SELECTITEM 8203   // wParam: ZV_TVGN_CARET, lParam: the item (0: none); TRUE when done
#define ZV_TVM_GETITEM 8204      // lParam: ZVTREEITEMINFO * (item in, the rest out); TRUE when it was there
// 8198 to 8200 are the tree's too and answer 0.
#define ZV_TVM_FIRST 8193
#define ZV_TVM_LAST 8204

#define ZV_TVE_COLLAPSE 1
#define ZV_TVE_EXPAND 2
#define ZV_TVE_TOGGLE 3

#define ZV_TVGN_ROOT 0
#define ZV_TVGN_NEXT 1
#define ZV_TVGN_PREVIOUS 2
#define ZV_TVGN_PARENT 3
#define ZV_TVGN_CHILD 4
#define ZV_TVGN_CARET 9

// The selection changed (WM_NOTIFY code).
#define ZV_TREEN_SELCHANGED 514

// Insertion: always the last child of parent (ZV_TREE_ROOT: top level).
typedef struct _ZVTREEINSERT {
    ZVTREEITEM parent;
    LPCSTR text;    // copied
    int32_t image;  // index into the tree's image list, -1 for none
    uintptr_t data; // the caller's word, given back by ZV_TVM_GETITEM
} ZVTREEINSERT;

typedef struct _ZVTREEITEMINFO {
    ZVTREEITEM item;
    uintptr_t data;
    int32_t image;
    BOOL expanded;
    LPSTR text;      // when not null: the item's text, cut to textMax - 1 characters
    int32_t textMax; // the size of text
} ZVTREEITEMINFO;

typedef struct _ZVTREENOTIFY {
    NMHDR hdr;
    ZVTREEITEM oldItem; // 0: nothing was selected
    ZVTREEITEM newItem; // 0: nothing is selected
} ZVTREENOTIFY;

extern "C" {
// A list of images cx x cy (flags ZV_ILC_*), room for initial images at
// first and grow more at a time; null for sizes outside 1..256.
typedef HIMAGELIST (*ImageListCreateFn)(int cx, int cy, UINT flags, int initial, int grow);
// Adds the bitmap's images (one per cx columns; a narrower bitmap gives
// none), transparent where a pixel has the colour mask: the first image's
// index, -1 when none was added.
typedef int (*ImageListAddExFn)(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
typedef BOOL (*ImageListDestroyFn)(HIMAGELIST list);
typedef int (*ImageListGetImageCountFn)(HIMAGELIST list);
// Draws image i at (x, y), leaving the transparent pixels as they were.
typedef BOOL (*ImageListDrawFn)(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style);
}
