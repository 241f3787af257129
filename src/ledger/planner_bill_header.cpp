/*
 * Builds the heading strip above the bill rows: a supplier heading that takes the width left over,
 * then one painted box for each entry of plannerBillHeadings(). That list supplies the boxes'
 * widths, texts, colours and tooltips, so a change there reaches the strip without touching the
 * layout code. Everything is set up in the constructors, and each box afterwards paints from its
 * own copy of its heading.
 */
#include "planner_bill_header.h"

#include "look_kit.h"
#include "shell_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <vector>

namespace {

// One heading: title (at most two lines) over its caption, in a rounded box.
class HeadingBox : public QWidget
{
public:
    HeadingBox(const BillHeading &heading, QWidget *parent) : QWidget(parent), m_heading(heading)
    {
        // Fixed in both directions, so the layout cannot stretch or squeeze a box out of line with
        // its column.
        setFixedSize(heading.width, PlannerBillHeader::rowHeight);
        setToolTip(heading.help);
        // The break is replaced in a copy, so the third box is announced as "Left this month, Due
        // less paid" while its painted title keeps two lines.
        setAccessibleName(QString(heading.title).replace(u'\n', u' ') + QStringLiteral(", ") + heading.caption);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the whole of the 1 px outline inside the widget, where it
        // would otherwise be clipped at the edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(qColor(palette::green, 0.2), 1));
        painter.setBrush(m_heading.fill);
        painter.drawRoundedRect(box, 9, 9);

        const QFont titleFont = uiFont(13, QFont::DemiBold);
        const QFont captionFont = uiFont(10);
        const QFontMetricsF titleMetrics(titleFont);
        // A third line would be dropped here. A title without a break gives one line, and
        // titleHeight follows the actual count.
        const QStringList lines = m_heading.title.split(u'\n').mid(0, 2);
        const double titleHeight = titleMetrics.height() * lines.size();
        const double captionHeight = QFontMetricsF(captionFont).height();
        // Centres title, gap and caption as one block. If title lines were 16 high and the caption
        // 12, one line in a box of 53 would start at (53 - 16 - 3 - 12) / 2 = 11, and two lines at
        // 3.
        double y = (height() - titleHeight - 3 - captionHeight) / 2;
        painter.setPen(qColor(palette::ink));
        painter.setFont(titleFont);
        for (const QString &line : lines) {
            painter.drawText(QRectF(4, y, width() - 8, titleMetrics.height()), Qt::AlignCenter,
                             titleMetrics.elidedText(line, Qt::ElideRight, width() - 8));
            y += titleMetrics.height();
        }
        painter.setPen(textColour(TextRole::Secondary));
        painter.setFont(captionFont);
        // After the loop y is the bottom of the last title line, so the caption sits 3 below it
        // after one line or two.
        painter.drawText(QRectF(4, y + 3, width() - 8, captionHeight), Qt::AlignCenter, m_heading.caption);
    }

private:
    BillHeading m_heading;
};

} // namespace

const std::vector<BillHeading> &plannerBillHeadings()
{
    // Built on the first call and kept. The widths add up to 565; with the strip's five gaps of 8,
    // 605 is taken before the supplier heading gets any room. The order here is the order on
    // screen.
    static const std::vector<BillHeading> headings{
        {QStringLiteral("Due"), QStringLiteral("Planned"), 100, qColor(palette::green, 0.08),
         QStringLiteral("The total planned for this bill in the selected month.")},
        {QStringLiteral("Paid"), QStringLiteral("Recorded"), 100, qColor(palette::green, 0.14),
         QStringLiteral("Payments recorded for this month. A scheduled date is not proof of payment.")},
        {QStringLiteral("Left this\nmonth"), QStringLiteral("Due less paid"), 110, qColor(palette::green, 0.22),
         QStringLiteral("This month's planned amount minus payments recorded for this month.")},
        {QStringLiteral("Left to pay"), QStringLiteral("Overall balance"), 115, qColor(palette::mint),
         QStringLiteral("The remaining total on an annual bill or repayment plan. A dash means no fixed overall total "
                        "has been entered.")},
        {QStringLiteral("Payment status"), QStringLiteral("Evidence"), 140, QColor(Qt::white),
         QStringLiteral("Shows whether payment is recorded, upcoming or needs checking. Insufficient funds is a "
                        "forecast warning.")},
    };
    return headings;
}

PlannerBillHeader::PlannerBillHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("plannerBillHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *supplier = new QWidget(this);
    supplier->setObjectName(QStringLiteral("supplierHeading"));
    supplier->setFixedHeight(rowHeight);
    supplier->setMinimumWidth(0);
    // Ignored makes the layout disregard the width its labels ask for, so this heading gives way
    // on a narrow page and the boxes keep their widths.
    supplier->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    supplier->setToolTip(QStringLiteral(
        "The number beside each supplier is the day of the month its payment is expected to leave your bank."));
    auto *column = new QVBoxLayout(supplier);
    column->setContentsMargins(8, 0, 0, 0);
    column->setSpacing(4);
    // This stretch and its twin at the end centre the two labels in the row's height.
    column->addStretch(1);
    auto *title = new QLabel(QStringLiteral("PAYMENT DAY / SUPPLIER"), supplier);
    title->setFont(uiFont(12, QFont::Bold));
    auto *caption = new QLabel(QStringLiteral("Day money leaves your bank"), supplier);
    caption->setFont(uiFont(10));
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, qColor(palette::ink));
    title->setPalette(ink);
    // The title already holds its own copy of the palette, so recolouring this one affects the
    // caption alone.
    ink.setColor(QPalette::WindowText, textColour(TextRole::Secondary));
    caption->setPalette(ink);
    column->addWidget(title);
    column->addWidget(caption);
    column->addStretch(1);
    // Stretch 1 against 0 for the boxes sends all spare width here.
    row->addWidget(supplier, 1, Qt::AlignBottom);

    int index = 0;
    for (const BillHeading &heading : plannerBillHeadings()) {
        auto *box = new HeadingBox(heading, this);
        // Names run from billHeading0 to billHeading4 in heading order, so moving a heading
        // changes the name of its box.
        box->setObjectName(QStringLiteral("billHeading%1").arg(index++));
        row->addWidget(box, 0, Qt::AlignBottom);
    }
}
