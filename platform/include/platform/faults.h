// Fault injection for tests: the file layer asks a hook before each call that changes the file
// system, so that a test can fail a chosen call (a full disk, a folder made read only) or end the
// process at it (a kill or a power loss at that moment). No program sets a hook.
#pragma once

#include <functional>
#include <string_view>

namespace plat {

enum class FileCall {
  kRename,      // a file takes another name (also a replacement put in place)
  kRemove,      // a file or a folder's tree goes
  kMakeFolder,  // a folder is made
  kCreate,      // a file is created or opened to be written
  kWrite,       // bytes are written
  kFlush,       // a file is flushed to the disk
};

// Given the call and the path it concerns: 0 lets the call go on, kSkipFileCall passes a flush
// over as done (a test that kills rather than cuts the power has no use for the wait), anything
// else is the error number the call fails with. To end the process at a call, the hook ends it
// itself.
using FileCallHook = std::function<int(FileCall call, std::string_view path)>;
constexpr int kSkipFileCall = -1;

// Installs `hook` for every thread (an empty one removes it); gives the one it replaces.
FileCallHook SetFileCallHook(FileCallHook hook);

// The file layer's question before a call: 0, kSkipFileCall (a flush only), or the error number
// the call fails with (also left in errno).
int FileCallFault(FileCall call, std::string_view path);

}  // namespace plat
