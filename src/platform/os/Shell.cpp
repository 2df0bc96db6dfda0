#include "platform/os/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace crv::os {

namespace {

ShellHandler &handler()
{
    static ShellHandler h;
    return h;
}

bool dispatch(ShellAction action, const QString &path)
{
    if (handler())
        return handler()({action, path});
    if (path.trimmed().isEmpty())
        return false;
    QString target = path;
    if (action == ShellAction::ShowInFolder)
        target = QFileInfo(path).absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

} // namespace

bool shellOpenFile(const QString &path)
{
    return dispatch(ShellAction::OpenFile, path);
}

bool shellOpenFolder(const QString &folder)
{
    return dispatch(ShellAction::OpenFolder, folder);
}

bool shellShowInFolder(const QString &file)
{
    return dispatch(ShellAction::ShowInFolder, file);
}

ShellHandler setShellHandler(ShellHandler next)
{
    ShellHandler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}

ShellRecorder::ShellRecorder(bool answer)
{
    m_previous = setShellHandler([this, answer](const ShellCall &call) {
        m_calls.append(call);
        return answer;
    });
}

ShellRecorder::~ShellRecorder()
{
    setShellHandler(std::move(m_previous));
}

} // namespace crv::os
