/*
 * Builds the XML text that describes a grid for one device type, with one column per declared
 * parameter. The declaration found for the code drives everything: fixed columns come first, then
 * the parameters in declaration order, each tied to a numbered long or double. That order
 * therefore decides where each value is stored. Small helpers escape text and format the items,
 * and the result is returned as a string, with nothing written to disk here.
 */
#include "DeviceGrids.h"

#include "DeviceParameters.h"
#include "platform/textfile.h"

namespace velkora {

namespace {

constexpr int32_t kCatalogueDevice = 121;

// The four replaced characters all lie below 0x40, so going byte by byte cannot split a
// double-byte character. Apostrophes stay as they are, which suits attributes in double quotes.
std::string Escaped(const std::string& text) {
  // Every byte below 0x40 is never a trail byte of code page 932.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// "I2 R1-4": the runs of the line's definition fields, as the comment of a file names them.
std::string Runs(const pallix::DeviceDeclaration& d) {
  std::string out;
  // Each pass takes the longest stretch of one type with fields rising by 1. I2, R1, R2, R3, R4
  // gives "I2 R1-4"; a gap, as in R1, R3, starts a new run and gives "R1 R3".
  for (size_t i = 0; i < d.parameters.size();) {
    size_t j = i + 1;
    while (j < d.parameters.size() && d.parameters[j].type == d.parameters[i].type &&
           d.parameters[j].field == d.parameters[j - 1].field + 1)
      ++j;
    if (!out.empty()) out += ' ';
    out += plat::Format("%c%d", d.parameters[i].type, d.parameters[i].field);
    if (j - i > 1) out += plat::Format("-%d", d.parameters[j - 1].field);
    i = j;
  }
  return out;
}

// The longs argument is ready-made markup from Long and must not be escaped again. STRDATASIZE has
// to match the strings written: 1 for the heading alone, 2 with a values text.
std::string Column(const std::string& heading, const std::string& values, const std::string& longs) {
  std::string strings = "<ITEM INDEX=\"0\" DATA=\"" + Escaped(heading) + "\"/>";
  if (!values.empty()) strings += "<ITEM INDEX=\"1\" DATA=\"" + Escaped(values) + "\"/>";
  return plat::Format("<CDATA2 LNGDATASIZE=\"13\" STRDATASIZE=\"%d\"><STRDATA>%s</STRDATA><LNGDATA>%s</LNGDATA></CDATA2>\r\n",
                      values.empty() ? 1 : 2, strings.c_str(), longs.c_str());
}

std::string Long(int index, int value) { return plat::Format("<ITEM INDEX=\"%d\" DATA=\"%d\"/>", index, value); }

}  // namespace

std::string DeviceGridFileName(int32_t code) {
  return code == 100 ? "DeviceRest100.xml" : plat::Format("Device%d.xml", code);
}

std::string DeviceGridXml(int32_t code, const std::string& title) {
  const pallix::DeviceDeclaration* d = pallix::FindDeviceDeclaration(code);
  // An unknown code yields an empty string, so callers can tell it from a grid.
  if (d == nullptr) return "";
  std::string out = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
  out += plat::Format(
      "<!-- The restoring-force entries of device type %d (data kind 211, one row per entry of the type): name, "
      "device and model code, then the values of the entry's solver input line in the order of its layout (%s): "
      "integers from long 10, reals from double 10. Forces are written in tf (kN for data in kN), lengths in cm. "
      "Made by velkora_device_grids from the parameter declarations (DeviceParameters.h); the format is described "
      "in README.md of this folder. -->\r\n",
      static_cast<int>(code), Runs(*d).c_str());
  out += "<ROOT VERSION=\"1\">\r\n<CDATA2EXT>\r\n<CDATA2 LNGDATASIZE=\"20\" STRDATASIZE=\"2\">\r\n";
  out += "<LNGDATA>" + Long(0, 1) + Long(10, 211) + Long(19, 1) + "</LNGDATA>\r\n";
  out += "<STRDATA><ITEM INDEX=\"1\" DATA=\"" + Escaped(title) + "\"/></STRDATA>\r\n</CDATA2>\r\n<ARRAY>\r\n";
  out += Column("名称", "", Long(0, 3) + Long(1, 0) + Long(2, 160) + Long(3, 0));
  if (code == kCatalogueDevice)
    out += Column("型式(カタログ)", "カタログ表示", Long(0, 3) + Long(1, 10) + Long(2, 180) + Long(3, 4));
  out += Column("装置番号", "", Long(0, 2) + Long(1, 2) + Long(2, 70) + Long(3, 1) + Long(4, 1));
  out += Column("モデル番号", "", Long(0, 2) + Long(1, 7) + Long(2, 80) + Long(3, 1) + Long(4, 1));
  // Integers and reals count separately, both from 10: types I, R, R take long 10, double 10 and
  // double 11.
  int longs = 10, doubles = 10;
  for (const pallix::DeviceParameter& p : d->parameters) {
    const std::string unit = pallix::ParameterUnitText(p.unit);
    const std::string heading = unit.empty() ? p.words : std::string(p.words) + "(" + unit + ")";
    const bool integer = p.type == 'I';
    // Only the counter of the chosen branch advances. Any type other than 'I' is handled as a
    // real.
    out += Column(heading, p.values, Long(0, integer ? 2 : 1) + Long(1, integer ? longs++ : doubles++) + Long(3, 1));
  }
  out += "</ARRAY>\r\n</CDATA2EXT>\r\n</ROOT>\r\n";
  return out;
}

}  // namespace velkora
