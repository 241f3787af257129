/*
 * Builds the sheet that edits one record and keeps its widgets in step with the form held by
 * EditorSession. A user's edit is written to the form through a pointer to its field, then
 * refresh() derives the visible texts and sections from the form and the record; the session's
 * changed signal leads to the same refresh. Saving, deleting and restoring are left to the
 * session, and the sheet closes when they succeed. Leaving by Escape or by closing the window
 * first commits the field in focus, while Cancel closes straight away. The widgets are built for
 * the record's kind before the form is loaded, so the kind-specific ones are tested for null
 * wherever they are refreshed.
 */
#include "item_editor.h"

#include "look_kit.h"
#include "bill_rules.h"
#include "choice_grid.h"
#include "context_help.h"
#include "counted_noun.h"
#include "dates.h"
#include "disclosure.h"
#include "editor_look.h"
#include "editor_session.h"
#include "editor_texts.h"
#include "item_words.h"
#include "labelled_entry.h"
#include "money.h"
#include "panel_frame.h"
#include "payment_date_chooser.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used both for the layout and for the height worked out in sizeHint(); the two must agree or the
// sheet would ask for the wrong height.
constexpr int padding = 24;
constexpr int rowSpacing = 14;
constexpr int financialMinHeight = 430;
constexpr int otherMinHeight = 340;

bool isKind(const Item &item, QLatin1String kind)
{
    return item.kind == kind;
}

// Puts two controls side by side at equal width. A null `right` leaves the left one the whole row.
// The row has no parent until a layout takes it.
QWidget *rowOf(QWidget *left, QWidget *right)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(left, 1);
    if (right)
        layout->addWidget(right, 1);
    return row;
}

QWidget *headingWithHelp(QLabel *heading, QWidget *help)
{
    // The heading takes the spare width and the help stays at the top, beside the first line when
    // the heading wraps.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading, 1);
    layout->addWidget(help, 0, Qt::AlignTop);
    return row;
}

} // namespace

// The order matters: the session must exist before the header and form are built, because they
// read the record's kind, and all widgets must exist before the load, because its changed signal
// runs refresh() at once.
ItemEditor::ItemEditor(StoreApi &store, Item item, QString month, bool onboarding, ItemEditorOptions options,
                       QWidget *parent)
    : QWidget(parent), m_store(store), m_options(std::move(options))
{
    setObjectName(QStringLiteral("itemEditor"));
    m_session = new EditorSession(store, std::move(item), std::move(month), onboarding, this);
    setFixedWidth(sheetWidth);
    // Set before the children are made; those that do not set a palette of their own inherit these
    // colours.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, qColor(palette::green));
    colours.setColor(QPalette::Text, qColor(palette::ink));
    colours.setColor(QPalette::Highlight, qColor(palette::green));
    setPalette(colours);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);
    buildHeader(column);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("formArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The form takes the width of the visible area. With the sideways scroll bar off, long texts
    // have to wrap to that width rather than run out of sight.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form stands on the sheet's white, not on the window's colour.
    QPalette white = m_scroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_scroll->setPalette(white);
    m_scroll->viewport()->setPalette(white);
    m_scroll->viewport()->setAutoFillBackground(true);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_formHost = new QWidget;
    m_formHost->setPalette(white);
    m_formHost->setAutoFillBackground(true);
    // The sheet grows with the form (up to its largest height): every change
    // of the form's layout is a change of this widget's preferred size.
    m_formHost->installEventFilter(this);
    m_formHost->setObjectName(QStringLiteral("form"));
    auto *rows = new QVBoxLayout(m_formHost);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(rowSpacing);
    buildForm(rows);
    // Takes up the height the rows do not need, so a short form stays at the top instead of
    // spreading out.
    rows->addStretch(1);
    m_scroll->setWidget(m_formHost);
    column->addWidget(m_scroll, 1);
    buildBar(column);

    // load() emits changed before pushForm() has filled the entries. refresh() can run at that
    // point because it works from the form and the record, not from what the controls hold.
    connect(m_session, &EditorSession::changed, this, &ItemEditor::refresh);
    connect(m_session, &EditorSession::finished, this, &ItemEditor::requestClose);
    connect(qApp, &QApplication::focusChanged, this, &ItemEditor::focusChanged);
    // Bills may come, go or be renamed while the sheet is open, so the picker's list is made again
    // from each new snapshot.
    connect(&m_store, &StoreApi::snapshotChanged, this, &ItemEditor::rebuildContributionOptions);

    m_session->load(m_options.today());
    // Loading fills only the form. Without this step the entries, grids and ticks would stay empty
    // although the session already holds the record's values.
    pushForm();
    rebuildContributionOptions();
    refresh();
}

ItemEditor::~ItemEditor()
{
    // The children go after this destructor has run; their focus changes and
    // signals must not reach it any more.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_session, nullptr, this, nullptr);
}

QString ItemEditor::title() const
{
    return editorTitle(m_session->item(), m_session->onboarding());
}

QSize ItemEditor::minimumSizeHint() const
{
    // Bills and incomes ask for at least 430 pixels of height, the other kinds for 340. sizeHint()
    // uses the same number as its lower bound.
    return {sheetWidth, isFinancial(m_session->item().kind) ? financialMinHeight : otherMinHeight};
}

QSize ItemEditor::sizeHint() const
{
    // Wrapped texts make the form's height depend on its width.
    const int formWidth = sheetWidth - 2 * padding - m_scroll->verticalScrollBar()->sizeHint().width();
    // The form is measured directly, since it can be taller than the scroll area that shows it.
    // The width allows for a scroll bar even when none is showing, so a form that just fits is not
    // measured too short.
    const int formHeight = m_formHost->hasHeightForWidth() ? m_formHost->heightForWidth(formWidth)
                                                           : m_formHost->sizeHint().height();
    // The outer padding, the header, the form and the bar, with one row gap on either side of the
    // form. With a header of 40, a form of 500 and a bar of 30 that is 48 + 40 + 14 + 500 + 14 +
    // 30 = 646.
    const int content = padding * 2 + m_header->sizeHint().height() + rowSpacing + formHeight + rowSpacing
        + m_bar->sizeHint().height();
    // Held between the kind's minimum and the largest sheet height; beyond that the form scrolls
    // while the header and bar stay in place.
    return {sheetWidth, qBound(minimumSizeHint().height(), content, maxHeight)};
}

// ---- Header and bar ---------------------------------------------------------

void ItemEditor::buildHeader(QVBoxLayout *column)
{
    m_header = new QWidget(this);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    // Left empty here. refresh() writes the title, because it changes once a new record has an id
    // or a save returns another name.
    m_title = formText(QString(), 24, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("editorTitle"));
    row->addWidget(m_title, 1);
    auto *help = new ContextHelp(editorHelpTopic(m_session->item().kind), m_header);
    help->setObjectName(QStringLiteral("editorHelp"));
    help->setProperty("topic", editorHelpTopic(m_session->item().kind));
    row->addWidget(help, 0, Qt::AlignVCenter);
    m_cancel = editorTextButton(QStringLiteral("Cancel"), QString(), 14, qColor(palette::green), m_header);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    connect(m_cancel, &QPushButton::clicked, this, &ItemEditor::cancel);
    column->addWidget(m_header);
}

