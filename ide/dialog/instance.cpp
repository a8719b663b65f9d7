// The editor instance: construction, its operation table, teardown and the
// object window's deferred test run (editor.h).
#include <algorithm>
#include <cstring>
#include <new>

#include "ide/dialog/control_types.h"
#include "ide/dialog/dialog_runs.h"
#include "ide/dialog/editor.h"
#include "ide/dialog/metrics.h"

namespace zsdo {

namespace {

// The language library's strings of the text cells, in cell order.
constexpr uint32_t kCellStrings[] = {9100, 9101, 9105, 9103, 9104, 9106};
constexpr uint32_t kEngineCellStrings[] = {9115, 9116};
// The character-set value the cells are converted with.
constexpr int32_t kCellCharset = 1;
constexpr uint16_t kDeclareKind = 1;
constexpr int32_t kNoEditorFrame = -1;
// Document state bits of slot 13.
constexpr int32_t kStateWindowOpen = 4;
constexpr int32_t kStateFrameVisible = 2;

// ---- The object window's handler --------------------------------------------------------------

} // namespace

class ObjectWindowHandler : public IUserEventHandler {
  public:
    explicit ObjectWindowHandler(EditorInstance *editor) : editor_(editor) {}
    bool userEvent(uint32_t id, intptr_t parameter) override {
        if (id != kTestRunEvent)
            return false;
        DesignItem *item = ourItem(editor_, reinterpret_cast<void *>(parameter));
        DialogItem *dialog = item ? item->asDialog() : nullptr;
        const IdeDocumentSiteOperations *ops = editor_->site ? editor_->site->ops : nullptr;
        if (dialog && ops && ops->mayTestRun)
            ops->mayTestRun(editor_->site, editor_, dialog->document()->ide_object, dialog->id());
        // Showing the dialog modally comes with the dialog windows.
        return true;
    }

