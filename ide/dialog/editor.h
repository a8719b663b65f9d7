// The editor's instance and its document model: the EditorInstance the IDE
// drives, a DocumentContext per IDE document, and the design items of each
// document's dialogs (a DialogItem, its CompanionItem and the ControlItems
// of its controls, which may hold member controls).
//
// Ownership: the instance owns its document contexts, each document its
// dialogs, each dialog its companion and its controls, each container its
// member controls. Every item that exists is in the instance's live-item
// set; the editor tells its own objects from the IDE's by looking them up
// there, never by reading through a pointer it was handed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ide/dialog/records.h"
#include "ide/dialog/wide.h"
#include "outside/zvoco30/iwindow.h"
#include "outside/zvoco30/zvoco30.h"
#include "platform/som/som.h"
#include "zscript/ide.h"

namespace zsdo {

class DesignItem;
class ContainerItem;
class ControlItem;
class DialogItem;
class CompanionItem;
struct DocumentContext;
class StorageObject;

// The wide text cells the instance fills from the language library.
enum TextCell : int {
    kCompanionNameFormat = 0, // 9100: takes the dialog name
    kDefaultDialogName,       // 9101: takes one number
    kText9105,
    kText9103,
    kText9104,
    kText9106,
    kEngineText9115, // with an engine object only
    kEngineText9116,
    kTextCellCount
};
constexpr size_t kTextCellUnits = 64;

// Codes of the instance's operations and callbacks: zscript/ide.h.

// The user event of the deferred test run.
constexpr uint32_t kTestRunEvent = 1666;

// A cell of the open-window list.
struct WindowCell {
    void *node = nullptr; // the design or run window of a dialog
    DialogItem *dialog = nullptr;
    bool modal = false;
    WindowCell *next = nullptr;
};

class ObjectWindowHandler;

} // namespace zsdo

// The instance the IDE keeps (its table first).
struct EditorInstance {
    const EditorOperations *ops = nullptr;
    IdeServices *services = nullptr;
    IdeEngine *engine = nullptr;
    IdeHost *host = nullptr;
    void *context = nullptr;
    std::unique_ptr<IResourceLibrary> language; // the instance's own handle on the language library
    // The five request flags.
    bool disabled_by_26 = false;
    bool released_by_25 = false;
    bool stop_requested = false;
    bool disabled_by_19 = false;
    bool modal_close = false;
    int32_t pass_through = 1;
    uint32_t flags = 0;
    Environment *own_environment = nullptr;
    Environment *environment = nullptr; // SOM's global one, passed to every method
    std::unique_ptr<zsdo::ObjectWindowHandler> handler;
    std::unique_ptr<IObjectWindow> window;
    IdeDocumentSite *site = nullptr;
    zsdo::DocumentContext *documents = nullptr; // newest first
    int32_t modal_count = 0;
    zsdo::WindowCell *open_windows = nullptr; // newest first
    zsdo::DocumentContext *current_document = nullptr;
    void *current_node = nullptr;
    HWND current_window{};
    std::unique_ptr<std::set<const void *>> live;                   // every design item that exists
    std::unique_ptr<std::map<uint32_t, zsdo::DesignItem *>> values; // items with a script value
    SOMObject *palette = nullptr;                                   // the palette connection
    zsdo::DesignItem *palette_item = nullptr;
    zsdo::wchar16 texts[zsdo::kTextCellCount][zsdo::kTextCellUnits] = {};
};

