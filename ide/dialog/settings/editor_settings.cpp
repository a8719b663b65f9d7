// The editor's settings (editor_settings.h).
#include "ide/dialog/settings/editor_settings.h"

#include "ide/dialog/guid_text.h"
#include "platform/user/user.h"

namespace zsdo {

namespace {

constexpr const char *kApp = kEditorApplication;
constexpr int32_t kToolBarBelowFrame = -150;
// A GUID text with its braces is 38 characters; shorter lists hold none.
constexpr size_t kShortestGuidList = 36;

int32_t Read(const char *key, int32_t fallback) { return readInteger(kApp, key, fallback); }
void Write(const char *key, int32_t value) { writeInteger(kApp, key, value); }

int32_t ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

} // namespace

IRectangle defaultFrameRectangle() {
    const int32_t w0 = static_cast<int32_t>(ScreenWidth() * 0.5), h0 = static_cast<int32_t>(ScreenHeight() * 0.5);
    const int32_t x = w0 - w0 / 2, y = h0 - h0 / 2;
    return IRectangle{x, y, x + w0, y + h0};
}

IPoint defaultToolBoxPosition(const EditorSettingsWindow &w) {
    const int32_t width = w.frame && w.frame->isValid() ? w.frame->rect().width() : 0;
    return frameToScreen(w.frame, IPoint{width - kToolBoxRightGap, w.pageControlY});
}

IPoint defaultToolBarPosition(const EditorSettingsWindow &w) {
    return frameToScreen(w.frame, IPoint{0, kToolBarBelowFrame});
}

void readFrameSettings(const EditorSettingsWindow &w) {
    const IRectangle d = defaultFrameRectangle();
    const int32_t y = Read("DLGEDy", d.y1), x = Read("DLGEDx", d.x1);
    const int32_t h = Read("DLGEDHeight", d.height()), wd = Read("DLGEDWidth", d.width());
    if (w.frame && w.frame->isValid()) {
        w.frame->moveSizeTo(IRectangle{x, y, x + wd, y + h});
        if (Read("IsMaximized", 0) != 0)
            ShowWindow(w.frame->handle(), SW_SHOWMAXIMIZED);
    }
    if (w.document) {
        GridSettings g = w.document->grid;
        g.shown = Read("ShowGrid", g.shown);
        g.snap = Read("SnapToGrid", g.snap);
        g.horizontal = Read("GridWidth", g.horizontal);
        g.vertical = Read("GridHeight", g.vertical);
        // The spacings outside 60-480 twips are left as they were.
        setGrid(w.document, g);
    }
    const int32_t notice = Read("ShowFileSaveDialog", 1);
    if (w.showSaveNotice)
        *w.showSaveNotice = notice != 0;
}

void readPaletteSettings(const EditorSettingsWindow &w) {
    if (ToolBox *box = w.toolBox) {
        IToolBar &bar = box->bar();
        const int32_t where = Read("ToolBoxPos", IToolBar::floating);
        const IPoint fallback = defaultToolBoxPosition(w);
        bar.setFloatingPosition(IPoint{Read("ToolBoxLeft", fallback.x), Read("ToolBoxTop", fallback.y)});
        if (where >= IToolBar::aboveClient && where <= IToolBar::hidden)
            bar.setLocation(static_cast<IToolBar::Location>(where));
        if (where != IToolBar::hidden && !isUsable(bar)) {
            bar.setFloatingPosition(fallback);
            bar.setLocation(IToolBar::floating);
        }
        std::string text;
        readText(kApp, "ToolBoxGUIDS", std::string(), &text);
        if (text.size() > kShortestGuidList) {
            for (const ZsClassId &g : parseGuidList(text)) {
                if (box->hasType(g) || !registerTypeByGuid(g))
                    continue;
                // With every tool id taken no further tool is added.
                const int32_t id = box->nextFreeToolId();
                if (id == 0)
                    break;
                box->addTool(id, findControlType(g));
            }
        }
        box->selectTool(-1);
        if (w.toolBoxLocation)
            *w.toolBoxLocation = bar.location();
    }
    if (IToolBar *bar = w.toolBar) {
        const int32_t where = Read("ToolBarPos", IToolBar::aboveClient);
        const IPoint fallback = defaultToolBarPosition(w);
        bar->setFloatingPosition(IPoint{Read("ToolBarLeft", fallback.x), Read("ToolBarTop", fallback.y)});
        if (where >= IToolBar::aboveClient && where <= IToolBar::hidden)
            bar->setLocation(static_cast<IToolBar::Location>(where));
        if (where != IToolBar::hidden && !isUsable(*bar)) {
            bar->setFloatingPosition(fallback);
            bar->setLocation(IToolBar::aboveClient);
        }
        if (w.toolBarLocation)
            *w.toolBarLocation = bar->location();
    }
}

void writeSettings(const EditorSettingsWindow &w) {
    const bool visible = w.frame && w.frame->isVisible();
    if (visible) {
        const bool maximized = IsZoomed(w.frame->handle()) != FALSE;
        Write("IsMaximized", maximized ? 1 : 0);
        if (!maximized) {
            const IRectangle r = w.frame->rect();
            Write("DLGEDx", r.x1);
            Write("DLGEDy", r.y1);
            Write("DLGEDWidth", r.width());
            Write("DLGEDHeight", r.height());
        }
        if (ToolBox *box = w.toolBox) {
            std::vector<ZsClassId> stored;
            for (const auto &[key, type] : box->toolTypes()) {
                if (type && !type->stock)
                    stored.push_back(type->guid);
            }
            writeGuidList(kApp, "ToolBoxGUIDS", stored);
            IToolBar &bar = box->bar();
            if (w.toolBoxLocation)
                *w.toolBoxLocation = bar.location();
            Write("ToolBoxPos", bar.location());
            Write("ToolBoxLeft", bar.floatingPosition().x);
            Write("ToolBoxTop", bar.floatingPosition().y);
            Write("ToolBoxCollapsed", bar.isExpanded() ? 0 : 1);
            bar.setLocation(IToolBar::hidden);
        }
        if (IToolBar *bar = w.toolBar) {
            if (w.toolBarLocation)
                *w.toolBarLocation = bar->location();
            Write("ToolBarPos", bar->location());
            Write("ToolBarLeft", bar->floatingPosition().x);
            Write("ToolBarTop", bar->floatingPosition().y);
            bar->setLocation(IToolBar::hidden);
        }
    }
    if (w.document) {
        const GridSettings &g = w.document->grid;
        Write("ShowGrid", g.shown);
        Write("SnapToGrid", g.snap);
        Write("GridWidth", g.horizontal);
        Write("GridHeight", g.vertical);
    }
    if (w.showSaveNotice)
        Write("ShowFileSaveDialog", *w.showSaveNotice ? 1 : 0);
}

} // namespace zsdo
