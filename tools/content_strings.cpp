// wardmatch_content_strings: writes the texts of the content files that the
// game shows (hospital and sickness names) as a gettext template, so that
// they join the catalogue beside the texts of the code (po/update.sh).
//
//   wardmatch_content_strings <content folder> <output .pot>
//
// It loads the content with the game's own loader, so it lists exactly the
// texts the game reads, under the contexts the game looks them up with.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "content/content.h"

namespace {

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: wardmatch_content_strings <content folder> <output .pot>\n";
    return 2;
  }
  std::unique_ptr<wm::Content> content;
  try {
    content = wm::LoadContent(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "wardmatch_content_strings: " << e.what() << "\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  std::set<std::pair<std::string, std::string>> seen;
  auto entry = [&](const char* file, const char* context, const std::string& text, const std::string& note) {
    if (text.empty() || !seen.emplace(context, text).second) return;
    out << "\n#. " << note << "\n#: assets/content/" << file << "\nmsgctxt " << Quote(context) << "\nmsgid "
        << Quote(text) << "\nmsgstr \"\"\n";
  };
  for (const wm::Hospital& h : content->hospitals)
    entry("hospitals.json", "hospital name", h.hospitalName, "The name on the hospital's button: " + h.name);
  for (const wm::Sickness& s : content->sicknesses)
    entry("sicknesses.json", "sickness name", s.sicknessName, "A row of the treatment plan: " + s.description);
  out.close();
  if (!out) {
    std::cerr << "wardmatch_content_strings: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
