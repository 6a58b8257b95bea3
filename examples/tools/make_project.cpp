// Makes the data set of an example building as the desktop program keeps it: new data with the
// installed settings, the example's solver input read in, its ground motion stored as a wave
// file of the data folder, and the whole saved by the program's own document, so that the
// project file stays in step with the program.
//
//   example_make_project <settings folder> <solver input> <record text> <wave name> <scale>
//                        <data folder> <data name>
//
// writes <data folder>/<data name>.vkpd with the solver input, the log and <wave name>.vkwv
// beside it. The settings folder holds setting.xml and the files its tables name.
#include <cstdio>
#include <string>
#include <vector>

#include "Morrant.h"
#include "SeismicWaveFile.h"
#include "Velkora08Doc.h"
#include "platform/folders.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "record_text.h"
#include "tool_app.h"

namespace {

int Fail(const char* program, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program, text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: %s <settings folder> <solver input> <record text> <wave name> <scale> <data folder> "
                 "<data name>\n",
                 argv[0]);
    return 2;
  }
  const std::string settings = argv[1], input = argv[2], record = argv[3], waveName = argv[4];
  const double scale = plat::AtoF(argv[5]);
  const std::string folder = argv[6], name = argv[7];
  // Any message box of the document is a failure of the build step: print it and go on.
  int boxes = 0;
  plat::SetMessageBoxHandler([&](plat::WindowHandle, std::string_view text, std::string_view, unsigned) {
    std::fprintf(stderr, "%s: %.*s\n", argv[0], static_cast<int>(text.size()), text.data());
    ++boxes;
    return plat::kIdOk;
  });

  plat::RemoveTree(folder);
  if (!plat::CreateDirectories(folder)) return Fail(argv[0], "cannot make " + folder);
  const std::string work = plat::JoinPath(folder, ".work");
  ToolApp app(settings, work);
  if (!app.ok) return Fail(argv[0], "cannot read the settings in " + settings);

  // The reader leaves its error log beside the input: it reads the copy in the data folder.
  const std::string mav = plat::JoinPath(folder, name + ".mav");
  if (!plat::CopyFile(input, mav, true)) return Fail(argv[0], "cannot copy " + input);

  CSeismicWaveInfo wave;
  std::string error;
  if (!ReadRecordText(record, waveName, scale, wave, error)) return Fail(argv[0], error);
  wave.RecomputeDuration();
  wave.SetIndividualFolder(folder);
  wave.SetWaveFolderKind(0);
  wave.SetWaveFileName(waveName + ".vkwv");
  if (ondrel::WriteSeismicWaveFile(wave, wave.samples.data()) < 0)
    return Fail(argv[0], "cannot write the wave " + waveName);

  CVelkora08Doc doc(&app, nullptr);
  if (!Done(doc.OnNewDocument())) return Fail(argv[0], "cannot make new data");
  if (!Done(doc.ReadMavFile(mav, 0, 0))) return Fail(argv[0], "cannot read " + input);
  // As the import of a solver input does: the case waves found in the data folder give the
  // wave rows their duration and peaks.
  ReSetVK08WaveData(doc.GetModel(), folder.c_str(), app.GetWaveFolder().c_str(), app.GetDefaultWaveFolder().c_str());
  doc.SetPathName(plat::JoinPath(folder, name + ".vkpd"), false);
  if (!Done(doc.SaveDataFile())) return Fail(argv[0], "cannot save the data set");
  (void)doc.CloseData();
  plat::RemoveTree(work);
  // What the reader found wrong in the example belongs on the build's output, not in the data set.
  for (const char* log : {"error.log", "errorRest.log"}) {
    const std::string path = plat::JoinPath(folder, log);
    std::vector<std::string> lines;
    if (plat::ReadTextLines(path, lines)) {
      for (const std::string& line : lines) Fail(argv[0], input + ": " + line);
      boxes += static_cast<int>(lines.size());
    }
    plat::RemoveFile(path);
  }
  return boxes == 0 ? 0 : 1;
}
