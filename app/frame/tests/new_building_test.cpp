// A building made from new data in the running program, as the engineer makes it: the counts on
// the basic-data form, values typed into the grids, rows added from the grids' menus, a device
// picked from the damper catalogue, a record converted by the wave wizard, the conditions set,
// the analysis run by the solver programs as built, then saved, closed and opened again. The
// roof's largest displacement in the CSV table is checked against the test's own integration.
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Base1View.h"
#include "ChildFrame.h"
#include "Lodric.h"
#include "Morrant.h"
#include "PathDialog.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "new_data_fixture.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

namespace fs = std::filesystem;

// Controls of the program's windows, by their ids.
constexpr int kStoriesEdit = 1017;  // basic-data form
constexpr int kFramesXEdit = 1019;
constexpr int kTimeStepEdit = 1054;    // wave-case form
constexpr int kRayleighButton = 1083;  // damping form: Rayleigh damping from two modes
constexpr int kNewConversion = 2003;   // wave dialog
constexpr int kAddToAnalysis = 1;
constexpr int kWizardNext = 0x3024;  // wave wizard
constexpr int kWizardFinish = 0x3025;
constexpr int kCatalogueModels = 1001;  // damper catalogue
constexpr int kCatalogueStrokes = 1002;
constexpr int kCatalogueCopy = 1003;

// The building: two storeys of 980 kN (a mass of 1 kN s2/cm), storey stiffnesses 1500 and
// 1000 kN/cm from the ground up, Rayleigh damping of 2 % in both modes, the first 5 s of the
// El Centro NS record (in g) in steps of 0.01 s.
constexpr double kMass = 980.0 / 980.0;
constexpr std::array<double, 2> kStiffness = {1500.0, 1000.0};
constexpr double kDamping = 0.02;
constexpr double kStep = 0.01;
constexpr double kGravity = 980.665;

// The record's accelerations (cm/s2): columns 9 to 20 of each line after the heading.
std::vector<double> Record(const std::string& path) {
  std::vector<std::string> lines;
  plat::ReadTextLines(path, lines);
  std::vector<double> samples;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].size() >= 20) samples.push_back(plat::AtoF(lines[i].substr(8, 12)) * kGravity);
  return samples;
}

