// What an operation of the document did, the one answer of every operation at the document's
// face. A failure has been told to the engineer (the file it concerns and why) before the
// operation returns; a cancel was the engineer's own choice and tells nothing more.
#pragma once

enum class [[nodiscard]] DocResult{kDone, kCancelled, kFailed};

inline bool Done(DocResult result) { return result == DocResult::kDone; }
