// Small services of the book's file sources: descriptor copies and texts,
// quiet record-store errors, messages, failure frames, the remembered page
// of a Save As and the module's save record.
#include <cctype>
#include <cstring>

#include "alm32b/globals.h"
#include "book/shell/file_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kMessageStyleFailed = 0;
constexpr uint32_t kTurnSaved = 25096;

} // namespace

BOOL ShellCopyFileName(VIRTUALFILE *to, const VIRTUALFILE *from) {
    if (!to)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    if (!from || from->kind != RS_VF_KIND || !from->data || !from->size) {
        RsReleaseFileName(to);
        *to = VIRTUALFILE{};
        return TRUE;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, from->size);
    void *at = block ? GlobalLock(block) : nullptr;
    const void *source = GlobalLock(from->data);
    if (!at || !source) {
        if (source)
            GlobalUnlock(from->data);
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
        return PlReportError(PL_ERROR_NO_GLOBAL, from->size);
    }
    std::memcpy(at, source, from->size);
    GlobalUnlock(from->data);
    uint32_t size = from->size, kind = from->kind;
    if (to != from)
        RsReleaseFileName(to);
    // The copy's block stays locked while the descriptor holds it.
    to->kind = kind;
    to->data = block;
    to->size = size;
    return TRUE;
}

bool ShellFileText(const VIRTUALFILE *file, char *text) {
    text[0] = '\0';
    return file && file->data && RsGetFileNameText(file, text, kFileNameSize) > 0;
}

bool ShellIsTemporaryName(const char *text) {
    const char *dot = std::strrchr(text, '.');
    return dot && std::tolower(static_cast<unsigned char>(dot[1])) == 't' &&
           std::tolower(static_cast<unsigned char>(dot[2])) == 'm' &&
           std::tolower(static_cast<unsigned char>(dot[3])) == 'p' && dot[4] == '\0';
}

QuietErrors::QuietErrors(std::initializer_list<uint32_t> codes) {
    for (uint32_t code : codes) {
        if (count_ == kMax)
            break;
        codes_[count_] = code;
        modes_[count_] = PlSetReportMode(code, PL_REPORT_QUIET);
        ++count_;
    }
}

void QuietErrors::Restore(uint32_t code) {
    for (int i = 0; i < count_; ++i)
        if (codes_[i] == code) {
            PlSetReportMode(code, modes_[i]);
            codes_[i] = 0;
        }
}

QuietErrors::~QuietErrors() {
    for (int i = count_ - 1; i >= 0; --i)
        if (codes_[i])
            PlSetReportMode(codes_[i], modes_[i]);
}

int32_t ShellMessage(HWND window, UINT id, UINT style, LPCSTR arg) {
    return PlMessageBox(window, g.hResources, g.pszAppName, id, style, arg);
}

int32_t ShellFrameFailure(UINT id) {
    if (!PlIsErrorPending())
        PlReportError(PL_ERROR_INTERNAL, kMessageStyleFailed);
    PlReportErrorWithContext(g.hResources, id);
    return 0;
}

ShellPlace ShellRememberPlace(PBOOKINST inst) {
    ShellPlace place{};
    PSECTIONINST section = inst->pLeftSection ? inst->pLeftSection : inst->pRightSection;
    if (!section)
        return place;
    std::memcpy(place.uniqueId, section->uniqueId, sizeof place.uniqueId);
    place.page = inst->pLeftSection ? inst->nLeftPage : inst->nRightPage;
    place.side = inst->pLeftSection ? 0 : 1;
    place.known = true;
    return place;
}

bool ShellTurnToPlace(HWND window, PBOOKINST inst, const ShellPlace &place) {
    if (!place.known)
        return true;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (std::memcmp(s->uniqueId, place.uniqueId, sizeof place.uniqueId) == 0)
            return Book_TurnTo(window, kTurnSaved, s, place.page, place.side) != 0;
    return true;
}

BOOKSAVERECORD *ShellSaveRecord() {
    static BOOKSAVERECORD record;
    return &record;
}
