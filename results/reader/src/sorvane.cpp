// The exported functions: each hands its call to the library's reader and lets nothing escape
// to the caller.
#include "Sorvane.h"

#include "resultreader.h"

namespace {
using sorvane::TheReader;

// Notes what escaped the reader (out of memory, or the reader not made) as its last failure.
void NoteEscaped() noexcept {
  try {
    throw;
  } catch (...) {
    try {
      TheReader().NoteFailure();
    } catch (...) {
      // No reader to keep it: the failure value alone tells.
    }
  }
}

template <typename Result, typename Body>
Result Guarded(Result fallback, Body body) {
  try {
    return body();
  } catch (...) {
    NoteEscaped();
    return fallback;
  }
}

void ClearText(char* text) {
  if (text != nullptr) text[0] = '\0';
}

// The reader once a history value has been read through it, so that GetTimeDblData and
// GetTimeShtData can try the row in hand without making the reader (which may throw) on their
// short paths.
constinit sorvane::ResultReader* madeReader = nullptr;

// A history value the row in hand does not answer: the reader's long way, which may throw (the
// value is then 0). Out of line, so that the short paths save no registers for it.
template <typename Value, Value (sorvane::ResultReader::*read)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                               int32_t)>
[[gnu::noinline]] Value HistoryOtherwise(int32_t time, int32_t start, int32_t interval, int32_t unit, int32_t kind,
                                         int32_t field, int32_t position) {
  return Guarded<Value>(Value{0}, [&] {
    sorvane::ResultReader& reader = TheReader();
    madeReader = &reader;
    return (reader.*read)(time, start, interval, unit, kind, field, position);
  });
}
}  // namespace

