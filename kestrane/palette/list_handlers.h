// The list handlers of the palette: the tab list that labels the palette's
// panels for the selection (property 0xAE01) and the entries of its
// drop-down lists (tables, macros, styles, fonts, views, display formats).
// A handler answers what it knows and passes the rest to a more general
// one, down to the empty list.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"
#include "platform/base/types.h"

struct ViewData;
struct PanelContainer;

// Property ids of the lists.
enum : uint16_t {
    kListFormatKinds = 200,
    kListFormatDetail = 201,
    kListWeekday = 210,
    kListDatePart1 = 211,
    kListDatePart2 = 212,
    kListDatePart3 = 213,
    kListDatePatterns = 243,
    kListViews = 262,
    kListFormatChoices = 297,
    kListMenus = 150,
    kListStyleFirst = 140,
    kListStyleLast = 142,
};

// The longest field name a field-box tab shows (a picture field's one less);
// a longer name is cut there, without an ellipsis.
constexpr int kTabFieldNameMax = 15;

// The tab label of the view (by its kind).
int32_t GetViewTabLabelId(const ViewData *view);
// Deletes the entries of the container's child containers' tables (and
// theirs) from the list box.
void RemoveContainerTables(HWND list, const PanelContainer *container);

intptr_t ListShapeProperty(RequestContext *context);
intptr_t ListShapeTabs(RequestContext *context);
intptr_t ListTextObjectProperty(RequestContext *context);
intptr_t ListFieldBoxProperty(RequestContext *context);
intptr_t ListCheckBoxProperty(RequestContext *context);
intptr_t ListPictureFieldProperty(RequestContext *context);
intptr_t ListButtonProperty(RequestContext *context);
intptr_t ListPictureProperty(RequestContext *context);
intptr_t ListOleObjectProperty(RequestContext *context);
intptr_t ListTableObjectProperty(RequestContext *context);
intptr_t ListSelectionProperty(RequestContext *context);
intptr_t ListAreaProperty(RequestContext *context);
intptr_t ListViewProperty(RequestContext *context);

// Puts the list handlers into their slots.
void InstallListHandlers();
