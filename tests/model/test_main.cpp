#include <QLocale>

#include <gtest/gtest.h>

// Model tests run in the household's own locale; the time zone is pinned to
// Europe/London by ctest.
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
