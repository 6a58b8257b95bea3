// A ground acceleration record of text lines "time <separator> acceleration", read into a wave
// record through the wave library's text importer: the step from the first two times, the
// samples as they stand, the scale that turns the record's unit into the model's and the peak.
#pragma once

#include <string>

#include "SeismicWaveInfo.h"

// False, with the reason in `error`, when the record cannot be read.
bool ReadRecordText(const std::string& source, const std::string& name, double scale, CSeismicWaveInfo& wave,
                    std::string& error);
