// The editor frame and its dialog pages (editor_frame.h).
#include "ide/dialog/frame/editor_frame.h"

#include <algorithm>
#include <cstdlib>

#include "ide/dialog/frame/help.h"
#include "ide/dialog/frame/page_paint.h"
#include "ide/dialog/wide.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace zsdo {

namespace {

constexpr char kExceptionTitle[] = "Dialog Editor IOC Exception";
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

std::string Narrow(const std::u16string &w) {
    std::string out;
    for (char16_t c : w)
        out += static_cast<char>(c < 256 ? c : '?');
    return out;
}

// The commands of the table; true for every id the frame handles.
bool IsEditorCommand(uint16_t id) {
    switch (id) {
    case 7001:
    case 7002:
    case 7004:
    case 7005:
    case 7110:
    case 7201:
    case 7202:
    case 7203:
    case 7204:
    case 7205:
    case 7207:
    case 7301:
    case 7314:
    case 7601:
    case 7603:
    case 7604:
        return true;
    default:
        return (id >= 7101 && id <= 7109) || (id >= 7302 && id <= 7313) || (id >= 7401 && id <= 7425);
    }
}

} // namespace

// ---- Pages ------------------------------------------------------------------------------------

DialogPage::DialogPage(EditorFrame *frame, IPageControl *pages, DialogItem *dialog)
    : IPlainWindow(static_cast<int>(dialog ? dialog->id() : 0), pages, IRectangle{}), frame_(frame), dialog_(dialog) {
    const std::string name = dialog ? Narrow(dialog->name()) : std::string();
    page_id_ = pages->addLastPage(this, name.c_str(), "");
    pages->turnToPage(page_id_);
    popup_ = std::make_unique<PopupMenuHandler>(frame, this, kMenuBackground, frame->languageLibrary());
}

DialogPage::~DialogPage() { popup_.reset(); }

LRESULT DialogPage::processMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle(), &ps);
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
        GridSettings grid;
        frame_->getEditorGrid(&grid);
        grid_painted_ = paintGrid(dc, ps.rcPaint, clientHeight(), grid) != 0;
        EndPaint(handle(), &ps);
        return 0;
    }
    return IPlainWindow::processMessage(message, wParam, lParam);
}

// ---- Events -----------------------------------------------------------------------------------

// The frame's commands, close requests and menus.
class EditorFrame::Events : public IHandler {
  public:
    explicit Events(EditorFrame *frame) : frame_(frame) {}
    bool dispatchHandlerEvent(IEvent &event) override {
        try {
            switch (event.message) {
            case WM_COMMAND:
                if (!frame_->dispatchCommand(static_cast<uint16_t>(LOWORD(event.wParam))))
                    return false;
                event.result = 0;
                return true;
            case WM_SYSCOMMAND:
                if ((event.wParam & 0xFFF0) != SC_CLOSE)
                    return false;
                frame_->closeEditorWindow();
                return true;
            case WM_CLOSE:
                frame_->closeEditorWindow();
                event.result = 0;
                return true;
            case WM_INITMENUPOPUP:
                frame_->ApplyMenuState(HMENU::FromValue(static_cast<uint32_t>(event.wParam)));
                return false;
            default:
                return false;
            }
        } catch (const IException &e) {
            // A class-library failure in a handler ends in a report.
            MessageBoxA(HWND(), e.text(), kExceptionTitle, MB_OK | MB_ICONHAND);
            return true;
        }
    }

  private:
    EditorFrame *frame_;
};

// The page control's turning of pages.
class EditorFrame::PageEvents : public IHandler {
  public:
    explicit PageEvents(EditorFrame *frame) : frame_(frame) {}
    bool dispatchHandlerEvent(IEvent &event) override {
        if (event.message == IWM_PAGE_SELECTED && isEnabled()) {
            disable();
            frame_->PageSelected();
            enable();
        }
        return false;
    }

  private:
    EditorFrame *frame_;
};

// ---- The frame --------------------------------------------------------------------------------

