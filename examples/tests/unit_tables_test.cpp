// The same building run through the whole chain twice, written once in kN and once in tf: every
// weight, stiffness, strength and damping coefficient of the tf input is its kN value divided by
// 9.80665, nothing else changes. Every cell of every table of the CSV export must then agree: a
// value whose heading gives it in the force unit ("tf", "kN") differs by exactly 9.80665 to the
// printed digits, every other value (lengths, accelerations, periods, times, ratios, counts) is
// the same, and every text reads the same but for "kN" where the tf run says "tf".
//
// The eigenvalue tables are the exception that follows from the stored modes: the mode shapes are
// normalised to phi' M phi = 1, and M in tf s2/cm is M in kN s2/cm over 9.80665, so the tf mode
// shapes are sqrt(9.80665) times the kN ones and the participation factors phi' M 1 are divided
// by sqrt(9.80665); their products, the participation functions, agree like the periods do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chain_run.h"
#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

using chaintest::Chain;

constexpr double kGravity = 9.80665;

// A value of the tf input: short enough for the solver input's fields, exact to 12 digits.
std::string InTf(double kn) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", kn / kGravity);
  return text;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  size_t from = 0;
  for (size_t at; (at = line.find(',', from)) != std::string::npos; from = at + 1) cells.push_back(line.substr(from, at - from));
  cells.push_back(line.substr(from));
  return cells;
}

std::string Join(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i == 0 ? "" : ",") + cells[i];
  return line;
}

// The columns (from 0, the selection columns counted) of each keyword's data lines that hold a
// value in the data's force unit, as the buildings below use them.
const std::map<std::string, std::vector<size_t>> kForceColumns = {
    {"*FlorWeig", {2, 3, 4}},        // weights
    {"*BaseWeig", {0, 1, 2, 3, 4}},  // base weights and the weight's rotational inertia
    {"*FrElStif", {5}},
    {"*FrElYild", {5, 6}},
    {"*FrEBStif", {5}},  // Young's modulus (the second value is the moment of inertia)
    {"*FrESStif", {5}},  // shear modulus (the second value is the shear area)
    {"*SwayStif", {3}},
    {"*RockStif", {3}},
    {"*BaseDamp7", {0, 1, 2, 3, 4}},  // damping coefficients of the base dampers
    {"*FrElDamp5", {5}},              // damping coefficients of the members
};

// The "*RestData" columns in the force unit by code: code 20's stiffness and strength.
const std::map<int, std::vector<size_t>> kForceColumnsOfCode = {{20, {3, 4}}};

// The kN input `text` written in tf: "*Unit" 1 and every value of the columns above divided.
std::string WrittenInTf(const std::string& text) {
  std::string out, keyword;
  for (const std::string& line : testsupport::CrLfLines(text)) {
    if (!line.empty() && line[0] == '*') {
      keyword = line;
      while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
      out += line + "\r\n";
      continue;
    }
    if (line.empty() || line[0] == 'C') {
      out += line + "\r\n";
      continue;
    }
    if (keyword == "*Unit") {
      out += "1\r\n";
      continue;
    }
    std::vector<std::string> cells = Split(line);
    std::vector<size_t> columns;
    if (auto it = kForceColumns.find(keyword); it != kForceColumns.end()) columns = it->second;
    if (keyword == "*RestData" && cells.size() > 2) {
      if (auto it = kForceColumnsOfCode.find(std::atoi(cells[2].c_str())); it != kForceColumnsOfCode.end())
        columns = it->second;
    }
    for (size_t c : columns)
      if (c < cells.size()) cells[c] = InTf(std::atof(cells[c].c_str()));
    out += Join(cells) + "\r\n";
  }
  return out;
}

// The input's HDR1 catalogue entries said to be in tf (their unit flag, columns 41-50 of the name
// line, 1) with the values that depend on the unit (values 3 to 9 of the table-1 rows) in tf.
std::string Hdr1CatalogueInTf(const std::string& text) {
  std::string out, keyword;
  for (std::string line : testsupport::CrLfLines(text)) {
    if (!line.empty() && line[0] == '*') {
      keyword = line.substr(0, 10);
    } else if (!line.empty() && line[0] != 'C' && keyword == "*HDR1     ") {
      line.replace(40, 10, "         1");
    } else if (!line.empty() && line[0] != 'C' && keyword == "*HDR1Data " && std::atoi(line.substr(10, 10).c_str()) == 1) {
      for (int v = 3; v <= 9; ++v) {
        char field[32];
        std::snprintf(field, sizeof field, "%20.12f", std::atof(line.substr(size_t(30 + 20 * (v - 1)), 20).c_str()) / kGravity);
        line.replace(size_t(30 + 20 * (v - 1)), 20, field);
      }
    }
    out += line + "\r\n";
  }
  return out;
}

