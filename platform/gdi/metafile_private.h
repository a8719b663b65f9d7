// Inside of metafiles: the recorder a metafile DC carries, the metafile
// object, and the calls the drawing code makes when its DC records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile.h"

#ifndef ERROR_WRITE_FAULT
#define ERROR_WRITE_FAULT 29L
#endif

namespace kst::gdi {

constexpr size_t kMetaHeaderBytes = 18;

// What a metafile DC writes into: the records so far and its object table
// (slot per object handle; freed slots are reused lowest first).
struct MetaRecorder {
    std::string file;             // empty for a memory metafile
    std::vector<uint8_t> records; // behind the header, without the end record
    std::vector<uint32_t> slots;  // handle value per slot, 0 = free
    uint32_t max_record = 3;      // words
};

// A closed metafile: its complete bits.
struct MetaFileObj : GdiObject {
    MetaFileObj() : GdiObject(OBJ_METAFILE) {}
    std::vector<uint8_t> bits;
};

// The recorder of a metafile DC, or null for any other DC. Call under the lock.
MetaRecorder *MetaOf(HDC hdc);

// Records a DC attribute (colours as two words, others as one).
void MetaAttr(HDC hdc, uint16_t fn, uint32_t value);
// A metafile DC deleted without being closed: its recorder is forgotten.
void MetaDiscard(MetaRecorder *m);

// Appends one record of 16-bit parameters (values outside 16 bits are
// clamped). Returns TRUE so drawing calls can return its answer.
BOOL MetaRecord(HDC hdc, uint16_t fn, std::initializer_list<int32_t> params);
// Appends a record with raw parameter bytes (padded to whole words).
BOOL MetaRecordBytes(HDC hdc, uint16_t fn, const std::vector<uint8_t> &params);
// Splits a 32-bit value into the two words a record stores (low first).
inline int32_t Lo(uint32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int32_t Hi(uint32_t v) { return static_cast<int16_t>(v >> 16); }

// Recording of the calls that need more than fixed parameters.
HGDIOBJ MetaSelectObject(HDC hdc, HGDIOBJ obj); // records creation and selection
void MetaForgetObject(uint32_t handle);         // DeleteObject: every recorder frees its slot
BOOL MetaPoints(HDC hdc, uint16_t fn, const POINT *pts, INT count);
BOOL MetaPolyPolygon(HDC hdc, const POINT *pts, const INT *counts, INT figures);
BOOL MetaExtTextOut(HDC hdc, INT x, INT y, UINT options, const RECT *rc, LPCSTR text, UINT count, const INT *dx);
BOOL MetaStretchDib(HDC hdc, INT xd, INT yd, INT wd, INT hd, INT xs, INT ys, INT ws, INT hs, LPCVOID bits,
                    const BITMAPINFO *info, UINT usage, DWORD rop);
BOOL MetaBlit(HDC dst, INT xd, INT yd, INT wd, INT hd, HDC src, INT xs, INT ys, INT ws, INT hs, DWORD rop);
BOOL MetaFillRect(HDC hdc, const RECT *rc, HBRUSH brush, bool frame);

// Bytes of a packed DIB (header, colour table, bits); 0 when the header is unusable.
size_t DibHeaderAndColors(const BITMAPINFOHEADER &h, UINT usage);
size_t DibImageBytes(const BITMAPINFOHEADER &h);

// A metafile's bits checked as a whole: header, each record's size inside
// the file, an end record. False for anything malformed.
bool MetaValidate(const uint8_t *bits, size_t size);

// A DC made by the other parts of GDI, with the default state.
HDC NewDc(std::shared_ptr<Dc> dc);

} // namespace kst::gdi
