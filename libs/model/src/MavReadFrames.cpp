// Solver input -> model: frames, their placements and element counts, and the values of every
// frame element and its device row. The flags protect what the modeller must not overwrite.
#include <algorithm>
#include <set>

#include "MavReader.h"
#include "MavWriter.h"
#include "QuorStrTok.h"
#include "platform/blanks.h"
#include "platform/textfile.h"

namespace vk08read {

using vk08::D;
using vk08::GetStr;
using vk08::L;
using vk08::SetD;
using vk08::SetL;
using vk08::SetStr;

namespace {

constexpr int kMirrorCode = 155;

void Given(CData2* E, int what) { SetL(E, kFrameGivenLong, L(E, kFrameGivenLong) | what); }

const RangeMessages kFrameRange{"存在しないFramNo.です", "Not Data(VK12)"};

// A row whose code is 155 keeps some of its values in the restoring-force row it names too.
void Mirror(CVK08Data& model, const CData2* row, int codeSlot, int refSlot, int index, double value) {
  if (L(row, codeSlot) != kMirrorCode || !model.rest) return;
  int r = L(row, refSlot);
  if (r < 1 || r > model.rest->Count()) return;
  SetD(model.rest->At(r - 1), index, value);
}

void ReadFrameFamilies(CVK08Data& model, CPallixMavData* mav, MavReadLog& log, int flags, int dir) {
  CVK08Fram* frames = model.fram[dir].get();
  const int code = dir + 1;
  const bool keepFrames = (flags & kKeepFrames) != 0;
  CData2* base = vk08mav::BaseSettings(model);
  struct Family {
    const char* keyword;
    bool skip;
  };
  const Family families[] = {
      {"*FramName", keepFrames},
      {"*FrMaCord", keepFrames},
      {"*FramModl", false},
      {"*FramMaEl", keepFrames},
  };
  for (const Family& f : families) {
    if (f.skip) continue;
    const std::string keyword = f.keyword;
    MavLines* lines = Lines(mav, f.keyword);
    for (int i = 0; i < LineCount(lines); ++i) {
      CData2* line = LineAt(lines, i);
      if (L(line, 0) != code) continue;
      ForRange(log, Context(f.keyword), line, frames, L(line, 1), L(line, 2), kFrameRange, [&](int, CData2* frame) {
        if (keyword == "*FramName") {
          SetStr(frame, 0, GetStr(line, 1));
        } else if (keyword == "*FrMaCord") {
          int kind = L(line, 5);
          if (kind == 0 && base && (L(base, 4) & 1) != 0 && L(base, 12) < 2000) kind = 2;
          SetL(frame, 2, kind);
          SetD(frame, 2, D(line, 0));
          // Grid lines by the record numbers of the model's lines (X first, then Y).
          SetL(frame, 4, GridRecord(model, 0, L(line, 6)));
          SetL(frame, 5, GridRecord(model, 1, L(line, 7)));
          SetL(frame, 6, GridRecord(model, 0, L(line, 8)));
          SetL(frame, 7, GridRecord(model, 1, L(line, 9)));
          SetD(frame, 5, D(line, 3));
          SetD(frame, 6, D(line, 4));
          bool pairAt3 = kind == 1;
          SetD(frame, pairAt3 ? 3 : 0, D(line, 1));
          SetD(frame, pairAt3 ? 4 : 1, D(line, 2));
          SetD(frame, pairAt3 ? 0 : 3, 0.0);
          SetD(frame, pairAt3 ? 1 : 4, 0.0);
          SetL(frame, kFramePlacementGivenLong, 1);
        } else if (keyword == "*FramModl") {
          // 1 and 11 are a frame of flexural-shear members, as the solvers read them (0 and 10 one
          // of springs); the second value says how the solvers place the frame's springs.
          if (!(flags & kKeepElementValues)) {
            SetL(frame, 1, L(line, 3) == 11 || L(line, 3) == 1 ? 1 : 0);
            SetL(frame, kFrameFormLong, L(line, 3));
            SetL(frame, kFrameFormGivenLong, 1);
          }
          SetL(frame, kFramePlacementLong, L(line, 4));
        } else {
          SetL(frame, 3, ClampCount(log, Context(f.keyword), line, L(line, 4)));
          frames->ResizeElementTables(frame);
        }
      });
    }
  }
}

// One frame-element keyword: each addressed element row E with its device row V, given the last
// line that addresses it (in the order the lines would have reached them).
template <class Store>
void ForElements(CVK08Data& model, CPallixMavData* mav, MavReadLog& log, int dir, const char* keyword, Store store) {
  CVK08Fram* frames = model.fram[dir].get();
  const int code = dir + 1;
  const std::string context = Context(keyword);
  MavLines* lines = Lines(mav, keyword);
  const long long frameRows = frames ? frames->Count() : 0;
  auto elementsOf = [&](long long f) -> CVK08Element* {
    CData2* frame = frames->At(static_cast<int>(f - 1));
    return frame ? frames->GetElementTable(GetCData2No(frame)) : nullptr;
  };
  for (int i = 0; i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    if (L(line, 0) != code) continue;
    long long fFrom = std::min(L(line, 1), L(line, 2)), fTo = std::max(L(line, 1), L(line, 2));
    long long eFrom = std::min(L(line, 3), L(line, 4)), eTo = std::max(L(line, 3), L(line, 4));
    // A frame outside the table has no element rows: one report for the line.
    if (fFrom < 1 || fTo > frameRows) LogLine(log, context, line, "Not Data(VK12)");
    for (long long f = std::max<long long>(fFrom, 1); f <= std::min(fTo, frameRows); ++f) {
      CVK08Element* elements = elementsOf(f);
      if (!elements || eFrom < 1 || eTo > elements->Count()) LogLine(log, context, line, "Not Data(VK12)");
    }
  }
  if (!frames) return;
  ForCellLines(
      lines, static_cast<int>(frameRows),
      [code](const CData2* line, long long& f1, long long& t1, long long& f2, long long& t2) {
        f1 = L(line, 1);
        t1 = L(line, 2);
        f2 = L(line, 3);
        t2 = L(line, 4);
        return L(line, 0) == code;
      },
      [&](int f) -> const CVK08Part* { return elementsOf(f); },
      [&](int f, int e, CData2* line) {
        CVK08Element* elements = elementsOf(f);
        CData2* E = elements->At(e - 1);
        CData2* V = elements->Devices().At(e - 1);
        if (!E || !V) {
          LogLine(log, context, line, "Not Data(VK12)");
          return;
        }
        store(line, frames->At(f - 1), E, V);
      });
}

}  // namespace

void ReadFrames(CVK08Data& model, CPallixMavData* mav, MavReadLog& log, int flags) {
  MavLines* lines = Lines(mav, "*Fram");
  CData2* given[2] = {CountLine(log, "Fram", lines, 0), CountLine(log, "Fram", lines, 1)};
  int counts[2] = {given[0] ? ClampCount(log, "Fram", given[0], L(given[0], 0)) : 0,
                   given[1] ? ClampCount(log, "Fram", given[1], L(given[1], 1)) : 0};
  const bool keepFrames = (flags & kKeepFrames) != 0;
  for (int dir = 0; dir < 2; ++dir) {
    CVK08Fram* frames = model.fram[dir].get();
    if (!frames) continue;
    if (!keepFrames) {
      frames->SetOwner(&model);
      frames->SetItemNum(counts[dir], nullptr);
    }
  }
  for (int dir = 0; dir < 2; ++dir) {
    CVK08Fram* frames = model.fram[dir].get();
    if (!frames || counts[dir] <= 0) continue;
    ReadFrameFamilies(model, mav, log, flags, dir);
  }
}

void ReadFrameElements(CVK08Data& model, CPallixMavData* mav, MavReadLog& log, int flags, int dir) {
  const bool keepValues = (flags & kKeepElementValues) != 0;
  const bool keepFrames = (flags & kKeepFrames) != 0;
  const bool keepModeller = (flags & (kKeepFrames | kKeepModeller)) != 0;
  CVK08Fram* frames = model.fram[dir].get();

  // An element's own line says whether it is a spring (10) or a flexural-shear member (11, or 1
  // as the solvers read it); 0 leaves it to its frame. A spring names the member it belongs to
  // by the member's place in the frame; the model keeps the member's record number.
  std::set<const CData2*> given;
  ForElements(model, mav, log, dir, "*FrElModl", [&](CData2* line, CData2* frame, CData2* E, CData2*) {
    const int kind = L(line, 5);
    SetL(E, 2, kind == 10 ? 0 : (kind == 11 || kind == 1 ? 1 : L(frame, 1)));
    given.insert(E);
    // As given: a code the solvers read alike (0 for the frame's form, 1 for 11) goes back as it came.
    SetL(E, kFrameModelLongs, kind);
    SetL(E, kFrameModelLongs + 1, L(line, 6));
    Given(E, kFrameGivenModel);
    if (keepModeller) return;
    CVK08Element* elements = frames->GetElementTable(GetCData2No(frame));
    const int owner = L(line, 6);
    CData2* member = elements && owner >= 1 && owner <= elements->Count() ? elements->At(owner - 1) : nullptr;
    SetL(E, 3, member && member != E ? GetCData2No(member) : -1);
  });
  // The frame decides for the elements no line speaks of.
  for (int f = 0; frames && f < frames->Count(); ++f) {
    CData2* frame = frames->At(f);
    CVK08Element* elements = frames->GetElementTable(GetCData2No(frame));
    for (int e = 0; elements && e < L(frame, 3) && e < elements->Count(); ++e)
      if (!given.count(elements->At(e))) SetL(elements->At(e), 2, L(frame, 1));
  }
  if (!keepValues) {
    // Every stiffness the line gives: K2 in the grid's own column, K3 and the fourth value
    // beside it (the skeleton input modes that give stiffnesses read them).
    ForElements(model, mav, log, dir, "*FrElStif", [&](CData2* line, CData2*, CData2* E, CData2* V) {
      Given(E, kFrameGivenStiffness);
      double k = D(line, 0);
      SetStr(E, 1, plat::Format("%.2f", k));
      SetD(E, 1, k);
      Mirror(model, E, 14, 15, 11, k);
      SetD(V, 0, k);
      SetStr(V, 1, "0.00");
      SetD(E, 3, D(line, 1));
      SetD(E, kFrameStiffnessDoubles, D(line, 2));
      SetD(E, kFrameStiffnessDoubles + 1, D(line, 3));
    });
    ForElements(model, mav, log, dir, "*FrElYild", [&](CData2* line, CData2*, CData2*, CData2* V) {
      SetD(V, 1, D(line, 0));
      SetD(V, 3, D(line, 1));
      SetD(V, kFrameYieldDoubles, D(line, 2));
      SetD(V, kFrameYieldDoubles + 1, D(line, 3));
      Mirror(model, V, 48, 49, 12, D(line, 0));
    });
    ForElements(model, mav, log, dir, "*FrElData", [&](CData2* line, CData2*, CData2* E, CData2*) {
      const int32_t group = GroupRecord(model, L(line, 5));
      SetL(E, 1, group);
      // The nodes of the ends and the code of the way it stands, which the pre-check works out
      // where the line leaves them empty: kept as given, with the group they go with.
      bool any = false;
      for (int k = 0; k < 3; ++k) {
        SetL(E, kFrameEndLongs + k, L(line, 6 + k));
        any = any || L(line, 6 + k) != MAV_EMPTY_INT;
      }
      SetL(E, kFrameEndsGroupLong, group);
      if (any) Given(E, kFrameGivenEnds);
    });
    std::set<const CData2*> plastic;
    ForElements(model, mav, log, dir, "*FrElPlas", [&](CData2* line, CData2*, CData2*, CData2* V) {
      plastic.insert(V);
      SetD(V, 2, D(line, 0));
      SetD(V, 4, D(line, 1));
      Mirror(model, V, 48, 49, 13, D(line, 0));
      Mirror(model, V, 48, 49, 15, D(line, 1));
      if (keepModeller) return;
      SetD(V, 5, D(line, 2));
      Mirror(model, V, 48, 49, 19, D(line, 2));
    });
    ForElements(model, mav, log, dir, "*FrESPlas", [&](CData2* line, CData2*, CData2*, CData2* V) {
      SetD(V, 10, D(line, 0));
      SetD(V, 11, D(line, 1));
      if (keepModeller) return;
      // The third value has its own place beside the one "*FrElPlas" gives; without that line it
      // is the element's third value too.
      SetD(V, kFrameShearPlasticThirdDouble, D(line, 2));
      SetL(V, kFrameShearPlasticGivenLong, 1);
      if (plastic.count(V)) return;
      SetD(V, 5, D(line, 2));
      Mirror(model, V, 48, 49, 19, D(line, 2));
    });
    ForElements(model, mav, log, dir, "*FrElType", [&](CData2* line, CData2*, CData2*, CData2* V) {
      // An empty rule column is no rule to the solvers, whatever the line record defaults it to.
      if (!keepModeller) SetL(V, 1, EmptyColumn(line, 5) ? 0 : L(line, 5));
      SetL(V, 2, L(line, 6));
    });
  }
  if (!keepFrames) {
    ForElements(model, mav, log, dir, "*FrElDuct", [&](CData2* line, CData2*, CData2*, CData2* V) {
      if (keepModeller) return;
      StoreDuctility(V, L(line, 5), D(line, 0));
    });
  }
  if (!keepValues) {
    // The shear and bending stiffnesses: the shear area and the second moment times the modulus
    // the line gives (1 for 0, as the solvers take it); modulus and area or moment are kept as
    // given beside the product.
    ForElements(model, mav, log, dir, "*FrESStif", [&](CData2* line, CData2*, CData2* E, CData2*) {
      const double stiffness = StiffnessProduct(D(line, 0), D(line, 1));
      SetStr(E, 2, plat::Format("%.2f", stiffness));
      SetD(E, 2, stiffness);
      for (int k = 0; k < 4; ++k) SetD(E, kFrameShearDoubles + k, D(line, k));
      Given(E, kFrameGivenShear | (EmptyColumn(line, 7) && EmptyColumn(line, 8) ? 0 : kFrameGivenShearMore));
    });
    ForElements(model, mav, log, dir, "*FrEBStif", [&](CData2* line, CData2*, CData2* E, CData2*) {
      SetD(E, 0, StiffnessProduct(D(line, 0), D(line, 1)));
      SetD(E, kFrameBendingDoubles, D(line, 0));
      SetD(E, kFrameBendingDoubles + 1, D(line, 1));
      Given(E, kFrameGivenBending);
    });
  }
  if (!keepFrames) {
    // Names, damping and the history switch: written from the element rows, so read back into them.
    // An element is named only by its "*FrElName" line: one the file names not keeps no name of
    // the desktop's making, so that the solvers give it theirs.
    if (CVK08Fram* frames = model.fram[dir].get())
      for (int f = 0; f < frames->Count(); ++f)
        if (CVK08Element* elements = frames->GetElementTable(GetCData2No(frames->At(f))))
          for (int i = 0; i < elements->Count(); ++i) SetStr(elements->At(i), 0, "");
    ForElements(model, mav, log, dir, "*FrElName",
                [&](CData2* line, CData2*, CData2* E, CData2*) { SetStr(E, 0, GetStr(line, 1)); });
    ForElements(model, mav, log, dir, "*FrElDamp4", [&](CData2* line, CData2*, CData2* E, CData2*) {
      SetD(E, 5, D(line, 0));
      SetD(E, 6, D(line, 1));
    });
    ForElements(model, mav, log, dir, "*FrElDamp5",
                [&](CData2* line, CData2*, CData2* E, CData2*) { SetD(E, 7, D(line, 0)); });
    ForElements(model, mav, log, dir, "*FrElStep",
                [&](CData2* line, CData2*, CData2* E, CData2*) { SetL(E, 4, L(line, 5)); });
  }
  ForElements(model, mav, log, dir, "*FrElRest", [&](CData2* line, CData2*, CData2* E, CData2*) {
    SetStr(E, 3, plat::Format("%d", L(line, 5)));
    SetD(E, 8, D(line, 0));
  });
}

}  // namespace vk08read
