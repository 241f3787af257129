#include "popup_frame.h"

#include "control_style.h"
#include "shell_look.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace {

// Pop-ups are opaque windows: a shadow outside them would need a compositing
// desktop. The edge is drawn inside instead, by a see-through layer over the
// whole pop-up: a border darker along the bottom and right than along the
// top and left, as if lit from above, with a soft band inside the lower edges.
class PopupEdge : public QWidget
{
public:
    explicit PopupEdge(QWidget *popup) : QWidget(popup)
    {
        setObjectName(QStringLiteral("popupEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        popup->installEventFilter(this);
        setGeometry(popup->rect());
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Follow the pop-up's size, and stay above content added later.
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect box = rect();
        for (int i = 1; i < popupEdge; ++i) {
            painter.setPen(qColor(palette::ink, 0.05 * (popupEdge - i)));
            painter.drawLine(box.left() + i, box.bottom() - i, box.right() - i, box.bottom() - i);
            painter.drawLine(box.right() - i, box.top() + i, box.right() - i, box.bottom() - i);
        }
        painter.setPen(qColor(palette::green, 0.3));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(qColor(palette::ink, 0.45));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    }
};

} // namespace

void framePopup(QWidget *popup)
{
    if (!popup->findChild<PopupEdge *>(QString(), Qt::FindDirectChildrenOnly))
        new PopupEdge(popup);
}

void frameAlert(QMessageBox *box)
{
    box->setWindowFlag(Qt::FramelessWindowHint, true);
    fillBackground(box, Qt::white, qColor(palette::ink));
    box->setContentsMargins(popupEdge + 6, popupEdge + 6, popupEdge + 6, popupEdge + 6);
    framePopup(box);
    // The default or only button is the one that goes on; the others are
    // secondary.
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        const bool main = buttons.size() == 1 || button == box->defaultButton();
        applyButtonStyle(button, main ? ButtonStyle::Primary : ButtonStyle::Secondary);
    }
}
