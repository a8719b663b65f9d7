// The library's 41 classes (and the metaclasses and parents made with
// them): each created once by its <Class>NewClass with its parents,
// metaclass and methods.
#include "ide/controls/classes.h"

#include <string>

#include "ide/controls/buttons.h"
#include "ide/controls/combo_box.h"
#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "ide/controls/frame.h"
#include "ide/controls/image.h"
#include "ide/controls/labels.h"
#include "ide/controls/list_box.h"
#include "ide/controls/numeric.h"
#include "ide/controls/object.h"
#include "ide/controls/std_picture.h"
#include "ide/controls/stock_font.h"
#include "ide/controls/stream.h"
#include "ide/controls/text_box.h"
#include "ide/controls/wrapper.h"
#include "outside/zvsomo10/zvsomo10.h"

namespace zorva {

namespace {

SOMObject *NewPlain() { return new SOMObject; }

// A metaclass M_<name> whose parent is parent_meta (SOMClass when null).
SOMClass *Meta(const char *name, SOMClass *parent_meta) {
    std::string meta = std::string("M_") + name;
    SomClassSpec spec{meta.c_str(), 1, 0, {parent_meta ? parent_meta : SOMClassClass()}, nullptr, nullptr, nullptr};
    return somBuildClass(spec);
}

SOMClass *Build(const char *name, int32_t major, int32_t minor, std::vector<SOMClass *> parents, SOMClass *meta,
                SOMObject *(*factory)(), void (*init)(SOMClass *)) {
    SomClassSpec spec{name, major, minor, std::move(parents), meta, factory, init};
    return somBuildClass(spec);
}

SOMClass *Listener(const char *name, int32_t major, int32_t minor, void (*init)(SOMClass *),
                   SOMClass *parent = nullptr) {
    return Build(name, major, minor, {parent ? parent : ZSEventListenerNewClass(1, 0)}, nullptr, nullptr, init);
}

// M_ZorvaControl, with its path binding and class icon.
SOMClass *ControlMeta() {
    SomClassSpec spec{"M_ZorvaControl", 1, 0, {SOMClassClass()}, nullptr, nullptr, &AddControlMetaMethods};
    return somBuildClass(spec);
}

// A stock control kind: parent, metaclass under M_ZorvaControl.
SOMClass *Control(const char *name, int32_t major, int32_t minor, std::vector<SOMClass *> parents,
                  void (*init)(SOMClass *) = nullptr, SOMObject *(*factory)() = &NewControlObject) {
    SOMClass *control_meta = ControlMeta();
    SOMClass *cls = Build(name, major, minor, std::move(parents), Meta(name, control_meta), factory, init);
    TraceMetaclass(cls, "somDefaultInit", __LINE__);
    return cls;
}

void AnswerFalse(SOMObject *, Environment *, SomArgReader &, void *result) {
    if (result)
        *static_cast<uint8_t *>(result) = 0;
}

// Controls that never take the focus from the keyboard.
void InitNoInput(SOMClass *c) { c->AddMethod("isInput", &AnswerFalse, TC_boolean_rec, {}); }

SOMClass *DialogMeta() {
    SomClassSpec spec{"M_ZorvaDialog", 1, 0, {SOMClassClass()}, nullptr, nullptr, &AddDialogMetaMethods};
    return somBuildClass(spec);
}

#define ZORVA_INIT(name, body)                                                                                         \
    void name(SOMClass *c) { body; }

ZORVA_INIT(InitStream, AddStreamMethods(c))
ZORVA_INIT(InitPersist, AddPersistMethods(c))
ZORVA_INIT(InitBase, AddBaseObjectMethods(c))
ZORVA_INIT(InitControl, AddControlMethods(c); AddControlRecordMethods(c); AddControlSiteMethods(c))
ZORVA_INIT(InitDialog, AddDialogMethods(c))
ZORVA_INIT(InitControls, AddControlsMethods(c))
ZORVA_INIT(InitFont, AddStockFontMethods(c))
ZORVA_INIT(InitClickEvent, AddEventSourceMethods(c, "Click"))
ZORVA_INIT(InitFocusEvent, AddEventSourceMethods(c, "Focus"))
ZORVA_INIT(InitKeyboardEvent, AddEventSourceMethods(c, "Keyboard"))
ZORVA_INIT(InitMouseEvent, AddEventSourceMethods(c, "Mouse"))
ZORVA_INIT(InitEditEvent, AddEventSourceMethods(c, "Edit"))
ZORVA_INIT(InitDialogListener, AddListenerMethods(c, "Dialog"))
ZORVA_INIT(InitFocusListener, AddListenerMethods(c, "Focus"))
ZORVA_INIT(InitEditListener, AddListenerMethods(c, "Edit"))
ZORVA_INIT(InitMouseListener, AddListenerMethods(c, "Mouse"))
ZORVA_INIT(InitClickListener, AddListenerMethods(c, "Click"))
ZORVA_INIT(InitDClickListener, AddListenerMethods(c, "DClick"))
ZORVA_INIT(InitKeyboardListener, AddListenerMethods(c, "Keyboard"))
ZORVA_INIT(InitSpinListener, AddListenerMethods(c, "Spin"))
ZORVA_INIT(InitSliderListener, AddListenerMethods(c, "Slider"))
ZORVA_INIT(InitDropDownListener, AddListenerMethods(c, "DropDown"))
ZORVA_INIT(InitBaseListener, AddListenerMethods(c, "Base"))
ZORVA_INIT(InitButtonListener, AddListenerMethods(c, "Button"))
ZORVA_INIT(InitButton, AddEventSourceMethods(c, "Button"); AddButtonMethods(c))
ZORVA_INIT(InitCommandButton, AddCommandButtonMethods(c))
ZORVA_INIT(InitOptionButton, AddOptionButtonMethods(c))
ZORVA_INIT(InitCheckBox, AddCheckBoxMethods(c))
ZORVA_INIT(InitLabel, InitNoInput(c); AddLabelMethods(c))
ZORVA_INIT(InitListboxListener, AddListenerMethods(c, "Listbox"))
ZORVA_INIT(InitListBox, AddEventSourceMethods(c, "Listbox"); AddListBoxMethods(c))
ZORVA_INIT(InitTextBox, AddTextBoxMethods(c))
ZORVA_INIT(InitProgressBar, InitNoInput(c); AddProgressBarMethods(c))
ZORVA_INIT(InitWrapper, AddWrapperMethods(c))
ZORVA_INIT(InitFrame, InitNoInput(c); AddFrameMethods(c))
ZORVA_INIT(InitImage, InitNoInput(c); AddImageMethods(c))
ZORVA_INIT(InitStdPicture, AddStdPictureMethods(c))
ZORVA_INIT(InitSlider, AddSliderMethods(c))
ZORVA_INIT(InitSpinButton, InitNoInput(c); AddSpinButtonMethods(c))
ZORVA_INIT(InitComboBox, AddEventSourceMethods(c, "DropDown"); AddComboBoxMethods(c))

SOMClass *QPaneClient() { return Build("ZorvaQPaneClient", 1, 0, {SOMObjectClass()}, nullptr, &NewPlain, nullptr); }

SOMClass *DClickListener() { return Listener("ZorvaDClickListener", 1, 0, &InitDClickListener); }

} // namespace

SOMClass *CreateAllClasses() {
    SOMClass *last = nullptr;
#define ZORVA_CREATE(name) last = name##NewClass(0, 0);
    // Each class keeps the version its creation function gives it: the
    // versions passed here only matter for a class not made yet, and every
    // creation function names its own.
    ZORVA_CLASS_LIST(ZORVA_CREATE)
#undef ZORVA_CREATE
    return last;
}

} // namespace zorva

