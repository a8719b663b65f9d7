// Instances made from data: the whole-instance record, embedded data at a
// host stream location and linked files.
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance_data.h"
#include "kestrane/ole/afid/afid_stream.h"

AfidStream *AfidLocationStream(AfidSession *session, const AfidStreamLocation &location, bool for_saving) {
    AfidOwnedObjectGuard<AfidHostStream> host(new AfidHostStream(session, location.token));
    AfidSubStream *window =
        new AfidSubStream(host.get(), location.offset, for_saving ? 0 : location.length, true, true);
    host.Release();
    return window;
}

AfidInstance *AfidCreateFromStream(AfidSession *session, intptr_t token) {
    AfidOwnedObjectGuard<AfidHostStream> host(new AfidHostStream(session, token));
    AfidContextData context(session);
    AfidString format, class_name;
    int32_t at = 0;
    uint32_t length = 0;
    {
        host->Open(AFID_OPEN_READ);
        AfidStreamCloseGuard close(host.get());
        // The record is outside bytes: every length is checked against what
        // the stream still holds.
        const int32_t size = AfidStreamSize(host.get());
        if (AfidReadU16(host.get()) != AFID_RECORD_FORMAT)
            AfidRaise(AFID_ERR_BAD_DATA);
        format.Read(host.get());
        class_name.Read(host.get());
        const uint32_t context_length = AfidReadU32(host.get());
        if (context_length > uint32_t(size - host->Tell()))
            AfidRaise(AFID_ERR_BAD_DATA);
        if (context_length) {
            void *buffer = AfidHeapAlloc(context_length);
            const bool read = AfidGuarded([&] {
                AfidReadExactly(host.get(), buffer, int32_t(context_length));
                context.SetData(buffer, context_length);
            });
            AfidHeapFree(buffer);
            if (!read)
                AfidReraise();
        }
        context.SetClassName(class_name.c_str());
        length = AfidReadU32(host.get());
        AfidReadU32(host.get());
        at = host->Tell();
        if (length > uint32_t(size - at))
            AfidRaise(AFID_ERR_BAD_DATA);
    }
    AfidOwnedObjectGuard<AfidSubStream> window(new AfidSubStream(host.get(), at, int32_t(length), true, true));
    host.Release();
    window->format().Assign(format);
    AfidStreamHolder *holder = new AfidStreamHolder(session, window.get(), true, true);
    window.Release();
    return AfidInstance::CreateFromData(session, context, nullptr, holder);
}

namespace {

AfidInstance *CreateOnStream(AfidSession *session, AfidStream *data, const char *data_format, const void *context,
                             uint32_t context_length, const char *context_format, const int32_t *extent_record) {
    AfidOwnedObjectGuard<AfidStream> stream(data);
    if (data_format)
        stream->format().Assign(data_format);
    AfidContextData creation(session);
    creation.SetData(context, context_length);
    if (context_format && context_format[0])
        creation.SetContextFormat(context_format);
    AfidStreamHolder *holder = new AfidStreamHolder(session, stream.get(), true, true);
    stream.Release();
    return AfidInstance::CreateFromData(session, creation, extent_record, holder);
}

} // namespace

AfidInstance *AfidCreateEmbedded(AfidSession *session, const AfidStreamLocation &location, const char *data_format,
                                 const void *context, uint32_t context_length, const char *context_format,
                                 const int32_t *extent_record) {
    return CreateOnStream(session, AfidLocationStream(session, location, false), data_format, context, context_length,
                          context_format, extent_record);
}

AfidInstance *AfidCreateLinked(AfidSession *session, const char *file_name, const char *data_format,
                               const void *context, uint32_t context_length, const char *context_format,
                               const int32_t *extent_record) {
    if (!file_name)
        AfidRaise(AFID_ERR_GENERAL);
    return CreateOnStream(session, new AfidFileStream(session, file_name), data_format, context, context_length,
                          context_format, extent_record);
}
