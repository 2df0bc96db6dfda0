#include "core/MachineConfig.h"

#include "core/Globals.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/sql/EmbeddedHost.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString g_programFilesRoot;

QString windowsConfigFile(const QString &root)
{
    // "Program Files" first, then "(x86)", which wins when both exist.
    QString base;
    const QString plain = QDir(root).filePath("Program Files");
    const QString x86 = QDir(root).filePath("Program Files (x86)");
    if (QFileInfo(plain).isDir())
        base = plain;
    if (QFileInfo(x86).isDir())
        base = x86;
    if (base.isEmpty())
        return QString();
    const QString shared = base + "/Common Files/Microsoft Shared";
    if (!QFileInfo(shared).isDir())
        return QString();
    const QString folder = shared + "/MSHelp16";
    if (!QFileInfo(folder).isDir())
        return QString();
    const QString file = folder + "/MSHelp16.cnf";
    return QFileInfo(file).isFile() ? file : QString();
}

QString linuxConfigFile()
{
    const QString env = qEnvironmentVariable("CRVWYN_CONFIG");
    return env.isEmpty() ? crv::os::userConfigFolder() + "/MSHelp16.cnf" : env;
}

} // namespace

void SetProgramFilesRoot(const QString &root)
{
    g_programFilesRoot = root;
}

QString ProgramFilesRoot()
{
    return g_programFilesRoot;
}

QString MachineConfigFile()
{
    if (!g_programFilesRoot.isEmpty())
        return windowsConfigFile(g_programFilesRoot);
    const QString file = linuxConfigFile();
    return QFileInfo(file).isFile() ? file : QString();
}

QString MachineConfigFolder()
{
    if (!g_programFilesRoot.isEmpty()) {
        const QString file = windowsConfigFile(g_programFilesRoot);
        if (!file.isEmpty())
            return QFileInfo(file).absolutePath();
        return QDir(g_programFilesRoot)
            .filePath("Program Files/Common Files/Microsoft Shared/MSHelp16");
    }
    return QFileInfo(linuxConfigFile()).absolutePath();
}

bool ReadMachineConfig(QString *error)
{
    const QString file = MachineConfigFile();
    if (file.isEmpty())
        return false;
    crv::os::IniFile ini;
    if (!ini.load(file, error))
        return false;

    auto read = [&ini](const char *section, const char *key, const char *def = "") {
        return ini.value(QLatin1String(section), QLatin1String(key), QLatin1String(def));
    };

    gSystemFormat = read("System", "Format", "A");

    gCommonConnector = read("Common", "Connector");
    gCommonHost = read("Common", "Host");
    crv::sql::setEmbeddedHostBase(gCommonHost); // where "sqlite:." and the like lead
    gCommonUser = read("Common", "User");
    gCommonPassword = read("Common", "Pswd");
    gCommonDBName = read("Common", "DBName");
    gCommonOnAzure = read("Common", "OnAzure", "N");
    gCommonSvrCat = read("Common", "SvrCat");

    gLocalConnector = read("Local", "Connector");
    gLocalHost = read("Local", "Host");
    gLocalUser = read("Local", "User");
    gLocalPassword = read("Local", "Pswd");
    gLocalDBName = read("Local", "DBName");
    gLocalStandAloneTill = read("Local", "StandAloneTill", "Y");
    gLocalOnAzure = read("Local", "OnAzure", "N");

    gTillConnector = read("Till", "Connector");
    gTillHost = read("Till", "Host");
    gTillUser = read("Till", "User");
    gTillPassword = read("Till", "Pswd");
    gTillDBName = read("Till", "DBName");
    gCompanyCode = read("Till", "Company");
    gBranchCode = read("Till", "Branch");
    gTillAllowDBConnect = read("Till", "AllowDBConnect", "N");
    gTillOnAzure = read("Till", "OnAzure", "N");
    gTillFixIP = read("Till", "FixIP", "N");
    gTillFalcrest = read("Till", "Falcrest");
    gScaleAttached = read("Till", "ScaleAttached", "N");
    gScalePort = read("Till", "ScalePort");
    gScaleBaudRate = read("Till", "ScaleBaudRate", "9600");
    gScaleDataBits = read("Till", "ScaleDataBits", "8");
    gScaleStopBits = read("Till", "ScaleStopBits", "1");
    gScaleParity = read("Till", "ScaleParity", "None");
    gScaleMachine = read("Till", "ScaleMachine", "Others");
    gSignPad = read("Till", "SignPad", "N");
    gSignPadType = read("Till", "SignPadType");
    gTillLoginWH = read("Till", "TillLoginWH");
    gCardDeviceType = read("Till", "CardDeviceType", "M");
    gCardDeviceID = read("Till", "CardDeviceID");
    gAltPrinter1 = read("Till", "AltPrinter1");
    gAltPrinter2 = read("Till", "AltPrinter2");
    gAltPrinter3 = read("Till", "AltPrinter3");

    gDeviceActive = read("HelpDevice", "DeviceActive", "N");
    gDeviceIni = read("HelpDevice", "DeviceIni");
    gDeviceUseCP = read("HelpDevice", "DeviceUseCP");
    gDeviceCP = read("HelpDevice", "DeviceCP");
    gDeviceUseIP = read("HelpDevice", "DeviceUseIP");
    gDeviceIPAddr = read("HelpDevice", "DeviceIPAddr");
    gDeviceIPPort = read("HelpDevice", "DeviceIPPort");
    gRevmaxActive = read("HelpDevice", "RevmaxActive", "N");
    gRevmaxURL = read("HelpDevice", "RevmaxURL");
    // The key name ends in a blank; names are matched trimmed, as Windows does.
    gBDActive = read("HelpDevice", "BDActive ", "N");
    gBDDeviceCode = read("HelpDevice", "BDDeviceCode");
    gBDDeviceName = read("HelpDevice", "BDDeviceName");

    if (gCommonConnector.trimmed().isEmpty())
        gCommonConnector = gDefaultConnector;
    return true;
}
