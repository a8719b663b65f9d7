// The covers' and dividers' pages: the picture container a cover or divider
// page shows (a stored bitmap or metafile, or the front cover's default
// picture), the front cover's personal-details box, the back cover's closing
// text, and the dividers' menu items (the Create and Turn-to submenus) and
// the services built around dividers.
#pragma once

#include <cstdint>

#include "alm32b/commands.h"
#include "alm32b/section.h"

// Object ids on the cover and divider pages.
#define BOOK_OBJ_PICTURE 0x80000500u
#define BOOK_OBJ_DETAILS 0x80000501u
// The class of the personal-details box.
#define BOOK_CLASS_DETAILS 24u

// Picture flags of a cover or divider page (section fields 16 right, 17 left).
#define COVER_NODETAILS 0x1u // front cover's right page: no personal-details box
#define COVER_WHOLEPAGE 0x2u // the picture fills the page object, else the client area's upper half
#define COVER_FIT 0x4u       // fit to the box keeping the proportions (with COVER_STRETCH: fill it)
#define COVER_ZOOM 0x8u      // the percentage in the upper 16 bits
#define COVER_BITMAP 0x10u   // fields 12 (right) and 13 (left)
#define COVER_METAFILE 0x20u // fields 14 (right) and 15 (left)
#define COVER_STRETCH 0x40u
#define COVER_RIGHT 0x80u
#define COVER_HCENTRE 0x100u
#define COVER_BOTTOM 0x200u
#define COVER_VCENTRE 0x400u
#define COVER_NOPICTURE 0x800u // wins over COVER_BITMAP and COVER_METAFILE

// The section fields of a cover's or divider's pictures.
#define COVER_FIELD_RIGHTBITMAP 12
#define COVER_FIELD_LEFTBITMAP 13
#define COVER_FIELD_RIGHTMETAFILE 14
#define COVER_FIELD_LEFTMETAFILE 15
#define COVER_FIELD_RIGHTFLAGS 16
#define COVER_FIELD_LEFTFLAGS 17

// What a picture container shows when the flags name no picture: the front
// cover's default picture or the back cover's closing text.
typedef enum { COVER_SHOWS_NOTHING, COVER_SHOWS_DEFAULT, COVER_SHOWS_CLOSINGTEXT } COVERSHOWS;

// Adds the picture container of one side (0 left, 1 right) of a cover or
// divider page; flag 1 places the no-picture content on the right page.
// 1 success (also when nothing is shown), 0 failure.
BOOK_API BOOL Cover_AddObjects(HWND window, PSECTIONINST section, int32_t side, int32_t flag, COVERSHOWS shows);

// A stored picture of the record's field as a block; 1 when the field is
// empty; 0 on failure (a picture that cannot be converted is error 1).
BOOK_API HGLOBAL Cover_GetBitmapData(MEMREC *record, uint32_t field);
BOOK_API HGLOBAL Cover_GetMetafileData(MEMREC *record, uint32_t field);

// The size a picture of natural size (w, h) takes in box for the flags;
// false when it is not drawn (an empty box or picture).
BOOK_API BOOL Cover_PictureRect(uint32_t flags, int32_t w, int32_t h, const RECT *box, RECT *placed);

// Paint procedures of the container's content and its destroy handlers.
BOOK_API BOOL CALLBACK Cover_BitmapPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Cover_MetafilePaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Cover_DefaultPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK Cover_ClosingTextPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Cover_BitmapPurge(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Cover_MetafilePurge(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);

// The personal-details box of the front cover (object class 24): its edit
// control (control id 1 of the book window) is made when the object is
// created and its text stored in field 18 when the object goes.
BOOK_API int32_t CALLBACK FrontCover_OnPersonalDetailsCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK FrontCover_OnPersonalDetailsPurge(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API BOOL CALLBACK FrontCover_PersonalDetailsPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
// Stores the edit control's text in the cover record's field 18 when the
// user changed it and may change the record (access level 3 or more); a
// read-only record is left alone. False when the store failed.
BOOK_API BOOL Cover_StorePersonalDetails(HWND control, MEMREC *record);

// The picture dialog "DIVIDERPICTURE" of a cover or divider: side 0 the
// front, 1 the back, 2 the back for the back cover and else the front. OK
// stores the side shown in one edit of the section's record (a failure
// leaves the record as it was and the dialog open) and rebuilds the
// section's pages. 1 after OK, 2 after Cancel, 0 when it could not show.
BOOK_API int32_t Book_CustomizeDivider(HWND owner, PSECTIONINST section, int32_t side);
// The alignment dialog "NOTEPADPAGEALIGNMENT": value bits 1 and 2 the first
// group's second and third buttons, 4 and 8 the second group's; *out the
// new value after OK, the old one after Cancel. 1 when it ran, 0 when not.
BOOK_API int32_t Book_ShowAlignmentDialog(HWND owner, uint32_t value, uint32_t *out, BOOL first, BOOL second);
BOOK_API INT_PTR CALLBACK PictDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOK_API INT_PTR CALLBACK AlignmentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// WM_DRAWCLIPBOARD on the book window while a picture dialog (static data
// word 2) is open: its list of the clipboard's picture formats follows.
BOOK_API int32_t CALLBACK Pict_OnDrawClipboard(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The menu bar's places of the two submenus.
#define DIVIDER_MENU_CREATE_BAR 3
#define DIVIDER_MENU_CREATE_ITEM 1
#define DIVIDER_MENU_TURNTO_BAR 4
#define DIVIDER_MENU_TURNTO_ITEM 4

BOOK_API int32_t CALLBACK Divider_OnConstructMenus(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Divider_OnEditMenuItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Divider_OnSectionMenuItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The "More" dialogs of the two submenus; they answer 1 until the dialogs
// come.
BOOK_API int32_t CALLBACK ShowMoreCreateEntrySectionsDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ShowMoreTurnToSectionsDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// Links the selected entries to a section or to one record. Until entry
// links exist they report error 1 and answer 0.
BOOK_API BOOL Divider_DoLinkTo(HWND window, PSECTIONINST target);
BOOK_API BOOL Book_DoPrivateStuff(HWND window, MEMREC *record, PSELECTSTACK stack);
// Destroys the selection stack when there is one; 1.
BOOK_API BOOL Book_CleanPrivateStuff(HWND window, PSELECTSTACK stack);
