#include "pinned_world.h"

#include <gtest/gtest.h>

// The planner context's rules run in the household's own time zone and locale.
int main(int argc, char **argv)
{
    pinHouseholdWorld();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
