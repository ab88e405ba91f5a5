#include "menus/go_url.h"

#include <cctype>

#include "platform/engine.h"
#include "platform/translation.h"

namespace wm {
namespace {

std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

void SetUrlOpener(std::function<bool(const std::string& url)> opener) { Opener() = std::move(opener); }

bool HasUrlOpener() { return static_cast<bool>(Opener()); }

bool IsWebUrl(const std::string& url) {
  size_t hostStart;
  if (StartsWithNoCase(url, "https://")) hostStart = 8;
  else if (StartsWithNoCase(url, "http://")) hostStart = 7;
  else return false;
  // A host must follow, and nothing that a shell or the system's opener could
  // read as a second argument or command.
  if (hostStart >= url.size() || url[hostStart] == '/') return false;
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f || ch == '"' || ch == '\\' || ch == '`') return false;
  return true;
}

bool OpenUrl(const std::string& url) {
  if (!IsWebUrl(url) || !Opener()) return false;
  return Opener()(url);
}

std::span<const Operation> GoURL::Operations() const {
  static const Operation ops[] = {WM_OP(GoURL, OpenURL)};
  return ops;
}

void GoURL::OpenURL() {
  if (!IsWebUrl(url) || !HasUrlOpener()) return;
  // TRANSLATORS: a notice on screen; {0} is the web address of the game's help.
  if (!OpenUrl(url)) engine().notices().Post(Fill(Tr("No web browser could be opened for {0}"), {url}));
}

}  // namespace wm
