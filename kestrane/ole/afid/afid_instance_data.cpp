// Instance data: the kept data stream and its data version, saving the data
// and the whole instance, the current context, the extent record, loading
// from a whole-instance record and cloning.
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/afid_stream.h"
#include "kestrane/ole/afid/afid_instance_data.h"

bool AfidInstance::KeptDataCurrent() { return data_holder && saved_version == DataVersion(); }

const char *AfidInstance::DataFormatName() {
    if (KeptDataCurrent())
        return data_holder->FormatName();
    return Real().ClassRecord()->data_formats.c_str();
}

void AfidInstance::SetDataStream(AfidStream *stream, int32_t version) {
    AfidOwnedObjectGuard<AfidStream> owned(stream);
    delete data_holder;
    data_holder = nullptr;
    if (!stream)
        return;
    data_holder = new AfidStreamHolder(session_, stream, true, true);
    owned.Release();
    saved_version = version;
}

int32_t AfidInstance::SaveData(AfidStream *destination, int32_t *copied) {
    if (copied)
        *copied = 0;
    const int32_t version = DataVersion();
    if (KeptDataCurrent() &&
        (destination->format().empty() || AfidSameText(destination->format().c_str(), DataFormatName()))) {
        data_holder->CopyTo(destination, copied);
        return version;
    }
    EnsureActivated();
    // The holder only lends the destination to the component.
    AfidOwnedObjectGuard<AfidStreamHolder> holder(new AfidStreamHolder(session_, destination, false, false));
    Real().Duplicate(0, 1, holder->StreamForWriting());
    return version;
}

AfidStream *AfidInstance::SaveDataToTemporary(int32_t *version) {
    AfidOwnedObjectGuard<AfidStream> temporary(new AfidFileStream(session_));
    *version = SaveData(temporary.get(), nullptr);
    return temporary.Release();
}

void AfidInstance::KeepSavedData() {
    if (KeptDataCurrent())
        return;
    int32_t version = 0;
    AfidStream *saved = SaveDataToTemporary(&version);
    SetDataStream(saved, version);
}

void AfidInstance::RemoveHostDependency() {
    if (!data_holder || !data_holder->IsPlain())
        return;
    if (KeptDataCurrent()) {
        int32_t version = 0;
        AfidStream *saved = SaveDataToTemporary(&version);
        SetDataStream(saved, version);
    } else {
        SetDataStream(nullptr, 0);
    }
}

void AfidInstance::CurrentContext(AfidContextData *out) {
    if ((Property23() == 1 && creation.data()) || !created_once) {
        out->CopyFrom(creation);
        return;
    }
    EnsureActivated();
    out->CopyFrom(live);
    intptr_t block = 0;
    Real().Duplicate(reinterpret_cast<intptr_t>(&block), 4, nullptr);
    out->Adopt(uintptr_t(block));
}

void AfidInstance::ExtentRecord(int32_t record[4]) {
    int32_t result[4] = {0, 0, -1, -1};
    if (extent_record && Property23() == 1) {
        std::memcpy(result, extent_record, sizeof result);
    } else {
        int32_t width = 0, height = 0;
        if (AfidGuarded([&] { Size(&width, &height); })) {
            result[2] = width;
            result[3] = height;
        }
    }
    std::memcpy(record, result, sizeof result);
}

void AfidInstance::SetDataStreamFromLocation(const AfidStreamLocation *location, int32_t version) {
    if (!location) {
        SetDataStream(nullptr, 0);
        return;
    }
    AfidOwnedObjectGuard<AfidStream> stream(AfidLocationStream(session_, *location, false));
    stream->format().Assign(DataFormatName());
    SetDataStream(stream.Release(), version);
}

void AfidInstance::SaveWhole(intptr_t token) {
    AfidOwnedObjectGuard<AfidHostStream> stream(new AfidHostStream(session_, token));
    AfidContextData context(session_);
    CurrentContext(&context);
    const AfidString format(DataFormatName());
    {
        stream->Open(AFID_OPEN_WRITE);
        AfidStreamCloseGuard close(stream.get());
        AfidWriteU16(stream.get(), AFID_RECORD_FORMAT);
        format.Write(stream.get());
        const AfidString class_name(context.RequiredClassName());
        class_name.Write(stream.get());
        AfidWriteU32(stream.get(), context.length());
        if (context.length())
            stream->Write(context.data(), int32_t(context.length()));
        const int32_t at = stream->Tell();
        AfidWriteU32(stream.get(), 0);
        AfidWriteU32(stream.get(), 0);
        int32_t length = 0;
        {
            AfidOwnedObjectGuard<AfidSubStream> window(new AfidSubStream(stream.get(), at + 8, 0, false, false));
            SaveData(window.get(), nullptr);
            length = window->length();
        }
        stream->Seek(at, AFID_SEEK_SET);
        AfidWriteU32(stream.get(), uint32_t(length));
        AfidWriteU32(stream.get(), 0);
        stream->Seek(at + 8 + length, AFID_SEEK_SET);
    }
    AfidDeleteStream(stream.Release());
}

AfidInstance *AfidInstance::Clone() {
    // A stream of its own the copy can read: a clone of a kept stream that
    // is not the host's, else the data saved into a temporary file.
    int32_t version = 0;
    AfidOwnedObjectGuard<AfidStream> data(KeptDataCurrent() && !data_holder->IsPlain() ? data_holder->stream()->Clone()
                                                                                       : SaveDataToTemporary(&version));
    AfidContextData context(session_);
    CurrentContext(&context);
    int32_t extent[4];
    ExtentRecord(extent);
    AfidStreamHolder *holder = new AfidStreamHolder(session_, data.get(), true, true);
    data.Release();
    AfidOwnedObjectGuard<AfidInstance> copy(CreateFromData(session_, context, extent, holder));
    copy->name.Assign(name);
    copy->placement = placement;
    copy->extent_width = extent_width;
    copy->extent_height = extent_height;
    copy->origin_x = origin_x;
    copy->origin_y = origin_y;
    copy->display_1 = display_1;
    copy->unit_x = unit_x;
    copy->unit_y = unit_y;
    copy->target_ps = target_ps;
    copy->drawing_ps = drawing_ps;
    copy->target_dc = target_dc;
    copy->owner_window = owner_window;
    copy->window = window;
    copy->display_2 = display_2;
    copy->printing = printing;
    AfidGuarded([&] {
        int32_t width = -1, height = -1;
        Size(&width, &height);
        copy->natural_width = width;
        copy->natural_height = height;
        copy->sizing_23 = copy->Property23();
        copy->sizing_device.Assign(sizing_device);
    });
    copy->RemoveHostDependency();
    return copy.Release();
}
