// Safe file-name parts, working folders, suite file names and the shell seam.

#include "core/FileNames.h"
#include "core/Globals.h"
#include "platform/os/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs the file-name functions against a temporary tree in which "prog" stands for the program
// folder and "drive" for the root of the suite's drive. The tree is built before each test and
// removed after it, so folders made by one test cannot affect the next.
class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void safePart_data();
    void safePart();
    void workingFolderFindsAnyCase();
    void workingFolderIsMadeWhenMissing();
    void suiteFileNames_data();
    void suiteFileNames();
    void shellRecorder();

private:
    // One object serves all tests. cleanup deletes the folder itself, and mkpath in init creates
    // it again under the same path.
    QTemporaryDir m_dir;
    QString m_savedExePath;
    QByteArray m_savedDrive;
};

void TestFileNames::init()
{
    QVERIFY(m_dir.isValid());
    m_savedExePath = gExePath;
    m_savedDrive = qgetenv("CORVANE_DRIVE");
    QVERIFY(QDir().mkpath(m_dir.filePath("prog")));
    QVERIFY(QDir().mkpath(m_dir.filePath("drive")));
    // The closing slash is needed because folder names are appended directly, as in gExePath +
    // "TEMP".
    gExePath = m_dir.filePath("prog") + "/";
    qputenv("CORVANE_DRIVE", m_dir.filePath("drive").toUtf8());
}

void TestFileNames::cleanup()
{
    gExePath = m_savedExePath;
    // An empty saved value is taken to mean that the variable was not set, so it is removed rather
    // than set to an empty text.
    if (m_savedDrive.isEmpty())
        qunsetenv("CORVANE_DRIVE");
    else
        qputenv("CORVANE_DRIVE", m_savedDrive);
    QDir(m_dir.path()).removeRecursively();
}

void TestFileNames::safePart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "WYN290A" << "WYN290A";
    QTest::newRow("blanks inside stay") << "Stock list 2" << "Stock list 2";
    QTest::newRow("one dot stays") << "v1.2" << "v1.2";
    QTest::newRow("slash") << "a/b" << "a_b";
    // The colon and the backslash are replaced one by one, which gives two underscores.
    QTest::newRow("backslash and drive") << "C:\\x" << "C__x";
    // Each pair of dots becomes one underscore and so does each slash: two pairs and two slashes
    // give the four in front of "etc".
    QTest::newRow("climbing") << "../../etc/passwd" << "____etc_passwd";
    QTest::newRow("dots only") << ".." << "_";
    // A single dot at the start or end is dropped, not replaced, unlike the dot inside "v1.2",
    // which stays.
    QTest::newRow("leading dot") << ".hidden" << "hidden";
    QTest::newRow("trailing dot and blank") << "name. " << "name";
    // The null character is appended separately because a string literal would end at it. It is
    // replaced like the line feed and the tab.
    QTest::newRow("control characters") << QString("a\nb\tc") + QChar(0) << "a_b_c_";
    QTest::newRow("windows specials") << "a<b>c\"d|e?f*g" << "a_b_c_d_e_f_g";
    // The result is never empty for empty or blank input, so it can still be used as part of a
    // name.
    QTest::newRow("empty") << "" << "_";
    QTest::newRow("blank") << "   " << "_";
    const QString accented = QString::fromUtf8("R\u00e9sum\u00e9");
    QTest::newRow("unicode kept") << accented << accented;
}

void TestFileNames::safePart()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(SafeFileNamePart(text), safe);
}

void TestFileNames::workingFolderFindsAnyCase()
{
    QVERIFY(QDir().mkpath(gExePath + "TEMP"));
    const QString folder = WorkingFolder("Temp");
    QCOMPARE(folder, gExePath + "TEMP/");
    // This shows that the existing folder was used and no second one was made. It needs a file
    // system that tells upper and lower case apart.
    QVERIFY(!QFileInfo::exists(gExePath + "Temp"));
    // A folder made by hand in another case is found too.
    QVERIFY(QDir().mkpath(gExePath + "pdf"));
    QCOMPARE(WorkingFolder("PDF"), gExePath + "pdf/");
}

