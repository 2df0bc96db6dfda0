#include "support/ModalResponder.h"
#include "platform/ui/Modal.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using crv::test::ModalResponder;
using crv::ui::Modal;

namespace {

// A small dialog with an edit and two named buttons.
class TestDialog : public QDialog
{
    Q_OBJECT
public:
    TestDialog()
    {
        setObjectName(QStringLiteral("TestDialog"));
        setWindowTitle(QStringLiteral("Test Window"));
        auto *lay = new QVBoxLayout(this);
        edName = new QLineEdit(this);
        edName->setObjectName(QStringLiteral("edName"));
        lay->addWidget(edName);
        auto *ok = new QPushButton(QStringLiteral("&Save"), this);
        ok->setObjectName(QStringLiteral("btnSave"));
        auto *no = new QPushButton(QStringLiteral(" Cancel"), this);
        no->setObjectName(QStringLiteral("btnCancel"));
        lay->addWidget(ok);
        lay->addWidget(no);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
    }
    QLineEdit *edName;
};

// Closes itself while it is being shown, as a show handler that pumps events might.
class SelfClosingDialog : public QDialog
{
protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        done(7);
    }
};

} // namespace

class TstModal : public QObject
{
    Q_OBJECT
private slots:
    void clickByObjectNameOrText_data();
    void clickByObjectNameOrText();
    void fillThenAccept();
    void messageBoxes();
    void closeBoxRejects();
    void selfClosedWhileShowingDoesNotHang();
    void nestedDialogs();
    void deadlineClosesForgottenDialog();
    void unexpectedDialogFailsAndCloses();
    void deleteOnCloseDialog();
    void processPendingEventsRunsTimers();
    void guardedApplicationReportsEscapedException();
};

void TstModal::clickByObjectNameOrText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("objectName save") << "btnSave" << int(QDialog::Accepted);
    QTest::newRow("text with ampersand") << "Save" << int(QDialog::Accepted);
    QTest::newRow("text with leading blank") << "Cancel" << int(QDialog::Rejected);
}

void TstModal::clickByObjectNameOrText()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ModalResponder modal;
    modal.expect(QStringLiteral("TestDialog")).click(button);
    TestDialog d;
    QCOMPARE(Modal::exec(&d), result);
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.shown().first().result, result);
    QCOMPARE(modal.shown().first().title, QStringLiteral("Test Window"));
    QVERIFY(!d.isVisible());
}

void TstModal::fillThenAccept()
{
    ModalResponder modal;
    modal.expect(QStringLiteral("Test Window")).fill(QStringLiteral("edName"), "ABC")
        .click(QStringLiteral("btnSave"));
    TestDialog d;
    d.edName->setText(QStringLiteral("before"));
    QCOMPARE(Modal::exec(&d), int(QDialog::Accepted));
    QCOMPARE(d.edName->text(), QStringLiteral("ABC"));
    // The snapshot is taken as the dialog appears, before the responder acts.
    QCOMPARE(modal.shown().first().field(QStringLiteral("edName")), QStringLiteral("before"));
}

void TstModal::messageBoxes()
{
    ModalResponder modal;
    modal.expect(QStringLiteral("QMessageBox")).click(QStringLiteral("&Yes"));
    modal.expect(QStringLiteral("MessageBox")).click(QStringLiteral("No"));
    modal.expect(QStringLiteral("MessageBox")).closeBox();
    QVERIFY(Modal::question(nullptr, QStringLiteral("Q"), QStringLiteral("Sure?")));
    QVERIFY(!Modal::question(nullptr, QStringLiteral("Q"), QStringLiteral("Sure again?")));
    QVERIFY(!Modal::question(nullptr, QStringLiteral("Q"), QStringLiteral("Closed?")));
    QCOMPARE(modal.shown().size(), 3);
    QCOMPARE(modal.shown().at(1).field(QStringLiteral("text")), QStringLiteral("Sure again?"));
}

void TstModal::closeBoxRejects()
{
    ModalResponder modal;
    modal.expect(QStringLiteral("TestDialog")).closeBox();
    TestDialog d;
    QCOMPARE(Modal::exec(&d), int(QDialog::Rejected));
}

void TstModal::selfClosedWhileShowingDoesNotHang()
{
    ModalResponder modal;
    SelfClosingDialog d;
    QCOMPARE(Modal::exec(&d), 7);
    // A hang would have lasted until the responder's deadline, which counts as a failure.
    QVERIFY(modal.failures().isEmpty());
    QVERIFY(modal.shown().isEmpty());
}

void TstModal::nestedDialogs()
{
    ModalResponder modal;
    int inner = -1;
    modal.expect(QStringLiteral("TestDialog")).then([&](QDialog *outer) {
        TestDialog second;
        second.setObjectName(QStringLiteral("Second"));
        inner = Modal::exec(&second);
        outer->accept();
    });
    modal.expect(QStringLiteral("Second")).click(QStringLiteral("Cancel"));
    TestDialog d;
    QCOMPARE(Modal::exec(&d), int(QDialog::Accepted));
    QCOMPARE(inner, int(QDialog::Rejected));
    QCOMPARE(modal.shown().size(), 2);
    QCOMPARE(Modal::depth(), 0);
}

void TstModal::deadlineClosesForgottenDialog()
{
    // A responder of our own that records instead of failing, to see the deadline act.
    struct Recorder : crv::ui::ModalHook
    {
        int expired = 0;
        void shown(QDialog *) override {}
        void deadlineExpired(QDialog *) override { ++expired; }
        int deadlineMs() const override { return 100; }
    } recorder;
    crv::ui::ModalHook *before = Modal::setHook(&recorder);
    TestDialog d;
    QCOMPARE(Modal::exec(&d), int(QDialog::Rejected));
    Modal::setHook(before);
    QCOMPARE(recorder.expired, 1);
    QVERIFY(!d.isVisible());
}

void TstModal::unexpectedDialogFailsAndCloses()
{
    ModalResponder modal;
    modal.expect(QStringLiteral("Other")).repeatedly();
    TestDialog d;
    QEXPECT_FAIL("", "the responder fails on a dialog nobody expects", Continue);
    QCOMPARE(Modal::exec(&d), int(QDialog::Rejected));
    QCOMPARE(modal.failures().size(), 1);
    QVERIFY(!modal.shown().first().expected);
}

void TstModal::deleteOnCloseDialog()
{
    ModalResponder modal;
    modal.expect(QStringLiteral("TestDialog")).click(QStringLiteral("btnSave"));
    QPointer<TestDialog> d = new TestDialog;
    d->setAttribute(Qt::WA_DeleteOnClose);
    QCOMPARE(Modal::exec(d), int(QDialog::Accepted));
    QVERIFY(d.isNull());
}

void TstModal::processPendingEventsRunsTimers()
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    Modal::processPendingEvents();
    QVERIFY(ran);
}

void TstModal::guardedApplicationReportsEscapedException()
{
    QString reported;
    crv::ui::GuardedApplication::setReporter([&reported](const QString &w) { reported = w; });
    crv::ui::GuardedApplication::report(QStringLiteral("boom"));
    QCOMPARE(reported, QStringLiteral("boom"));
    crv::ui::GuardedApplication::setReporter({});
}

QTEST_MAIN(TstModal)
#include "tst_modal.moc"