void ItemEditor::buildBar(QVBoxLayout *column)
{
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("editorBar"));
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Made without text or symbol; refreshPresence() gives it those and its colour, depending on
    // whether the record is current.
    m_presenceButton = editorTextButton(QString(), QString(), 13, qColor(palette::coral), m_bar);
    m_presenceButton->setObjectName(QStringLiteral("presenceButton"));
    row->addWidget(m_presenceButton);
    m_status = formText(QString(), 11, QFont::Normal, TextRole::Secondary, m_bar);
    m_status->setObjectName(QStringLiteral("saveStatus"));
    // formText() turns wrapping on. The status has to stay on one line beside the buttons, or the
    // bar would grow in height as it changes.
    m_status->setWordWrap(false);
    row->addWidget(m_status);
    row->addStretch(1);
    m_save = new QPushButton(m_session->onboarding() ? QStringLiteral("Save and return to setup")
                                                     : QStringLiteral("Save"),
                             m_bar);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setFocusPolicy(Qt::TabFocus);
    // Return on this button clicks it. The text buttons get the same setting, without which Return
    // on a focused Cancel would reach keyPressEvent() and save.
    m_save->setAutoDefault(true);
    m_save->setFont(uiFont(14, QFont::DemiBold));
    stylePrimaryButton(m_save);
    addGoldFocusRing(m_save);
    row->addWidget(m_save);
    // The returned task is dropped on purpose: the coroutine starts at once and runs on by itself,
    // so nothing here waits for the save.
    connect(m_save, &QPushButton::clicked, this, [this] { saveAndClose(); });
    connect(m_presenceButton, &QPushButton::clicked, this, [this] { togglePlannerPresence(); });
    column->addWidget(m_bar);
}

// The reason a save failed sits at the end of the form, which may be scrolled
// far from the bar's "Not saved": bring it into view once the form has laid
// out with it.
void ItemEditor::showSaveReason()
{
    // Runs after the events already queued, when the message has its place in the layout. It is
    // tied to this sheet and is dropped if the sheet goes first. A message hidden again by then is
    // not scrolled to.
    QTimer::singleShot(0, this, [this] {
        if (m_message->isVisibleTo(m_formHost))
            m_scroll->ensureWidgetVisible(m_message, 0, rowSpacing);
    });
}

// ---- Controls bound to the form --------------------------------------------

LabelledEntry *ItemEditor::entry(const QString &caption, const QString &key, QString EditorForm::*field)
{
    // Only the name has a placeholder, chosen by kind; the other entries rely on their captions.
    const QString placeholder = key == QLatin1String("name") ? nameExample(m_session->item().kind) : QString();
    auto *control = new LabelledEntry(caption, key, placeholder);
    // The key must be unique within one sheet, as a second insert would replace the first control,
    // and it must appear in the table in pushForm(). "before" and "amount" are each used in two
    // places, but by kinds that never share a sheet.
    m_entries.insert(key, control);
    connect(control, &LabelledEntry::edited, this, [this, field, key](const QString &text) {
        // The form takes the text as typed, unreadable amounts and dates included. They are parsed
        // when the record is built, and a failure there becomes the session's message.
        m_session->form().*field = text;
        // The notes have a second editor in the documents section.
        if (key == QLatin1String("supplierNotes") && m_documents)
            m_documents->setNotes(text);
        formEdited();
    });
    // Submitting the entry commits it just as moving the focus does. autosave() itself decides
    // whether there is anything to send.
    connect(control, &LabelledEntry::submitted, m_session, &EditorSession::autosave);
    return control;
}

ChoiceGrid *ItemEditor::choices(const QString &name, const QString &title, const QStringList &values, int columns,
                                QString EditorForm::*field)
{
    auto *grid = new ChoiceGrid(title, values, columns);
    grid->setObjectName(name);
    // Kept with its field so that pushForm() can show the loaded choice; a grid missing from this
    // list would open without its stored value.
    m_grids.append({grid, field});
    connect(grid, &ChoiceGrid::chosen, this, [this, field](const QString &value) {
        m_session->form().*field = value;
        formEdited();
        // A choice is complete as soon as it is made, so it is sent now instead of waiting for the
        // focus to move. For a new record or in the setup, autosave() does nothing and the choice
        // waits for Save.
        m_session->autosave();
    });
    return grid;
}

// Makes a tick box bound to one bool of the form. With `autosaves` false a tick changes only the
// form and goes out with the next save.
QCheckBox *ItemEditor::toggle(const QString &text, bool EditorForm::*field, bool autosaves)
{
    auto *box = new QCheckBox(text);
    box->setFont(uiFont(13));
    box->setFocusPolicy(Qt::TabFocus);
    // pushForm() sets the loaded state from this list.
    m_toggles.append({box, field});
    // `clicked` reports the user's changes only, never the load's.
    connect(box, &QCheckBox::clicked, this, [this, field, autosaves](bool on) {
        m_session->form().*field = on;
        formEdited();
        if (autosaves)
            m_session->autosave();
    });
    return box;
}

// ---- The form by kind ------------------------------------------------------

