// Document contexts, their dialog lists and stored objects (editor.h).
#include <algorithm>
#include <cstring>
#include <new>

#include "ide/dialog/editor.h"
#include "ide/dialog/storage.h"

namespace zsdo {

namespace {

constexpr int32_t kSpacingMin = 60, kSpacingMax = 480;
// Status values of stored objects.
constexpr int32_t kStoredOk = 1, kStoredNoMemory = 5, kStoredIdeFailed = 7;
// The IDE's text of a name: three bytes per character plus four.
constexpr size_t kBytesPerCharacter = 3, kTextReserve = 4;

void Walk(ContainerItem *container, std::vector<ControlItem *> *out) {
    for (ControlItem *c = container->firstControl(); c; c = c->next()) {
        out->push_back(c);
        Walk(c, out);
    }
}

} // namespace

void DocumentList::append(DocumentContext *document, DialogItem *dialog) {
    dialog->next_ = nullptr;
    dialog->previous_ = nullptr;
    if (!document->first_dialog) {
        document->first_dialog = dialog;
        return;
    }
    DialogItem *last = document->first_dialog;
    while (last->next_)
        last = last->next_;
    last->next_ = dialog;
    dialog->previous_ = last;
}

void DocumentList::unlink(DocumentContext *document, DialogItem *dialog) {
    if (dialog->previous_)
        dialog->previous_->next_ = dialog->next_;
    else if (document->first_dialog == dialog)
        document->first_dialog = dialog->next_;
    if (dialog->next_)
        dialog->next_->previous_ = dialog->previous_;
    dialog->next_ = dialog->previous_ = nullptr;
}

DocumentContext *createDocument(EditorInstance *editor, void *ide_object) {
    auto *d = new (std::nothrow) DocumentContext;
    if (!d)
        return nullptr;
    d->editor = editor;
    d->ide_object = ide_object;
    d->next = editor->documents;
    editor->documents = d;
    ItemInfo info{};
    askIde(editor, ide_object, IDE_REQ_DOCUMENT_INFO, 0, &info);
    d->read_only = (info.zero & IDE_INFO_READ_ONLY) != 0;
    static uint32_t serials = 0;
    d->serial = ++serials;
    makeModuleNames(d, false);
    return d;
}

void makeModuleNames(DocumentContext *document, bool reset) {
    if (reset) {
        document->module_name.clear();
        document->registry_module_name.clear();
    }
    if (document->module_name.empty()) {
        // The number stands where the name once showed the context's address.
        wchar16 text[16] = {};
        widePrintf(text, W(wideText("*%08.8lX")), document->serial);
        document->module_name = ideText(document->editor, reinterpret_cast<const char16_t *>(text));
    }
    if (document->registry_module_name.empty())
        document->registry_module_name = kRegistryModuleName;
}

void makeDialogModuleName(DialogItem *dialog, bool reset) {
    if (reset)
        dialog->setModuleName(std::string());
    if (!dialog->moduleName().empty())
        return;
    const std::u16string &name = dialog->name();
    const std::u16string module = name.size() < kStarModuleNameLimit ? u"*" + name : name;
    dialog->setModuleName(ideText(dialog->document()->editor, module));
}

DocumentContext *findDocument(EditorInstance *editor, const void *ide_object) {
    for (DocumentContext *d = editor ? editor->documents : nullptr; d; d = d->next) {
        if (d->ide_object == ide_object)
            return d;
    }
    return nullptr;
}

void destroyDocument(DocumentContext *document) {
    EditorInstance *editor = document->editor;
    document->state |= kDocDestroying;
    // Its open windows go first.
    for (WindowCell **cell = &editor->open_windows; *cell;) {
        if ((*cell)->dialog && (*cell)->dialog->document() == document) {
            WindowCell *gone = *cell;
            *cell = gone->next;
            delete gone;
        } else {
            cell = &(*cell)->next;
        }
    }
    if (document->module && editor->host && editor->host->ops && editor->host->ops->closeModule)
        editor->host->ops->closeModule(editor->host, document->ide_object, document->module_name.c_str());
    document->module = 0;
    while (document->first_dialog)
        delete document->first_dialog;
    for (DocumentContext **d = &editor->documents; *d; d = &(*d)->next) {
        if (*d == document) {
            *d = document->next;
            break;
        }
    }
    if (editor->current_document == document) {
        editor->current_document = nullptr;
        editor->current_node = nullptr;
        editor->current_window = HWND();
    }
    delete document;
}

DialogItem *findDialog(DocumentContext *document, uint32_t id) {
    for (DialogItem *d = document->first_dialog; d; d = d->next()) {
        if (d->id() == id)
            return d;
    }
    return nullptr;
}

size_t countDialogs(const DocumentContext *document) {
    size_t n = 0;
    for (DialogItem *d = document->first_dialog; d; d = d->next())
        ++n;
    return n;
}

uint32_t nextFreeDialogId(const DocumentContext *document) {
    uint32_t largest = 0;
    for (DialogItem *d = document->first_dialog; d; d = d->next())
        largest = std::max(largest, d->id());
    return largest + 1;
}

DialogItem *findDialogByName(DocumentContext *document, const std::u16string &name) {
    for (DialogItem *d = document->first_dialog; d; d = d->next()) {
        if (sameName(document->editor, d->name(), name))
            return d;
    }
    return nullptr;
}

DialogItem *createDialog(DocumentContext *document, uint32_t id, std::u16string name) {
    if (countDialogs(document) >= kMaxDialogs)
        return nullptr;
    if (id != kNoId && findDialog(document, id))
        id = kNoId;
    if (id == kNoId)
        id = nextFreeDialogId(document);
    if (!name.empty() && findDialogByName(document, name))
        name.clear();
    if (name.empty()) {
        const wchar16 *format = document->editor->texts[kDefaultDialogName];
        wchar16 text[kTextCellUnits + 16] = {};
        bool first_retry = true;
        // A document holds at most kMaxDialogs names: more tries than that
        // mean a format that ignores its number (a stored document's dialogs
        // may leave nothing else free), and the dialog is not made.
        for (uint32_t n = id, tries = 0;; ++tries) {
            if (tries > kMaxDialogs)
                return nullptr;
            if (widePrintf(text, format, n) != 0)
                text[0] = 0;
            std::u16string candidate(reinterpret_cast<const char16_t *>(text));
            if (!findDialogByName(document, candidate)) {
                id = n;
                name = std::move(candidate);
                break;
            }
            // The first retry takes the next free id, every further one the
            // number after the last one tried.
            n = first_retry ? nextFreeDialogId(document) : n + 1;
            first_retry = false;
        }
    }
    return new (std::nothrow) DialogItem(document, id, std::move(name));
}

void announceDocument(DocumentContext *document) {
    if (document->announced || !document->first_dialog)
        return;
    document->announced = true;
    const IdeDocumentSiteOperations *ops = siteOps(document->editor);
    for (DialogItem *d = document->first_dialog; d; d = d->next()) {
        d->setChanged(true);
        if (ops && ops->dialogAdded)
            ops->dialogAdded(document->editor->site, document->editor, document->ide_object, d->id(),
                             ideText(document->editor, d->name()).c_str());
    }
}

void resetScriptBinding(DocumentContext *document) {
    EditorInstance *editor = document->editor;
    if (document->module && editor->host && editor->host->ops && editor->host->ops->closeModule)
        editor->host->ops->closeModule(editor->host, document->ide_object, document->module_name.c_str());
    document->module = 0;
    ItemInfo info{};
    askIde(editor, document->ide_object, IDE_REQ_DOCUMENT_INFO, 0, &info);
    if (info.object && editor->host && editor->host->ops && editor->host->ops->itemChanged)
        editor->host->ops->itemChanged(editor->host, document->ide_object, info.object, 0);
}

DialogItem *addDialogByCommand(DocumentContext *document) {
    DialogItem *dialog = createDialog(document, kNoId, std::u16string());
    if (!dialog)
        return nullptr;
    document->changed = document->announced;
    makeDialogModuleName(dialog, true);
    resetScriptBinding(document);
    if (document->announced)
        if (const IdeDocumentSiteOperations *ops = siteOps(document->editor); ops && ops->dialogAdded)
            ops->dialogAdded(document->editor->site, document->editor, document->ide_object, dialog->id(),
                             ideText(document->editor, dialog->name()).c_str());
    return dialog;
}

void deleteDialogByCommand(DialogItem *dialog) {
    DocumentContext *document = dialog->document();
    EditorInstance *editor = document->editor;
    document->changed = document->announced;
    resetScriptBinding(document);
    if (editor->palette_item == dialog)
        editor->palette_item = nullptr;
    if (document->announced)
        if (const IdeDocumentSiteOperations *ops = siteOps(editor); ops && ops->dialogDeleted)
            ops->dialogDeleted(editor->site, editor, document->ide_object, dialog->id());
    delete dialog;
}

void designWindowActivated(DialogItem *dialog, HWND window, bool active) {
    DocumentContext *document = dialog->document();
    EditorInstance *editor = document->editor;
    if (const IdeDocumentSiteOperations *ops = siteOps(editor); ops && ops->dialogActivated)
        ops->dialogActivated(editor->site, editor, document->ide_object, window, active ? 1 : 0);
    editor->current_document = active ? document : nullptr;
    editor->current_window = active ? window : HWND();
    editor->current_node = active ? dialog->node() : nullptr;
}

int32_t setGrid(DocumentContext *document, const GridSettings &grid) {
    GridSettings &g = document->grid;
    if (g.shown == grid.shown && g.snap == grid.snap && g.horizontal == grid.horizontal && g.vertical == grid.vertical)
        return 0;
    if (grid.horizontal >= kSpacingMin && grid.horizontal <= kSpacingMax)
        g.horizontal = grid.horizontal;
    if (grid.vertical >= kSpacingMin && grid.vertical <= kSpacingMax)
        g.vertical = grid.vertical;
    g.shown = grid.shown;
    g.snap = grid.snap;
    return 1;
}

int32_t readStoredObject(DocumentContext *document, uint32_t number, StorageObject **out) {
    *out = nullptr;
    EditorInstance *editor = document->editor;
    const IdeDocumentSiteOperations *ops = siteOps(editor);
    StorageObject *stream = newStorage();
    if (!stream)
        return kStoredNoMemory;
    const uint32_t handle =
        ops && ops->openStored ? ops->openStored(editor->site, editor, document->ide_object, number, 0, 0) : 0;
    if (!handle) {
        somFree(stream);
        return kStoredIdeFailed;
    }
    int32_t status = kStoredOk;
    const uint32_t size = ops->sizeStored ? ops->sizeStored(editor->site, editor, document->ide_object, handle) : 0;
    if (size) {
        if (!stream->bufferExtend(size))
            status = kStoredNoMemory;
        else if (!ops->readStored ||
                 ops->readStored(editor->site, editor, document->ide_object, handle, stream->buffer(), size) < size)
            status = kStoredIdeFailed;
        stream->setPosition(0);
    }
    if (ops->closeStored)
        ops->closeStored(editor->site, editor, document->ide_object, handle);
    if (status != kStoredOk) {
        somFree(stream);
        return status;
    }
    *out = stream;
    return kStoredOk;
}

int32_t writeStoredObject(DocumentContext *document, uint32_t number, StorageObject *stream) {
    EditorInstance *editor = document->editor;
    const IdeDocumentSiteOperations *ops = siteOps(editor);
    const uint32_t size = stream->size();
    const uint32_t handle =
        ops && ops->openStored ? ops->openStored(editor->site, editor, document->ide_object, number, 1, size) : 0;
    if (!handle)
        return IDE_INVALID_DATA;
    const uint32_t written =
        ops->writeStored ? ops->writeStored(editor->site, editor, document->ide_object, handle, stream->buffer(), size)
                         : 0;
    const int32_t closed = ops->closeStored ? ops->closeStored(editor->site, editor, document->ide_object, handle) : 0;
    return closed == 0 && written == size ? kStoredOk : IDE_INVALID_DATA;
}

std::vector<ControlItem *> dialogControls(DialogItem *dialog) {
    std::vector<ControlItem *> out;
    if (dialog)
        Walk(dialog, &out);
    return out;
}

DialogItem *dialogOf(DesignItem *item) {
    for (int depth = 0; item; ++depth) {
        if (DialogItem *d = item->asDialog())
            return d;
        item = item->container();
    }
    return nullptr;
}

uint32_t nextFreeControlId(DialogItem *dialog) {
    uint32_t largest = 0;
    for (ControlItem *c : dialogControls(dialog))
        largest = std::max(largest, c->id());
    return largest + 1;
}

std::string ideText(const EditorInstance *editor, const std::u16string &wide) {
    IdeTextConverter *c = editor && editor->services ? editor->services->converter : nullptr;
    if (!c || !c->ops->toText)
        return libraryStringFromWide(W(wide));
    std::vector<char> buffer(wide.size() * kBytesPerCharacter + kTextReserve, '\0');
    c->ops->toText(c, W(wide), buffer.data(), editor->engine ? editor->engine->charset : 0);
    buffer.back() = '\0';
    return buffer.data();
}

bool sameName(const EditorInstance *editor, const std::u16string &a, const std::u16string &b) {
    IdeTextConverter *c = editor && editor->services ? editor->services->converter : nullptr;
    if (!c || !c->ops->compare)
        return a == b;
    return c->ops->compare(c, W(a), W(b)) == 0;
}

} // namespace zsdo