// One storey of the building below: a member and, beside it, a device of one restoring-force
// definition, its values as typed in data of kN and which of them are in the force unit.
struct Device {
  int code;
  std::vector<double> values;
  std::vector<size_t> forces;
};

// Devices whose material constants and catalogue values the programs take to the data's unit:
// the material dampers 3011, 3012, 3013 and 1031 and the viscoelastic device 5002 (the unit
// factor on their built-in constants), code 93 (a strength in kN), the viscoelastic damper of
// the VED1 catalogue 2001, the numbered catalogues 11101, 10911, 10051, 11121 and 13001 (whose
// force scale takes the unit factor), and the lead-plug bearing 117 (its plug constants stated in
// tf).
const std::vector<Device> kDevices = {
    {3011, {3, 3200.0, 1.6, 1, 20.0, 1.0, 0, 0.0, 0.0, 1.0, 1}, {}},
    {3012, {1, 1000.0, 1.0, 20.0, 1.0, 1.0, 0, 0.0, 0.0, 1.0, 1}, {}},
    {3013, {1, 1000.0, 1.0, 0, 20.0, 1.0, 0, 0, 1, 1.0, 0, 0.0, 0.0, 1.0, 1}, {}},
    {1031, {111, 1000.0, 1.0, 0, 20.0, 1, 1.0, 0, 0.0, 1.0, 0.0, 1.0, 1}, {}},
    {5002, {1, 1000.0, 1.0, 0, 1.0, 0, 20.0, 0, 0.0, 1, 1000.0, 1.0, 1.0, 0.0, 1, 1.0}, {10}},
    {93, {3.5, 120.0}, {}},
    {2001, {0, 1, 1000.0, 1, 1.0, 20.0, 0, 0.0, 0.0, 1.0, 1.0}, {}},
    {11101, {1, 1.0, 1.0, 1.0, 1.0, 0, 0.0, 0.0, 1.0, 1}, {}},
    {10911, {1, 1.0, 0, 0.0, 0.0, 1.0, 1}, {}},
    {10051, {1000.0, 1, 0, 0.0, 1.0, 1.0, 1}, {0}},
    {11121, {1, 0, 0.0, 1.0, 0.0, 1.0, 1}, {}},
    {13001, {1, 0, 0.0, 25.0, 1.0, 0.0, 1.0, 1}, {2}},
    {117, {0, 20.0, 1963.0, 78.5, 4, 4, 1.0, 1.0, 13.0, 0.1}, {}},
};

