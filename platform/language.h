#pragma once
// Choosing the player's language and binding the catalogue: the part of
// translation that knows the C library. Game code only calls platform/translation.h.
//
// The catalogues are gettext .mo files: <localeDir>/<lang>/LC_MESSAGES/wardmatch.mo.
#include <functional>
#include <string>

namespace wm {

inline constexpr const char* kTextDomain = "wardmatch";

/// The language list gettext would read from the environment, as a
/// colon-separated list ("de_DE.UTF-8", "fr:de"); "" means English.
/// LANGUAGE comes first, then the first set of LC_ALL, LC_MESSAGES, LANG.
/// A locale set to C or POSIX asks for untranslated text and outweighs
/// LANGUAGE, as with gettext; with no locale set at all LANGUAGE still
/// counts (gettext would ignore it, which surprises a player who only set
/// LANGUAGE=de).
std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);

/// Turns translation on for `languages` (a list as above; "" or "C" turns it
/// off) with the catalogues under `localeDir`. Returns false, and stays in
/// English, when the C library cannot switch its message locale.
bool UseLanguages(const std::string& localeDir, const std::string& languages);

/// UseLanguages with the environment's list. For the game's start.
bool UseEnvironmentLanguage(const std::string& localeDir);

/// Back to the English texts as written.
void StopTranslating();

/// The first language of the list that has a catalogue under `localeDir`
/// ("de" for "de_DE.UTF-8" when only de/ exists), "" when none has.
std::string CatalogueLanguage(const std::string& localeDir, const std::string& languages);

}  // namespace wm

namespace wm {
/// Whether a catalogue is in use (Tr consults the C library only then).
bool Translating();
}  // namespace wm
