#include "panel_frame.h"

#include "control_style.h"
#include "sheet_host.h"
#include "shell_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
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

    // The keys belong to this frame only, so with sheets stacked they reach
    // the frame that holds the focus: the top one.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_return = new QShortcut(QKeySequence(Qt::Key_Return), this);
    m_enter = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut *shortcut : {m_escape, m_return, m_enter})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_escape, &QShortcut::activated, this, &PanelFrame::cancel);
    connect(m_return, &QShortcut::activated, this, &PanelFrame::finish);
    connect(m_enter, &QShortcut::activated, this, &PanelFrame::finish);
    connect(m_cancel, &QPushButton::clicked, this, &PanelFrame::cancel);
    connect(m_primary, &QPushButton::clicked, this, &PanelFrame::finish);

    setCanFinish(m_canFinish);
}

void PanelFrame::setCanFinish(bool canFinish)
{
    m_canFinish = canFinish;
    m_cancel->setEnabled(canFinish);
    m_primary->setEnabled(canFinish);
    m_escape->setEnabled(canFinish);
    m_return->setEnabled(canFinish);
    m_enter->setEnabled(canFinish);
    setOutsideDismiss(this, canFinish, bool(m_onDone));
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
