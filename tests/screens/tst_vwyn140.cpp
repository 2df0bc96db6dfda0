// The system images screens driven as a user drives them, on an embedded common database:
// every suite's images, pictures loaded from files and written to their own row by RecID.

#include "support/AppDriver.h"
#include "support/HostileInput.h"
#include "support/ModalResponder.h"
#include "support/PictureFixtures.h"
#include "support/Refusals.h"
#include "support/ScreenTest.h"
#include "support/StoredRows.h"

#include "app/ScreenRegistry.h"
#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LabeledEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NavBar.h"
#include "screens/control/vwyn140.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using crv::test::AppDriver;
using crv::test::ModalResponder;

class TestVWYN140 : public crv::test::ScreenTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsEverySuiteAndTheComboOnlyChoosesNewRows();
    void addStoresThePictureOnTheNewRowOnly();
    void savingOneRowChangesOnlyItsOwnPicture();
    void pictureChangedMeanwhileIsNotWrittenOver_data();
    void pictureChangedMeanwhileIsNotWrittenOver();
    void failedInsertWritesNoPicture();
    void failedPictureWriteStaysOnTheSavedRow();
    void pickingLeavesThePicture_data();
    void pickingLeavesThePicture();
    void nameWithoutExtensionTakesJpg();
    void clearImageStoresAnEmptyPicture();
    void shortPicturesAreNotShown();
    void deleteMode();
    void refusedEntries_data();
    void refusedEntries();
    void hostileInput_data();
    void hostileInput();
    void roundTrip();
    void screenshots();

private:
    TfrmVWYN140 *openList();
    int addRow(const QString &suite, const QString &co, const QString &code,
               const QByteArray &picture = {}, const QString &branch = "");
    QByteArray picture(int recId) const;
    /// A file in the images folder holding bytes.
    QString writeFile(const QString &name, const QByteArray &bytes);
    /// Answers the next file picker with a path (accepted as it stands).
    static void pick(ModalResponder &modal, const QString &path);
    /// Creates a trigger on the common database that refuses a statement.
    static void refuse(const QString &trigger, const QString &when);

    QTemporaryDir m_images;
    QByteArray m_png;
    QByteArray m_jpeg;
};

void TestVWYN140::initTestCase()
{
    RegisterAllScreens();
    m_png = crv::test::PictureFile(crv::test::QuartersImage(), "PNG");
    m_jpeg = crv::test::PictureFile(crv::test::QuartersImage(120, 80), "JPEG");
    QVERIFY(m_png.size() > 100 && m_jpeg.size() > 100);
}

void TestVWYN140::init()
{
    QVERIFY2(StartEnvironment({SuiteRow("ACCOUNTS", "Accounts Suite"),
                               SuiteRow("CORVANE", "Corvane Suite"),
                               SuiteRow("RETAIL", "Retail Suite")}, "CORVANE"),
             qPrintable(StartError()));
    gImagePath = m_images.path() + "/";
    ShowMainWindow();
}

void TestVWYN140::cleanup()
{
    Stop();
}

TfrmVWYN140 *TestVWYN140::openList()
{
    return qobject_cast<TfrmVWYN140 *>(m_app->Open("VWYN140", "System Images - Browse"));
}

int TestVWYN140::addRow(const QString &suite, const QString &co, const QString &code,
                        const QByteArray &bytes, const QString &branch)
{
    QSqlQuery q(cData.CorvaneCommon.db());
    q.prepare("INSERT INTO vcSysImages (Suite, CO, Branch, ImageCode, ImageName, ImageData) "
              "VALUES (?, ?, ?, ?, ?, ?)");
    for (const QVariant &v : {QVariant(suite), QVariant(co), QVariant(branch), QVariant(code),
                              QVariant(code + " picture"), QVariant(bytes)})
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << q.lastError().text();
    return m_env->scalar("SELECT MAX(RecID) FROM vcSysImages").toInt();
}

QByteArray TestVWYN140::picture(int recId) const
{
    return m_env->scalar(QString("SELECT ImageData FROM vcSysImages WHERE RecID = %1").arg(recId))
        .toByteArray();
}

QString TestVWYN140::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_images.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning() << "cannot write" << file.fileName();
    return file.fileName();
}