void TestFileNames::workingFolderIsMadeWhenMissing()
{
    // Some names have a fixed spelling when the folder is created: "temp" becomes TEMP and
    // "upgrades" becomes Upgrades. "Other" is created as it was asked for.
    QCOMPARE(WorkingFolder("temp"), gExePath + "TEMP/");
    QVERIFY(QFileInfo(gExePath + "TEMP").isDir());
    QCOMPARE(WorkingFolder("upgrades"), gExePath + "Upgrades/");
    QCOMPARE(WorkingFolder("Other"), gExePath + "Other/");
    QVERIFY(QFileInfo(gExePath + "Other").isDir());
}

void TestFileNames::suiteFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("under");  // "drive" or "prog"
    QTest::addColumn<QString>("found");
    // The drive letter is dropped and the rest is searched below CORVANE_DRIVE. Each part matches
    // in any case, and the result carries the spelling found on disk.
    QTest::newRow("drive letter") << "C:\\Corvane\\Reports\\STOCK.XML" << "drive"
                                  << "Corvane/reports/Stock.xml";
    QTest::newRow("root of the drive") << "\\corvane\\REPORTS\\stock.xml" << "drive"
                                       << "Corvane/reports/Stock.xml";
    // A name without a drive or leading separator is searched below gExePath instead.
    QTest::newRow("relative") << "Reports\\list.JSON" << "prog" << "reports/List.json";
    // Corvane exists but Missing does not, so the path is still returned, with the missing parts
    // spelled as given. D: leads to the same folder as C: does.
    QTest::newRow("missing keeps the spelling") << "D:\\Corvane\\Missing\\A.xml" << "drive"
                                                << "Corvane/Missing/A.xml";
}

void TestFileNames::suiteFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, under);
    QFETCH(QString, found);
    QVERIFY(QDir().mkpath(m_dir.filePath("drive/Corvane/reports")));
    QVERIFY(QDir().mkpath(m_dir.filePath("prog/reports")));
    for (const QString &file : {m_dir.filePath("drive/Corvane/reports/Stock.xml"),
                                m_dir.filePath("prog/reports/List.json")}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(LocateSuiteFile(name), QDir::cleanPath(m_dir.filePath(under + "/" + found)));
    // A full path to an existing file comes back as it is and is not placed below the drive folder
    // a second time.
    const QString absolute = m_dir.filePath("drive/Corvane/reports/Stock.xml");
    QCOMPARE(LocateSuiteFile(absolute), absolute);
    QCOMPARE(LocateSuiteFile("  "), QString());
}

void TestFileNames::shellRecorder()
{
    {
        // The argument is the answer the shell calls get while this recorder is active. Calls that
        // return false are recorded all the same.
        crv::os::ShellRecorder recorder(false);
        QVERIFY(!crv::os::shellOpenFile("/x/a.pdf"));
        QVERIFY(!crv::os::shellOpenFolder("/x"));
        QVERIFY(!crv::os::shellShowInFolder("/x/a.pdf"));
        QCOMPARE(recorder.calls().size(), 3);
        QCOMPARE(recorder.calls().at(0).action, crv::os::ShellAction::OpenFile);
        QCOMPARE(recorder.calls().at(1).action, crv::os::ShellAction::OpenFolder);
        QCOMPARE(recorder.calls().at(2).action, crv::os::ShellAction::ShowInFolder);
        QCOMPARE(recorder.calls().at(2).path, QString("/x/a.pdf"));
        {
            // A nested recorder takes over until its scope ends and by default answers true. The
            // call for "/y" lands here and not in the outer list.
            crv::os::ShellRecorder inner;
            QVERIFY(crv::os::shellOpenFile("/y"));
            QCOMPARE(inner.calls().size(), 1);
        }
        // The outer recorder is back.
        crv::os::shellOpenFile("/z");
        // Three calls from before the inner scope plus the one for "/z" make four.
        QCOMPARE(recorder.calls().size(), 4);
    }
    // Without a handler an empty path is refused before the desktop is asked.
    QVERIFY(!crv::os::shellOpenFile(""));
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
