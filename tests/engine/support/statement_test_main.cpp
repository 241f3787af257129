// Statement reading tests. The binary doubles as the PDF reader process
// ("pdf-text"), so the isolated reader is exercised exactly as the engine
// runs it. Drawing PDF fixtures needs a QGuiApplication.

#include "../../support/pinned_world.h"

#include "pdftext/pdf_text_process.h"

#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char **argv)
{
    pinHouseholdWorld();
    if (argc > 1 && std::strcmp(argv[1], "pdf-text") == 0)
        return runPdfTextCommand(argc, argv);
    // Test discovery runs this binary at build time without the test
    // environment, where there may be no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
