#include "resultcases/exportnames.h"

#include "platform/textfile.h"

namespace resultcases {

namespace {

// The exporters' numbers go up to three digits (250 elements of a kind at most).
constexpr int kMaxItemNumber = 999;

// True when `digits` is the number `value`, from 1 to `most`, printed as "%0{width}d" prints
// it: padded to `width` digits, never more digits than that except where the number needs them.
bool IsNumber(std::string_view digits, int width, int most, int* value = nullptr) {
  if (digits.empty() || digits.size() > 4) return false;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > most || plat::Format("%0*d", width, n) != digits) return false;
  if (value) *value = n;
  return true;
}

// `name` is `head`, then what `middle` takes, then `tail`; the middle is given to `middle`.
template <class Middle>
bool Around(std::string_view name, std::string_view head, std::string_view tail, Middle middle) {
  // Compared from each end as whole bytes: a two-byte character at either end cannot be cut.
  if (name.size() <= head.size() + tail.size() || name.substr(0, head.size()) != head ||
      name.substr(name.size() - tail.size()) != tail)
    return false;
  return middle(name.substr(head.size(), name.size() - head.size() - tail.size()));
}

}  // namespace

std::string ResponseTableName(std::string_view stem, int group) {
  return std::string(stem) + plat::Format("%2d.csv", group);
}

bool IsResponseTableName(std::string_view name, std::string_view stem) {
  return Around(name, stem, ".csv", [](std::string_view number) {
    // "%2d" pads with a blank, not a zero.
    if (number.size() == 2 && number[0] == ' ')
      number.remove_prefix(1);
    else if (number.size() < 2)
      return false;
    return IsNumber(number, 1, kMaxAnalysisGroups);
  });
}

std::string HistoryFolderName(int wave) { return plat::Format("History(%d)", wave); }

bool IsHistoryFolderName(std::string_view name) {
  return Around(name, "History(", ")", [](std::string_view n) { return IsNumber(n, 1, kMaxWaveNumber); });
}

bool IsHistoryTableName(std::string_view name) {
  if (name == "Base-Sw.csv" || name == "Base-Rc.csv" || name == "Wave.csv" || name == "Energy.csv") return true;
  const auto one = [name](std::string_view head, int width) {
    return Around(name, head, ".csv", [width](std::string_view n) { return IsNumber(n, width, kMaxItemNumber); });
  };
  // A frame's number and then its node's or element's: the frame in two digits (50 frames at most).
  const auto two = [name](std::string_view head) {
    return Around(name, head, ".csv", [](std::string_view n) {
      return n.size() >= 4 && IsNumber(n.substr(0, 2), 2, 99) && IsNumber(n.substr(2), 2, kMaxItemNumber);
    });
  };
  return one("Fl-", 2) || one("Fe-", 2) || one("Fm-", 3) || one("Bm-", 2) || one("Sw-X", 2) || one("Sw-Y", 2) ||
         one("Rc-X", 2) || one("Rc-Y", 2) || two("Ma-X") || two("Ma-Y") || two("El-X") || two("El-Y");
}

std::string DisplacementHistoryName(int group, int position) {
  return plat::Format("Histry(%d-%d).DA3", group, position);
}

bool IsAnimationFileName(std::string_view name, std::string_view base) {
  if (!base.empty()) {
    for (std::string_view extension : {".FL3", ".ST3", ".MDV"})
      if (name.size() == base.size() + extension.size() && name.substr(0, base.size()) == base &&
          name.substr(base.size()) == extension)
        return true;
  }
  return Around(name, "Histry(", ").DA3", [](std::string_view pair) {
    const size_t dash = pair.find('-');
    return dash != std::string_view::npos && IsNumber(pair.substr(0, dash), 1, kMaxAnalysisGroups) &&
           IsNumber(pair.substr(dash + 1), 1, kMaxWaveNumber);
  });
}

}  // namespace resultcases
