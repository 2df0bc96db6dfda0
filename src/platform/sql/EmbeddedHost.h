#pragma once

#include <QString>

namespace crv::sql {

/// An embedded host is "sqlite:<folder>". An absolute folder is used as it stands. A relative
/// one ("sqlite:." for the same server, "sqlite:archive" for a folder below it) is relative to
/// the folder of the machine configuration's embedded server, [Common] Host, so that rows which
/// name the embedded server fit the suite's host columns for any data folder and keep working
/// when the server folder moves.

/// True for a host of the form "sqlite:<folder>" (the prefix in any case).
bool isEmbeddedHost(const QString &host);

/// Takes the base of relative embedded hosts from the machine configuration's [Common] Host:
/// its folder when it is an absolute embedded host, none otherwise.
void setEmbeddedHostBase(const QString &commonHost);
/// The folder relative embedded hosts are relative to (empty when there is none).
QString embeddedHostBase();

/// Rewrites an embedded host to "sqlite:<absolute folder>". False with error set when it is
/// relative and there is no base; any other host is left as it is.
bool resolveEmbeddedHost(QString *host, QString *error);

} // namespace crv::sql
