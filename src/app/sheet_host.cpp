#include "sheet_host.h"

#include "keyboard_focus.h"
#include "popup_frame.h"
#include "shell_look.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const dismissEnabledProperty = "tallowmereOutsideDismiss";
const char *const dismissConfirmProperty = "tallowmereOutsideDismissConfirm";

constexpr int cardTopMargin = 28;
constexpr int cardBottomMargin = 28;
constexpr qreal cardRadius = 12;

void focusStep(QWidget *area, bool next)
{
    // Tab follows the card's reading order; a stop inside a scrolling list
    // is brought into view.
    if (!focusStepInReadingOrder(area, next))
        area->setFocus(Qt::TabFocusReason);
}

} // namespace

// One sheet: the scrim over the window and the card holding the content.
class SheetLayer : public QWidget
{
public:
    SheetLayer(SheetHost *host, QWidget *content)
        : QWidget(host), m_host(host), m_content(content)
    {
        setObjectName(QStringLiteral("sheetLayer"));
        m_card = new QWidget(this);
        m_card->setObjectName(QStringLiteral("sheetCard"));
        m_card->setAutoFillBackground(false);
        auto *layout = new QVBoxLayout(m_card);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        m_card->installEventFilter(this);
    }

    QWidget *content() const { return m_content; }
    QWidget *card() const { return m_card; }

    // Where the focus was before this sheet opened, to go back to when it
    // closes: the control itself, else (when its view was rebuilt or its
    // record deleted meanwhile) the same control found again or its
    // neighbour, else the first control of the nearest part of the page
    // still standing around it.
    FocusReturn back;

    void placeCard()
    {
        const QSize hint = m_card->sizeHint().expandedTo(m_card->minimumSizeHint());
        const int height = qMin(hint.height(), qMax(100, this->height() - cardTopMargin - cardBottomMargin));
        const int width = qMin(hint.width(), this->width());
        m_card->setGeometry((this->width() - width) / 2, cardTopMargin, width, height);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_card && event->type() == QEvent::Paint) {
            // The sheet's own background behind the content: rounded, white.
            QPainter painter(m_card);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(m_card->rect()), cardRadius, cardRadius);
            painter.fillPath(path, Qt::white);
        } else if (watched == m_card && event->type() == QEvent::LayoutRequest) {
            placeCard();
        } else if (watched == m_card && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
            // The shadow reaches beyond the card, and Qt repaints only what
            // the card covered: the whole scrim is drawn again so no band of
            // the old shadow is left behind.
            update();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), qColor(palette::ink, 0.22));
        // A soft shadow under the card, drawn here rather than as a graphics
        // effect, which would also re-render every child of the card.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF card = QRectF(m_card->geometry()).translated(0, 8);
        for (int i = 12; i >= 1; --i) {
            painter.setBrush(qColor(palette::ink, 0.018));
            painter.drawRoundedRect(card.adjusted(-i, -i, i, i), cardRadius + i, cardRadius + i);
        }
    }

    void resizeEvent(QResizeEvent *) override { placeCard(); }

    // Tab and Shift+Tab from anywhere in the sheet end up here (every widget
    // hands the move to its parent), so the focus cycles within the card and
    // never reaches what lies behind the sheet.
    bool focusNextPrevChild(bool next) override
    {
        focusStep(m_card, next);
        return true;
    }

    // Escape that nothing inside the sheet used closes the sheet.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            m_host->escapePressed(this);
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Presses on the card's blank areas bubble up to here too; only those
        // outside the card are clicks outside.
        event->accept();
        if (m_card->geometry().contains(event->position().toPoint()))
            return;
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            m_host->outsideClick(this);
    }

    // Nothing under a sheet's scrim may react to the pointer.
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }

private:
    SheetHost *m_host;
    QWidget *m_content;
    QWidget *m_card;
};

void setOutsideDismiss(QWidget *content, bool enabled, bool confirm)
{
    content->setProperty(dismissEnabledProperty, enabled);
    content->setProperty(dismissConfirmProperty, confirm);
}

