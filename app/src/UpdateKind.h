// Update flags: how the receivers of an edit should react. The update kinds, what part of the
// model an edit changed, are the model library's (Morrant.h), since its table copy takes them.
#pragma once

#include "Morrant.h"

// ---- UpdateFlags ----
// Single bits; editors send them in the combinations below, never as bare numbers.
constexpr int UPDATE_FLAG_TREE = 0x1;              // navigation trees rebuild their items
constexpr int UPDATE_FLAG_WAIT = 0x10;             // the wait box shows during the update
constexpr int UPDATE_FLAG_NAME = 0x20;             // a name column changed
constexpr int UPDATE_FLAG_DEPENDENTS = 0x40;       // a column that changes dependent rows changed
constexpr int UPDATE_FLAG_DEVICES = 0x80;          // a column that changes element devices changed
constexpr int UPDATE_FLAG_STRUCTURE = 0x100;       // records added, removed or copied (wait box too)
constexpr int UPDATE_FLAG_FULL_REBUILD = 0x80000;  // the building-structure tree rebuilds all items

constexpr int UPDATE_FLAGS_WAIT = UPDATE_FLAG_WAIT | UPDATE_FLAG_STRUCTURE;  // either bit shows the wait box

// The combinations the editors send.
constexpr int UPDATE_FLAGS_TREE_WAIT = UPDATE_FLAG_TREE | UPDATE_FLAG_WAIT;                          // 0x11
constexpr int UPDATE_FLAGS_RENAME = UPDATE_FLAG_TREE | UPDATE_FLAG_NAME;                             // 0x21
constexpr int UPDATE_FLAGS_DEPENDENTS = UPDATE_FLAG_TREE | UPDATE_FLAG_DEPENDENTS;                   // 0x41
constexpr int UPDATE_FLAGS_DEVICES = UPDATE_FLAG_TREE | UPDATE_FLAG_DEVICES;                         // 0x81
constexpr int UPDATE_FLAGS_STRUCTURE = UPDATE_FLAGS_TREE_WAIT | UPDATE_FLAG_STRUCTURE;               // 0x111
constexpr int UPDATE_FLAGS_COPY = UPDATE_FLAGS_STRUCTURE | UPDATE_FLAG_NAME;                         // 0x131
constexpr int UPDATE_FLAGS_ROWS = UPDATE_FLAGS_COPY | UPDATE_FLAG_DEPENDENTS | UPDATE_FLAG_DEVICES;  // 0x1F1
