#pragma once

#include <QString>

class StoreContext;
struct StoreSchema;

// Carries the user's edits that sync replaced and kept for Recover Entries (and the notices of the
// changes the own server replaced) from a damaged store file into `into`, and saves it. No backup
// holds them, so a store rebuilt from one in the damaged file's place would lose them. The damaged
// file and its write-ahead log are read as they are and stay byte for byte as they were; what
// cannot be read is logged and left behind.
void carryKeptEditsFromDamagedFile(const StoreSchema &schema, const QString &damagedPath, StoreContext &into);
