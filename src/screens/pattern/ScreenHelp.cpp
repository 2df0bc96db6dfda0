#include "screens/pattern/ScreenHelp.h"

#include "core/Dialogs.h"
#include "platform/ui/Modal.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The help files of the contexts, in the program's resources.
struct HelpFile
{
    int context;
    const char *file;
};
constexpr HelpFile helpFiles[] = {
    {90000, ":/help/vwyn090.md"},   // the services
};

} // namespace

QString HelpText(int helpContext)
{
    for (const HelpFile &help : helpFiles) {
        if (help.context != helpContext)
            continue;
        QFile file(QString::fromLatin1(help.file));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    return {};
}

bool ShowHelpContext(int helpContext, QWidget *parent)
{
    const QString text = HelpText(helpContext);
    if (text.isEmpty()) {
        ShowSystemMessage(QStringLiteral("No help is available for this screen"));
        return false;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmHelp"));
    dialog.setWindowTitle(QStringLiteral("Help"));
    auto *v = new QVBoxLayout(&dialog);
    auto *browser = new QTextBrowser(&dialog);
    browser->setObjectName(QStringLiteral("memHelp"));
    browser->setOpenLinks(false);
    browser->setMarkdown(text);
    v->addWidget(browser);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    v->addWidget(buttons);
    dialog.resize(640, 520);
    crv::ui::Modal::exec(&dialog);
    return true;
}
