#pragma once

// The common frame of the panels shown as sheets: a title row with "Cancel",
// the panel's content, and a primary button, in a column 620 pixels wide.
// Escape that no control inside used presses "Cancel", and Return that no
// control inside used presses the primary button. The frame also sets
// how a click outside its sheet behaves: it closes the sheet while the panel
// can finish, and asks first when the panel handles "Done" itself.

#include "control_style.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

struct PanelFrameOptions {
    QString buttonTitle = QStringLiteral("Done");
    // What the primary button does instead of closing; closing is then up to it.
    std::function<void()> onDone;
    bool canFinish = true;
};

class PanelFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 620;
    static constexpr int padding = 28;

    PanelFrame(const QString &title, QWidget *content, PanelFrameOptions options = {}, QWidget *parent = nullptr);

    // False disables both buttons, their keys and click-outside dismissal.
    void setCanFinish(bool canFinish);
    bool canFinish() const { return m_canFinish; }

    QWidget *content() const { return m_content; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cancel();
    void finish();

    QWidget *m_content;
    QPushButton *m_cancel;
    QPushButton *m_primary;
    std::function<void()> m_onDone;
    bool m_canFinish;
};

// The primary button of the style set, under the name panels written before
// the set existed still call.
inline void stylePrimaryButton(QAbstractButton *button)
{
    applyButtonStyle(button, ButtonStyle::Primary);
}
