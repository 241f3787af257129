#pragma once

// A money figure that draws the eye after a statement import changed it:
// when the import's feedback is released (the Store's "import feedback
// pending" flag falls), a figure whose text differs from the one it last
// settled on flips over its horizontal axis and glows gold for a moment.
// Otherwise it is plain text; the text shown is always the current value.
//
// One roll, `FigureRoll`, holds that memory and runs the animation. It is
// shown by the `ImportFigure` widget, or painted by `paintImportFigure` where
// a view paints its figures itself (the header tiles, the ledger's cells);
// `FigureRolls` keeps the rolls of a view that builds its rows again on every
// change, by a key of its own, so each figure's memory outlives its row.

#include <QEasingCurve>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QWidget>

#include <map>

class QPainter;
class QVariantAnimation;

class FigureRoll : public QObject
{
    Q_OBJECT

public:
    explicit FigureRoll(QObject *parent = nullptr);

    // The figure's current text. The first one settles at once; a later one
    // settles silently unless an import's feedback is pending, when the old
    // text is remembered so the change can be marked once it is released.
    void setValue(const QString &value);
    void setFeedbackPending(bool pending);
    // The figure came on screen: it settles on its current text.
    void settle();
    // The figure left the screen: a running roll ends, at rest.
    void cancel();

    QString value() const { return m_value; }
    QString settledText() const { return m_shown; }
    double angle() const { return m_angle; }
    double glow() const { return m_glow; }
    bool rolling() const { return m_rolling; }

Q_SIGNALS:
    // The tilt or the glow moved: the figure needs painting again.
    void changed();
    void rollFinished();

private:
    void roll();
    void animate(double from, double to, int ms, QEasingCurve::Type curve, double *target);
    bool current(int generation) const { return generation == m_generation; }

    QString m_value;
    QString m_shown;
    bool m_hasValue = false;
    bool m_pending = false;
    double m_angle = 0;
    double m_glow = 0;
    bool m_rolling = false;
    int m_generation = 0; // a new roll or leaving the screen cancels the running one
    QVariantAnimation *m_angleAnimation;
    QVariantAnimation *m_glowAnimation;
};

// Paints `text` in `box` at `alignment`, in the painter's font and pen: the
// gold highlight behind the text as wide as the text itself, then the text
// tilted as `roll` stands. Plain text when `roll` is null or at rest.
void paintImportFigure(QPainter &painter, const QRectF &box, const QString &text, int alignment,
                       const FigureRoll *roll);

// One figure as a widget, in the widget's font and text colour, centred.
class ImportFigure : public QWidget
{
    Q_OBJECT

public:
    explicit ImportFigure(const QString &value = QString(), QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setFeedbackPending(bool pending);

    QString value() const { return m_roll->value(); }
    QString settledText() const { return m_roll->settledText(); }
    double angle() const { return m_roll->angle(); }
    double glow() const { return m_roll->glow(); }
    bool rolling() const { return m_roll->rolling(); }
    const FigureRoll &roll() const { return *m_roll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void rollFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FigureRoll *m_roll;
    bool m_everShown = false;
};

// The rolls of the figures a view paints, by the view's own keys.
class FigureRolls : public QObject
{
    Q_OBJECT

public:
    explicit FigureRolls(QObject *parent = nullptr);

    // The figure `key` now shows `value`: a key not seen before settles on it.
    void show(const QString &key, const QString &value);
    // The roll of `key`; null for a key not shown.
    const FigureRoll *find(const QString &key) const;
    // The figures not shown since the last call left the screen: their rolls
    // end and are forgotten, so a figure that comes back settles afresh.
    void forgetUnshown();
    void setFeedbackPending(bool pending);

Q_SIGNALS:
    // The figure `key` needs painting again.
    void changed(const QString &key);
    void rollFinished(const QString &key);

private:
    bool m_pending = false;
    std::map<QString, FigureRoll *> m_rolls;
    QSet<QString> m_shown;
};

// Passes the Store's "import feedback pending" flag to `figure` (a
// FigureRoll, FigureRolls, ImportFigure or anything with
// `setFeedbackPending`) now and whenever it changes, for as long as both
// live. A template so the shell's controls need not link the Store.
template <class Store, class Figure>
void followImportFeedback(Store &store, Figure *figure)
{
    figure->setFeedbackPending(store.importFeedbackPending());
    QObject::connect(&store, &Store::importFeedbackPendingChanged, figure,
                     [&store, figure] { figure->setFeedbackPending(store.importFeedbackPending()); });
}
