// The component API: the functions through which the host side of the
// program (the chart host) drives sessions and component instances. Each is
// the barrier between the host and the framework: it runs one framework
// operation under a guard and answers its failure value instead of letting
// a component error reach the caller. They are plain functions of the
// program (components call only the host callback), so they keep hidden
// visibility.
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_instance.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/afid_session.h"

// ---- Sessions ----
AfidSession *AFIDRealCreateSession(AfidHostCallback callback, const char *prefix, uint32_t flags);
AfidHostCallback AFIDSetSessionCallback(AfidSession *session, AfidHostCallback callback);
int32_t AFIDDestroySession(AfidSession *session);
int32_t AFIDSessionPropertySet(AfidSession *session, AfidPropertyEntry *list);
int32_t AFIDSetSessionLongProperty(AfidSession *session, uint16_t id, intptr_t value);
int32_t AFIDFreeMemory(AfidSession *session, void *block);
int32_t AFIDIsClipAvailable(AfidSession *session, char *format_name);
int32_t AFIDIsClipFormat(AfidSession *session, const char *format_name);
AfidComponentClass *AFIDGetClassWithName(AfidSession *session, const char *name);

// ---- Classes ----
int32_t AFIDClassName(AfidComponentClass *record, char *buffer);
int32_t AFIDHasCapability(AfidComponentClass *record, uint32_t mask);
int32_t AFIDClassGenPurpose(AfidComponentClass *record, int32_t request, intptr_t ignored, intptr_t v1, intptr_t v2,
                            intptr_t v3, intptr_t v4, intptr_t v5, intptr_t *result);

// ---- Creating instances ----
AfidInstance *AFIDCreateNew(AfidSession *session, AfidComponentClass *record);
AfidInstance *AFIDCreateFromStream(AfidSession *session, intptr_t token);
AfidInstance *AFIDCreateFromClipboard(AfidSession *session, const char *format_name);
AfidInstance *AFIDCreateEmbeddedFromComponents(AfidSession *session, AfidStreamLocation *location,
                                               const char *data_format, const void *context, uint32_t context_length,
                                               const char *context_format, const int32_t *extent_record,
                                               intptr_t ignored);
AfidInstance *AFIDCreateLinkedFromComponents(AfidSession *session, const char *file_name, const char *data_format,
                                             intptr_t ignored1, intptr_t ignored2, const void *context,
                                             uint32_t context_length, const char *context_format,
                                             const int32_t *extent_record, intptr_t ignored3);
AfidInstance *AFIDClone(int32_t *error, AfidInstance *instance);
int32_t AFIDDestroyInstance(AfidInstance *instance);

// ---- Instance life ----
int32_t AFIDActivate(AfidInstance *instance);
int32_t AFIDOpen(AfidInstance *instance, intptr_t first, intptr_t second);
int32_t AFIDClose(AfidInstance *instance);
int32_t AFIDTerminate(AfidInstance *instance);
intptr_t AFIDMessage(AfidInstance *instance, const uint32_t *message_record);
int32_t AFIDPaint(AfidInstance *instance, const AfidRect *update, intptr_t paint_kind, intptr_t request_value);
int32_t AFIDSize(AfidInstance *instance, int32_t *width, int32_t *height);
int32_t AFIDSetScaling(AfidInstance *instance, int32_t width, int32_t height);
int32_t *AFIDSetPoint(int32_t *point, int32_t x, int32_t y);
int32_t AFIDGetPoint(const int32_t *point, int32_t *x, int32_t *y);

// ---- Properties ----
int32_t AFIDInstanceProperty(AfidInstance *instance, AfidPropertyEntry *list);
int32_t AFIDInstancePropertySet(AfidInstance *instance, AfidPropertyEntry *list);
intptr_t AFIDGetInstanceLongProperty(AfidInstance *instance, uint16_t id);
int32_t AFIDGetInstancePointerProperty(AfidInstance *instance, uint16_t id, void *pointer);
int32_t AFIDSetInstanceLongProperty(AfidInstance *instance, uint16_t id, intptr_t value);
int32_t AFIDInstanceParamProperty(AfidInstance *instance, AfidParamEntry *list);
int32_t AFIDInstanceParamPropertySet(AfidInstance *instance, AfidParamEntry *list);
int32_t AfidQuickpaneProperty(AfidInstance *instance, uint8_t selector, intptr_t argument);

// ---- Requests ----
int32_t AFIDInstanceGenPurpose(AfidInstance *instance, int32_t request, uint32_t flags, intptr_t v1, intptr_t v2,
                               intptr_t v3, intptr_t v4, intptr_t v5, intptr_t *result);
int32_t AfidData(AfidInstance *instance, intptr_t first, intptr_t second);
int32_t AFIDUndo(AfidInstance *instance, intptr_t argument);
int32_t AFIDFreeUndo(AfidInstance *instance, intptr_t argument);
AfidComponentClass *AFIDInstanceGetClass(AfidInstance *instance);
AfidComponentClass *AFIDInstanceGetProbableClass(AfidInstance *instance);
void *AFIDExtraLock(AfidInstance *instance);
int32_t AFIDExtraUnlock(AfidInstance *instance);

// ---- Data ----
intptr_t AFIDGetDataChangedState(AfidInstance *instance);
int32_t AFIDSaveToStream(AfidInstance *instance, intptr_t token);
int32_t AFIDSaveDataToStream(int32_t *error, AfidInstance *instance, AfidStreamLocation *location, intptr_t ignored,
                             int32_t *copied);
int32_t AFIDRemoveDependencyOnHost(AfidInstance *instance);
int32_t AFIDRemoveDepOnHostDataStream(AfidInstance *instance);
int32_t AFIDGetContext(AfidInstance *instance, void **block, uint32_t *length);
