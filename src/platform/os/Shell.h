#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace crv::os {

/// What the desktop shell is asked to do.
enum class ShellAction {
    OpenFile,     ///< open a file with the application the desktop has for it
    OpenFolder,   ///< open a folder in the file manager
    ShowInFolder, ///< show a file in its folder (the folder is opened; no portable selection)
};

/// One request to the shell.
struct ShellCall
{
    ShellAction action = ShellAction::OpenFile;
    QString path;
};

/// Opens a file with its desktop application; false when the desktop refused.
bool shellOpenFile(const QString &path);
/// Opens a folder in the desktop's file manager; false when the desktop refused.
bool shellOpenFolder(const QString &folder);
/// Shows a file in its folder. The desktops of Linux have no common way of selecting the file,
/// so the folder that holds it is opened.
bool shellShowInFolder(const QString &file);

/// Test seam: while a handler is installed every shell request goes to it instead of the
/// desktop, and its answer is returned. Returns the handler that was installed before.
using ShellHandler = std::function<bool(const ShellCall &call)>;
ShellHandler setShellHandler(ShellHandler handler);

/// Records every shell request while it lives (tests), answering each with `answer`.
class ShellRecorder
{
public:
    explicit ShellRecorder(bool answer = true);
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder &) = delete;
    ShellRecorder &operator=(const ShellRecorder &) = delete;

    const QList<ShellCall> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<ShellCall> m_calls;
    ShellHandler m_previous;
};

} // namespace crv::os
