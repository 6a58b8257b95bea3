// The toolkit's messages follow the program's language, with or without a Japanese locale.
#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>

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
      // Without a Japanese locale the language list still picks the toolkit's translations,
      // over a locale other than "C".
      {"no Japanese locale", {{"LANG", "C.UTF-8"}}, {"de_DE.UTF-8"}, {{"LANGUAGE", "ja"}}},
      {"no Japanese locale, German", {{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}, {{"LANGUAGE", "ja"}}},
      {"no Japanese locale, no language", {}, {"C.UTF-8"}, {{"LC_MESSAGES", "C.UTF-8"}, {"LANGUAGE", "ja"}}},
      {"no Japanese locale, plain C", {{"LANG", "C"}}, {"C.utf8"}, {{"LC_MESSAGES", "C.utf8"}, {"LANGUAGE", "ja"}}},
      {"not even C.UTF-8", {{"LANG", "POSIX"}}, {}, {}},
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

// The file chooser's labels are the toolkit's, translated by its catalogue (installed with the
// toolkit): they read in Japanese whatever language the machine has, unless LC_ALL fixes it.
TEST(DesktopLocale, TheToolkitsOwnLabelsReadInJapanese) {
  if (const char* all = ::getenv("LC_ALL"); all != nullptr && *all != '\0') GTEST_SKIP() << "LC_ALL fixes the messages";
  const char* names[] = {"LANG", "LANGUAGE", "LC_MESSAGES"};
  std::map<std::string, std::string> kept;
  for (const char* name : names)
    if (const char* value = ::getenv(name)) kept[name] = value;
  const std::string locale = ::setlocale(LC_MESSAGES, nullptr);
  ::setenv("LANG", "C", 1);
  ::unsetenv("LANGUAGE");
  ::unsetenv("LC_MESSAGES");
  ::setlocale(LC_MESSAGES, "");
  plat::ui::PreferJapaneseMessages();
  ::bindtextdomain("gtk30", "/usr/share/locale");
  ::bind_textdomain_codeset("gtk30", "UTF-8");
  // The catalogue answers in UTF-8; the sources' literals are code page 932.
  auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
  EXPECT_EQ(::dgettext("gtk30", "_Cancel"), utf8(u8"キャンセル(_C)"));
  EXPECT_EQ(::dgettext("gtk30", "_Open"), utf8(u8"開く(_O)"));
  EXPECT_EQ(::dgettext("gtk30", "Home"), utf8(u8"ホーム"));
  for (const char* name : names) {
    auto at = kept.find(name);
    if (at == kept.end())
      ::unsetenv(name);
    else
      ::setenv(name, at->second.c_str(), 1);
  }
  ::setlocale(LC_MESSAGES, locale.c_str());
}

}  // namespace
