// The grid control on a real window: definitions, editing through the cell editors with the
// notifications the owner receives, grey read-only cells, widths kept in the profile, the Enter
// direction, row requests, Tab out, clicks, paste and the window's lifetime.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Lodric.h"
#include "gridctrl.h"
#include "guitest.h"
#include "platform/profile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"
#include "testsupport.h"

namespace {

const std::string kFloors = std::string(SUITE_TEST_DATA) + "/floors.xml";
constexpr int kId = 100;

struct Note {
  unsigned message;
  uintptr_t id;
  unsigned low;
  unsigned high;
  friend bool operator==(const Note&, const Note&) = default;
};

std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{" << n.message << ", id " << n.id << ", " << n.low << ", " << n.high << "}";
}

std::string Str(const CData2* r, int i) {
  char buffer[256];
  GetCData2StrData(r, i, buffer, sizeof buffer);
  return buffer;
}

// An owner window with a grid over `rows` floors (records shown top-down) and a story list.
struct Window {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(900, 400));
  wxPanel* owner = new wxPanel(frame);
  wxWeakRef<wxPanel> ownerAlive{owner};  // null once a test destroyed the owner itself
  CData2Ext* floors = CreateCData2Ext();
  CData2Ext* stories = CreateCData2Ext();
  CLatticorHelper* grid = CreateCLatticorHelper();
  wxWindow* window = nullptr;
  std::vector<Note> notes;
  plat::MemoryProfile profile;
  plat::ProfileStore* oldProfile = plat::SetProfileStore(&profile);

  explicit Window(int rows = 3, const std::string& definition = kFloors) {
    for (int i = 0; i < rows; ++i) {
      CData2* f = AddCData2ExtDataType3(floors, 2, 5, 2);
      SetCData2No(f, 10 + i);
      SetCData2StrData(f, 0, plat::ui::FromWx(wxString::Format("%dF", i + 1)).c_str());
      SetCData2DoubleData(f, 0, 3.5);
      SetCData2LongData(f, 2, 7);
    }
    for (int i = 0; i < 2; ++i) {
      CData2* s = AddCData2ExtDataType3(stories, 0, 0, 1);
      SetCData2No(s, 7 + i);
      SetCData2StrData(s, 0, i == 0 ? "1層" : "2層");
    }
    owner->Bind(plat::ui::EVT_GRID_MESSAGE, &Window::OnNote, this);
    EXPECT_EQ(ReadLatticorGridCtrl(grid, definition.c_str()), 0);
    window = CreateCGridCtrl(grid, owner, kId, wxRect(0, 0, 880, 360));
    ClearLatticorAllData(grid);
    AddLatticorData2Ext(grid, floors);
    AddLatticorData2Ext(grid, stories);
    MakeLatticorGridCtrl(grid, 0, 1);
    frame->Show();
    guitest::Settle(50);
  }
  ~Window() {
    // The toolkit deletes the frame, and the owner with it, only when it next goes idle, which may
    // be after this fixture is gone: what the owner is still sent must not reach the fixture.
    if (ownerAlive) owner->Unbind(plat::ui::EVT_GRID_MESSAGE, &Window::OnNote, this);
    DeleteCLatticorHelper(grid);
    frame->Destroy();
    guitest::Settle(20);
    DeleteCData2Ext(floors);
    DeleteCData2Ext(stories);
    plat::SetProfileStore(oldProfile);
  }
  void OnNote(plat::ui::PostedMessageEvent& e) { notes.push_back({e.Number(), e.WParam(), e.LowWord(), e.HighWord()}); }
  wxGrid* wx() { return static_cast<wxGrid*>(window); }
  CData2* floor(int index) { return GetCData2ExtData(floors, index); }
  // Waits for `count` notifications (and a moment for any that should not come).
  std::vector<Note> Received(size_t count) {
    wxTheApp->ProcessPendingEvents();
    guitest::RunEventsUntil([&] { return notes.size() >= count; }, 5000);
    guitest::Settle(30);
    std::vector<Note> out;
    out.swap(notes);
    return out;
  }
  // Types `text` into the text editor of a cell and presses Enter.
  void Type(int row, int column, const wxString& text) {
    StartTyping(row, column, text);
    PressEnter();
  }
  // Types `text` into the text editor of a cell, leaving the editor open.
  void StartTyping(int row, int column, const wxString& text) {
    wx()->SetGridCursor(row - 1, column - 1);
    wx()->EnableCellEditControl();
    ASSERT_TRUE(wx()->IsCellEditControlEnabled());
    wxGridCellEditor* editor = wx()->GetCellEditor(row - 1, column - 1);
    auto* edit = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(edit, nullptr);
    edit->SetValue(text);
  }
  void PressEnter() {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    key.SetEventObject(window);
    wx()->GetEventHandler()->ProcessEvent(key);
  }
};

