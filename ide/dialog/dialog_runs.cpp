// Dialogs on screen, the open-window list and the script binding
// (dialog_runs.h).
#include "ide/dialog/dialog_runs.h"

#include <new>

#include "ide/dialog/design_nodes.h"
#include "ide/dialog/listeners.h"
#include "ide/dialog/som_calls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace zsdo {

namespace {

constexpr uint32_t kMessageTitle = 9117;
// Site slot 10's answers.
constexpr int32_t kSiteRefused = 0, kSiteModalDone = 1, kSiteClosed = 2;

void EnableNode(DesignDialog *node, bool on) {
    uint8_t b = on ? 1 : 0;
    SomCall(node->object(), node->item()->editor()->environment, "_set_Enabled", nullptr, {{tk_boolean, &b}});
}

// Closes a run node: its window, listeners and bookkeeping.
void CloseRunNode(DialogItem *dialog) {
    DesignDialog *node = designOf(dialog);
    if (!node)
        return;
    detachRunListeners(node);
    if (node->runWord()) {
        node->setRunWord(false);
        windowClosed(node);
    }
    delete node;
}

} // namespace

void windowOpened(DesignDialog *node) {
    EditorInstance *e = node->item()->editor();
    auto *cell = new (std::nothrow) WindowCell;
    if (!cell)
        return;
    cell->node = node;
    cell->dialog = node->item();
    cell->modal = node->isModal();
    cell->next = e->open_windows;
    e->open_windows = cell;
    DocumentContext *d = node->item()->document();
    const IdeDocumentSiteOperations *site = siteOps(e);
    if (site && site->dialogWindowOpened)
        site->dialogWindowOpened(e->site, e, d->ide_object, node->item()->id());
    if (!cell->modal)
        return;
    // Every older window up to the previous modal one gives way.
    for (WindowCell *c = cell->next; c; c = c->next) {
        if (auto *older = static_cast<DesignDialog *>(c->node))
            EnableNode(older, false);
        if (c->modal)
            break;
    }
    if (e->modal_count++ == 0) {
        if (const IdeHostOperations *ops = hostOps(e); ops && ops->enableIde)
            ops->enableIde(e->host, 0);
        if (site && site->modalStateChanged)
            site->modalStateChanged(e->site, e, 0);
    }
}

void windowClosed(DesignDialog *node) {
    EditorInstance *e = node->item()->editor();
    WindowCell **at = &e->open_windows;
    while (*at && (*at)->node != node)
        at = &(*at)->next;
    WindowCell *cell = *at;
    if (!cell)
        return;
    const bool newest = cell == e->open_windows;
    *at = cell->next;
    if (cell->modal) {
        DocumentContext *d = node->item()->document();
        const IdeDocumentSiteOperations *site = siteOps(e);
        if (site && site->modalWindowClosed)
            site->modalWindowClosed(e->site, e, d->ide_object, node->item()->id());
        if (--e->modal_count <= 0) {
            e->modal_count = 0;
            if (const IdeHostOperations *ops = hostOps(e); ops && ops->enableIde)
                ops->enableIde(e->host, 1);
            if (site && site->modalStateChanged)
                site->modalStateChanged(e->site, e, 1);
        }
        // The older windows come back, down to the next modal one.
        if (newest) {
            for (WindowCell *c = cell->next; c; c = c->next) {
                if (auto *older = static_cast<DesignDialog *>(c->node))
                    EnableNode(older, true);
                if (c->modal)
                    break;
            }
        }
    }
    delete cell;
}

bool closingDecision(DesignDialog *node) { return node != nullptr; }

int32_t runDialogForIde(DocumentContext *document, uint32_t id, uint8_t mode) {
    if (document->state & (kDocDisabledByIde | kDocHiddenByIde))
        return IDE_BUSY;
    EditorInstance *e = document->editor;
    // Changes made in the editor are saved first, so that the run reads
    // them; a document nobody changed writes nothing into its storage.
    if (document->changed) {
        announceDocument(document);
        if (const int32_t code = saveDocument(document, false, false))
            return code;
    }
    DialogItem *dialog = findDialog(document, id);
    if (!dialog)
        return IDE_NOT_FOUND;
    if (designOf(dialog))
        return IDE_BUSY;
    const IdeDocumentSiteOperations *site = siteOps(e);
    HWND owner = site && site->ownerWindow ? site->ownerWindow(e->site, e, document->ide_object) : HWND();
    if (!IsWindow(owner))
        owner = HWND();
    // The dialog is read in edit mode, before its run node switches it.
    const int32_t status = reloadDialog(dialog);
    if (status != kRecordOk)
        return mapResultCode(status);
    // The run window is owned as a script's dialog is: by no window (the program
    // disables its frame while a script runs, and a window owned by it would
    // take no pointer input).
    (void)owner;
    DesignDialog *node = DesignDialog::getOrCreate(dialog, HWND(), HWND(), true, mode);
    if (!node)
        return IDE_NO_MEMORY;
    node->buildControls();
    attachRunListeners(node);
    node->setRunWord(true);
    windowOpened(node);
    const int32_t shown = node->run();
    if (!shown) {
        CloseRunNode(dialog);
        dialog->fireEvent(kEventDialogEnds, 0, 0, 0, 0);
        return -1;
    }
    // A modal run has ended: its window has closed.
    if (mode == kModeModal && designOf(dialog) == node) {
        CloseRunNode(dialog);
        dialog->fireEvent(kEventDialogEnds, 0, 0, 0, 0);
    }
    return IDE_OK;
}

