#include "event_waits.h"
#include "sheet_host.h"

#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Collects every area a widget paints.
class PaintRecorder : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

struct Window {
    QWidget window;
    SheetHost *host;
    QWidget *content;

    Window()
    {
        window.resize(900, 800);
        host = new SheetHost(&window);
        content = new QWidget;
        content->setFixedSize(400, 500);
        window.show();
        host->present(content);
    }
};

TEST(SheetRepaint, ShrinkingSheetRepaintsWhereItsShadowWas)
{
    Window w;
    QWidget *layer = w.host->findChild<QWidget *>(QStringLiteral("sheetLayer"));
    ASSERT_NE(layer, nullptr);
    PaintRecorder recorder;
    layer->installEventFilter(&recorder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    // The first paint of the whole sheet is over, and whatever else the
    // showing queued, before the shrink's own repaint is recorded.
    ASSERT_TRUE(waitUntil([&] { return recorder.painted.contains(layer->rect()); }));
    QCoreApplication::sendPostedEvents();
    recorder.painted = QRegion();
    const QRect before = w.host->topCardGeometry();

    w.content->setFixedSize(400, 200);
    ASSERT_TRUE(waitUntil([&] { return w.host->topCardGeometry().height() < before.height(); }));

    // The band under the old card, where its shadow lay.
    const QRect oldShadow(before.left(), before.bottom() + 1, before.width(), 18);
    EXPECT_TRUE(waitUntil([&] { return recorder.painted.contains(oldShadow); }))
        << "painted " << recorder.painted.boundingRect().height();
}

} // namespace
