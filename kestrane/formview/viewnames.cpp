#include "kestrane/formview/viewnames.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

constexpr int32_t kCounterLimit = 0x7FFFFFFF;
constexpr uint16_t kViewFlagPanels = 0x0020;
constexpr uint16_t kBodyPanelCode = 16;
constexpr uint16_t kPanelFixedBand = 0x0004;
constexpr size_t kNameBuffer = kViewNameSize;

struct KindName {
    uint16_t kind;
    int32_t text;
};
// The default-name texts of the view kinds and their join counters (in
// this order).
constexpr KindName kKindNames[] = {
    {0x0010, 601}, {0x0020, 602}, {0x0040, 603}, {0x0110, 604},
    {0x4020, 605}, {0x0800, 606}, {0x1800, 607}, {0x8010, 631},
};

// Locks a view only while its name is compared.
template <class Test> HGLOBAL FindView(AJoin *join, Test test) {
    const int32_t count = JoinGetViewCount(join);
    for (int32_t n = 1; n <= count; ++n) {
        const HGLOBAL handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, n)));
        auto *view = static_cast<ViewData *>(GlobalLock(handle));
        const bool hit = view && test(*view);
        GlobalUnlock(handle);
        if (hit)
            return handle;
    }
    return HGLOBAL();
}

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

HGLOBAL CurrentDocumentView() {
    const auto *doc = static_cast<const DocumentData *>(AppState().currentDocumentData);
    return doc ? doc->currentView : HGLOBAL();
}

// Taken in join, or in otherJoin by a view other than the current view of
// the current document.
bool Taken(AJoin *join, AJoin *otherJoin, const char *name) {
    if (FindViewInDocument(name, join))
        return true;
    if (!otherJoin)
        return false;
    const HGLOBAL other = FindViewInDocument(name, otherJoin);
    return other && !(other == CurrentDocumentView());
}

bool AllFixedBands(const PanelContainer *c, int depth) {
    if (!c || depth > int(kContainerNestingMax))
        return true;
    for (int i = 0; i < c->panelCount; ++i)
        if (!(c->panels[i].flags & kPanelFixedBand))
            return false;
    for (int i = 0; i < c->childCount; ++i)
        if (!AllFixedBands(c->children[i], depth + 1))
            return false;
    return true;
}

bool AnyPanel(const PanelContainer *c, int depth) {
    if (!c || depth > int(kContainerNestingMax))
        return false;
    if (c->panelCount > 0)
        return true;
    for (int i = 0; i < c->childCount; ++i)
        if (AnyPanel(c->children[i], depth + 1))
            return true;
    return false;
}

} // namespace

HGLOBAL FindViewInDocument(const char *name, AJoin *join) {
    if (!join || !name)
        return HGLOBAL();
    return FindView(join, [name](const ViewData &v) {
        return strncasecmp(v.name, name, kViewNameSize) == 0 && std::strlen(name) < size_t(kViewNameSize);
    });
}

HGLOBAL FindViewByName(const char *name) { return FindViewInDocument(name, CurrentJoin()); }

HGLOBAL FindViewBySourceName(const char *text) {
    AJoin *join = CurrentJoin();
    if (!join || !text)
        return HGLOBAL();
    return FindView(join, [text](const ViewData &v) {
        return std::strncmp(v.sourceName, text, kViewSourceNameSize) == 0 &&
               std::strlen(text) < size_t(kViewSourceNameSize);
    });
}

int GetViewName(int32_t index, std::string *name) {
    AJoin *join = CurrentJoin();
    if (!join || !name || index < 0 || index >= JoinGetViewCount(join))
        return 0;
    const HGLOBAL handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, index + 1)));
    auto *view = static_cast<ViewData *>(GlobalLock(handle));
    if (!view)
        return 0;
    name->assign(view->name, strnlen(view->name, kViewNameSize));
    GlobalUnlock(handle);
    return 1;
}

int MakeUniqueViewName(AJoin *join, uint16_t kind, std::string *name, AJoin *otherJoin) {
    if (!name)
        return 0;
    std::string pattern;
    int64_t counter = 0;
    if (!name->empty()) {
        if (!Taken(join, otherJoin, name->c_str()))
            return 1;
        // A taken name gets a number: its own trailing digits count on.
        size_t digits = name->size();
        while (digits > 0 && (*name)[digits - 1] >= '0' && (*name)[digits - 1] <= '9')
            --digits;
        pattern = *name;
        counter = 1;
        if (digits != name->size() && digits != 0) {
            counter = ParseLeadingDigits(name->c_str() + digits);
            pattern = name->substr(0, digits);
        }
        // The pattern's own '%' are kept as text.
        std::string escaped;
        for (char c : pattern) {
            escaped += c;
            if (c == '%')
                escaped += '%';
        }
        pattern = escaped + " %d";
    } else {
        const uint16_t masked = kind & kViewKindMask;
        const KindName *row = nullptr;
        for (size_t i = 0; i < sizeof kKindNames / sizeof kKindNames[0]; ++i)
            if (kKindNames[i].kind == masked) {
                row = &kKindNames[i];
                counter = join ? join->viewCounters[i] : 0;
            }
        // A kind without a default name would give an unnamed view.
        if (!row)
            return 0;
        char text[kNameBuffer] = {};
        if (LoadResString(row->text, text, sizeof text) <= 0)
            return 0;
        pattern = text;
    }
    char buffer[kNameBuffer];
    for (;;) {
        if (++counter >= kCounterLimit)
            return 0;
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<int>(counter));
        if (!Taken(join, otherJoin, buffer))
            break;
    }
    *name = buffer;
    return 1;
}

int UniquifyViewNameBuffer(AJoin *join, uint16_t kind, char *buffer) {
    if (!buffer)
        return 0;
    std::string name(buffer, strnlen(buffer, kNameBuffer - 1));
    if (!MakeUniqueViewName(join, kind, &name, nullptr))
        return 0;
    std::snprintf(buffer, kNameBuffer, "%s", name.c_str());
    return 1;
}

int IsBodyPanelEmpty(const ViewData *view) {
    if (!view || !(view->viewFlags & kViewFlagPanels) || !view->rootContainer)
        return 0;
    const auto *root = static_cast<const PanelContainer *>(view->rootContainer);
    RECT r = root->rect;
    GetPanelRect(root, kBodyPanelCode, kDesignRowMask, &r);
    return r.top == r.bottom || r.left == r.right ? 1 : 0;
}

int ViewHasOnlyEmptyPanels(const ViewData *view) {
    if (!IsBodyPanelEmpty(view))
        return 0;
    return AllFixedBands(static_cast<const PanelContainer *>(view->rootContainer), 0) ? 1 : 0;
}

int ViewHasAnyPanel(const ViewData *view) {
    return view && AnyPanel(static_cast<const PanelContainer *>(view->rootContainer), 0) ? 1 : 0;
}
