#pragma once
// The player's language. Every text the game shows goes through these
// functions, whole sentences with numbered placeholders ("Need {0}"), so a
// translation can put the number where its grammar wants it.
//
// Until a catalogue is chosen (platform/language.h) they return the English
// text as written: tests and tools that never choose a language stay in
// English whatever the environment says.
#include <initializer_list>
#include <string>
#include <string_view>

namespace wm {

/// Marks a literal for the catalogue without translating it, for tables that
/// are translated where they are shown: `Tr(kWords[i])`.
#define N_(text) text

/// `msgid` in the player's language; `msgid` itself when the catalogue lacks it.
std::string Tr(const char* msgid);
std::string Tr(const std::string& msgid);

/// The form for `n` of a text that shows a count: English picks `singular`
/// for 1 and `plural` otherwise; a catalogue may have more forms.
std::string TrN(const char* singular, const char* plural, long n);

/// A text that came from the content files, looked up under `context`
/// ("hospital name", "sickness name") so the same English word in two roles
/// can be translated differently.
std::string TrC(const char* context, const std::string& msgid);

/// `pattern` with {0}, {1}, ... replaced by the arguments. A placeholder
/// without an argument is kept as written; "{{" stands for "{".
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);
std::string Fill(std::string_view pattern, long n);

}  // namespace wm
