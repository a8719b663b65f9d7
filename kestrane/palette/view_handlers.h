// The property handlers of a view with nothing selected in it, of a
// selected area (a strip, the body, a container's space or one of its
// panels) and of several objects or a group: what they answer and what
// their changes do.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"

// Property ids of the view and area pages.
enum : uint16_t {
    kPropViewColumnsOn = 20,
    kPropViewFlag16 = 21,
    kPropViewFlag20 = 23,
    kPropViewFlag22 = 24,
    kPropAreaRepeat = 11,
    kPropPanelKind = 60,
    kPropPanelCount = 62,
    kPropPanelLayout = 65,
    kPropPanelPlace = 70,
    kPropPanelFlag4 = 71,
    kPropBodyFrameBit2 = 72,
    kPropAreaSorted = 85,
    kPropAreaSort = 86,
    kPropMarginLeft = 103, // 103-106: left, right, top, bottom
    kPropMarginBottom = 106,
    kPropViewMacroFirst = 111,
    kPropViewMacroSecond = 112,
    kPropViewStyleRef = 140,
    kPropViewMenu = 150,
    kPropViewLayout = 151,
    kPropViewListSet = 159,
    kPropViewColumns = 170,
    kPropViewList = 262,
    kPropAreaFlag12 = 171,
    kPropGridFirst = 180, // 180-184: grid flags and title
    kPropGridTitle = 181,
    kPropGridLast = 184,
    kPropAlignFirst = 273,
    kPropAlignSecond = 274,
    kPropAlignChoice = 275,
    kPropFieldBoxesSelected = 278,
    kPropGridBit8 = 279,
    kPropGridBit9 = 280,
    kPropSecondTableOn = 286,
    kPropContainerBit16 = 288,
    kPropStyles = 303,
    kPropAlignLeft = 306, // 306-311: the alignments
    kPropAlignLast = 311,
    kPropViewDescription = 312,
    kPropStyleTest = 315,
    kPropViewFlag13 = 18436,
    kPropViewName = 18688,
};

intptr_t GetViewProperty(RequestContext *context);
intptr_t GetGridViewProperty(RequestContext *context);
intptr_t GetAreaProperty(RequestContext *context);

intptr_t SetViewProperty(RequestContext *context);
intptr_t SetViewKind32Property(RequestContext *context);
intptr_t SetPlainViewProperty(RequestContext *context);
intptr_t SetViewWithLayoutProperty(RequestContext *context);
intptr_t SetGridViewProperty(RequestContext *context);
intptr_t SetAreaProperty(RequestContext *context);
intptr_t SetSelectionProperty(RequestContext *context);

// 1 when a selected object's style cannot be redefined: the selected
// objects disagree on their style reference, or one of them has none (-1
// in either half), the document's default (0, 1) or (112, 0). With no
// object selected there is nothing to disagree: 0.
int SelectionHasUnusableLayout();

// Sets (on) or clears the four frame sides of the view's body: through the
// shape handler (the sides of the selected area) when throughShape is
// non-zero, else on the body's flag word directly.
intptr_t SetRootContainerFlags(int on, int throughShape);

// Whether the view's body shows a frame side. flag 0: its frame-side bits
// 0-3 (non-zero when any side is shown; 0 without a body); flag 1: the
// shape handler's answers for the four sides (right, bottom, left, top)
// asked in turn, 1 at the first that is shown, else 0.
int32_t AnyFrameSideShown(int flag);

// What the view handlers ask of the rest of the program (an empty slot:
// nothing happens).
struct ViewData;
struct ViewHandlerHooks {
    // The layout dialog of a view in columns (kind 0x40) on view: its
    // table, columns, fill order and label geometry; 0 when nothing
    // changed (cancelled).
    int (*runViewLayoutDialog)(ViewData *view) = nullptr;
};
ViewHandlerHooks &ViewHandlerServices();

// Puts the view, area and selection handlers into their slots.
void InstallViewHandlers();
