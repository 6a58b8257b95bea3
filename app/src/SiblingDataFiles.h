// The analysed isolation-design data of the two sibling products, checked before an import
// takes it over: Damperon's data file (.dmrd) and TRV2's (.dmr, behind the magic "TRVDATA1").
// A reader tells whether the file can be imported and hands three values on in the import
// record: whether the file carried its three texts, its format version and the three texts.
#pragma once

#include <string>

class CData2;

// Slots of the import record.
constexpr int SIBLING_LONG_HAS_TEXTS = 0;  // 1 when the file carried its three texts
constexpr int SIBLING_LONG_VERSION = 1;    // the file's format version, set with the texts
// String 0 is the structural-design data folder the isolation design was aligned with;
// strings 1 and 2 are the file's other two texts.

// The import record of one import: 10 doubles, 10 longs and 10 strings, all zero or empty.
// Delete it with DeleteCData2.
CData2* CreateSiblingImportRecord();

// 1 when the file can be imported (the record then filled as far as the file's text flag
// says), 0 after a message box. The record may hold the texts even when a later check refuses
// the file; the caller then discards it.
int ReadDamperonDataFile(const std::string& path, CData2* record);
int ReadTrv2DataFile(const std::string& path, CData2* record);

// The reader of the file's extension: ".dmr" in any letter case reads as TRV2, anything else
// as Damperon.
int ReadSiblingDataFile(const std::string& path, CData2* record);
