/*
 * Holds a sheet at a fixed size whose height follows the window around it. A filter object, owned
 * by the sheet, listens to the sheet to learn which window it is in, and to that window for
 * resizes. The height is worked out again when the sheet is shown or the window changes size.
 */
#include "sheet_fit.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The space the sheet host leaves above and below a sheet's card.
constexpr int verticalMargins = 56;

class SheetFitter : public QObject
{
public:
    SheetFitter(QWidget *sheet, QSize designed) : QObject(sheet), m_sheet(sheet), m_designed(designed)
    {
        sheet->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window is looked up before the fit below, so the first showing already measures
        // against it.
        if (watched == m_sheet && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            watchWindow();
        if (watched == m_window && event->type() == QEvent::Resize)
            fit();
        if (watched == m_sheet && event->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    void watchWindow()
    {
        QWidget *window = m_sheet->window();
        if (window == m_window || window == m_sheet)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        m_window->installEventFilter(this);
    }

    void fit()
    {
        int height = m_designed.height();
        // With a designed height of 640, a window 600 high gives 544 and one 240 high gives 200.
        if (m_window && m_window != m_sheet)
            height = qMin(height, qMax(200, m_window->height() - verticalMargins));
        m_sheet->setFixedSize(m_designed.width(), height);
    }

    QWidget *m_sheet;
    QSize m_designed;
    QPointer<QWidget> m_window;
};

} // namespace

void fitSheetToWindow(QWidget *sheet, QSize designed)
{
    new SheetFitter(sheet, designed);
}
