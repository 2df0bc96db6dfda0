#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

#include "data/SessionState.h"
#include "data/SqlBatch.h"

/// Fixed array of values numbered from 1 to N, as the suite's parameter and status slots are.
template <typename T, int N>
class TSlots
{
public:
    static constexpr int Count = N;
    /// Slot i (1..N); any other number is a programming error and throws std::out_of_range.
    T &operator[](int i) { return m_items.at(index(i)); }
    const T &operator[](int i) const { return m_items.at(index(i)); }
    /// Resets every slot to the value type's default (empty / 0 / false).
    void clear() { m_items.fill(T{}); }

private:
    static std::size_t index(int i)
    {
        if (i < 1 || i > N)
            throw std::out_of_range("slot number out of range");
        return std::size_t(i - 1);
    }
    std::array<T, N> m_items{};
};

/// One open screen of the open-forms list.
struct TOpenForm
{
    QString FormTitle;
    QString FormName;   ///< screen code
    int FormNumber = 0; ///< the number in the screen's hint
};

/// One line of a report's selection criteria.
struct TReportCriterion
{
    QString Criterion;
    QString Value;
};

// ---- suite, users, period, program ---------------------------------------------------------
extern QString gCurrentSuite;     ///< suite code of the lists ("CORVANE" at start)
extern QString gUserCode;         ///< "ADMIN" at start
extern QString gLoginUser;        ///< set-up account accepted by the log-in
extern int gPeriod;               ///< yyyymm of the server date at log-in
extern QString gProgramVersion;   ///< "major.mm.rr"
// gExePath is declared in data/SessionState.h (included above).

// ---- machine facts ----------------------------------------------------------------------------
extern QString gMACAddress;
extern QString gComputerName;     ///< at most 20 characters

// ---- machine configuration values ---------------------------------------------------------
extern QString gDefaultConnector; ///< "SQLOLEDB.1"
// The [Common] values (gCommon...) are declared in data/SessionState.h.
extern QString gSystemFormat;
extern QString gLocalConnector;
extern QString gLocalHost;
extern QString gLocalUser;
extern QString gLocalPassword;
extern QString gLocalDBName;
extern QString gLocalStandAloneTill;
extern QString gLocalOnAzure;
extern QString gTillConnector;
extern QString gTillHost;
extern QString gTillUser;
extern QString gTillPassword;
extern QString gTillDBName;
extern QString gCompanyCode;      ///< [Till] Company
extern QString gBranchCode;       ///< [Till] Branch
extern QString gTillAllowDBConnect;
extern QString gTillOnAzure;
extern QString gTillFixIP;
extern QString gTillFalcrest;
extern QString gScaleAttached;
extern QString gScalePort;
extern QString gScaleBaudRate;
extern QString gScaleDataBits;
extern QString gScaleStopBits;
extern QString gScaleParity;
extern QString gScaleMachine;
extern QString gSignPad;
extern QString gSignPadType;
extern QString gTillLoginWH;
extern QString gCardDeviceType;
extern QString gCardDeviceID;
extern QString gAltPrinter1;
extern QString gAltPrinter2;
extern QString gAltPrinter3;
extern QString gDeviceActive;
extern QString gDeviceIni;
extern QString gDeviceUseCP;
extern QString gDeviceCP;
extern QString gDeviceUseIP;
extern QString gDeviceIPAddr;
extern QString gDeviceIPPort;
extern QString gRevmaxActive;
extern QString gRevmaxURL;
extern QString gBDActive;
extern QString gBDDeviceCode;
extern QString gBDDeviceName;

// ---- errors and log ------------------------------------------------------------------------
// gErrorMessage is declared in data/SessionState.h.
extern QString gErrorComment;
extern QString gLogMessage;       ///< shown once by the next error dialog

// ---- parameter slots (numbered from 1) -------------------------------------------------------
extern TSlots<QString, 15> gParamS;
extern TSlots<qint32, 12> gParamI;
extern TSlots<double, 12> gParamD;
extern TSlots<bool, 6> gParamB;

// ---- open forms ------------------------------------------------------------------------------
extern QList<TOpenForm> gOpenForms;
extern int gOpenFormCount;
extern QString gPendingFormTitle;