TEST(GridGui, DefinitionAndDataMakeTheCells) {
  Window w;
  ASSERT_NE(w.window, nullptr);
  EXPECT_EQ(GetLatticorGridDlgCtrlID(w.grid), kId);
  EXPECT_EQ(GetLatticorWnd(w.grid), w.window);
  EXPECT_EQ(CreateCGridCtrl(w.grid, w.owner, 101, wxRect()), nullptr) << "one window per grid";
  EXPECT_EQ(GetLatticorRowCount(w.grid), 3);
  EXPECT_EQ(w.wx()->GetNumberCols(), 9);
  EXPECT_EQ(plat::ui::FromWx(w.wx()->GetColLabelValue(0)), "名称");
  EXPECT_EQ(plat::ui::FromWx(w.wx()->GetCellValue(0, 0)), "3F");
  EXPECT_EQ(plat::ui::FromWx(w.wx()->GetCellValue(2, 3)), "1層");
  EXPECT_EQ(GetCellDispText(w.grid, 0, 2), "階高(m)");
  EXPECT_EQ(GetCellDispText(w.grid, 3, 2), "3.500");
  EXPECT_EQ(w.wx()->GetColSize(8), 0) << "hidden by its definition";
  char title[1024];
  CData2Ext* info = GetLatticorGridCtrlInfo(w.grid);
  GetCData2StrData(AsCData2(info), 1, title, sizeof title);
  EXPECT_STREQ(title, "剛床の基本データ");
  EXPECT_EQ(GetCData2LongData(AsCData2(info), 10), 30);
  guitest::ExpectLaidOut(w.frame, guitest::OutputFolder() + "/grid.png");

  // A grid without a definition makes no window.
  CLatticorHelper* empty = CreateCLatticorHelper();
  EXPECT_EQ(CreateCGridCtrl(empty, w.owner, 102, wxRect()), nullptr);
  EXPECT_EQ(GetLatticorGridDlgCtrlID(empty), 0);
  DeleteCLatticorHelper(empty);
}

TEST(GridGui, TypingWritesTheRecordThenNotifiesAndEnterMovesByDirection) {
  struct {
    int direction;
    int row, column;  // the cell typed into
    int nextRow, nextColumn;
  } cases[] = {
      {0, 1, 2, 1, 3},
      {1, 1, 2, 2, 2},
      {0, 2, 8, 3, 1},  // across from the last visible column: the next row's first one
      {1, 3, 2, 3, 2},  // down from the last row: stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " cell " << c.row << "," << c.column);
    Window w;
    SetLatticorEnterDir(w.grid, c.direction);
    if (c.column == 8) {
      // A per-row list is not in this grid's blocks: make the column a plain text column.
      SetLatticorGeriCtrlInfoLngData(w.grid, 8, 3, 0);
      SetLatticorGeriCtrlInfoLngData(w.grid, 8, 8, 0);
      MakeLatticorGridCtrl(w.grid, 0, 1);
    }
    w.Type(c.row, c.column, c.column == 2 ? wxString(L"４．２５") : wxString("abc"));
    EXPECT_EQ(w.Received(1),
              (std::vector<Note>{{1024, kId, static_cast<unsigned>(c.row), static_cast<unsigned>(c.column)}}));
    CData2* record = w.floor(3 - c.row);
    if (c.column == 2)
      EXPECT_EQ(GetCData2DoubleData(record, 0), 4.25) << "full-width digits are taken";
    else
      EXPECT_EQ(Str(record, 1), "abc");
    EXPECT_EQ(w.wx()->GetGridCursorRow(), c.nextRow - 1);
    EXPECT_EQ(w.wx()->GetGridCursorCol(), c.nextColumn - 1);
  }
}

// Numbers typed with a Japanese input method come in full-width forms: digits, point, signs,
// exponent letter and the ideographic space are taken as their ASCII forms in number columns.
TEST(GridGui, FullWidthNumbersAreTakenInNumberColumns) {
  const struct {
    const wchar_t* typed;
    double height;  // column 2, a real
  } cases[] = {
      {L"－１．５", -1.5},
      {L"\u2212２", -2.0},
      {L"＋３．２５", 3.25},
      {L"１．５ｅ２", 150.0},
      {L"２．５Ｅ－１", 0.25},
      {L"\u3000４．５\u3000", 4.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::ui::FromWx(wxString(c.typed)));
    Window w;
    w.Type(1, 2, wxString(c.typed));
    EXPECT_EQ(w.Received(1), (std::vector<Note>{{1024, kId, 1, 2}}));
    EXPECT_EQ(GetCData2DoubleData(w.floor(2), 0), c.height);
  }
  // A whole-number column takes full-width digits too; other full-width letters are no number.
  Window w;
  w.Type(1, 3, wxString(L"１２"));
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1024, kId, 1, 3}}));
  EXPECT_EQ(GetCData2LongData(w.floor(2), 1), 12);
  w.Type(1, 2, wxString(L"１．５ｘ"));
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1033, kId, 1, 2}}));
  EXPECT_EQ(GetCData2DoubleData(w.floor(2), 0), 3.5);
}

TEST(GridGui, RefusedEntryKeepsTheValueAndReportsAnError) {
  Window w;
  w.Type(1, 3, "2.5");
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1033, kId, 1, 3}}));
  EXPECT_EQ(GetCData2LongData(w.floor(2), 1), 0);
  EXPECT_EQ(plat::ui::FromWx(w.wx()->GetCellValue(0, 2)), "0");
  char message[1024];
  EXPECT_GT(GetLatticorActiveMessage(w.grid, message, sizeof message), 0);
  EXPECT_STREQ(message, "「柱本数」の欄: 整数を入力してください");
  // A buffer too short for the text is cut between characters.
  char shortBuffer[4];
  EXPECT_EQ(GetLatticorActiveMessage(w.grid, shortBuffer, sizeof shortBuffer), 2);
  // Typing the same value again changes nothing and says nothing.
  w.Type(1, 2, "3.5");
  EXPECT_TRUE(w.Received(0).empty());
  // An entry still being typed is finished when the owner asks the grid to pump.
  w.StartTyping(2, 1, plat::ui::ToWx("中間階"));
  EXPECT_EQ(PumpLatticorMessage(w.grid), 0);
  EXPECT_FALSE(w.wx()->IsCellEditControlEnabled());
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1024, kId, 2, 1}}));
  EXPECT_EQ(Str(w.floor(1), 0), "中間階");
}

