// The pre-check's error lines told as the engineer can act on them: what is wrong in Japanese,
// the line of the solver input it names as text, and the editor (and the item in it) where
// the value is changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

// For each report line "  126 -line : Value out of range (*WaveTime )": the line and its
// keyword with the message in Japanese, then "入力: " and the input line when the solver input
// holds it, then "修正する画面: " and the editor. A line about an item of the model or an
// element's restoring-force definition names the item (the definition with its device, by
// `deviceName` when given) and the editor. A line of no form is kept as it is.
std::vector<std::string> DescribePreCheckErrors(const std::vector<std::string>& errorLines,
                                                const std::vector<std::string>& inputLines,
                                                const std::function<std::string(int definition)>& deviceName = {});

// The lines of the solver input at `path` up to the last one that `errorLines` name (none when
// they name none or the file cannot be read).
std::vector<std::string> ReadNamedInputLines(const std::string& path, const std::vector<std::string>& errorLines);
