#include "framework/updater/http_status.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpStatus, CodeAndReasonPhrase) {
  EXPECT_EQ(framework::updater::status_text(404), "404 Not Found");
  EXPECT_EQ(framework::updater::status_text(500), "500 Internal Server Error");
  EXPECT_EQ(framework::updater::status_text(302), "302 Found");
  EXPECT_EQ(framework::updater::status_text(599), "599 <unknown status code>");
  EXPECT_EQ(framework::updater::status_text(42), "042 <unknown status code>");
}

}  // namespace