TEST(GridGui, AChoiceStoresTheChosenValueAndSaysSo) {
  Window w;
  w.wx()->SetGridCursor(0, 3);
  w.wx()->EnableCellEditControl();
  ASSERT_TRUE(w.wx()->IsCellEditControlEnabled());
  wxGridCellEditor* editor = w.wx()->GetCellEditor(0, 3);
  auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
  editor->DecRef();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 2u);
  EXPECT_EQ(combo->GetSelection(), 0);
  combo->SetSelection(1);
  w.PressEnter();
  EXPECT_EQ(w.Received(2), (std::vector<Note>{{1024, kId, 1, 4}, {1025, kId, 1, 4}}));
  EXPECT_EQ(GetCData2LongData(w.floor(2), 2), 8);
  EXPECT_EQ(plat::ui::FromWx(w.wx()->GetCellValue(0, 3)), "2層");
}

TEST(GridGui, ReadOnlyCellsAreGreyAndRefuseTheEditor) {
  Window w;
  const wxColour grey(0xF0, 0xF0, 0xF0);
  // Column 6 shows record numbers: read-only by its definition, grey.
  EXPECT_TRUE(w.wx()->IsReadOnly(0, 5));
  EXPECT_EQ(w.wx()->GetCellBackgroundColour(0, 5), grey);
  w.wx()->SetGridCursor(0, 5);
  EXPECT_FALSE(w.wx()->CanEnableCellControl());
  // The owner's two forms of read-only cell.
  LatticorCellItem item;
  item.row = 2;
  item.column = 2;
  item.mask = LATTICOR_MASK_STATE | LATTICOR_MASK_BKCOLOUR;
  item.state = LATTICOR_STATE_READONLY;
  item.bkColour = LATTICOR_GREY;
  EXPECT_EQ(SetLatticorCellItem(w.grid, &item), 1);
  item.column = 3;
  item.mask = LATTICOR_MASK_STATE;
  EXPECT_EQ(SetLatticorCellItem(w.grid, &item), 1);
  EXPECT_TRUE(w.wx()->IsReadOnly(1, 1));
  EXPECT_EQ(w.wx()->GetCellBackgroundColour(1, 1), grey);
  EXPECT_TRUE(w.wx()->IsReadOnly(1, 2));
  EXPECT_NE(w.wx()->GetCellBackgroundColour(1, 2), grey);
  EXPECT_EQ(GetLatticorItemState(w.grid, 2, 3), LATTICOR_STATE_READONLY);
  EXPECT_FALSE(w.wx()->IsReadOnly(1, 0));
  SetLatticorAllReadOnly(w.grid);
  EXPECT_TRUE(w.wx()->IsReadOnly(1, 0));
  guitest::Settle(50);
  guitest::ExpectLaidOut(w.frame, guitest::OutputFolder() + "/grid-readonly.png");
  // A rebuild that resets the cell items makes them editable again.
  MakeLatticorGridCtrl(w.grid, 0, 1);
  EXPECT_FALSE(w.wx()->IsReadOnly(1, 1));
  EXPECT_FALSE(w.wx()->IsReadOnly(1, 0));
  // Row colours and the selected state.
  SetLatticorItemBkColour(w.grid, 3, 0, 0x0000FF);
  EXPECT_EQ(w.wx()->GetCellBackgroundColour(2, 4), wxColour(0xFF, 0, 0));
  EXPECT_EQ(SetLatticorItemState(w.grid, 3, 2, LATTICOR_STATE_SELECTED), 1);
  EXPECT_TRUE(w.wx()->IsInSelection(2, 1));
}

TEST(GridGui, ColumnWidthsPersistInTheProfileAndAreReadBack) {
  {
    Window w;
    EXPECT_EQ(w.wx()->GetColSize(0), 100);
    SetLatticorGridColumnWidth(w.grid, 1, 150);
    // The engineer drags column 2 wider.
    w.wx()->SetColSize(1, 120);
    wxGridSizeEvent drag(kId, wxEVT_GRID_COL_SIZE, w.wx(), 1);
    w.wx()->GetEventHandler()->ProcessEvent(drag);
    EXPECT_EQ(w.Received(1), (std::vector<Note>{{1032, kId, 0, 2}}));
    SaveLatticorColumnWidth(w.grid, "剛床", "WIDTH");
    EXPECT_EQ(plat::GetProfileString("WIDTH", "剛床"), "150,120,80,80,80,80,80,80,0");
    // Another profile entry: read at once, or taken at the next build.
    plat::WriteProfileString("WIDTH", "other", "60,61,62,63,64,65,66,67,0");
    ReadLatticorColumnWidth(w.grid, "other", "WIDTH");
    EXPECT_EQ(w.wx()->GetColSize(1), 61);
    plat::WriteProfileString("WIDTH", "other", "70,71,72,73,74,75,76,77,0");
    SetLatticorColumnWidth(w.grid, "other", "WIDTH");
    EXPECT_EQ(w.wx()->GetColSize(1), 61);
    MakeLatticorGridCtrl(w.grid, 0, 1);
    EXPECT_EQ(w.wx()->GetColSize(1), 71);
    // A list for another column count leaves the widths alone.
    plat::WriteProfileString("WIDTH", "other", "1,2");
    ReadLatticorColumnWidth(w.grid, "other", "WIDTH");
    EXPECT_EQ(w.wx()->GetColSize(1), 71);
  }
}