// The largest displacements (cm) by the textbook Newmark method (average acceleration) on the
// 2 x 2 system, from rest, the ground taken linearly between the record's samples of 0.02 s:
// the roof relative to the ground, and the drift of each storey from the ground up.
struct Peaks {
  double roof = 0;
  std::array<double, 2> drift{};
};
Peaks StoreyPeaks(const std::vector<double>& ground, double end) {
  using Matrix = std::array<std::array<double, 2>, 2>;
  const double k1 = kStiffness[0], k2 = kStiffness[1];
  const Matrix K = {{{k1 + k2, -k2}, {-k2, k2}}};
  // Natural frequencies of K u = w2 m u in closed form.
  const double trace = (k1 + 2 * k2) / kMass, det = k1 * k2 / (kMass * kMass);
  const double w1 = std::sqrt((trace - std::sqrt(trace * trace - 4 * det)) / 2);
  const double w2 = std::sqrt((trace + std::sqrt(trace * trace - 4 * det)) / 2);
  // C = a M + b K with the same ratio in both modes.
  const double a = 2 * kDamping * w1 * w2 / (w1 + w2), b = 2 * kDamping / (w1 + w2);
  Matrix C{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) C[i][j] = b * K[i][j] + (i == j ? a * kMass : 0.0);
  auto groundAt = [&](double t) {
    const double x = t / 0.02;
    const size_t i = static_cast<size_t>(x);
    if (i + 1 >= ground.size()) return ground.back();
    return ground[i] + (x - static_cast<double>(i)) * (ground[i + 1] - ground[i]);
  };
  const double beta = 0.25, gamma = 0.5, dt = kStep;
  Matrix Kh{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      Kh[i][j] = K[i][j] + gamma / (beta * dt) * C[i][j] + (i == j ? kMass / (beta * dt * dt) : 0.0);
  const double det2 = Kh[0][0] * Kh[1][1] - Kh[0][1] * Kh[1][0];
  std::array<double, 2> u{}, v{}, acc{};
  Peaks peaks;
  const long steps = std::lround(end / dt);
  for (long s = 1; s <= steps; ++s) {
    const double p = -kMass * groundAt(static_cast<double>(s) * dt);
    std::array<double, 2> rhs{};
    for (int i = 0; i < 2; ++i) {
      rhs[i] = p + kMass * (u[i] / (beta * dt * dt) + v[i] / (beta * dt) + (0.5 / beta - 1) * acc[i]);
      for (int j = 0; j < 2; ++j)
        rhs[i] += C[i][j] * (gamma / (beta * dt) * u[j] + (gamma / beta - 1) * v[j] +
                             dt * (gamma / (2 * beta) - 1) * acc[j]);
    }
    const std::array<double, 2> next = {(rhs[0] * Kh[1][1] - Kh[0][1] * rhs[1]) / det2,
                                        (Kh[0][0] * rhs[1] - Kh[1][0] * rhs[0]) / det2};
    std::array<double, 2> accNext{}, vNext{};
    for (int i = 0; i < 2; ++i) {
      accNext[i] = (next[i] - u[i]) / (beta * dt * dt) - v[i] / (beta * dt) - (0.5 / beta - 1) * acc[i];
      vNext[i] = v[i] + dt * ((1 - gamma) * acc[i] + gamma * accNext[i]);
    }
    u = next, v = vNext, acc = accNext;
    peaks.roof = std::max(peaks.roof, std::fabs(u[1]));
    peaks.drift[0] = std::max(peaks.drift[0], std::fabs(u[0]));
    peaks.drift[1] = std::max(peaks.drift[1], std::fabs(u[1] - u[0]));
  }
  return peaks;
}

// The value of the row `label` under the heading that begins with `heading` in a CSV table.
double CsvValue(const std::string& path, const std::string& heading, const std::string& label) {
  std::vector<std::string> lines;
  plat::ReadTextLines(path, lines);
  bool under = false;
  for (const std::string& line : lines) {
    if (line.rfind(heading, 0) == 0) under = true;
    if (under && line.rfind(label + ",", 0) == 0) return plat::AtoF(line.substr(label.size() + 1));
  }
  return -1;
}

// What a data set holds, as the solver input text and the tables the text leaves out.
struct Kept {
  std::vector<std::string> mav;
  std::string catalogueType;
  int restDevice = 0;
};

class NewBuildingTest : public NewDataFrameTest {
 protected:
  NewBuildingTest() {
    // The installed damper catalogue.
    const std::filesystem::path catalogue = install() + "/Setting/Catalog";
    std::filesystem::create_directories(catalogue);
    for (const auto& entry : std::filesystem::directory_iterator(CATALOGUE_DATA))
      std::filesystem::copy_file(entry.path(), catalogue / entry.path().filename());
  }
  std::string Shot(const std::string& name) const { return guitest::OutputFolder() + "/new-building-" + name + ".png"; }

  Kept Held() {
    Kept kept;
    CVK08Data* model = Doc()->GetModel();
    const std::string text = dir.file("held.mav");
    WriteVK08MavFile(model, text.c_str(), 1);
    plat::ReadTextLines(text, kept.mav);
    if (CData2* rest = GetCData2ExtData(GetVK08RestData(model), 0)) {
      char type[256] = {};
      GetCData2StrData(rest, 10, type, sizeof type);
      kept.catalogueType = type;
      kept.restDevice = GetCData2LongData(rest, 2);
    }
    return kept;
  }

  // The wave: a group and a case added from their grids' menus, the record converted by the
  // wizard as a fixed-width file whose acceleration starts in column 9, analysed in steps of
  // 0.01 s (call through ASSERT_NO_FATAL_FAILURE).
  void AddCaseOfTheRecord(const std::string& data) {
    CVK08Data* model = Doc()->GetModel();
    wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
    ASSERT_NE(groups, nullptr);
    AppendRow(groups);
    EnterCell(groups, 0, 0, "G1");
    ASSERT_EQ(GetVK08WaveGroupDataNum(model), 1);
    wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
    ASSERT_NE(cases, nullptr);
    AppendRow(cases);
    EnterCell(cases, 0, 0, "CASE1");
    wxGrid* directions = OpenGrid(kTreeInputWaves, "0,1,0,0");
    ASSERT_NE(directions, nullptr);
    ChooseInCell(directions, 0, 0, 1);  // 地震波の指定
    ASSERT_TRUE(guitest::RunEventsUntil([] { return TopLevelTitled("地震波ファイルの変換") != nullptr; }, 3000));
    wxWindow* waves = TopLevelTitled("地震波ファイルの変換");
    bool finished = false;
    WhenModalTitled("地震波の情報", [&](wxDialog& sheet) {
      TypeInto(PageControl(sheet, 2006), "ELCENTRO");
      ClickControl(sheet.FindWindow(kWizardNext));
      TypeInto(PageControl(sheet, 2006), dir.file(std::string("record/") + kRecord));
      ClickControl(PageControl<wxRadioButton>(sheet, 2019));  // 固定長
      ClickControl(sheet.FindWindow(kWizardNext));
      // Start row, start column, values per line, digits, count, time step, scale.
      const std::pair<int, const char*> fields[] = {
          {2006, "2"},
          {2007, "9"},
          {2008, "1"},
          {2009, "12"},
          {2010, "251"},
          {2011, "0.02"},
          {2013, "980.665"},
      };
      for (auto [id, text] : fields) TypeInto(PageControl(sheet, id), text);
      ClickControl(sheet.FindWindow(kWizardNext));
      ClickControl(sheet.FindWindow(kWizardNext));
      guitest::ExpectLaidOut(&sheet, Shot("wizard"));
      WhenModalTitled("地震波データの保存", [](wxDialog& save) { ClickToEnd(save.FindWindow(wxID_OK)); });
      finished = true;
      ClickToEnd(sheet.FindWindow(kWizardFinish));
    });
    ClickControl(waves->FindWindow(kNewConversion));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return finished && waves->FindWindow(kAddToAnalysis)->IsEnabled(); }));
    ClickControl(waves->FindWindow(kAddToAnalysis));
    // The window closes and the wave reaches the cell through posted events: under load they
    // can take longer than one idle pass.
    guitest::RunEventsUntil([&] {
      return TopLevelTitled("地震波ファイルの変換") == nullptr &&
             plat::ui::FromWx(directions->GetCellValue(0, 0)) == "ELCENTRO";
    });
    EXPECT_EQ(TopLevelTitled("地震波ファイルの変換"), nullptr);
    EXPECT_EQ(plat::ui::FromWx(directions->GetCellValue(0, 0)), "ELCENTRO");
    EXPECT_TRUE(plat::FileExists(data + "/ELCENTRO.vkwv"));
    TypeInto(Edit(kTimeStepEdit), "0.01");
  }

  // Saved, then run up to the response with the CSV tables; the run must end without an error
  // or a message (call through ASSERT_NO_FATAL_FAILURE).
  void SaveAndRun() {
    Choose(ID_FILE_SAVE);
    EXPECT_FALSE(Doc()->IsModified());
    RunToTheResponse();
  }
};

