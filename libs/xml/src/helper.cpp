/*
 * Loads a file into the element tree the handle owns and writes that tree back. Both directions
 * store the path and its folder first, so these change even when the operation then fails. Read
 * takes in the whole file as bytes before parsing, and its errors meet in one catch that turns
 * them into 0.
 */
#include "helper.h"

#include <limits>

#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/textfile.h"

void CWrenlowHelper::SetPath(const std::string& path) {
  path_ = path;
  const size_t sep = plat::FindLastSeparator(path);
  folder_ = sep == std::string::npos ? std::string() : path.substr(0, sep);
}

int CWrenlowHelper::Read(const std::string& path, const std::string& root_name, bool report, bool keep_root) {
  // Replacing the root frees the old tree, so node pointers handed out earlier end here, even if
  // opening the file then fails.
  if (!keep_root) root_ = std::make_unique<HWElement>();
  SetPath(path);
  root_name_ = root_name;
  try {
    plat::BinaryFile file;
    plat::FileError::Cause cause = plat::FileError::kGeneric;
    if (!file.Open(path, plat::kModeRead, &cause))
      throw plat::FileError(cause, path, plat::FileErrorText(cause, path));
    // Positions are kept in 32 bits.
    const uint64_t length = file.Length();
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw plat::FileError(plat::FileError::kInvalidFile, path,
                            plat::FileErrorText(plat::FileError::kInvalidFile, path));
    std::string bytes(static_cast<size_t>(length), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    ParseDocument(*root_, bytes, root_name);
  } catch (const std::exception& e) {
    if (report) plat::ReportError(e);
    return 0;
  }
  return 1;
}

int CWrenlowHelper::Write(const std::string& path) {
  SetPath(path);
  // Every line break goes out as CR LF.
  return plat::WriteTextFileReportingErrors(path, WriteDocument(*root_)) ? 1 : 0;
}