// A storey a device on the X frame X1, each storey a member of 300 kN/cm per floor above and the
// device beside it (elements 2i - 1 and 2i), floors of 980 kN, 6 s of El Centro NS.
std::string DeviceStoreys(bool tf) {
  const int n = static_cast<int>(kDevices.size());
  auto value = [&](double kn) { return tf ? InTf(kn) : chaintest::Number(kn); };
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  const std::string ns = std::to_string(n), elements = std::to_string(2 * n);
  for (const char* text : {"*Titl", "1,Devices beside storeys", "*Unit"}) line(text);
  line(tf ? "1" : "0");
  for (const std::string& text :
       {std::string("*Disp"), std::string("1,0,0,0,0,0,0,0"), std::string("*Flor"), ns, std::string("*Fram"),
        std::string("1,0"), std::string("*FramMaEl"), "1,1,1," + ns + "," + elements, std::string("*Rest"), ns,
        std::string("*Wave"), std::string("1"), std::string("*Grop"), std::string("1"), std::string("*Case"),
        std::string("1,1,1"), std::string("*Matr"), std::string("0,0,0"), std::string("*Eign"), std::string("1"),
        std::string("*Damp"), std::string("2,0"), std::string("*Modl"), std::string("0,0,1,0,0"), std::string("*Resp"),
        std::string("3,4,0,0,0,0,0,0")})
    line(text);
  line("*FlorName");
  for (int i = 1; i <= n; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," + (i == n ? "RF" : std::to_string(i) + "F"));
  line("*FlorHeig");
  for (int i = 1; i <= n; ++i) line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "," + chaintest::Number(350.0 * i));
  line("*FlorWeig");
  line("1," + ns + "," + value(980.0) + "," + value(980.0) + ",0.0");
  for (const char* text : {"*FramName", "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData"}) line(text);
  for (int i = 1; i <= n; ++i) line("1,1,1," + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i));
  auto element = [](int e) { return "1,1,1," + std::to_string(e) + "," + std::to_string(e); };
  line("*FrElData");
  for (int i = 1; i <= n; ++i) {
    const std::string nodes = std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," + std::to_string(i) + ",1";
    line(element(2 * i - 1) + "," + nodes);
    line(element(2 * i) + "," + nodes);
  }
  line("*FrElStif");
  for (int i = 1; i <= n; ++i) line(element(2 * i - 1) + "," + value(300.0 * (n - i + 1)));
  line("*FrElRest");
  for (int i = 1; i <= n; ++i) line(element(2 * i) + "," + std::to_string(i) + ",1.0");
  line("*RestName");
  for (int i = 1; i <= n; ++i) line(std::to_string(i) + "," + std::to_string(i) + ",D" + std::to_string(kDevices[size_t(i - 1)].code));
  line("*RestData");
  for (int i = 1; i <= n; ++i) {
    const Device& d = kDevices[size_t(i - 1)];
    std::string text = std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(d.code);
    for (size_t k = 0; k < d.values.size(); ++k) {
      bool force = false;
      for (size_t f : d.forces) force = force || f == k;
      text += "," + (force ? value(d.values[k]) : chaintest::Number(d.values[k]));
    }
    line(text);
  }
  for (const std::string& text :
       {std::string("*ModeDamp1"), "1," + ns + ",0.02", std::string("*WaveData"),
        std::string("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0"), std::string("*WaveTime"),
        std::string("1,0.0,6.0,0.01,1,0.0,6.0,0.02"), std::string("*CaseWave"), std::string("1,1,1")})
    line(text);
  return t;
}

// `text` with each first `from` replaced by its `to`.
std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

std::string I10(int v) { return plat::Format("%10d", v); }
std::string F20(double v) { return plat::Format("%20.6f", v); }

// The catalogues the device storeys name, the same files in both runs: the numbered catalogues
// state their values in kN and the converters take them to the data's unit; the VED1 constants
// of 2001 are stated in tf; the LPR1 entry of 117 holds shapes without a unit.
const std::map<std::string, std::string> kDeviceCatalogues = {
    {"HID11101.KX5", I10(1) + I10(1) + F20(500.0) + F20(5.0) + F20(0.5) + F20(50.0) + "HID-1     \r\n"},
    {"LSP10911.KX5", I10(1) + F20(2.0) + F20(5.0) + F20(0.2) + F20(40.0) + F20(0.0) + F20(0.05) + F20(0.0) + F20(0.0) +
                         F20(0.0) + "LSP-1     \r\n"},
    {"CLB10051.KX5", I10(1) + F20(100.0) + F20(0.0) + F20(0.0) + F20(0.0) + F20(0.0) + I10(51) + "CLB-1     \r\n"},
    {"BMD11121.KX5", I10(1) + F20(0.0) + F20(0.0) + F20(0.0) + F20(20.0) + F20(0.5) + "BMD-1     \r\n"},
    {"BSLPRB02.KX5", "*LPR1     \r\n" + I10(1) + I10(1) + I10(1) + I10(0) + I10(0) + I10(0) + "LPR1-TEST \r\n" +
                         "*LPR1Data \r\n" + I10(1) + I10(1) + I10(1) + F20(0.0) + F20(4.0) + F20(1.0) + "\r\n" +
                         I10(1) + I10(2) + I10(1) + F20(0.0) + F20(4.0) + F20(1.0) + "\r\n"},
    {"RDT13001.KX5", I10(1) + F20(0.01) + F20(0.02) + F20(0.005) + F20(0.04) + F20(0.1) + F20(0.5) + F20(0.001) +
                         F20(0.01) + F20(80000.0) + F20(0.1) + F20(0.05) + F20(1.0) + F20(1.0) + F20(10.0) +
                         F20(1000.0) + "RDT-1     \r\n"},
    {"SWVEDP01.KX5", "*VED1     \r\n" + I10(1) + I10(3) + I10(3) + I10(0) + I10(0) + I10(0) + "VED-1     \r\n" +
                         "*VED1Data \r\n" + I10(1) + I10(1) + I10(1) + F20(0.5) + "\r\n" + I10(1) + I10(2) + I10(1) +
                         F20(0.05) + "\r\n" + I10(1) + I10(1) + I10(2) + F20(0.3) + "\r\n" + I10(1) + I10(2) + I10(2) +
                         F20(0.1) + "\r\n" + I10(1) + I10(1) + I10(3) + F20(0.2) + "\r\n" + I10(1) + I10(2) + I10(3) +
                         F20(0.2) + "\r\n"},
};

