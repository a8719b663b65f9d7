// The view list of a document's join (see join_views.h).
#include "kestrane/dbcore/join_views.h"

#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"

JoinViewHandle JoinGetView(AJoin *join, int32_t n) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || n < 1)
        return 0;
    AHandleList::Node *node = doc->views.Head();
    for (int32_t i = 1; node && i < n; ++i)
        node = node->next;
    return node ? node->item : 0;
}

int32_t JoinGetViewIndex(AJoin *join, JoinViewHandle view) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || !view)
        return 0;
    int32_t i = 1;
    for (AHandleList::Node *node = doc->views.Head(); node; node = node->next, ++i)
        if (node->item == view)
            return i;
    return 0;
}

int32_t JoinGetViewCount(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    return doc ? doc->views.Count() : 0;
}

int32_t JoinAddView(AJoin *join, JoinViewHandle view) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || !view || doc->views.Contains(view))
        return 0;
    if (JoinHooks().attachViewScriptObject)
        JoinHooks().attachViewScriptObject(join, view);
    doc->views.AddTail(view);
    join->changed = 1;
    return doc->views.Count();
}

JoinViewHandle JoinRemoveView(AJoin *join, JoinViewHandle view) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || doc->views.Count() < 2)
        return 0;
    AHandleList::Node *node = doc->views.FindNode(view);
    if (!node)
        return 0;
    JoinViewHandle next = node->next ? node->next->item : 0;
    if (!next) {
        // The last view: the one before it.
        for (AHandleList::Node *n = doc->views.Head(); n && n != node; n = n->next)
            next = n->item;
    }
    if (JoinHooks().detachViewScriptObject)
        JoinHooks().detachViewScriptObject(join, view);
    doc->views.RemoveNode(node);
    join->changed = 1;
    return next;
}

JoinViewHooks &ViewHooks() {
    static JoinViewHooks hooks{};
    return hooks;
}

int32_t ForEachViewOfJoin(AJoin *join, JoinViewVisitor visit, void *context) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || !visit)
        return 0;
    const JoinViewHooks &h = ViewHooks();
    const JoinViewHandle before = h.currentView ? h.currentView(join) : 0;
    // A copy of the list: a visit may add or remove views.
    std::vector<JoinViewHandle> views;
    for (AHandleList::Node *n = doc->views.Head(); n; n = n->next)
        views.push_back(n->item);
    int32_t visited = 0;
    for (JoinViewHandle v : views) {
        if (!doc->views.Contains(v))
            continue;
        if (h.makeCurrent)
            h.makeCurrent(join, v);
        ++visited;
        if (!visit(join, v, context))
            break;
    }
    if (h.makeCurrent && before && doc->views.Contains(before))
        h.makeCurrent(join, before);
    return visited;
}
