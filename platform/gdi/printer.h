// Printers: DCs and information contexts for configured printers, which
// write their documents as PDF files; documents, pages, escapes, device
// capabilities and device modes.
//
// The printers are the entries "name=driver,port" of section [devices] of
// WIN.INI; the default one is [windows] device="name,driver,port". Driver
// "KSTPDF" writes PDF files: the port names a directory (files take the
// document's name) or a file ending in ".pdf"; port "PDF:" is this user's
// own printout directory (KstPrintoutDir), never a shared temporary one.
// A file made in a directory is new (created exclusively, never through a
// link, mode 0600). With no printer configured there is one, "PDF Printer"
// on "KSTPDF,PDF:".
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

typedef struct _devicemodeA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    SHORT dmOrientation;
    SHORT dmPaperSize;
    SHORT dmPaperLength; // 0.1 mm
    SHORT dmPaperWidth;  // 0.1 mm
    SHORT dmScale;
    SHORT dmCopies;
    SHORT dmDefaultSource;
    SHORT dmPrintQuality; // dots per inch when positive
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEA, *LPDEVMODEA;

#define DM_SPECVERSION 0x0401
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_DUPLEX 0x00001000
#define DM_YRESOLUTION 0x00002000
#define DM_COLLATE 0x00008000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

#define DMPAPER_LETTER 1
#define DMPAPER_TABLOID 3
#define DMPAPER_LEGAL 5
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B5 13
#define DMPAPER_ENV_10 20
#define DMPAPER_USER 256

// DeviceCapabilitiesA queries.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_COLLATE 22
#define DC_COLORDEVICE 32

typedef struct _DOCINFOA {
    INT cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // a file to print to; null or a port name ("RAW:") for the printer's own place
    LPCSTR lpszDatatype;
    DWORD fwType;
} DOCINFOA, *LPDOCINFOA;

// Answers of the document and page calls.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)

// Called while pages go out; FALSE cancels the document.
typedef BOOL (*ABORTPROC)(HDC hdc, INT error);

// Escapes.
#define NEWFRAME 1
#define ABORTDOC 2
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define MFCOMMENT 15
#define SETCOPYCOUNT 17
#define DRAWPATTERNRECT 25

KST_API INT StartDocA(HDC hdc, const DOCINFOA *info);
KST_API INT EndDoc(HDC hdc);
KST_API INT AbortDoc(HDC hdc);
KST_API INT StartPage(HDC hdc);
KST_API INT EndPage(HDC hdc);
KST_API INT SetAbortProc(HDC hdc, ABORTPROC proc);
KST_API INT Escape(HDC hdc, INT escape, INT in_size, LPCSTR in, LPVOID out);
KST_API INT DeviceCapabilitiesA(LPCSTR device, LPCSTR port, WORD capability, LPSTR out, const DEVMODEA *mode);

// The printer's own device mode (paper, orientation, resolution, colour),
// for the code that offers printer settings. FALSE for an unknown printer.
KST_API BOOL KstPrinterDefaults(LPCSTR device, DEVMODEA *mode);