void TestVWYN140::pick(ModalResponder &modal, const QString &path)
{
    modal.expect("OpenDialog").then([path](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->defaultSuffix(), QString("JPG"));
        QCOMPARE(QDir(dialog->directory()).absolutePath(),
                 QDir(gImagePath).absolutePath());
        // The name typed into the dialog's file name edit, accepted as it stands (also a name
        // that does not exist).
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        name->setText(path);
        d->done(QDialog::Accepted);
    });
}

void TestVWYN140::refuse(const QString &trigger, const QString &when)
{
    QSqlQuery q(cData.CorvaneCommon.db());
    QVERIFY2(q.exec(QString("CREATE TRIGGER %1 %2 ON vcSysImages "
                            "BEGIN SELECT RAISE(ABORT, 'images locked'); END").arg(trigger, when)),
             qPrintable(q.lastError().text()));
}

void TestVWYN140::listShowsEverySuiteAndTheComboOnlyChoosesNewRows()
{
    addRow("RETAIL", "ACME", "LOGO", QByteArray(101, 'x'));
    addRow("CORVANE", "ACME", "BANNER", QByteArray(100, 'x'));
    addRow("ACCOUNTS", "BETA", "LOGO");
    TfrmVWYN140 *list = openList();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("System Images"));
    QCOMPARE(list->ToolbarFlags(), QString("NNNNNNNNNN"));
    QVERIFY(!list->HandlesToolbarCommands());
    auto *combo = AppDriver::Find<crv::ui::LookupCombo>(list, "cmbSuite");
    QCOMPARE(combo->currentText(), QString("ACCOUNTS - Accounts Suite"));
    QCOMPARE(list->Suite(), QString("ACCOUNTS"));
    // Every suite, by image code then company; "Loaded" above 100 bytes only.
    auto *grid = list->Grid();
    QCOMPARE(grid->rowCount(), 3);
    QStringList shown;
    for (int r = 0; r < grid->rowCount(); ++r) {
        grid->setFocusedRow(r);
        shown << grid->displayText(r, "ImageCode") + "/" + grid->displayText(r, "CO") + "/"
                     + grid->focusedValue("Loaded").toString();
    }
    QCOMPARE(shown, QStringList({"BANNER/ACME/N", "LOGO/ACME/Y", "LOGO/BETA/N"}));

    // Choosing a suite filters nothing and leaves the program's suite alone.
    choose(list, "cmbSuite", "RETAIL");
    QCOMPARE(list->Suite(), QString("RETAIL"));
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(gCurrentSuite, QString("CORVANE"));
}

void TestVWYN140::addStoresThePictureOnTheNewRowOnly()
{
    // The same company, branch and image code in another suite already has a picture.
    const int other = addRow("RETAIL", "ACME", "LOGO", m_jpeg);
    TfrmVWYN140 *list = openList();
    choose(list, "cmbSuite", "CORVANE");
    const QString file = writeFile("logo.png", m_png);
    ModalResponder modal;
    QString suiteShown;
    bool shownInView = false;
    modal.expect("TfrmVWYN140A").then([&](QDialog *d) {
        suiteShown = edit(d, "edSuite")->text();
        type(d, "edImageCode", "logo");
        type(d, "edImageName", "Company logo");
        type(d, "edCO", "acme");
        pick(modal, file);
        QTest::keyClick(d, Qt::Key_Insert);
        shownInView = d->findChild<crv::ui::ImageView *>("Image1")->isShown();
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Insert);
    QCOMPARE(modal.shown("TfrmVWYN140A").size(), 1);
    QCOMPARE(suiteShown, QString("CORVANE"));
    QVERIFY(shownInView);
    const int id = m_env->scalar("SELECT MAX(RecID) FROM vcSysImages").toInt();
    QVERIFY(id != other);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT Suite, CO, Branch, ImageCode, ImageName"
                                             " FROM vcSysImages WHERE RecID = %1").arg(id)),
             QString("CORVANE|ACME||LOGO|Company logo"));
    QCOMPARE(picture(id), m_png);        // the file's own bytes
    QCOMPARE(picture(other), m_jpeg);    // the other suite's row is untouched
    QCOMPARE(list->Grid()->rowCount(), 2);
}

