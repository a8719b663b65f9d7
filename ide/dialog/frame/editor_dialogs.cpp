// The editor's modal dialogs (editor_dialogs.h).
#include "ide/dialog/frame/editor_dialogs.h"

#include <map>
#include <memory>

#include "ide/dialog/frame/dialog_base.h"
#include "ide/dialog/frame/help.h"
#include "ide/dialog/frame/window_utils.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace zsdo {

namespace {

// Control ids of the dialogs.
enum : int {
    kTypeList = 7913,
    kChosenType = 7915,
    kDialogList = 7916,
    kGridShown = 7917,
    kGridWidth = 7918,
    kGridHeight = 7919,
    kGridSnap = 7920,
    kListMode = 7921,
    kSelectAll = 7922,
    kClearAll = 7923,
    kChosenTool = 7924,
    kToolList = 7925,
    kStopNotice = 7926,
    kPasteSpecial = 7927,
    kPastePlain = 7928,
    kMessageText = 7929,
    kMessageIcon = 7930,
};

std::string Text(EditorDialogHost *host, uint32_t id) {
    try {
        return host->language().loadString(id).str();
    } catch (const IException &) {
        return std::string();
    }
}

// A task dialog of the editor: its host and help context.
class EditorDialog : public ZSEditorDialogBase {
  public:
    EditorDialog(EditorDialogHost *host, uint32_t id)
        : ZSEditorDialogBase(host->language().handle(), id, 0, nullptr), host_(host) {}
    int32_t command(uint32_t id) override {
        if (id == kDialogHelp)
            showDialogHelp(host_->frameWindow(), dialogHelpContext(dialogId()));
        else if (id == kDialogOk && ok())
            end();
        return 1;
    }
    // OK: true when the dialog may end.
    virtual bool ok() { return true; }

