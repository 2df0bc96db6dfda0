#pragma once

#include <QString>

class QObject;
class QWidget;

/// The cloud server as the control row "CLOUDSVR" describes it; a screen that works on the
/// cloud control database keeps it for its lifetime.
struct TCloudServer
{
    QString sCloudConnector;    ///< DBConnector: the driver code
    QString sCloudHost;         ///< Details: the host of the cloud server
    QString sCloudUser;         ///< DBUser
    QString sCloudPswd;         ///< DBPswd (never shown or logged)
};

/// What the screens that reach the cloud control database do differently.
struct TCloudControlOptions
{
    /// The calling screen's code, the program named in every error ("VWYN190").
    QString program;
    /// The screen that uses the connection: it counts as a user until ReleaseCloudControl or
    /// until it is freed. nullptr: nobody is counted (the caller releases when done).
    QObject *owner = nullptr;
    /// Routine named in the errors of the read of the control row.
    QString routine = QStringLiteral("dxCloudUploadClick");
    /// Routine named when the cloud control database cannot be reached; empty: routine.
    QString connectRoutine;
    /// Routine named when the configuration database cannot be reached; empty: routine.
    QString configRoutine;
    /// Filter of the read, followed by the quoted "CLOUDSVR" (" WHERE [Code] = " for some).
    QString filter = QStringLiteral(" WHERE Code = ");
    /// The suite's specific query options (CursorType, FetchAll). Our data sets always fetch
    /// every row when opened, so both settings read the same row; kept for the callers' sake.
    bool queryOptions = true;
    /// Also connect the configuration database "Corvane-CONFIG" on the same server.
    bool connectConfig = false;
    /// Made visible when every connection was made ("* Connected to Cloud DB").
    QWidget *connectionLabel = nullptr;
};

/// Name of the cloud control database on the cloud server.
inline constexpr const char *CloudControlDatabase = "CorvaneControl";
/// Name of the configuration database on the cloud server.
inline constexpr const char *CloudConfigDatabase = "Corvane-CONFIG";

/// Connects gData.RemoteDB to "CorvaneControl" on the server of the control row "CLOUDSVR"
/// (any suite; the first row by RecID) and fills server from that row. False after an error
/// was shown: the row is missing or cannot be read, or a connection was not made. The
/// connection is shared by every cloud screen: it stays open while any user holds it.
bool ConnectCloudControl(const TCloudControlOptions &options, TCloudServer &server);

/// Ends a user's hold on the cloud connections; the last user out closes them (a caller
/// that connected without an owner releases with nullptr).
void ReleaseCloudControl(const QObject *owner);

/// Number of users that hold the cloud control connection.
int CloudControlUsers();
