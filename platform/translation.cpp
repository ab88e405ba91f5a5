/*
 * Looks texts up through gettext and fills their numbered placeholders. The lookups ask
 * Translating() before they touch gettext and fall back to the English they were given.
 * Translating and filling are separate steps: a caller translates the whole pattern first and
 * passes the result to Fill, so a translation may reorder its placeholders.
 */
#include "platform/translation.h"

#include <libintl.h>

#include <cstring>

#include "platform/language.h"

namespace wm {

std::string Tr(const char* msgid) {
  if (!msgid || !*msgid) return {};  // gettext("") is the catalogue's header, never a text
  return Translating() ? dgettext(kTextDomain, msgid) : msgid;
}

std::string Tr(const std::string& msgid) { return Tr(msgid.c_str()); }

std::string TrN(const char* singular, const char* plural, long n) {
  if (!Translating()) return n == 1 ? singular : plural;
  return dngettext(kTextDomain, singular, plural, static_cast<unsigned long>(n < 0 ? -n : n));
}

std::string TrC(const char* context, const std::string& msgid) {
  if (msgid.empty() || !Translating()) return msgid;
  // gettext keeps a context as "context\4msgid"; a miss hands the key back.
  std::string key = std::string(context) + '\4' + msgid;
  const char* found = dgettext(kTextDomain, key.c_str());
  return std::strcmp(found, key.c_str()) == 0 ? msgid : std::string(found);
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 8);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '{') {
      const size_t close = pattern.find('}', i + 1);
      size_t index = 0;
      bool digits = close != std::string_view::npos && close > i + 1;
      for (size_t k = i + 1; digits && k < close; ++k) {
        // At most three digits are read, so the index stays within 999 and cannot overflow;
        // "{0001}" is kept as written.
        if (pattern[k] < '0' || pattern[k] > '9' || k - i > 3) digits = false;
        else index = index * 10 + static_cast<size_t>(pattern[k] - '0');
      }
      if (digits && index < args.size()) {
        out += *(args.begin() + index);
        // Goes on after the closing brace without scanning the inserted text, so an argument that
        // itself contains "{1}" comes out unchanged.
        i = close;
        continue;
      }
    }
    // For a brace that starts no usable placeholder only the brace is copied here; the characters
    // after it follow in later rounds.
    out += c;
  }
  return out;
}

std::string Fill(std::string_view pattern, long n) {
  const std::string number = std::to_string(n);
  return Fill(pattern, {number});
}

}  // namespace wm
