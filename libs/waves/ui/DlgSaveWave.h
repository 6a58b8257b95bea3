// What the save dialog of a converted wave shows: where the wave goes and its name without
// the wave file extension.
#pragma once

#include <string>

#include "OndrelApp.h"

namespace ondrel {

struct SaveDialogTexts {
  std::string folderKindText;  // "個別データフォルダ" or "共通データフォルダ"
  std::string folderText;
  std::string fileName;
};

SaveDialogTexts MakeSaveDialogTexts(const SaveWaveNameRequest& request);

}  // namespace ondrel