void TestVWYN140::savingOneRowChangesOnlyItsOwnPicture()
{
    const int mine = addRow("CORVANE", "ACME", "LOGO", m_jpeg);
    const int theirs = addRow("RETAIL", "ACME", "LOGO", m_jpeg);
    TfrmVWYN140 *list = openList();
    const QString file = writeFile("new.png", m_png);
    QString colour;
    SaveAttempt attempt = TryInMode(list, "TfrmVWYN140A", 2, mine, [&](QDialog *d) {
        auto *code = d->findChild<crv::ui::LabeledEdit *>("edImageCode");
        QVERIFY(code->isReadOnly());
        colour = code->color().name();
        QVERIFY(d->findChild<crv::ui::ImageView *>("Image1")->isShown());
        ModalResponder files;
        pick(files, file);
        d->findChild<crv::ui::NavBar *>("dxNavBar1")->click("dxUploadImage");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(colour, QString("#fffae6"));
    QCOMPARE(picture(mine), m_png);
    QCOMPARE(picture(theirs), m_jpeg);

    // A changed company keeps the picture on its row.
    attempt = TryInMode(list, "TfrmVWYN140A", 2, mine, [&](QDialog *d) {
        type(d, "edCO", "zeta");
        type(d, "edBranch", "b1");
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT CO, Branch, Suite FROM vcSysImages"
                                             " WHERE RecID = %1").arg(mine)),
             QString("ZETA|B1|CORVANE"));
    QCOMPARE(picture(mine), m_png);
    QCOMPARE(picture(theirs), m_jpeg);
    QCOMPARE(list->Grid()->focusedValue("RecID").toInt(), mine);
}

void TestVWYN140::pictureChangedMeanwhileIsNotWrittenOver_data()
{
    QTest::addColumn<bool>("upload");   // the user uploads a picture of his own too
    QTest::newRow("name edited") << false;
    QTest::newRow("picture uploaded") << true;
}

// Another user puts another picture on the row at the moment this window saves: it is neither
// written over with the picture read nor with the one uploaded here; the window says so.
void TestVWYN140::pictureChangedMeanwhileIsNotWrittenOver()
{
    QFETCH(bool, upload);
    const int id = addRow("CORVANE", "ACME", "LOGO", m_jpeg);
    TfrmVWYN140 *list = openList();
    const QString file = writeFile("mine.png", m_png);
    QByteArray theirs = m_png;
    theirs.append("theirs");
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN140A", 2, id, [&](QDialog *d) {
        type(d, "edImageName", "Renamed");
        if (upload) {
            ModalResponder files;
            pick(files, file);
            d->findChild<crv::ui::NavBar *>("dxNavBar1")->click("dxUploadImage");
        }
        // The other user's picture, written with its bytes bound at the save.
        SetBeforeBatchHook([&, done = false](crv::sql::Connection &) mutable {
            if (done)
                return;
            done = true;
            QVERIFY(cData.CorvaneCommon.exec("UPDATE vcSysImages SET ImageData = ? WHERE"
                                             " RecID = ?", {QVariant(theirs), QVariant(id)}));
        });
    });
    SetBeforeBatchHook({});
    QVERIFY(attempt.stillOpen);
    QCOMPARE(attempt.status, crv::test::RowChangedText);
    QCOMPARE(picture(id), theirs);
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT ImageName FROM vcSysImages WHERE RecID = %1")
                                         .arg(id)),
             QString("LOGO picture"));
}

