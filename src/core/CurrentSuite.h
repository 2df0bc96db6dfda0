#pragma once

#include <QObject>
#include <QString>

/// Tells every window that shows the current suite (the main window's suite box, the lists'
/// suite combos) when gCurrentSuite changes, so that all of them name the same suite.
class TCurrentSuite : public QObject
{
    Q_OBJECT

public:
    static TCurrentSuite *Instance();

signals:
    /// gCurrentSuite is now suite (also when it was chosen again).
    void changed(const QString &suite);

private:
    TCurrentSuite() = default;
};

/// Makes suite the current suite (gCurrentSuite) and tells every window that shows it.
void SetCurrentSuite(const QString &suite);
