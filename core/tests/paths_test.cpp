/*
 * Pins the text rules for joining and splitting paths with tables of literal cases, each row
 * labelled with its input on failure. A part that does not exist is std::nullopt and a part that
 * is empty is "", and the tables keep the two apart.
 */
#include "orlumi/core/paths.hpp"

#include <gtest/gtest.h>

namespace orlumi::files {

TEST(Paths, JoinAppendsAfterOneSeparatorAndAnAbsolutePartReplaces) {
  struct Case {
    std::string_view base, rest, joined;
  };
  // "/w/" already ends in a separator, so none is added, and ".." stays as text instead of being
  // resolved.
  for (const Case& c : {Case{"/w", "a.md", "/w/a.md"}, Case{"/w/", "a.md", "/w/a.md"}, Case{"", "a.md", "a.md"},
                        Case{"/w", "../x/p.png", "/w/../x/p.png"}, Case{"/w", "/etc/p.png", "/etc/p.png"}}) {
    EXPECT_EQ(join_path(c.base, c.rest), c.joined) << c.base << " + " << c.rest;
  }
}

TEST(Paths, ParentOfAPath) {
  struct Case {
    std::string_view path;
    std::optional<std::string> parent;
  };
  // "a.md" has a parent, the empty string, while "", "/" and "//" have none.
  for (const Case& c : {Case{"/w/notes/a.md", "/w/notes"}, Case{"a.md", ""}, Case{"/a.md", "/"},
                        Case{"a/b/", "a"}, Case{"a//b", "a"}, Case{"a/b/.", "a"}, Case{"", std::nullopt},
                        Case{"/", std::nullopt}, Case{"//", std::nullopt}}) {
    EXPECT_EQ(parent_path(c.path), c.parent) << c.path;
  }
}

TEST(Paths, FileNameAndExtension) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> name;
    std::optional<std::string_view> extension;
  };
  // A dot that opens the name starts no extension, so ".env" has none. In "..png" the last dot is
  // the second character, which leaves "png".
  for (const Case& c : {Case{"/w/a.md", "a.md", "md"}, Case{"a.tar.gz", "a.tar.gz", "gz"},
                        Case{"dir/README", "README", std::nullopt}, Case{".env", ".env", std::nullopt},
                        Case{"a.", "a.", ""}, Case{"..png", "..png", "png"}, Case{"a/b.png/", "b.png", "png"},
                        Case{"a/..", std::nullopt, std::nullopt}, Case{"/", std::nullopt, std::nullopt},
                        Case{"", std::nullopt, std::nullopt}}) {
    EXPECT_EQ(file_name(c.path), c.name) << c.path;
    // extension_of takes a name, not a path, so rows without a name skip it.
    if (c.name) {
      EXPECT_EQ(extension_of(*c.name), c.extension) << c.path;
    }
  }
}

TEST(Paths, NameBeforeLastDot) {
  EXPECT_EQ(name_before_last_dot("My Note.md"), "My Note");
  EXPECT_EQ(name_before_last_dot("a.b.markdown"), "a.b");
  EXPECT_EQ(name_before_last_dot("README"), "README");
}

}  // namespace orlumi::files