using namespace zorva;

// Classes keep the version of the table of SOMInitModule whatever the
// caller passes: the first call builds the class, and every caller (the
// script-class registration asks with 0.8 and 0.0) must get the same one.
#define ZORVA_NEW_CLASS(name, major, minor, ...)                                                                       \
    KST_API SOMClass *name##NewClass(int32_t, int32_t) {                                                               \
        static SOMClass *cls = [] { return __VA_ARGS__; }();                                                           \
        return cls;                                                                                                    \
    }                                                                                                                  \
    static_assert(major >= 0 && minor >= 0, "")

ZORVA_NEW_CLASS(StdPicture, 1, 0,
                Build("StdPicture", 1, 0, {SOMObjectClass()}, nullptr, &NewStdPictureObject, &InitStdPicture));
ZORVA_NEW_CLASS(ZorvaStream, 1, 0,
                Build("ZorvaStream", 1, 0, {SOMObjectClass()}, nullptr, &NewStreamObject, &InitStream));
ZORVA_NEW_CLASS(ZorvaPersistStorage, 1, 0,
                Build("ZorvaPersistStorage", 1, 0, {SOMObjectClass()}, nullptr, &NewPlain, &InitPersist));
ZORVA_NEW_CLASS(StdFont, 1, 0,
                Build("StdFont", 1, 0, {ZorvaPersistStorageNewClass(1, 0)}, nullptr, &NewStdFontObject, &InitFont));