  protected:
    EditorDialogHost *host_;
};

class GridDialog : public EditorDialog {
  public:
    using EditorDialog::EditorDialog;
    int32_t controlSetUp(const zvuir21::DialogControl &c) override {
        const GridSettings g = host_->editorGrid();
        HWND w = c.window();
        switch (c.id()) {
        case kGridShown:
            SendMessageA(w, BM_SETCHECK, g.shown ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case kGridSnap:
            SendMessageA(w, BM_SETCHECK, g.snap ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case kGridWidth:
            SetDlgItemInt(window(), kGridWidth, static_cast<UINT>(g.horizontal), TRUE);
            break;
        case kGridHeight:
            SetDlgItemInt(window(), kGridHeight, static_cast<UINT>(g.vertical), TRUE);
            break;
        default:
            break;
        }
        return 1;
    }
    bool ok() override {
        GridSettings g = host_->editorGrid();
        for (int field : {kGridWidth, kGridHeight}) {
            BOOL read = FALSE;
            const auto v = static_cast<int32_t>(GetDlgItemInt(window(), field, &read, TRUE));
            if (!read || v < kSpacingMin || v > kSpacingMax) {
                showMessage(host_, kMessageError, Text(host_, kGridRangeMessage).c_str(), "",
                            dialogHelpContext(kGridDialog));
                SetFocus(GetDlgItem(window(), field));
                return false;
            }
            (field == kGridWidth ? g.horizontal : g.vertical) = v;
        }
        g.shown = IsDlgButtonChecked(window(), kGridShown) == BST_CHECKED ? 1 : 0;
        g.snap = IsDlgButtonChecked(window(), kGridSnap) == BST_CHECKED ? 1 : 0;
        host_->setEditorGrid(g);
        return true;
    }
    static constexpr int32_t kSpacingMin = 60, kSpacingMax = 480;
};

class SaveNoticeDialog : public EditorDialog {
  public:
    using EditorDialog::EditorDialog;
    bool ok() override {
        if (IsDlgButtonChecked(window(), kStopNotice) == BST_CHECKED)
            host_->clearSaveNotice();
        host_->saveDialogs();
        return true;
    }
};

class PasteSpecialDialog : public EditorDialog {
  public:
    using EditorDialog::EditorDialog;
    int32_t command(uint32_t id) override {
        if (id == kPasteSpecial || id == kPastePlain) {
            host_->paste(id == kPasteSpecial ? 1 : 0);
            end();
            return 1;
        }
        return EditorDialog::command(id);
    }
};

class GoToDialog : public EditorDialog {
  public:
    using EditorDialog::EditorDialog;
    int32_t controlSetUp(const zvuir21::DialogControl &c) override {
        if (c.id() != kDialogList)
            return 1;
        for (const std::string &name : host_->pageNames())
            SendMessageA(c.window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(c.window(), LB_SETCURSEL, static_cast<WPARAM>(host_->currentPageIndex()), 0);
        return 1;
    }
    bool ok() override {
        const auto index = static_cast<int32_t>(SendDlgItemMessageA(window(), kDialogList, LB_GETCURSEL, 0, 0));
        if (index >= 0)
            host_->turnToPage(index);
        return true;
    }
};

// The control types offered by the runtime, each once by its key.
std::vector<ControlTypeHandle> OfferedTypes(EditorDialogHost *host) {
    std::map<uint16_t, ControlTypeHandle> by_key;
    for (const ControlTypeHandle &t : host->registeredTypes()) {
        if (t && !by_key.count(toolTypeKey(t->guid)))
            by_key[toolTypeKey(t->guid)] = t;
    }
    std::vector<ControlTypeHandle> out;
    for (auto &[key, t] : by_key)
        out.push_back(t);
    return out;
}

class InsertOtherDialog : public EditorDialog {
  public:
    using EditorDialog::EditorDialog;
    int32_t controlSetUp(const zvuir21::DialogControl &c) override {
        if (c.id() != kTypeList)
            return 1;
        types_ = OfferedTypes(host_);
        for (const ControlTypeHandle &t : types_)
            SendMessageA(c.window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t->class_name.c_str()));
        return 1;
    }
    int32_t selectionChanged(const zvuir21::DialogControl &c) override {
        chosen_ = static_cast<int32_t>(SendMessageA(c.window(), LB_GETCURSEL, 0, 0));
        if (chosen_ >= 0 && chosen_ < static_cast<int32_t>(types_.size()))
            SetDlgItemTextA(window(), kChosenType, types_[static_cast<size_t>(chosen_)]->class_name.c_str());
        return 1;
    }
    bool ok() override {
        if (chosen_ >= 0 && chosen_ < static_cast<int32_t>(types_.size()))
            host_->insertControl(types_[static_cast<size_t>(chosen_)]->guid);
        return true;
    }

  private:
    std::vector<ControlTypeHandle> types_;
    int32_t chosen_ = -1;
};

class CustomizeDialog : public EditorDialog {
  public:
    using EditorDialog::EditorDialog;
    int32_t controlSetUp(const zvuir21::DialogControl &c) override {
        if (c.id() != kToolList)
            return 1;
        all_ = OfferedTypes(host_);
        if (ToolBox *box = host_->toolBox()) {
            for (auto &[key, t] : box->toolTypes())
                chosen_[key] = t;
        }
        Fill();
        return 1;
    }
    int32_t controlNotified(const zvuir21::DialogControl &c) override {
        if (c.id() == kListMode)
            Fill();
        return 1;
    }
    int32_t selectionChanged(const zvuir21::DialogControl &c) override {
        if (c.id() != kToolList)
            return 1;
        // The list's selections are the check marks.
        const std::vector<ControlTypeHandle> shown = Shown();
        for (size_t i = 0; i < shown.size(); ++i) {
            const bool on = SendMessageA(c.window(), LB_GETSEL, i, 0) > 0;
            if (on)
                chosen_[toolTypeKey(shown[i]->guid)] = shown[i];
            else
                chosen_.erase(toolTypeKey(shown[i]->guid));
        }
        const auto at = static_cast<int32_t>(SendMessageA(c.window(), LB_GETCURSEL, 0, 0));
        SetDlgItemTextA(window(), kChosenTool,
                        at >= 0 && at < static_cast<int32_t>(shown.size())
                            ? shown[static_cast<size_t>(at)]->class_name.c_str()
                            : "");
        return 1;
    }
    int32_t command(uint32_t id) override {
        if (id == kSelectAll || id == kClearAll) {
            chosen_.clear();
            if (id == kSelectAll) {
                for (const ControlTypeHandle &t : all_)
                    chosen_[toolTypeKey(t->guid)] = t;
            }
            Fill();
            return 1;
        }
        return EditorDialog::command(id);
    }
    bool ok() override {
        ToolBox *box = host_->toolBox();
        if (!box)
            return true;
        // Tools of types that are not stock and not chosen go; stock tools
        // always stay.
        std::vector<int32_t> gone;
        for (auto &[id, t] : box->tools()) {
            if (!t->stock && !chosen_.count(toolTypeKey(t->guid)))
                gone.push_back(id);
        }
        for (int32_t id : gone)
            box->removeTool(id);
        for (auto &[key, t] : chosen_) {
            if (box->hasType(t->guid) || !registerTypeByGuid(t->guid))
                continue;
            const int32_t id = box->nextFreeToolId();
            if (id == 0)
                break;
            box->addTool(id, findControlType(t->guid));
        }
        return true;
    }

  private:
    std::vector<ControlTypeHandle> Shown() const {
        if (IsDlgButtonChecked(window(), kListMode) != BST_CHECKED)
            return all_;
        std::vector<ControlTypeHandle> out;
        for (const ControlTypeHandle &t : all_) {
            if (chosen_.count(toolTypeKey(t->guid)))
                out.push_back(t);
        }
        return out;
    }
    void Fill() {
        HWND list = GetDlgItem(window(), kToolList);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        const std::vector<ControlTypeHandle> shown = Shown();
        for (size_t i = 0; i < shown.size(); ++i) {
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown[i]->class_name.c_str()));
            if (chosen_.count(toolTypeKey(shown[i]->guid)))
                SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
        }
    }
    std::vector<ControlTypeHandle> all_;
    std::map<uint16_t, ControlTypeHandle> chosen_;
};

class MessageDialog : public ZSEditorDialogBase {
  public:
    MessageDialog(EditorDialogHost *host, uint8_t type, const char *text, const char *title, uint32_t context)
        : ZSEditorDialogBase(host->language().handle(), kMessageBoxDialog, 0, nullptr), host_(host), type_(type),
          text_(text ? std::string(text).substr(0, kMessageChars) : std::string()), title_(title ? title : ""),
          context_(context), frame_(host->frameWindow()) {}
    int32_t setUp(HWND window) override {
        const std::string title = title_.empty() ? Text(host_, kDefaultTitle) : title_;
        return showInWindow(window, title.c_str());
    }
    int32_t controlSetUp(const zvuir21::DialogControl &c) override {
        switch (c.id()) {
        case kDialogHelp:
            EnableWindow(c.window(), context_ ? TRUE : FALSE);
            break;
        case kMessageIcon:
            SendMessageA(c.window(), STM_SETICON,
                         static_cast<WPARAM>(
                             LoadIconA(HINSTANCE(), type_ == kMessageQuestion ? IDI_QUESTION : IDI_HAND).Value()),
                         0);
            break;
        case kMessageText:
            SetWindowTextA(c.window(), text_.c_str());
            break;
        default:
            break;
        }
        return 1;
    }
    int32_t command(uint32_t id) override {
        if (id == kDialogOk) {
            answer_ = 1;
            end();
        } else if (id == kDialogHelp) {
            showDialogHelp(frame_, context_ ? context_ : 1);
        }
        return 1;
    }
    int32_t answer() const { return answer_; }
    static constexpr size_t kMessageChars = 256;
    static constexpr uint32_t kDefaultTitle = 9105;

