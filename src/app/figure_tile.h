#pragma once

// One figure of the header band: a small title, the amount and a detail line,
// white on the green band. The whole tile is a flat button; a click opens the
// panel the host names.

#include "figure_tile_texts.h"

#include <QAbstractButton>
#include <QColor>

class QPainter;

class FigureTile : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FigureTile(QWidget *parent = nullptr);

    void setTexts(const FigureTileText &texts);
    const FigureTileText &texts() const { return m_texts; }

    QSize sizeHint() const override;

    // The bar along the card's bottom edge; tiles with content of their own
    // set theirs, the others take their title's accent.
    void setBarColour(const QColor &colour);
    QColor barColour() const { return m_bar; }

Q_SIGNALS:
    void panelRequested(const QString &panelId);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The translucent card with its hover, pressed and focus looks; returns
    // the card's rectangle for the content.
    QRectF paintCard(QPainter &painter) const;
    // The bar under the content, over the card's bottom edge.
    void paintBar(QPainter &painter, const QRectF &card, const QColor &colour) const;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    FigureTileText m_texts;
    QColor m_bar;
    bool m_hovering = false;
};