void ItemEditor::buildForm(QVBoxLayout *rows)
{
    // The kind decides which rows are built, and it is read only once here. Widgets a kind does
    // not need are never made, which is why the refresh steps test their pointers.
    const Item &item = m_session->item();
    const QString &kind = item.kind;
    // The rows must keep the order of the numbers in their captions. A bill runs category 1, name
    // 2, amount 3, date 4; an income has no category and runs name 1, amount 2, date 3.
    if (isKind(item, itemKind::bill))
        rows->addWidget(choices(QStringLiteral("categoryGrid"), QStringLiteral("1. Choose a bill category"), billCategories(), 3, &EditorForm::category));
    rows->addWidget(entry(nameCaption(kind), QStringLiteral("name"), &EditorForm::name));
    if (isKind(item, itemKind::account)) {
        rows->addWidget(secondaryText(
            QStringLiteral("For example, Barclays household account or My current account. This is a name for you to "
                           "recognise; we do not need your account number or sort code."),
            12));
    } else if (isKind(item, itemKind::income)) {
        rows->addWidget(secondaryText(
            QStringLiteral("Enter the person or business that pays you regularly - for example, your employer, "
                           "pension provider or tenant. Add a separate entry for each payer."),
            12));
    } else if (isKind(item, itemKind::bill)) {
        rows->addWidget(secondaryText(
            QStringLiteral("Enter the company or organisation you pay, for example your energy supplier, council or "
                           "Netflix. Add a separate entry for each bill."),
            12));
    }

    // Bills and incomes share one form. A kind that matches none of these branches still gets its
    // name, the Current tick outside the setup and the message line.
    if (isFinancial(kind)) {
        buildFinancial(rows);
    } else if (isKind(item, itemKind::account)) {
        buildAccount(rows);
    } else if (isKind(item, itemKind::goal)) {
        rows->addWidget(entry(QStringLiteral("Target (£)"), QStringLiteral("target"), &EditorForm::target));
        rows->addWidget(entry(QStringLiteral("Saved so far (£)"), QStringLiteral("before"), &EditorForm::before));
        rows->addWidget(secondaryText(QStringLiteral("A goal tracks progress. Keep money back separately if you want "
                                                     "to reserve it in the forecast."),
                                      12));
    } else if (isKind(item, itemKind::allocation)) {
        rows->addWidget(entry(QStringLiteral("Keep back (£)"), QStringLiteral("amount"), &EditorForm::amount));
        rows->addWidget(
            secondaryText(QStringLiteral("This reserves money in your forecast. It does not transfer money."), 12));
    }

    if (isKind(item, itemKind::bill)) {
        rows->addWidget(buildPlanning());
        m_documents = new BillDocumentsSection(m_options.dataDirectory, m_options.documents);
        rows->addWidget(m_documents);
        // The paths live in the record, not in the form. They are part of the signature all the
        // same, so a changed list counts as an unsaved edit.
        connect(m_documents, &BillDocumentsSection::pathsEdited, this, [this](const QStringList &paths) {
            m_session->editableItem().document_paths = paths;
            formEdited();
        });
        // The same notes can be typed here or under the supplier details. Each editor writes the
        // one form field and copies the text to the other, so the two never show different notes.
        connect(m_documents, &BillDocumentsSection::notesEdited, this, [this](const QString &notes) {
            m_session->form().supplierNotes = notes;
            if (LabelledEntry *notesEntry = m_entries.value(QStringLiteral("supplierNotes")))
                notesEntry->setText(notes);
            formEdited();
        });
        // Opening or closing the section changes the form's height, so the sheet's host is told to
        // ask for the size again.
        connect(m_documents->disclosure(), &Disclosure::openChanged, this, [this] { updateGeometry(); });
    }
    if (isKind(item, itemKind::income))
        rows->addWidget(buildContribution());
    // Bills and incomes have their own tick for the same field among the repeats. In the setup it
    // is not offered, and the value stays as loaded.
    if (!isFinancial(kind) && !m_session->onboarding()) {
        QCheckBox *current = toggle(QStringLiteral("Current"), &EditorForm::active, true);
        current->setObjectName(QStringLiteral("currentToggle"));
        rows->addWidget(current);
    }
    // Last row of the form, shown only while the session has a message; showSaveReason() scrolls
    // down to it.
    m_message = formText(QString(), 12, QFont::Normal, TextRole::Error);
    m_message->setObjectName(QStringLiteral("messageLine"));
    rows->addWidget(m_message);
}

void ItemEditor::buildFinancial(QVBoxLayout *rows)
{
    const Item &item = m_session->item();
    const bool bill = isKind(item, itemKind::bill);
    rows->addWidget(buildAmountBox());
    rows->addWidget(buildPaymentDate());
    if (bill) {
        // Of this line and the schedule line below only one shows: a monthly bill has a single
        // figure left to pay, while other frequencies may fall several times in a month.
        // refreshPayment() switches them.
        m_leftLine = formText(QString(), 16, QFont::Medium);
        m_leftLine->setObjectName(QStringLiteral("leftThisMonth"));
        rows->addWidget(m_leftLine);
        m_scheduleLine = formText(QStringLiteral("The planner totals all scheduled payments for the month."), 12);
        m_scheduleLine->setObjectName(QStringLiteral("scheduleLine"));
        rows->addWidget(m_scheduleLine);
        rows->addWidget(buildProgress());
    }
    // Another pair: the tick shows for monthly payments, the explaining text for the other
    // frequencies.
    m_repeatToggle = toggle(QStringLiteral("Use this amount for future months too"), &EditorForm::repeatAmount, true);
    m_repeatToggle->setObjectName(QStringLiteral("repeatToggle"));
    m_repeatToggle->setFont(uiFont(12));
    rows->addWidget(m_repeatToggle);
    m_repeatText = formText(QString(), 12);
    m_repeatText->setObjectName(QStringLiteral("repeatText"));
    rows->addWidget(m_repeatText);
    if (bill) {
        auto *paidFromRow = new QWidget;
        auto *layout = new QHBoxLayout(paidFromRow);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel;
        // Drawn for the screen's pixel ratio, so the symbol stays sharp on a high-density display.
        icon->setPixmap(symbolPixmap(QStringLiteral("building.columns.fill"), 14, qColor(palette::green),
                                     devicePixelRatioF()));
        layout->addWidget(icon);
        m_paidFrom = formText(QString(), 13, QFont::Medium);
        m_paidFrom->setObjectName(QStringLiteral("paidFromLine"));
        layout->addWidget(m_paidFrom, 1);
        rows->addWidget(paidFromRow);
        rows->addWidget(buildSupplierDetails());
    }
    // Empty until refreshPayment() knows whether edits save by themselves or wait for the button.
    m_saveModeNote = secondaryText(QString(), 11);
    m_saveModeNote->setObjectName(QStringLiteral("saveModeNote"));
    rows->addWidget(m_saveModeNote);
    rows->addWidget(buildRepeats());
}

QWidget *ItemEditor::buildAmountBox()
{
    // Bills and incomes use the same box and the same form fields; only the wording differs, and
    // the payment note is asked for bills alone.
    const bool income = isKind(m_session->item(), itemKind::income);
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("amountBox"));
    setRoundedFill(box, qColor(palette::mint), 12);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->addWidget(entry(income ? QStringLiteral("2. How much do they pay you?")
                                   : QStringLiteral("3. How much is this bill?"),
                            QStringLiteral("amount"), &EditorForm::amount));
    column->addWidget(choices(QStringLiteral("frequencyGrid"), QStringLiteral("How often?"),
                              listedWords(frequencyWord::words), 3, &EditorForm::frequency));
    // The setup asks one yes-or-no question in place of the paid amount. No "paid" entry exists
    // then, so code that looks it up must expect null.
    if (m_session->onboarding()) {
        // Saves nothing by itself: the setup saves with its button.
        QCheckBox *recorded = toggle(income ? QStringLiteral("This month’s payment is already in my bank balance")
                                            : QStringLiteral("This month’s bill has already been paid"),
                                     &EditorForm::paymentAlreadyRecorded, false);
        recorded->setObjectName(QStringLiteral("alreadyRecordedToggle"));
        recorded->setFont(uiFont(12));
        column->addWidget(recorded);
        column->addWidget(
            secondaryText(QStringLiteral("Tick only if this payment is already included in the balance you entered."), 11));
    } else {
        column->addWidget(entry(income ? QStringLiteral("Already received this month")
                                       : QStringLiteral("Already paid this month"),
                                QStringLiteral("paid"), &EditorForm::paid));
        if (!income) {
            column->addWidget(entry(QStringLiteral("This month’s payment note (optional)"),
                                    QStringLiteral("paymentNote"), &EditorForm::paymentNote));
            column->addWidget(secondaryText(
                QStringLiteral("For example: £30 from another account plus £20 by card. This note explains this month "
                               "only; it does not move money or change future payments."),
                11));
        }
    }
    return box;
}

