// The toolkit's messages follow the program's language where the system has a Japanese locale.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/desktoplocale.h"

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

TEST(DesktopLocale, JapaneseMessagesWhereTheDesktopSpeaksAnotherLanguage) {
  const Settings japanese = {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANGUAGE", "ja"}};
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> installed;
    Settings expected;
  } cases[] = {
      {"an English desktop", {{"LANG", "en_US.UTF-8"}}, {"ja_JP.UTF-8"}, japanese},
      {"no language at all", {}, {"ja_JP.UTF-8"}, japanese},
      {"English messages only", {{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "C"}}, {"ja_JP.UTF-8"}, japanese},
      {"the other spelling", {{"LANG", "C.UTF-8"}}, {"ja_JP.utf8"}, {{"LC_MESSAGES", "ja_JP.utf8"}, {"LANGUAGE", "ja"}}},
      {"a Japanese desktop", {{"LANG", "ja_JP.UTF-8"}}, {"ja_JP.UTF-8"}, {}},
      {"every category fixed", {{"LC_ALL", "C"}}, {"ja_JP.UTF-8"}, {}},
      {"no Japanese locale", {{"LANG", "C.UTF-8"}}, {"de_DE.UTF-8"}, {}},
  };
  for (const Case& c : cases) {
    const Settings settings = plat::ui::JapaneseMessageSettings(
        [&](const char* name) {
          auto at = c.environment.find(name);
          return at == c.environment.end() ? nullptr : at->second.c_str();
        },
        [&](const std::string& name) {
          for (const std::string& installed : c.installed)
            if (installed == name) return true;
          return false;
        });
    EXPECT_EQ(settings, c.expected) << c.name;
  }
}

}  // namespace
