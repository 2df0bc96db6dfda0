#pragma once

#include "AppDriver.h"
#include "HostileInput.h"
#include "RoundTrip.h"
#include "StoredRows.h"
#include "TestEnvironment.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QLineEdit;
class TListScreen;

namespace crv::test {

/// Base of the screen tests: a fresh environment and main-window driver for each test
/// function, and the ways a user fills and saves a window.
///
///     void TestVWYN040::init()
///     {
///         QVERIFY2(StartEnvironment({SuiteRow("CORVANE", "Corvane Suite")}),
///                  qPrintable(StartError()));
///         ShowMainWindow();
///     }
///     void TestVWYN040::cleanup() { Stop(); }
class ScreenTest : public QObject
{
public:
    /// What a maintenance window shows after a save was tried.
    struct SaveAttempt
    {
        bool opened = false;    ///< the window opened and F10 was pressed on it
        bool stillOpen = false;
        QString status;     ///< text of the message panel
        QString kind;       ///< its kind ("Error", "Info", ...) when a message is shown
        QString focused;    ///< component name of the field with the focus
    };

    /// The view of a maintenance window in delete mode (see ModeView).
    static constexpr const char *DeleteModeView = "panel disabled|DELETE|Press [F10] to Delete";

    /// INSERT of a suite row (active), for the set-up statements.
    static QString SuiteRow(const QString &suite, const QString &name);
    /// INSERT of a connection driver row, for the set-up statements.
    static QString DriverRow(const QString &driver, const QString &description);

protected:
    /// A new environment with the set-up statements run, gCurrentSuite set and gLoginUser set
    /// when one is given; false with StartError() when a step failed.
    bool StartEnvironment(const QStringList &setup, const QString &suite = "CORVANE",
                          const QString &loginUser = QString());
    QString StartError() const { return m_startError; }
    /// After StartEnvironment: the cloud control and configuration databases, the CLOUDSVR
    /// control row of the current suite pointing at the cloud control database (as the
    /// release notes and auto-reports find it), and a connection of the test's own to it in
    /// cloud; false with StartError() when a step failed.
    bool StartCloudControl(std::unique_ptr<crv::sql::Connection> &cloud);
    /// Shows the main window through a new driver (the start-up sequence does not run).
    void ShowMainWindow();
    /// Closes every screen and the main window, then undoes the environment.
    void Stop();

    /// The line edit behind a component name.
    static QLineEdit *edit(QWidget *window, const QString &name);
    /// Types (or pastes) a value into the edit behind a component name, replacing its text.
    static void type(QWidget *window, const QString &name, const QString &text);
    /// Chooses a code in a lookup combo as a user does (the combo reports it activated).
    static void choose(QWidget *window, const QString &comboName, const QString &code);
    /// Component name of the field that has the focus: the focus widget or its nearest
    /// named parent (inner widgets such as a spin box's line edit skipped); empty when none.
    static QString FocusedField(QWidget *window);
    /// Presses F10 on a maintenance window and reads what it shows afterwards.
    static SaveAttempt PressSave(QDialog *maint);
    /// The one way a test opens a list's maintenance window (maintClass) in a mode, as a user
    /// does: 1 Add; 2 Update and 3 Delete on the row recId, located in the list first (a row
    /// not listed fails the test and nothing opens). act runs while the window is on screen. beforeAdd: a dialog that Add shows before the window (a choice it asks for),
    /// left with Esc.
    static void OpenInMode(TListScreen *list, const QString &maintClass, int mode, int recId,
                           const std::function<void(QDialog *)> &act,
                           const QString &beforeAdd = QString());
    /// The one way a test tries a save: OpenInMode, fill, F10 (PressSave), then Esc when the
    /// window stayed open; what the window showed after F10 (opened false when it never
    /// opened).
    static SaveAttempt TryInMode(TListScreen *list, const QString &maintClass, int mode,
                                 int recId, const std::function<void(QDialog *)> &fill,
                                 const QString &beforeAdd = QString());
    /// The rows a SELECT gives on the common database, as crv::test::SelectedRows gives them.
    static StoredRows SelectedRows(const QString &select);
    /// The RecID of the first row of a list whose column shows key; 0 when none is listed.
    static int ListedRecId(TListScreen *list, const QString &column, const QString &key);
    /// "panel enabled|<caption of Save>|<message>" of a maintenance window ("panel
    /// disabled|..." when its fields are locked).
    static QString ModeView(QDialog *maint);

    /// Adds the columns of a hostile-input table to a _data() function: editName (QString),
    /// column (QString), maxLength (int), upper (bool).
    static void AddHostileColumns();
    /// The target of the current row of such a table: that edit and column of a row of a
    /// table of the common database (openScreen left to the caller).
    static HostileTarget HostileRow(const QString &table, int recId);
    /// Runs the hostile-input table through a list screen: for each value the list's
    /// maintenance window (maintClass) opens in change mode on target.recId.
    static QStringList RunHostileInput(TListScreen *list, const QString &maintClass,
                                       HostileTarget target);

    /// Runs the round-trip check (RoundTrip.h) through a list screen: the list's maintenance
    /// window (maintClass) opens in change mode on target.recId each time; target.db is the
    /// common database unless given; beforeAdd as in OpenInMode.
    static QStringList RunRoundTrip(TListScreen *list, const QString &maintClass,
                                    RoundTripTarget target, const QString &beforeAdd = QString());

    /// Folder for pictures of the windows for review: CRV_SCREENSHOTS, else
    /// CRV_SCREENSHOT_DIR (made when missing); empty when neither is set.
    static QString ScreenshotFolder();
    /// Saves a picture of a window as folder/file; false when it could not be written.
    static bool SaveScreenshot(QWidget *window, const QString &folder, const QString &file);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<AppDriver> m_app;

private:
    QString m_startError;
};

} // namespace crv::test