EditorFrame::EditorFrame(DocumentContext *document, HWND owner, const IResourceLibrary &language,
                         const std::string &name, DesignCommands *design, const char *languageCode)
    : IFrameWindow(kEditorFrameId, owner, IRectangle{}, kFrameStyle, 0, ""), document_(document), language_(language),
      name_(name), design_(design), ide_window_(owner) {
    refreshTitle();
    try {
        HICON icon = language_.loadIcon(kFrameIcon);
        SendMessageA(handle(), WM_SETICON, 1, static_cast<LPARAM>(icon.Value()));
    } catch (const IException &) {
    }
    try {
        const std::string face = Text(kFontFaceText);
        const auto points = static_cast<int32_t>(std::strtoul(Text(kFontSizeText).c_str(), nullptr, 10));
        font_ = std::make_unique<IFont>(face.c_str(), points);
        font_->applyTo(handle());
    } catch (const IException &) {
        font_.reset(); // the default font stays
    }
    tool_box_ = std::make_unique<ToolBox>(this, this, language_);
    tool_box_->addStockTools();
    tool_bar_ = createToolBar(this, language_);
    pages_ = std::make_unique<IPageControl>(kPageControlId, this, IRectangle{});
    setClient(pages_.get());
    setHelpLanguage(languageCode);
    try {
        menu_bar_ = std::make_unique<IMenuBar>(language_, kMenuBarResource, this, kFirstPullDownId);
    } catch (const IException &) {
    }
    keys_ = std::make_unique<IAcceleratorHandler>(language_, kAcceleratorResource, this);
    if (document_)
        document_->frame = this;
}

EditorFrame::~EditorFrame() {
    if (events_)
        events_->stopHandlingEventsFor(this);
    if (page_events_)
        page_events_->stopHandlingEventsFor(pages_.get());
    keys_->stopHandlingEventsFor(this);
    position_.stopHandlingEventsFor(this);
    tool_box_popup_.reset();
    tool_bar_popup_.reset();
    page_windows_.clear();
    setClient(nullptr);
    pages_.reset();
    tool_box_.reset();
    tool_bar_.reset();
    menu_bar_.reset();
    if (document_ && document_->frame == this)
        document_->frame = nullptr;
}

std::string EditorFrame::Text(uint32_t id) const {
    try {
        return language_.loadString(id).str();
    } catch (const IException &) {
        return std::string();
    }
}

void EditorFrame::refreshTitle() {
    const std::string title = formatFrameTitle(Text(kFrameTitleText), name_);
    SendMessageA(handle(), WM_SETREDRAW, FALSE, 0);
    SetWindowTextA(handle(), title.c_str());
    SendMessageA(handle(), WM_SETREDRAW, TRUE, 0);
}

EditorSettingsWindow EditorFrame::SettingsWindow() {
    EditorSettingsWindow w;
    w.frame = this;
    w.toolBox = tool_box_.get();
    w.toolBar = tool_bar_.get();
    w.toolBoxLocation = &tool_box_location_;
    w.toolBarLocation = &tool_bar_location_;
    w.pageControlY = pages_ ? pages_->rect().y2 : 0;
    w.document = document_;
    w.showSaveNotice = &show_save_notice_;
    return w;
}

int32_t EditorFrame::setUpEditorWindow() {
    if (!isValid())
        return kEditorNoWindow;
    readFrameSettings(SettingsWindow());
    if (document_) {
        for (DialogItem *d = document_->first_dialog; d; d = d->next())
            showDialogPage(d->id(), false);
    }
    if (pages_->numberOfPages() == 0)
        newDialogPage();
    else if (document_ && document_->first_dialog)
        showDialogPage(document_->first_dialog->id(), true);
    show();
    readPaletteSettings(SettingsWindow());
    if (tool_box_)
        tool_box_->selectTool(-1);
    tool_box_popup_ = std::make_unique<PopupMenuHandler>(this, &tool_box_->bar(), kMenuToolBox, language_);
    if (tool_bar_)
        tool_bar_popup_ = std::make_unique<PopupMenuHandler>(this, tool_bar_.get(), kMenuToolBar, language_);
    events_ = std::make_unique<Events>(this);
    events_->handleEventsFor(this);
    page_events_ = std::make_unique<PageEvents>(this);
    page_events_->handleEventsFor(pages_.get());
    keys_->handleEventsFor(this);
    position_.handleEventsFor(this);
    position_.setWindow(ide_window_.Value());
    return kEditorOk;
}

void EditorFrame::closeEditorWindow() {
    if (closed_)
        return;
    position_.setWindow(0);
    position_.stopHandlingEventsFor(this);
    writeSettings(SettingsWindow());
    if (tool_box_)
        tool_box_->bar().setLocation(IToolBar::hidden);
    if (tool_bar_)
        tool_bar_->setLocation(IToolBar::hidden);
    hide();
    closed_ = true;
    if (document_ && document_->frame == this)
        document_->frame = nullptr;
}

std::vector<DialogPage *> EditorFrame::dialogPages() const {
    std::vector<DialogPage *> out;
    for (uint32_t id = pages_->firstPage(); id; id = pages_->nextPage(id)) {
        for (const auto &p : page_windows_) {
            if (p->pageId() == id)
                out.push_back(p.get());
        }
    }
    return out;
}

DialogPage *EditorFrame::TopPage() const {
    const uint32_t top = pages_->topPage();
    for (const auto &p : page_windows_) {
        if (p->pageId() == top)
            return p.get();
    }
    return nullptr;
}

