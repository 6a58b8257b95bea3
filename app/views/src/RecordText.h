// The texts of a model record as strings, for the views and trees that show them.
#pragma once

#include <string>

#include "Lodric.h"

// String item `index` of `record`, "" without a record; read through a buffer of `size` bytes,
// so a longer text is cut there.
inline std::string RecordText(const CData2* record, int index, int size = 1024) {
  std::string buffer(static_cast<size_t>(size), '\0');
  if (record) GetCData2StrData(record, index, buffer.data(), size);
  return buffer.c_str();
}

// The record's name, "" without a record.
inline std::string RecordName(const CData2* record) {
  char buffer[1024] = {};
  if (record) GetCData2Name(record, buffer, sizeof buffer);
  return buffer;
}