namespace {

const QWidget *dismissRuleHolder(const QWidget *content)
{
    // The sheet's outermost view decides; a frame nested inside content that
    // says nothing itself (a panel frame inside a host's wrapper) decides next.
    const QWidget *holder = content;
    if (!holder->property(dismissEnabledProperty).isValid()) {
        holder = nullptr;
        for (const QWidget *child : content->findChildren<QWidget *>()) {
            if (child->property(dismissEnabledProperty).isValid()) {
                holder = child;
                break;
            }
        }
    }
    return holder;
}

} // namespace

OutsideDismiss outsideDismissOf(const QWidget *content)
{
    const QWidget *holder = dismissRuleHolder(content);
    if (!holder)
        return {};
    return {holder->property(dismissEnabledProperty).toBool(), holder->property(dismissConfirmProperty).toBool()};
}

OutsideDismiss escapeDismissOf(const QWidget *content)
{
    // A sheet that says nothing about closing can always be left by Escape.
    if (!dismissRuleHolder(content))
        return {true, false};
    return outsideDismissOf(content);
}

bool dismissSheet(QWidget *inside)
{
    for (QWidget *widget = inside; widget; widget = widget->parentWidget()) {
        if (auto *layer = dynamic_cast<SheetLayer *>(widget)) {
            if (auto *host = qobject_cast<SheetHost *>(layer->parentWidget())) {
                host->dismiss(layer->content());
                return true;
            }
        }
    }
    return false;
}

SheetHost::SheetHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetHost"));
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
    connect(qApp, &QApplication::focusChanged, this, &SheetHost::focusMoved);
}

SheetHost::~SheetHost()
{
    // Tearing down the window moves the focus while this host is already
    // half destroyed; it must not hear of it.
    disconnect(qApp, nullptr, this, nullptr);
}

SheetLayer *SheetHost::topLayer() const
{
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

bool SheetHost::behindSheets(const QWidget *widget) const
{
    // Find which of the host's siblings holds the widget: one stacked below
    // the host lies behind the sheets; one above (the opening animation) is
    // not the sheets' business, and neither is anything outside the parent
    // (the menu bar, other windows).
    if (widget->window() != window())
        return false; // a dialog or pop-up of its own, such as the confirmation
    const QWidget *area = parentWidget();
    const QWidget *child = widget;
    while (child && child->parentWidget() != area)
        child = child->parentWidget();
    if (!child)
        return false;
    if (child == this)
        return true; // inside the host: a lower sheet, unless the caller saw it is the top one
    const QObjectList &stack = area->children();
    return stack.indexOf(const_cast<QWidget *>(child)) < stack.indexOf(const_cast<SheetHost *>(this));
}

void SheetHost::focusMoved(QWidget *, QWidget *now)
{
    SheetLayer *top = topLayer();
    if (!top || !now || top->isAncestorOf(now) || !behindSheets(now))
        return;
    // The focus left the top sheet some other way than Tab (the focused
    // widget was hidden or deleted, or code moved it): it goes back into the
    // sheet, so nothing behind can be typed into or pressed.
    focusInto(top);
}

void SheetHost::focusInto(SheetLayer *layer)
{
    // The control the content chose itself, else its first working control:
    // never the content's own blank frame, which shows no ring and takes no
    // key.
    QWidget *inside = layer->card()->focusWidget();
    if (inside && inside != layer->card() && inside->isVisible() && inside->isEnabled())
        inside->setFocus(Qt::OtherFocusReason);
    else if (QWidget *first = openingStop(layer->card()))
        first->setFocus(Qt::OtherFocusReason);
    else
        layer->content()->setFocus(Qt::OtherFocusReason);
}

void SheetHost::returnFocusFrom(SheetLayer *layer)
{
    if (!layer->back.give() && !m_layers.empty())
        focusTop();
}

void SheetHost::escapePressed(SheetLayer *layer)
{
    if (layer != topLayer() || m_confirm)
        return;
    closeByRule(layer, escapeDismissOf(layer->content()));
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        for (const auto &layer : m_layers)
            if (layer)
                layer->setGeometry(rect());
    }
    return QWidget::eventFilter(watched, event);
}