QWidget *ItemEditor::buildPaymentDate()
{
    const bool income = isKind(m_session->item(), itemKind::income);
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(formText(income ? QStringLiteral("3. When will the money arrive?")
                                      : QStringLiteral("4. When is the payment taken?"),
                               13, QFont::DemiBold));
    // The dates run from 31 days before the month's first to 400 days after it. For "2025-03" that
    // is 29 January 2025 to 5 April 2026. The computer's today counts only if the month key cannot
    // be read.
    m_dateChooser = new PaymentDateChooser(paymentDateOptions(m_session->month(), m_options.today()), section);
    column->addWidget(m_dateChooser);
    connect(m_dateChooser, &PaymentDateChooser::picked, this, &ItemEditor::paymentDatePicked);
    // The button can change the chooser's height, so the sheet's size is asked for again.
    connect(m_dateChooser->button(), &QPushButton::clicked, this, [this] { updateGeometry(); });
    column->addWidget(secondaryText(
        income ? QStringLiteral("Choose when this money will arrive in your account. For monthly income, this day "
                                "repeats each month.")
               : QStringLiteral("Choose the day money leaves your bank (collection date), rather than the date printed "
                                "on the bill. For monthly bills, this day repeats each month."),
        11));
    return section;
}

// Builds the section for bills that work towards a total. Its heading, figures and help depend on
// the type of bill and are filled in by refreshProgress(), which also hides the whole section for
// a recurring bill.
QWidget *ItemEditor::buildProgress()
{
    m_progress = new Disclosure(QStringLiteral("Total bill & instalment progress"));
    m_progress->setObjectName(QStringLiteral("progressDisclosure"));
    QVBoxLayout *column = m_progress->content();
    m_progressHeading = formText(QString(), 14, QFont::Bold);
    m_progressHeading->setObjectName(QStringLiteral("progressHeading"));
    auto *helps = new QWidget;
    auto *helpRow = new QHBoxLayout(helps);
    helpRow->setContentsMargins(0, 0, 0, 0);
    // Both help buttons are made now and one is shown at a time, so changing the type of bill
    // needs no rebuilding.
    m_annualHelp = new ContextHelp(QStringLiteral("annual"));
    m_arrearsHelp = new ContextHelp(QStringLiteral("arrears"));
    helpRow->addWidget(m_annualHelp);
    helpRow->addWidget(m_arrearsHelp);
    column->addWidget(headingWithHelp(m_progressHeading, helps));
    column->addWidget(entry(QStringLiteral("Total for this bill or repayment plan"), QStringLiteral("total"),
                            &EditorForm::total));
    // These figures come from the stored record, not from the entries around them: typing a new
    // total leaves them alone until a save returns a record with new ones.
    m_progressFigures = formText(QString(), 15, QFont::DemiBold);
    m_progressFigures->setObjectName(QStringLiteral("progressFigures"));
    column->addWidget(m_progressFigures);
    column->addWidget(entry(QStringLiteral("Paid before your recorded statements (£), or 0 if none"),
                            QStringLiteral("before"), &EditorForm::before));
    column->addWidget(entry(QStringLiteral("Payments counted up to (DD/MM/YYYY)"), QStringLiteral("paidThrough"),
                            &EditorForm::paidThrough));
    column->addWidget(secondaryText(
        QStringLiteral("Use the opening amount only for payments not already in the statements. Remaining stays blank "
                       "until the original total and opening paid amount are confirmed."),
        11));
    // A container of its own, so that refreshProgress() can empty and refill these lines without
    // disturbing the rows around them.
    auto *lines = new QWidget;
    lines->setObjectName(QStringLiteral("obligationLines"));
    m_obligationLines = new QVBoxLayout(lines);
    m_obligationLines->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lines);
    connect(m_progress, &Disclosure::openChanged, this, [this] { updateGeometry(); });
    return m_progress;
}

QWidget *ItemEditor::buildSupplierDetails()
{
    auto *group = new Disclosure(QStringLiteral("Payment & supplier details"));
    group->setObjectName(QStringLiteral("supplierDisclosure"));
    QVBoxLayout *column = group->content();
    column->addWidget(choices(QStringLiteral("paidFromGrid"), QStringLiteral("Paid from"),
                              listedWords(accountWord::words), 4, &EditorForm::paymentAccount));
    column->addWidget(choices(QStringLiteral("methodGrid"), QStringLiteral("How it’s paid"),
                              listedWords(methodWord::words), 3, &EditorForm::paymentMethod));
    // Shown only while the bill is paid from somewhere other than the Bills account;
    // refreshPayment() decides.
    m_moveToggle = toggle(QStringLiteral("Move to Bills account - not completed yet"), &EditorForm::switchToPrimary, true);
    m_moveToggle->setObjectName(QStringLiteral("moveToggle"));
    column->addWidget(m_moveToggle);
    column->addWidget(choices(QStringLiteral("billTypeGrid"), QStringLiteral("Type of bill"),
                              listedWords(billTypeWord::words), 1, &EditorForm::billType));
    column->addWidget(entry(QStringLiteral("Account / policy reference"), QStringLiteral("supplierReference"),
                            &EditorForm::supplierReference));
    column->addWidget(entry(QStringLiteral("Contact / website"), QStringLiteral("supplierContact"),
                            &EditorForm::supplierContact));
    // Second editor of the notes in the documents section; entry() keeps the two alike.
    column->addWidget(entry(QStringLiteral("Notes"), QStringLiteral("supplierNotes"), &EditorForm::supplierNotes));
    connect(group, &Disclosure::openChanged, this, [this] { updateGeometry(); });
    return group;
}

QWidget *ItemEditor::buildRepeats()
{
    m_repeats = new Disclosure(QStringLiteral("Repeats & other details"));
    m_repeats->setObjectName(QStringLiteral("repeatsDisclosure"));
    QVBoxLayout *column = m_repeats->content();
    // For a record being created the first date also follows the date chosen above;
    // paymentDatePicked() then writes this entry.
    column->addWidget(rowOf(entry(QStringLiteral("First payment date (DD/MM/YYYY)"), QStringLiteral("start"),
                                  &EditorForm::start),
                            entry(QStringLiteral("Last payment date (DD/MM/YYYY, optional)"), QStringLiteral("end"),
                                  &EditorForm::end)));
    if (isKind(m_session->item(), itemKind::bill)) {
        QCheckBox *essential = toggle(QStringLiteral("Essential bill"), &EditorForm::essential, true);
        essential->setObjectName(QStringLiteral("essentialToggle"));
        column->addWidget(essential);
        QCheckBox *subscription = toggle(QStringLiteral("Subscription to review"), &EditorForm::subscription, true);
        subscription->setObjectName(QStringLiteral("subscriptionToggle"));
        column->addWidget(subscription);
    }
    // Same field as the "Current" tick of the other kinds. Unticking it and saving stores the
    // record as no longer active, and the bar's button follows the saved record, not the tick.
    QCheckBox *current = toggle(QStringLiteral("Current supplier / income"), &EditorForm::active, true);
    current->setObjectName(QStringLiteral("currentSupplierToggle"));
    column->addWidget(current);
    connect(m_repeats, &Disclosure::openChanged, this, [this] { updateGeometry(); });
    return m_repeats;
}

