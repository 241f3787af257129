#include "popup_frame.h"

#include "look_kit.h"
#include "control_style.h"
#include "shell_look.h"
#include "symbol_icon.h"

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
        // The outline is strong enough to part a white pop-up from the white
        // card it opens over.
        painter.setPen(qColor(palette::green, 0.55));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(textColour(TextRole::Secondary));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    }
};

} // namespace

void framePopup(QWidget *popup)
{
    // Found by name: the edge has no meta-object of its own, so a search by
    // type would take any child widget for it and leave a pop-up that
    // already has content (a message box) without its edge.
    if (!popup->findChild<QWidget *>(QStringLiteral("popupEdge"), Qt::FindDirectChildrenOnly))
        new PopupEdge(popup);
}

void frameAlert(QMessageBox *box)
{
    box->setWindowFlag(Qt::FramelessWindowHint, true);
    fillBackground(box, Qt::white, qColor(palette::ink));
    box->setContentsMargins(popupEdge + 6, popupEdge + 6, popupEdge + 6, popupEdge + 6);
    framePopup(box);
    // Our own symbol in place of the desktop's icon; the kind stays readable
    // from the box's property for tests and accessibility. An alert of no
    // kind of its own (a notice) shows the application's symbol, where a
    // desktop alert would show the application icon.
    const AlertSymbol symbol = alertSymbol(box->icon());
    box->setProperty(alertKindProperty, int(box->icon()));
    box->setIconPixmap(symbol.name.isEmpty()
                           ? appArtwork(alertSymbolSize, box->devicePixelRatioF())
                           : symbolPixmap(symbol.name, alertSymbolSize, symbol.colour, box->devicePixelRatioF()));
    // The question stands out from the explanation under it.
    box->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { color: %1; font-size: 14px; font-weight: 600; }"
                                      "QLabel#qt_msgbox_informativelabel { color: %2; font-size: 13px; }")
                           .arg(cssColour(qColor(palette::green)), cssColour(qColor(palette::ink))));
    // The default or only button is the one that goes on; the others are
    // secondary.
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        const bool main = buttons.size() == 1 || button == box->defaultButton();
        applyButtonStyle(button, main ? ButtonStyle::Primary : ButtonStyle::Secondary);
        // A desktop theme puts its stock icons on standard buttons ("OK",
        // "Cancel"); no other button of ours carries one.
        button->setIcon(QIcon());
    }
}
