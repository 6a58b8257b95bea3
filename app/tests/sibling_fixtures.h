// Synthesised data files of the sibling products, field by field as their readers walk them.
#pragma once

#include <cstdint>
#include <string>

namespace siblingtest {

struct DamperonFile {
  int32_t version = 2010;
  int32_t state = 1;  // bit 0: analysed
  int16_t textFlag = 1;
  std::string texts[3] = {"C:/構造/PV3DATA", "二番目", "三番目"};
  // A text given here is written in the archive's UTF-16 form in place of the one above.
  std::u16string wideTexts[3];
  int32_t count1 = 2;     // 8-byte values
  int32_t count2 = 3;     // 4-byte values
  int16_t count3 = 2;     // 8-byte values
  int16_t extraFlag = 1;  // 1: five int16 values follow
  int16_t aligned = 1;
  // Bytes of the file; counts that are damaged on purpose still write the values they promise
  // only when they are small.
  std::string Bytes() const;
};

struct Trv2File {
  std::string magic = "TRVDATA1";
  int32_t version = 4000;
  int32_t state = 1;
  int16_t textFlag = 1;
  std::string texts[3] = {"D:/PV3/物件", "テキスト2", "テキスト3"};
  // A table with children after its own record, so that a cut can fall inside the table.
  int children = 2;
  std::string Bytes() const;
};

// Writes the bytes to `path` and gives the path.
std::string Write(const std::string& path, const std::string& bytes);

}  // namespace siblingtest