// The isolator of `text` (isolated3) made an HDK1 isolator (code 300) of an entry in the input,
// stated in kN: the reader takes it to tf for a model in tf whatever the entry says.
std::string Hdk1Isolator(const std::string& text) {
  auto row = [](int table, int row, std::vector<double> values) {
    values.resize(20, 0.0);
    std::string line = I10(1) + I10(table) + I10(row);
    for (double v : values) line += F20(v);
    return line + "\r\n";
  };
  std::string catalogue = "*HDK1     \r\n" + I10(1) + I10(1) + I10(1) + I10(1) + I10(1) + I10(3) + "HDK-TEST  \r\n" +
                          "*HDK1Data \r\n" + row(1, 1, {0.01, 4.0, 0.4}) + row(2, 1, {0.01, 4.0, 0.1}) +
                          row(3, 1, {0.01, 4.0, 0.5}) + row(4, 1, {0.01, 4.0, 1.0}) + row(5, 1, {0.0, 5.0}) +
                          row(5, 2, {0.5}) + row(5, 3, {2.0});
  const size_t from = text.find("*HDR1     "), to = text.find("*ModeDamp1");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  if (from == std::string::npos || to == std::string::npos) return text;
  return Edited(text.substr(0, from) + catalogue + text.substr(to),
                {{"2,2,100,1,20.0,1963.0,1,4,40.0,0.17,0.5,1,0.0", "2,2,300,1,20.0,1963.0,1,4,1.0,1.0,1.0"}});
}

// The CSV tables of a run, by their path below the data folder.
std::map<std::string, std::string> ExportedTables(Chain& c) {
  std::map<std::string, std::string> tables;
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  for (const std::string& name : plat::ListDirectory(c.data)) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) tables[name] = testsupport::ReadBytes(c.data + "/" + name);
    if (name.rfind("History(", 0) != 0) continue;
    for (const std::string& file : plat::ListDirectory(c.data + "/" + name))
      tables[name + "/" + file] = testsupport::ReadBytes(c.data + "/" + name + "/" + file);
  }
  return tables;
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool IsNumber(const std::string& cell, double* value = nullptr) {
  const std::string s = Trimmed(cell);
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0') return false;
  if (value != nullptr) *value = v;
  return true;
}