int32_t showDialog(EditorInstance *e, DialogItem *dialog, uint8_t mode, bool return_to_editor) {
    if (return_to_editor && mode != kModeModal)
        return kShowNeedsModal;
    DesignDialog *node = designOf(dialog);
    if (node && node->runWord())
        return kShowShownAlready;
    if (e->open_windows && e->open_windows->modal && mode != kModeModal)
        return kShowModelessUnderModal;
    DocumentContext *document = dialog->document();
    const uint32_t id = dialog->id();
    int32_t result = 0;
    if (const IdeHostOperations *ops = hostOps(e); ops && ops->beforeDialogRun)
        ops->beforeDialogRun(e->host);
    const IdeDocumentSiteOperations *site = siteOps(e);
    const int32_t answer =
        site && site->runDialog ? site->runDialog(e->site, e, document->ide_object, id, mode) : kSiteRefused;
    // The dialog may have gone with its document meanwhile.
    dialog = findDialog(document, id);
    if (answer == kSiteRefused) {
        if (mode == kModeModal) {
            if (dialog)
                CloseRunNode(dialog);
            result = kShowNeedsModal;
        } else if (runDialogForIde(document, id, mode) != IDE_OK) {
            if (dialog)
                CloseRunNode(dialog);
            result = kShowNeedsModal;
        }
    } else if (answer == kSiteModalDone && mode == kModeModal) {
        if (dialog)
            CloseRunNode(dialog);
    } else if (answer == kSiteClosed && mode == kModeModal) {
        if (dialog)
            CloseRunNode(dialog);
    }
    if (const IdeHostOperations *ops = hostOps(e); ops && ops->afterDialogRun)
        ops->afterDialogRun(e->host);
    if (e->modal_close && e->open_windows && e->open_windows->modal) {
        if (auto *newest = static_cast<DesignDialog *>(e->open_windows->node))
            newest->closeOrDestroy(0);
    } else {
        e->modal_close = false;
    }
    if (document->state & kDocClosePending) {
        bool in_use = false;
        for (DialogItem *d = document->first_dialog; d; d = d->next())
            in_use = in_use || d->inUse() != 0;
        if (!in_use)
            destroyDocument(document);
    }
    return static_cast<int16_t>(result);
}

int32_t bindDocument(DocumentContext *document) {
    if (document->module)
        return kRecordOk;
    EditorInstance *e = document->editor;
    const IdeHostOperations *ops = hostOps(e);
    uint32_t handle = 0;
    if (!ops || !ops->openModule ||
        ops->openModule(e->host, document->ide_object, document->module_name.c_str(), &handle) != 0 || !handle)
        return kRecordMalformed;
    document->module = handle;
    IdeEngine *engine = e->engine;
    for (DialogItem *d = document->first_dialog; d; d = d->next()) {
        if (engine && engine->ops && engine->ops->declareGlobal)
            engine->ops->declareGlobal(engine, ideText(e, d->name()).c_str(), d->id() | IDE_EDITOR_OBJECTS,
                                       document->module);
    }
    return kRecordOk;
}

void unbindDocument(DocumentContext *document) {
    if (!document->module)
        return;
    EditorInstance *e = document->editor;
    if (const IdeHostOperations *ops = hostOps(e); ops && ops->closeModule)
        ops->closeModule(e->host, document->ide_object, document->module_name.c_str());
    document->module = 0;
}

void showEditorMessage(DocumentContext *document, uint32_t text) {
    EditorInstance *e = document->editor;
    if (!document->frame || !e->language)
        return;
    const std::string body = e->language->loadString(text).str();
    const std::string title = e->language->loadString(kMessageTitle).str();
    MessageBoxA(HWND(), body.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace zsdo