void SheetHost::present(QWidget *content)
{
    auto *layer = new SheetLayer(this, content);
    layer->back = FocusReturn(parentWidget());
    m_layers.push_back(layer);
    layer->setGeometry(rect());
    // No raise(): the opening animation, when showing, stays above sheets.
    show();
    layer->show();
    layer->raise();
    layer->placeCard();
    focusTop();
    activateTopOnly();
}

void SheetHost::activateTopOnly()
{
    SheetLayer *top = topLayer();
    for (const QPointer<SheetLayer> &layer : m_layers) {
        // The card rather than the layer: the layer's scrim keeps swallowing
        // the pointer either way.
        if (layer)
            layer->card()->setEnabled(layer == top);
    }
}

void SheetHost::dismiss(QWidget *content)
{
    const auto found = std::find_if(m_layers.begin(), m_layers.end(), [content](const QPointer<SheetLayer> &layer) {
        return layer && layer->content() == content;
    });
    if (found == m_layers.end())
        return;
    // The focus leaves the closing sheets before they hide: a hidden sheet
    // holding it would have Qt pass it on along its own chain, to whatever
    // control comes next anywhere on the page, which would then scroll there.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Sheets opened from this one go with it, top first.
    QPointer<SheetLayer> closed;
    while (!m_layers.empty()) {
        QPointer<SheetLayer> layer = m_layers.back();
        m_layers.pop_back();
        if (!layer)
            continue;
        const bool last = layer->content() == content;
        if (last)
            closed = layer;
        layer->hide();
        Q_EMIT dismissed(layer->content());
        layer->deleteLater();
        if (last)
            break;
    }
    // The focus goes back where it was when the closed sheet opened, if that
    // can still take it: the sheet now on top is enabled first.
    activateTopOnly();
    if (m_layers.empty())
        hide();
    if (closed)
        returnFocusFrom(closed);
    else if (!m_layers.empty())
        focusTop();
}

void SheetHost::dismissTop()
{
    if (QWidget *content = topContent())
        dismiss(content);
}

int SheetHost::count() const
{
    return int(std::count_if(m_layers.begin(), m_layers.end(), [](const auto &layer) { return !layer.isNull(); }));
}

QWidget *SheetHost::topContent() const
{
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (*it)
            return (*it)->content();
    return nullptr;
}

QRect SheetHost::topCardGeometry() const
{
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (*it)
            return (*it)->card()->geometry();
    return {};
}

void SheetHost::focusTop()
{
    if (SheetLayer *top = topLayer())
        focusInto(top);
}

void SheetHost::outsideClick(SheetLayer *layer)
{
    if (m_layers.empty() || m_layers.back() != layer || m_confirm)
        return;
    closeByRule(layer, outsideDismissOf(layer->content()));
}

QMessageBox *discardQuestion(QWidget *parent, QPushButton **discardButton)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Discard unsaved changes?"),
                                QStringLiteral("Discard unsaved changes?"), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("discardChangesBox"));
    box->setInformativeText(QStringLiteral("Your saved records will stay as they are."));
    QPushButton *keep = box->addButton(QStringLiteral("Keep editing"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditingButton"));
    *discardButton = box->addButton(QStringLiteral("Discard changes"), QMessageBox::DestructiveRole);
    (*discardButton)->setObjectName(QStringLiteral("discardChangesButton"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    frameAlert(box);
    return box;
}

void SheetHost::closeByRule(SheetLayer *layer, OutsideDismiss rule)
{
    if (!rule.enabled)
        return;
    QPointer<QWidget> content = layer->content();
    if (!rule.confirm) {
        dismiss(content);
        return;
    }
    QPushButton *discard = nullptr;
    QMessageBox *box = discardQuestion(this, &discard);
    m_confirm = box;
    connect(box, &QMessageBox::buttonClicked, this, [this, content, discard](QAbstractButton *button) {
        // The sheet may have gone meanwhile; then there is nothing to close.
        if (button == discard && content)
            dismiss(content);
    });
    box->open();
}
