// What an editor view asks of the child frame it lives in: the frame's view key, the document
// it stores for its close notice, its window text, and closing itself. The program's child
// frames implement this beside their window class; a view finds its frame among its parents.
#pragma once

#include <string>

class CVelkora08Doc;
class wxWindow;

class CViewFrame {
 public:
  virtual ~CViewFrame() = default;

  virtual int GetInView1No() = 0;
  virtual int GetInView2No() = 0;
  virtual int GetMenuIndex() = 0;
  virtual std::string GetStrUserKey1() = 0;
  // Item `index` of the comma lists strUserKey1 and strPos as an integer, -1 when there is none.
  virtual int GetUserKeyItem(int index) = 0;
  virtual int GetPosItem(int index) = 0;
  virtual CVelkora08Doc* GetViewDocument() = 0;
  virtual void SetViewDocument(CVelkora08Doc* document) = 0;
  // The frame window's text (its caption and tab).
  virtual void SetWindowText(const std::string& text) = 0;
  // Closes the frame once the current event is handled (a posted close).
  virtual void PostClose() = 0;
};

// The frame among the window's parents (the window itself included), null when there is none.
CViewFrame* FindViewFrame(wxWindow* window);
