#include "framework/updater/package_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using framework::updater::kind_of_marker;
using framework::updater::kind_word;

TEST(PackageKind, TheMarkersLastLettersAtItsOneLength) {
  struct Case {
    std::string marker;
    const char* word;  // null: no kind
  };
  const Case cases[] = {
      {"BRM_PACKAGE_KIND_MARKER_DEB", "deb"},      {"BRM_PACKAGE_KIND_MARKER_RPM", "rpm"},
      {"BRM_PACKAGE_KIND_MARKER_APP", "appimage"}, {"BRM_PACKAGE_KIND_MARKER_MSI", "msi"},
      {"BRM_PACKAGE_KIND_MARKER_NSS", "nsis"},     {"BRM_PACKAGE_KIND_MARKER_msi", nullptr},
      {"BRM_PACKAGE_KIND_MARKER_EXE", nullptr},    {"BRM_PACKAGE_KIND_MARKERMSI", nullptr},
      {"BRM_PACKAGE_KIND_MARKER__MSI", nullptr},   {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto kind = kind_of_marker(c.marker);
    ASSERT_EQ(kind.has_value(), c.word != nullptr) << c.marker;
    if (kind) {
      EXPECT_EQ(kind_word(*kind), c.word) << c.marker;
    }
  }
}

TEST(PackageKind, ThisBuildIsAnMsiBuild) {
  const auto kind = framework::updater::package_kind();
  ASSERT_TRUE(kind.has_value());
  EXPECT_EQ(kind_word(*kind), "msi");
}

}  // namespace