DialogPage *EditorFrame::findDialogPage(uint32_t id) {
    if (id == kFrontPage)
        return TopPage();
    for (DialogPage *p : dialogPages()) {
        if (p->dialog() && p->dialog()->id() == id) {
            if (pages_->topPage() != p->pageId())
                pages_->turnToPage(p->pageId());
            return p;
        }
    }
    return nullptr;
}

DialogPage *EditorFrame::MakePage(DialogItem *dialog) {
    page_windows_.push_back(std::make_unique<DialogPage>(this, pages_.get(), dialog));
    return page_windows_.back().get();
}

int32_t EditorFrame::showDialogPage(uint32_t id, bool activate) {
    DialogItem *dialog = document_ ? findDialog(document_, id) : nullptr;
    if (!dialog)
        return kEditorNoSuchDialog;
    DialogPage *page = nullptr;
    for (DialogPage *p : dialogPages()) {
        if (p->dialog() == dialog)
            page = p;
    }
    if (!page)
        page = MakePage(dialog);
    if (!page || !page->isValid())
        return kEditorNotCreated;
    if (activate)
        designWindowActivated(dialog, page->handle(), true);
    pages_->turnToPage(page->pageId());
    return kEditorOk;
}

int32_t EditorFrame::newDialogPage() {
    if (!pages_)
        return kEditorNoWindow;
    DialogItem *dialog = document_ ? addDialogByCommand(document_) : nullptr;
    DialogPage *page = dialog ? MakePage(dialog) : nullptr;
    if (!page) {
        pages_->turnToPage(pages_->firstPage());
        return kEditorNotCreated;
    }
    if (design_)
        design_->addDefaultButtons(page);
    return kEditorOk;
}

void EditorFrame::RemovePage(DialogPage *page) {
    pages_->removePage(page->pageId());
    page_windows_.erase(std::remove_if(page_windows_.begin(), page_windows_.end(),
                                       [page](const std::unique_ptr<DialogPage> &p) { return p.get() == page; }),
                        page_windows_.end());
}

void EditorFrame::closeDialogPage() {
    DialogPage *page = TopPage();
    if (!page)
        return;
    if (DialogItem *dialog = page->dialog()) {
        page->forgetDialog();
        deleteDialogByCommand(dialog);
    }
    RemovePage(page);
    if (pages_->numberOfPages() == 0)
        newDialogPage();
}

int32_t EditorFrame::setEditorGrid(const GridSettings *grid) {
    if (!grid || !document_)
        return kEditorBadArgument;
    setGrid(document_, *grid);
    if (DialogPage *page = TopPage())
        page->refresh();
    return kEditorOk;
}

int32_t EditorFrame::getEditorGrid(GridSettings *out) const {
    if (!out)
        return kEditorBadArgument;
    *out = document_ ? document_->grid : GridSettings{};
    return kEditorOk;
}

GridSettings EditorFrame::editorGrid() {
    GridSettings g;
    getEditorGrid(&g);
    return g;
}

int32_t EditorFrame::saveDialogs() { return design_ ? design_->saveDialogs(document_) : -1; }

int32_t EditorFrame::paste(int32_t special) {
    DialogPage *page = TopPage();
    return design_ && page ? design_->paste(page, special) : -1;
}

std::vector<std::string> EditorFrame::pageNames() {
    std::vector<std::string> names;
    for (DialogPage *p : dialogPages())
        names.push_back(pages_->tabText(p->pageId()));
    return names;
}

int32_t EditorFrame::currentPageIndex() {
    const std::vector<DialogPage *> pages = dialogPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->pageId() == pages_->topPage())
            return static_cast<int32_t>(i);
    }
    return -1;
}

void EditorFrame::turnToPage(int32_t index) {
    const std::vector<DialogPage *> pages = dialogPages();
    if (index >= 0 && index < static_cast<int32_t>(pages.size()) && pages[static_cast<size_t>(index)]->dialog())
        findDialogPage(pages[static_cast<size_t>(index)]->dialog()->id());
}

void EditorFrame::insertControl(const ZsClassId &type) {
    DialogPage *page = TopPage();
    if (design_ && page)
        design_->insertControl(page, type);
    if (tool_box_)
        tool_box_->selectTool(-1);
}

void EditorFrame::PageSelected() {
    if (tool_box_)
        tool_box_->selectTool(-1);
    DialogPage *page = TopPage();
    if (page && page->dialog() && !page->initialised()) {
        designWindowActivated(page->dialog(), page->handle(), true);
        page->setInitialised();
    }
}