namespace zsdo {

// Document state bits (low byte) and second-byte bits.
enum : uint32_t {
    kDocSaving = 2,
    kDocBusy = 4,
    kDocFrameOpen = 8,
    kDocDestroying = 16,
    kDocClipboardRead1 = 32,
    kDocClipboardRead2 = 64,
    kDocClipboardRead3 = 128,
    kDocClipboardWrite = 0x100,
    kDocAddingPage = 0x200,
    kDocDisabledByIde = 0x400,
    kDocHiddenByIde = 0x800,
    kDocClosePending = 0x2000,
};

struct GridSettings {
    int32_t shown = 1;
    int32_t snap = 1;
    int32_t horizontal = 120;
    int32_t vertical = 120;
};

constexpr int32_t kStoredFormVersion = 8;
constexpr size_t kMaxDialogs = 256;
constexpr size_t kModuleNameBytes = 124;

struct DocumentContext {
    EditorInstance *editor = nullptr;
    DocumentContext *next = nullptr;
    void *ide_object = nullptr;
    void *frame = nullptr; // the editor frame window (later)
    DialogItem *first_dialog = nullptr;
    uint32_t state = 0;
    bool changed = false;
    bool announced = false;
    ZsClassId identifier{};
    uint32_t module = 0;
    std::string module_name;          // "*" and the document's serial, 8 hex digits
    std::string registry_module_name; // shared by every document
    uint32_t serial = 0;              // a per-process number of the document
    void *insertion_dialog = nullptr;
    void *insertion_container = nullptr;
    int32_t version = kStoredFormVersion;
    bool read_only = false;
    std::vector<uint32_t> disabled_ids;
    std::vector<uint32_t> hidden_ids;
    GridSettings grid;
};

// The item information record (the IDE's tree requests).
using ItemInfo = ZsrtObjectInfo;

// Attribute bits shown to the IDE.
enum : uint32_t {
    kAttrCompanion = 1,
    kAttrDesign = 4 | 8,
};
constexpr uint32_t kDialogScriptClass = 2074;
constexpr int32_t kEventDialogStarts = 2074;
constexpr int32_t kEventDialogEnds = 2075;
constexpr uint32_t kNoId = 0xFFFFFFFFu;

class DesignItem {
  public:
    DesignItem(DocumentContext *document, uint32_t id, std::u16string name, const ZsClassId &class_id);
    virtual ~DesignItem();
    DesignItem(const DesignItem &) = delete;
    DesignItem &operator=(const DesignItem &) = delete;

    // The operations of the item's table, by slot.
    virtual int32_t updateReference(uint32_t value, int32_t add); // 1
    virtual ContainerItem *asContainer() { return nullptr; }      // 2
    virtual CompanionItem *asCompanion() { return nullptr; }      // 3
    virtual ControlItem *asControl() { return nullptr; }          // 4
    virtual DialogItem *asDialog() { return nullptr; }            // 5
    virtual void markChanged() = 0;                               // 6
    virtual void changed();                                       // 7
    virtual DesignItem *nextMember() = 0;                         // 8
    virtual DesignItem *previousMember() = 0;                     // 9
    virtual DesignItem *container() = 0;                          // 10
    virtual DesignItem *firstMember() = 0;                        // 11
    virtual uint32_t dialogId() = 0;                              // 12

    DocumentContext *document() const { return document_; }
    EditorInstance *editor() const { return editor_; }
    uint32_t id() const { return id_; }
    void setId(uint32_t id) { id_ = id; }
    const std::u16string &name() const { return name_; }
    void setName(std::u16string name) { name_ = std::move(name); }
    const ZsClassId &classId() const { return class_id_; }
    uint32_t attributes() const { return attributes_; }
    uint32_t scriptClass() const { return script_class_; }
    int32_t inUse() const { return in_use_; }
    // A per-process number of the item: what texts that once showed an
    // address show.
    uint32_t serial() const { return serial_; }
    const ReferenceSet &references() const { return references_; }

    // The item's information record (the editor fills its first part).
    void fillInfo(ItemInfo *info);

  protected:
    // Registers the item as live (host slot 43 when it was new there).
    void registerLive();
    // Drops the item from the host's view and the live-item set.
    void dropLive();