  private:
    EditorDialogHost *host_;
    uint8_t type_;
    std::string text_, title_;
    uint32_t context_;
    HWND frame_;
    int32_t answer_ = 2;
};

ZSEditorDialogBase *&OpenTask() {
    static ZSEditorDialogBase *open = nullptr;
    return open;
}

ZSEditorDialogBase *&OpenMessage() {
    static ZSEditorDialogBase *open = nullptr;
    return open;
}

// The dialog object of each running editor dialog window (a window word
// holds 32 bits, an object's address does not fit it).
std::map<uint32_t, ZSEditorDialogBase *> &Running() {
    static std::map<uint32_t, ZSEditorDialogBase *> running;
    return running;
}

INT_PTR CALLBACK EditorDialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    auto it = Running().find(window.Value());
    ZSEditorDialogBase *d = it == Running().end() ? nullptr : it->second;
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<ZSEditorDialogBase *>(lParam);
        Running()[window.Value()] = d;
        if (d && !d->setUp(window))
            d->close();
        return TRUE;
    case WM_HELP:
        if (d)
            d->command(kDialogHelp);
        return TRUE;
    case WM_CLOSE:
        if (d)
            d->end();
        return TRUE;
    case WM_NCDESTROY:
        Running().erase(window.Value());
        return FALSE;
    default:
        return FALSE;
    }
}

void Run(EditorDialogHost *host, ZSEditorDialogBase *d) {
    // The frame and every other window of its thread take no input meanwhile.
    ModalDisabler disabler(host->frameWindow());
    DialogBoxParamA(host->language().handle(), MAKEINTRESOURCEA(d->dialogId()), host->frameWindow(), &EditorDialogProc,
                    reinterpret_cast<LPARAM>(d));
}

} // namespace

uint32_t dialogHelpContext(uint32_t id) {
    switch (id) {
    case kInsertOtherControlDialog:
        return 9;
    case kGoToDialogDialog:
        return 8;
    case kGridDialog:
        return 7;
    case kCustomizeToolBoxDialog:
        return 6;
    case kSaveNoticeDialog:
        return 5;
    case kPasteSpecialDialog:
        return 10;
    default:
        return 1;
    }
}

int32_t runEditorDialog(EditorDialogHost *host, uint32_t id) {
    if (!host || OpenTask())
        return -1;
    std::unique_ptr<ZSEditorDialogBase> d;
    switch (id) {
    case kInsertOtherControlDialog:
        d = std::make_unique<InsertOtherDialog>(host, id);
        break;
    case kGoToDialogDialog:
        d = std::make_unique<GoToDialog>(host, id);
        break;
    case kGridDialog:
        d = std::make_unique<GridDialog>(host, id);
        break;
    case kCustomizeToolBoxDialog:
        d = std::make_unique<CustomizeDialog>(host, id);
        break;
    case kSaveNoticeDialog:
        d = std::make_unique<SaveNoticeDialog>(host, id);
        break;
    case kPasteSpecialDialog:
        d = std::make_unique<PasteSpecialDialog>(host, id);
        break;
    default:
        return -1;
    }
    OpenTask() = d.get();
    Run(host, d.get());
    OpenTask() = nullptr;
    return 0;
}

int32_t showMessage(EditorDialogHost *host, uint8_t type, const char *text, const char *title, uint32_t helpContext) {
    if (!host || OpenMessage())
        return -1;
    MessageDialog box(host, type, text, title, helpContext);
    OpenMessage() = &box;
    Run(host, &box);
    OpenMessage() = nullptr;
    return box.answer();
}

} // namespace zsdo
