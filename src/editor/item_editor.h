#pragma once

// The entry editor: the one sheet in which a record of any kind is created,
// changed, deleted or restored for one month. Its state and saves live in an
// EditorSession; this widget lays out the form for the record's kind, binds
// each control to one form value and hands the user's commits (leaving an
// entry, Return in it, a choice, a toggle, a picked date) to the session's
// autosave.
//
// Keys: Escape is Cancel (it never asks and never saves); Return in an entry
// commits that entry only; Return anywhere else presses Save.

#include "bill_documents_section.h"
#include "records.h"

#include <QDate>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class ChoiceGrid;
class Disclosure;
class EditorSession;
class LabelledEntry;
class PaymentDateChooser;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class StoreApi;
struct EditorForm;

struct ItemEditorOptions {
    // The data directory; bill documents are kept in its bill-documents folder.
    QString dataDirectory;
    // Today's date, required: the balance date a new account starts with and
    // the days the payment date is chosen from.
    std::function<QDate()> today;
    BillDocumentsHooks documents;
};

class ItemEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 620;
    static constexpr int maxHeight = 780;

    ItemEditor(StoreApi &store, Item item, QString month, bool onboarding, ItemEditorOptions options,
               QWidget *parent = nullptr);
    ~ItemEditor() override;

    EditorSession &session() const { return *m_session; }
    QString title() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The sheet's height follows sizeHint(): the form scrolls inside it.
    bool hasHeightForWidth() const override { return false; }

    // "Cancel": closes at once, without saving or asking.
    void cancel();
    // The Save button: saves, and closes when the save succeeded.
    QCoro::Task<> saveAndClose();

Q_SIGNALS:
    // The editor asked its sheet to close.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildHeader(QVBoxLayout *column);
    void buildForm(QVBoxLayout *rows);
    void buildFinancial(QVBoxLayout *rows);
    void buildAccount(QVBoxLayout *rows);
    void buildBar(QVBoxLayout *column);
    void showSaveReason();
    QWidget *buildAmountBox();
    QWidget *buildPaymentDate();
    QWidget *buildProgress();
    QWidget *buildSupplierDetails();
    QWidget *buildRepeats();
    QWidget *buildPlanning();
    QWidget *buildContribution();

    LabelledEntry *entry(const QString &caption, const QString &key, QString EditorForm::*field);
    ChoiceGrid *choices(const QString &name, const QString &title, const QStringList &values, int columns, QString EditorForm::*field);
    QCheckBox *toggle(const QString &text, bool EditorForm::*field, bool autosaves);

    // Puts the form's values into the controls without reporting them as edits.
    void pushForm();
    // Rows that follow the form, the record and the save state.
    void refresh();
    void refreshPayment();
    void refreshProgress();
    void refreshMessage();
    void refreshPresence();
    void formEdited();
    void focusChanged(QWidget *old, QWidget *now);
    void paymentDatePicked(QDate date);
    void rebuildContributionOptions();
    void requestClose();
    QCoro::Task<> togglePlannerPresence();
    // Whether a text entry of this form has the keyboard.
    bool entryHasFocus() const;
    // Escape, quitting and closing the window: the field in focus is
    // committed as leaving it would; then `close` runs, or, when that save
    // failed, the user is asked whether to discard the change.
    QCoro::Task<> leave(std::function<void()> close);
    void askToDiscard(std::function<void()> discard);

    StoreApi &m_store;
    ItemEditorOptions m_options;
    EditorSession *m_session;
    bool m_closing = false;
    // The first showing focuses a new record's name.
    bool m_openedOnce = false;
    // Focus moved by the editor itself, which commits nothing.
    bool m_quietFocus = false;
    // A leave is committing; a second Escape or close waits for it.
    bool m_leaving = false;
    // The window this sheet watches for closing, and its close let through.
    QPointer<QWidget> m_window;
    bool m_windowMayClose = false;

    QLabel *m_title = nullptr;
    QPushButton *m_cancel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_formHost = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_bar = nullptr;

    QMap<QString, LabelledEntry *> m_entries;
    QList<QPair<ChoiceGrid *, QString EditorForm::*>> m_grids;
    QList<QPair<QCheckBox *, bool EditorForm::*>> m_toggles;

    PaymentDateChooser *m_dateChooser = nullptr;
    QLabel *m_leftLine = nullptr;
    QLabel *m_scheduleLine = nullptr;
    Disclosure *m_progress = nullptr;
    QLabel *m_progressHeading = nullptr;
    QWidget *m_annualHelp = nullptr;
    QWidget *m_arrearsHelp = nullptr;
    QLabel *m_progressFigures = nullptr;
    QVBoxLayout *m_obligationLines = nullptr;
    QCheckBox *m_repeatToggle = nullptr;
    QLabel *m_repeatText = nullptr;
    QLabel *m_paidFrom = nullptr;
    QCheckBox *m_moveToggle = nullptr;
    QLabel *m_saveModeNote = nullptr;
    Disclosure *m_repeats = nullptr;
    QComboBox *m_contribution = nullptr;
    BillDocumentsSection *m_documents = nullptr;
    QWidget *m_statementsBalance = nullptr;
    QWidget *m_manualBalance = nullptr;
    QLabel *m_message = nullptr;

    QStringList m_shownObligation;
    QPushButton *m_presenceButton = nullptr;
    std::optional<bool> m_presenceShowsDelete;
    QLabel *m_status = nullptr;
    QPushButton *m_save = nullptr;
};