    DocumentContext *document_;
    EditorInstance *editor_;
    uint32_t id_;
    std::u16string name_;
    ZsClassId class_id_;
    std::vector<uint8_t> owned_;
    uint32_t attributes_ = kAttrDesign;
    uint32_t script_class_ = 0;
    uint8_t event_in_progress_ = 0;
    // The two data blocks (0: the first, the source of the item's script;
    // 1: the second, its compiled form): the bytes when held in memory, the
    // length, and where the block's length word lies in the dialog's stored
    // object when it is known only from there.
    std::vector<uint8_t> blocks_[2];
    uint32_t block_lengths_[2] = {0, 0};
    uint32_t block_positions_[2] = {0, 0};
    uint32_t flags_word_ = 0, second_word_ = 0;
    uint32_t class_data_length_ = 0, class_data_position_ = 0;
    ReferenceSet references_;
    int32_t in_use_ = 0;
    uint32_t serial_;
    friend struct ItemAccess;
};

class ContainerItem : public DesignItem {
  public:
    using DesignItem::DesignItem;
    ~ContainerItem() override;
    ContainerItem *asContainer() override { return this; }
    virtual bool designNodeValid() = 0;                                                     // 19
    ControlItem *createMember(uint32_t id, std::u16string name, const ZsClassId &class_id); // 20
    void linkMember(ControlItem *control, bool at_front);                                   // 21
    void unlinkMember(ControlItem *control);                                                // 22
    size_t countMembers() const;                                                            // 23
    virtual std::string somClassName() = 0;                                                 // 24
    virtual SOMObject *somObject() = 0;                                                     // 25
    int32_t bindValue();                                                                    // 26
    void releaseValue();                                                                    // 27
    uint32_t *valueCell() { return &value_; }                                               // 28
    int32_t fireEvent(int32_t event, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4);   // 29
    ControlItem *firstControl() const { return first_member_; }

  protected:
    ControlItem *first_member_ = nullptr;
    uint32_t value_ = 0;
};

class ControlItem : public ContainerItem {
  public:
    // typed: the class identifier is a row of the control-type table.
    ControlItem(ContainerItem *container, uint32_t id, std::u16string name, const ZsClassId &class_id,
                bool typed = true);
    ~ControlItem() override;
    int32_t updateReference(uint32_t value, int32_t add) override;
    ControlItem *asControl() override { return this; }
    void markChanged() override;
    DesignItem *nextMember() override { return next_; }
    DesignItem *previousMember() override;
    DesignItem *container() override { return container_; }
    DesignItem *firstMember() override { return first_member_; }
    uint32_t dialogId() override;
    bool designNodeValid() override { return node_ != nullptr; }
    std::string somClassName() override;
    SOMObject *somObject() override { return object_; }
    ControlItem *next() const { return next_; }
    ContainerItem *containingItem() const { return container_; }

    // The control's object made again without state.
    void renewObject();
    void *node() const { return node_; }
    void setNode(void *node) { node_ = node; }

  private:
    friend class ContainerItem;
    friend struct ItemAccess;
    SOMObject *object_ = nullptr;
    ContainerItem *container_;
    ControlItem *next_ = nullptr;
    ControlItem *previous_ = nullptr;
    void *node_ = nullptr;
};

class CompanionItem : public DesignItem {
  public:
    explicit CompanionItem(DialogItem *dialog);
    ~CompanionItem() override;
    CompanionItem *asCompanion() override { return this; }
    void markChanged() override;
    DesignItem *nextMember() override;
    DesignItem *previousMember() override { return nullptr; }
    DesignItem *container() override;
    DesignItem *firstMember() override { return nullptr; }
    uint32_t dialogId() override;
    // The name formatted again from the dialog's.
    void rename();

  private:
    friend class DialogItem;
    DialogItem *dialog_;
};

class DialogItem : public ContainerItem {
  public:
    DialogItem(DocumentContext *document, uint32_t id, std::u16string name);
    ~DialogItem() override;
    DialogItem *asDialog() override { return this; }
    void markChanged() override;
    void changed() override;
    DesignItem *nextMember() override { return next_; }
    DesignItem *previousMember() override { return previous_; }
    DesignItem *container() override { return nullptr; }
    DesignItem *firstMember() override { return companion_; }
    uint32_t dialogId() override { return id_; }
    bool designNodeValid() override { return node_ != nullptr; }
    std::string somClassName() override { return "ZorvaDialog"; }
    SOMObject *somObject() override { return dialog_; }
    // 13, 14: the dialog's stored record, read once and shared.
    StorageObject *acquireRecord();
    void releaseRecord();

