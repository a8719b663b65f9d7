// The portability layer's telephony: line devices, dialing locations,
// countries, address translation, calls, and the modem and dialing
// property dialogs.
//
// This system has no modem access, so telephony is absent: PlHasTelephony
// answers FALSE and PlStartTelephony fails with PL_ERROR_NO_TELEPHONY.
// For tests, a fake line device is on while the environment variable
// PL_FAKE_LINE_VARIABLE names a journal file: two devices, one dialing
// location (country 49, area code 89), a few countries; every call made and
// dropped is appended to the journal as a line of text, and call states are
// posted to the window PlRouteCallState named.
//
// The blocks follow the published layout of the platform telephony model: a
// caller passes a block whose first word is its total size; the layer writes
// the size it needs into the second word and fills the block only when it
// fits (the third word is then the size used). Texts are placed after the
// fixed part, at the offsets the fixed part names, with their zero byte
// counted in their size.
#pragma once

#include <cstdint>

#include "vyiso32/vyiso32.h"

#define PL_FAKE_LINE_VARIABLE "VYISO32_FAKE_LINE_JOURNAL"

// Country ids of the layer: PL_COUNTRY_ID_FIRST + the country's place in its
// list. PlCountryNumber turns a dialing code into such an id.
#define PL_COUNTRY_ID_FIRST 41100u
#define PL_COUNTRY_ID_LAST 41339u

// Call states posted to the routed window (lParam; wParam is the device).
#define PL_CALLSTATE_IDLE 0x1u
#define PL_CALLSTATE_DIALING 0x40u
#define PL_CALLSTATE_DISCONNECTED 0x4000u

// The version every device of the fake speaks.
#define PL_LINE_VERSION 0x10004u
#define PL_STRING_ASCII 1u

typedef struct _tagPLVARBLOCK {
    uint32_t totalSize, neededSize, usedSize;
} PLVARBLOCK;

typedef struct _tagPLTRANSLATEOUTPUT {
    uint32_t totalSize, neededSize, usedSize;
    uint32_t dialableSize, dialableOffset;
    uint32_t displayableSize, displayableOffset;
    uint32_t currentCountry, destCountry, translateResults;
} PLTRANSLATEOUTPUT;

typedef struct _tagPLTRANSLATECAPS {
    uint32_t totalSize, neededSize, usedSize;
    uint32_t numLocations, locationListSize, locationListOffset;
    uint32_t currentLocationID;
    uint32_t numCards, cardListSize, cardListOffset, currentPreferredCardID;
} PLTRANSLATECAPS;

typedef struct _tagPLLOCATIONENTRY {
    uint32_t permanentLocationID;
    uint32_t locationNameSize, locationNameOffset;
    uint32_t countryCode;
    uint32_t cityCodeSize, cityCodeOffset;
    uint32_t preferredCardID;
    uint32_t localAccessCodeSize, localAccessCodeOffset;
    uint32_t longDistanceAccessCodeSize, longDistanceAccessCodeOffset;
    uint32_t tollPrefixListSize, tollPrefixListOffset;
    uint32_t countryID;
    uint32_t options;
    uint32_t cancelCallWaitingSize, cancelCallWaitingOffset;
} PLLOCATIONENTRY;

typedef struct _tagPLCOUNTRYLIST {
    uint32_t totalSize, neededSize, usedSize;
    uint32_t numCountries, countryListSize, countryListOffset;
} PLCOUNTRYLIST;

typedef struct _tagPLCOUNTRYENTRY {
    uint32_t countryID, countryCode, nextCountryID;
    uint32_t countryNameSize, countryNameOffset;
    uint32_t sameAreaRuleSize, sameAreaRuleOffset;
    uint32_t longDistanceRuleSize, longDistanceRuleOffset;
    uint32_t internationalRuleSize, internationalRuleOffset;
} PLCOUNTRYENTRY;

// The leading words of a line device's capabilities.
typedef struct _tagPLLINEDEVCAPS {
    uint32_t totalSize, neededSize, usedSize;
    uint32_t providerInfoSize, providerInfoOffset;
    uint32_t switchInfoSize, switchInfoOffset;
    uint32_t permanentLineID;
    uint32_t lineNameSize, lineNameOffset;
    uint32_t stringFormat;
    uint32_t addressModes;
    uint32_t numAddresses;
} PLLINEDEVCAPS;

// The number of line devices (0 without telephony).
PL_API uint32_t PlGetLineCount(void);
// The API version agreed with device; 0 when there is no such device.
PL_API uint32_t PlNegotiateVersion(HWND window, uint32_t device);
// Each fills a caller's block (see the head of this file); FALSE when the
// request is wrong (no telephony, no device, a block smaller than its fixed
// part).
PL_API BOOL PlGetLineCaps(HWND window, uint32_t device, uint32_t version, uint32_t extension, void *caps);
PL_API BOOL PlGetLocations(HWND window, uint32_t version, void *caps);
PL_API BOOL PlSetLocation(HWND window, uint32_t permanentId);
// countryId 0 lists every country; the layer lists them all for any id.
PL_API BOOL PlGetCountries(HWND window, uint32_t countryId, uint32_t version, void *list);
// Turns a canonical address ("+country (area) number", or a number as it
// is dialled) into a dialable and a displayable string on device.
PL_API BOOL PlTranslateNumber(HWND window, uint32_t device, uint32_t version, LPCSTR canonical, uint32_t card,
                              uint32_t options, void *output);
// The layer's id of the country with this dialing code (an id in the
// layer's range is answered unchanged); 0 for an unknown code.
PL_API uint32_t PlCountryNumber(uint32_t code);
// Places a call; its states go to the routed window.
PL_API BOOL PlMakeCall(HWND window, uint32_t device, uint32_t address, LPCSTR dialable, LPCSTR displayable);
PL_API BOOL PlDropCall(HWND window, uint32_t call);
// Call-state changes are posted to window as message (null stops them).
PL_API BOOL PlRouteCallState(HWND window, UINT message);

// The bodies of the modem properties dialog ("OS2MODEM": the devices in list
// 101) and the dialing properties dialog ("DIALPROP": the locations in list
// 101, the current one's area code in 102). Init answers as a dialog's
// WM_INITDIALOG; Command answers TRUE when it handled the command (IDOK and
// IDCANCEL end the dialog).
PL_API INT_PTR PlModemDlgInit(HWND dialog, WPARAM wParam, LPARAM lParam);
PL_API INT_PTR PlModemDlgCommand(HWND dialog, UINT id, HWND control, UINT notification);
PL_API INT_PTR PlDialPropDlgInit(HWND dialog, WPARAM wParam, LPARAM lParam);
PL_API INT_PTR PlDialPropDlgCommand(HWND dialog, UINT id, HWND control, UINT notification);
