/* Window, dialog and control styles the test dialogs use, with their
   published values (a resource script cannot read the C headers). */
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define ES_MULTILINE 0x0004L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_WANTRETURN 0x1000L
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define DS_CONTROL 0x0400L
#define SBS_HORZ 0x0000L
#define IDOK 1
#define IDCANCEL 2
#define BS_AUTOCHECKBOX 0x0003L
#define SS_NOPREFIX 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
