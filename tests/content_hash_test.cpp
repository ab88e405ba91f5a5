// The content folder's fingerprint, which every recording carries: a
// recording is refused when it differs, so its value for given files must
// never change, and it must follow every path, size and byte.
#include "content/content_hash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/temp_files.h"

namespace wm {
namespace {

using test::TempDir;
using test::WriteBytes;

// Bytes longer than one read of the hasher's buffer, so a file is fed in pieces.
std::string LongBytes() {
  std::string s(70000, '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

/// A small fixed content folder: a file in a subfolder, an empty one and one
/// bigger than a read.
struct FixedFolder {
  TempDir dir{"wm-content-hash"};
  FixedFolder() {
    std::filesystem::create_directory(dir.File("art"));
    WriteBytes(dir.File("tiles.json"), R"({"a":1})");
    WriteBytes(dir.File("art/x.svg"), "<svg/>");
    WriteBytes(dir.File("art/empty"), "");
    WriteBytes(dir.File("b"), LongBytes());
  }
};

TEST(ContentHashTest, KeepsTheValueRecordingsCarry) {
  // Worked out from the format (FNV-1a 64 over each file's relative path, a
  // zero byte, its size in decimal, a zero byte and its bytes, files in byte
  // order of their paths), independently of this code.
  FixedFolder f;
  EXPECT_EQ(ContentHash(f.dir.path()), "904040c35920a30b");
  // An empty folder is the hash of nothing: FNV-1a's offset basis.
  TempDir empty;
  EXPECT_EQ(ContentHash(empty.path()), "cbf29ce484222325");
}

TEST(ContentHashTest, FollowsEveryPathSizeAndByte) {
  const std::string before = [] {
    FixedFolder f;
    return ContentHash(f.dir.path());
  }();
  struct Case {
    const char* what;
    void (*change)(const TempDir&);
  };
  const Case cases[] = {
      {"a byte edited", [](const TempDir& d) { WriteBytes(d.File("tiles.json"), R"({"a":2})"); }},
      {"a file renamed", [](const TempDir& d) { std::filesystem::rename(d.File("art/x.svg"), d.File("art/y.svg")); }},
      {"a file moved to another folder",
       [](const TempDir& d) { std::filesystem::rename(d.File("art/x.svg"), d.File("x.svg")); }},
      {"an empty file added", [](const TempDir& d) { WriteBytes(d.File("art/more"), ""); }},
      {"an empty file removed", [](const TempDir& d) { std::filesystem::remove(d.File("art/empty")); }},
      {"a byte moved from one file to the next",
       [](const TempDir& d) {
         WriteBytes(d.File("art/empty"), "<");
         WriteBytes(d.File("art/x.svg"), "svg/>");
       }},
  };
  for (const Case& c : cases) {
    FixedFolder f;
    c.change(f.dir);
    EXPECT_NE(ContentHash(f.dir.path()), before) << c.what;
  }
  // Only what is in the files counts, not when or in which order they were made.
  TempDir other;
  std::filesystem::create_directory(other.File("art"));
  WriteBytes(other.File("b"), LongBytes());
  WriteBytes(other.File("art/empty"), "");
  WriteBytes(other.File("art/x.svg"), "<svg/>");
  WriteBytes(other.File("tiles.json"), R"({"a":1})");
  EXPECT_EQ(ContentHash(other.path()), before);
}

TEST(ContentHashTest, NamesAFolderItCannotList) {
  TempDir d;
  const std::string missing = d.File("no-such-folder");
  try {
    ContentHash(missing);
    FAIL() << "a missing folder was hashed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace wm
