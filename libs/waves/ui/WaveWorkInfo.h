// The conversion wizard's work record: the wave under conversion and the samples imported for
// the plot and the checks. The add-wave dialog keeps two, the state before the wizard and the
// copy the wizard changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CSeismicWaveInfo;

namespace ondrel {

class CWaveWorkInfo {
 public:
  CWaveWorkInfo();
  ~CWaveWorkInfo();
  // Copies take name, folder kind and the samples; the wave is copied by CopyWaveInfo, so a
  // copy's wave has no folders and no samples of its own.
  CWaveWorkInfo(const CWaveWorkInfo& other);
  CWaveWorkInfo& operator=(const CWaveWorkInfo& other);

  // n zeros (none for n <= 0).
  void ResizeSamples(int n);
  // The wave becomes a new record that receives `source` by CopyWaveInfo.
  void SetWave(const CSeismicWaveInfo& source);
  // The wave's file name, "" without a wave.
  std::string WaveFileName() const;
  void SetName(const std::string& text) { name = text; }
  int SampleCount() const { return static_cast<int>(samples.size()); }

  std::string name;
  int folderKind = 0;
  std::unique_ptr<CSeismicWaveInfo> wave;
  std::vector<double> samples;
};

}  // namespace ondrel