// Half the last printed digit of a number as the table writes it ("%6.2f", "1.2345E02").
double HalfDigit(const std::string& cell) {
  const std::string s = Trimmed(cell);
  const size_t e = s.find_first_of("Ee");
  const std::string mantissa = s.substr(0, e);
  const size_t point = mantissa.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(s.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

// Whether a heading of the tf run gives its value in the force unit: it says "tf" (a trail byte
// that reads as 't' is no match).
bool InForceUnit(const std::string& heading) {
  std::string said = heading;
  plat::ReplaceTfWithKn(said);
  return said != heading;
}

// Cells that hold a value in the force unit under a heading without a unit, as the tables are laid
// out: the frame parameter table's unloading parameter, field 18 of the element, which on a
// device element holds the device's stiffness, and the members' damping coefficients.
struct ForceCells {
  std::string title;           // the table
  std::string heading;         // the column
  std::set<std::string> rows;  // the elements; none: every row
};

// Every table of the tf run against the kN run, cell by cell (see the top of the file).
void ExpectTablesAgree(const std::map<std::string, std::string>& kn, const std::map<std::string, std::string>& tf,
                       const ForceCells& exception = {}) {
  std::set<std::string> knNames, tfNames;
  for (const auto& [name, text] : kn) knNames.insert(name);
  for (const auto& [name, text] : tf) tfNames.insert(name);
  ASSERT_EQ(knNames, tfNames);
  ASSERT_FALSE(knNames.empty());
  const double root = std::sqrt(kGravity);
  for (const auto& [name, knText] : kn) {
    SCOPED_TRACE(name);
    const std::vector<std::string> a = testsupport::CrLfLines(knText), b = testsupport::CrLfLines(tf.at(name));
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::string> heading;  // the tf run's, whose units say "tf"
    std::string title, block;
    int mismatches = 0;
    // The largest magnitude of each column of the kN run's table. The rigid springs of the spring
    // sets (1.0e10 of the data's own unit, as the catalogue converters and the Kelvin terms give
    // them) make the tf model stiffer there by 9.80665, a part in 10^8 of the forces: a value that
    // small beside its column's largest (a history's first steps, a crossing of zero) is held to
    // that part too.
    std::vector<double> largest;
    for (const std::string& line : a) {
      const std::vector<std::string> cells = Split(line);
      if (largest.size() < cells.size()) largest.resize(cells.size(), 0.0);
      for (size_t c = 0; c < cells.size(); ++c) {
        double v = 0.0;
        if (IsNumber(cells[c], &v)) largest[c] = std::max(largest[c], std::fabs(v));
      }
    }
    for (size_t n = 0; n < a.size() && mismatches < 20; ++n) {
      const std::vector<std::string> ka = Split(a[n]), tb = Split(b[n]);
      if (ka.size() != tb.size()) {
        ADD_FAILURE() << "line " << n + 1 << ": " << a[n] << " | " << b[n];
        ++mismatches;
        continue;
      }
      bool data = tb.size() > 1 && IsNumber(tb[0]);
      for (size_t c = 1; c < tb.size() && !data; ++c) data = IsNumber(tb[c]);
      if (!data) {
        std::string said = b[n];
        plat::ReplaceTfWithKn(said);
        if (said != a[n]) {
          ADD_FAILURE() << "line " << n + 1 << ": " << a[n] << " | " << b[n];
          ++mismatches;
        }
        if (tb.size() == 1 && !Trimmed(tb[0]).empty()) title = tb[0];
        if (tb.size() > 1) {
          heading = tb;
          block = tb[0];
        }
        continue;
      }
      for (size_t c = 0; c < tb.size(); ++c) {
        double x = 0.0, y = 0.0;
        if (!IsNumber(ka[c], &x) || !IsNumber(tb[c], &y)) {
          std::string said = tb[c];
          plat::ReplaceTfWithKn(said);
          if (said != ka[c]) {
            ADD_FAILURE() << "line " << n + 1 << " cell " << c + 1 << ": " << ka[c] << " | " << tb[c];
            ++mismatches;
          }
          continue;
        }
        const std::string column = c < heading.size() ? heading[c] : std::string();
        double factor = 1.0;
        if (column.find('(') != std::string::npos) {
          factor = InForceUnit(column) ? kGravity : 1.0;
        } else if (tb[0].find('(') != std::string::npos) {
          factor = InForceUnit(tb[0]) ? kGravity : 1.0;
        } else if (!heading.empty() && heading[0].find('(') != std::string::npos) {
          factor = InForceUnit(heading[0]) ? kGravity : 1.0;
        }
        if (tb[0].rfind("刺激係数", 0) == 0) factor = root;
        if (block.rfind("固有ベクトル", 0) == 0 && c > 0) factor = 1.0 / root;
        if (!exception.title.empty() && title.find(exception.title) != std::string::npos &&
            column == exception.heading && tb.size() > 1 && (exception.rows.empty() || exception.rows.count(tb[1]) > 0))
          factor = kGravity;
        const double tolerance =
            HalfDigit(ka[c]) + factor * HalfDigit(tb[c]) + 1e-9 * std::fabs(x) + 1e-7 * largest[c];
        if (std::fabs(x - factor * y) > tolerance) {
          ADD_FAILURE() << "line " << n + 1 << " cell " << c + 1 << " (" << column << "): kN " << ka[c] << ", tf "
                        << tb[c] << ", expected a factor of " << factor;
          ++mismatches;
        }
      }
    }
  }
}

struct Building {
  const char* what;
  std::string name;
  std::string kn, tf;                              // the input texts
  std::map<std::string, std::string> solverFiles;  // written into the solver folder of both runs
  ForceCells forceCells;
};

std::string Fixture(const std::string& name) { return testsupport::ReadBytes(std::string(CHAIN_FIXTURES) + "/" + name + ".mav"); }
std::string Example(const std::string& name) {
  return testsupport::ReadBytes(std::string(CHAIN_EXAMPLES) + "/" + name + "/" + name + ".mav");
}

// The first 6 s of the wave: the storeys yield by then, and the runs stay short.
std::string FirstSeconds(const std::string& text) {
  std::string out, keyword;
  for (const std::string& line : testsupport::CrLfLines(text)) {
    std::vector<std::string> cells = Split(line);
    if (keyword == "*WaveTime" && cells.size() >= 7) cells[2] = cells[6] = "6.0";
    if (!line.empty() && line[0] == '*') keyword = line;
    out += Join(cells) + "\r\n";
  }
  return out;
}

std::map<std::string, std::string> RunTables(const Building& b, const std::string& text) {
  Chain c(Chain::FromText{}, b.name, FirstSeconds(text));
  for (const auto& [file, bytes] : b.solverFiles) testsupport::WriteBytes(c.solver + "/" + file, bytes);
  c.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) return {};
  return ExportedTables(c);
}

TEST(UnitTables, TheSameBuildingInKnAndInTfGivesTheSameTables) {
  std::vector<Building> buildings;
  // Five storeys yielding on the rules 1, 2, 3, 7 and 9.
  const std::string rules = Fixture("rules5");
  buildings.push_back({"yielding storeys of five rules", "rules5", rules, WrittenInTf(rules), {}, {}});
  // Members damped by their own damping coefficients.
  const std::string damped = testsupport::ReplaceAll(
      Edited(testsupport::ReplaceAll(Example("frame2"), "\r\n", "\n"),
             {{"*Damp\n2,0", "*Damp\n31,0"}, {"*FrElPlas", "*FrElDamp5\n1,1,1,1,2,5.0\n*FrElPlas"}}),
      "\n", "\r\n");
  buildings.push_back({"members of given damping coefficients", "frame2", damped, WrittenInTf(damped), {}, {"フレームの減衰係数", "減衰係数", {}}});
  const std::string members = Fixture("flexshear3");
  buildings.push_back({"frame of flexural-shear members", "flexshear3", members, WrittenInTf(members), {}, {}});
  // The isolator's catalogue in the input in the other unit system than the model: in tf for the
  // kN model, in kN for the tf model.
  const std::string isolated = testsupport::ReplaceAll(Example("isolated3"), "\r\n", "\n");
  const std::string isolatedKn = testsupport::ReplaceAll(isolated, "\n", "\r\n");
  buildings.push_back({"isolator of a catalogue in the other unit system", "isolated3", Hdr1CatalogueInTf(isolatedKn), WrittenInTf(isolatedKn), {}, {}});
  const std::string hdk1 = Hdk1Isolator(isolatedKn);
  buildings.push_back({"isolator of a catalogue the reader converts", "hdk1", hdk1, WrittenInTf(hdk1), {}, {}});
  // A sway and a rocking spring under the base, its weight and rotational inertia, and base
  // dampers of given coefficients.
  const std::string base = Edited(testsupport::ReplaceAll(Example("shear3"), "\r\n", "\n"),
                                  {{"*Disp\n1,0,0,0,0,0,0,0", "*Disp\n1,0,0,1,0,0,1,0\n*Sway\n1,0\n*Rock\n1,0"},
                                   {"*Damp\n2,0", "*Damp\n2,31"},
                                   {"*FlorWeig", "*BaseWeig\n1470.0,0.0,0.0,4.0E8,0.0\n*BaseDamp7\n30.0,0.0,0.0,2.0E6,0.0\n"
                                                 "*SwayStif\n1,1,1,400.0\n*SwayStep\n1,1,1,1\n*RockStif\n1,1,1,2.0E9\n"
                                                 "*RockStep\n1,1,1,1\n*FlorWeig"}});
  const std::string baseKn = testsupport::ReplaceAll(base, "\n", "\r\n");
  buildings.push_back({"sway and rocking base with base dampers", "base3", baseKn, WrittenInTf(baseKn), {}, {}});
  ForceCells deviceStiffness{"フレームの復元力特性データ", "除荷時パラメータ", {}};
  for (size_t i = 1; i <= kDevices.size(); ++i) deviceStiffness.rows.insert(plat::Format("X1-%2d", int(2 * i)));
  buildings.push_back({"devices of unit-dependent constants and catalogues", "devices", DeviceStoreys(false),
                       DeviceStoreys(true), kDeviceCatalogues, deviceStiffness});

  for (const Building& b : buildings) {
    SCOPED_TRACE(b.what);
    std::map<std::string, std::string> kn, tf;
    {
      SCOPED_TRACE("kN");
      kn = RunTables(b, b.kn);
    }
    if (HasFatalFailure()) return;
    {
      SCOPED_TRACE("tf");
      tf = RunTables(b, b.tf);
    }
    if (HasFatalFailure()) return;
    ExpectTablesAgree(kn, tf, b.forceCells);
  }
}

}  // namespace
