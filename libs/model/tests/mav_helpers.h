// Helpers of the solver-input tests: the written file by keyword, and a model with every
// record family filled.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model_helpers.h"

namespace mt {

// Lines of a solver input by keyword (CR LF and LF accepted); `order` lists the keywords as they stand.
struct MavText {
  std::map<std::string, std::vector<std::string>> lines;
  std::vector<std::string> order;
  bool Has(const std::string& keyword) const { return lines.count(keyword) != 0; }
  std::vector<std::string> Of(const std::string& keyword) const {
    auto it = lines.find(keyword);
    return it == lines.end() ? std::vector<std::string>() : it->second;
  }
};
MavText ReadMav(const std::string& path);

// Sets a text; SetCData2StrData with a std::string.
void SetS(CData2* d, int i, const std::string& text);
void SetL(CData2* d, int i, int32_t v);
void SetD(CData2* d, int i, double v);

// A model with every family the writer knows filled (see the .cpp for its values).
Model ReferenceModel();

}  // namespace mt
