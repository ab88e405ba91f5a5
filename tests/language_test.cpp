// The player's language: which language the environment asks for, how the
// catalogue is chosen and consulted, placeholders, plural forms, and the
// shipped .po files themselves (complete, no fuzzy entries, every
// placeholder kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/translation.h"

namespace wm {
namespace {

// Checks the language code from the environment variable down to the shipped translations.
// Table-driven tests cover the choice of language and the filling of placeholders, and the
// Catalogue fixture switches real built catalogues on and off. The rest reads the .po sources with
// a small parser of its own: ReadPo collects entries line by line, and the last test compares them
// with the template. The active language is state of the whole process, so each Catalogue test
// ends by stopping translation.
TEST(Language, EnvironmentAsksForTheLanguageTheWayGettextReadsIt) {
  struct Case {
    const char* why;
    std::map<std::string, std::string> env;
    const char* expected;
  } cases[] = {
      {"nothing set: English", {}, ""},
      {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      {"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr_FR.UTF-8"},
      {"LC_ALL over both", {{"LANG", "de"}, {"LC_MESSAGES", "fr"}, {"LC_ALL", "en_GB.UTF-8"}}, "en_GB.UTF-8"},
      {"an empty LC_ALL does not count", {{"LC_ALL", ""}, {"LANG", "fr_CA"}}, "fr_CA"},
      {"LANGUAGE over the locale", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:de"}}, "fr:de"},
      {"LANGUAGE with no locale at all", {{"LANGUAGE", "de"}}, "de"},
      {"LANGUAGE with a C.UTF-8 locale", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, "de"},
      {"C.UTF-8 alone is English", {{"LANG", "C.UTF-8"}}, ""},
      {"LC_ALL=C outweighs LANGUAGE", {{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, ""},
      {"LANG=POSIX outweighs LANGUAGE", {{"LANG", "POSIX"}, {"LANGUAGE", "fr"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Stands in for getenv: null for a variable that is not set, and an empty string for one set
    // to nothing, a difference the empty LC_ALL row depends on. The pointers stay valid because
    // the case outlives the call.
    auto get = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(LanguageFromEnvironment(get), c.expected);
  }
}

TEST(Language, FillPutsTheArgumentsWhereThePlaceholdersAre) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"Need {0}", {"100"}, "Need 100"},
      {"{1} von {0}", {"30", "7"}, "7 von 30"},
      {"{0}{0}", {"ab"}, "abab"},
      {"no placeholder", {"1"}, "no placeholder"},
      {"{2} has no argument", {"a"}, "{2} has no argument"},
      {"{{0}} is written braces", {"x"}, "{0}} is written braces"},
      {"{x} and {} and {", {"a"}, "{x} and {} and {"},
      {"{0} ist {0}", {"{1}"}, "{1} ist {1}"},  // an argument is not read for placeholders
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::string out;
    // The arguments are written out for each count, so a new row with none or with three needs its
    // own case here; until then it fails and ends the test.
    switch (views.size()) {
      case 1: out = Fill(c.pattern, {views[0]}); break;
      case 2: out = Fill(c.pattern, {views[0], views[1]}); break;
      default: FAIL();
    }
    EXPECT_EQ(out, c.expected);
  }
  // A number can be passed directly, without a list, and keeps its sign.
  EXPECT_EQ(Fill("x{0}", -3), "x-3");
}

/// Switches to a language of the built catalogues and back to English at the end.
class Catalogue : public ::testing::Test {
 protected:
  void TearDown() override { StopTranslating(); }
  void Use(const char* languages) { ASSERT_TRUE(UseLanguages(WM_LOCALE_DIR, languages)) << languages; }
};

TEST_F(Catalogue, WithoutALanguageTheTextsAreTheEnglishAsWritten) {
  EXPECT_FALSE(Translating());
  EXPECT_EQ(Tr("Play"), "Play");
  // With no catalogue the English rule picks the form: 1 takes the singular, 0 the plural. TrN
  // leaves {0} in place, as filling it is a separate step.
  EXPECT_EQ(TrN("{0} move", "{0} moves", 1), "{0} move");
  EXPECT_EQ(TrN("{0} move", "{0} moves", 0), "{0} moves");
  EXPECT_EQ(TrC("hospital name", "Hilltop Clinic"), "Hilltop Clinic");
  EXPECT_EQ(Tr(""), "") << "an empty text is not the catalogue's header";
}

TEST_F(Catalogue, GermanAndFrenchTranslateTextsContentAndCounts) {
  struct Case {
    const char* languages;
    const char* play;
    const char* hospital;
    const char* zeroMoves;  // French counts 0 as singular, German as plural
    const char* oneMove;
    const char* fiveMoves;
  } cases[] = {
      {"de", "Spielen", "Bergklinik", "Video ansehen: +0 Züge", "Video ansehen: +1 Zug", "Video ansehen: +5 Züge"},
      {"fr", "Jouer", "Clinique des Cimes", "Voir une vidéo : +0 coup", "Voir une vidéo : +1 coup",
       "Voir une vidéo : +5 coups"},
      {"de_AT.UTF-8", "Spielen", "Bergklinik", "Video ansehen: +0 Züge", "Video ansehen: +1 Zug",
       "Video ansehen: +5 Züge"},  // falls back to de
      {"it:fr", "Jouer", "Clinique des Cimes", "Voir une vidéo : +0 coup", "Voir une vidéo : +1 coup",
       "Voir une vidéo : +5 coups"},  // no Italian: the next one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.languages);
    Use(c.languages);
    EXPECT_TRUE(Translating());
    EXPECT_EQ(Tr("Play"), c.play);
    EXPECT_EQ(TrC("hospital name", "Hilltop Clinic"), c.hospital);
    // The count is used twice: TrN picks the form by it, then Fill writes it in. In German 0 picks
    // the plural, giving "+0 Züge"; in French it picks the singular, giving "+0 coup".
    auto moves = [](long n) { return Fill(TrN("Watch a video: +{0} move", "Watch a video: +{0} moves", n), n); };
    EXPECT_EQ(moves(0), c.zeroMoves);
    EXPECT_EQ(moves(1), c.oneMove);
    EXPECT_EQ(moves(5), c.fiveMoves);
    EXPECT_EQ(Tr("a text no catalogue has"), "a text no catalogue has");
    EXPECT_EQ(TrC("hospital name", "Nowhere General"), "Nowhere General") << "a miss gives the text, not the key";
    EXPECT_EQ(TrC("no such context", "Hilltop Clinic"), "Hilltop Clinic");
  }
}

TEST_F(Catalogue, EnglishFirstInTheListMeansEnglish) {
  // English or C at the head of the list ends the search, although a catalogue exists for the
  // language after it.
  for (const char* list : {"en:de", "en_GB.UTF-8:fr", "C:de"}) {
    SCOPED_TRACE(list);
    Use(list);
    EXPECT_FALSE(Translating());
    EXPECT_EQ(Tr("Play"), "Play");
  }
  EXPECT_EQ(CatalogueLanguage(WM_LOCALE_DIR, "en:de"), "");
  // Territory, encoding and modifier are dropped until a catalogue matches, so this gives "de"
  // before "fr" is considered. An empty result means English, whether asked for or for want of a
  // catalogue.
  EXPECT_EQ(CatalogueLanguage(WM_LOCALE_DIR, "de_CH.UTF-8@euro:fr"), "de");
  EXPECT_EQ(CatalogueLanguage(WM_LOCALE_DIR, "it:fr_BE"), "fr");
  EXPECT_EQ(CatalogueLanguage(WM_LOCALE_DIR, "it"), "");
}

// Covers both states LANGUAGE can start in: a value has to come back as it was, and an unset
// variable has to be unset again, not left empty.
TEST_F(Catalogue, StoppingPutsBackTheEnvironmentItChanged) {
  setenv("LANGUAGE", "it", 1);
  Use("de");
  EXPECT_EQ(Tr("Menu"), "Menü");
  StopTranslating();
  ASSERT_NE(std::getenv("LANGUAGE"), nullptr);
  EXPECT_STREQ(std::getenv("LANGUAGE"), "it");
  unsetenv("LANGUAGE");
  Use("fr");
  StopTranslating();
  EXPECT_EQ(std::getenv("LANGUAGE"), nullptr);
  EXPECT_EQ(Tr("Menu"), "Menu");
}

// --- the shipped .po files ----------------------------------------------------

struct PoEntry {
  // The context is empty for an entry without msgctxt, and idPlural for one without plural forms.
  // An empty id marks the header.
  std::string context, id, idPlural;
  std::vector<std::string> strs;  // msgstr, or msgstr[0..]
  bool fuzzy = false;
  bool obsolete = false;
  int line = 0;
};

// Takes what lies between the first and the last quote, so a keyword in front is dropped: msgid
// "Play" gives Play. The line must hold a quoted string.
std::string Unquote(const std::string& s) {
  std::string out;
  const size_t a = s.find('"'), b = s.rfind('"');
  for (size_t i = a + 1; i < b; ++i) {
    // A backslash takes the next character with it: n and t become newline and tab, others, such
    // as a quote or a second backslash, stand for themselves.
    if (s[i] == '\\' && i + 1 < b) {
      const char n = s[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<PoEntry> ReadPo(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<PoEntry> entries;
  PoEntry cur;
  // The string that continuation lines are added to. It also tells whether an entry is open: null
  // means that nothing has been read since the last flush.
  std::string* field = nullptr;
  bool fuzzyNext = false;
  std::string line;
  int n = 0;
  auto flush = [&] {
    // The second condition keeps the header, which has no id but does have a msgstr. Runs of blank
    // lines add nothing.
    if (!cur.id.empty() || !cur.strs.empty()) entries.push_back(cur);
    cur = PoEntry{};
    field = nullptr;
  };
  while (std::getline(in, line)) {
    ++n;
    if (line.rfind("#~", 0) == 0) {
      if (field) flush();
      continue;  // obsolete entries are kept by msgmerge and never used
    }
    if (line.rfind("#,", 0) == 0) {
      if (field) flush();
      // The flag comes ahead of its msgid, so it waits outside the entry, where flush can't clear
      // it.
      fuzzyNext = line.find("fuzzy") != std::string::npos;
      continue;
    }
    if (line.empty() || line[0] == '#') {
      // A blank line ends the entry; a comment line inside one is just skipped.
      if (field && line.empty()) flush();
      continue;
    }
    auto starts = [&](const char* k) { return line.rfind(k, 0) == 0; };
    if (starts("msgctxt ")) {
      if (field) flush();
      cur.context = Unquote(line);
      field = &cur.context;
    } else if (starts("msgid_plural ")) {
      cur.idPlural = Unquote(line);
      field = &cur.idPlural;
    } else if (starts("msgid ")) {
      // A msgid straight after a msgctxt belongs to the same entry; after anything else it starts
      // a new one, even without a blank line between.
      if (field && field != &cur.context) flush();
      cur.id = Unquote(line);
      cur.line = n;
      cur.fuzzy = fuzzyNext;
      fuzzyNext = false;
      field = &cur.id;
    } else if (starts("msgstr")) {
      // Matches both msgstr and msgstr[0], msgstr[1]; the index isn't read, so forms are kept in
      // file order.
      cur.strs.push_back(Unquote(line));
      // Taken anew after each push_back, which may move the strings.
      field = &cur.strs.back();
    } else if (line[0] == '"' && field) {
      *field += Unquote(line);
    }
  }
  // The last entry may have no blank line after it.
  flush();
  return entries;
}

// Counts repeats but ignores order, so "{1} von {0}" matches "{0} of {1}", while a dropped second
// {0} does not. Empty braces are not counted.
std::multiset<std::string> Placeholders(const std::string& s) {
  std::multiset<std::string> out;
  for (size_t i = s.find('{'); i != std::string::npos; i = s.find('{', i + 1)) {
    const size_t close = s.find('}', i);
    if (close != std::string::npos && close > i + 1) out.insert(s.substr(i, close - i + 1));
  }
  return out;
}

std::vector<std::string> Languages() {
  std::ifstream in(std::string(WM_PO_DIR) + "/LINGUAS");
  std::vector<std::string> langs;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') langs.push_back(l);
  return langs;
}

TEST(ShippedCatalogues, EveryTextIsTranslatedWithItsPlaceholdersAndPluralForms) {
  const auto pot = ReadPo(std::string(WM_PO_DIR) + "/wardmatch.pot");
  std::set<std::pair<std::string, std::string>> ids;
  // Skips the header. Context and id together form the key, since one text may appear under
  // several contexts.
  for (const auto& e : pot)
    if (!e.id.empty()) ids.emplace(e.context, e.id);
  ASSERT_GT(ids.size(), 30u) << "the template lists the game's texts";
  const auto langs = Languages();
  for (const char* shipped : {"de", "fr"})
    EXPECT_NE(std::find(langs.begin(), langs.end(), shipped), langs.end()) << shipped << " is not in LINGUAS";
  for (const std::string& lang : langs) {
    const std::string path = std::string(WM_PO_DIR) + "/" + lang + ".po";
    SCOPED_TRACE(path);
    const auto entries = ReadPo(path);
    ASSERT_FALSE(entries.empty());
    const PoEntry& header = entries.front();
    ASSERT_TRUE(header.id.empty());
    EXPECT_NE(header.strs.at(0).find("charset=UTF-8"), std::string::npos);
    // The check for two forms further down relies on this; a language with another number of
    // plurals fails here.
    EXPECT_NE(header.strs.at(0).find("Plural-Forms: nplurals=2;"), std::string::npos);
    std::set<std::pair<std::string, std::string>> seen;
    for (const PoEntry& e : entries) {
      if (e.id.empty()) continue;
      SCOPED_TRACE("line " + std::to_string(e.line) + ": \"" + e.id + "\"");
      seen.emplace(e.context, e.id);
      EXPECT_FALSE(e.fuzzy) << "a fuzzy entry is not used; check it and drop the mark";
      ASSERT_FALSE(e.strs.empty());
      EXPECT_EQ(e.strs.size(), e.idPlural.empty() ? 1u : 2u);
      for (size_t k = 0; k < e.strs.size(); ++k) {
        EXPECT_FALSE(e.strs[k].empty()) << "untranslated";
        // Form 0 is held to the singular and form 1 to the plural, each with its own placeholders.
        const std::string& source = k == 0 ? e.id : e.idPlural;
        EXPECT_EQ(Placeholders(e.strs[k]), Placeholders(source)) << "form " << k << ": \"" << e.strs[k] << "\"";
      }
    }
    // One direction only: each text of the template must be in the language's file, while extra
    // entries there are allowed.
    for (const auto& id : ids) EXPECT_TRUE(seen.count(id)) << "missing: " << id.first << " | " << id.second;
  }
}

}  // namespace
}  // namespace wm