// A header wider than the width its definition gives widens the column; a narrow header, a
// hidden column and a width the engineer dragged keep theirs.
TEST(GridGui, ColumnsAreAsWideAsTheirHeadersUnlessTheEngineerSetThem) {
  testsupport::ScratchDir dir;
  auto column = [](const char* header, int width) {
    return "<CDATA2 STRDATASIZE=\"1\" LNGDATASIZE=\"13\"><STRDATA><ITEM INDEX=\"0\" DATA=\"" + std::string(header) +
           "\"/></STRDATA><LNGDATA><ITEM INDEX=\"0\" DATA=\"1\"/><ITEM INDEX=\"3\" DATA=\"1\"/><ITEM INDEX=\"2\" DATA=\"" +
           std::to_string(width) + "\"/></LNGDATA></CDATA2>";
  };
  const std::string definition = dir.file("widths.xml");
  testsupport::WriteBytes(definition, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><ROOT VERSION=\"1\"><CDATA2EXT>"
                                      "<CDATA2 LNGDATASIZE=\"20\" STRDATASIZE=\"2\"><LNGDATA><ITEM INDEX=\"0\" DATA=\"1\"/></LNGDATA><STRDATA><ITEM INDEX=\"1\" DATA=\"幅\"/>"
                                      "</STRDATA></CDATA2><ARRAY>" +
                                          column("始端Xオフセット(m)", 40) + column("X", 40) + column("隠し", -1) +
                                          "</ARRAY></CDATA2EXT></ROOT>");
  Window w(3, definition);
  wxCoord text = 0, height = 0;
  const wxFont font = w.wx()->GetLabelFont();
  w.wx()->GetTextExtent(plat::ui::ToWx("始端Xオフセット(m)"), &text, &height, nullptr, nullptr, &font);
  ASSERT_GT(text, 40);
  EXPECT_GT(w.wx()->GetColSize(0), text);
  EXPECT_EQ(w.wx()->GetColSize(1), 40);
  EXPECT_EQ(w.wx()->GetColSize(2), 0);
  guitest::ExpectLaidOut(w.frame, guitest::OutputFolder() + "/grid-header-widths.png");

  // Dragged narrower and kept in the profile, the width stays the engineer's after a rebuild.
  w.wx()->SetColSize(0, 30);
  wxGridSizeEvent drag(kId, wxEVT_GRID_COL_SIZE, w.wx(), 0);
  w.wx()->GetEventHandler()->ProcessEvent(drag);
  SaveLatticorColumnWidth(w.grid, "幅", "WIDTH");
  SetLatticorColumnWidth(w.grid, "幅", "WIDTH");
  MakeLatticorGridCtrl(w.grid, 0, 1);
  EXPECT_EQ(w.wx()->GetColSize(0), 30);
}

// An editor window may be destroyed around its grid while the grid itself lives on: the grid then
// notifies no window, neither the one gone nor one made later where it was.
TEST(GridGui, AGridWhoseOwnerIsGoneNotifiesNoWindow) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(600, 300));
  auto* owner = new wxPanel(frame);
  CData2Ext* floors = CreateCData2Ext();
  CData2* floor = AddCData2ExtDataType3(floors, 2, 5, 2);
  SetCData2StrData(floor, 0, "1F");
  CLatticorHelper* grid = CreateCLatticorHelper();
  ASSERT_EQ(ReadLatticorGridCtrl(grid, kFloors.c_str()), 0);
  ASSERT_NE(CreateCGridCtrl(grid, owner, kId, wxRect(0, 0, 580, 260)), nullptr);
  AddLatticorData2Ext(grid, floors);
  MakeLatticorGridCtrl(grid, 0, 1);
  frame->Show();
  guitest::Settle(20);

  delete owner;
  EXPECT_EQ(GetLatticorWnd(grid), nullptr) << "the grid's window went with its owner";
  std::vector<Note> notes;
  auto* later = new wxPanel(frame);
  later->Bind(plat::ui::EVT_GRID_MESSAGE, [&notes](plat::ui::PostedMessageEvent& e) {
    notes.push_back({e.Number(), e.WParam(), e.LowWord(), e.HighWord()});
  });
  // An edit through the interface, which notifies the owner of a living grid.
  EXPECT_EQ(SetCellDispText(grid, 1, 1, "9F"), 1);
  EXPECT_EQ(Str(floor, 0), "9F");
  wxTheApp->ProcessPendingEvents();
  guitest::Settle(30);
  EXPECT_TRUE(notes.empty());

  delete later;  // now, while what its handler records still exists
  DeleteCLatticorHelper(grid);
  frame->Destroy();
  guitest::Settle(20);
  DeleteCData2Ext(floors);
}