TEST_F(NewBuildingTest, TwoStoreysFromNewDataToTheResponseAndBack) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  ASSERT_EQ(Frame()->GetActiveEditor()->GetInView1No(), 0);

  // The counts: two storeys (the floors and element groups follow), one X frame.
  TypeInto(Edit(kStoriesEdit), "2");
  TypeInto(Edit(kFramesXEdit), "1");
  Idle();
  CVK08Data* model = Doc()->GetModel();
  EXPECT_EQ(GetVK08FlorDataNum(model), 2);
  EXPECT_EQ(GetVK08FramDataNum(model, 1), 1);

  // Saved early, so that the wave is kept beside the data.
  const std::string data = dir.file("data/Bldg2");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Bldg2"));

  // The floors, top first: names, heights and weights, in the units their columns head: the
  // floors' levels 700 and 350 cm (storeys 350 cm high), weights of 980 kN.
  wxGrid* floors = OpenGrid(kTreeBuildingStructure, "0,2,0");
  ASSERT_NE(floors, nullptr);
  EXPECT_EQ(plat::ui::FromWx(floors->GetColLabelValue(1)), "高さ(cm)");
  EXPECT_EQ(plat::ui::FromWx(floors->GetColLabelValue(3)), "重量X(kN)");
  EXPECT_EQ(plat::ui::FromWx(floors->GetColLabelValue(4)), "重量Y(kN)");
  EnterCell(floors, 0, 0, "RF");
  EnterCell(floors, 1, 0, "2F");
  EnterCell(floors, 0, 1, "700");
  EnterCell(floors, 1, 1, "350");
  for (int row : {0, 1})
    for (int col : {3, 4}) EnterCell(floors, row, col, "980");

  // The storeys' stiffnesses in the frame's elements, top first.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
  wxGrid* elements = OpenGrid(kTreeBuildingStructure, "0,3,0,0");
  ASSERT_NE(elements, nullptr);
  EnterCell(elements, 0, 5, "1000");
  EnterCell(elements, 1, 5, "1500");

  // The damping ratio of the first two modes.
  wxGrid* modes = OpenGrid(kTreeBuildingStructure, "0,8,0");
  ASSERT_NE(modes, nullptr);
  EnterCell(modes, 0, 0, "0.02");
  EnterCell(modes, 1, 0, "0.02");

  // A catalogue device as a special restoring force: a row of its own, the catalogue device
  // among the isolators, its type from the damper catalogue.
  wxGrid* rests = OpenGrid(kTreeBuildingStructure, "0,9");
  ASSERT_NE(rests, nullptr);
  AppendRow(rests);
  ASSERT_EQ(GetVK08RestDataNum(model), 1);
  EnterCell(rests, 0, 0, "ISO1");
  ChooseInCell(rests, 0, 1, 0);
  ChooseInCell(rests, 0, 2, 1);
  Idle();
  EXPECT_EQ(plat::ui::FromWx(rests->GetCellValue(0, 2)), "カタログ装置");
  wxGrid* device = OpenGrid(kTreeBuildingStructure, "0,9,0");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(Frame()->GetActiveEditor()->GetInView1No(), 37);
  ChooseInCell(device, 0, 1, 0);
  ASSERT_TRUE(guitest::RunEventsUntil([] { return TopLevelTitled("カタログ") != nullptr; }, 3000));
  wxWindow* catalogue = TopLevelTitled("カタログ");
  ClickCell(dynamic_cast<wxGrid*>(catalogue->FindWindow(kCatalogueModels)), 2, 0);
  ClickCell(dynamic_cast<wxGrid*>(catalogue->FindWindow(kCatalogueStrokes)), 0, 3);
  guitest::ExpectLaidOut(catalogue, Shot("catalogue"));
  ClickControl(catalogue->FindWindow(kCatalogueCopy));
  Idle();
  EXPECT_EQ(TopLevelTitled("カタログ"), nullptr);
  // The installed catalogue's models are examples no solver catalogue holds: the pick is refused
  // where it is made, saying so, and the entry keeps no model the analysis would refuse.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_NE(ui.Boxes()[0].find("「EXA-152-200」は解析に使えません"), std::string::npos) << ui.Boxes()[0];
  std::erase_if(ui.events, [](const testsupport::UiEvent& e) { return e.kind == testsupport::UiEvent::kBox; });
  EXPECT_EQ(plat::ui::FromWx(device->GetCellValue(0, 1)), "カタログ表示");
  EXPECT_EQ(Held().catalogueType, "カタログ表示");
  guitest::ExpectLaidOut(Frame(), Shot("device-grid"));

  ASSERT_NO_FATAL_FAILURE(AddCaseOfTheRecord(data));

  // The conditions: Rayleigh damping.
  ASSERT_TRUE(ClickItemLabelled(Frame(), kTreeCalcConditions, "減衰の指定条件"));
  Idle();
  ClickControl(Control(kRayleighButton));
  Idle();

  // Saved, then run up to the response with the CSV tables.
  ASSERT_NO_FATAL_FAILURE(SaveAndRun());

  // The roof's largest displacement and the storeys' drifts and drift angles against the test's
  // own integration of the same building, whose storeys are 350 cm high.
  const std::string table = data + "/応答 1.csv";
  ASSERT_TRUE(plat::FileExists(table));
  const Peaks peaks = StoreyPeaks(Record(dir.file(std::string("record/") + kRecord)), 5.0);
  ASSERT_GT(peaks.roof, 1.0);
  // The table prints five figures.
  EXPECT_NEAR(CsvValue(table, "最大変位(cm:rad)", "Ｘ-RF"), peaks.roof, 1e-4);
  for (int storey : {1, 2}) {
    SCOPED_TRACE(storey);
    const std::string row = "Ｘ- " + std::to_string(storey);
    const double drift = peaks.drift[storey - 1];
    EXPECT_NEAR(CsvValue(table, "最大変位(層間変位)(cm:rad)", row), drift, 1e-4);
    EXPECT_NEAR(CsvValue(table, "最大層間変形角(rad)", row), drift / 350.0, 1e-4 * drift / 350.0);
  }

  // Saved, closed and opened again: every value is there.
  const Kept before = Held();
  EXPECT_EQ(before.restDevice, 2);
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
  const Kept after = Held();
  EXPECT_EQ(after.mav, before.mav);
  EXPECT_EQ(after.catalogueType, before.catalogueType);
  EXPECT_EQ(after.restDevice, before.restDevice);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// ---- an isolated storey on its devices ----

// The response of one mass m on two devices side by side, integrated by the test itself the way
// the response program steps: Newmark's average acceleration on the tangent stiffness,
// the restoring force carried as Fs + K dx between steps and taken from the devices again
// whenever a device changes its stiffness; the devices follow their own rules.