  private:
    EditorInstance *editor_;
};

namespace {

// The slots that need the document operations, windows and dialogs of the
// editor's later parts: busy, or not found for an unknown document.
int32_t NotYet(EditorInstance *self, void *document) { return findDocument(self, document) ? IDE_BUSY : IDE_NOT_FOUND; }

int32_t OpDisconnect(EditorInstance *self) {
    clearControlTypes();
    destroyInstance(self);
    return IDE_OK;
}

int32_t OpOpenDocument(EditorInstance *self, void *document) {
    if (findDocument(self, document))
        return IDE_BUSY;
    DocumentContext *d = createDocument(self, document);
    if (!d)
        return IDE_NO_MEMORY;
    // Whatever the load gave, the document is open.
    loadDocumentForIde(d);
    return IDE_OK;
}

int32_t OpCloseDocument(EditorInstance *self, void *document) {
    DocumentContext *d = findDocument(self, document);
    if (!d)
        return IDE_NOT_FOUND;
    d->changed = false;
    bool in_use = false;
    for (DialogItem *dialog = d->first_dialog; dialog && !in_use; dialog = dialog->next()) {
        in_use = dialog->inUse() != 0 || (dialog->companion() && dialog->companion()->inUse() != 0);
        for (ControlItem *c : dialogControls(dialog))
            in_use = in_use || c->inUse() != 0;
    }
    if (in_use) {
        // Destroyed when the showing of one of its dialogs ends.
        d->state |= kDocClosePending;
        return IDE_OK;
    }
    destroyDocument(d);
    return IDE_OK;
}

int32_t OpReset(EditorInstance *self, void *document) { return NotYet(self, document); }
int32_t OpSave(EditorInstance *self, void *document, int32_t all) {
    if (DocumentContext *d = findDocument(self, document))
        return saveDocument(d, all != 0, true);
    for (DocumentContext *d = self->documents; d; d = d->next) {
        if (const int32_t code = saveDocument(d, all != 0, true))
            return code;
    }
    return IDE_OK;
}
// The editor frame comes with the editor window: until then a known
// document's editor cannot be shown (-1).
int32_t OpShowEditor(EditorInstance *self, void *document, HWND, uint32_t) {
    return findDocument(self, document) ? kNoEditorFrame : IDE_NOT_FOUND;
}
int32_t OpCloseEditor(EditorInstance *self, void *document) { return NotYet(self, document); }
int32_t OpEnableEditor(EditorInstance *self, void *document, int32_t) { return NotYet(self, document); }
int32_t OpNothing8(EditorInstance *) { return IDE_OK; }
int32_t OpRunDialog(EditorInstance *self, void *document, uint32_t dialog, uint8_t mode) {
    DocumentContext *d = findDocument(self, document);
    return d ? runDialogForIde(d, dialog, mode) : IDE_NOT_FOUND;
}

int32_t OpTestRun(EditorInstance *self, void *document, uint32_t id) {
    DocumentContext *d = findDocument(self, document);
    DialogItem *dialog = d ? findDialog(d, id) : nullptr;
    if (!dialog)
        return IDE_NOT_FOUND;
    showDialog(self, dialog, kModeModal, true);
    return IDE_OK;
}
int32_t OpCloseDialogWindow(EditorInstance *self, void *document, uint32_t) { return NotYet(self, document); }

int32_t OpCountWindows(EditorInstance *self, void *document) {
    DocumentContext *d = findDocument(self, document);
    int32_t n = 0;
    for (WindowCell *c = self->open_windows; d && c; c = c->next)
        n += c->dialog && c->dialog->document() == d ? 1 : 0;
    return n;
}

int32_t OpDocumentState(EditorInstance *self, void *document) {
    DocumentContext *d = findDocument(self, document);
    if (!d)
        return 0;
    int32_t state = OpCountWindows(self, document) > 0 ? kStateWindowOpen : 0;
    if (d->frame)
        state |= kStateFrameVisible;
    return state;
}

int32_t OpSaveOption(EditorInstance *self, void *document, int32_t) { return NotYet(self, document); }

int32_t OpShowDialogs(EditorInstance *self, void *document, int32_t) {
    if (self->modal_count > 0)
        return IDE_MODAL_OPEN;
    return NotYet(self, document);
}

int32_t OpEnableDialogs(EditorInstance *self, void *document, int32_t) {
    if (self->modal_count > 0)
        return IDE_MODAL_OPEN;
    return NotYet(self, document);
}

void OpNothing17(EditorInstance *) {}

const EditorOperations kOperations = {
    &OpDisconnect,   &OpOpenDocument,  &OpCloseDocument, &OpReset,       &OpSave,          &OpShowEditor,
    &OpCloseEditor,  &OpEnableEditor,  &OpNothing8,      &OpRunDialog,   &OpTestRun,       &OpCloseDialogWindow,
    &OpCountWindows, &OpDocumentState, &OpSaveOption,    &OpShowDialogs, &OpEnableDialogs, &OpNothing17,
};

// Loads a string of the library into a wide cell (cut to the cell).
void FillCell(EditorInstance *e, IResourceLibrary *library, uint32_t id, wchar16 *cell) {
    std::string text;
    try {
        text = library ? library->loadString(id).str() : std::string();
    } catch (const IException &) {
        text.clear();
    }
    if (text.size() > kTextCellUnits - 1)
        text.resize(kTextCellUnits - 1);
    IdeTextConverter *c = e->services ? e->services->converter : nullptr;
    if (c && c->ops->convertName)
        c->ops->convertName(c, text.c_str(), cell, 0, kCellCharset);
    else
        wideFromNarrow(cell, text.c_str());
    cell[kTextCellUnits - 1] = 0;
}

} // namespace

EditorInstance *createInstance(void *context, IResourceLibrary *language, IdeHost *host, IdeDocumentSite *site,
                               uint32_t flags) {
    auto *e = new (std::nothrow) EditorInstance;
    if (!e)
        return nullptr;
    e->ops = &kOperations;
    e->host = host;
    e->context = context;
    e->language.reset(new IResourceLibrary(language ? language->handle() : HMODULE()));
    e->flags = flags;
    e->site = site;
    e->own_environment = SOM_CreateLocalEnvironment();
    e->environment = somGetGlobalEnvironment();
    if (host && host->engine) {
        e->engine = host->engine;
        e->services = host->engine->services;
        if (e->services && e->services->provider && e->services->provider->ops->addRef)
            e->services->provider->ops->addRef(e->services->provider);
        e->live = std::make_unique<std::set<const void *>>();
        e->values = std::make_unique<std::map<uint32_t, DesignItem *>>();
    }
    if (e->engine) {
        e->engine->saved = e->engine->callback;
        e->engine->callback = &EditorEngineCallback;
        e->engine->editor = e;
    }
    if (host) {
        if (host->secondary) {
            host->saved = host->secondary;
            host->secondary = &EditorHostCallback;
        } else {
            host->saved = host->primary;
            host->primary = &EditorHostCallback;
        }
        host->editor = e;
    }
    for (size_t i = 0; i < std::size(kCellStrings); ++i)
        FillCell(e, language, kCellStrings[i], e->texts[i]);
    if (e->engine) {
        for (size_t i = 0; i < std::size(kEngineCellStrings); ++i) {
            wchar16 *cell = e->texts[kEngineText9115 + i];
            FillCell(e, e->language.get(), kEngineCellStrings[i], cell);
            if (e->engine->ops && e->engine->ops->declareText)
                e->engine->ops->declareText(e->engine, cell, kDeclareKind, 1, 1, metricsWord(), 0, 0);
        }
    }
    registerClipboardFormats();
    e->window.reset(new IObjectWindow);
    if (e->window->isValid()) {
        e->handler = std::make_unique<ObjectWindowHandler>(e);
        e->handler->handleEventsFor(e->window.get());
    } else {
        e->window.reset();
    }
    return e;
}

bool instanceComplete(const EditorInstance *e) {
    return e && e->services && e->host && e->context && e->language && e->language->handle() && e->site && e->window &&
           e->live;
}

void destroyInstance(EditorInstance *e) {
    if (!e)
        return;
    if (e->handler && e->window)
        e->handler->stopHandlingEventsFor(e->window.get());
    e->handler.reset();
    e->window.reset();
    if (e->palette)
        somFree(e->palette);
    e->palette = nullptr;
    while (e->documents)
        destroyDocument(e->documents);
    e->live.reset();
    e->values.reset();
    if (e->services && e->services->provider && e->services->provider->ops->release)
        e->services->provider->ops->release(e->services->provider);
    if (e->engine) {
        e->engine->callback = e->engine->saved;
        e->engine->saved = nullptr;
        e->engine->editor = nullptr;
    }
    if (IdeHost *host = e->host) {
        if (host->secondary)
            host->secondary = host->saved;
        else
            host->primary = host->saved;
        host->saved = nullptr;
        host->editor = nullptr;
    }
    while (e->open_windows) {
        WindowCell *c = e->open_windows;
        e->open_windows = c->next;
        delete c;
    }
    if (e->own_environment)
        SOM_DestroyLocalEnvironment(e->own_environment);
    e->language.reset();
    delete e;
}

bool isLive(const EditorInstance *editor, const void *item) {
    return editor && editor->live && item && editor->live->count(item) != 0;
}

DesignItem *ourItem(const EditorInstance *editor, const void *item) {
    return isLive(editor, item) ? static_cast<DesignItem *>(const_cast<void *>(item)) : nullptr;
}

int32_t postTestRun(EditorInstance *editor, DialogItem *dialog) {
    if (!editor || !editor->window)
        return -1;
    return editor->window->postEvent(kTestRunEvent, reinterpret_cast<intptr_t>(dialog)) ? 0 : -1;
}

} // namespace zsdo