// ---- buffers and owned lists ---------------------------------------------------------------
// gSQLBatch is declared in data/SqlBatch.h (included above).
extern QStringList gWorkMemo;     ///< hidden multi-line text buffer of the report viewer
extern QByteArray gPDFStream;     ///< memory stream of the PDF view
extern QList<TReportCriterion> gReportCriteria;

// ---- list relocation, upgrade settings -------------------------------------------------------
extern bool gRelocateRow;
extern int gRecID;
extern int gUpgradeFunction;
extern int gUpgradeRecID;

// ---- folders, printer, defaults ----------------------------------------------------------------
extern QString gDefaultDBHost;
extern QString gImagePath;
extern QString gDocumentPath;
extern QString gPrinterName;

// ---- company, branch details (never assigned by this system) ---------------------------------
extern QString gCOName;
extern QString gCOAddress1;
extern QString gCOAddress2;
extern QString gCOAddress3;
extern QString gCOAddress4;
extern QString gCOPhone;
extern QString gCOFax;
extern QString gCOEMail;
extern QString gCOVATNo;
extern QString gCORegNo;
extern QString gCOWebSite;
extern QString gCOBankName;
extern QString gCOBankBranchName;
extern QString gCOBankBranchCode;
extern QString gCOAccNo;
extern QString gCOAccName;
extern QString gBranchName;
extern QString gBranchShortName;
extern QString gBranchAddress1;
extern QString gBranchAddress2;
extern QString gBranchAddress3;
extern QString gBranchAddress4;
extern QString gBranchTelephone;
extern QString gBranchFax;
extern QString gBranchEMail;
extern QString gBranchWebSite;
extern QString gBranchVATNo;
extern QString gBranchRegNo;
extern QString gBRBankName;
extern QString gBRBranchName;
extern QString gBRBranchCode;
extern QString gBRAccNo;
extern QString gBRAccName;

// ---- status-bar slots (numbered from 1) --------------------------------------------------------
extern TSlots<QString, 6> gStatusText;
extern TSlots<QString, 6> gStatusKind;

// ---- report viewer parameters ----------------------------------------------------------------
extern QString gReportCode;
extern QString gReportName;
extern QString gRepDocNo;
extern QString gRepAccount;
extern QString gRepOutputType;    ///< "N" after ResetReportParams
extern QString gRepGridOutput;    ///< "N" after ResetReportParams
extern QString gRepMailMsgText;
extern TSlots<bool, 5> gRepUseCDS;
extern TSlots<QString, 5> gRepWhere;
extern TSlots<QString, 5> gRepOrderBy;

// ---- mail settings (filled by the caller before SendEMail) -----------------------------------
extern QString gSmtpHost;
extern int gSmtpPort;
extern QString gSmtpUser;
extern QString gSmtpPassword;
extern QString gSmtpAuth;
extern QString gSmtpFromAddress;
extern QString gSmtpFromName;
extern bool gSmtpUseSSL;
extern bool gSmtpStartTLS;

// ---- temp tables -------------------------------------------------------------------------------
extern QString gTempTableSQL;

// ---- routines ----------------------------------------------------------------------------------
/// Creates and fills the global state: paths, machine facts, defaults, buffers, working folders.
void InitGlobals();
/// The working folder of temporary files and spreadsheet exports, gExePath + "TEMP/", made
/// when missing: the suite's "Temp\" and "TEMP\" are one folder on Windows, so one here too.
QString TempFolder();
/// Empties parameter slots: "S", "I", "D", "B" one kind, "" all four, anything else nothing.
void ClearParamCache(const QString &kind = QString());
/// Program version "major.mm.rr" from the version the build sets.
QString GetProgramVersion();
/// Formats a version as major + two-digit minor + two-digit release (longer numbers kept).
QString FormatProgramVersion(int major, int minor, int release);
/// MAC address of the first network adapter, "00-1A-2B-3C-4D-5E", or a failure text.
QString GetMACAddress();
/// MAC address of adapter n (0-based, among the adapters that are up), or "Mac NOT Found".
QString GetAdapterMAC(quint8 adapter);
/// The computer name cut to its first 20 characters.
QString GetComputerNameText();