// Code 90 as the frame member it becomes: the standard bilinear rule on K (elastic), Fy (the
// break force) and the post-yield ratio r, with the reversal point located inside the step.
struct Bilinear {
  double K, Fy, r;
  int branch = 0;       // 0 on an elastic line, +1 / -1 yielding
  double upper, lower;  // targets: the forces at which the line meets the yield lines
  double tangent;
  Bilinear(double k, double fy, double ratio) : K(k), Fy(fy), r(ratio), upper(fy), lower(-fy), tangent(k) {}
  // Deformation and force at the end of the previous step x0, F0; its velocity and
  // acceleration v, a; the deformation x1 at the end of this one. Gives the force.
  double Step(double dt, double a, double v, double x0, double F0, double x1) {
    const int dir = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const double trial = F0 + tangent * (x1 - x0);
    double xref = x0, Fref = F0, F = trial;
    bool reversed = false;
    if ((dir == 1 && branch == -1) || (dir == -1 && branch == 1)) {
      // The velocity's zero inside the step, on the branch the element left.
      double t = a != 0.0 ? -v / a : 0.0;
      if (!(t >= 0.0)) t = 0.0;
      t = std::min(t, dt);
      double xr = x0 + v * t + a * t * t / 2, Fr = F0 + tangent * (xr - x0);
      if (dir == 1) {
        xr = std::min({xr, x1, x0});
        Fr = std::min({Fr, trial, F0});
        upper = Fr + 2 * Fy, lower = Fr;
      } else {
        xr = std::max({xr, x1, x0});
        Fr = std::max({Fr, trial, F0});
        upper = Fr, lower = Fr - 2 * Fy;
      }
      branch = 0;
      tangent = K;
      xref = xr, Fref = Fr, reversed = true;
      F = Fr + K * (x1 - xr);
    }
    if (branch == 0 && (F > upper || F < lower)) {
      const double target = F > upper ? upper : lower;
      const double xt = (reversed ? xref : x0) + (target - (reversed ? Fref : F0)) / K;
      branch = F > upper ? 1 : -1;
      tangent = K * r;
      F = target + tangent * (x1 - xt);
    }
    return F;
  }
};

// Code 91 by its own rule: the device deformation d = c x (c the cosine of the angle), n units;
// the constants as the device's record gives them.
struct Damper91 {
  double K0s, F1, K1, Fmax, Kup, Kdn, c, n, anchor;
  int b = 0, targetUp = 1, targetDown = -1;
  double x0 = 0, F0 = 0, xp, Fp, xn, Fn, k;
  int lastDirection = 0;
  Damper91(double k0s, double f1, double k1, double fmax, double kup, double kdn, double cosine, double units, int s)
      : K0s(k0s), F1(f1), K1(k1), Fmax(fmax), Kup(kup), Kdn(kdn), c(cosine), n(units), anchor(s) {
    xp = F1 / K0s, Fp = F1, xn = -F1 / K0s, Fn = -F1, k = K0s;
  }
  static void Cross(double x1, double F1_, double k1, double x2, double F2, double k2, double& x, double& F) {
    if (k1 == k2) {
      x = 0, F = 0;
      return;
    }
    x = ((F1_ - F2) - k1 * x1 + k2 * x2) / (k2 - k1);
    F = F1_ + k1 * (k2 * x1 - k2 * x2 - F1_ + F2) / (k1 - k2);
  }
  // The element's force at its deformation u.
  double ElementForce(double u) {
    const double d = c * u, dy = F1 / K0s, eps = K0s * 1e-10;
    const double xy = anchor == 1 ? dy : 0.0, Fy = anchor == 1 ? F1 : (K0s - K1) * dy;
    int reversal = 0, direction = lastDirection;
    if (d > x0) {
      if (lastDirection == -1) reversal = 1;
      direction = 1;
    } else if (d < x0) {
      if (lastDirection == 1) reversal = -1;
      direction = -1;
    }
    lastDirection = direction;
    if (reversal == 1 && (b == -1 || b == -2)) {
      k = K0s;
      const double xi = (Fy - F0) / K0s + x0;
      Cross(x0, F0, K0s, xy, Fy, xi <= xy ? Kdn : Kup, xp, Fp);
      targetUp = 1;
      if (Fp > Fmax) {
        Cross(x0, F0, K0s, 0, Fmax, 0, xp, Fp);
        targetUp = 2;
      }
      xn = x0, Fn = F0, targetDown = b, b = 0;
    } else if (reversal == -1 && (b == 1 || b == 2)) {
      k = K0s;
      const double xi = -(Fy + F0) / K0s + x0;
      Cross(x0, F0, K0s, -xy, -Fy, xi >= -xy ? Kdn : Kup, xn, Fn);
      targetDown = -1;
      if (Fn < -Fmax) {
        Cross(x0, F0, K0s, 0, -Fmax, 0, xn, Fn);
        targetDown = -2;
      }
      xp = x0, Fp = F0, targetUp = b, b = 0;
    }
    double F = (d - x0) * k + F0;
    if (b == 0 && F > Fp) {
      b = targetUp;
      const double xOld = xp, FOld = Fp;
      if (b == 1) {
        k = K1;
        xp = (Fmax - Fp) / K1 + xp, Fp = Fmax;
      } else {
        k = eps;
      }
      F = (d - xOld) * k + FOld;
    }
    if (b == 1 && F > Fp) {
      b = 2, k = eps;
      F = (d - xp) * eps + Fp;
    }
    if (b == 2 && F > Fmax) F = Fmax;
    if (b == 0 && F < Fn) {
      b = targetDown;
      const double xOld = xn, FOld = Fn;
      if (b == -1) {
        k = K1;
        xn = -(Fmax + Fn) / K1 + xn, Fn = -Fmax;
      } else {
        k = eps;
      }
      F = (d - xOld) * k + FOld;
    }
    if (b == -1 && F < Fn) {
      b = -2, k = eps;
      F = (d - xn) * eps + Fn;
    }
    if (b == -2 && F < -Fmax) F = -Fmax;
    x0 = d, F0 = F;
    return n * c * F;
  }
  double ElementTangent() const { return n * c * c * k; }
};

struct DevicePeaks {
  double displacement = 0, isolatorForce = 0, damperForce = 0;
};

