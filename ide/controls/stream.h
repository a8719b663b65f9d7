// ZorvaStream, the in-memory byte stream, and the ZorvaPersistStorage
// protocol. Callers reach a stream only through its SOM methods, and so do
// the stream's own methods when they call each other, so that a derived
// stream's replacements are used.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/som/som.h"

namespace zorva {

class ZorvaStreamObject : public SOMObject {
  public:
    ~ZorvaStreamObject() override;
    uint8_t *buffer = nullptr; // exactly size bytes, from the adapter's memory
    int32_t size = 0;
    int32_t max = 0; // 0 or below: unlimited
    int32_t position = 0;
};

SOMObject *NewStreamObject();

// Calls of a stream's methods through dispatch (the overrides of a derived
// stream included); each answers the method's status.
int32_t StreamRead(SOMObject *s, Environment *ev, void *to, uint32_t count, uint32_t *read);
int32_t StreamWrite(SOMObject *s, Environment *ev, const void *from, uint32_t count, uint32_t *written);
int32_t StreamSeek(SOMObject *s, Environment *ev, int32_t offset, int32_t origin, int32_t *position);
int32_t StreamCall(SOMObject *s, Environment *ev, const char *method, const std::vector<TCKind> &kinds,
                   const std::vector<const void *> &values);

} // namespace zorva
