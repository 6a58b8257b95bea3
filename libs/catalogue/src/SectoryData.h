// The library's record of a choice and its process-wide state.
#pragma once

#include <cstdint>
#include <string>

class CSectoryDlg1;

class SectoryData {
 public:
  std::string SeleteStr;
  intptr_t ItemData = 0;
  int PostID = 0;
};

namespace sectory {

// The record Copy writes into (SetSectoryData), none after any DeleteSectoryData.
SectoryData*& CurrentData();
// The dialog made last by ShowSectoryDlg1VB, none once it is gone.
CSectoryDlg1*& CurrentDialog();

}  // namespace sectory
