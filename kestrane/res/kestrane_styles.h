/* Window, dialog and control styles the program's dialogs use, with their
   published values (a resource script cannot read the C headers). */
#pragma once
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define DS_MODALFRAME 0x80L
#define ES_AUTOHSCROLL 0x0080L
#define ES_PASSWORD 0x0020L
#define SS_ICON 0x0003L
#define SS_NOPREFIX 0x0080L
#define WS_VSCROLL 0x00200000L
#define DS_CONTROL 0x0400L
#define ES_NUMBER 0x2000L
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define SBS_VERT 0x0001L
#define LBS_EXTENDEDSEL 0x0800L
#define CBS_DROPDOWNLIST 0x0003L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define VIRTKEY_F1 0x70
#define VIRTKEY_PRIOR 0x21
#define VIRTKEY_NEXT 0x22
#define VIRTKEY_END 0x23
#define VIRTKEY_HOME 0x24
