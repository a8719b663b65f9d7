// The design items of a document's dialogs (editor.h).
#include <algorithm>
#include <cstring>
#include <new>

#include "ide/dialog/control_types.h"
#include "ide/dialog/design_nodes.h"
#include "ide/dialog/listeners.h"
#include "ide/dialog/editor.h"
#include "ide/dialog/guid_text.h"
#include "ide/dialog/som_calls.h"
#include "ide/dialog/storage.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "zvscto31/zvscto31.h"

namespace zsdo {

namespace {

// The IDE's text of a name in the information record: at most 192 bytes.
constexpr uint32_t kInfoNameBytes = sizeof(ItemInfo::name);
// A companion's name stays within 127 wide characters.
constexpr size_t kCompanionNameUnits = 127;
constexpr int32_t kReferenceWithoutNode = 4;

uint32_t NextSerial() {
    static uint32_t serial = 0;
    return ++serial;
}

} // namespace

// ---- DesignItem ------------------------------------------------------------------------------

DesignItem::DesignItem(DocumentContext *document, uint32_t id, std::u16string name, const ZsClassId &class_id)
    : document_(document), editor_(document->editor), id_(id), name_(std::move(name)), class_id_(class_id),
      serial_(NextSerial()) {}

DesignItem::~DesignItem() = default;

int32_t DesignItem::updateReference(uint32_t value, int32_t add) {
    if (add)
        references_.add(value);
    else
        references_.remove(value);
    return kRecordOk;
}

void DesignItem::changed() {
    markChanged();
    if (const IdeHostOperations *ops = hostOps(editor_); ops && ops->itemChanged)
        ops->itemChanged(editor_->host, document_->ide_object, this, 0);
}

void DesignItem::fillInfo(ItemInfo *info) {
    std::memset(info, 0, sizeof *info);
    info->object = this;
    info->key = document_->ide_object;
    info->class_id = class_id_;
    info->kind = script_class_;
    info->zero = attributes_ | (document_->read_only ? IDE_INFO_READ_ONLY : 0);
    wchar16 unnamed[16] = {};
    const wchar16 *name = W(name_);
    if (name_.empty()) {
        widePrintf(unnamed, W(wideText("#%X")), serial_);
        name = unnamed;
    }
    IdeTextConverter *c = editor_->services ? editor_->services->converter : nullptr;
    if (c && c->ops->toTextLimited) {
        c->ops->toTextLimited(c, name, info->name, kInfoNameBytes - 1, 1,
                              editor_->engine ? editor_->engine->charset : 0);
    } else {
        const std::string text = libraryStringFromWide(name);
        std::strncpy(info->name, text.c_str(), kInfoNameBytes - 1);
    }
    info->name[kInfoNameBytes - 1] = '\0';
}

void DesignItem::registerLive() {
    if (!editor_->live || !editor_->live->insert(this).second)
        return;
    if (const IdeHostOperations *ops = hostOps(editor_); ops && ops->itemCreated)
        ops->itemCreated(editor_->host, document_->ide_object, this);
}

void DesignItem::dropLive() {
    const IdeHostOperations *ops = hostOps(editor_);
    if (ops && !(document_->state & kDocDestroying) && ops->currentObject &&
        ops->currentObject(editor_->host, document_->ide_object) == this) {
        ItemInfo info{};
        askIde(editor_, document_->ide_object, IDE_REQ_DOCUMENT_INFO, 0, &info);
        if (ops->setCurrentObject)
            ops->setCurrentObject(editor_->host, document_->ide_object, info.object);
    }
    if (ops && ops->itemRemoved)
        ops->itemRemoved(editor_->host, document_->ide_object, this);
    if (editor_->palette_item == this)
        editor_->palette_item = nullptr;
    if (editor_->live)
        editor_->live->erase(this);
}

// ---- ContainerItem ------------------------------------------------------------------------------

ContainerItem::~ContainerItem() {
    // Members go before their container (a derived destructor has done it
    // already unless the construction failed half-way).
    while (first_member_)
        delete first_member_;
}

ControlItem *ContainerItem::createMember(uint32_t id, std::u16string name, const ZsClassId &class_id) {
    DialogItem *dialog = dialogOf(this);
    if (!dialog)
        return nullptr;
    for (bool clash = true; clash;) {
        clash = false;
        if (id == kNoId)
            id = nextFreeControlId(dialog);
        for (ControlItem *item : dialogControls(dialog)) {
            const bool same_name = !name.empty() && sameName(editor_, item->name(), name);
            const bool same_id = item->id() == id;
            if (!same_name && !same_id)
                continue;
            // Reading a document: an identical member of this container is
            // the one being read again.
            if ((document_->state & kDocBusy) && item->containingItem() == this && same_id && same_name &&
                sameGuid(item->classId(), class_id))
                return item;
            if (same_id)
                id = nextFreeControlId(dialog);
            if (same_name)
                name.clear();
            clash = true;
            break;
        }
    }
    const bool known = findControlType(class_id) != nullptr || registerTypeByGuid(class_id) != 0;
    return new (std::nothrow) ControlItem(this, id, std::move(name), known ? class_id : ZsClassId{}, known);
}

void ContainerItem::linkMember(ControlItem *control, bool at_front) {
    control->container_ = this;
    if (!first_member_) {
        first_member_ = control;
        control->next_ = control->previous_ = nullptr;
        return;
    }
    if (at_front) {
        control->next_ = first_member_;
        control->previous_ = nullptr;
        first_member_->previous_ = control;
        first_member_ = control;
        return;
    }
    ControlItem *last = first_member_;
    while (last->next_)
        last = last->next_;
    last->next_ = control;
    control->previous_ = last;
    control->next_ = nullptr;
}

void ContainerItem::unlinkMember(ControlItem *control) {
    if (control->container_ != this)
        return;
    if (control->previous_)
        control->previous_->next_ = control->next_;
    else if (first_member_ == control)
        first_member_ = control->next_;
    if (control->next_)
        control->next_->previous_ = control->previous_;
    control->next_ = control->previous_ = nullptr;
    control->container_ = nullptr;
}

size_t ContainerItem::countMembers() const {
    size_t n = 0;
    for (ControlItem *c = first_member_; c; c = c->next())
        ++n;
    return n;
}

int32_t ContainerItem::bindValue() {
    SOMObject *object = somObject();
    if (!object || value_)
        return 0;
    ZsValue cell{};
    const bool taken = ZSSOMObjectToCell(object, &cell);
    ZsValueClear(&cell);
    if (!taken)
        return 0;
    value_ = serial_;
    if (editor_->values)
        (*editor_->values)[value_] = this;
    return 1;
}

void ContainerItem::releaseValue() {
    if (!value_)
        return;
    if (editor_->values)
        editor_->values->erase(value_);
    value_ = 0;
}

int32_t ContainerItem::fireEvent(int32_t event, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    DialogItem *dialog = dialogOf(this);
    if (!dialog)
        return IDE_REFUSED;
    if (event == kEventDialogStarts)
        dialog->setRunning(true);
    if (!dialog->running())
        return IDE_REFUSED;
    const IdeDocumentSiteOperations *ops = siteOps(editor_);
    int32_t answer = 0;
    ++in_use_;
    const uint8_t saved = event_in_progress_;
    event_in_progress_ = 1;
    if (ops && ops->fireEvent)
        answer = ops->fireEvent(editor_->site, editor_, event, document_->ide_object, this, value_, a1, a2, a3, a4);
    --in_use_;
    event_in_progress_ = saved;
    if (event == kEventDialogEnds)
        dialog->setRunning(false);
    return static_cast<int16_t>(answer);
}

// ---- ControlItem ------------------------------------------------------------------------------

ControlItem::ControlItem(ContainerItem *container, uint32_t id, std::u16string name, const ZsClassId &class_id,
                         bool typed)
    : ContainerItem(container->document(), id, std::move(name), class_id), container_(container) {
    container->linkMember(this, false);
    registerLive();
    // A control of a type the table does not know has no object.
    ControlTypeHandle type = typed ? findControlType(class_id) : nullptr;
    if (type && type->cls) {
        object_ = somNewObject(type->cls);
        if (object_) {
            int32_t mode = ZORVA_MODE_EDIT;
            SomCall(object_, editor_->environment, "setMode", nullptr, {{tk_long, &mode}});
            bindValue();
        }
    }
}

void ControlItem::renewObject() {
    releaseValue();
    if (object_)
        somFree(object_);
    object_ = nullptr;
    ControlTypeHandle type = findControlType(class_id_);
    if (!type || !type->cls)
        return;
    object_ = somNewObject(type->cls);
    if (object_) {
        int32_t mode = ZORVA_MODE_EDIT;
        SomCall(object_, editor_->environment, "setMode", nullptr, {{tk_long, &mode}});
        bindValue();
    }
}

ControlItem::~ControlItem() {
    delete static_cast<DesignControl *>(node_);
    while (first_member_)
        delete first_member_;
    releaseValue();
    if (object_)
        somFree(object_);
    object_ = nullptr;
    dropLive();
    if (container_)
        container_->unlinkMember(this);
}

int32_t ControlItem::updateReference(uint32_t value, int32_t add) {
    if (!node_)
        return kReferenceWithoutNode;
    return DesignItem::updateReference(value, add);
}

void ControlItem::markChanged() {
    if (container_)
        container_->markChanged();
}

DesignItem *ControlItem::previousMember() {
    if (previous_)
        return previous_;
    // The first control of a dialog follows the dialog's companion item.
    if (DialogItem *dialog = container_ ? container_->asDialog() : nullptr)
        return dialog->companion();
    return nullptr;
}

uint32_t ControlItem::dialogId() {
    DialogItem *dialog = dialogOf(this);
    return dialog ? dialog->id() : 0;
}

std::string ControlItem::somClassName() {
    return object_ && object_->somGetClass() ? object_->somGetClass()->name() : std::string();
}

// ---- CompanionItem ------------------------------------------------------------------------------

CompanionItem::CompanionItem(DialogItem *dialog)
    : DesignItem(dialog->document(), kNoId, std::u16string(), ZsClassId{}), dialog_(dialog) {
    attributes_ = kAttrCompanion;
    dialog->companion_ = this;
    rename();
    registerLive();
    markChanged();
}

CompanionItem::~CompanionItem() {
    if (const IdeHostOperations *ops = hostOps(editor_); ops && ops->codeForgotten)
        ops->codeForgotten(editor_->host, document_->ide_object, this);
    dropLive();
    if (dialog_)
        dialog_->companion_ = nullptr;
}

void CompanionItem::rename() {
    const wchar16 *format = editor_->texts[kCompanionNameFormat];
    const size_t room = wideLength(format) < kCompanionNameUnits ? kCompanionNameUnits - wideLength(format) : 0;
    std::u16string dialog_name = dialog_->name().substr(0, room);
    std::vector<wchar16> out(kCompanionNameUnits + kTextCellUnits + 1, 0);
    if (widePrintf(out.data(), format, W(dialog_name)) != 0)
        out[0] = 0;
    name_.assign(reinterpret_cast<const char16_t *>(out.data()));
    if (name_.size() > kCompanionNameUnits)
        name_.resize(kCompanionNameUnits);
}

void CompanionItem::markChanged() {
    if (dialog_)
        dialog_->markChanged();
}

DesignItem *CompanionItem::nextMember() { return dialog_ ? dialog_->firstControl() : nullptr; }
DesignItem *CompanionItem::container() { return dialog_; }
uint32_t CompanionItem::dialogId() { return dialog_ ? dialog_->id() : 0; }

// ---- DialogItem ------------------------------------------------------------------------------

DialogItem::DialogItem(DocumentContext *document, uint32_t id, std::u16string name)
    : ContainerItem(document, id, std::move(name), kDialogClassGuid) {
    new (std::nothrow) CompanionItem(this);
    DocumentList::append(document, this);
    registerLive();
    if (SOMClass *cls = somFindClass("ZorvaDialog")) {
        dialog_ = somNewObject(cls);
        int32_t mode = ZORVA_MODE_EDIT;
        uint8_t owner = 1;
        SomCall(dialog_, editor_->environment, "setMode", nullptr, {{tk_long, &mode}});
        SomCall(dialog_, editor_->environment, "setDialogEditorOwner", nullptr, {{tk_boolean, &owner}});
        // A script's Show of the dialog reaches the editor through it.
        listener_ = newDialogListener(this);
        uint32_t handle = listener_ ? listener_->somHandle() : 0;
        uint8_t added = 0;
        if (listener_)
            SomCall(dialog_, editor_->environment, "addZorvaDialogListener", &added, {{tk_objref, &handle}});
    }
    script_class_ = kDialogScriptClass;
    bindValue();
}

DialogItem::~DialogItem() {
    if (const IdeHostOperations *ops = hostOps(editor_); ops && ops->codeForgotten)
        ops->codeForgotten(editor_->host, document_->ide_object, this);
    delete static_cast<DesignDialog *>(node_);
    releaseValue();
    delete companion_;
    while (first_member_)
        delete first_member_;
    if (dialog_ && listener_) {
        uint32_t handle = listener_->somHandle();
        SomCall(dialog_, editor_->environment, "removeZorvaDialogListener", nullptr, {{tk_objref, &handle}});
    }
    if (listener_)
        somFree(listener_);
    if (dialog_)
        somFree(dialog_);
    if (record_)
        somFree(record_);
    dropLive();
    DocumentList::unlink(document_, this);
}

void DialogItem::markChanged() {
    if (document_->state & (kDocBusy | kDocAddingPage))
        return;
    changed_ = true;
    document_->changed = true;
    announceDocument(document_);
    if (document_->announced)
        if (const IdeDocumentSiteOperations *ops = siteOps(editor_); ops && ops->dialogChanged)
            ops->dialogChanged(editor_->site, editor_, document_->ide_object, id_);
}

void DialogItem::changed() {
    if (companion_) {
        companion_->rename();
        companion_->changed();
    }
    makeDialogModuleName(this, true);
    markChanged();
    if (const IdeHostOperations *ops = hostOps(editor_); ops && ops->itemChanged)
        ops->itemChanged(editor_->host, document_->ide_object, this, 0);
    resetScriptBinding(document_);
    if (document_->announced)
        if (const IdeDocumentSiteOperations *ops = siteOps(editor_); ops && ops->dialogRenamed)
            ops->dialogRenamed(editor_->site, editor_, document_->ide_object, id_, ideText(editor_, name_).c_str());
}

StorageObject *DialogItem::acquireRecord() {
    if (!record_) {
        StorageObject *stream = nullptr;
        if (readStoredObject(document_, id_, &stream) != kStorageOk)
            return nullptr;
        record_ = stream;
        record_uses_ = 0;
    }
    ++record_uses_;
    return record_;
}

void DialogItem::releaseRecord() {
    if (record_uses_ > 0 && --record_uses_ == 0) {
        somFree(record_);
        record_ = nullptr;
    }
}

} // namespace zsdo
