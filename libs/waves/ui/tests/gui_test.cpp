/*
 * Drives the real wxWidgets windows for waves and checks drawn pixels. One test paints the El
 * Centro record into a bitmap; the others go through the wizard sheet, the add-wave dialog and the
 * save dialog, mostly by filling controls and pressing buttons. Pictures of the windows go to the
 * work folder while their layout is checked. The deletion of wx windows is deferred, so the tests
 * that call Destroy then run the event loop until the window is gone.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Ondrel.h"
#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "WavePlot.h"
#include "WxAddWave.h"
#include "WxSurface.h"
#include "WxWizard.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"
#include "testsupport.h"

namespace {

using namespace ondrel;

std::string WorkFile(const std::string& name) {
  plat::CreateDirectories(SUITE_TEST_WORK);
  return std::string(SUITE_TEST_WORK) + "/" + name;
}

// The 1940 El Centro NS record: time and acceleration in g per line.
std::vector<double> ElCentro() {
  // The time column is read and dropped. A file that cannot be opened gives an empty vector, which
  // the size check in the bitmap test catches.
  std::ifstream in(std::string(ONDREL_WAVE_DATA) + "/elcentro-1940-ns.txt");
  std::vector<double> g;
  double t, a;
  while (in >> t >> a) g.push_back(a);
  return g;
}

// Looks at the 3 x 3 block round the pixel, clipped to the image, so a line drawn one pixel off
// still counts. White fails on its red of 255 and black on its blue of 0.
bool Bluish(const wxImage& image, int x, int y) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight()) continue;
      if (image.GetBlue(px, py) > 150 && image.GetRed(px, py) < 120) return true;
    }
  return false;
}

TEST(WavePlotBitmap, ElCentroDrawnIntoAMemoryBitmap) {
  const std::vector<double> g = ElCentro();
  ASSERT_GT(g.size(), 1000u);
  CSeismicWaveInfo wave;
  wave.sampleCount = static_cast<int>(g.size());
  wave.timeStep = 0.02;
  wave.RecomputeDuration();
  wave.scale = 980.665;  // g to cm/s2
  double peak = 0;
  for (double v : g) peak = std::max(peak, std::fabs(v));
  // The axis is chosen from this peak while the samples go in unscaled, so the peak must already
  // carry the same factor.
  wave.maxAcceleration = wave.scale * peak;

  WavePlot plot;
  BuildWavePlot(plot, 460, 200, wave, g.data(), wave.sampleCount);
  wxBitmap bitmap(460, 200);
  {
    // The memory DC holds the bitmap while it lives; the block ends it before the bitmap is
    // converted to an image.
    wxMemoryDC dc(bitmap);
    WxSurface surface(dc, 96);
    PaintWavePlot(plot, surface, IRect{0, 0, 460, 200});
  }
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  const wxImage image = bitmap.ConvertToImage();
  ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(WorkFile("wave_plot.png").c_str()), wxBITMAP_TYPE_PNG));

  EXPECT_EQ(image.GetRed(2, 2), 255);  // white background
  EXPECT_EQ(image.GetBlue(2, 2), 255);
  // The left edge of the frame is black.
  const int edgeY = 200 - plot.centreY - 30;
  // Plot y runs upward, so this row lies 30 pixels above the zero line on the screen. Dark means
  // that the three channels sum to less than 200 out of 765.
  EXPECT_LT(image.GetRed(45, edgeY) + image.GetGreen(45, edgeY) + image.GetBlue(45, edgeY), 200);
  // The wave reaches its peak in blue.
  size_t at = 0;
  for (size_t i = 0; i < g.size(); ++i)
    if (std::fabs(g[i]) > std::fabs(g[at])) at = i;
  // One point is kept per sample, so the index of the peak sample finds its point; 200 - y turns
  // it into an image row.
  const IPoint p = plot.wavePoints[at];
  EXPECT_TRUE(Bluish(image, p.x, 200 - p.y)) << p.x << "," << p.y;
  int blue = 0;
  for (int x = 46; x < 445; ++x)
    for (int y = 21; y < 175; ++y) blue += image.GetBlue(x, y) > 150 && image.GetRed(x, y) < 120;
  EXPECT_GT(blue, 500);
}

class GuiWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::CreateDirectories(dir.file("ind"));
    plat::CreateDirectories(dir.file("com"));
    // Returns the earlier prompt, kept for TearDown. The replacement accepts each request with the
    // name gui, so a finished wizard saves gui.vkwv without waiting for a user.
    oldPrompt = SetSaveWaveNamePrompt([](const SaveWaveNameRequest&, std::string& name) {
      name = "gui";
      return true;
    });
  }
  // The prompt outlives the fixture, so leaving the replacement in place would make later tests
  // save as gui.
  void TearDown() override { SetSaveWaveNamePrompt(std::move(oldPrompt)); }
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  SaveWaveNamePrompt oldPrompt;
};

wxTextCtrl* EditOf(WxWaveSheet& sheet, int page, int id) { return dynamic_cast<wxTextCtrl*>(sheet.PageControl(page, id)); }

// Leaves a picture of the sheet as it stands and checks that everything on it can be seen.
void LookAt(WxWaveSheet& sheet, const std::string& picture) {
  guitest::ExpectLaidOut(&sheet, std::string(SUITE_TEST_WORK) + "/" + picture);
}

TEST_F(GuiWizardTest, ConversionThroughTheSheetsButtons) {
  std::vector<double> g = ElCentro();
  std::string text;
  for (double v : g) text += std::to_string(v) + "\n";
  testsupport::WriteBytes(dir.file("elcentro.txt"), text);

  CWaveWorkInfo initial, working;
  working.wave->SetIndividualFolder(dir.file("ind"));
  working.wave->SetCommonFolder(dir.file("com"));
  WaveWizard wizard("追加", initial, working, 7, "");
  auto* sheet = new WxWaveSheet(nullptr, wizard);
  sheet->Begin();
  sheet->Show();
  LookAt(*sheet, "wizard_page1.png");
  EXPECT_EQ(plat::ui::FromWx(sheet->GetTitle()), "地震波の情報 1/6");
  EXPECT_FALSE(sheet->SheetButton(kIdWizBack)->IsEnabled());
  EXPECT_FALSE(sheet->SheetButton(kIdWizFinish)->IsShown());
  EXPECT_FALSE(sheet->PageControl(0, idc::kFinishText)->IsShown());

  EditOf(*sheet, 0, idc::kName)->SetValue(plat::ui::ToWx("エルセントロ NS"));
  // ActiveIndex counts from 0 and the title from 1, so index 1 is page 2/6.
  sheet->Press(kIdWizNext);
  ASSERT_EQ(wizard.sheet.ActiveIndex(), 1);
  LookAt(*sheet, "wizard_page2.png");
  EditOf(*sheet, 1, idc::kSourcePath)->SetValue(plat::ui::ToWx(dir.file("elcentro.txt")));
  dynamic_cast<wxRadioButton*>(sheet->PageControl(1, idc::kFirstSourceType))->SetValue(true);
  sheet->Press(kIdWizNext);
  ASSERT_EQ(wizard.sheet.ActiveIndex(), 2) << testing::PrintToString(rec.boxes.size());
  LookAt(*sheet, "wizard_page3.png");

  // Typing the count and the step recomputes the duration.
  EditOf(*sheet, 2, 2007)->SetValue(wxString::Format("%zu", g.size()));
  EditOf(*sheet, 2, 2008)->SetValue("0.02");
  // SetValue sends a text event as typing does, which starts the recomputation. n samples span n -
  // 1 steps, so 1001 samples at 0.02 would last 20.000 seconds.
  EXPECT_EQ(EditOf(*sheet, 2, 2009)->GetValue(), wxString::Format("%.3f", 0.02 * (g.size() - 1)));
  EditOf(*sheet, 2, 2010)->SetValue("980.665");
  sheet->Press(kIdWizNext);
  // Index 3, the fixed-width page, is skipped for this kind of file.
  ASSERT_EQ(wizard.sheet.ActiveIndex(), 4);
  LookAt(*sheet, "wizard_page5.png");
  sheet->Press(kIdWizNext);
  ASSERT_EQ(wizard.sheet.ActiveIndex(), 5);
  LookAt(*sheet, "wizard_final_page.png");
  EXPECT_EQ(plat::ui::FromWx(sheet->GetTitle()), "地震波の情報 6/6");
  EXPECT_TRUE(sheet->SheetButton(kIdWizFinish)->IsShown());
  EXPECT_FALSE(sheet->SheetButton(kIdWizNext)->IsShown());
  EXPECT_TRUE(sheet->PageControl(5, idc::kFinishText)->IsShown());
  EXPECT_FALSE(EditOf(*sheet, 5, idc::kName)->IsEditable());
  EXPECT_EQ(wizard.last.plot.wavePoints.size(), g.size());

  sheet->Press(kIdWizFinish);
  EXPECT_EQ(wizard.sheet.outcome, CWaveSheet::kFinished);
  EXPECT_TRUE(rec.boxes.empty());
  CSeismicWaveInfo stored;
  ASSERT_EQ(ReadSeismicWaveFile(stored, dir.file("ind/gui.vkwv"), nullptr, false), 1);
  EXPECT_EQ(stored.waveName, "エルセントロ NS");
  EXPECT_EQ(stored.sampleCount, static_cast<int>(g.size()));
  EXPECT_NEAR(stored.maxAcceleration, 980.665 * 0.3194, 5.0);
  // The sheet refers to the wizard on this stack frame: it must be gone before the frame is.
  sheet->Destroy();
  // Destroy only queues the window; it is deleted when the event loop gets to it. The pointer is
  // looked up in the queue and not followed.
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(sheet); }));
}

// The page of fixed-width files, reached by choosing that kind of file on the source page.
TEST_F(GuiWizardTest, FixedWidthPageShowsAllItsFields) {
  testsupport::WriteBytes(dir.file("fixed.txt"), "  1.0  2.0\n");
  CWaveWorkInfo initial, working;
  working.wave->SetIndividualFolder(dir.file("ind"));
  working.wave->SetCommonFolder(dir.file("com"));
  WaveWizard wizard("追加", initial, working, 7, "");
  auto* sheet = new WxWaveSheet(nullptr, wizard);
  sheet->Begin();
  sheet->Show();
  EditOf(*sheet, 0, idc::kName)->SetValue(plat::ui::ToWx("固定長"));
  sheet->Press(kIdWizNext);
  ASSERT_EQ(wizard.sheet.ActiveIndex(), 1);
  EditOf(*sheet, 1, idc::kSourcePath)->SetValue(plat::ui::ToWx(dir.file("fixed.txt")));
  // The second kind of source leads to index 3 instead of 2.
  dynamic_cast<wxRadioButton*>(sheet->PageControl(1, idc::kFirstSourceType + 1))->SetValue(true);
  sheet->Press(kIdWizNext);
  ASSERT_EQ(wizard.sheet.ActiveIndex(), 3);
  EXPECT_EQ(plat::ui::FromWx(sheet->GetTitle()), "地震波の情報 4/6");
  LookAt(*sheet, "wizard_page4.png");
  sheet->Destroy();
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(sheet); }));
}

TEST_F(GuiWizardTest, AddWaveDialogListsAddsAndFreesItsOwner) {
  for (auto [folder, file, name] : {std::tuple{"ind", "a", "A1"}, std::tuple{"com", "c", "C1"}}) {
    CSeismicWaveInfo w;
    // Both waves are written as individual ones; for the second the common folder is passed as the
    // individual folder, which puts the file there.
    w.SetIndividualFolder(dir.file(folder));
    w.SetWaveFileName(file);
    w.waveName = name;
    w.sampleCount = 2;
    const double s[2] = {1, 2};
    // Writing returns 0 on success, unlike reading, which returns 1.
    ASSERT_EQ(WriteSeismicWaveFile(w, s), 0);
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
  frame->Show();
  CSeismicWaveInfo target;
  void* const notify = reinterpret_cast<void*>(0x77);
  WxAddWaveDialog* dialog = OpenAddWaveDialog(frame, notify, 3, &target, dir.path(), dir.file("ind"),
                                              dir.file("com"), dir.file("std"), 7, 0);
  dialog->Raise();
  guitest::Settle(300);
  dialog->Refresh();  // so that the screenshot shows it painted
  dialog->Update();
  guitest::Settle(300);
  // Opening returns at once with the owner disabled, so the dialog acts as modal without blocking
  // the test. Pressing Add enables the owner again.
  EXPECT_FALSE(frame->IsEnabled());
  ASSERT_EQ(dialog->List()->GetCount(), 2u);
  // The star marks the wave from the common folder, listed after the individual one.
  EXPECT_EQ(plat::ui::FromWx(dialog->List()->GetString(1)), "*C1");
  EXPECT_FALSE(dialog->FindWindow(idd::kAdd)->IsEnabled());
  guitest::ExpectLaidOut(dialog, std::string(SUITE_TEST_WORK) + "/add_wave_dialog.png");

  dialog->List()->SetSelection(1);
  // Setting a selection from code sends no event in wxWidgets, so the handler is called directly;
  // without it Add would stay disabled.
  dialog->Logic().OnSelectionChange();
  EXPECT_TRUE(dialog->FindWindow(idd::kAdd)->IsEnabled());
  dialog->Press(idd::kAdd);
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return frame->IsEnabled(); }));
  EXPECT_EQ(target.waveName, "C1");
  ASSERT_EQ(rec.posts.size(), 1u);
  EXPECT_EQ(rec.posts[0].message, unsigned(WM_WAVE_ADD));
  EXPECT_EQ(rec.posts[0].target, notify);
  EXPECT_EQ(rec.posts[0].lparam, 3);
  frame->Destroy();
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); }));
}

// The save dialog shows the whole folder the wave goes to, a deep one broken into lines.
TEST(SaveWaveDialog, ShowsADeepFolderWhole) {
  SaveWaveNameRequest request;
  request.folderKind = kWaveFolderIndividual;
  request.individualFolder = "/home/engineer";
  for (int i = 0; i < 6; ++i) request.individualFolder += "/免震建物の解析データ" + std::to_string(i);
  request.fileName = "elcentro.vkwv";
  bool seen = false;
  // Must be set up before the dialog opens, because AskSaveWaveName blocks until the dialog ends.
  // The callback runs inside that wait and ends it with EndModal.
  guitest::WhenModal([&](wxDialog& dialog) {
    seen = true;
    guitest::ExpectLaidOut(&dialog, std::string(SUITE_TEST_WORK) + "/save_wave_dialog.png");
    wxString folder = dialog.FindWindow(2020)->GetLabel();
    // The breaks are added for display; without them the label must equal the path exactly.
    folder.Replace("\n", "");
    EXPECT_EQ(plat::ui::FromWx(folder), request.individualFolder);
    dialog.EndModal(wxID_CANCEL);
  });
  std::string name;
  EXPECT_FALSE(AskSaveWaveName(nullptr, request, name));
  EXPECT_TRUE(seen);
}

}  // namespace
