// Calls of the library's start-up and termination into parts of the library
// that are not built yet. Each entry does nothing until its part fills it
// (the palettes, the pen and brush caches, fonts), so start-up
// keeps its order as the parts arrive.
#pragma once

struct WGLDC;
struct WGLDCData;

namespace zgl {

struct LibraryHooks {
    void (*CreatePalettes)() = [] {};
    void (*DeletePalettes)() = [] {};
    void (*InitCaches)() = [] {};
    void (*TermCaches)() = [] {};
    // Selects the data's palette into its native context.
    void (*SelectPalette)(WGLDCData *) = [](WGLDCData *) {};
    // Selects the stock objects back into the data's native context.
    void (*FlushDC)(WGLDCData *) = [](WGLDCData *) {};
    // Sets a new print-preview data's grey colour map from the record's printer.
    void (*SetPreviewMap)(WGLDC *, WGLDCData *) = [](WGLDC *, WGLDCData *) {};
    // Makes and ends a data's font cache and font shortcuts.
    void (*InitFontCache)(WGLDCData *) = [](WGLDCData *) {};
    void (*TermFontCache)(WGLDCData *) = [](WGLDCData *) {};
    // Ends the system layout context at the library's last termination.
    void (*DestroySysLayout)() = [] {};
};

LibraryHooks &Hooks();

} // namespace zgl
