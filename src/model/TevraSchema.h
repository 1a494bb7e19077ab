#pragma once

#include "platform/store/StoreSchema.h"

// The one schema of a profile store, version 3.
const StoreSchema &tevraSchemaV3();
