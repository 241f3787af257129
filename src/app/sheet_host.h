#pragma once

// Sheets as overlays inside the main window. Each sheet is a scrim over the
// whole window with its card near the top; sheets stack, and only the top one
// reacts. A left or right click on the top scrim outside its card is the
// "click outside": it is swallowed and, when the sheet's content allows it,
// closes that sheet (after asking, when the content asks for confirmation).
//
// Sheets are overlays rather than modal dialogs because a window blocked by a
// modal dialog receives no clicks at all, so a click outside could never be
// seen.
//
// The keyboard stays in the top sheet: when it opens, the control the
// content chose, else its first text field, else its first control takes
// the focus; Tab and Shift+Tab cycle through its controls, the focus cannot
// be moved behind it, and Escape closes it (asking first where a click
// outside would ask). When it closes the focus goes back to the control that
// opened it; when that one is gone (its view rebuilt, its record deleted),
// to the same control rebuilt, else the one beside it, next first.
//
// Only the top sheet's controls show as active: a sheet with another over it
// is disabled, so its buttons take their disabled look even where they stand
// clear of the top sheet's card, and no key of it can fire. It is enabled
// again when it is back on top; a control its own content disabled stays so.

#include <QPointer>
#include <QWidget>

#include <vector>

class SheetLayer;
class QMessageBox;
class QPushButton;

// What a click outside a sheet does. A content widget that says nothing lets
// such clicks pass without effect.
struct OutsideDismiss {
    bool enabled = false;
    bool confirm = false;
};

// Sets how clicks outside close the sheet that shows `content`; it may be
// changed at any time (a panel that is saving switches it off).
void setOutsideDismiss(QWidget *content, bool enabled = true, bool confirm = false);

// The "Discard unsaved changes?" question, framed as our alerts are and not yet
// shown; `discardButton` receives its "Discard changes" button so the caller can
// tell the answers apart. "Keep editing" is the default and Escape's answer.
QMessageBox *discardQuestion(QWidget *parent, QPushButton **discardButton);
OutsideDismiss outsideDismissOf(const QWidget *content);
// What Escape does in the sheet: the same as a click outside, or closing
// without asking for a sheet that sets no rule.
OutsideDismiss escapeDismissOf(const QWidget *content);

// Closes the sheet that holds `inside` (any widget within a sheet's content).
// Returns false when `inside` is in no sheet.
bool dismissSheet(QWidget *inside);

class SheetHost : public QWidget
{
    Q_OBJECT

public:
    // The host covers `parent` and follows its size; it is hidden, and lets
    // everything through, while no sheet is shown.
    explicit SheetHost(QWidget *parent);
    ~SheetHost() override;

    // Shows `content` as a new top sheet; the host takes ownership.
    void present(QWidget *content);
    // Closes the sheet showing `content` (and with it any sheets above it).
    void dismiss(QWidget *content);
    void dismissTop();

    int count() const;
    QWidget *topContent() const;
    // The card (the framed area) of the top sheet, in host coordinates.
    QRect topCardGeometry() const;

Q_SIGNALS:
    // After a sheet left the stack, before its content is deleted.
    void dismissed(QWidget *content);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SheetLayer;
    void outsideClick(SheetLayer *layer);
    void escapePressed(SheetLayer *layer);
    void closeByRule(SheetLayer *layer, OutsideDismiss rule);
    void focusMoved(QWidget *old, QWidget *now);
    void focusInto(SheetLayer *layer);
    void returnFocusFrom(SheetLayer *layer);
    void focusTop();
    SheetLayer *topLayer() const;
    // Disables every sheet but the top one, and enables the top one.
    void activateTopOnly();
    bool behindSheets(const QWidget *widget) const;

    std::vector<QPointer<SheetLayer>> m_layers;
    QPointer<QMessageBox> m_confirm;
};
