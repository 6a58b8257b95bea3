/*
 * Creates, copies and resizes the wizard's work records; both ways of copying rebuild the wave
 * through SetWave, so two records never share one wave object.
 */
#include "WaveWorkInfo.h"

#include "SeismicWaveInfo.h"

namespace ondrel {

CWaveWorkInfo::CWaveWorkInfo() : wave(std::make_unique<CSeismicWaveInfo>()) {}

CWaveWorkInfo::~CWaveWorkInfo() = default;

CWaveWorkInfo::CWaveWorkInfo(const CWaveWorkInfo& other)
    : name(other.name), folderKind(other.folderKind), samples(other.samples) {
  if (other.wave) SetWave(*other.wave);
}

CWaveWorkInfo& CWaveWorkInfo::operator=(const CWaveWorkInfo& other) {
  if (this == &other) return *this;
  name = other.name;
  folderKind = other.folderKind;
  samples = other.samples;
  wave.reset();
  if (other.wave) SetWave(*other.wave);
  return *this;
}

void CWaveWorkInfo::ResizeSamples(int n) {
  samples.clear();
  samples.shrink_to_fit();
  if (n > 0) samples.assign(static_cast<size_t>(n), 0.0);
}

void CWaveWorkInfo::SetWave(const CSeismicWaveInfo& source) {
  // The new record is filled before the old wave is released, so source may be the very wave this
  // record holds.
  auto copy = std::make_unique<CSeismicWaveInfo>();
  CopyWaveInfo(source, *copy);
  wave = std::move(copy);
}

std::string CWaveWorkInfo::WaveFileName() const { return wave ? wave->GetWaveFileName() : std::string(); }

}  // namespace ondrel
