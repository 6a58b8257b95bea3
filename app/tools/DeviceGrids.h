// The grid definition files of the restoring-force devices, made from the parameter declarations:
// one column per declared parameter, in the order of the code's solver input line, headed with
// the engineer's words and the unit, taking the values the pre-check takes.
#pragma once

#include <cstdint>
#include <string>

namespace velkora {

// The text (code page 932, CR LF) of the grid definition file of the entries of device type
// `code`, titled `title` (the device's name in the device list). The catalogue device (type 121)
// has the catalogue cell as its second column. Empty for a code without a declaration.
std::string DeviceGridXml(int32_t code, const std::string& title);

// The file of a device type in the folder of the grid definitions: "Device<k>.xml", except the
// direct-input device's entries, "DeviceRest100.xml" (Device100.xml is its element rows' grid).
std::string DeviceGridFileName(int32_t code);

}  // namespace velkora