TEST(GridGui, RowRequestsNotifyTheOwner) {
  Window w;
  w.wx()->SelectRow(1);
  w.wx()->SelectRow(2, true);
  w.wx()->SelectRow(0, true);
  // Through the context menu's handlers.
  wxCommandEvent insert(wxEVT_MENU, wxID_HIGHEST + 1);
  w.wx()->GetEventHandler()->ProcessEvent(insert);
  // All three selected, but the definition allows five rows.
  EXPECT_EQ(w.Received(3), (std::vector<Note>{{1037, kId, 0, 0}, {1029, kId, 1, 2}, {1031, kId, 1, 2}}));
  w.wx()->ClearSelection();
  w.wx()->SetGridCursor(1, 0);
  wxCommandEvent remove(wxEVT_MENU, wxID_HIGHEST + 3);
  w.wx()->GetEventHandler()->ProcessEvent(remove);
  EXPECT_EQ(w.Received(2), (std::vector<Note>{{1030, kId, 2, 1}, {1031, kId, 2, 1}}));
  wxCommandEvent append(wxEVT_MENU, wxID_HIGHEST + 2);
  w.wx()->GetEventHandler()->ProcessEvent(append);
  EXPECT_EQ(w.Received(2), (std::vector<Note>{{1036, kId, 4, 1}, {1031, kId, 4, 1}}));
  SetLatticorInsDelFlg(w.grid, 0);
  w.wx()->GetEventHandler()->ProcessEvent(insert);
  EXPECT_TRUE(w.Received(0).empty());
  // Records the grid inserts itself show at once.
  SetLatticorInsDelFlg(w.grid, 1);
  SetLatticorUseInsDelFlg(w.grid, 1);
  EXPECT_EQ(GetCData2LongData(AsCData2(GetLatticorGridCtrlInfo(w.grid)), 11), 1);
  w.wx()->GetEventHandler()->ProcessEvent(append);
  EXPECT_EQ(w.Received(2).size(), 2u);
  EXPECT_EQ(GetLatticorRowCount(w.grid), 4);
  EXPECT_EQ(w.wx()->GetNumberRows(), 4);
  EXPECT_EQ(GetCData2ExtSize(w.floors), 4);
}

TEST(GridGui, ClicksPasteAndTabOutReachTheOwner) {
  Window w;
  auto* next = new wxTextCtrl(w.owner, wxID_ANY, "", wxPoint(0, 370));
  SetLatticorNextWnd(w.grid, next);
  wxGridEvent click(kId, wxEVT_GRID_CELL_LEFT_CLICK, w.wx(), 1, 4);
  w.wx()->GetEventHandler()->ProcessEvent(click);
  // Column 5 is a check: the click ticked it.
  EXPECT_EQ(w.Received(2), (std::vector<Note>{{1035, kId, 2, 5}, {1024, kId, 2, 5}}));
  EXPECT_EQ(GetCData2LongData(w.floor(1), 3), 1);

  EXPECT_EQ(SetCellDispText(w.grid, 2, 1, "中間階"), 1);
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1024, kId, 2, 1}}));
  EXPECT_EQ(Str(w.floor(1), 0), "中間階");

  // Copy and paste through the program's edit commands: column 1 of row 1 onto row 3.
  EXPECT_EQ(OnCmdMsgGridCtrl(w.grid, 57635), 0) << "cut is not the grid's";
  w.wx()->SetGridCursor(0, 0);
  EXPECT_EQ(OnCmdMsgGridCtrl(w.grid, 57634), 1);
  w.wx()->SetGridCursor(2, 0);
  EXPECT_EQ(OnCmdMsgGridCtrl(w.grid, 57637), 1);
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1028, kId, 3, 1}}));
  EXPECT_EQ(Str(w.floor(0), 0), "3F");

  // Tab from the last visible cell leaves the grid for the next window.
  w.wx()->SetGridCursor(2, 7);
  wxGridEvent tab(kId, wxEVT_GRID_TABBING, w.wx(), 2, 7);
  w.wx()->GetEventHandler()->ProcessEvent(tab);
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1034, kId, 3, 8}}));
  guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == next; }, 2000);
  EXPECT_EQ(wxWindow::FindFocus(), next);
  // Tab elsewhere moves within the grid, skipping the hidden column.
  w.wx()->SetGridCursor(1, 7);
  w.wx()->GetEventHandler()->ProcessEvent(tab);
  EXPECT_EQ(w.wx()->GetGridCursorRow(), 2);
  EXPECT_EQ(w.wx()->GetGridCursorCol(), 0);
}

// A selected block is copied whole, whichever cell holds the cursor, and pastes back from the
// cursor: rows 1 and 2 onto rows 2 and 3.
TEST(GridGui, ASelectedBlockIsCopiedWholeAndPastedFromTheCursor) {
  Window w;
  SetCData2DoubleData(w.floor(2), 0, 4.5);  // row 1, the top floor
  MakeLatticorGridCtrl(w.grid, 0, 1);
  w.wx()->SetGridCursor(2, 3);
  w.wx()->SelectBlock(0, 0, 1, 1);
  ASSERT_EQ(OnCmdMsgGridCtrl(w.grid, 57634), 1);
  wxString copied;
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTextDataObject data;
  EXPECT_TRUE(wxTheClipboard->GetData(data));
  copied = data.GetText();
  wxTheClipboard->Close();
  const std::string text = plat::ui::FromWx(copied);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  EXPECT_EQ(text.rfind("3F\t", 0), 0u) << text;

  w.wx()->ClearSelection();
  w.wx()->SetGridCursor(1, 0);
  ASSERT_EQ(OnCmdMsgGridCtrl(w.grid, 57637), 1);
  EXPECT_EQ(w.Received(1), (std::vector<Note>{{1028, kId, 2, 1}}));
  EXPECT_EQ(Str(w.floor(1), 0), "3F");
  EXPECT_EQ(GetCData2DoubleData(w.floor(1), 0), 4.5);
  EXPECT_EQ(Str(w.floor(0), 0), "2F");
  EXPECT_EQ(GetCData2DoubleData(w.floor(0), 0), 3.5);
  EXPECT_EQ(Str(w.floor(2), 0), "3F") << "the copied rows stay";
}