void TestVWYN140::failedInsertWritesNoPicture()
{
    const int other = addRow("RETAIL", "ACME", "LOGO", m_jpeg);
    refuse("trgNoNewImages", "BEFORE INSERT");
    TfrmVWYN140 *list = openList();
    const QString file = writeFile("logo.png", m_png);
    bool stayedOpen = false;
    OpenInMode(list, "TfrmVWYN140A", 1, 0, [&](QDialog *d) {
        type(d, "edImageCode", "LOGO");
        type(d, "edImageName", "Logo");
        type(d, "edCO", "ACME");
        ModalResponder modal;   // the file picker and the error F10 raises
        modal.expect("Error").saying("SQL Error\nimages locked").accept();
        pick(modal, file);
        QTest::keyClick(d, Qt::Key_Insert);
        QTest::keyClick(d, Qt::Key_F10);
        stayedOpen = d->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysImages").toInt(), 1);
    QCOMPARE(picture(other), m_jpeg);
}

void TestVWYN140::failedPictureWriteStaysOnTheSavedRow()
{
    refuse("trgNoPictures", "BEFORE UPDATE OF ImageData");
    TfrmVWYN140 *list = openList();
    const QString file = writeFile("logo.png", m_png);
    QString errorNo;
    bool stayedOpen = false;
    bool codeLocked = false;
    int rowsAfterFirstTry = -1;
    OpenInMode(list, "TfrmVWYN140A", 1, 0, [&](QDialog *d) {
        type(d, "edImageCode", "LOGO");
        type(d, "edImageName", "Logo");
        type(d, "edCO", "ACME");
        ModalResponder modal;   // the file picker and the error the first F10 raises
        modal.expect("TfrmCMN001")
            .saying("SQL Error on Table: vcSysImages :-\nimages locked")
            .then([&](QDialog *e) {
                errorNo = e->findChild<QLabel *>("lblErrorNo")->text();
                e->reject();
            });
        pick(modal, file);
        QTest::keyClick(d, Qt::Key_Insert);
        QTest::keyClick(d, Qt::Key_F10);
        stayedOpen = d->isVisible();
        codeLocked = edit(d, "edImageCode")->isReadOnly();
        rowsAfterFirstTry = m_env->scalar("SELECT COUNT(*) FROM vcSysImages").toInt();
        QSqlQuery(cData.CorvaneCommon.db()).exec("DROP TRIGGER trgNoPictures");
        type(d, "edImageName", "Logo again");
        QTest::keyClick(d, Qt::Key_F10);   // saves the same row, now with its picture
    });
    QCOMPARE(errorNo, QString("999999"));
    QVERIFY(stayedOpen);
    QVERIFY(codeLocked);
    QCOMPARE(rowsAfterFirstTry, 1);
    QCOMPARE(m_env->scalar("SELECT COUNT(*) FROM vcSysImages").toInt(), 1);
    const int id = m_env->scalar("SELECT RecID FROM vcSysImages").toInt();
    QCOMPARE(picture(id), m_png);
    QCOMPARE(m_env->scalar("SELECT ImageName FROM vcSysImages").toString(), QString("Logo again"));
}

void TestVWYN140::pickingLeavesThePicture_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("status");
    // Nothing to say: the message panel keeps its text.
    QTest::newRow("cancelled") << "cancel" << "System Images";
    QTest::newRow("missing file") << "missing" << "System Images";
    QTest::newRow("not a picture") << "metafile"
                                   << "Not a picture that can be shown: chart.wmf";
}

void TestVWYN140::pickingLeavesThePicture()
{
    QFETCH(QString, how);
    QFETCH(QString, status);
    const int id = addRow("CORVANE", "ACME", "LOGO", m_jpeg);
    const QString metafile = writeFile("chart.wmf", QByteArray("\xD7\xCD\xC6\x9A\0\0", 6)
                                                        + QByteArray(200, '\x01'));
    TfrmVWYN140 *list = openList();
    QByteArray held;
    QString shownStatus;
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN140A", 2, id, [&](QDialog *d) {
        ModalResponder files;
        if (how == "cancel")
            files.expect("OpenDialog").reject();
        else
            pick(files, how == "missing" ? m_images.filePath("nothing.jpg") : metafile);
        QTest::keyClick(d, Qt::Key_Insert);
        held = d->findChild<crv::ui::ImageView *>("Image1")->pictureBytes();
        shownStatus = qobject_cast<TfrmVWYN140A *>(d)->StatusText();
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(held, m_jpeg);
    QCOMPARE(shownStatus, status);
    QCOMPARE(picture(id), m_jpeg);
}

void TestVWYN140::nameWithoutExtensionTakesJpg()
{
    const int id = addRow("CORVANE", "ACME", "LOGO");
    writeFile("photo.JPG", m_jpeg);
    TfrmVWYN140 *list = openList();
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN140A", 2, id, [&](QDialog *d) {
        ModalResponder files;
        pick(files, m_images.filePath("photo"));
        QTest::keyClick(d, Qt::Key_Insert);
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(picture(id), m_jpeg);
    QCOMPARE(list->Grid()->focusedValue("Loaded").toString(), QString("Y"));
}

void TestVWYN140::clearImageStoresAnEmptyPicture()
{
    const int id = addRow("CORVANE", "ACME", "LOGO", m_jpeg);
    TfrmVWYN140 *list = openList();
    QCOMPARE(list->Grid()->focusedValue("Loaded").toString(), QString("Y"));
    QVERIFY(list->Grid()->focusedValue("RecID").toInt() == id);
    const SaveAttempt attempt = TryInMode(list, "TfrmVWYN140A", 2, id, [&](QDialog *d) {
        // Del in an edit deletes a character; elsewhere it clears the picture.
        edit(d, "edImageName")->setFocus();
        edit(d, "edImageName")->setCursorPosition(0);
        QTest::keyClick(edit(d, "edImageName"), Qt::Key_Delete);
        QVERIFY(d->findChild<crv::ui::ImageView *>("Image1")->hasPicture());
        QTest::keyClick(d, Qt::Key_Delete);
        QVERIFY(!d->findChild<crv::ui::ImageView *>("Image1")->hasPicture());
    });
    QVERIFY2(!attempt.stillOpen, qPrintable(attempt.status));
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     QString("SELECT ImageName, DATALENGTH(ImageData) FROM"
                                             " vcSysImages WHERE RecID = %1").arg(id)),
             QString("OGO picture|0"));
    QCOMPARE(m_env->scalar(QString("SELECT CASE WHEN DATALENGTH(ImageData) > 100 THEN 'Y' "
                                   "ELSE 'N' END FROM vcSysImages WHERE RecID = %1").arg(id))
                 .toString(),
             QString("N"));
}

