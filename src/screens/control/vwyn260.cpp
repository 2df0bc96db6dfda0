#include "screens/control/vwyn260.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/RadioGroup.h"

#include <QFrame>
#include <QRadioButton>
#include <QVBoxLayout>

using crv::sql::SqlQuote;
using crv::sql::SqlQuoteN;
using Kind = TFieldDef::Kind;

namespace {

const QString LocalKeyType = QStringLiteral("DOWNLOAD-LOCAL");
const QStringList FolderFields = {QStringLiteral("edTargetFolder"),
                                  QStringLiteral("edMainExeFolder"),
                                  QStringLiteral("edDBUpgradeFolder"),
                                  QStringLiteral("edServicesFolder")};

bool IsUploadKey(const QString &keyType)
{
    return keyType.trimmed().startsWith(QLatin1String("UPLOAD-"), Qt::CaseInsensitive);
}

} // namespace

// ---- TfrmVWYN260 -------------------------------------------------------------------------------

TListSpec TfrmVWYN260::MakeSpec()
{
    QList<crv::ui::GridColumn> columns = PlainGridColumns(
        {{"Suite", "Suite"}, {"KeyType", "Connection Key"}, {"Host", "Host"}});
    columns[1].visible = false;
    columns[2].width = 160;
    columns[3].width = 380;
    TListSpec s = PlainListSpec(QStringLiteral("VWYN260"),
                                QStringLiteral("Corvane Cloud Upgrade Settings"),
                                QStringLiteral("vcUpgrade_Settings"),
                                QStringLiteral(" ORDER BY KeyType "), columns);
    s.size = QSize(720, 420);
    s.busyCursor = true;
    s.relocation = TRelocate::None;
    return s;
}

TfrmVWYN260::TfrmVWYN260(QWidget *parent)
    : TPlainListScreen(MakeSpec(), QStringLiteral("Corvane Cloud Upgrade Settings"), parent)
{
}

TMaintScreen *TfrmVWYN260::CreateMaintenance()
{
    return new TfrmVWYN260A;
}

// ---- TfrmVWYN260A ------------------------------------------------------------------------------

TMaintSpec TfrmVWYN260A::MakeSpec()
{
    TMaintSpec s = PlainMaintSpec(QStringLiteral("VWYN260A"),
                                  QStringLiteral("Corvane Cloud Upgrade Settings"),
                                  QStringLiteral("vcUpgrade_Settings"));
    s.validateOnDelete = false;
    s.labelWidth = 130;
    s.secretFields = {QStringLiteral("edPswd")};
    s.fields = {
        {"edHost", "Host / URL Address", Kind::Text, 200, "", "[Host]", {}, false, {}, 420},
        {"edUser", "User", Kind::Text, 50, "", "[User]"},
        {"edPswd", "Password", Kind::Password, 200, "", "[Pswd]", {}, false, {}, 300},
        // Bounded by its own rule ("Enter a Port No. from 0 to 65535").
        TFieldDef{"edPort", "Port No.", Kind::Digits, 50, "0", "[Port]", {}, false, {}, 90}
            .Max(TFieldDef::OwnBound),
        TFieldDef{"grpKeyType", "Connection Key", Kind::Radio, 0, "", "[KeyType]"}.Items(
            {{"DOWNLOAD-CLOUD", "Download Upgrade from Corvane Cloud", "rbCloudLive"},
             {"DOWNLOAD-LOCAL", "Local Server Upgrade to Workstations", "rbLOCAL"},
             {"DOWNLOAD-FNB", "Download FNB Statements from Cloud", "rbFNBDownload"},
             {"UPLOAD-TEST", "Cloud Upload - Pre-Release", "rbUploadTEST"},
             {"UPLOAD-LIVE", "Cloud Upload - LIVE", "rbUploadLIVE"}}),
        {"edTargetFolder", "Target Folder", Kind::Text, 50, "", "[TargetFolder]"},
        {"edMainExeFolder", "Main EXE Folder", Kind::Text, 50, "", "[MainExeFolder]"},
        {"edDBUpgradeFolder", "DB Upgrade Folder", Kind::Text, 50, "", "[DBUpgradeFolder]"},
        {"edServicesFolder", "Services Folder", Kind::Text, 50, "", "[ServicesFolder]"},
    };
    // The key type is never changed, whichever radio is chosen.
    s.updateColumns = {"[Host]", "[User]", "[Pswd]", "[Port]", "[TargetFolder]",
                       "[MainExeFolder]", "[DBUpgradeFolder]", "[ServicesFolder]"};
    s.changeFocus = QStringLiteral("edHost");
    return s;
}

