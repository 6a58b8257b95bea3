// Update kinds and update flags: what part of the model an edit changed and how the receivers
// should react. The kind is also the hint every view receives, the data kind of a grid
// definition file and the table code of GetVK08Lodric, so the values are fixed.
#pragma once

// ---- UpdateKind ----
constexpr int UPDATE_RELOAD = 0;          // whole model, views reload
constexpr int UPDATE_UNDO = 1;            // the command passed along was undone
constexpr int UPDATE_REDO = 2;            // the command passed along was redone
constexpr int UPDATE_WINDOW_CLOSED = 3;   // an editor window closes
constexpr int UPDATE_VIEWS = 4;           // views refresh their display only
constexpr int UPDATE_NEW = 8;             // whole model after New or Open
constexpr int UPDATE_RESET = 9;           // whole model, data closing
constexpr int UPDATE_BASE = 10;
constexpr int UPDATE_KAI = 20;            // stories
constexpr int UPDATE_KAI2 = 21;           // stories with the parts that depend on them
constexpr int UPDATE_FLOR = 30;           // floors, or one floor
constexpr int UPDATE_FLOR2 = 31;          // floors with element groups and modes
constexpr int UPDATE_FRAM_X = 40;
constexpr int UPDATE_FRAM_ELEMENT_X = 41;
constexpr int UPDATE_FRAM_ELM_DEVICE_X = 42;
constexpr int UPDATE_FRAM2_X = 44;        // X frames with base data and grid
constexpr int UPDATE_FRAM_Y = 50;
constexpr int UPDATE_FRAM_ELEMENT_Y = 51;
constexpr int UPDATE_FRAM_ELM_DEVICE_Y = 52;
constexpr int UPDATE_FRAM2_Y = 54;
constexpr int UPDATE_MSS = 60;            // 61, 62 select sub-tables, same command
constexpr int UPDATE_BASE_MSS = 70;       // 71, 72 likewise
constexpr int UPDATE_GRID_X = 80;
constexpr int UPDATE_GRID_Y = 90;
constexpr int UPDATE_GRID_Z = 100;
constexpr int UPDATE_ELM_GROUP = 110;
constexpr int UPDATE_SWAY_X = 120;        // 120-122
constexpr int UPDATE_SWAY_Y = 130;        // 130-132
constexpr int UPDATE_ROCK_X = 140;        // 140-142
constexpr int UPDATE_ROCK_Y = 150;        // 150-152
constexpr int UPDATE_KISO = 160;          // foundation
constexpr int UPDATE_WAVE_GROUP = 170;    // wave groups with their cases
constexpr int UPDATE_WAVE_CASE = 175;     // the cases of one wave group (also 176)
constexpr int UPDATE_MODE = 180;
constexpr int UPDATE_SETTEN = 190;        // nodes
constexpr int UPDATE_REST = 211;          // special restoring-force table and its users

// ---- UpdateFlags ----
// Single bits; editors send them in the combinations below, never as bare numbers.
constexpr int UPDATE_FLAG_TREE = 0x1;             // navigation trees rebuild their items
constexpr int UPDATE_FLAG_WAIT = 0x10;            // the wait box shows during the update
constexpr int UPDATE_FLAG_NAME = 0x20;            // a name column changed
constexpr int UPDATE_FLAG_DEPENDENTS = 0x40;      // a column that changes dependent rows changed
constexpr int UPDATE_FLAG_DEVICES = 0x80;         // a column that changes element devices changed
constexpr int UPDATE_FLAG_STRUCTURE = 0x100;      // records added, removed or copied (wait box too)
constexpr int UPDATE_FLAG_FULL_REBUILD = 0x80000; // the building-structure tree rebuilds all items

constexpr int UPDATE_FLAGS_WAIT = UPDATE_FLAG_WAIT | UPDATE_FLAG_STRUCTURE;  // either bit shows the wait box

// The combinations the editors send.
constexpr int UPDATE_FLAGS_TREE_WAIT = UPDATE_FLAG_TREE | UPDATE_FLAG_WAIT;                   // 0x11
constexpr int UPDATE_FLAGS_RENAME = UPDATE_FLAG_TREE | UPDATE_FLAG_NAME;                      // 0x21
constexpr int UPDATE_FLAGS_DEPENDENTS = UPDATE_FLAG_TREE | UPDATE_FLAG_DEPENDENTS;            // 0x41
constexpr int UPDATE_FLAGS_DEVICES = UPDATE_FLAG_TREE | UPDATE_FLAG_DEVICES;                  // 0x81
constexpr int UPDATE_FLAGS_STRUCTURE = UPDATE_FLAGS_TREE_WAIT | UPDATE_FLAG_STRUCTURE;        // 0x111
constexpr int UPDATE_FLAGS_COPY = UPDATE_FLAGS_STRUCTURE | UPDATE_FLAG_NAME;                  // 0x131
constexpr int UPDATE_FLAGS_ROWS = UPDATE_FLAGS_COPY | UPDATE_FLAG_DEPENDENTS | UPDATE_FLAG_DEVICES;  // 0x1F1