ZORVA_NEW_CLASS(ZorvaQPaneConnection, 1, 0,
                Build("ZorvaQPaneConnection", 1, 0, {SOMObjectClass()}, nullptr, &NewPlain, nullptr));
ZORVA_NEW_CLASS(ZorvaQPaneSite, 1, 0, Build("ZorvaQPaneSite", 1, 0, {QPaneClient()}, nullptr, &NewPlain, nullptr));
ZORVA_NEW_CLASS(ZorvaBaseObject, 0, 8,
                Build("ZorvaBaseObject", 0, 8, {ZorvaPersistStorageNewClass(1, 0), ZorvaQPaneSiteNewClass(1, 0)},
                      nullptr, &NewZorvaObject, &InitBase));
ZORVA_NEW_CLASS(ZorvaFocusEvent, 1, 0,
                Build("ZorvaFocusEvent", 1, 0, {SOMObjectClass()}, nullptr, &NewZorvaObject, &InitFocusEvent));
ZORVA_NEW_CLASS(ZorvaClickEvent, 1, 0,
                Build("ZorvaClickEvent", 1, 0, {SOMObjectClass()}, nullptr, &NewZorvaObject, &InitClickEvent));
ZORVA_NEW_CLASS(ZorvaMouseEvent, 1, 0,
                Build("ZorvaMouseEvent", 1, 0, {SOMObjectClass()}, nullptr, &NewZorvaObject, &InitMouseEvent));
ZORVA_NEW_CLASS(ZorvaKeyboardEvent, 1, 0,
                Build("ZorvaKeyboardEvent", 1, 0, {SOMObjectClass()}, nullptr, &NewZorvaObject, &InitKeyboardEvent));
ZORVA_NEW_CLASS(ZorvaEditEvent, 1, 0,
                Build("ZorvaEditEvent", 1, 0, {SOMObjectClass()}, nullptr, &NewZorvaObject, &InitEditEvent));
ZORVA_NEW_CLASS(ZorvaControl, 0, 8,
                Build("ZorvaControl", 0, 8,
                      {ZorvaBaseObjectNewClass(0, 8), ZorvaClickEventNewClass(1, 0), ZorvaFocusEventNewClass(1, 0),
                       ZorvaKeyboardEventNewClass(1, 0), ZorvaMouseEventNewClass(1, 0)},
                      ControlMeta(), &NewControlObject, &InitControl));
ZORVA_NEW_CLASS(ZorvaControls, 0, 8,
                Build("ZorvaControls", 0, 8, {ZS_CollectionNewClass(1, 0)}, nullptr, &NewControlsObject,
                      &InitControls));
ZORVA_NEW_CLASS(ZorvaDialog, 0, 0,
                Build("ZorvaDialog", 0, 0,
                      {ZorvaBaseObjectNewClass(0, 8), ZorvaFocusEventNewClass(1, 0), ZorvaKeyboardEventNewClass(1, 0),
                       ZorvaMouseEventNewClass(1, 0), ZorvaClickEventNewClass(1, 0)},
                      DialogMeta(), &NewDialogObject, &InitDialog));
