#include "../support/pinned_world.h"

#include <QLocale>

#include <gtest/gtest.h>

// Model tests run in the household's own time zone and locale.
int main(int argc, char **argv)
{
    pinHouseholdWorld();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
