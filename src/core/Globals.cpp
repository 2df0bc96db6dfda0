#include "core/Globals.h"

#include "platform/os/MachineFacts.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QFileInfo>

QString gCurrentSuite;
QString gUserCode;
QString gLoginUser;
int gPeriod = 0;
QString gProgramVersion;

QString gMACAddress;
QString gComputerName;

QString gDefaultConnector;
QString gSystemFormat;
QString gLocalConnector;
QString gLocalHost;
QString gLocalUser;
QString gLocalPassword;
QString gLocalDBName;
QString gLocalStandAloneTill;
QString gLocalOnAzure;
QString gTillConnector;
QString gTillHost;
QString gTillUser;
QString gTillPassword;
QString gTillDBName;
QString gCompanyCode;
QString gBranchCode;
QString gTillAllowDBConnect;
QString gTillOnAzure;
QString gTillFixIP;
QString gTillFalcrest;
QString gScaleAttached;
QString gScalePort;
QString gScaleBaudRate;
QString gScaleDataBits;
QString gScaleStopBits;
QString gScaleParity;
QString gScaleMachine;
QString gSignPad;
QString gSignPadType;
QString gTillLoginWH;
QString gCardDeviceType;
QString gCardDeviceID;
QString gAltPrinter1;
QString gAltPrinter2;
QString gAltPrinter3;
QString gDeviceActive;
QString gDeviceIni;
QString gDeviceUseCP;
QString gDeviceCP;
QString gDeviceUseIP;
QString gDeviceIPAddr;
QString gDeviceIPPort;
QString gRevmaxActive;
QString gRevmaxURL;
QString gBDActive;
QString gBDDeviceCode;
QString gBDDeviceName;

QString gErrorComment;
QString gLogMessage;

TSlots<QString, 15> gParamS;
TSlots<qint32, 12> gParamI;
TSlots<double, 12> gParamD;
TSlots<bool, 6> gParamB;

QList<TOpenForm> gOpenForms;
int gOpenFormCount = 0;
QString gPendingFormTitle;

QStringList gWorkMemo;
QByteArray gPDFStream;
QList<TReportCriterion> gReportCriteria;

bool gRelocateRow = false;
int gRecID = 0;
int gUpgradeFunction = 0;
int gUpgradeRecID = 0;

QString gDefaultDBHost;
QString gImagePath;
QString gDocumentPath;
QString gPrinterName;

QString gCOName;
QString gCOAddress1;
QString gCOAddress2;
QString gCOAddress3;
QString gCOAddress4;
QString gCOPhone;
QString gCOFax;
QString gCOEMail;
QString gCOVATNo;
QString gCORegNo;
QString gCOWebSite;
QString gCOBankName;
QString gCOBankBranchName;
QString gCOBankBranchCode;
QString gCOAccNo;
QString gCOAccName;
QString gBranchName;
QString gBranchShortName;
QString gBranchAddress1;
QString gBranchAddress2;
QString gBranchAddress3;
QString gBranchAddress4;
QString gBranchTelephone;
QString gBranchFax;
QString gBranchEMail;
QString gBranchWebSite;
QString gBranchVATNo;
QString gBranchRegNo;
QString gBRBankName;
QString gBRBranchName;
QString gBRBranchCode;
QString gBRAccNo;
QString gBRAccName;

TSlots<QString, 6> gStatusText;
TSlots<QString, 6> gStatusKind;

QString gReportCode;
QString gReportName;
QString gRepDocNo;
QString gRepAccount;
QString gRepOutputType;
QString gRepGridOutput;
QString gRepMailMsgText;
TSlots<bool, 5> gRepUseCDS;
TSlots<QString, 5> gRepWhere;
TSlots<QString, 5> gRepOrderBy;

QString gSmtpHost;
int gSmtpPort = 0;
QString gSmtpUser;
QString gSmtpPassword;
QString gSmtpAuth;
QString gSmtpFromAddress;
QString gSmtpFromName;
bool gSmtpUseSSL = false;
bool gSmtpStartTLS = false;

QString gTempTableSQL;

#ifndef CRV_VERSION_MAJOR
#define CRV_VERSION_MAJOR 0
#endif
#ifndef CRV_VERSION_MINOR
#define CRV_VERSION_MINOR 0
#endif
#ifndef CRV_VERSION_PATCH
#define CRV_VERSION_PATCH 0
#endif

void InitGlobals()
{
    // The program folder of the suite is the writable data folder here; it must exist before
    // the working folders and the error files are made in it.
    gExePath = crv::os::programDataFolder();
    crv::os::makeOwnerOnlyFolder(gExePath);

    gMACAddress = GetMACAddress();
    gComputerName = GetComputerNameText();
    gProgramVersion = GetProgramVersion();

    gDefaultConnector = QStringLiteral("SQLOLEDB.1");
    gCommonConnector = gDefaultConnector;
    gTillConnector = gDefaultConnector;

    gRelocateRow = false;
    gLogMessage.clear();
    gDefaultDBHost.clear();
    gImagePath.clear();
    gDocumentPath.clear();

    gWorkMemo.clear();
    ClearSQL();
    gSQLBatch.setTarget(TSqlTarget::Any);
    gPDFStream.clear();
    gOpenForms.clear();
    gReportCriteria.clear();

    // One level each; a folder that cannot be made is not reported.
    const char *folders[] = {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"};
    for (const char *name : folders) {
        const QString path = gExePath + QLatin1String(name);
        if (!QFileInfo(path).isDir())
            QDir().mkdir(path);
    }
}

QString TempFolder()
{
    const QString folder = gExePath + QStringLiteral("TEMP/");
    QDir().mkpath(folder);
    return folder;
}

void ClearParamCache(const QString &kind)
{
    const bool all = kind.isEmpty();
    if (all || kind == u"S")
        gParamS.clear();
    if (all || kind == u"I")
        gParamI.clear();
    if (all || kind == u"D")
        gParamD.clear();
    if (all || kind == u"B")
        gParamB.clear();
}

QString FormatProgramVersion(int major, int minor, int release)
{
    return QString::number(major) + u'.' + QString::number(minor).rightJustified(2, u'0') + u'.'
           + QString::number(release).rightJustified(2, u'0');
}

QString GetProgramVersion()
{
    // The version is compiled in, so there is no resource to fail reading.
    return FormatProgramVersion(CRV_VERSION_MAJOR, CRV_VERSION_MINOR, CRV_VERSION_PATCH);
}

QString GetMACAddress()
{
    if (crv::os::usableAdapters(crv::os::adapters()).isEmpty())
        return QStringLiteral("MACAddress Not Found");
    return GetAdapterMAC(0);
}

QString GetAdapterMAC(quint8 adapter)
{
    const QList<crv::os::Adapter> list = crv::os::usableAdapters(crv::os::adapters());
    if (adapter >= list.size())
        return QStringLiteral("Mac NOT Found");
    return crv::os::formatMac(list.at(adapter).hardwareAddress);
}

QString GetComputerNameText()
{
    return crv::os::computerName().left(20);
}
