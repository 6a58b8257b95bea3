// Model -> solver input: one "*RestData" line per restoring-force definition, laid out by the
// line format of its model code; and the copy of a solver input with the extra definition.
#include <vector>

#include "MavWriter.h"
#include "Morrant.h"
#include "platform/file.h"
#include "platform/textfile.h"

namespace vk08mav {

using vk08::GetStr;

namespace {

std::vector<std::string> SplitFields(const std::string& format) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = format.find(',', start);
    fields.push_back(format.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

}  // namespace

std::string RestDataLine(CPallixMavData* mav, const CData2* row, int position) {
  int code = GetCData2LongData(row, 7);
  std::vector<char> buffer(256, '\0');
  GetCPallixMavRestDataFmt(mav, code, buffer.data(), static_cast<int>(buffer.size()));
  std::vector<std::string> fields = SplitFields(buffer.data());
  std::string line = plat::Format("%d,%d,%d,", position, position, code);
  int nextLong = 10, nextDouble = 10, nextString = 10;
  for (size_t k = 3; k < fields.size(); ++k) {
    const std::string& field = fields[k];
    if (field.find('%') == std::string::npos) continue;
    // Each field is formatted with exactly one value of its own kind.
    if (field.find('d') != std::string::npos)
      line += plat::Format(field.c_str(), GetCData2LongData(row, nextLong++));
    else if (field.find('f') != std::string::npos)
      // Every decimal the definition holds: the line is parsed again before it is written.
      line += vk08::ExactText(GetCData2DoubleData(row, nextDouble++));
    else if (field.find('s') != std::string::npos)
      line += plat::Format(field.c_str(), GetStr(row, nextString++).c_str());
    line += ',';
  }
  return line;
}

int WriteRestData(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*RestData");
  CVK08Rest* rest = model.rest.get();
  for (int i = 1; i <= RowCount(rest); ++i) AddCPallixMavRestData(mav, RestDataLine(mav, rest->At(i - 1), i).c_str());
  return 1;
}

}  // namespace vk08mav

extern "C" {

int WriteVK08MavFileRestData82(CVK08Data* model, const char* output, const char* input) {
  if (!model || !output || !input) return 0;
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(input, lines)) return 0;
  // Written beside the output file and renamed over it: a failed write leaves the old one whole.
  plat::FileReplacement replacement;
  plat::TextWriter out;
  if (!replacement.Begin(output) || !out.Open(replacement.TempPath())) return 0;
  for (const std::string& line : lines) out.Write(line + "\n");
  CData2* base = vk08mav::BaseSettings(*model);
  int r = vk08mav::RowCount(model->rest.get());
  out.Write(plat::Format("  %d, %d, 82,,,,,,,,,,,,,,,%.3f\n", r + 1, r + 1, base ? GetCData2DoubleData(base, 0) : 0.0));
  return out.Close() && replacement.Commit() ? 1 : 0;
}

int WriteVK08MavRestFile(CVK08Data*, const char*) { return 1; }

}  // extern "C"