    CompanionItem *companion() const { return companion_; }
    DialogItem *next() const { return next_; }
    DialogItem *previous() const { return previous_; }
    bool isChanged() const { return changed_; }
    void setChanged(bool on) { changed_ = on; }
    bool running() const { return running_; }
    void setRunning(bool on) { running_ = on; }
    void *node() const { return node_; }
    void setNode(void *node) { node_ = node; }
    SOMObject *listener() const { return listener_; }
    void setListener(SOMObject *listener) { listener_ = listener; }
    const std::string &moduleName() const { return module_name_; }
    void setModuleName(std::string name) { module_name_ = std::move(name); }

  private:
    friend struct DocumentList;
    friend class CompanionItem;
    friend struct ItemAccess;
    ZsClassId second_identifier_{};
    SOMObject *dialog_ = nullptr;
    SOMObject *listener_ = nullptr;
    bool running_ = false;
    void *node_ = nullptr;
    CompanionItem *companion_ = nullptr;
    DialogItem *next_ = nullptr;
    DialogItem *previous_ = nullptr;
    StorageObject *record_ = nullptr;
    int32_t record_uses_ = 0;
    bool changed_ = false;
    std::string module_name_;
};

// ---- Documents (documents.cpp) ---------------------------------------------------------

// The document's list of dialogs, in creation order.
struct DocumentList {
    static void append(DocumentContext *document, DialogItem *dialog);
    static void unlink(DocumentContext *document, DialogItem *dialog);
};

DocumentContext *createDocument(EditorInstance *editor, void *ide_object);
DocumentContext *findDocument(EditorInstance *editor, const void *ide_object);
void destroyDocument(DocumentContext *document);

DialogItem *findDialog(DocumentContext *document, uint32_t id);
size_t countDialogs(const DocumentContext *document);
uint32_t nextFreeDialogId(const DocumentContext *document);
DialogItem *findDialogByName(DocumentContext *document, const std::u16string &name);
// A new dialog (id kNoId: the next free one; an empty name: the default
// name), or null.
DialogItem *createDialog(DocumentContext *document, uint32_t id, std::u16string name);
// Tells the site of the document's dialogs the first time it changes.
void announceDocument(DocumentContext *document);
void resetScriptBinding(DocumentContext *document);
// The script module names of a document (its own, the registry's) and of
// a dialog ("*" and its name below 40 characters, else the name); the reset
// flag empties them first.
void makeModuleNames(DocumentContext *document, bool reset);
void makeDialogModuleName(DialogItem *dialog, bool reset);
constexpr char kRegistryModuleName[] = "* Dialog Registry Module *";
constexpr size_t kStarModuleNameLimit = 40;

// A dialog added by an editor command: the next free id, the default name;
// the site hears of it when the document is announced. Null when none.
DialogItem *addDialogByCommand(DocumentContext *document);
// A dialog deleted by an editor command (it is destroyed).
void deleteDialogByCommand(DialogItem *dialog);
// A dialog's design window became active (or inactive): the site hears of
// it and the instance's current document, node and window follow.
void designWindowActivated(DialogItem *dialog, HWND window, bool active);
// 1 when taken; 0 when they equal the current ones.
int32_t setGrid(DocumentContext *document, const GridSettings &grid);
// The site's stored objects: a stream of the object (status 1, else 5 or 7).
int32_t readStoredObject(DocumentContext *document, uint32_t number, StorageObject **out);
// 1, or 13.
int32_t writeStoredObject(DocumentContext *document, uint32_t number, StorageObject *stream);

// ---- Stored dialogs (persistence.cpp) ------------------------------------------------------

// The most levels of members an item may hold in the stored form (frames in
// frames); a deeper record is malformed.
constexpr int kMaxStoredNesting = 32;
constexpr int32_t kOldestStoredVersion = 5;

// Stored object 0 into the document's dialogs (index form): a status of the
// stored form (1 success). Dialogs read before a failure stay.
int32_t loadDocument(DocumentContext *document);
// The dialog's own stored object read again into the item (full form).
int32_t reloadDialog(DialogItem *dialog);
// The item's record in the full or the index form.
int32_t writeItem(DesignItem *item, StorageObject *stream, bool full);
// An item's remainder after its header: body, class data, members.
int32_t readItemRemainder(DesignItem *item, StorageObject *stream, bool full, int depth);
// Writes the dialog's stored object and, for the index, stored object 0.
int32_t writeDialogRecord(DialogItem *dialog);
int32_t writeDocumentIndex(DocumentContext *document);
// Saves the document (the IDE's slot 4): a code for the IDE.
int32_t saveDocument(DocumentContext *document, bool all, bool verify);
// Loads the document's dialogs once (with the module names): a code for the
// IDE.
int32_t loadDocumentForIde(DocumentContext *document);
// The IDE's code of a status of the stored form.
int32_t mapResultCode(int32_t status);
// A data block of an item (0 the first, 1 the second), read from the
// dialog's stored object when it is not in memory: false when it cannot be
// had.
bool itemBlock(DesignItem *item, int which, std::vector<uint8_t> *out);
// Replaces a data block (an empty one frees it).
void setItemBlock(DesignItem *item, int which, std::vector<uint8_t> bytes);
uint32_t itemBlockLength(const DesignItem *item, int which);

// Every control item of a dialog, depth first.
std::vector<ControlItem *> dialogControls(DialogItem *dialog);
DialogItem *dialogOf(DesignItem *item);
// The next free control id of a dialog's tree.
uint32_t nextFreeControlId(DialogItem *dialog);

// ---- Instance (instance.cpp) --------------------------------------------------------------

EditorInstance *createInstance(void *context, IResourceLibrary *language, IdeHost *host, IdeDocumentSite *site,
                               uint32_t flags);
// Whether the instance has what it needs.
bool instanceComplete(const EditorInstance *editor);
void destroyInstance(EditorInstance *editor);
bool isLive(const EditorInstance *editor, const void *item);
// The item when it is one of ours.
DesignItem *ourItem(const EditorInstance *editor, const void *item);
// Posts a deferred test run of dialog; -1 without an object window.
int32_t postTestRun(EditorInstance *editor, DialogItem *dialog);
// The IDE's text form of a wide string (text converter slot 5).
std::string ideText(const EditorInstance *editor, const std::u16string &wide);
// Names compared as the IDE compares them (text converter slot 12).
bool sameName(const EditorInstance *editor, const std::u16string &a, const std::u16string &b);

// A request to the callback the editor displaced in the host.
inline int32_t askIde(EditorInstance *editor, void *item, uint32_t request, intptr_t argument, void *result) {
    IdeHost *host = editor ? editor->host : nullptr;
    return host && host->saved ? host->saved(host, item, request, argument, result) : 0;
}
inline const IdeHostOperations *hostOps(EditorInstance *editor) {
    return editor && editor->host && editor->host->ops ? editor->host->ops : nullptr;
}
inline const IdeDocumentSiteOperations *siteOps(EditorInstance *editor) {
    return editor && editor->site && editor->site->ops ? editor->site->ops : nullptr;
}

// The host and engine callbacks (host_requests.cpp).
int32_t EditorHostCallback(IdeHost *host, void *item, uint32_t request, intptr_t argument, void *result);
int32_t EditorEngineCallback(IdeEngine *engine, uint16_t request, intptr_t argument, void *record);

// ---- Module-wide state (module.cpp) ------------------------------------------------------------

struct ModuleState {
    HMODULE module{};
    HMODULE runtime_library{};
    std::unique_ptr<IDynamicLibrary> module_object;
    void (*block_alloc)(void) = nullptr;
    void (*block_free)(void) = nullptr;
    uint32_t clipboard_controls = 0;
    uint32_t clipboard_dialog = 0;
    HMODULE controls_library{}; // the stock-controls library, once loaded by name
    std::unique_ptr<IResourceLibrary> application_library;
    std::set<const void *> item_streams; // the open streams over items' data blocks
};
ModuleState &Module();
// Registers the two clipboard formats once per process.
void registerClipboardFormats();

} // namespace zsdo
