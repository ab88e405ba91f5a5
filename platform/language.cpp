#include "platform/language.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace wm {
namespace {

bool translating = false;
// LANGUAGE as it was before the first switch, restored when translation stops.
std::optional<std::string> savedLanguage;
bool languageSaved = false;

bool IsCLocale(std::string_view name) { return name == "C" || name == "POSIX"; }

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    if (colon > start) parts.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
  return parts;
}

/// The names gettext tries for one entry, most specific first:
/// de_DE.UTF-8@euro, de_DE.UTF-8, de_DE@euro, de_DE, de@euro, de.
std::vector<std::string> Variants(const std::string& entry) {
  std::string lang = entry, territory, codeset, modifier;
  if (size_t at = lang.find('@'); at != std::string::npos) {
    modifier = lang.substr(at);
    lang.resize(at);
  }
  if (size_t dot = lang.find('.'); dot != std::string::npos) {
    codeset = lang.substr(dot);
    lang.resize(dot);
  }
  if (size_t us = lang.find('_'); us != std::string::npos) {
    territory = lang.substr(us);
    lang.resize(us);
  }
  std::vector<std::string> out;
  auto add = [&](const std::string& s) {
    for (const auto& o : out)
      if (o == s) return;
    out.push_back(s);
  };
  add(lang + territory + codeset + modifier);
  add(lang + territory + codeset);
  add(lang + territory + modifier);
  add(lang + territory);
  add(lang + modifier);
  add(lang);
  return out;
}

/// The entries of a language list before the first English or C one: the
/// game's own texts are English, so "en:de" means English although there is
/// no English catalogue for gettext to find before it tries German.
std::string BeforeEnglish(const std::string& list) {
  std::string out;
  for (const std::string& entry : Split(list)) {
    const std::string lang = Variants(entry).back();
    if (lang == "en" || IsCLocale(lang) || lang == "C") break;
    if (!out.empty()) out += ':';
    out += entry;
  }
  return out;
}

void SetLanguageVariable(const std::string& value) {
  if (!languageSaved) {
    const char* old = std::getenv("LANGUAGE");
    if (old) savedLanguage = old;
    languageSaved = true;
  }
  setenv("LANGUAGE", value.c_str(), 1);
}

}  // namespace

bool Translating() { return translating; }

std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  auto get = [&](const char* name) -> std::string {
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = get(name);
    if (!locale.empty()) break;
  }
  if (IsCLocale(locale)) return {};
  const std::string language = get("LANGUAGE");
  if (!language.empty()) return language;
  // C.UTF-8 and the like are the C locale with another character set.
  if (locale.rfind("C.", 0) == 0 || locale.rfind("POSIX.", 0) == 0) return {};
  return locale;
}

bool UseLanguages(const std::string& localeDir, const std::string& list) {
  const std::string languages = BeforeEnglish(list);
  if (languages.empty()) {
    StopTranslating();
    return true;
  }
  // gettext ignores LANGUAGE while the message locale is C, and a locale the
  // system lacks (de_DE.UTF-8 on a machine with only C.UTF-8) leaves it C. A
  // C locale with UTF-8 is not "C", so the language list below is read, and
  // the catalogues need no installed locale.
  const char* now = std::setlocale(LC_MESSAGES, "");
  for (const char* fallback : {"C.UTF-8", "C.utf8"}) {
    if (now && !IsCLocale(now)) break;
    now = std::setlocale(LC_MESSAGES, fallback);
  }
  if (!now || IsCLocale(now)) {
    StopTranslating();
    return false;
  }
  if (!bindtextdomain(kTextDomain, localeDir.c_str())) return false;
  // Whatever the character set of the locale, the renderer wants UTF-8.
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  SetLanguageVariable(languages);
  // Setting the domain again drops what gettext remembers of earlier lookups.
  textdomain(kTextDomain);
  translating = true;
  return true;
}

bool UseEnvironmentLanguage(const std::string& localeDir) {
  return UseLanguages(localeDir, LanguageFromEnvironment([](const char* name) { return std::getenv(name); }));
}

void StopTranslating() {
  translating = false;
  if (languageSaved) {
    if (savedLanguage) setenv("LANGUAGE", savedLanguage->c_str(), 1);
    else unsetenv("LANGUAGE");
    languageSaved = false;
    savedLanguage.reset();
  }
  textdomain(kTextDomain);
}

std::string CatalogueLanguage(const std::string& localeDir, const std::string& languages) {
  namespace fs = std::filesystem;
  for (const std::string& entry : Split(BeforeEnglish(languages))) {
    for (const std::string& name : Variants(entry)) {
      std::error_code ec;
      if (fs::is_regular_file(fs::path(localeDir) / name / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo"), ec))
        return name;
    }
  }
  return {};
}

}  // namespace wm
