// Services of later subsystems called by name (see neighbour_services.h).
#include "kestrane/viewsvc/neighbour_services.h"

#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"

NeighbourServiceHooks &NeighbourServices() {
    static NeighbourServiceHooks hooks{};
    return hooks;
}

namespace {

const NeighbourServiceHooks &H() { return NeighbourServices(); }

} // namespace

int32_t RunCurrentObjectDialog(int32_t flags) {
    return H().runCurrentObjectDialog ? H().runCurrentObjectDialog(flags) : 0;
}

int32_t ImportToNewWindow() { return H().importToNewWindow ? H().importToNewWindow() : 0; }

int32_t PasteSpecialFromClipboard() { return H().pasteSpecialFromClipboard ? H().pasteSpecialFromClipboard() : 0; }

int32_t IsOleDocumentInPlaceActive(AJoin *join) {
    return join && H().isOleDocumentInPlaceActive ? H().isOleDocumentInPlaceActive(join) : 0;
}

int32_t MailCurrentView() { return H().mailCurrentView ? H().mailCurrentView() : 0; }

int32_t RunSpellCheck(int32_t scope) { return H().runSpellCheck ? H().runSpellCheck(scope) : 0; }

int32_t WriteViewHtmlPages(HWND dialog, const char *file) {
    return file && *file && H().writeViewHtmlPages ? H().writeViewHtmlPages(dialog, file) : 0;
}

int32_t ChooseWebPagesFile(HWND owner, char *file, size_t size) {
    return file && size && H().chooseWebPagesFile ? H().chooseWebPagesFile(owner, file, size) : 0;
}

int32_t InsertOleObject(HWND view) { return view && H().insertOleObject ? H().insertOleObject(view) : 0; }

int32_t NotifyViewModeChange(uint16_t modeWord, HWND window) {
    return H().notifyViewModeChange ? H().notifyViewModeChange(modeWord, window) : 0;
}

int32_t RunMacroInCurrentDocument(int32_t index) {
    return H().runMacroInCurrentDocument ? H().runMacroInCurrentDocument(index) : 0;
}

int32_t CodeDisplayText(int32_t code, char *buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    // The formula's code starts from the caller's text (its expression).
    if (code != kFormulaCode)
        buffer[0] = 0;
    buffer[size - 1] = 0;
    if (!H().codeDisplayText || !H().codeDisplayText(code, buffer, size)) {
        buffer[0] = 0;
        return 0;
    }
    buffer[size - 1] = 0;
    return 1;
}

int32_t RunFormulaDialogForText(HWND owner, AJoin *join, CompiledExpressionRecord **formula, std::string *text) {
    if (!join || !formula || !text || !H().runFormulaDialog)
        return 0;
    return H().runFormulaDialog(owner, join, formula, text) ? 1 : 0;
}

void ToggleViewOption(uint16_t optionId) {
    if (H().toggleViewOption)
        H().toggleViewOption(optionId);
}

void RunAttachedMacroOfView() {
    if (H().runAttachedMacro)
        H().runAttachedMacro();
}

int32_t FindMacroByKey(const void *keyTable, int32_t key) {
    return H().findMacroByKey ? H().findMacroByKey(keyTable, key) : kNoMacroForKey;
}

HGLOBAL FindOrCreateNamedView(const char *name) {
    DocumentData *d = Doc();
    if (!name || !*name || !d || !d->join)
        return HGLOBAL();
    if (HGLOBAL view = ViewNamed(d->join, name))
        return view;
    return H().makeNamedView ? H().makeNamedView(name) : HGLOBAL();
}
