#include "panel_look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QColor secondaryText()
{
    return qColor(palette::green, 0.62);
}

QString cssColour(const QColor &colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

QLabel *panelLabel(const QString &text, qreal pixelSize, const QColor &colour, QFont::Weight weight, bool wrap,
                   QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(pixelSize, weight));
    label->setWordWrap(wrap);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColour(colour)));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString buttonTitle(const QString &text)
{
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QPushButton *borderedButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(buttonTitle(title), parent);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(uiFont(13, QFont::Medium));
    const QColor green = qColor(palette::green);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 6px;"
                       " padding: 5px 12px; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:focus { border: 2px solid %1; padding: 4px 11px; }"
                       "QPushButton:disabled { color: %4; border-color: %5; }")
            .arg(cssColour(green), cssColour(qColor(palette::green, 0.3)), cssColour(qColor(palette::mint)),
                 cssColour(qColor(palette::green, 0.4)), cssColour(qColor(palette::green, 0.15))));
    return button;
}

QPushButton *prominentButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(buttonTitle(title), parent);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(uiFont(13, QFont::DemiBold));
    const QColor green = qColor(palette::green);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1; border-radius: 6px;"
                       " padding: 5px 14px; }"
                       "QPushButton:hover { background: %2; border-color: %2; }"
                       "QPushButton:focus { border: 2px solid %3; }"
                       "QPushButton:disabled { background: %4; border-color: transparent; color: rgba(255,255,255,0.8); }")
            .arg(cssColour(green), cssColour(qColor(palette::ink)), cssColour(qColor(palette::gold)),
                 cssColour(qColor(palette::green, 0.35))));
    return button;
}

void styleRowButton(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent;"
                                         " border-radius: 6px; text-align: left; }"
                                         "QPushButton:hover { background: %1; }"
                                         "QPushButton:focus { border: 2px solid %2; }")
                              .arg(cssColour(qColor(palette::mint)), cssColour(qColor(palette::green))));
}

void styleField(QLineEdit *field)
{
    field->setFont(uiFont(13));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: %1; border: 1px solid %2;"
                                        " border-radius: 5px; padding: 4px 6px; }"
                                        "QLineEdit:focus { border: 2px solid %1; padding: 3px 5px; }")
                             .arg(cssColour(qColor(palette::green)), cssColour(qColor(palette::green, 0.3))));
}

namespace {

class ReturnKeyClaim : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void claimReturnKey(QLineEdit *field)
{
    field->installEventFilter(new ReturnKeyClaim(field));
}
