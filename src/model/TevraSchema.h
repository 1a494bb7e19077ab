#pragma once

#include "platform/store/StoreSchema.h"

// The one schema of every profile store: fifteen record types, version 3.
const StoreSchema &tevraSchemaV3();
