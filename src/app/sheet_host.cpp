#include "sheet_host.h"

#include "shell_look.h"

#include <algorithm>

#include <QEvent>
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

OutsideDismiss outsideDismissOf(const QWidget *content)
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
    if (!holder)
        return {};
    return {holder->property(dismissEnabledProperty).toBool(), holder->property(dismissConfirmProperty).toBool()};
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
    m_layers.push_back(layer);
    layer->setGeometry(rect());
    // No raise(): the opening animation, when showing, stays above sheets.
    show();
    layer->show();
    layer->raise();
    layer->placeCard();
    focusTop();
}

void SheetHost::dismiss(QWidget *content)
{
    const auto found = std::find_if(m_layers.begin(), m_layers.end(), [content](const QPointer<SheetLayer> &layer) {
        return layer && layer->content() == content;
    });
    if (found == m_layers.end())
        return;
    // Sheets opened from this one go with it, top first.
    while (!m_layers.empty()) {
        QPointer<SheetLayer> layer = m_layers.back();
        m_layers.pop_back();
        if (!layer)
            continue;
        const bool last = layer->content() == content;
        layer->hide();
        Q_EMIT dismissed(layer->content());
        layer->deleteLater();
        if (last)
            break;
    }
    if (m_layers.empty())
        hide();
    else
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
    if (QWidget *content = topContent())
        content->setFocus(Qt::OtherFocusReason);
}

void SheetHost::outsideClick(SheetLayer *layer)
{
    if (m_layers.empty() || m_layers.back() != layer || m_confirm)
        return;
    const OutsideDismiss rule = outsideDismissOf(layer->content());
    if (!rule.enabled)
        return;
    QPointer<QWidget> content = layer->content();
    if (!rule.confirm) {
        dismiss(content);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Discard unsaved changes?"),
                                QStringLiteral("Discard unsaved changes?"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("discardChangesBox"));
    box->setInformativeText(QStringLiteral("Your saved records will stay as they are."));
    QPushButton *keep = box->addButton(QStringLiteral("Keep editing"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditingButton"));
    QPushButton *discard = box->addButton(QStringLiteral("Discard changes"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardChangesButton"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_confirm = box;
    connect(box, &QMessageBox::buttonClicked, this, [this, content, discard](QAbstractButton *button) {
        // The sheet may have gone meanwhile; then there is nothing to close.
        if (button == discard && content)
            dismiss(content);
    });
    box->open();
}