void TestVWYN140::shortPicturesAreNotShown()
{
    const int ten = addRow("CORVANE", "ACME", "TEN", QByteArray(10, '\x01'));
    const int eleven = addRow("CORVANE", "ACME", "ELEVEN", QByteArray(11, '\x01'));
    TfrmVWYN140 *list = openList();
    bool tenHeld = true;
    QString elevenText;
    QVERIFY(!TryInMode(list, "TfrmVWYN140A", 2, ten, [&](QDialog *d) {
                 tenHeld = d->findChild<crv::ui::ImageView *>("Image1")->hasPicture();
             }).stillOpen);
    QVERIFY(!TryInMode(list, "TfrmVWYN140A", 2, eleven, [&](QDialog *d) {
                 auto *view = d->findChild<crv::ui::ImageView *>("Image1");
                 elevenText = view->hasPicture() && !view->isShown()
                                  ? view->pictureLabel()->text() : "";
             }).stillOpen);
    QVERIFY(!tenHeld);
    QCOMPARE(elevenText, crv::ui::ImageView::unreadableText());
    // Saved untouched, both keep their stored bytes.
    QCOMPARE(picture(ten), QByteArray(10, '\x01'));
    QCOMPARE(picture(eleven), QByteArray(11, '\x01'));
}

void TestVWYN140::deleteMode()
{
    const int keep = addRow("RETAIL", "ACME", "LOGO", m_jpeg);
    const int id = addRow("CORVANE", "ACME", "LOGO", m_jpeg);
    const int other = addRow("CORVANE", "ACME", "STAMP", m_png);
    TfrmVWYN140 *list = openList();
    list->Grid()->locate("RecID", id);
    ModalResponder modal;
    QString view;
    bool uploadEnabled = true;
    modal.expect("TfrmVWYN140A").then([&](QDialog *d) {
        view = ModeView(d);
        uploadEnabled = d->findChild<crv::ui::NavBar *>("dxNavBar1")->isItemEnabled(
            "dxUploadImage");
        QTest::keyClick(d, Qt::Key_F10);
    });
    QTest::keyClick(list->Grid()->view(), Qt::Key_Delete);
    QCOMPARE(view, QString(DeleteModeView));
    QVERIFY(!uploadEnabled);
    // The row chosen went; the other of its suite and its twin in another suite stay.
    QCOMPARE(crv::test::SelectedRows(&cData.CorvaneCommon,
                                     "SELECT RecID FROM vcSysImages ORDER BY RecID"),
             QString("%1\n%2").arg(keep).arg(other));
    QCOMPARE(picture(keep), m_jpeg);
    QCOMPARE(picture(other), m_png);
}

