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
// desktop. The edge is drawn inside instead: a border darker along the
// bottom and right than along the top and left, as if lit from above, with a
// soft band inside the lower edges.
class PopupEdgePainter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *popup = static_cast<QWidget *>(watched);
        QPainter painter(popup);
        const QRect box = popup->rect();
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
        // The widget paints its own content after this.
        return false;
    }
};

} // namespace

void framePopup(QWidget *popup)
{
    popup->installEventFilter(new PopupEdgePainter(popup));
    popup->update();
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