TEST(GridGui, ScrollPositionAndFocusCellRoundTrip) {
  Window w(60);
  EXPECT_EQ(GetLatticorScrollPosY(w.grid), 1);
  SetLatticorScrollPosY(w.grid, 30);
  guitest::Settle(20);
  EXPECT_EQ(GetLatticorScrollPosY(w.grid), 30);
  const int position = GetGridScrollPos(w.grid, 1, 0);
  EXPECT_GT(position, 0);
  SetGridScrollPos(w.grid, 1, 0, 1);
  EXPECT_EQ(GetGridScrollPos(w.grid, 1, 0), 0);
  MakeLatticorGridCtrl(w.grid, 0, 1);
  SetGridScrollPos(w.grid, 1, position, 1);
  EXPECT_EQ(GetGridScrollPos(w.grid, 1, 0), position);
  SetLatticorFocusCell(w.grid, 35, 3);
  EXPECT_EQ(w.wx()->GetGridCursorRow(), 34);
  EXPECT_EQ(w.wx()->GetGridCursorCol(), 2);
}

TEST(GridGui, TheGridAndItsWindowMayEndInEitherOrder) {
  {
    Window w;
    // The parent goes first: the grid forgets its window.
    w.owner->Destroy();
    guitest::Settle(20);
    EXPECT_EQ(GetLatticorWnd(w.grid), nullptr);
    EXPECT_EQ(GetLatticorGridDlgCtrlID(w.grid), 0);
    MakeLatticorGridCtrl(w.grid, 0, 1);
  }
  {
    Window w;
    DeleteCLatticorHelper(w.grid);
    w.grid = nullptr;
    EXPECT_EQ(w.owner->FindWindow(kId), nullptr);
  }
}

}  // namespace

