// Push buttons (with auto-repeat), check boxes, radio buttons bound to menu
// commands, film buttons, and the paint procedures of buttons and selection
// marks.
#include "book/engine/fm_private.h"
#include "book/engine/pump_private.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/profile.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kFilmCells = 15; // normal, pressed, disabled and twelve frames
constexpr uint32_t kFilmFirstFrameCell = 3;
constexpr uint32_t kButtonCells = 3;
constexpr uint32_t kClickWParam = 0, kRepeatWParam = 1, kRepeatEndWParam = 2;

int32_t CALLBACK ClickDownEnable(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

POINT TopLeft(POBJECTDATA d) { return POINT{d->rect.left, d->rect.top}; }

void KillRepeatTimer(HWND window) { PlStopTimer(window, FM_TIMER_REPEAT); }

int32_t CALLBACK KillButtonTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    KillRepeatTimer(block->hwnd);
    return PUMP_CONTINUE;
}

// The repeat timer and the registration that kills it with PE_ENDBUTTON.
bool ArmRepeatTimer(HWND window, uint32_t ms) {
    if (!PlStartTimer(window, FM_TIMER_REPEAT, ms))
        return false;
    if (!FmTransient(window, PE_ENDBUTTON, KillButtonTimer, PE_ENDBUTTON)) {
        KillRepeatTimer(window);
        return false;
    }
    return true;
}

// Ends the button's transient handlers, then shows the pressed button
// pressed or released and tells its handlers; null when none is pressed.
// *shown (if given) receives the button's node.
POBJECTDATA ShowPressed(HWND window, bool pressed, POBJECTTREE *shown = nullptr) {
    if (FmRaise(window, PE_ENDBUTTON) == PUMP_FAILED)
        return nullptr;
    POBJECTTREE node = FmGlobals().pressed;
    POBJECTDATA d = node ? PumpObjectAttributes(node) : nullptr;
    if (!d)
        return nullptr;
    if (shown)
        *shown = node;
    if (pressed)
        d->flags |= FMF_PRESSED;
    else
        d->flags &= ~FMF_PRESSED;
    if (FmRaiseAt(window, pressed ? PE_BUTTONPRESSED : PE_BUTTONRELEASED, TopLeft(d), nullptr) == PUMP_FAILED)
        FmReport(window);
    PumpObjectFastSelect(window, node, FM_CHANGE_PRESS);
    return d;
}

int32_t CALLBACK ClickUpDisable(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!ShowPressed(window, false))
        return PUMP_FAILED;
    return FmTransient(window, PE_BUTTONREENTER, ClickDownEnable, PE_ENDBUTTON) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Click(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    if (ClickUpDisable(block, data) == PUMP_FAILED)
        return PUMP_FAILED;
    if (FmRaiseAt(window, PE_CLICK, FmGlobals().click, nullptr, kClickWParam) == PUMP_FAILED)
        FmReport(window);
    return PUMP_CONTINUE;
}

int32_t CALLBACK ClickRepeatClick(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam != FM_TIMER_REPEAT) {
        block->callDefault = 1;
        return PUMP_CONTINUE;
    }
    POBJECTTREE node = FmGlobals().pressed;
    if (!node)
        return PUMP_FAILED;
    return PumpPerformObjectEvent(block->hwnd, PE_CLICK, kRepeatWParam, 0, node, nullptr) == PUMP_FAILED
               ? PUMP_FAILED
               : PUMP_CONTINUE;
}

int32_t CALLBACK ClickRepeatEnd(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    if (ClickUpDisable(block, data) == PUMP_FAILED)
        return PUMP_FAILED;
    if (FmRaiseAt(window, PE_CLICK, FmGlobals().click, nullptr, kRepeatEndWParam) == PUMP_FAILED)
        FmReport(window);
    return PUMP_CONTINUE;
}

