// KSTRCHTX, the formatted-text control: its three exports, its private
// messages (TXM_*), its notifications (TXN_*, the high word of a WM_COMMAND
// sent to the parent) and the records a host passes at creation.
//
// A host loads "KSTRCHTX.DLL", creates controls with CreateTextControl and
// drives them with window messages. A message that fails answers 0 and leaves
// its error for GetErrorCode (the parent hears TXN_ERROR first).
#pragma once

#include "platform/base/types.h"

// ---------------------------------------------------------------- exports

// A new control as a child of parent with the identifier id over rect (the
// parent's client coordinates, device units). font: 61 bytes of font record
// (TX_FONTRECORD_*) for the first character run, or null; source: an existing
// control whose first formats the new one takes (its text is not copied), or
// null. Null when the control could not be made; GetErrorCode says why.
KST_API HWND CreateTextControl(HWND parent, WORD id, const RECT *rect, const BYTE *font, HWND source);

// The pending error in its exported encoding ((e >> 12 or 1) << 16 |
// ((e >> 6) & 0x3F) << 8 | (e & 0x3F)), cleared by the call; 0 for none.
KST_API DWORD GetErrorCode(void);

// The window procedure of the class "KSTRCHTX".
KST_API LRESULT TX_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

typedef HWND (*TX_CreateTextControlFn)(HWND, WORD, const RECT *, const BYTE *, HWND);
typedef DWORD (*TX_GetErrorCodeFn)(void);

#define TX_CLASS_NAME "KSTRCHTX"
#define TX_CLIPFORMAT_NATIVE "TX Format"
#define TX_CLIPFORMAT_RTF "Rich Text Format"

// ---------------------------------------------------------------- font record

// 61 bytes, little-endian: a LOGFONTA image with the height in twips, then
// the text effect.
#define TX_FONTRECORD_SIZE 61
#define TX_FONTRECORD_HEIGHT 0
#define TX_FONTRECORD_WIDTH 4
#define TX_FONTRECORD_ESCAPEMENT 8
#define TX_FONTRECORD_ORIENTATION 12
#define TX_FONTRECORD_WEIGHT 16
#define TX_FONTRECORD_ITALIC 20
#define TX_FONTRECORD_UNDERLINE 21
#define TX_FONTRECORD_STRIKEOUT 22
#define TX_FONTRECORD_CHARSET 23
#define TX_FONTRECORD_OUTPRECISION 24
#define TX_FONTRECORD_CLIPPRECISION 25
#define TX_FONTRECORD_QUALITY 26
#define TX_FONTRECORD_PITCHFAMILY 27
#define TX_FONTRECORD_FACE 28
#define TX_FONTRECORD_FACESIZE 32
#define TX_FONTRECORD_EFFECT 60

// Text effects.
#define TX_EFFECT_NONE 0
#define TX_EFFECT_RAISED 1
#define TX_EFFECT_SUNKEN 2
#define TX_EFFECT_HALO 3

// The creation block hung on the parent as the property "KSTRCHTX" while a
// control is made: the font record, then the source control's handle.
#define TX_CREATEBLOCK_SIZE 65
#define TX_CREATEBLOCK_SOURCE 61

// ---------------------------------------------------------------- sentinels

#define TX_COLOR_AUTOMATIC 0x40000000u
#define TX_COLOR_UNCHANGED 0x80000000u
#define TX_OFFSET_UNCHANGED 0x8000
#define TX_ID_UNCHANGED 0xFFFF

// ---------------------------------------------------------------- notifications

#define TXN_CARETLEFT 0x700
#define TXN_CARETABOVE 0x701
#define TXN_CARETRIGHT 0x702
#define TXN_CARETBELOW 0x703
#define TXN_SETFOCUS 0x704
#define TXN_KILLFOCUS 0x705
#define TXN_ERROR 0x706
#define TXN_CHANGE 0x707
#define TXN_SELCHANGE 0x708
#define TXN_WIDTHGROWN 0x709
#define TXN_HEIGHTGROWN 0x710
#define TXN_CARETHIDDEN 0x711
#define TXN_HOTSPOTDOWN 0x712
#define TXN_HOTSPOTADDED 0x713
#define TXN_HOTSPOTDBLCLK 0x714
#define TXN_HOTSPOTDELETED 0x715
#define TXN_HOTSPOTCHANGE 0x716
#define TXN_FULL 0x717
#define TXN_FOCUSNEXT 0x718
#define TXN_FOCUSPREV 0x719
#define TXN_PASTE 0x720
#define TXN_BEFOREPASTE 0x721

