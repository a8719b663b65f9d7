// Creating instances from data: the whole-instance record, the host's data
// streams (stream locations) and linked files.
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_instance.h"

// The whole-instance record: u16 512, the data format and class name
// (u16-length strings), u32 N and N bytes of context data, u32 L, u32 0,
// then L bytes of data.
constexpr uint16_t AFID_RECORD_FORMAT = 512;

// A window on the host stream of `location` (owning its host stream; the
// window opens and closes it). For saving the window starts empty and grows
// as it is written.
AfidStream *AfidLocationStream(AfidSession *session, const AfidStreamLocation &location, bool for_saving);

// Reads a whole-instance record from the host stream `token` (error 4 for a
// wrong format number or lengths beyond the stream) into a pending instance
// whose data is a window on that stream.
AfidInstance *AfidCreateFromStream(AfidSession *session, intptr_t token);
// A pending instance on the host's data at `location` (or on a linked file),
// with a copy of the context data.
AfidInstance *AfidCreateEmbedded(AfidSession *session, const AfidStreamLocation &location, const char *data_format,
                                 const void *context, uint32_t context_length, const char *context_format,
                                 const int32_t *extent_record);
AfidInstance *AfidCreateLinked(AfidSession *session, const char *file_name, const char *data_format,
                               const void *context, uint32_t context_length, const char *context_format,
                               const int32_t *extent_record);