DevicePeaks IsolatedStorey(double m, Bilinear isolator, Damper91 damper, const std::vector<double>& ground, double dt,
                           double end) {
  auto groundAt = [&](double t) {
    const double x = t / 0.02;
    const size_t i = static_cast<size_t>(x);
    if (i + 1 >= ground.size()) return ground.back();
    return ground[i] + (x - static_cast<double>(i)) * (ground[i + 1] - ground[i]);
  };
  const double beta = 0.25;
  double u = 0, v = 0, a = 0, Fiso = 0, Fdmp = 0;
  double K = isolator.tangent + damper.ElementTangent(), Fs = 0;
  DevicePeaks peaks;
  const long steps = std::lround(end / dt);
  for (long s = 1; s <= steps; ++s) {
    const double g = groundAt(static_cast<double>(s) * dt);
    const double r = -(m * (a + g) + K * (dt * v + dt * dt / 2 * a) + Fs);
    const double da = r / (m + beta * dt * dt * K);
    const double du = dt * v + dt * dt / 2 * a + beta * dt * dt * da, dv = dt * a + dt / 2 * da;
    const double u0 = u, v0 = v, a0 = a;
    u += du, v += dv, a += da;
    Fs += K * du;
    const double kIso = isolator.tangent, kDmp = damper.ElementTangent();
    Fiso = isolator.Step(dt, a0, v0, u0, Fiso, u);
    Fdmp = damper.ElementForce(u);
    if (isolator.tangent != kIso || damper.ElementTangent() != kDmp) {
      K = isolator.tangent + damper.ElementTangent();
      Fs = Fiso + Fdmp;
    }
    peaks.displacement = std::max(peaks.displacement, std::fabs(u));
    peaks.isolatorForce = std::max(peaks.isolatorForce, std::fabs(Fiso));
    peaks.damperForce = std::max(peaks.damperForce, std::fabs(Fdmp));
  }
  return peaks;
}

// The position of a device in the choice list of its category in the special restoring-force
// grid: the shown devices of that category, in the device list's order.
int DeviceChoice(CVK08Data* model, int number) {
  CData2Ext* devices = GetVK08DeviceListData(model);
  const CData2* target = FindCData2ExtData(devices, 0, number);
  int index = 0;
  for (int i = 0; i < GetCData2ExtSize(devices); ++i) {
    const CData2* d = GetCData2ExtData(devices, i);
    if (d == target) return index;
    if (GetCData2LongData(d, 0) == GetCData2LongData(target, 0) && GetCData2LongData(d, 1) == 1) ++index;
  }
  return -1;
}

