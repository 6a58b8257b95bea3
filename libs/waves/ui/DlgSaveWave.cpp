/*
 * Turns a save request into display texts: a folder label, the folder path and the wave's file
 * name with its extension left out.
 */
#include "DlgSaveWave.h"

#include "SeismicWaveInfo.h"

namespace ondrel {

SaveDialogTexts MakeSaveDialogTexts(const SaveWaveNameRequest& request) {
  SaveDialogTexts texts;
  texts.folderKindText = request.folderKind == kWaveFolderIndividual ? "個別データフォルダ" : "共通データフォルダ";
  texts.folderText = request.folderKind == kWaveFolderCommon ? request.commonFolder : request.individualFolder;
  texts.fileName = NameWithoutWaveExtension(request.fileName);
  return texts;
}

}  // namespace ondrel
