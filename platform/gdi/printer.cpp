// Printer DCs: a cairo PDF surface per document, pages as cairo pages.
#include "platform/gdi/printer.h"

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/metafile_private.h"

using namespace kst::gdi;

bool kst::gdi::DeviceCapsOf(const Dc &dc, int index, int *out) {
    if (dc.kind == DcKind::Metafile && index == TECHNOLOGY) {
        *out = DT_METAFILE;
        return true;
    }
    return false;
}

INT Escape(HDC hdc, INT escape, INT in_size, LPCSTR in, LPVOID) {
    if (in_size < 0 || (in_size && !in))
        return -1;
    if (MetaOf(hdc)) {
        std::vector<uint8_t> p;
        kst::ByteWriter w(&p);
        w.U16(static_cast<uint16_t>(escape));
        w.U16(static_cast<uint16_t>(in_size));
        w.Bytes(in, static_cast<size_t>(in_size));
        return MetaRecordBytes(hdc, META_ESCAPE, p) ? 1 : -1;
    }
    return 0;
}