int32_t CALLBACK ClickDelayOver(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->wParam != FM_TIMER_REPEAT) {
        block->callDefault = 1;
        return PUMP_CONTINUE;
    }
    HWND window = block->hwnd;
    STATICEVENTDATA ctx = *data;
    if (FmRaise(window, PE_ENDBUTTON) == PUMP_FAILED)
        return PUMP_FAILED;
    if (!ArmRepeatTimer(window, FM_REPEAT_NEXT_MS))
        return PUMP_FAILED;
    if (!FmTransient(window, PE_BUTTONLEAVE, ClickUpDisable, PE_ENDBUTTON, &ctx) ||
        !FmTransient(window, PE_LBUTTONUP, ClickRepeatEnd, PE_ENDBUTTON, &ctx) ||
        !FmTransient(window, WM_TIMER, ClickRepeatClick, PE_ENDBUTTON, &ctx))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK ClickDownEnable(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    POBJECTTREE node = nullptr;
    POBJECTDATA d = ShowPressed(window, true, &node);
    if (!d)
        return PUMP_FAILED;
    if (!FmTransient(window, PE_BUTTONLEAVE, ClickUpDisable, PE_ENDBUTTON) ||
        !FmTransient(window, PE_LBUTTONUP, Click, PE_ENDBUTTON))
        return PUMP_FAILED;
    if (d->flags & FMF_REPEAT) {
        STATICEVENTDATA ctx{};
        ctx.word2 = reinterpret_cast<uintptr_t>(node);
        if (!ArmRepeatTimer(window, FM_REPEAT_FIRST_MS) ||
            !FmTransient(window, WM_TIMER, ClickDelayOver, PE_ENDBUTTON, &ctx))
            return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK MouseDownMoveClick(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    POBJECTTREE node = FmGlobals().pressed;
    RECT visible{};
    if (!node || !PumpGetLargestBoundingRect(window, node, &visible))
        return PUMP_FAILED;
    POINT pt{block->x, block->y};
    if (!FmInside(visible, pt.x, pt.y))
        return FmRaise(window, PE_BUTTONLEAVE) == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
    if (FmRaise(window, PE_BUTTONREENTER) == PUMP_FAILED)
        return PUMP_FAILED;
    POBJECTDATA d = PumpObjectAttributes(node);
    if (d && d->dwClass != FM_CLASS_DRAGGERBUTTON) {
        EVENTPARMBLOCK query{};
        if (FmRaiseAt(window, PE_QUERYCURSOR, pt, &query) == PUMP_FAILED)
            FmReport(window);
        else if (query.result)
            SetCursor(HCURSOR::FromValue(static_cast<uint32_t>(query.result)));
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK ButtonMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (FmRaise(window, PE_ENDBUTTON) == PUMP_FAILED)
        return PUMP_FAILED;
    return FmTransient(window, PE_LBUTTONDOWN, FmButtonMouseDown, PE_LBUTTONDOWN) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK DoubleToSingleClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    POINT pt{block->x, block->y};
    return PumpRaiseObjectEvent(block->hwnd, PE_LBUTTONDOWN, block->wParam, block->lParam, &pt, nullptr) == PUMP_FAILED
               ? PUMP_FAILED
               : PUMP_HANDLED;
}

int32_t CALLBACK ButtonQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (data && !(data->flags & (FMF_DISABLED | OBJ_HIDDEN | OBJ_NOHIT)) && FmGlobals().hand)
        block->result = static_cast<LRESULT>(FmGlobals().hand.Value());
    return PUMP_CONTINUE;
}

// ---- Command buttons, radio buttons and menu items ------------------------------

void CheckMenuOf(HWND window, POBJECTDATA d) {
    if (!(d->flags & FMF_COMMAND))
        return;
    HMENU menu = GetMenu(window);
    if (menu && GetMenuState(menu, d->id, MF_BYCOMMAND) != static_cast<UINT>(-1))
        CheckMenuItem(menu, d->id, MF_BYCOMMAND | ((d->flags & FMF_CHECKED) ? MF_CHECKED : MF_UNCHECKED));
}

int32_t CALLBACK RadioClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    HWND window = block->hwnd;
    if (!data)
        return PUMP_FAILED;
    POBJECTTREE parent = PumpGetObjectParent(window, node);
    for (POBJECTTREE s = parent ? PumpGetObject(window, parent, PUMP_REL_FIRSTCHILD) : node; s;
         s = PumpGetObject(window, s, PUMP_REL_NEXT)) {
        POBJECTDATA sd = PumpObjectAttributes(s);
        if (!sd)
            return PUMP_FAILED;
        if (sd->flags & FMF_CHECKED) {
            sd->flags &= ~FMF_CHECKED;
            if (!PumpObjectFastSelect(window, s, FM_CHANGE_RADIO))
                return PUMP_FAILED;
            CheckMenuOf(window, sd);
            break;
        }
        if (!parent)
            break;
    }
    data->flags |= FMF_CHECKED;
    if (!PumpObjectFastSelect(window, node, FM_CHANGE_RADIO))
        return PUMP_FAILED;
    CheckMenuOf(window, data);
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnEnableCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->wParam == data->word3) {
        auto node = reinterpret_cast<POBJECTTREE>(data->word2);
        if (POBJECTDATA d = PumpObjectAttributes(node)) {
            d->flags &= ~FMF_DISABLED;
            PumpInvalidateObject(block->hwnd, node);
        }
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnDisableCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->wParam == data->word3) {
        auto node = reinterpret_cast<POBJECTTREE>(data->word2);
        if (POBJECTDATA d = PumpObjectAttributes(node)) {
            d->flags |= FMF_DISABLED;
            PumpInvalidateObject(block->hwnd, node);
        }
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnCommandButtonCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto node = reinterpret_cast<POBJECTTREE>(data->word2);
    POBJECTDATA d = PumpObjectAttributes(node);
    if (d && d->dwClass == FM_CLASS_RADIO && !(d->flags & FMF_CHECKED))
        return RadioClick(block, node, d);
    return PUMP_CONTINUE;
}

int32_t CALLBACK HandleEnableCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (HMENU menu = GetMenu(block->hwnd))
        EnableMenuItem(menu, static_cast<UINT>(block->wParam), MF_BYCOMMAND | MF_ENABLED);
    return PUMP_CONTINUE;
}

