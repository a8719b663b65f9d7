// The driver table and the vector area: lookups, loading on first use and
// capability bits. Private to the library.
#pragma once

#include <cstdint>

#include "dataobj/state/state.h"
#include "zvsqry01/driver_vector.h"

namespace dataobj {

// The driver's kind code; false for a number outside the table.
bool DriverKind(int32_t driver, uint32_t *kind);

// The vector of a vector index, or null.
const DriverVector *VectorAt(uint32_t vectorIndex);

// A new empty vector record; its index.
uint32_t NewVectorRecord();
DriverVector &VectorRecordAt(uint32_t vectorIndex);

// Capability bit i = entry i of the vector is filled.
void SetCapabilityBits(DriverInfo *info, const DriverVector &vector);

// Loads a plug-in driver's module and vector (the module's first driver when
// the entry has no name): 0, -1000, -3002 or the driver's own code.
int32_t LoadDriver(int32_t driver);

// 0 with the first driver of the kind; -1 (and *driver = the count) when
// there is none.
int32_t FindDriverByKind(uint32_t kind, int32_t *driver);

// The driver's vector, loading the driver first when asked: 0, or -3001 for
// a number outside the table (or not loaded when load is false), or a load
// failure.
int32_t DriverVectorFor(int32_t driver, bool load, const DriverVector **vector);

// Copies the texts a driver pointed its DriverInfo at into library-owned
// storage and re-points them; RepointTexts re-points every entry after the
// table moved.
void AdoptDriverTexts(size_t entry);
void RepointTexts();

// Grows the driver table by n zeroed entries (with their text records).
void GrowDriverTable(size_t n);
void DropDriverEntries(size_t from);

} // namespace dataobj