// A tick box shows as the theme draws it, ticked or not: the box of a ticked cell differs from
// that of an unticked one, and both from a cell with no box.
// The grid window's pixels as the screen shows them once everything pending is painted.
wxImage GridPixels(Window& w, const std::string& name) {
  w.wx()->ClearSelection();
  w.wx()->SetGridCursor(0, 0);
  w.wx()->Update();
  guitest::Settle(100);
  const std::string path = guitest::OutputFolder() + "/" + name + ".png";
  guitest::ExpectLaidOut(w.frame, path);
  wxInitAllImageHandlers();
  wxImage shot(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
  const wxPoint origin = w.frame->GetScreenRect().GetPosition();
  wxWindow* cells = w.wx()->GetGridWindow();
  return shot.GetSubImage(wxRect(cells->GetScreenPosition() - origin, cells->GetClientSize()));
}

// A rebuild, a value typed in or a colour set repaints the cells that changed, whatever way the
// screen came to show them (a rebuild, a value typed, a record changed behind the grid), and the
// grid then looks as one built afresh from the same records.
TEST(GridGui, ARebuildShowsTheValuesAsAFreshGridDoes) {
  struct Case {
    const char* what;
    void (*steps)(Window& w);
    void (*alsoFresh)(Window& w) = nullptr;  // what the fresh grid is given besides the records
  };
  const Case cases[] = {
      {"nothing changed", [](Window& w) { MakeLatticorGridCtrl(w.grid, 0, 0); }},
      {"a value typed", [](Window& w) { SetCellDispText(w.grid, 3, 2, "6.5"); }},
      {"a cell coloured", [](Window& w) { SetLatticorItemBkColour(w.grid, 2, 3, 0x00C0FF); },
       [](Window& w) { SetLatticorItemBkColour(w.grid, 2, 3, 0x00C0FF); }},
      {"a record changed, then rebuilt",
       [](Window& w) {
         SetCData2DoubleData(w.floor(1), 0, 9.25);
         MakeLatticorGridCtrl(w.grid, 0, 0);
       }},
      {"a value typed, then the record set back and rebuilt (an undo)",
       [](Window& w) {
         SetCellDispText(w.grid, 2, 2, "8.5");
         w.wx()->Update();
         SetCData2DoubleData(w.floor(1), 0, 3.5);
         MakeLatticorGridCtrl(w.grid, 0, 0);
       }},
      {"two rebuilds before a paint, the second back to the first state",
       [](Window& w) {
         SetCData2DoubleData(w.floor(2), 0, 7.0);
         MakeLatticorGridCtrl(w.grid, 0, 0);
         SetCData2DoubleData(w.floor(2), 0, 3.5);
         MakeLatticorGridCtrl(w.grid, 0, 0);
       }},
      {"a row added",
       [](Window& w) {
         SetCData2No(AddCData2ExtDataType3(w.floors, 2, 5, 2), 40);
         MakeLatticorGridCtrl(w.grid, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window shown;
    GridPixels(shown, "grid-rebuild-before");
    c.steps(shown);
    const wxImage after = GridPixels(shown, "grid-rebuild-after");
    // The same records in a grid of their own.
    Window fresh(0);
    for (int i = 0; i < GetCData2ExtSize(shown.floors); ++i)
      AddCData2ExtDataType1(fresh.floors, GetCData2ExtData(shown.floors, i));
    MakeLatticorGridCtrl(fresh.grid, 0, 1);
    if (c.alsoFresh) c.alsoFresh(fresh);
    const wxImage expected = GridPixels(fresh, "grid-rebuild-fresh");
    ASSERT_EQ(after.GetSize(), expected.GetSize());
    EXPECT_TRUE(
        std::equal(after.GetData(), after.GetData() + 3 * after.GetWidth() * after.GetHeight(), expected.GetData()));
  }
}

// The pixels of the cells' window scrolled to show `row` (0-based) at the bottom, the cursor
// in its first cell; the strip of the scroll bar, which the theme fades after a scroll, left out.
wxImage GridPixelsScrolledTo(Window& w, int row, const std::string& name) {
  w.wx()->ClearSelection();
  w.wx()->SetGridCursor(row, 0);
  w.wx()->MakeCellVisible(row, 0);
  w.wx()->Update();
  guitest::Settle(100);
  const std::string path = guitest::OutputFolder() + "/" + name + ".png";
  guitest::ExpectLaidOut(w.frame, path);
  wxInitAllImageHandlers();
  wxImage shot(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
  const wxPoint origin = w.frame->GetScreenRect().GetPosition();
  wxWindow* cells = w.wx()->GetGridWindow();
  constexpr int kScrollBarStrip = 32;
  const wxSize size = cells->GetClientSize() - wxSize(kScrollBarStrip, 0);
  return shot.GetSubImage(wxRect(cells->GetScreenPosition() - origin, size));
}

// A paint notes only the cells it draws: in a grid taller than its window, a cell changed while
// it was scrolled away, or changed behind the grid while the grid scrolled, shows its value once
// it is in view and the grid rebuilt, as in a grid built afresh from the same records.
TEST(GridGui, CellsScrolledIntoViewShowTheirValues) {
  constexpr int kRows = 60, kLast = kRows - 1;
  struct Case {
    const char* what;
    void (*steps)(Window& w);
  };
  const Case cases[] = {
      {"a record below the window changed and rebuilt, then scrolled to",
       [](Window& w) {
         SetCData2DoubleData(w.floor(2), 0, 9.25);  // the floors show last first: near the bottom
         MakeLatticorGridCtrl(w.grid, 0, 0);
       }},
      {"a record seen below, scrolled away, changed and set back (an undo), then scrolled to again",
       [](Window& w) {
         GridPixelsScrolledTo(w, kLast, "grid-scroll-seen");
         w.wx()->MakeCellVisible(0, 0);
         w.wx()->Update();
         SetCData2DoubleData(w.floor(1), 0, 7.5);
         MakeLatticorGridCtrl(w.grid, 0, 0);
         w.wx()->Update();
         SetCData2DoubleData(w.floor(1), 0, 3.5);
         MakeLatticorGridCtrl(w.grid, 0, 0);
       }},
      {"a record in view changed behind the grid, the grid scrolled a little, then rebuilt",
       [](Window& w) {
         GridPixelsScrolledTo(w, kLast, "grid-scroll-seen");
         SetCData2DoubleData(w.floor(3), 0, 6.75);
         int x = 0, y = 0;
         w.wx()->GetViewStart(&x, &y);
         w.wx()->Scroll(x, y - 1);
         w.wx()->Update();
         w.wx()->Scroll(x, y);
         w.wx()->Update();
         MakeLatticorGridCtrl(w.grid, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window shown(kRows);
    GridPixels(shown, "grid-scroll-before");
    c.steps(shown);
    const wxImage after = GridPixelsScrolledTo(shown, kLast, "grid-scroll-after");
    // As tall a grid from the start (its scroll bar laid out alike), given the same records.
    Window fresh(kRows);
    for (int i = 0; i < kRows; ++i) CopyCData2(shown.floor(i), fresh.floor(i));
    MakeLatticorGridCtrl(fresh.grid, 0, 1);
    const wxImage expected = GridPixelsScrolledTo(fresh, kLast, "grid-scroll-fresh");
    ASSERT_EQ(after.GetSize(), expected.GetSize());
    EXPECT_TRUE(
        std::equal(after.GetData(), after.GetData() + 3 * after.GetWidth() * after.GetHeight(), expected.GetData()));
  }
}

TEST(GridGui, TickBoxesShowTheirState) {
  Window w;
  wxGridEvent click(kId, wxEVT_GRID_CELL_LEFT_CLICK, w.wx(), 1, 4);
  w.wx()->GetEventHandler()->ProcessEvent(click);
  w.Received(2);
  ASSERT_EQ(GetCData2LongData(w.floor(1), 3), 1);
  w.wx()->ClearSelection();
  w.wx()->SetGridCursor(0, 0);
  w.wx()->ForceRefresh();
  guitest::Settle(200);
  const std::string path = guitest::OutputFolder() + "/grid-ticks.png";
  guitest::ExpectLaidOut(w.frame, path);
  wxInitAllImageHandlers();
  wxImage shot(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(shot.IsOk());
  const wxPoint origin = w.frame->GetScreenRect().GetPosition();
  // The pixels of a cell as the screen shows them, its borders left out.
  auto cell = [&](int row, int col) {
    wxRect rect = w.wx()->CellToRect(row, col);
    rect.SetPosition(w.wx()->GetGridWindow()->ClientToScreen(w.wx()->CalcScrolledPosition(rect.GetPosition())) -
                     origin);
    rect.Deflate(2);
    return shot.GetSubImage(rect);
  };
  auto same = [](const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
  };
  // Rows 2 (floor 2, shown second) ticked, row 1 not; row 3's number column has no box.
  const wxImage ticked = cell(1, 4), unticked = cell(0, 4), plain = cell(2, 7);
  EXPECT_FALSE(same(ticked, unticked)) << "the tick shows";
  EXPECT_FALSE(same(unticked, plain)) << "an unticked box shows";
  EXPECT_TRUE(same(unticked, cell(2, 4))) << "every unticked box alike";
}

// A mouse click as the engineer makes it: the pointer first, then the button.
void ClickAt(wxWindow* window, const wxPoint& where, int button = wxMOUSE_BTN_LEFT) {
  wxUIActionSimulator sim;
  sim.MouseMove(window->ClientToScreen(where));
  guitest::Settle(100);
  sim.MouseClick(button);
  guitest::Settle(100);
}

TEST(GridGui, AChoiceListOpensOnItsOwnCellAndAPickWithTheMouseIsTaken) {
  Window w;
  wxGrid* g = w.wx();
  const wxRect cell = g->CellToRect(0, 3);
  const wxPoint middle = g->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  // A click makes the cell current, a second one opens its list.
  ClickAt(g->GetGridWindow(), middle);
  ClickAt(g->GetGridWindow(), middle);
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return g->IsCellEditControlShown(); }, 3000));
  wxGridCellEditor* editor = g->GetCellEditor(0, 3);
  wxWindow* combo = editor->GetControl();
  editor->DecRef();
  ASSERT_NE(combo, nullptr);
  // Over its own cell: from the cell's left edge, as wide, and not over the next column.
  const wxRect placed(g->CalcUnscrolledPosition(combo->GetPosition()), combo->GetSize());
  EXPECT_EQ(placed.x, cell.x);
  EXPECT_EQ(placed.width, cell.width);
  // The list opens below the entry; its second line is the second choice.
  ClickAt(combo, wxPoint(combo->GetSize().x - 8, combo->GetSize().y / 2));
  guitest::SaveScreenshot(guitest::OutputFolder() + "/choice-list.png", nullptr);
  ClickAt(combo, wxPoint(20, combo->GetSize().y / 2 + 58));
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return !g->IsCellEditControlShown(); }, 3000)) << "the pick ends the entry";
  const Note picked{1025, kId, 1, 4};
  EXPECT_TRUE(guitest::RunEventsUntil(
      [&] { return std::find(w.notes.begin(), w.notes.end(), picked) != w.notes.end(); }, 3000));
  EXPECT_EQ(GetCData2LongData(w.floor(2), 2), 8);
  EXPECT_EQ(plat::ui::FromWx(g->GetCellValue(0, 3)), "2層");
}

TEST(GridGui, AChoiceMayBeTypedAndAnUnknownOneIsRefusedNamingTheList) {
  struct {
    const char* typed;
    int32_t stored;
    std::vector<unsigned> messages;
  } cases[] = {
      {"2層", 8, {1024, 1025}},
      {"1層", 7, {}},    // the value it has: nothing to tell
      {"3", 7, {1033}},  // no such story: refused, the value kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Window w;
    wxGrid* g = w.wx();
    g->SetGridCursor(0, 3);
    g->EnableCellEditControl();
    ASSERT_TRUE(g->IsCellEditControlEnabled());
    wxGridCellEditor* editor = g->GetCellEditor(0, 3);
    auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(combo, nullptr);
    combo->SetValue(plat::ui::ToWx(c.typed));
    w.PressEnter();
    std::vector<unsigned> messages;
    for (const Note& n : w.Received(c.messages.size())) messages.push_back(n.message);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(GetCData2LongData(w.floor(2), 2), c.stored);
    if (c.stored == 7 && !c.messages.empty()) {
      char message[1024];
      GetLatticorActiveMessage(w.grid, message, sizeof message);
      EXPECT_STREQ(message, "「層」の欄: 一覧にない値です。一覧から選んでください（1層、2層）");
    }
  }
}

TEST(GridGui, TheBodyOfAGridWithoutRowsOffersTheRowMenu) {
  Window w(0);
  wxGrid* g = w.wx();
  ASSERT_EQ(g->GetNumberRows(), 0);
  std::vector<std::string> labels;
  std::vector<bool> enabled;
  auto onOpen = [&](wxMenuEvent& event) {
    event.Skip();
    if (!event.GetMenu() || !labels.empty()) return;
    for (wxMenuItem* item : event.GetMenu()->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      labels.push_back(plat::ui::FromWx(item->GetItemLabelText()));
      enabled.push_back(item->IsEnabled());
    }
    // The menu holds the keyboard once it is up: the second entry, 行追加, is chosen.
    wxTheApp->CallAfter([] {
      wxUIActionSimulator sim;
      sim.Char(WXK_DOWN);
      sim.Char(WXK_DOWN);
      sim.Char(WXK_RETURN);
    });
  };
  g->Bind(wxEVT_MENU_OPEN, onOpen);
  // Well below the header, where a grid with rows would have its cells.
  ClickAt(g->GetGridWindow(), wxPoint(60, 80), wxMOUSE_BTN_RIGHT);
  guitest::RunEventsUntil([&] { return !labels.empty(); }, 3000);
  g->Unbind(wxEVT_MENU_OPEN, onOpen);
  EXPECT_EQ(labels, (std::vector<std::string>{"行挿入", "行追加", "行削除", "コピー", "貼り付け"}));
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false, false}));
  const std::vector<Note> notes = w.Received(2);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0], (Note{1036, kId, 1, 1}));
}

TEST(GridGui, AValueWiderThanItsCellShowsItsBeginningAndAnEllipsis) {
  Window w;
  SetCData2DoubleData(w.floor(2), 0, 99.93218887183697);
  MakeLatticorGridCtrl(w.grid, 0, 1);
  w.wx()->SetColSize(1, 40);
  guitest::Settle(50);
  const wxGridFitMode fit = w.wx()->GetCellFitMode(0, 1);
  EXPECT_EQ(fit.GetEllipsizeMode(), wxELLIPSIZE_END);
  guitest::ExpectLaidOut(w.frame, guitest::OutputFolder() + "/narrow-cell.png");
}
