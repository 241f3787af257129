// The plans are pure functions of their records and an injected today; the
// locale is pinned anyway so no text can depend on the machine.

#include "../../support/pinned_world.h"

#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    pinHouseholdWorld();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