TEST_F(NewBuildingTest, AnIsolatorOfCode90AndADamperOfCode91TypedIntoTheirGrids) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  // One storey, two X frames: one for the isolator, one for the damper.
  TypeInto(Edit(kFramesXEdit), "2");
  Idle();
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
  const std::string data = dir.file("data/Isolated");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Isolated"));

  // The floor: 350 cm above the base, 980 kN (a mass of 1 kN s2/cm); the frames named.
  wxGrid* floors = OpenGrid(kTreeBuildingStructure, "0,2,0");
  ASSERT_NE(floors, nullptr);
  EnterCell(floors, 0, 0, "RF");
  EnterCell(floors, 0, 1, "350");
  for (int col : {3, 4}) EnterCell(floors, 0, col, "980");
  wxGrid* frames = OpenGrid(kTreeBuildingStructure, "0,3");
  ASSERT_NE(frames, nullptr);
  EnterCell(frames, 0, 0, "FI");
  EnterCell(frames, 1, 0, "FD");

  // The two restoring forces: the device of code 90 and the bilinear hysteretic damper (91).
  wxGrid* rests = OpenGrid(kTreeBuildingStructure, "0,9");
  ASSERT_NE(rests, nullptr);
  AppendRow(rests);
  AppendRow(rests);
  ASSERT_EQ(GetVK08RestDataNum(model), 2);
  const struct {
    const char* name;
    int device;
  } entries[] = {{"ISO90", 209}, {"DMP91", 3}};
  for (int row : {0, 1}) {
    const CData2* device = FindCData2ExtData(GetVK08DeviceListData(model), 0, entries[row].device);
    ASSERT_NE(device, nullptr);
    EnterCell(rests, row, 0, entries[row].name);
    ChooseInCell(rests, row, 1, GetCData2LongData(device, 0) - 1);
    ChooseInCell(rests, row, 2, DeviceChoice(model, entries[row].device));
    Idle();
  }
  for (int row : {0, 1}) {
    const CData2* entry = GetCData2ExtData(GetVK08RestData(model), row);
    EXPECT_EQ(GetCData2LongData(entry, 2), entries[row].device);
    EXPECT_EQ(GetCData2LongData(entry, 7), row == 0 ? 90 : 91) << "the device's type is the model code";
  }

  // Every value of each device, typed into the device's own grid in the order its columns
  // take them (the fourth column on).
  const std::vector<const char*> isolator = {"1", "8", "1", "-1", "2", "40", "0.6", "99",
                                             "0.5", "2", "1.5", "1", "150", "30", "1.5", "2"};
  const std::vector<const char*> damper = {"10", "20", "0.1", "40", "2", "0.5", "1.5", "1", "200", "20", "0.5", "4"};
  const std::vector<const char*>* values[] = {&isolator, &damper};
  const char* titles[] = {"ダンパーモデル(コード90)", "バイリニア型履歴ダンパー"};
  for (int row : {0, 1}) {
    SCOPED_TRACE(titles[row]);
    wxGrid* grid = OpenGrid(kTreeBuildingStructure, "0,9," + std::to_string(row));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 1) << "the entries of its own type";
    ASSERT_EQ(grid->GetNumberCols(), static_cast<int>(3 + values[row]->size()));
    EXPECT_EQ(plat::ui::FromWx(grid->GetCellValue(0, 0)), entries[row].name);
    for (size_t k = 0; k < values[row]->size(); ++k) EnterCell(grid, 0, static_cast<int>(3 + k), (*values[row])[k]);
    for (size_t k = 0; k < values[row]->size(); ++k)
      EXPECT_EQ(plat::ui::FromWx(grid->GetCellValue(0, static_cast<int>(3 + k))), std::string((*values[row])[k]))
          << "column " << 4 + k;
    guitest::ExpectLaidOut(Frame(), Shot(row == 0 ? "isolator-90" : "damper-91"));
  }
  // A value the pre-check would refuse is refused where it is typed, its column named.
  wxGrid* isolatorGrid = OpenGrid(kTreeBuildingStructure, "0,9,0");
  EnterCell(isolatorGrid, 0, 5, "3");
  EXPECT_EQ(plat::ui::FromWx(isolatorGrid->GetCellValue(0, 5)), "1");
  const std::vector<std::string> captions = ui.Texts(testsupport::UiEvent::kCaption);
  EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](const std::string& caption) {
    return caption.find("「骨格形(0:線形 1:バイリニア 2:トリリニア)」の欄: 0～2の値を入力してください") !=
           std::string::npos;
  }));

  // The frames' elements take the two definitions; the isolator's element its factor.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
  for (int frame : {0, 1}) {
    wxGrid* elements = OpenGrid(kTreeBuildingStructure, "0,3," + std::to_string(frame) + ",0");
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->GetNumberRows(), 1);
    EnterCell(elements, 0, 0, frame == 0 ? "ISO" : "DMP");
    EnterCell(elements, 0, 4, frame == 0 ? "1" : "2");
    if (frame == 0) EnterCell(elements, 0, 9, "1.25");
  }
  // No damping: the devices alone shape the response.
  wxGrid* modes = OpenGrid(kTreeBuildingStructure, "0,8,0");
  ASSERT_NE(modes, nullptr);
  EnterCell(modes, 0, 0, "0");

  ASSERT_NO_FATAL_FAILURE(AddCaseOfTheRecord(data));
  ASSERT_NO_FATAL_FAILURE(SaveAndRun());

  // The test's own integration. Code 90 (I2 1, I3 1, I4 -1, I5 2): K0 = R1 R7 rho and the break
  // force R2 R7 rho, the second stiffness R3 R6 rho; a spring of R8 in series; N = I7 R10 units
  // at 30 degrees: K = K0' N c2, Fy = Q N c.
  const double rho = 1.25, c30 = std::cos(30.0 * M_PI / 180.0), N = 2 * 1.5;
  const double K0 = 1 / (1 / (8.0 * 1.5 * rho) + 1 / 150.0), K1 = 1 / (1 / (0.6 * 2.0 * rho) + 1 / 150.0);
  const Bilinear iso(K0 * N * c30 * c30, 40.0 * 1.5 * rho * N * c30, K1 / K0);
  // Code 91: K0 R1 m, F1 R2 m, r R3, Fmax R4 m, anchor 2, K3 R5 m; a spring of R7 in series;
  // n = I4 R9 units at 20 degrees.
  const double s7 = 1 / 200.0, m = 1.5, K3 = 0.5 * m;
  const double K0s = 1 / (1 / (10.0 * m) + s7), K1s = 1 / (1 / (0.1 * 10.0 * m) + s7);
  const Damper91 dmp(K0s, 20.0 * m, K1s, 40.0 * m, 1 / (1 / K3 + s7), std::min(1 / (1 / -K3 + s7), 1e10),
                     std::cos(20.0 * M_PI / 180.0), 4 * 0.5, 2);
  const DevicePeaks peaks =
      IsolatedStorey(1.0, iso, dmp, Record(dir.file(std::string("record/") + kRecord)), 0.01, 5.0);
  // Both devices yield: every value of each takes part.
  ASSERT_GT(peaks.isolatorForce, iso.Fy);
  ASSERT_GT(peaks.damperForce, 2 * std::cos(20.0 * M_PI / 180.0) * 20.0 * m);

  const std::string table = data + "/応答 1.csv";
  ASSERT_TRUE(plat::FileExists(table));
  // The table prints five figures.
  EXPECT_NEAR(CsvValue(table, "最大層間変位(cm)", "FI-ISO"), peaks.displacement, 2e-4 * peaks.displacement);
  EXPECT_NEAR(CsvValue(table, "最大せん断力(kN)", "FI-ISO"), peaks.isolatorForce, 2e-4 * peaks.isolatorForce);
  EXPECT_NEAR(CsvValue(table, "最大せん断力(kN)", "FD-DMP"), peaks.damperForce, 2e-4 * peaks.damperForce);
  EXPECT_NEAR(CsvValue(table, "最大層間変形角(rad)", "Ｘ- 1"), peaks.displacement / 350.0,
              2e-4 * peaks.displacement / 350.0);
}