// ---------------------------------------------------------------- messages

#define TXM_GETCARETHEIGHT 1124
#define TXM_GETCARETSCREENPOS 1125
#define TXM_QUERYFONTMODULE 1126
#define TXM_GETALIGNMENT 1127
#define TXM_GETTEXTHANDLE 1128
#define TXM_GETCARETLINECOL 1129
#define TXM_GETOPTIONS 1130
#define TXM_GETWINDOWRECT 1131
#define TXM_GETSEL 1132
#define TXM_GETTABS 1133
#define TXM_GETEXTENT 1134
#define TXM_GETLIMITS 1135
#define TXM_GETTEXTLENGTH 1136
#define TXM_GETOFFSET 1137
#define TXM_GETLINESPACING 1138
#define TXM_GETLINECOUNT 1139
#define TXM_LINEINDEX 1140
#define TXM_LINEFROMCHAR 1141
#define TXM_LINEFROMPOINT 1142
#define TXM_GETCHILDCARETPOS 1143
#define TXM_GETINDENTS 1144
#define TXM_FONTMODULEREQUEST 1145
#define TXM_GETROTATION 1146
#define TXM_CHAINQUERY 1147
#define TXM_GETZOOM 1148
#define TXM_GETLINERECT 1149
#define TXM_GETSELCOLOR 1150
#define TXM_GETREADONLY 1151
#define TXM_GETTEXTCOLOR 1152
#define TXM_APPLYMODULEFONT 1154
#define TXM_SETALIGNMENT 1155
#define TXM_SETTEXTHANDLE 1156
#define TXM_SETOPTIONS 1157
#define TXM_SETSEL 1158
#define TXM_SETTABS 1159
#define TXM_SETOFFSET 1160
#define TXM_SETLINESPACING 1161
#define TXM_RESIZEPICTURE 1162
#define TXM_SETINDENTS 1163
#define TXM_SETFACE 1164
#define TXM_SETROTATION 1165
#define TXM_LINKNEXT 1166
#define TXM_SETCALLBACK 1167
#define TXM_SETCOLOR 1168
#define TXM_SETREADONLY 1169
#define TXM_CLIPBOARDDEVICECHANGED 1174
#define TXM_INSERTPICTURE 1175
#define TXM_DEVICECHANGED 1176
#define TXM_FONTMODULEAPPLY 1177
#define TXM_FONTDIALOG 1178
#define TXM_SETLIMITTEXT 1180
#define TXM_SETLINELIMIT 1181
#define TXM_PARAFORMATDIALOG 1182
#define TXM_QUERYRANGE 1184
#define TXM_IMPORTFILTERDATA 1185
#define TXM_IMPORTFILTERSOURCE 1186
#define TXM_EXPORTFILTER 1187
#define TXM_REPLACESEL 1193
#define TXM_SETHOTSPOTTEXT 1224
#define TXM_GETHOTSPOTFLAGS 1225
#define TXM_GETHOTSPOT 1226
#define TXM_GETHOTSPOTTEXT 1227
#define TXM_GETHOTSPOTRANGE 1228
#define TXM_INSERTHOTSPOT 1229
#define TXM_SETHOTSPOTFLAGS 1230
#define TXM_DELETERANGE 1324
#define TXM_CHAINCLEARSEL 1325
#define TXM_CHAINREFLOW 1326
#define TXM_APPLYTRANSFER 1327
#define TXM_SAVEMEMORY 2024
#define TXM_GETSAVESIZE 2025
#define TXM_LOADFILE 2026
#define TXM_LOADMEMORY 2027
#define TXM_PRINT 2028
#define TXM_SAVEFILE 2029
#define TXM_SETZOOM 2030
#define TXM_REINSERTCLEARED 2032
#define TXM_SETPALETTE 2033
#define TXM_DRAWTODC 2034
#define TXM_GETPASTESIZE 2039
#define TXM_SHOWCARETAT 2040

// The two ranges of private message numbers.
#define TXM_FIRST 1124
#define TXM_LAST 1327
#define TXM_FIRST2 2024
#define TXM_LAST2 2040
