// The names the two exporters give their files in an analysis folder, and the tests that tell
// them: exactly the names the exporters form, so that a file the engineer named alike
// ("応答01.csv", "Fl-1.csv", "Histry(01-1).DA3") is never taken for one of theirs.
#pragma once

#include <string>
#include <string_view>

namespace resultcases {

// Analysis groups an analysis folder may hold (header word 40 at most), and wave numbers ("W##").
inline constexpr int kMaxAnalysisGroups = 20;
inline constexpr int kMaxWaveNumber = 99;

// The maximum-response table of an analysis group: `stem`, the group number ("%2d"), ".csv".
std::string ResponseTableName(std::string_view stem, int group);
// True for ResponseTableName(stem, g) of a group g from 1 to kMaxAnalysisGroups.
bool IsResponseTableName(std::string_view name, std::string_view stem);

// The time-history folder of a wave number: "History(n)".
std::string HistoryFolderName(int wave);
bool IsHistoryFolderName(std::string_view name);
// True for a name the CSV export gives a time-history table in such a folder ("Fl-01.csv",
// "Ma-X0102.csv", "Fm-001.csv", "Wave.csv", ...).
bool IsHistoryTableName(std::string_view name);

// The displacement history of case `position` of analysis group `group`: "Histry(g-j).DA3".
std::string DisplacementHistoryName(int group, int position);
// True for the animation files of base name `base`: base + ".FL3", ".ST3", ".MDV", and the
// displacement histories.
bool IsAnimationFileName(std::string_view name, std::string_view base);

}  // namespace resultcases
