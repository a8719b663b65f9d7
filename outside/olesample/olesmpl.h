// OLESMPL: a small in-process OLE server, the sample object that forms can
// embed ("OLESMPL.DLL", olesmpl.so in the program directory).
//
// The object draws a framed rectangle with its caption, keeps the caption
// in the stream "Caption" of its storage (a 32-bit length, then that many
// bytes of text, at most kSampleCaptionMax), offers its picture as a
// metafile (CF_METAFILEPICT) and its caption as text (CF_TEXT), and has two
// verbs: Edit (the primary verb, in place: an edit control over the object;
// Enter keeps the text, Escape drops it) and Open (a small window of its
// own). It also reads ".kso" files (IPersistFile): such a file is the
// caption's text alone.
#pragma once

#include "platform/ole/ole_api.h"

// {4B535210-7A61-4E0B-9C3D-52414D504C45}
inline constexpr CLSID CLSID_KestraneSampleObject = {
    0x4B535210, 0x7A61, 0x4E0B, {0x9C, 0x3D, 0x52, 0x41, 0x4D, 0x50, 0x4C, 0x45}};

#define OLESMPL_MODULE_NAME "OLESMPL.DLL"
#define OLESMPL_PROGID "Kestrane.SampleObject.1"
#define OLESMPL_USER_TYPE "Kestrane Sample Object"
#define OLESMPL_EXTENSION ".kso"

inline constexpr uint32_t kSampleCaptionMax = 4096;
// A new object's extent in HIMETRIC: 5 cm by 2.5 cm.
inline constexpr LONG kSampleDefaultCx = 5000;
inline constexpr LONG kSampleDefaultCy = 2500;
// The verbs the registry lists for the class.
#define OLESMPL_VERB_EDIT 0
#define OLESMPL_VERB_OPEN 1

// The module's class object entry (exported, C linkage).
KST_API HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv);
// Writes the class's keys into HKEY_CLASSES_ROOT: "CLSID\{...}" with its
// user type, "InprocServer32" = OLESMPL.DLL, "ProgID", "Insertable",
// "MiscStatus" = 0 and the two verbs; the ProgID with its "CLSID"; the
// extension ".kso" naming the ProgID. S_OK, or E_FAIL when a key cannot be
// written.
KST_API HRESULT DllRegisterServer();