int32_t CALLBACK HandleDisableCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (HMENU menu = GetMenu(block->hwnd))
        EnableMenuItem(menu, static_cast<UINT>(block->wParam), MF_BYCOMMAND | MF_GRAYED);
    return PUMP_CONTINUE;
}

int32_t CALLBACK HandleQueryCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    UINT command = static_cast<UINT>(block->wParam);
    UINT state = PumpIsCommandEnabled(window, command) ? MF_ENABLED : MF_GRAYED;
    HMENU menu = GetMenu(window);
    if (!menu || EnableMenuItem(menu, command, MF_BYCOMMAND | state) == -1)
        return PlReportError(PUMP_ERR_NO_DC, "menu item");
    return PUMP_CONTINUE;
}

// Removes what the creation of a command button registered.
void DropCommandRegs(HWND window, POBJECTDATA d) {
    PFMCOMMANDREGS regs = FmCommandRegs(d);
    if (!regs)
        return;
    if (regs->command)
        PumpRemoveCommandEvent(window, d->id, regs->command);
    if (regs->enable)
        PumpRemoveEventEvent(window, PE_ENABLECOMMAND, regs->enable);
    if (regs->disable)
        PumpRemoveEventEvent(window, PE_DISABLECOMMAND, regs->disable);
    std::free(regs);
    FmSetCommandRegs(d, nullptr);
}

bool CreateCommandButton(HWND window, POBJECTTREE node, POBJECTDATA d) {
    auto *regs = static_cast<PFMCOMMANDREGS>(std::calloc(1, sizeof(FMCOMMANDREGS)));
    if (!regs) {
        PlReportError(PUMP_ERR_NO_MEMORY, static_cast<uint32_t>(sizeof(FMCOMMANDREGS)));
        return false;
    }
    FmSetCommandRegs(d, regs);
    STATICEVENTDATA ctx{};
    ctx.word2 = reinterpret_cast<uintptr_t>(node);
    ctx.word3 = d->id;
    regs->enable = PumpAddEventEvent(window, PE_ENABLECOMMAND, PUMP_POS_END, &ctx, OnEnableCommand, nullptr);
    regs->disable = regs->enable
                        ? PumpAddEventEvent(window, PE_DISABLECOMMAND, PUMP_POS_END, &ctx, OnDisableCommand, nullptr)
                        : nullptr;
    if (!regs->disable)
        return false;
    if (PumpIsCommandEnabled(window, d->id))
        d->flags &= ~FMF_DISABLED;
    else
        d->flags |= FMF_DISABLED;
    if (!PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, PE_CLICK, PumpFMCommandButtonClick))
        return false;
    if (d->dwClass != FM_CLASS_RADIO)
        return true;
    HMENU menu = GetMenu(window);
    if (!menu) {
        PlReportError(PUMP_ERR_NO_DC, "window menu");
        return false;
    }
    CheckMenuOf(window, d);
    regs->command = PumpAddCommandEvent(window, d->id, PUMP_POS_END, &ctx, OnCommandButtonCommand, nullptr);
    return regs->command != nullptr;
}

