// The language of the toolkit's own texts (the file choosers, the toolkit's labels). The program
// speaks Japanese: where the desktop's messages are in another language, the toolkit's messages
// are taken in Japanese too, through a Japanese locale where one is installed and otherwise
// through the language list over a locale whose texts can be translated. Only the messages
// change: the program formats and parses numbers in the "C" locale whatever the desktop's
// locale is.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat::ui {

// A variable of the environment: its value, null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;
// Whether the system has a locale of that name.
using LocaleCheck = std::function<bool(const std::string&)>;

// The variables to set before the toolkit starts (name and value), none when the messages are
// Japanese already or when LC_ALL fixes every category.
std::vector<std::pair<std::string, std::string>> JapaneseMessageSettings(const EnvironmentReader& environment,
                                                                         const LocaleCheck& installed);

// Sets them in the process environment and the messages' locale; called before the toolkit
// starts (it also holds after).
void PreferJapaneseMessages();

}  // namespace plat::ui
