// Renders the entry editor to PNG files for a visual review (not a test):
//   editor_shots <directory>
// A bill, an income and a bank account of a realistic household, each as the
// home screen presents it, at the window's default and minimum sizes.

#include "disclosure.h"
#include "fake_store.h"
#include "item_editor.h"
#include "item_of.h"
#include "payment_date_chooser.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "shot_support.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

Snapshot household()
{
    Snapshot snapshot;
    snapshot.today = QStringLiteral("2026-03-10");
    Item account = itemOf(QStringLiteral("account"), 1, QStringLiteral("Household current account"));
    account.balance = 184250;
    account.balance_date = QStringLiteral("2026-03-08");
    account.is_primary = true;
    Item energy = itemOf(QStringLiteral("bill"), 4, QStringLiteral("Octopus Energy"));
    energy.amount = 14200;
    energy.day = 14;
    energy.category = QStringLiteral("Household");
    energy.payment_account = QStringLiteral("Bills account");
    energy.payment_method = QStringLiteral("Direct Debit");
    energy.statement_paid = QMap<QString, Pence>{{QStringLiteral("2026-03"), 6000}};
    // The second name is the longest a kept document's name can be.
    energy.document_paths = QStringList{
        QStringLiteral("bill-documents/3F2504E0-4F89-11D3-9A0C-0305E82C3301-March-statement.pdf"),
        QStringLiteral("bill-documents/3F2504E0-4F89-11D3-9A0C-0305E82C3302-"
                       "2026-03-14_Octopus-Energy_annual-statement_and_tariff-change_notes.pdf")};
    energy.supplier_reference = QStringLiteral("A-1234567");
    Item council = itemOf(QStringLiteral("bill"), 5, QStringLiteral("Council tax"));
    council.amount = 18700;
    council.day = 1;
    Item salary = itemOf(QStringLiteral("income"), 7, QStringLiteral("Employer salary"));
    salary.amount = 268000;
    salary.day = 28;
    snapshot.items = {account, energy, council, salary};
    return snapshot;
}

Item newBill()
{
    return itemOf(QStringLiteral("bill"));
}

// Energy raised "for future months too" while March was shown: the new price
// from 1 March, the months before left at the old one.
Item raisedFromMarch(Item bill)
{
    bill.future_amount = 15500;
    bill.future_from = QStringLiteral("2026-03-01");
    return bill;
}

Item statementsAccount(Item account)
{
    account.balance_source = QStringLiteral("statements");
    return account;
}

enum class Face { Plain, Details, Documents, FailedSave, DateList };

void render(FakeStore &store, const Item &item, QSize size, const QString &path, Face face, bool onboarding)
{
    QWidget window;
    fillBackground(&window, qColor(palette::canvas));
    window.resize(size);
    auto *host = new SheetHost(&window);
    host->resize(size);
    ItemEditorOptions options;
    options.today = [] { return QDate(2026, 3, 10); };
    auto *editor = new ItemEditor(store, item, QStringLiteral("2026-03"), onboarding, options);
    host->present(editor);
    const bool openDetails = face == Face::Details;
    // A bill with a new price shows it in its planning group.
    const char *opened = face == Face::Documents ? "documentsDisclosure"
                         : item.future_amount    ? "planningDisclosure"
                                                 : "supplierDisclosure";
    if (openDetails || face == Face::Documents) {
        for (Disclosure *group : editor->findChildren<Disclosure *>())
            if (group->objectName() == QLatin1String(opened))
                group->setOpen(true);
    }
    window.show();
    QTest::qWait(120);
    if (face == Face::Documents) {
        auto *area = editor->findChild<QAbstractScrollArea *>(QStringLiteral("formArea"));
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QTest::qWait(50);
    }
    if (face == Face::FailedSave) {
        // A save refused for a missing amount, from the top of the form.
        if (auto *save = editor->findChild<QPushButton *>(QStringLiteral("saveButton")))
            save->click();
        QTest::qWait(200);
    }
    if (face == Face::DateList) {
        // The payment-date list opened from where the form first shows it.
        if (auto *chooser = editor->findChild<PaymentDateChooser *>(QStringLiteral("paymentDateChooser")))
            chooser->button()->click();
        QTest::qWait(200);
    }
    if (openDetails) {
        // The lower half of the form, where the details are.
        auto *area = editor->findChild<QAbstractScrollArea *>(QStringLiteral("formArea"));
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(item.future_amount ? bar->maximum() : bar->maximum() / 2);
        QTest::qWait(50);
    }
    window.grab().save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    const QString directory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/editor-shots");
    QDir().mkpath(directory);

    FakeStore store;
    store.publishSnapshot(household());
    const Snapshot &snapshot = *store.snapshot();
    const struct {
        const char *name;
        Item item;
        Face face;
        bool onboarding;
    } shots[] = {
        {"bill", snapshot.items[1], Face::Plain, false},
        {"bill-details", snapshot.items[1], Face::Details, false},
        {"bill-new-price", raisedFromMarch(snapshot.items[1]), Face::Details, false},
        {"bill-documents", snapshot.items[1], Face::Documents, false},
        {"bill-date-list", snapshot.items[1], Face::DateList, false},
        {"income", snapshot.items[3], Face::Plain, false},
        {"account", snapshot.items[0], Face::Plain, false},
        {"setup-bill", newBill(), Face::Plain, true},
        {"setup-bill-failed-save", newBill(), Face::FailedSave, true},
        {"statements-account", statementsAccount(snapshot.items[0]), Face::Plain, false},
    };
    for (const auto &shot : shots) {
        for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
            render(store, shot.item, size,
                   QStringLiteral("%1/%2-%3.png").arg(directory, QString::fromLatin1(shot.name)).arg(size.width()),
                   shot.face, shot.onboarding);
        }
    }
    return 0;
}
