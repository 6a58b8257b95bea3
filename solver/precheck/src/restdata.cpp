#include "precheck/restdata.h"

#include "RestDataLayouts.h"

namespace precheck {

namespace {

const std::vector<RestDataLayout>& Table() {
  // Built once from the table the solver input library writes its lines with.
  static const std::vector<RestDataLayout> table = [] {
    std::vector<RestDataLayout> layouts;
    for (const pallix::RestDataLayoutText& text : pallix::kRestDataLayouts) {
      RestDataLayout layout;
      layout.codes.push_back(text.code);
      pallix::ForEachRestDataField(text, [&](char type, int field) {
        layout.fields.push_back({type, static_cast<int16_t>(field)});
      });
      if (text.constantInteger != 0) layout.constants.push_back({text.constantInteger, text.constantValue});
      layouts.push_back(std::move(layout));
    }
    return layouts;
  }();
  return table;
}

}  // namespace

std::span<const RestDataLayout> RestDataLayouts() { return Table(); }

const RestDataLayout* FindRestDataLayout(int32_t code) {
  for (const RestDataLayout& layout : Table()) {
    for (int32_t c : layout.codes) {
      if (c == code) return &layout;
    }
  }
  return nullptr;
}

bool ZeroIsAChoice(int32_t code, int integer, const std::map<int, double>& reals) {
  if (code != 3013) return false;
  // Code 3013's rate component and amplitude dependence are switched off by 0; frequency source 0
  // takes the typed period (real 5), and without one the 0 says nothing.
  if (integer == 6) {
    const auto period = reals.find(5);
    return period != reals.end() && period->second != 0.0;
  }
  return integer == 4 || integer == 5;
}

}  // namespace precheck
