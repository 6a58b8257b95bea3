// Writes the grid definition file of every device type of a device list from the parameter
// declarations: make_device_grids <device list XML> <folder>.
#include <cstdio>
#include <set>

#include "DeviceGrids.h"
#include "Lodric.h"
#include "platform/textfile.h"

// Goes through the device list in order and writes one file per type, titled with the name of the
// first device of that type. Returns 2 for a wrong argument count, 1 when the list cannot be read
// or a file cannot be written, else 0. Files written before a failure stay.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_device_grids <device list XML> <folder>\n");
    return 2;
  }
  CData2Ext* devices = CreateCData2Ext();
  if (ReadCData2ExtXml(devices, argv[1]) != 0) {
    std::fprintf(stderr, "cannot read the device list %s\n", argv[1]);
    DeleteCData2Ext(devices);
    return 1;
  }
  int written = 0;
  std::set<int> types;
  for (int i = 0; i < GetCData2ExtSize(devices); ++i) {
    const CData2* device = GetCData2ExtData(devices, i);
    const int type = GetCData2LongData(device, 2);
    const std::string text = velkora::DeviceGridXml(type, CData2NameText(device));
    // insert is false for a type already seen, so of two devices of type 121 only the first gives
    // a file.
    if (text.empty() || !types.insert(type).second) continue;
    const std::string path = std::string(argv[2]) + "/" + velkora::DeviceGridFileName(type);
    if (!plat::WriteFileBytes(path, text)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      DeleteCData2Ext(devices);
      return 1;
    }
    ++written;
  }
  DeleteCData2Ext(devices);
  std::printf("%d grid definition files written\n", written);
  return 0;
}
