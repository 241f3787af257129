#pragma once

// A control of the home header's toolbar, on the dark green band: a
// translucent white tile with a thin white border that lightens under the
// pointer and again while pressed; its label dims when disabled. The tile is
// 150 wide whatever its label; only in a header too narrow for everything
// does it give way, never below its label's own width, so the statement drop
// zone beside it keeps its lines whole.

#include <QAbstractButton>

class QVariantAnimation;

// Opacities of the tile's fill and border in each state.
struct HeaderControlLook {
    double fill;
    double border;
};
HeaderControlLook headerControlLook(bool hovered, bool pressed);

class HeaderControl : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{150, 36};

    HeaderControl(const QString &symbol, const QString &title, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovering(bool hovering);

    QString m_symbol;
    bool m_hovering = false;
    double m_hover = 0; // 0 at rest, 1 hovered; only this change animates
    QVariantAnimation *m_hoverAnimation;
};