QWidget *ItemEditor::buildPlanning()
{
    auto *group = new Disclosure(QStringLiteral("Dates, renewals & price changes"));
    group->setObjectName(QStringLiteral("planningDisclosure"));
    QVBoxLayout *column = group->content();
    column->addWidget(headingWithHelp(formText(QStringLiteral("The collection date above drives your forecast."), 12,
                                               QFont::DemiBold),
                                      new ContextHelp(QStringLiteral("dates"))));
    column->addWidget(rowOf(entry(QStringLiteral("Bill issued (optional)"), QStringLiteral("billDate"),
                                  &EditorForm::billDate),
                            entry(QStringLiteral("Payment deadline (optional)"), QStringLiteral("deadline"),
                                  &EditorForm::deadline)));
    column->addWidget(entry(QStringLiteral("Review / renewal / reminder date (optional)"), QStringLiteral("reviewDate"),
                            &EditorForm::reviewDate));
    column->addWidget(new ContextHelp(QStringLiteral("changes")), 0, Qt::AlignLeft);
    // A save can rewrite this pair: a regular amount changed from this month on may come back as
    // an announced new price. refresh() therefore copies both values from the form to the entries.
    column->addWidget(rowOf(entry(QStringLiteral("New payment amount (optional)"), QStringLiteral("futureAmount"),
                                  &EditorForm::futureAmount),
                            entry(QStringLiteral("New amount starts on"), QStringLiteral("futureFrom"),
                                  &EditorForm::futureFrom)));
    column->addWidget(formText(
        QStringLiteral("Enter both a new amount and its start date. Future scheduled payments use the new price; existing "
                       "monthly overrides stay as you entered them. Review dates appear in Home guide, with no "
                       "background alerts."),
        12));
    connect(group, &Disclosure::openChanged, this, [this] { updateGeometry(); });
    return group;
}

