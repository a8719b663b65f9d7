// The library's SOM classes: creating each once with its parents and
// metaclass, and the C++ objects behind their instances.
#pragma once

#include "zvscto31/zvscto31.h"

// The class-creation functions the library itself calls besides those of
// its interface header.
#define ZORVA_CLASS_LIST(X)                                                                                            \
    X(StdPicture)                                                                                                      \
    X(ZorvaStream)                                                                                                     \
    X(ZorvaPersistStorage)                                                                                             \
    X(StdFont)                                                                                                         \
    X(ZorvaQPaneConnection)                                                                                            \
    X(ZorvaQPaneSite)                                                                                                  \
    X(ZorvaBaseObject)                                                                                                 \
    X(ZorvaControl)                                                                                                    \
    X(ZorvaControls)                                                                                                   \
    X(ZorvaDialog)                                                                                                     \
    X(ZorvaDialogListener)                                                                                             \
    X(ZorvaFocusListener)                                                                                              \
    X(ZorvaListboxListener)                                                                                            \
    X(ZorvaButtonListener)                                                                                             \
    X(ZorvaEditListener)                                                                                               \
    X(ZorvaMouseListener)                                                                                              \
    X(ZorvaClickListener)                                                                                              \
    X(ZorvaKeyboardListener)                                                                                           \
    X(ZorvaSpinListener)                                                                                               \
    X(ZorvaSliderListener)                                                                                             \
    X(ZorvaDropDownListener)                                                                                           \
    X(ZorvaBaseListener)                                                                                               \
    X(ZorvaFocusEvent)                                                                                                 \
    X(ZorvaClickEvent)                                                                                                 \
    X(ZorvaMouseEvent)                                                                                                 \
    X(ZorvaKeyboardEvent)                                                                                              \
    X(ZorvaEditEvent)                                                                                                  \
    X(ZorvaButton)                                                                                                     \
    X(ZorvaCommandButton)                                                                                              \
    X(ZorvaOptionButton)                                                                                               \
    X(ZorvaCheckBox)                                                                                                   \
    X(ZorvaTextBox)                                                                                                    \
    X(ZorvaListBox)                                                                                                    \
    X(ZorvaComboBox)                                                                                                   \
    X(ZorvaFrame)                                                                                                      \
    X(ZorvaLabel)                                                                                                      \
    X(ZorvaProgressBar)                                                                                                \
    X(ZorvaSlider)                                                                                                     \
    X(ZorvaSpinButton)                                                                                                 \
    X(ZorvaImage)                                                                                                      \
    X(ZorvaWrapper)

#define ZORVA_DECLARE_NEW_CLASS(name) KST_API SOMClass *name##NewClass(int32_t major, int32_t minor);
ZORVA_CLASS_LIST(ZORVA_DECLARE_NEW_CLASS)
#undef ZORVA_DECLARE_NEW_CLASS

namespace zorva {

// Creates the 41 classes in the order SOMInitModule gives them; the last
// (ZorvaWrapper).
SOMClass *CreateAllClasses();

// The method tables each family adds when its class is built.
void AddEventSourceMethods(SOMClass *cls, const char *family);
void AddListenerMethods(SOMClass *cls, const char *family);
void AddBaseObjectMethods(SOMClass *cls);
void AddPaletteSiteMethods(SOMClass *cls);
void AddStreamMethods(SOMClass *cls);
void AddPersistMethods(SOMClass *cls);

} // namespace zorva