void EditorFrame::paletteEvent(uint32_t event, int32_t toolId) {
    DialogPage *page = TopPage();
    switch (event) {
    case kToolDoubleClicked:
        if (toolId < kFirstControlToolId)
            return;
        if (design_ && page)
            design_->insertControl(page, tool_box_->currentToolType());
        tool_box_->selectTool(-1);
        if (page)
            page->refresh();
        return;
    case kToolChosen:
        if (design_ && page)
            design_->setEditPointer(page, toolId < kFirstControlToolId ? 1 : 2);
        return;
    case kToolBoxHelp:
        showEditorHelpAt(handle(), Text(kHelpTitleText).c_str(), kHelpContextToolBox);
        return;
    default:
        return;
    }
}

void EditorFrame::ApplyMenuState(HMENU menu) {
    DialogPage *page = TopPage();
    CommandStateInput in;
    in.pages = static_cast<int32_t>(pages_->numberOfPages());
    if (page && page->dialog()) {
        in.hasNext = page->dialog()->next() != nullptr;
        in.hasPrevious = page->dialog()->previous() != nullptr;
    }
    try {
        IClipboard clip(handle());
        in.privateFormat = clip.hasFormat(Module().clipboard_controls) || clip.hasFormat(Module().clipboard_dialog);
        in.bitmapOrText = clip.hasBitmap() || clip.hasText();
    } catch (const IException &) {
        // The clipboard bits stay clear.
    }
    if (design_ && page)
        design_->fillCommandState(page, &in);
    MenuFacts facts;
    facts.hasFile = save_allowed_;
    facts.toolBarShown = tool_bar_ && tool_bar_->isShown();
    facts.toolBoxShown = tool_box_ && tool_box_->bar().isShown();
    facts.dialogName = page && page->dialog() ? Narrow(page->dialog()->name()) : std::string();
    applyCommandState(menu, IPopupMenu::idOfMenu(menu), commandState(in), facts, language_);
}

bool EditorFrame::dispatchCommand(uint16_t id) {
    if (!IsEditorCommand(id))
        return false;
    DialogPage *page = findDialogPage(kFrontPage);
    switch (id) {
    case 7001:
        if (!save_allowed_)
            break;
        if (show_save_notice_)
            runEditorDialog(this, kSaveNoticeDialog);
        else
            saveDialogs();
        break;
    case 7002:
        if (tool_box_)
            tool_box_->selectTool(-1);
        runEditorDialog(this, kCustomizeToolBoxDialog);
        break;
    case 7004:
        runEditorDialog(this, kGridDialog);
        break;
    case 7005:
        closeEditorWindow();
        break;
    case 7106:
        runEditorDialog(this, kPasteSpecialDialog);
        break;
    case 7110:
        closeDialogPage();
        break;
    case 7201:
    case 7202: {
        const uint32_t top = pages_->topPage();
        const uint32_t to = id == 7201 ? pages_->previousPage(top) : pages_->nextPage(top);
        if (to)
            pages_->turnToPage(to);
        break;
    }
    case 7203:
        runEditorDialog(this, kGoToDialogDialog);
        break;
    case 7204:
        togglePalette(tool_bar_.get(), &tool_bar_location_, false, this, pages_->rect().y2);
        break;
    case 7205:
        if (tool_box_)
            togglePalette(&tool_box_->bar(), &tool_box_location_, true, this, pages_->rect().y2);
        break;
    case 7301:
        newDialogPage();
        break;
    case 7314:
        runEditorDialog(this, kInsertOtherControlDialog);
        if (tool_box_)
            tool_box_->selectTool(-1);
        break;
    case 7601:
        // Help on the selection: with nothing selected the editor help at
        // context 1; a selection asks its own help through the design side.
        if (design_ && page && design_->selectionKind(page) != 0)
            design_->pageCommand(page, id);
        else
            showEditorHelpAt(handle(), Text(kHelpTitleText).c_str(), kHelpContextNoSelection);
        break;
    case 7603:
        showEditorHelp(handle(), Text(kHelpTitleText).c_str());
        break;
    case 7604:
        showControlsHelp(handle(), Text(kHelpTitleText).c_str());
        break;
    default:
        if (id >= 7302 && id <= 7313) {
            static const uint32_t kInsertFirstWords[] = {0x291338B4, 0x291338B9, 0x291338C8, 0x291338A0,
                                                         0x291338AF, 0x291338A5, 0x291338AA, 0x291338BE,
                                                         0x291338C3, 0x291338D7, 0x291338CD, 0x291338D2};
            const ZsClassId type{
                kInsertFirstWords[id - 7302], 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};
            insertControl(type);
        } else if (design_ && page) {
            design_->pageCommand(page, id);
        }
        break;
    }
    return true;
}

} // namespace zsdo
