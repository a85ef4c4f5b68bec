/*
 * Checks that IsSystemAccount reports true only when the marker variable is set and non-empty, and
 * unsets it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProgramNames.h"
#include "SystemAccount.h"

namespace korvane {
namespace {

TEST(IsSystemAccount, TrueOnlyWithTheServiceProgramsMarker) {
    unsetenv(names::kServiceLaunchMarker);
    EXPECT_FALSE(IsSystemAccount());
    setenv(names::kServiceLaunchMarker, "", 1);
    EXPECT_FALSE(IsSystemAccount());
    setenv(names::kServiceLaunchMarker, "1", 1);
    EXPECT_TRUE(IsSystemAccount());
    unsetenv(names::kServiceLaunchMarker);
}

}  // namespace
}  // namespace korvane