void TestVWYN140::refusedEntries_data()
{
    crv::test::AddRefusalColumns();
    const QStringList none;
    const QStringList image = {"edImageCode=SEAL", "edImageName=Seal", "edCO=ACME"};
    QTest::newRow("no image code") << 1 << "" << (image + QStringList{"edImageCode= "})
                                   << "Enter the Image Code" << "edImageCode";
    QTest::newRow("no image name") << 1 << "" << (image + QStringList{"edImageName=  "})
                                   << "Enter the Image Name" << "edImageName";
    QTest::newRow("no company") << 1 << "" << (image + QStringList{"edCO= "})
                                << "Enter the Company Code" << "edCO";
    QTest::newRow("change: no image name") << 2 << "" << QStringList{"edImageName="}
                                           << "Enter the Image Name" << "edImageName";
    QTest::newRow("change: no company") << 2 << "" << QStringList{"edCO=  "}
                                        << "Enter the Company Code" << "edCO";
    // Delete runs the same checks on the stored row (its fields are locked).
    QTest::newRow("delete: stored without a code")
        << 3 << "ImageCode = ''" << none << "Enter the Image Code" << "dxSave";
    QTest::newRow("delete: stored without a name")
        << 3 << "ImageName = ' '" << none << "Enter the Image Name" << "dxSave";
    QTest::newRow("delete: stored without a company")
        << 3 << "CO = ''" << none << "Enter the Company Code" << "dxSave";
}

// The checks of the image window, each refusing with its text, as an error, on its field;
// nothing is written.
void TestVWYN140::refusedEntries()
{
    addRow("RETAIL", "ACME", "LOGO", m_jpeg);
    const int id = addRow("CORVANE", "ACME", "LOGO", m_jpeg);
    addRow("CORVANE", "ACME", "STAMP");
    TfrmVWYN140 *list = openList();
    const QStringList faults = crv::test::RunRefusal(list, "TfrmVWYN140A", "vcSysImages", id);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN140::hostileInput_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("upper");
    QTest::newRow("image name") << "edImageName" << "ImageName" << 50 << false;
    QTest::newRow("company") << "edCO" << "CO" << 5 << true;
}

void TestVWYN140::hostileInput()
{
    QFETCH(QString, editName);
    QFETCH(QString, column);
    QFETCH(int, maxLength);
    QFETCH(bool, upper);
    addRow("CORVANE", "AAA", "LOGO", m_jpeg);
    const int id = addRow("CORVANE", "ACME", "LOGO", m_jpeg);
    addRow("RETAIL", "ACME", "LOGO", m_jpeg);
    TfrmVWYN140 *list = openList();
    crv::test::HostileTarget t;
    t.db = &cData.CorvaneCommon;
    t.table = "vcSysImages";
    t.column = column;
    t.recId = id;
    t.editName = editName;
    t.maxLength = maxLength;
    t.upperCase = upper;
    const QStringList faults = RunHostileInput(list, "TfrmVWYN140A", t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestVWYN140::roundTrip()
{
    const int other = addRow("RETAIL", "ACME", "LOGO", m_jpeg);
    const int id = addRow("CORVANE", "ACME", "LOGO", m_png, "B1");
    TfrmVWYN140 *list = openList();
    crv::test::RoundTripTarget target;
    target.table = "vcSysImages";
    target.recId = id;
    // The passes compare whole rows, pictures included; the last pass deletes the row.
    const QStringList faults = RunRoundTrip(list, "TfrmVWYN140A", target);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(m_env->scalar(QString("SELECT COUNT(*) FROM vcSysImages WHERE RecID = %1").arg(id))
                 .toInt(), 0);
    QCOMPARE(picture(other), m_jpeg);
}

void TestVWYN140::screenshots()
{
    // Pictures of the windows as a user sees them, for review: set CRV_SCREENSHOTS to a folder.
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        QSKIP("CRV_SCREENSHOTS not set");
    const int id = addRow("CORVANE", "ACME", "LOGO",
                          crv::test::PictureFile(crv::test::QuartersImage(360, 200), "JP2"));
    addRow("RETAIL", "ACME", "BANNER");
    addRow("ACCOUNTS", "BETA", "LOGO", QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(300, 1));
    TfrmVWYN140 *list = openList();
    QVERIFY(SaveScreenshot(list->Frame(), folder, "VWYN140.png"));
    const auto shoot = [&](int recId, const QString &file) {
        OpenInMode(list, "TfrmVWYN140A", 2, recId, [&](QDialog *d) {
            QVERIFY(SaveScreenshot(d, folder, file));
            QTest::keyClick(d, Qt::Key_Escape);
        });
    };
    shoot(id, "VWYN140A.png");
    shoot(id + 2, "VWYN140A-unreadable.png");
}

QTEST_MAIN(TestVWYN140)
#include "tst_vwyn140.moc"
