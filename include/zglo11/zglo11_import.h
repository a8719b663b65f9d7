// ZGLO11 picture import: driving a dialog library, a format filter and a
// metafile translator (outside modules) to turn a picture file into a
// standard metafile file.
//
// The filter is handed an import block and, through it, a status block. Both
// are byte blocks of this library's own layout, every field little endian,
// written and read field by field (never laid over a structure): addresses
// and handles travel in 64-bit fields, so nothing pointer-sized is ever cut
// to 32 bits. A filter reads them with imsDecodeImportBlock and
// imsDecodeStatusBlock and writes its picture frame back with
// imsEncodeStatusBlock.
//
// Import block (IMS_IMPORT_BLOCK_SIZE bytes):
//   0  16 bits   0
//   2  6 bytes   zero
//   8  64 bits   the filter's setup handle
//  16  64 bits   the translator's setup handle
//  24  3 x 64    addresses of three empty texts
//  48  64 bits   address of the status block
//  56  8 bytes   zero
//
// Status block (IMS_STATUS_BLOCK_SIZE bytes):
//   0  16 bits   0
//   2  6 bytes   zero
//   8  64 bits   progress dialog handle (0 when none)
//  16  64 bits   the dialog library's status entry (0 when missing)
//  24  64 bits   the translator's output entry
//  32  8 bytes   zero
//  40  6 x 32    picture frame, written by the filter: a first value, left,
//                top, right, bottom, units per inch (signed)
//  64  8 bytes   zero
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"
#include "zglo11/zglo11_context.h"

#define IMS_IMPORT_BLOCK_SIZE 64
#define IMS_STATUS_BLOCK_SIZE 72
#define IMS_IMPORT_TEXTS 3 // empty texts the import block points to
#define IMS_FRAME_VALUES 6
#define IMS_FRAME_LEFT 1 // indexes in the frame
#define IMS_FRAME_TOP 2
#define IMS_FRAME_RIGHT 3
#define IMS_FRAME_BOTTOM 4
#define IMS_FRAME_UNITS 5
#define IMS_DEFAULT_UNITS_PER_INCH 1440 // answered for a frame whose units are 0
#define IMS_DIALOG_LIBRARY "ISGPI2"

struct ImsImportBlock {
    uint64_t filter_setup;
    uint64_t translator_setup;
    uint64_t texts[IMS_IMPORT_TEXTS];
    uint64_t status; // the status block's address
};

struct ImsStatusBlock {
    uint64_t dialog;
    uint64_t dialog_status; // GetSet_DialogStatus
    uint64_t output;        // the translator's dd_entry
    int32_t frame[IMS_FRAME_VALUES];
};

// Encoders write exactly the block's size; decoders answer false (and
// leave *out alone) when size is below it.
ZGL_API void imsEncodeImportBlock(const ImsImportBlock *block, uint8_t *out);
ZGL_API bool imsDecodeImportBlock(const uint8_t *bytes, size_t size, ImsImportBlock *out);
ZGL_API void imsEncodeStatusBlock(const ImsStatusBlock *block, uint8_t *out);
ZGL_API bool imsDecodeStatusBlock(const uint8_t *bytes, size_t size, ImsStatusBlock *out);

// The modules' entries (system linkage), looked up by these names.
typedef uint64_t(WINAPI *ImsCreateSetupFn)(int32_t, int32_t, int32_t, int32_t); // "CreateSetup"
typedef void(WINAPI *ImsDestroySetupFn)(uint64_t setup);                        // "DestroySetup"
typedef int32_t(WINAPI *ImsGetFilterVersionFn)(void);                           // "IMSGetFilterVersion"
typedef uint64_t(WINAPI *ImsCreateDialogFn)(int32_t kind, const char *title, const char *file, int32_t, int32_t version,
                                            int32_t);                         // "CreatePMIDialog"
typedef void(WINAPI *ImsDestroyDialogFn)(uint64_t dialog);                    // "DestroyPMIDialog"
typedef int32_t(WINAPI *ImsDialogStatusFn)(uint64_t dialog, int32_t percent); // "GetSet_DialogStatus"
typedef int32_t(WINAPI *ImsImportFileFn)(int32_t, const char *empty, const char *target, const char *picture,
                                         uint8_t *import_block); // "ImportFile"
// The translator's output: writes the metafile bytes the filter produced to
// the target file; 0 on success.
typedef int32_t(WINAPI *ImsOutputFn)(const char *target, const uint8_t *bytes, uint32_t size); // "dd_entry"

// Converts the picture file into a standard metafile file at target through
// the filter and translator modules (names with or without ".DLL"; the
// dialog library is IMS_DIALOG_LIBRARY). Answers the filter's result (0 on
// success); 0 without converting anything when a module or setup cannot be
// had; 1 when the filter has no "ImportFile" or the translator no
// "dd_entry". frame (6 values, or null) receives the picture frame, units 0
// given as IMS_DEFAULT_UNITS_PER_INCH. Everything made is released on every
// path.
ZGL_API int32_t imsImportToWMF(const char *filter, const char *picture, const char *translator, const char *target,
                               int32_t *frame);

// The title the progress dialog shows: the third to fifth characters of the
// filter's name and " Import" ("IMCG32.DLL" -> "CG3 Import"); at most
// IMS_TITLE_SIZE bytes with the zero.
#define IMS_TITLE_SIZE 16
ZGL_API void imsImportTitle(const char *filter, char *title);

// A converted file's bytes as a standard metafile: a placeable header
// (signature 0x9AC6CDD7, 22 bytes) is checked and skipped; the rest goes to
// the platform's checked reader. Null when the bytes hold no metafile.
ZGL_API HMETAFILE wgpiMetafileFromFileBytes(const uint8_t *bytes, size_t size);
