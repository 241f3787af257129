/*
 * Puts a body under a header button that shows and hides it. A click toggles the header, whose
 * signal runs setOpen, the same method other code calls, so the flag, the arrow and the body
 * change together.
 */
#include "disclosure.h"

#include "editor_look.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QToolButton>
#include <QVBoxLayout>

Disclosure::Disclosure(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QToolButton(this);
    m_header->setObjectName(QStringLiteral("disclosureHeader"));
    m_header->setText(QString(title).replace(u'&', QStringLiteral("&&")));
    m_header->setCheckable(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setFont(uiFont(14, QFont::DemiBold));
    m_header->setFocusPolicy(Qt::TabFocus);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setIconSize(QSize(12, 12));
    styleDisclosureHeader(m_header);
    column->addWidget(m_header, 0, Qt::AlignLeft);
    m_body = new QWidget(this);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(4, 10, 0, 10);
    m_layout->setSpacing(12);
    column->addWidget(m_body);
    connect(m_header, &QToolButton::toggled, this, &Disclosure::setOpen);
    // The closed state is set by hand: the header starts unchecked, so no toggled signal comes to
    // hide the body or draw the arrow.
    m_body->setVisible(false);
    m_header->setIcon(symbolIcon(QStringLiteral("chevron.right")));
}

bool Disclosure::isOpen() const
{
    return m_open;
}

void Disclosure::setOpen(bool open)
{
    // setChecked below may emit toggled and re-enter this method. m_open already holds the new
    // value by then, so the inner call finds no change and openChanged goes out once.
    const bool changed = m_open != open;
    m_open = open;
    m_header->setChecked(open);
    m_header->setIcon(symbolIcon(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    m_body->setVisible(open);
    if (changed)
        Q_EMIT openChanged(open);
}