extern "C" {

SORVANE_API int32_t FileInInit(void) {
  return Guarded<int32_t>(-1, [] { return TheReader().Init(); });
}

SORVANE_API int32_t FileInOpen(void) {
  return Guarded<int32_t>(-1, [] { return TheReader().OpenModelStore(); });
}

SORVANE_API int32_t FileInClose(void) {
  return Guarded<int32_t>(-1, [] { return TheReader().CloseModelStore(); });
}

SORVANE_API int16_t GetShortData(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2) {
  return Guarded<int16_t>(0, [&] { return TheReader().GetShort(unit, kind, field, item, sub1, sub2); });
}

SORVANE_API int32_t GetLongData(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2) {
  return Guarded<int32_t>(0, [&] { return TheReader().GetLong(unit, kind, field, item, sub1, sub2); });
}

SORVANE_API double GetDoubleData(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2) {
  return Guarded<double>(0.0, [&] { return TheReader().GetReal(unit, kind, field, item, sub1, sub2); });
}

SORVANE_API int32_t GetRecNo(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2) {
  return Guarded<int32_t>(0, [&] { return TheReader().RecordNumber(unit, kind, field, item, sub1, sub2); });
}

SORVANE_API int16_t GetVol1Data(int32_t n) {
  return Guarded<int16_t>(0, [&] { return TheReader().HeaderWord(n); });
}

SORVANE_API int16_t GetVol12Data(int32_t a, int32_t b, int32_t c) {
  return Guarded<int16_t>(0, [&] { return TheReader().HeaderTable(a, b, c); });
}

SORVANE_API int16_t GetVol22Data(int32_t n) {
  return Guarded<int16_t>(0, [&] { return TheReader().GroupCases(n); });
}

SORVANE_API int16_t GetVol2Data(int32_t n, int32_t column) {
  return Guarded<int16_t>(0, [&] { return TheReader().FloorOrGroupCount(n, column); });
}

SORVANE_API int16_t GetCal1Data(int32_t n) {
  return Guarded<int16_t>(0, [&] { return TheReader().OptionWord(n); });
}

SORVANE_API int16_t GetFre1Data(int32_t n) {
  return Guarded<int16_t>(0, [&] { return TheReader().DofCount(n); });
}

SORVANE_API int32_t GetENV1Data(int32_t slot, char* text) {
  return Guarded<int32_t>(0, [&] { return TheReader().Slot(slot, text, SORVANE_ENV_TEXT_BYTES); });
}

SORVANE_API int32_t GetCH5Data(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2,
                               char* text) {
  try {
    TheReader().Label(unit, kind, field, item, sub1, sub2, text, SORVANE_LABEL_TEXT_BYTES);
  } catch (...) {
    NoteEscaped();
    ClearText(text);
  }
  return 0;
}

SORVANE_API int32_t GetCH60Data(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2,
                                char* text) {
  try {
    TheReader().Name(unit, kind, field, item, sub1, sub2, text, SORVANE_NAME_TEXT_BYTES);
  } catch (...) {
    NoteEscaped();
    ClearText(text);
  }
  return 0;
}

SORVANE_API int32_t OpenRspFile(int32_t wave, int32_t unit) {
  return Guarded<int32_t>(-1, [&] { return TheReader().OpenResult(wave, unit); });
}

SORVANE_API int32_t CloseRspFile(int32_t wave, int32_t unit) {
  return Guarded<int32_t>(-1, [&] { return TheReader().CloseResult(wave, unit); });
}

SORVANE_API int32_t WaveFileOpen(void) {
  return Guarded<int32_t>(-1, [] { return TheReader().OpenWaveList(); });
}

SORVANE_API int32_t WaveFileClose(void) {
  return Guarded<int32_t>(-1, [] { return TheReader().CloseWaveList(); });
}

SORVANE_API int32_t GetWaveName(const char* name, char* text) {
  try {
    TheReader().WaveTitle(name, text, SORVANE_WAVE_TEXT_BYTES);
  } catch (...) {
    NoteEscaped();
    ClearText(text);
  }
  return 0;
}

SORVANE_API int32_t OpenTimeFile(int32_t wave) {
  return Guarded<int32_t>(-1, [&] { return TheReader().OpenHistory(wave); });
}

SORVANE_API int32_t CloseTimeFile(int32_t wave) {
  return Guarded<int32_t>(-1, [&] { return TheReader().CloseHistory(wave); });
}

SORVANE_API int32_t GetHisNo(int32_t kind, int32_t item, int32_t sub1, int32_t sub2) {
  return Guarded<int32_t>(0, [&] { return TheReader().HistoryPosition(kind, item, sub1, sub2); });
}

SORVANE_API double GetTimeDblData(int32_t time, int32_t start, int32_t interval, int32_t unit, int32_t kind,
                                  int32_t field, int32_t position) {
  // Most calls read on along the row in hand: that path neither calls nor throws (nor do
  // GetTimeShtData's).
  double value;
  if (madeReader != nullptr && madeReader->RowReal(time, start, interval, unit, kind, field, position, value)) {
    return value;
  }
  return HistoryOtherwise<double, &sorvane::ResultReader::TableHistoryReal>(time, start, interval, unit, kind, field,
                                                                            position);
}

SORVANE_API int16_t GetTimeShtData(int32_t time, int32_t start, int32_t interval, int32_t unit, int32_t kind,
                                   int32_t field, int32_t position) {
  int16_t value;
  if (madeReader != nullptr && madeReader->RowShort(time, start, interval, unit, kind, field, position, value)) {
    return value;
  }
  return HistoryOtherwise<int16_t, &sorvane::ResultReader::TableHistoryShort>(time, start, interval, unit, kind,
                                                                              field, position);
}

SORVANE_API int32_t GetLastFailure(char* text) {
  ClearText(text);
  return Guarded<int32_t>(0, [&] {
    const sorvane::ResultReader::Failure& failure = TheReader().last_failure();
    sorvane::CopyFinishedText(failure.text, SORVANE_FAILURE_TEXT_BYTES - 1, text, SORVANE_FAILURE_TEXT_BYTES);
    return static_cast<int32_t>(failure.unit);
  });
}

}  // extern "C"
