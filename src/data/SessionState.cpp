#include "data/SessionState.h"

QString gCommonConnector;
QString gCommonHost;
QString gCommonUser;
QString gCommonPassword;
QString gCommonDBName;
QString gCommonOnAzure;
QString gCommonSvrCat;

QString gExePath;
QString gErrorMessage;
QString gSPID;
