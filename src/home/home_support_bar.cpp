/*
 * Lays out three buttons in one row on a gold-tinted panel and passes each click to Home, which is
 * asked to open the panel named in that button's table entry. The bar keeps no state: the loop
 * turns a local table into widgets in the order written.
 */
#include "home_support_bar.h"

#include "home.h"
#include "home_look.h"
#include "shell_look.h"

#include <QHBoxLayout>
#include <QPushButton>

HomeSupportBar::HomeSupportBar(Home &home, QWidget *parent)
    : RoundedPanel(qColor(palette::gold, 0.24), 12, parent)
{
    setObjectName(QStringLiteral("homeSupportBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    const QFont font = uiFont(13, QFont::DemiBold);
    struct Entry {
        const char *objectName;
        QString title;
        QString symbol;
        QString panel;
    };
    const Entry entries[] = {
        {"homeGuideButton", QStringLiteral("Home guide & bill checklist"), QStringLiteral("house.fill"),
         QStringLiteral("home-guide")},
        {"beforePaydayButton", QStringLiteral("What’s left before payday?"), QStringLiteral("wallet.pass"),
         QStringLiteral("before-payday")},
        {"askForHelpButton", QStringLiteral("Ask for help"), QStringLiteral("questionmark.bubble"),
         QStringLiteral("help")},
    };
    for (const Entry &entry : entries) {
        // The stretch goes in before this entry, so spare width parts the help button from the
        // other two.
        if (entry.panel == u"help")
            row->addStretch(1);
        QPushButton *button = plainButton(entry.title, entry.symbol, font, Surface::Light, this);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        // The table is gone once the constructor returns, so the click handler holds its own copy
        // of the name.
        const QString panel = entry.panel;
        connect(button, &QPushButton::clicked, &home, [&home, panel] { home.openPanel(panel); });
        row->addWidget(button);
    }
}
