#include "panel_frame.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "sheet_host.h"
#include "shell_look.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PanelFrame::PanelFrame(const QString &title, QWidget *content, PanelFrameOptions options, QWidget *parent)
    : QWidget(parent), m_content(content), m_onDone(std::move(options.onDone)), m_canFinish(options.canFinish)
{
    setObjectName(QStringLiteral("panelFrame"));
    setFixedWidth(frameWidth);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, qColor(palette::green));
    colours.setColor(QPalette::ButtonText, qColor(palette::green));
    setPalette(colours);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(20);

    auto *titleRow = new QHBoxLayout;
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("panelTitle"));
    titleLabel->setFont(uiFont(24, QFont::DemiBold));
    titleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleLabel->setWordWrap(true);
    titleRow->addWidget(titleLabel, 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);
    applyButtonStyle(m_cancel, ButtonStyle::Secondary);
    // A panel opens on its first working control, not on its way out.
    markClosesSheet(m_cancel);
    titleRow->addWidget(m_cancel, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    content->setParent(this);
    column->addWidget(content);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_primary = new QPushButton(options.buttonTitle, this);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    m_primary->setAutoDefault(false);
    applyButtonStyle(m_primary, ButtonStyle::Primary);
    buttonRow->addWidget(m_primary);
    column->addLayout(buttonRow);

    connect(m_cancel, &QPushButton::clicked, this, &PanelFrame::cancel);
    connect(m_primary, &QPushButton::clicked, this, &PanelFrame::finish);

    setCanFinish(m_canFinish);
}

void PanelFrame::setCanFinish(bool canFinish)
{
    m_canFinish = canFinish;
    m_cancel->setEnabled(canFinish);
    m_primary->setEnabled(canFinish);
    setOutsideDismiss(this, canFinish, bool(m_onDone));
}

void PanelFrame::keyPressEvent(QKeyEvent *event)
{
    // Return and Escape come here only when the focused control inside left
    // them unused, so an open list, a completer or a row that opens its
    // picker keeps them. A shortcut would run before any of them and close
    // the sheet under them. With sheets stacked, the key reaches the frame
    // that holds the focus: the top one.
    if (isEscapeKey(*event)) {
        event->accept();
        cancel();
        return;
    }
    if (m_canFinish && isReturnKey(*event) && !claimsReturnKey(QApplication::focusWidget())) {
        event->accept();
        if (!event->isAutoRepeat())
            finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelFrame::cancel()
{
    if (m_canFinish)
        dismissSheet(this);
}

void PanelFrame::finish()
{
    if (!m_canFinish)
        return;
    if (m_onDone)
        m_onDone();
    else
        dismissSheet(this);
}