int32_t CALLBACK FilmButton(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

bool CreateFilm(HWND window, POBJECTTREE node, POBJECTDATA d) {
    auto *film = static_cast<PFMFILM>(std::calloc(1, sizeof(FMFILM)));
    if (!film) {
        PlReportError(PUMP_ERR_NO_MEMORY, static_cast<uint32_t>(sizeof(FMFILM)));
        return false;
    }
    STATICEVENTDATA ctx{};
    ctx.word2 = reinterpret_cast<uintptr_t>(node);
    film->tick = PumpAddEventEvent(window, PE_FILMTICK, PUMP_POS_END, &ctx, FilmButton, nullptr);
    if (!film->tick) {
        std::free(film);
        return false;
    }
    FmSetFilm(d, film);
    return true;
}

int32_t CALLBACK ButtonCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA d) {
    HWND window = block->hwnd;
    if (!d)
        return PUMP_FAILED;
    if ((d->flags & FMF_COMMAND) && !CreateCommandButton(window, node, d)) {
        DropCommandRegs(window, d);
        return PUMP_FAILED;
    }
    if ((d->dwClass == FM_CLASS_FILMBUTTON || d->dwClass == FM_CLASS_FILMONCE) && !CreateFilm(window, node, d)) {
        DropCommandRegs(window, d);
        return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK FilmButtonPurge(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA d) {
    if (!d)
        return PUMP_CONTINUE;
    PFMFILM film = FmFilm(d);
    BOOL ok = film ? PumpRemoveEventEvent(block->hwnd, PE_FILMTICK, film->tick) : TRUE;
    std::free(film);
    FmSetFilm(d, nullptr);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

// ---- Film buttons -------------------------------------------------------------

int32_t CALLBACK ButtonFilm(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam != FM_TIMER_FILM) {
        block->callDefault = 1;
        return PUMP_CONTINUE;
    }
    return FmRaise(block->hwnd, PE_FILMTICK) == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
}

// The timer may have gone with its window already: nothing to fail on.
BOOL CALLBACK ButtonFilmKill(HWND window, PSTATICEVENTDATA) {
    PlStopTimer(window, FM_TIMER_FILM);
    return TRUE;
}

int32_t CALLBACK FilmButton(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto node = reinterpret_cast<POBJECTTREE>(data->word2);
    POBJECTDATA d = node ? PumpObjectAttributes(node) : nullptr;
    PFMFILM film = d ? FmFilm(d) : nullptr;
    if (!film)
        return PUMP_FAILED;
    uint32_t now = d->flags, before = film->lastFlags;
    bool repaint = false;
    if ((now & FMF_CHECKED) && (before & FMF_CHECKED)) {
        film->elapsed += FM_FILM_TICK_MS;
        if (film->frame + 1 < FM_FILM_FRAMES) {
            ++film->frame;
            repaint = true;
        }
        if (film->elapsed > FM_FILM_HOLD_MS) {
            if (d->dwClass == FM_CLASS_FILMONCE) {
                if (now & FMF_FILMDONE) {
                    // finished: keeps its last frame until its owner clears the mark
                } else if (before & FMF_FILMDONE) {
                    film->elapsed = 0;
                    film->frame = 0;
                    repaint = true;
                } else {
                    d->flags |= FMF_FILMDONE;
                    repaint = true;
                }
            } else {
                film->elapsed = 0;
                film->frame = 0;
                repaint = true;
            }
        }
    } else if (now & FMF_CHECKED) {
        film->elapsed = 0;
        film->frame = 0;
        repaint = true;
    } else if (before & FMF_CHECKED) {
        repaint = true;
    }
    if (repaint)
        InvalidateRect(block->hwnd, &d->rect, FALSE);
    film->lastFlags = d->flags;
    return PUMP_CONTINUE;
}

// ---- Painting -------------------------------------------------------------------

// Cell column and row offset of a button's state, after its class.
void CellOf(const OBJECTDATA *d, const BITMAP &bm, int32_t *x, int32_t *y) {
    int32_t width = 0, row = 0, column = 0;
    bool pressed = d->flags & FMF_PRESSED, disabled = d->flags & FMF_DISABLED, checked = d->flags & FMF_CHECKED;
    switch (d->dwClass) {
    case FM_CLASS_BUTTON:
    case FM_CLASS_DRAGGYBUTTON:
        width = bm.bmWidth / static_cast<int32_t>(kButtonCells);
        column = disabled ? 2 : pressed ? 1 : 0;
        row = checked ? bm.bmHeight : 0;
        break;
    case FM_CLASS_DRAGGER:
    case FM_CLASS_DRAGGERBUTTON:
        width = bm.bmWidth / static_cast<int32_t>(kButtonCells);
        column = (pressed ? 1 : 0) + (disabled ? 2 : 0);
        row = checked ? bm.bmHeight : 0;
        break;
    case FM_CLASS_CHECKBOX:
    case FM_CLASS_RADIO:
        width = bm.bmWidth / static_cast<int32_t>(kButtonCells);
        column = (pressed ? 1 : 0) + (disabled ? 2 : 0);
        row = checked ? bm.bmHeight / 2 : 0;
        break;
    case FM_CLASS_FILMBUTTON:
    case FM_CLASS_FILMONCE: {
        width = bm.bmWidth / static_cast<int32_t>(kFilmCells);
        PFMFILM film = FmFilm(d);
        column = disabled  ? 2
                 : pressed ? 1
                 : checked ? static_cast<int32_t>(kFilmFirstFrameCell + (film ? film->frame : 0))
                           : 0;
        break;
    }
    default:
        break;
    }
    *x = FmCellX(d) + column * width;
    *y = FmCellY(d) + row;
}

uintptr_t PaintCell(HDC dc, POBJECTDATA d, bool film) {
    HDC mem = CreateCompatibleDC(dc);
    if (!mem)
        return static_cast<uintptr_t>(PlReportError(PUMP_ERR_NO_DC, "memory context"));
    HBITMAP bitmap = FmBitmap(d);
    BITMAP bm{};
    GetObjectA(bitmap, sizeof bm, &bm);
    HGDIOBJ old = SelectObject(mem, bitmap);
    if (!old) {
        DeleteDC(mem);
        return static_cast<uintptr_t>(PlReportError(PUMP_ERR_DEVICE, "bitmap"));
    }
    int32_t sx = 0, sy = 0;
    CellOf(d, bm, &sx, &sy);
    uint32_t rop = film || !FmRop(d) ? SRCCOPY : FmRop(d);
    BitBlt(dc, d->rect.left, d->rect.top, d->rect.right - d->rect.left, d->rect.bottom - d->rect.top, mem, sx, sy, rop);
    SelectObject(mem, old);
    DeleteDC(mem);
    return 1;
}

} // namespace

BOOL FmInstallButtons(HWND window, uint32_t flags) {
    if (!FmTransient(window, PE_LBUTTONDOWN, FmButtonMouseDown, PE_LBUTTONDOWN))
        return FALSE;
    struct ClassHandler {
        uint32_t cls, event;
        PUMPOBJEVENTPROC handler;
    };
    const ClassHandler buttons[] = {
        {FM_CLASS_BUTTON, PE_BUTTONHITTEST, PumpFMObjectReturnStopChain},
        {FM_CLASS_BUTTON, PE_OBJECTPURGE, PumpFMButtonPurge},
        {FM_CLASS_BUTTON, PE_OBJECTCREATED, ButtonCreate},
        {FM_CLASS_BUTTON, WM_LBUTTONDBLCLK, DoubleToSingleClick},
    };
    for (const ClassHandler &c : buttons)
        if (!PumpAddObjectClassEvent(window, c.cls, PUMP_POS_END, c.event, c.handler))
            return FALSE;
    if ((flags & FM_BUTTONCURSOR) &&
        !PumpAddObjectClassEvent(window, FM_CLASS_BUTTON, PUMP_POS_END, PE_QUERYCURSOR, ButtonQueryCursor))
        return FALSE;
    if (!PumpDeriveClass(window, FM_CLASS_BUTTON, FM_CLASS_FILMBUTTON) ||
        !PumpAddObjectClassEvent(window, FM_CLASS_FILMBUTTON, PUMP_POS_END, PE_OBJECTPURGE, FilmButtonPurge) ||
        !PumpDeriveClass(window, FM_CLASS_FILMBUTTON, FM_CLASS_FILMONCE) ||
        !PumpDeriveClass(window, FM_CLASS_BUTTON, FM_CLASS_CHECKBOX) ||
        !PumpDeriveClass(window, FM_CLASS_BUTTON, FM_CLASS_RADIO) ||
        !PumpAddObjectClassEvent(window, FM_CLASS_RADIO, PUMP_POS_END, PE_CLICK, RadioClick))
        return FALSE;
    if (!PlStartTimer(window, FM_TIMER_FILM, FM_FILM_TICK_MS))
        return FALSE;
    if (!PumpAddEventEvent(window, WM_TIMER, PUMP_POS_FRONT, nullptr, ButtonFilm, ButtonFilmKill)) {
        PlStopTimer(window, FM_TIMER_FILM);
        return FALSE;
    }
    return PumpDeriveClass(window, FM_CLASS_BUTTON, FM_CLASS_DRAGGYBUTTON) &&
           FmTransient(window, PE_LBUTTONDOWN, FmDraggyMouseDown, PE_LBUTTONDOWN) &&
           PumpAddObjectClassEvent(window, FM_CLASS_DRAGGYBUTTON, PUMP_POS_END, PE_DRAGGYHITTEST, PumpFMObjectReturn);
}

BOOL FmInstallCommands(HWND window) {
    return PumpAddEventEvent(window, PE_ENABLECOMMAND, PUMP_POS_END, nullptr, HandleEnableCommand, nullptr) &&
           PumpAddEventEvent(window, PE_DISABLECOMMAND, PUMP_POS_END, nullptr, HandleDisableCommand, nullptr) &&
           PumpAddEventEvent(window, PE_QUERYCOMMAND, PUMP_POS_END, nullptr, HandleQueryCommand, nullptr);
}

int32_t CALLBACK FmButtonMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!FmTransient(window, PE_LBUTTONUP, ButtonMouseUp, PE_LBUTTONUP))
        return PUMP_FAILED;
    if (block->result)
        return PUMP_CONTINUE;
    POINT pt{block->x, block->y};
    EVENTPARMBLOCK hit{};
    if (FmRaiseAt(window, PE_BUTTONHITTEST, pt, &hit) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    if (!hit.result)
        return PUMP_CONTINUE;
    FmState &st = FmGlobals();
    st.pressed = reinterpret_cast<POBJECTTREE>(hit.result);
    st.click = pt;
    POBJECTDATA d = PumpObjectAttributes(st.pressed);
    if (!d)
        return PUMP_FAILED;
    if ((d->flags & FMF_DISABLED) || (d->dwClass == FM_CLASS_RADIO && (d->flags & FMF_CHECKED)))
        return PUMP_CONTINUE;
    if (ClickDownEnable(block, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    return FmTransient(window, PE_MOUSEMOVE, MouseDownMoveClick, PE_LBUTTONUP) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK PumpFMButtonPurge(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA d) {
    if (!d)
        return PUMP_CONTINUE;
    HBITMAP bitmap = FmBitmap(d);
    if (bitmap && !(d->flags & FMF_SHAREDBITMAP))
        DeleteObject(bitmap);
    FmSetBitmap(d, HBITMAP());
    if (d->flags & FMF_COMMAND)
        DropCommandRegs(block->hwnd, d);
    return PUMP_CONTINUE;
}

int32_t CALLBACK PumpFMCommandButtonClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA d) {
    if (!d)
        return PUMP_FAILED;
    return PumpRaiseObjectEvent(block->hwnd, WM_COMMAND, d->id, 0, nullptr, nullptr) == PUMP_FAILED ? PUMP_FAILED
                                                                                                    : PUMP_CONTINUE;
}

uintptr_t CALLBACK PumpFMButtonFastPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA d, uint32_t) {
    return d ? PaintCell(dc, d, false) : 0;
}

uintptr_t CALLBACK PumpFMFilmButtonFastPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA d, uint32_t) {
    return d ? PaintCell(dc, d, true) : 0;
}

uintptr_t CALLBACK PumpFMFastSelectPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA d, uint32_t change) {
    if (!d)
        return 0;
    FmState &st = FmGlobals();
    if (!st.invertRead) {
        st.invertOnSelection = static_cast<int32_t>(GetProfileIntA("Defensive", "InvertOnSelection", 0));
        st.invertRead = 1;
    }
    const RECT &r = d->rect;
    auto focus = [&] { DrawFocusRect(dc, &r); };
    auto select = [&] { PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT); };
    bool focused = d->flags & FMF_FOCUSED, selected = d->flags & FMF_SELECTED;
    if (st.invertOnSelection) {
        if (change == 0) {
            if (focused)
                focus();
            if (selected)
                select();
        } else {
            if (change & FMF_FOCUSED)
                focus();
            if (change & FMF_SELECTED)
                select();
        }
    } else if (change == 0) {
        if (focused)
            focus();
        else if (selected)
            select();
    } else if (change & FMF_FOCUSED) {
        focus();
        if (selected)
            select();
    } else if ((change & FMF_SELECTED) && !focused) {
        select();
    }
    return 1;
}