TfrmVWYN260A::TfrmVWYN260A(QWidget *parent)
    : TPlainMaintScreen(MakeSpec(), QStringLiteral("Corvane Cloud Upgrade Settings"), {}, parent)
{
    // The five key types one under the other.
    if (auto *group = qobject_cast<crv::ui::RadioGroup *>(Field(QStringLiteral("grpKeyType")))) {
        delete group->layout();
        auto *column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        for (QRadioButton *button : group->buttons())
            column->addWidget(button);
        connect(group, &crv::ui::RadioGroup::valueChosen, this,
                [this](const QString &value) { SetFolders(value); });
    }

    AddRule(QStringLiteral("grpKeyType"), QStringLiteral("Enter the Key Type"),
            [this] { return sKeyType.trimmed().isEmpty(); });
    // A port the column and the protocols cannot hold (the edit takes 50 digits): a check of
    // what is typed, so a stored port left alone is saved as it is.
    AddEntryRule(QStringLiteral("edPort"), QStringLiteral("Enter a Port No. from 0 to 65535"),
            [this] { return !PortFromText(Text(QStringLiteral("edPort")), nullptr); });
    AddDuplicateCheck(QStringLiteral("grpKeyType"), [this] {
        return QStringLiteral("SELECT RecID FROM vcUpgrade_Settings WITH (NOLOCK)")
               + QStringLiteral(" WHERE KeyType = ") + SqlQuoteN(sKeyType);
    }, QStringLiteral("vcUpgrade_Settings"),
                      [] { return QStringLiteral("Duplicate Key Type Selected"); });
}

void TfrmVWYN260A::FormShow()
{
    // The upload key types are the privileged user's.
    const bool privileged = gSettings.IsPrivileged(gLoginUser);
    for (const char *name : {"rbUploadTEST", "rbUploadLIVE"}) {
        if (auto *button = findChild<QRadioButton *>(QLatin1String(name)))
            button->setVisible(privileged);
    }
    TPlainMaintScreen::FormShow();
    SetFolders(Text(QStringLiteral("grpKeyType")));
    // A change keeps the key type: its buttons show it locked.
    if (xFunction == 2)
        Field(QStringLiteral("grpKeyType"))->setEnabled(false);
    m_locked = xFunction != 1 && !privileged && IsUploadKey(sKeyType);
    if (m_locked) {
        pnlMain->setEnabled(false);
        if (xFunction == 2)
            dxNavBar1->setItemEnabled(QStringLiteral("dxSave"), false);
        ShowStatus(QStringLiteral("Error"), LockedText());
    }
}

QString TfrmVWYN260A::LockedText() const
{
    return sKeyType.trimmed() + QStringLiteral(" settings are kept by the privileged user only");
}

bool TfrmVWYN260A::ExtractData()
{
    const bool ok = TPlainMaintScreen::ExtractData();
    if (ok)
        sKeyType = Text(QStringLiteral("grpKeyType"));
    return ok;
}

void TfrmVWYN260A::SetFolders(const QString &keyType)
{
    // The values stay and are saved either way.
    const bool enabled = keyType != LocalKeyType;
    for (const QString &name : FolderFields) {
        if (QWidget *field = Field(name))
            field->setEnabled(enabled);
    }
}

void TfrmVWYN260A::dxSaveClick()
{
    if (m_locked) {
        ShowStatus(QStringLiteral("Error"), LockedText());
        return;
    }
    TPlainMaintScreen::dxSaveClick();
}

void TfrmVWYN260A::BeforeValidate()
{
    // The chosen radio's type; with none chosen the value kept (empty on add).
    const QString chosen = Text(QStringLiteral("grpKeyType"));
    if (!chosen.isEmpty())
        sKeyType = chosen;
}

QString TfrmVWYN260A::ColumnLiteral(const QString &column) const
{
    if (column == QLatin1String("KeyType"))
        return SqlQuoteN(sKeyType);
    if (column == QLatin1String("Port") && !Untouched(QStringLiteral("edPort"))) {
        int port = 0;
        PortFromText(Text(QStringLiteral("edPort")), &port);
        return SqlQuote(QString::number(port));
    }
    return TPlainMaintScreen::ColumnLiteral(column);
}