// A soil spring of code 11 under a storey, typed as its grid heads it, in data of kN and of tf:
// the soil's values in their fixed units (m, t/m3, m/s, m2) and the floor's weight in the data's
// force unit. The written solver input says the unit system and holds the values as typed; the
// two runs give the same drift and the same shear force, each in its own unit.
TEST_F(NewBuildingTest, ASoilSpringTypedInKnAndInTfMovesTheStoreyAlike) {
  ASSERT_TRUE(Start());
  Frame()->Raise();
  const std::vector<const char*> soil = {"10", "1.8", "150", "2000", "2", "1.5", "10"};
  struct Run {
    const char* name;
    const char* unitChoice;  // empty: the unit system of new data
    const char* weight;
    const char* force;
    double drift = 0, shear = 0;
  } runs[] = {{"SoilKn", "", "980", "kN"}, {"SoilTf", "tf・cm系（力 tf、長さ cm）", "99.932189", "tf"}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.name);
    Choose(ID_FILE_NEW);
    ASSERT_NE(Doc(), nullptr);
    CVK08Data* model = Doc()->GetModel();
    TypeInto(Edit(kFramesXEdit), "1");
    Idle();
    if (*run.unitChoice != '\0') {
      // The unit system from the basic-data form, its label's key and the choice's own keys.
      wxUIActionSimulator sim;
      sim.Char('n', wxMOD_ALT);
      guitest::Settle(100);
      ASSERT_EQ(wxWindow::FindFocus(), Control(IDC_BASE_UNIT));
      sim.Select(plat::ui::ToWx(run.unitChoice));
      EXPECT_TRUE(guitest::RunEventsUntil([&] { return Doc()->GetUnitSystem() == 1; }, 3000));
      Idle();
    }
    const std::string data = dir.file(std::string("data/") + run.name);
    ASSERT_NO_FATAL_FAILURE(SaveAs(data, run.name));

    wxGrid* floors = OpenGrid(kTreeBuildingStructure, "0,2,0");
    ASSERT_NE(floors, nullptr);
    EXPECT_EQ(plat::ui::FromWx(floors->GetColLabelValue(3)), std::string("重量X(") + run.force + ")");
    EnterCell(floors, 0, 0, "RF");
    EnterCell(floors, 0, 1, "350");
    for (int col : {3, 4}) EnterCell(floors, 0, col, run.weight);

    // The soil spring: a special restoring force of the device of code 11.
    wxGrid* rests = OpenGrid(kTreeBuildingStructure, "0,9");
    ASSERT_NE(rests, nullptr);
    AppendRow(rests);
    const CData2* device = FindCData2ExtData(GetVK08DeviceListData(model), 0, 202);
    ASSERT_NE(device, nullptr);
    EnterCell(rests, 0, 0, "SOIL");
    ChooseInCell(rests, 0, 1, GetCData2LongData(device, 0) - 1);
    ChooseInCell(rests, 0, 2, DeviceChoice(model, 202));
    Idle();
    ASSERT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08RestData(model), 0), 7), 11);
    wxGrid* grid = OpenGrid(kTreeBuildingStructure, "0,9,0");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(Frame()->GetActiveEditor()->GetInView1No(), 37);
    ASSERT_EQ(grid->GetNumberCols(), static_cast<int>(3 + soil.size()));
    // The soil's units do not follow the data's.
    EXPECT_EQ(plat::ui::FromWx(grid->GetColLabelValue(3)), "層厚H(m)");
    EXPECT_EQ(plat::ui::FromWx(grid->GetColLabelValue(4)), "密度ρ(t/m3)");
    EXPECT_EQ(plat::ui::FromWx(grid->GetColLabelValue(5)), "せん断波速度Vs(m/s)");
    EXPECT_EQ(plat::ui::FromWx(grid->GetColLabelValue(9)), "断面積A(m2)");
    for (size_t k = 0; k < soil.size(); ++k) EnterCell(grid, 0, static_cast<int>(3 + k), soil[k]);

    // The storey stands on the spring alone.
    wxGrid* frames = OpenGrid(kTreeBuildingStructure, "0,3");
    ASSERT_NE(frames, nullptr);
    EnterCell(frames, 0, 0, "F1");
    wxGrid* elements = OpenGrid(kTreeBuildingStructure, "0,3,0,0");
    ASSERT_NE(elements, nullptr);
    EnterCell(elements, 0, 0, "SOIL");
    EnterCell(elements, 0, 4, "1");
    wxGrid* modes = OpenGrid(kTreeBuildingStructure, "0,8,0");
    ASSERT_NE(modes, nullptr);
    EnterCell(modes, 0, 0, "0.02");

    ASSERT_NO_FATAL_FAILURE(AddCaseOfTheRecord(data));
    ASSERT_NO_FATAL_FAILURE(SaveAndRun());

    // The solver input the run was given: the unit system and the soil's values as typed.
    const Kept kept = Held();
    auto after = [&](const std::string& keyword) {
      auto at = std::find(kept.mav.begin(), kept.mav.end(), keyword);
      return at != kept.mav.end() && at + 1 != kept.mav.end() ? *(at + 1) : std::string();
    };
    EXPECT_EQ(after("*Unit"), *run.unitChoice != '\0' ? "1" : "0");
    std::string line = after("*RestData");
    std::vector<double> fields;
    for (size_t from = 0; from < line.size();) {
      const size_t comma = line.find(',', from);
      fields.push_back(plat::AtoF(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    ASSERT_GE(fields.size(), 3 + soil.size()) << line;
    EXPECT_EQ(fields[2], 11.0);
    for (size_t k = 0; k < soil.size(); ++k) EXPECT_EQ(fields[3 + k], plat::AtoF(soil[k])) << line;

    const std::string table = data + "/応答 1.csv";
    ASSERT_TRUE(plat::FileExists(table));
    run.drift = CsvValue(table, "最大変位(層間変位)(cm:rad)", "Ｘ- 1");
    run.shear = CsvValue(table, std::string("最大せん断力(") + run.force + ")", "F1-SOIL");
    EXPECT_GT(run.drift, 0.1);
    EXPECT_GT(run.shear, 0.0);
    Choose(ID_FILE_CLOSE);
    ASSERT_EQ(Doc(), nullptr);
  }
  // The same storey: the same drift, the same shear force in tf (the table prints five figures).
  EXPECT_NEAR(runs[1].drift, runs[0].drift, 2e-4 * runs[0].drift);
  const double kNPerTf = kGravity / 100.0;
  EXPECT_NEAR(runs[1].shear * kNPerTf, runs[0].shear, 2e-4 * runs[0].shear);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// An entry of each further device family typed into its own grid, every value of its layout,
// reaches the solver input's "*RestData" line in that order; the grid heads its values in the
// data's units (kN, cm).
TEST_F(NewBuildingTest, AnEntryOfEachDeviceFamilyTypedIntoItsGridReachesTheSolverInput) {
  struct Case {
    const char* name;
    int device;  // number in the device list
    int code;
    std::vector<const char*> values;                   // the line's fields from the fourth on, one per column
    std::vector<std::pair<int, const char*>> headers;  // a column (from 1) and its header
    // The column (from 1) of a catalogue entry that no catalogue can hold here: refused as typed,
    // the line keeps 0 there. 0: every value is taken.
    int refused = 0;
  };
  const std::vector<Case> cases = {
      {"D93", 210, 93, {"3.5", "120"}, {{4, "長さL(m)"}, {5, "強度S(kN)"}}},
      {"L131",
       226,
       131,
       {"1", "20", "0.004", "0.5", "1963", "0.25", "1963", "78.5", "1", "2", "1.05", "0.95", "13", "2", "0.001",
        "0.5"},
       {{5, "ゴム総厚H(cm)"}, {6, "せん断弾性率G(kN/cm2)"}, {8, "断面積(cm2)"}}},
      {"S141",
       228,
       141,
       {"1", "20", "1963", "78.5", "1", "2", "1.1", "0.9", "12", "2.5", "2"},
       {{5, "ゴム総厚H(cm)"}, {7, "プラグの断面積(cm2)"}}},
      {"H200",
       233,
       200,
       {"1", "20", "1963", "1", "4", "40", "0.17", "0.5", "2", "1.2", "0.3"},
       {{5, "ゴム総厚H(cm)"}, {6, "断面積(cm2)"}},
       7},
      {"K300", 5, 300, {"1", "20", "1963", "1", "2", "2", "1.5", "0.8"}, {{5, "高さh(cm)"}, {6, "1台の断面積(cm2)"}}, 7},
      {"M1010",
       242,
       1010,
       {"1", "800", "2", "1", "0.5", "1", "1", "0.2", "1", "0.1", "0.5", "1", "2", "3", "10", "0.1", "0.2", "0.3",
        "0.4", "0.5", "0.6"},
       {{5, "ばね剛性k(kN/cm)"}, {6, "基準変位x1(cm)"}}},
      {"M1100",
       247,
       1100,
       {"4", "800", "2", "1", "400", "2", "200", "4", "100", "8", "50", "1", "2",
        "3", "10", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "1", "3", "3", "0.5"},
       {{5, "ばね剛性k(kN/cm)"}, {6, "減衰係数c(kN･s/cm)"}, {7, "折れ点1の変位(cm)"}, {8, "折れ点1以降の剛性(kN/cm)"}}},
  };

  // The catalogues of the isolators of 131 and 141, holding their entry 1, installed beside the
  // solver programs: the entries typed are taken. The tables of 200 and 300 would be the solver
  // input's own, which a data set of the program does not hold.
  const std::string nameLine = "         1         1         1         1         0         0  ENTRY-1\r\n";
  testsupport::WriteBytes(install() + "/Solv/ADLPRB01.KX5", "*LPR3\r\n" + nameLine);
  testsupport::WriteBytes(install() + "/Solv/SWSNRB01.KX5", "*SNR1\r\n" + nameLine);

  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  ASSERT_NO_FATAL_FAILURE(SaveAs(dir.file("data/Devices"), "Devices"));

  // One special restoring force of each device, chosen by its category and name.
  wxGrid* rests = OpenGrid(kTreeBuildingStructure, "0,9");
  ASSERT_NE(rests, nullptr);
  for (size_t row = 0; row < cases.size(); ++row) {
    SCOPED_TRACE(cases[row].name);
    AppendRow(rests);
    const CData2* device = FindCData2ExtData(GetVK08DeviceListData(model), 0, cases[row].device);
    ASSERT_NE(device, nullptr);
    const int r = static_cast<int>(row);
    EnterCell(rests, r, 0, cases[row].name);
    ChooseInCell(rests, r, 1, GetCData2LongData(device, 0) - 1);
    ChooseInCell(rests, r, 2, DeviceChoice(model, cases[row].device));
    Idle();
    const CData2* entry = GetCData2ExtData(GetVK08RestData(model), r);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(GetCData2LongData(entry, 7), cases[row].code) << "the device's type is the model code";
  }

  // Every value typed into the device's own grid, in the order of its columns.
  for (size_t row = 0; row < cases.size(); ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(c.name);
    wxGrid* grid = OpenGrid(kTreeBuildingStructure, "0,9," + std::to_string(row));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 1) << "the entries of its own type";
    ASSERT_EQ(plat::ui::FromWx(grid->GetCellValue(0, 0)), c.name);
    ASSERT_EQ(grid->GetNumberCols(), static_cast<int>(3 + c.values.size()));
    for (const auto& [column, header] : c.headers)
      EXPECT_EQ(plat::ui::FromWx(grid->GetColLabelValue(column - 1)), header);
    for (size_t k = 0; k < c.values.size(); ++k) EnterCell(grid, 0, static_cast<int>(3 + k), c.values[k]);
    if (c.refused != 0) {
      const std::vector<std::string> captions = ui.Texts(testsupport::UiEvent::kCaption);
      EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](const std::string& caption) {
        return caption.find("「カタログ番号(1～20)」の欄: この装置の特性表は解析データの") != std::string::npos;
      }));
      EXPECT_EQ(plat::ui::FromWx(grid->GetCellValue(0, c.refused - 1)), "0");
    }
    guitest::ExpectLaidOut(Frame(), Shot(std::string("device-") + c.name));
  }

  // The solver input: data in kN, and each definition's line holds the values as typed.
  const Kept kept = Held();
  auto section = [&](const std::string& keyword) {
    std::vector<std::string> lines;
    auto at = std::find(kept.mav.begin(), kept.mav.end(), keyword);
    for (++at; at < kept.mav.end() && !at->empty() && (*at)[0] != '*'; ++at) lines.push_back(*at);
    return lines;
  };
  EXPECT_EQ(section("*Unit"), std::vector<std::string>{"0"});
  const std::vector<std::string> lines = section("*RestData");
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t row = 0; row < cases.size(); ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(c.name);
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      const size_t comma = lines[row].find(',', from);
      fields.push_back(lines[row].substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    ASSERT_EQ(fields.size(), 3 + c.values.size()) << lines[row];
    EXPECT_EQ(plat::AtoI(fields[2]), c.code);
    for (size_t k = 0; k < c.values.size(); ++k)
      EXPECT_EQ(plat::AtoF(fields[3 + k]), static_cast<int>(4 + k) == c.refused ? 0.0 : plat::AtoF(c.values[k]))
          << "field " << 4 + k << " of " << lines[row];
  }
}

}  // namespace
}  // namespace frametest