ZORVA_NEW_CLASS(ZorvaDialogListener, 1, 0, Listener("ZorvaDialogListener", 1, 0, &InitDialogListener));
ZORVA_NEW_CLASS(ZorvaFocusListener, 1, 0, Listener("ZorvaFocusListener", 1, 0, &InitFocusListener));
ZORVA_NEW_CLASS(ZorvaListboxListener, 1, 0, Listener("ZorvaListboxListener", 1, 0, &InitListboxListener));
ZORVA_NEW_CLASS(ZorvaButtonListener, 1, 0, Listener("ZorvaButtonListener", 1, 0, &InitButtonListener));
ZORVA_NEW_CLASS(ZorvaEditListener, 1, 0, Listener("ZorvaEditListener", 1, 0, &InitEditListener));
ZORVA_NEW_CLASS(ZorvaMouseListener, 1, 0, Listener("ZorvaMouseListener", 1, 0, &InitMouseListener));
ZORVA_NEW_CLASS(ZorvaClickListener, 1, 0, Listener("ZorvaClickListener", 1, 0, &InitClickListener, DClickListener()));
ZORVA_NEW_CLASS(ZorvaKeyboardListener, 1, 0, Listener("ZorvaKeyboardListener", 1, 0, &InitKeyboardListener));
ZORVA_NEW_CLASS(ZorvaSpinListener, 1, 0, Listener("ZorvaSpinListener", 1, 0, &InitSpinListener));
ZORVA_NEW_CLASS(ZorvaSliderListener, 1, 0, Listener("ZorvaSliderListener", 1, 0, &InitSliderListener));
ZORVA_NEW_CLASS(ZorvaDropDownListener, 1, 0, Listener("ZorvaDropDownListener", 1, 0, &InitDropDownListener));
ZORVA_NEW_CLASS(ZorvaBaseListener, 0, 8, Listener("ZorvaBaseListener", 0, 8, &InitBaseListener));
ZORVA_NEW_CLASS(ZorvaButton, 0, 8,
                Control("ZorvaButton", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitButton, &NewButtonObject));
ZORVA_NEW_CLASS(ZorvaCommandButton, 0, 8,
                Control("ZorvaCommandButton", 0, 8, {ZorvaButtonNewClass(0, 8)}, &InitCommandButton, &NewButtonObject));
ZORVA_NEW_CLASS(ZorvaOptionButton, 0, 8,
                Control("ZorvaOptionButton", 0, 8, {ZorvaButtonNewClass(0, 8)}, &InitOptionButton, &NewButtonObject));
ZORVA_NEW_CLASS(ZorvaCheckBox, 0, 8,
                Control("ZorvaCheckBox", 0, 8, {ZorvaButtonNewClass(0, 8)}, &InitCheckBox, &NewButtonObject));
ZORVA_NEW_CLASS(ZorvaTextBox, 0, 8,
                Control("ZorvaTextBox", 0, 8, {ZorvaControlNewClass(0, 8), ZorvaEditEventNewClass(1, 0)}, &InitTextBox,
                        &NewTextBoxObject));
ZORVA_NEW_CLASS(ZorvaListBox, 0, 8,
                Control("ZorvaListBox", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitListBox, &NewListBoxObject));
ZORVA_NEW_CLASS(ZorvaComboBox, 0, 8,
                Control("ZorvaComboBox", 0, 8, {ZorvaControlNewClass(0, 8), ZorvaEditEventNewClass(1, 0)},
                        &InitComboBox, &NewComboBoxObject));
ZORVA_NEW_CLASS(ZorvaFrame, 0, 8,
                Control("ZorvaFrame", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitFrame, &NewFrameObject));
ZORVA_NEW_CLASS(ZorvaLabel, 0, 8,
                Control("ZorvaLabel", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitLabel, &NewLabelObject));
ZORVA_NEW_CLASS(ZorvaProgressBar, 0, 8,
                Control("ZorvaProgressBar", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitProgressBar,
                        &NewProgressBarObject));
ZORVA_NEW_CLASS(ZorvaSlider, 0, 8,
                Control("ZorvaSlider", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitSlider, &NewSliderObject));
ZORVA_NEW_CLASS(ZorvaSpinButton, 0, 8,
                Control("ZorvaSpinButton", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitSpinButton, &NewSpinButtonObject));
ZORVA_NEW_CLASS(ZorvaImage, 0, 8,
                Control("ZorvaImage", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitImage, &NewImageObject));
ZORVA_NEW_CLASS(ZorvaWrapper, 0, 8,
                Control("ZorvaWrapper", 0, 8, {ZorvaControlNewClass(0, 8)}, &InitWrapper, &NewWrapperObject));
