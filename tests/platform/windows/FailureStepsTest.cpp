// The names TIDEWAKE_FAIL accepts: those of the step table, with a value
// exactly where the step takes one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/testing.h"

namespace {

using platform::testing::KnownStep;

TEST(FailureSteps, KnownNamesAndValues) {
    EXPECT_TRUE(KnownStep("ddraw.create"));
    EXPECT_TRUE(KnownStep("ddraw.displaylost"));
    EXPECT_TRUE(KnownStep("d3d.renderstate=4"));
    EXPECT_TRUE(KnownStep("registry.missing=InstallPath"));
    EXPECT_TRUE(KnownStep("win.registerclass"));              // every class
    EXPECT_TRUE(KnownStep("win.registerclass=dumm Lumora"));  // one class
}

TEST(FailureSteps, UnknownNamesAndMisplacedValues) {
    EXPECT_FALSE(KnownStep("ddraw.crate"));
    EXPECT_FALSE(KnownStep("DDRAW.CREATE"));
    EXPECT_FALSE(KnownStep(""));
    EXPECT_FALSE(KnownStep("ddraw.create=1"));   // takes no value
    EXPECT_FALSE(KnownStep("d3d.renderstate"));  // wants its state
    EXPECT_FALSE(KnownStep("d3d.renderstate="));
    EXPECT_FALSE(KnownStep("ddraw"));
}

TEST(FailureSteps, TableHasEachFormOnce) {
    std::set<std::string> seen;
    for (const auto& step : platform::testing::kFailureSteps) {
        std::string form = std::string(step.name) + (step.takesValue ? "=" : "");
        EXPECT_TRUE(seen.insert(form).second) << form;
        EXPECT_NE(std::string(step.meaning), "");
    }
}

}  // namespace
