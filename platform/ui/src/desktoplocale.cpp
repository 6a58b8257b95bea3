#include "platform/ui/desktoplocale.h"

#include <locale.h>
#include <stdlib.h>

namespace plat::ui {

namespace {

bool NonEmpty(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::vector<std::pair<std::string, std::string>> JapaneseMessageSettings(const EnvironmentReader& environment,
                                                                         const LocaleCheck& installed) {
  // The engineer fixed every category himself.
  if (NonEmpty(environment("LC_ALL"))) return {};
  const char* messages = environment("LC_MESSAGES");
  if (!NonEmpty(messages)) messages = environment("LANG");
  if (NonEmpty(messages) && std::string(messages).rfind("ja", 0) == 0) return {};
  for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8"})
    if (installed(name)) return {{"LC_MESSAGES", name}, {"LANGUAGE", "ja"}};
  // Without a Japanese locale the toolkit's translations still serve: the language list picks
  // them, for messages of any locale but "C" itself (whose texts are never translated).
  const std::string current = NonEmpty(messages) ? messages : "C";
  if (current != "C" && current != "POSIX") return {{"LANGUAGE", "ja"}};
  for (const char* name : {"C.UTF-8", "C.utf8"})
    if (installed(name)) return {{"LC_MESSAGES", name}, {"LANGUAGE", "ja"}};
  return {};
}

void PreferJapaneseMessages() {
  const auto settings = JapaneseMessageSettings([](const char* name) { return ::getenv(name); },
                                                [](const std::string& name) {
                                                  locale_t locale = ::newlocale(LC_MESSAGES_MASK, name.c_str(), nullptr);
                                                  if (locale == nullptr) return false;
                                                  ::freelocale(locale);
                                                  return true;
                                                });
  for (const auto& [name, value] : settings) ::setenv(name.c_str(), value.c_str(), 1);
  // Taken at once: also when the toolkit has set its locale already.
  if (!settings.empty()) ::setlocale(LC_MESSAGES, "");
}

}  // namespace plat::ui
