// Solver input text of a shear building of any height and of a frame building of many members, as
// an engineer's input file would give them: the chain benchmark's buildings and the end-to-end
// test of tall models.
#pragma once

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace examples {

// Record length of the El Centro record in the shared data: 1560 samples of 0.02 s.
inline constexpr double kRecordEnd = 31.18;
// A frame holds at most 100 levels; taller buildings stack frames that share their end floors.
inline constexpr int kFrameLevels = 100;

struct Frame {
  int lowFloor, highFloor;  // nodes at these floors and every floor between
  int firstStorey, lastStorey;
};

// Frames of at most 100 levels covering storeys 1..n: frame 1 from the ground, each next frame
// starting at the floor where the one below ends.
inline std::vector<Frame> StackFrames(int storeys) {
  std::vector<Frame> frames;
  int low = 1, storey = 1;
  while (storey <= storeys) {
    const int high = std::min(storeys, low + kFrameLevels - 1);
    const int first = storey;
    const int last = high;  // storey s lies between floors s - 1 and s
    frames.push_back({low, high, first, last});
    storey = last + 1;
    low = high;
  }
  return frames;
}

inline std::string Fixed(double v, const char* format = "%.1f") {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The wave's times (the whole record up to `end`, output at every step) and its case.
inline void WriteWaveTimes(std::ostream& o, double step, double end) {
  const std::string last = Fixed(end, "%.2f"), dt = Fixed(step, "%.3f");
  o << "*WaveTime\r\n"
    << "1,0.0," + last + "," + dt + ",1,0.0," + last + "," + dt << "\r\n";
  o << "*CaseWave\r\n1,1,1\r\n";
}

// The lines both kinds of building share: one wave in one case, the matrices built, the eigen
// analysis, modal damping (or damping in proportion to the stiffness, 5 % in the first mode), the
// analysis (elastic or elasto-plastic, Newmark beta 1/4), and the floors' names and weights.
inline void WriteConditionsAndFloors(std::ostream& o, int n, bool bilinear, bool stiffnessDamping = false) {
  auto line = [&](const std::string& text) { o << text << "\r\n"; };
  line("*Wave");
  line("1");
  line("*Grop");
  line("1");
  line("*Case");
  line("1,1,1");
  line("*Matr");
  line("0,0,0");
  line("*Eign");
  line("1");
  line("*Damp");
  line(stiffnessDamping ? "2,0" : "11,0");
  line("*Resp");
  line(std::string(bilinear ? "3" : "2") + ",4,0,0,0,0,0,0");
  line("*FlorName");
  for (int i = 1; i <= n; ++i) line(std::to_string(i) + "," + std::to_string(i) + "," + (i == n ? "RF" : std::to_string(i) + "F"));
  line("*FlorWeig");
  line("1," + std::to_string(n) + ",980.0,980.0,0.0");
}

// Floor weights 980 kN (mass 1 kN s2/cm); storey stiffness in proportion to the weight above,
// 150 kN/cm per floor; yield at a storey shear of 0.25 times the weight above, beyond it a tenth
// of the stiffness. Modal damping 5 % (or 5 % in the first mode in proportion to the stiffness),
// Newmark beta 1/4, El Centro NS in X over its whole record, every time history on at every step,
// up to `end` seconds.
inline std::string ShearBuildingInput(int n, bool bilinear, double step, double end = kRecordEnd,
                                      bool stiffnessDamping = false) {
  const std::vector<Frame> frames = StackFrames(n);
  const int frameCount = static_cast<int>(frames.size());
  std::ostringstream o;
  auto line = [&](const std::string& text) { o << text << "\r\n"; };
  line("C Shear building of " + std::to_string(n) + " storeys, " + (bilinear ? "bilinear" : "elastic") + " storeys, " +
       (stiffnessDamping ? "stiffness-proportional" : "modal") + " damping 5 %, El Centro 1940 NS in X.");
  line("*Titl");
  line("1,Shear building " + std::to_string(n));
  line("*Unit");
  line("0");
  line("*Disp");
  line("1,0,0,0,0,0,0,0");
  line("*Flor");
  line(std::to_string(n));
  line("*Fram");
  line(std::to_string(frameCount) + ",0");
  line("*FramMaEl");
  for (int f = 1; f <= frameCount; ++f) {
    const Frame& fr = frames[size_t(f - 1)];
    line("1," + std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(fr.highFloor - fr.lowFloor + 1) +
         "," + std::to_string(fr.lastStorey - fr.firstStorey + 1));
  }
  WriteConditionsAndFloors(o, n, bilinear, stiffnessDamping);
  line("*FramName");
  for (int f = 1; f <= frameCount; ++f) line("1," + std::to_string(f) + "," + std::to_string(f) + ",X" + std::to_string(f));
  line("*FramModl");
  line("1,1," + std::to_string(frameCount) + ",0,0");
  line("*FrMaData");
  for (int f = 1; f <= frameCount; ++f) {
    const Frame& fr = frames[size_t(f - 1)];
    for (int floor = fr.lowFloor; floor <= fr.highFloor; ++floor) {
      const int j = floor - fr.lowFloor + 1;
      line("1," + std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(j) + "," + std::to_string(j) + "," +
           std::to_string(floor));
    }
  }
  auto elementRange = [&](int f, int j) {
    return "1," + std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(j) + "," + std::to_string(j);
  };
  line("*FrElData");
  for (int f = 1; f <= frameCount; ++f) {
    const Frame& fr = frames[size_t(f - 1)];
    for (int s = fr.firstStorey; s <= fr.lastStorey; ++s) {
      const int j = s - fr.firstStorey + 1;
      // nodes of the frame: the floor below the storey (-1: the ground) and the storey's floor
      const int lower = s == 1 ? -1 : (s - 1) - fr.lowFloor + 1;
      const int upper = s - fr.lowFloor + 1;
      line(elementRange(f, j) + "," + std::to_string(s) + "," + std::to_string(lower) + "," + std::to_string(upper) + ",1");
    }
  }
  line("*FrElType");
  for (int f = 1; f <= frameCount; ++f) {
    const Frame& fr = frames[size_t(f - 1)];
    line("1," + std::to_string(f) + "," + std::to_string(f) + ",1," + std::to_string(fr.lastStorey - fr.firstStorey + 1) +
         (bilinear ? ",1,1" : ",0,0"));
  }
  auto perStorey = [&](const char* keyword, auto value) {
    line(keyword);
    for (int f = 1; f <= frameCount; ++f) {
      const Frame& fr = frames[size_t(f - 1)];
      for (int s = fr.firstStorey; s <= fr.lastStorey; ++s) line(elementRange(f, s - fr.firstStorey + 1) + "," + value(s));
    }
  };
  perStorey("*FrElStif", [&](int s) { return Fixed(150.0 * (n - s + 1)); });
  if (bilinear) {
    perStorey("*FrElYild", [&](int s) { return Fixed(0.25 * 980.0 * (n - s + 1)); });
    perStorey("*FrElPlas", [&](int) { return std::string("0.1"); });
  }
  line("*FrMaStep");
  for (int f = 1; f <= frameCount; ++f) {
    const Frame& fr = frames[size_t(f - 1)];
    line("1," + std::to_string(f) + "," + std::to_string(f) + ",1," + std::to_string(fr.highFloor - fr.lowFloor + 1) + ",1");
  }
  line("*FrElStep");
  for (int f = 1; f <= frameCount; ++f) {
    const Frame& fr = frames[size_t(f - 1)];
    line("1," + std::to_string(f) + "," + std::to_string(f) + ",1," + std::to_string(fr.lastStorey - fr.firstStorey + 1) + ",1");
  }
  line("*ModeDamp1");
  line("1," + std::to_string(n) + ",0.05");
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  WriteWaveTimes(o, step, end);
  return o.str();
}

// A frame building: `storeys` floors (at most one frame's 100 levels) and `frames` X frames and as
// many Y frames, each a column of one element per storey from the ground to the roof. Floor
// weights 980 kN; the storey stiffness of the shear building above shared among the frames of a
// direction (and, yielding, its yield shear and second slope too). Modal damping 5 % on every
// mode, Newmark beta 1/4, El Centro NS in X and in Y, every time history on at every step, up to
// `end` seconds.
inline std::string FrameBuildingInput(int storeys, int frames, bool bilinear, double step, double end = kRecordEnd,
                                      bool stiffnessDamping = false) {
  const int n = storeys;
  std::ostringstream o;
  auto line = [&](const std::string& text) { o << text << "\r\n"; };
  auto num = [](int v) { return std::to_string(v); };
  line("C Frame building of " + num(n) + " storeys, " + num(frames) + " X and " + num(frames) + " Y frames, " +
       (bilinear ? "yielding" : "elastic") + " members, " + (stiffnessDamping ? "stiffness-proportional" : "modal") +
       " damping 5 %, El Centro 1940 NS in X and Y.");
  line("*Titl");
  line("1,Frame building " + num(n) + " x " + num(frames));
  line("*Unit");
  line("0");
  line("*Disp");
  line("1,1,0,0,0,0,0,0");
  line("*Flor");
  line(num(n));
  line("*Fram");
  line(num(frames) + "," + num(frames));
  // Every line of a frame keyword for both directions and every frame: `tail` gives the rest.
  auto everyFrame = [&](const char* keyword, auto tail) {
    if (keyword != nullptr) line(keyword);
    for (int d = 1; d <= 2; ++d)
      for (int f = 1; f <= frames; ++f) tail(d, std::to_string(d) + "," + num(f) + "," + num(f));
  };
  everyFrame("*FramMaEl", [&](int, const std::string& head) { line(head + "," + num(n) + "," + num(n)); });
  WriteConditionsAndFloors(o, n, bilinear, stiffnessDamping);
  everyFrame("*FramName", [&](int d, const std::string& head) {
    line(head + "," + (d == 1 ? "X" : "Y") + head.substr(head.rfind(',') + 1));
  });
  line("*FramModl");
  line("1,1," + num(frames) + ",0,0");
  line("2,1," + num(frames) + ",0,0");
  everyFrame("*FrMaData", [&](int, const std::string& head) {
    for (int j = 1; j <= n; ++j) line(head + "," + num(j) + "," + num(j) + "," + num(j));
  });
  everyFrame("*FrElData", [&](int, const std::string& head) {
    for (int s = 1; s <= n; ++s) line(head + "," + num(s) + "," + num(s) + "," + num(s) + "," + num(s == 1 ? -1 : s - 1) + "," + num(s) + ",1");
  });
  everyFrame("*FrElType", [&](int, const std::string& head) { line(head + ",1," + num(n) + (bilinear ? ",1,1" : ",0,0")); });
  auto perElement = [&](const char* keyword, auto value) {
    everyFrame(keyword, [&](int, const std::string& head) {
      for (int s = 1; s <= n; ++s) line(head + "," + num(s) + "," + num(s) + "," + value(s));
    });
  };
  perElement("*FrElStif", [&](int s) { return Fixed(150.0 * (n - s + 1) / frames, "%.3f"); });
  if (bilinear) {
    perElement("*FrElYild", [&](int s) { return Fixed(0.25 * 980.0 * (n - s + 1) / frames, "%.3f"); });
    perElement("*FrElPlas", [&](int) { return std::string("0.1"); });
  }
  everyFrame("*FrMaStep", [&](int, const std::string& head) { line(head + ",1," + num(n) + ",1"); });
  everyFrame("*FrElStep", [&](int, const std::string& head) { line(head + ",1," + num(n) + ",1"); });
  line("*ModeDamp1");
  line("1," + num(2 * n) + ",0.05");
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  line("1,2,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  WriteWaveTimes(o, step, end);
  return o.str();
}

}  // namespace examples