QWidget *ItemEditor::buildContribution()
{
    auto *group = new Disclosure(QStringLiteral("Is this a household contribution?"));
    group->setObjectName(QStringLiteral("contributionDisclosure"));
    QVBoxLayout *column = group->content();
    column->setSpacing(10);
    column->addWidget(headingWithHelp(formText(QStringLiteral("Link a partner or housemate’s share to a bill."), 13),
                                      new ContextHelp(QStringLiteral("sharing"))));
    auto *pickerRow = new QWidget;
    auto *layout = new QHBoxLayout(pickerRow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(formText(QStringLiteral("Contribution towards"), 13));
    // Still empty here; rebuildContributionOptions() fills it after the load, when the form knows
    // which choice to show.
    m_contribution = new QComboBox;
    m_contribution->setObjectName(QStringLiteral("contributionPicker"));
    m_contribution->setFocusPolicy(Qt::TabFocus);
    m_contribution->setFont(uiFont(13));
    layout->addWidget(m_contribution, 1);
    column->addWidget(pickerRow);
    column->addWidget(formText(QStringLiteral("The full bill stays in the plan. This contribution is counted once as "
                                              "income on its arrival date."),
                               12));
    // A choice saves nothing by itself; the next save sends it.
    connect(m_contribution, &QComboBox::activated, this, [this](int index) {
        // -1 stands for regular income, 0 for household costs, and any other value is a bill's id.
        // `activated` comes only from the user, so rebuilding the list never changes the link.
        m_session->form().contributionFor = m_contribution->itemData(index).toLongLong();
        formEdited();
    });
    connect(group, &Disclosure::openChanged, this, [this] { updateGeometry(); });
    return group;
}

void ItemEditor::buildAccount(QVBoxLayout *rows)
{
    const Item &item = m_session->item();
    // An account assigned to a bill is a pot. It is not offered as the main bills account, and its
    // balance is asked for in other words.
    const bool pot = item.funding_bill.has_value();
    if (!pot) {
        QCheckBox *primary = toggle(QStringLiteral("This is the bank account I use to pay my household bills"),
                                    &EditorForm::isPrimary, true);
        primary->setObjectName(QStringLiteral("primaryToggle"));
        rows->addWidget(primary);
        rows->addWidget(formText(QStringLiteral("Its current balance is the starting point for your money plan."), 12));
    } else {
        auto *line = secondaryText(QStringLiteral("This pot is reserved for its assigned bill. Record its remaining "
                                                  "balance after making a payment."),
                                   12);
        line->setObjectName(QStringLiteral("potLine"));
        rows->addWidget(line);
    }

    // This section and the manual one below are both built, and refresh() shows exactly one of
    // them, by the source of the balance and by whether the user asked to enter it by hand.
    m_statementsBalance = new QWidget;
    m_statementsBalance->setObjectName(QStringLiteral("statementsBalance"));
    auto *read = new QVBoxLayout(m_statementsBalance);
    read->setContentsMargins(0, 0, 0, 0);
    auto *label = new QWidget;
    auto *labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel;
    icon->setPixmap(symbolPixmap(QStringLiteral("checkmark.circle.fill"), 14, qColor(palette::green),
                                 devicePixelRatioF()));
    labelRow->addWidget(icon);
    labelRow->addWidget(formText(QStringLiteral("Balance read from your statements"), 14, QFont::DemiBold), 1);
    read->addWidget(label);
    // Written once from the record the sheet opened with; refresh() changes only whether the
    // section shows, not these texts.
    read->addWidget(formText(currency(item.balance), 22, QFont::Normal));
    read->addWidget(formText(QStringLiteral("Updated through ") + displayRecordDate(item.balance_date)
                                 + QStringLiteral(". There is no need to enter this balance again. Import a newer "
                                                  "statement or CSV to update it."),
                             12));
    auto *confirm = editorBorderedButton(QStringLiteral("Confirm a newer balance manually"), QString());
    confirm->setObjectName(QStringLiteral("confirmManualBalanceButton"));
    read->addWidget(confirm, 0, Qt::AlignLeft);
    rows->addWidget(m_statementsBalance);

    m_manualBalance = new QWidget;
    m_manualBalance->setObjectName(QStringLiteral("manualBalance"));
    auto *manual = new QVBoxLayout(m_manualBalance);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(rowSpacing);
    manual->addWidget(entry(pot ? QStringLiteral("Money currently in this savings pot")
                                : QStringLiteral("Confirm current balance"),
                            QStringLiteral("balance"), &EditorForm::balance));
    manual->addWidget(entry(QStringLiteral("Balance checked on (DD/MM/YYYY)"), QStringLiteral("date"), &EditorForm::date));
    manual->addWidget(secondaryText(QStringLiteral("Enter the balance shown by your bank for this date. Importing a "
                                                   "statement with a verified balance can fill this for you instead."),
                                    12));
    rows->addWidget(m_manualBalance);

    // One way: the manual entries stay for the life of the sheet. Saves nothing.
    connect(confirm, &QPushButton::clicked, this, [this] {
        EditorForm &form = m_session->form();
        // Turns refresh() to the manual entries. Nothing in the sheet sets it back, so the
        // statement section does not return while this sheet is open.
        form.manualBalance = true;
        // The form holds dates as typed text, so today goes through the stored form first: 7 March
        // 2025 becomes "2025-03-07" and then "07/03/2025".
        form.date = ukDate(iso(m_options.today()));
        m_entries.value(QStringLiteral("date"))->setText(form.date);
        // Must come before the focus moves, because it makes the balance entry visible; a hidden
        // field could not take the focus yet.
        formEdited();
        // The button hides with the section it stands in; the balance field
        // that takes its place is where the work goes on, not the header.
        // Moving there is no commit: confirming saves nothing by itself.
        m_quietFocus = true;
        m_entries.value(QStringLiteral("balance"))->field()->setFocus(Qt::OtherFocusReason);
        // The focus signal arrives during setFocus(), so the flag is needed only around that call.
        // Left on, it would stop later moves between fields from saving.
        m_quietFocus = false;
    });
}

// ---- Keeping the widgets and the form together -----------------------------

void ItemEditor::pushForm()
{
    // Writes the form into the controls after a load. From then on edits run the other way, from
    // control to form.
    const EditorForm &form = m_session->form();
    // Every key given to entry() needs a line here. For a missing key, value() returns a null
    // member pointer, and reading the form through it is undefined behaviour.
    static const QMap<QString, QString EditorForm::*> fields{
        {QStringLiteral("name"), &EditorForm::name},
        {QStringLiteral("amount"), &EditorForm::amount},
        {QStringLiteral("paid"), &EditorForm::paid},
        {QStringLiteral("total"), &EditorForm::total},
        {QStringLiteral("before"), &EditorForm::before},
        {QStringLiteral("balance"), &EditorForm::balance},
        {QStringLiteral("target"), &EditorForm::target},
        {QStringLiteral("date"), &EditorForm::date},
        {QStringLiteral("start"), &EditorForm::start},
        {QStringLiteral("end"), &EditorForm::end},
        {QStringLiteral("paidThrough"), &EditorForm::paidThrough},
        {QStringLiteral("billDate"), &EditorForm::billDate},
        {QStringLiteral("deadline"), &EditorForm::deadline},
        {QStringLiteral("reviewDate"), &EditorForm::reviewDate},
        {QStringLiteral("futureAmount"), &EditorForm::futureAmount},
        {QStringLiteral("futureFrom"), &EditorForm::futureFrom},
        {QStringLiteral("paymentNote"), &EditorForm::paymentNote},
        {QStringLiteral("supplierReference"), &EditorForm::supplierReference},
        {QStringLiteral("supplierContact"), &EditorForm::supplierContact},
        {QStringLiteral("supplierNotes"), &EditorForm::supplierNotes},
    };
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        it.value()->setText(form.*fields.value(it.key()));
    for (const auto &[grid, field] : m_grids)
        grid->setSelection(form.*field);
    // setChecked() does not emit `clicked`, so showing the loaded state neither edits the form nor
    // starts a save.
    for (const auto &[box, field] : m_toggles)
        box->setChecked(form.*field);
    if (m_dateChooser)
        m_dateChooser->setDate(form.paymentDate);
    if (m_documents) {
        // A record without a list of paths is shown as an empty list, and the record itself is
        // left as it is.
        m_documents->setPaths(m_session->item().document_paths.value_or(QStringList()));
        m_documents->setNotes(form.supplierNotes);
    }
}

void ItemEditor::formEdited()
{
    // The common end of a user's edit. It saves nothing: handlers that should save call autosave()
    // afterwards, while typed text waits until the field is left or submitted.
    refresh();
}

// Runs after every edit and every change of the session, so it must be cheap to repeat and must
// not disturb a field being typed in.
void ItemEditor::refresh()
{
    const EditorSession &session = *m_session;
    const EditorForm &form = session.form();
    const Item &item = session.item();

    m_title->setText(title());
    refreshPayment();
    refreshProgress();
    if (m_statementsBalance) {
        // Reads the choice as it stands in the form, so the button for a manual balance takes
        // effect before anything is saved.
        const bool fromStatements = item.balance_source == QStringLiteral("statements") && !form.manualBalance;
        m_statementsBalance->setVisible(fromStatements);
        m_manualBalance->setVisible(!fromStatements);
    }

    // A save may store the regular amount as a new price from this month.
    for (const auto &[key, text] : {std::pair{QStringLiteral("futureAmount"), form.futureAmount},
                                    std::pair{QStringLiteral("futureFrom"), form.futureFrom}}) {
        // Null for kinds other than bills, which have no price change entries.
        LabelledEntry *shown = m_entries.value(key);
        // The entry differs from the form only when something other than typing changed the form.
        // A field in focus is left alone, since replacing its text would interrupt the user.
        if (shown && shown->text() != text && !shown->field()->hasFocus())
            shown->setText(text);
    }

    refreshMessage();
    refreshPresence();

    // A click outside closes the sheet at once unless it holds unsaved edits,
    // and never while a change is being sent.
    setOutsideDismiss(this, !session.saving() && !session.removing(), session.hasUnsavedChanges());
    // Texts or sections may have changed the height, so the host is told to ask sizeHint() again.
    updateGeometry();
}

void ItemEditor::refreshPayment()
{
    const EditorSession &session = *m_session;
    const EditorForm &form = session.form();
    // Taken from the form, so a newly chosen frequency changes the rows at once, before it is
    // saved.
    const bool monthly = form.frequency == frequencyWord::monthly;
    // Asked again on each refresh: a record stored for the first time can stay open when only the
    // refresh after the save failed, and then counts as existing.
    const bool isNew = !session.item().id;

    if (m_leftLine) {
        // Follows the amounts as they are typed. An amount that is blank or unreadable gives no
        // figure, and that absence is passed on to currency().
        m_leftLine->setText(QStringLiteral("Left this month: ") + currency(leftThisMonth(form, session.onboarding())));
        m_leftLine->setVisible(monthly);
        m_scheduleLine->setVisible(!monthly);
    }
    if (m_repeatToggle) {
        // Hiding the tick does not change its value; it is back as it was when the frequency
        // returns to monthly.
        m_repeatToggle->setVisible(monthly);
        // The stored word is put in as it is, without the capital choiceLabel() gives, because it
        // ends a sentence: "weekly" would give "The schedule repeats it weekly."
        m_repeatText->setText(QStringLiteral("Enter the amount for each payment. The schedule repeats it ")
                              + form.frequency + u'.');
        m_repeatText->setVisible(!monthly);
    }
    if (m_saveModeNote) {
        // Matches what autosave() does: it skips the setup and new records, so only there must the
        // user be told to choose Save.
        m_saveModeNote->setText(session.onboarding() || isNew
                                    ? QStringLiteral("Choose Save to keep this entry. Cancel leaves this form without "
                                                     "saving.")
                                    : QStringLiteral("Changes save when you leave a field. Recorded payments do not "
                                                     "change your bank balance."));
    }
    if (m_paidFrom) {
        m_paidFrom->setText(QStringLiteral("Paid from ")
                            + (form.paymentAccount == accountWord::unknown ? QStringLiteral("account not confirmed")
                                                                               : form.paymentAccount));
        // There is nothing to move once the bill is paid from the Bills account. Only the tick is
        // hidden; its value in the form stays.
        m_moveToggle->setVisible(form.paymentAccount != accountWord::billsAccount);
    }
}

void ItemEditor::refreshProgress()
{
    const EditorForm &form = m_session->form();
    const Item &item = m_session->item();
    if (m_progress) {
        const bool instalments = form.billType == billTypeWord::instalments;
        m_progress->setVisible(form.billType != billTypeWord::recurring);
        // Only instalments have their own wording; any other type that is not recurring is
        // described as repaying an old balance.
        m_progressHeading->setText(instalments ? QStringLiteral("Annual bill for this period")
                                               : QStringLiteral("Old balance repayments"));
        m_annualHelp->setVisible(instalments);
        m_arrearsHelp->setVisible(!instalments);
        m_progressFigures->setVisible(item.payment_progress.has_value());
        if (item.payment_progress) {
            m_progressFigures->setText(QStringLiteral("Paid to date: ") + currency(item.payment_progress->paid_to_date)
                                       + QStringLiteral("     Left overall: ")
                                       + currency(item.payment_progress->remaining));
        }
        // The engine's lines change only when a save returns a new record.
        QStringList lines;
        QStringList alerts;
        if (item.obligation) {
            const Obligation &obligation = *item.obligation;
            // Each line stands alone: the payments left and the expected last date are shown only
            // when the record has them.
            if (obligation.payments_left)
                lines.append(countedNoun(*obligation.payments_left, QStringLiteral("payment left"),
                                         QStringLiteral("payments left"))
                             + QStringLiteral(" at the current regular amount"));
            if (obligation.expected_final)
                lines.append(QStringLiteral("Expected final payment: ") + ukDate(obligation.expected_final));
            alerts = obligation.alerts;
        }
        // The separator marks where the lines end and the alerts begin. Without it, a text that
        // moved from one list to the other would give the same joined list, and the labels would
        // keep the wrong colour.
        const QStringList shown = lines + QStringList{QStringLiteral("\x1f")} + alerts;
        // refresh() runs with every keystroke, so the labels are rebuilt only when their texts
        // differ from those shown.
        if (shown != m_shownObligation) {
            m_shownObligation = shown;
            // takeAt() hands over the layout item, which does not own its widget, so both are
            // deleted, the widget first. It returns null once the layout is empty, which ends the
            // loop.
            while (QLayoutItem *old = m_obligationLines->takeAt(0)) {
                delete old->widget();
                delete old;
            }
            for (const QString &line : std::as_const(lines))
                m_obligationLines->addWidget(formText(line, 12));
            for (const QString &alert : std::as_const(alerts))
                m_obligationLines->addWidget(formText(alert, 12, QFont::Normal, TextRole::Error));
        }
    }
}

void ItemEditor::refreshMessage()
{
    const EditorSession &session = *m_session;
    // Must be worked out before the label is given the new text. The form scrolls only for a
    // reason not yet on show, so the other refreshes do not keep pulling the user back to the end.
    const bool newReason = !session.message().isEmpty() && session.message() != m_message->text();
    m_message->setText(session.message());
    m_message->setAccessibleName(QStringLiteral("Could not save. ") + session.message());
    m_message->setVisible(!session.message().isEmpty());
    if (newReason)
        showSaveReason();
    m_status->setText(session.saveStatus());
}

void ItemEditor::refreshPresence()
{
    const EditorSession &session = *m_session;
    const Item &item = session.item();
    const bool presence = offersPlannerPresence(item, session.onboarding());
    m_presenceButton->setVisible(presence);
    // Blocks a second press while a delete or restore is on its way; the session clears its flag
    // again if that fails.
    m_presenceButton->setEnabled(!session.removing());
    // Judged by the stored record, not by the Current tick in the form. The text, symbol and
    // colour are replaced only when the button has to change between delete and restore.
    if (presence && m_presenceShowsDelete != item.current()) {
        const bool current = item.current();
        m_presenceShowsDelete = current;
        m_presenceButton->setText(current ? deleteTitle(item.kind) : QStringLiteral("Restore to planner"));
        const QColor colour = current ? qColor(palette::coral) : qColor(palette::green);
        m_presenceButton->setIcon(symbolIcon(current ? QStringLiteral("trash")
                                                     : QStringLiteral("arrow.uturn.backward.circle.fill"),
                                             colour));
        setEditorTextButtonColour(m_presenceButton, colour);
        m_presenceButton->setProperty("destructive", current);
    }
}

void ItemEditor::rebuildContributionOptions()
{
    // Only the income form has this picker, but the store's signal is connected for every kind.
    if (!m_contribution)
        return;
    // Clearing and refilling moves the current index several times, although the user has chosen
    // nothing.
    const QSignalBlocker quiet(m_contribution);
    m_contribution->clear();
    // The id goes in as a qint64, the type findData() searches with below. Positions 0 and 1 are
    // the two fixed choices, so the first bill stands at 2.
    for (const auto &[label, id] : contributionOptions(m_store.items(QStringLiteral("bill"))))
        m_contribution->addItem(label, QVariant::fromValue<qint64>(id));
    // A link to a bill that is no longer offered shows no choice and is kept.
    m_contribution->setCurrentIndex(
        m_contribution->findData(QVariant::fromValue<qint64>(m_session->form().contributionFor)));
}

void ItemEditor::paymentDatePicked(QDate date)
{
    // The session counts as not loaded while a delete or restore runs, and the form must not
    // change under it.
    if (!m_session->loaded())
        return;
    EditorForm &form = m_session->form();
    const bool newRecord = !m_session->item().id;
    // Choosing the date already shown is no edit. A day 31 bill shown on 28 February would
    // otherwise become a day 28 bill through a click that changed nothing.
    if (!pickPaymentDate(form, date, newRecord))
        return;
    // The first payment date of a new record follows the chosen date. The form has it already; the
    // entry has to be told. An existing record keeps its own first date.
    if (newRecord) {
        if (LabelledEntry *start = m_entries.value(QStringLiteral("start")))
            start->setText(form.start);
    }
    formEdited();
    // Does nothing for a new record, which waits for Save.
    m_session->autosave();
}

void ItemEditor::focusChanged(QWidget *old, QWidget *now)
{
    // Only a move of the keyboard within this sheet commits a field. Focus
    // that leaves the sheet (the "discard?" box, another window, the window
    // losing focus, the sheet closing) is the user leaving, not committing;
    // focus coming back ("Keep editing", the window active again) commits
    // nothing either; and Cancel is never a reason to save what it discards.
    const auto inside = [this](QWidget *widget) { return widget && (widget == this || isAncestorOf(widget)); };
    if (m_closing || m_quietFocus || !isVisible() || !inside(old) || !inside(now) || now == m_cancel)
        return;
    // Moves between ticks, grids and buttons commit nothing here, as those controls save for
    // themselves where they should.
    const auto isEntryField = [this](QWidget *widget) {
        for (const LabelledEntry *entry : std::as_const(m_entries)) {
            if (entry->field() == widget)
                return true;
        }
        return false;
    };
    // Moving into an entry counts as well as leaving one, so a waiting edit that did not save by
    // itself, such as a contribution choice, goes out then. With nothing changed, autosave()
    // returns at once.
    if (isEntryField(old) || isEntryField(now))
        m_session->autosave();
}

// ---- Closing, saving, deleting ---------------------------------------------

void ItemEditor::requestClose()
{
    // Set first: closing moves the focus, which must not start a save, and the event filter must
    // no longer hold back the window.
    m_closing = true;
    Q_EMIT closeRequested();
    dismissSheet(this);
}

void ItemEditor::cancel()
{
    // Drops what has not been sent, without asking. Edits that autosaved earlier stay stored.
    requestClose();
}

QCoro::Task<> ItemEditor::saveAndClose()
{
    QPointer<ItemEditor> self(this);
    // Also true when there was nothing to save, so Save on an untouched record simply closes.
    // After a failure the sheet stays open with the reason shown.
    const bool saved = co_await m_session->save();
    // The sheet may have been destroyed while the save was waiting, so the pointer is tested
    // before anything is called on it.
    if (self && saved)
        self->requestClose();
}

QCoro::Task<> ItemEditor::togglePlannerPresence()
{
    // The session closes the sheet through `finished` on success; the sheet
    // may be gone by the time this resumes, and nothing here touches it.
    co_await m_session->setPlannerPresence(!m_session->item().current());
}

bool ItemEditor::entryHasFocus() const
{
    // Null when no widget of the application has the focus; no entry matches then, and there is no
    // field to commit.
    QWidget *focus = QApplication::focusWidget();
    for (const LabelledEntry *entry : std::as_const(m_entries)) {
        if (entry->field() == focus)
            return true;
    }
    return false;
}

// Commits the field in focus, then runs `close`, or asks first if something could not be saved.
// `close` is taken by value so that it lives in the coroutine for as long as the wait lasts.
QCoro::Task<> ItemEditor::leave(std::function<void()> close)
{
    QPointer<ItemEditor> self(this);
    // Stops a second Escape or another attempt to close the window from starting this again while
    // the first is waiting.
    m_leaving = true;
    // The focus is read before the wait begins, so a later move of the keyboard does not change
    // what is committed.
    const bool committed = co_await m_session->commit(entryHasFocus());
    if (!self)
        co_return;
    // Cleared before either way on, so that after "keep editing" the user can try to leave again.
    m_leaving = false;
    if (committed)
        close();
    else
        askToDiscard(std::move(close));
}

void ItemEditor::askToDiscard(std::function<void()> discard)
{
    QPushButton *discardButton = nullptr;
    QMessageBox *box = discardQuestion(this, &discardButton);
    // Connected after discardQuestion() has filled in the pointer, which is copied into the
    // handler. Any other button runs nothing, and the sheet stays open with its edits.
    connect(box, &QMessageBox::buttonClicked, this,
            [discardButton, discard = std::move(discard)](QAbstractButton *button) {
                if (button == discardButton)
                    discard();
            });
    // Shows the box without waiting for the answer. No second event loop runs inside the
    // coroutine, and the handler above goes on from the answer.
    box->open();
}

bool ItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The form's layout asks for new room when a row appears, disappears or wraps differently, and
    // the sheet passes this on as a change of its own size.
    if (watched == m_formHost && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // Quitting and closing the window commit the field in focus first, as
    // leaving it would; the window closes once that save is stored.
    if (watched == m_window && event->type() == QEvent::Close && !m_windowMayClose && !m_closing) {
        // The window is held back in three cases: a commit is already under way, a save is being
        // sent, or the entry in focus has an edit still to commit. Otherwise the close goes
        // through untouched.
        if (m_leaving || m_session->saving() || (entryHasFocus() && m_session->commitDue())) {
            // Ignoring the event tells Qt that the close was refused; returning true below keeps
            // it from reaching the window, which might accept it again.
            event->ignore();
            if (!m_leaving) {
                // Closed again from the event loop: a close asked for while
                // this one is being handled would be refused.
                leave([this] {
                    // Lets the repeated close pass this filter instead of being held back a second
                    // time.
                    m_windowMayClose = true;
                    // Tied to the window, so the call is dropped if the window goes first. It
                    // captures the window itself rather than reading it from a sheet that may be
                    // gone by then.
                    QMetaObject::invokeMethod(
                        m_window, [window = m_window] { window->close(); }, Qt::QueuedConnection);
                });
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ItemEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is known only once the sheet stands in its host, so the filter is set here and
    // not in the constructor. If the sheet moved to another window, the old one is released first.
    if (window() != this && window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    updateGeometry();
    // Only the first showing sets the focus; a sheet hidden and shown again leaves the keyboard
    // where it was.
    if (!m_openedOnce) {
        m_openedOnce = true;
        // A new record opens for typing: its name takes the first keys, which
        // would otherwise go nowhere and be lost.
        if (!m_session->item().id)
            if (LabelledEntry *name = m_entries.value(QStringLiteral("name")))
                name->field()->setFocus(Qt::OtherFocusReason);
    }
}

void ItemEditor::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused control leaves unhandled arrive here. A key event
    // rather than a shortcut: a sheet host that also binds Escape then gets
    // it first instead of both bindings blocking each other.
    if (event->key() == Qt::Key_Escape) {
        // Unlike "Cancel", Escape commits the field in focus first: the
        // keyboard user's way out must not lose what leaving the field keeps.
        event->accept();
        // The sheet closes only after the commit has ended. While one is under way, further
        // presses are accepted but do nothing.
        if (!m_leaving)
            leave([this] { cancel(); });
        return;
    }
    // The same as pressing Save, for a Return or Enter that the focused control did not use
    // itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        saveAndClose();
        return;
    }
    QWidget::keyPressEvent(event);
}
