#include "core/StatusMessages.h"

#include "core/Globals.h"
#include "platform/ui/Modal.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QHash>
#include <QPainter>

using crv::ui::OfficeStatusBar;
using crv::ui::PanelStyle;

namespace {

const char *const kAttachedProperty = "crvStatusPanelsAttached";

// Each bar keeps the messages it was given: the shared slots hold only the latest one of any
// window, which a window behind a closed one must not paint as its own.
QByteArray messageProperty(int slot, const char *what)
{
    return QByteArrayLiteral("crvStatus") + what + QByteArray::number(slot);
}

// The message panels sit one further right when the bar starts with a button panel.
int panelOffset(const OfficeStatusBar *bar)
{
    return bar->isButtonPanel(1) ? 1 : 0;
}

struct KindLook
{
    QColor panel;
    QColor text;
    int image;
};

// Kinds compare exactly: "error" is not "Error".
const KindLook *lookOf(const QString &kind)
{
    static const QHash<QString, KindLook> looks = {
        {QStringLiteral("Msg"), {QColor(213, 255, 213), QColor(Qt::black), 29}},
        {QStringLiteral("Info"), {QColor(255, 243, 159), QColor(Qt::black), 28}},
        {QStringLiteral("Error"), {QColor(255, 0, 0), QColor(Qt::white), 72}},
        {QStringLiteral("Warn"), {QColor(255, 255, 0), QColor(Qt::black), 50}},
        {QStringLiteral("Alert"), {QColor(255, 166, 166), QColor(Qt::black), 101}},
    };
    auto it = looks.constFind(kind);
    return it == looks.constEnd() ? nullptr : &it.value();
}

} // namespace

void SetStatusMessage(const QString &kind, const QString &text, OfficeStatusBar *statusBar,
                      int panelIndex)
{
    if (!statusBar)
        return;
    const int panel = panelIndex + panelOffset(statusBar);
    statusBar->setPanelStyle(panel, PanelStyle::Html);
    if (panelIndex >= 1 && panelIndex <= 6) {
        gStatusText[panelIndex] = text;
        gStatusKind[panelIndex] = kind;
        statusBar->setProperty(messageProperty(panelIndex, "Text"), text);
        statusBar->setProperty(messageProperty(panelIndex, "Kind"), kind);
    }
    AttachStatusPanels(statusBar);
    statusBar->setPanelStyle(panel, PanelStyle::OwnerDraw);
    statusBar->update();
    crv::ui::Modal::processPendingEvents();
}

void DrawStatusPanel(OfficeStatusBar *statusBar, int panel, const QRect &rect)
{
    if (!statusBar || !statusBar->canvas())
        return;
    QPainter *canvas = statusBar->canvas();
    const int first = statusBar->isButtonPanel(1) ? 2 : 1;
    QFont font = canvas->font();
    font.setPointSize(8);
    canvas->setFont(font);
    int image = 49;

    const int slot = panel - first + 1;
    if (slot >= 1 && slot <= 6) {
        const QVariant text = statusBar->property(messageProperty(slot, "Text"));
        const QVariant kind = statusBar->property(messageProperty(slot, "Kind"));
        if (const KindLook *look = lookOf(kind.isValid() ? kind.toString() : gStatusKind[slot])) {
            canvas->setBrush(look->panel);
            canvas->setPen(look->text);
            image = look->image;
        }
        canvas->fillRect(rect, canvas->brush());
        canvas->drawText(QRect(rect.left() + 30, rect.top() + 2, qMax(0, rect.width() - 30),
                               qMax(0, rect.height() - 2)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         text.isValid() ? text.toString() : gStatusText[slot]);
    }
    const QPixmap picture = MainImage(image);
    if (!picture.isNull())
        canvas->drawPixmap(rect.left() + 6, rect.top() + 2, picture);
    // Pumping events here, inside a paint, would re-enter painting; the caller's own
    // SetStatusMessage already let pending events run.
}

void ResetStatusPanel(OfficeStatusBar *statusBar, int panelIndex)
{
    if (!statusBar)
        return;
    statusBar->setPanelStyle(panelIndex + panelOffset(statusBar), PanelStyle::Html);
}

void AttachStatusPanels(OfficeStatusBar *statusBar)
{
    if (!statusBar || statusBar->property(kAttachedProperty).toBool())
        return;
    statusBar->setProperty(kAttachedProperty, true);
    QObject::connect(statusBar, &OfficeStatusBar::drawPanel, statusBar,
                     [statusBar](QPainter *, int index, const QRect &rect) {
                         DrawStatusPanel(statusBar, index, rect);
                     });
}

QString StatusPanelMessage(OfficeStatusBar *statusBar, int panelIndex)
{
    if (!statusBar)
        return {};
    const int panel = panelIndex + panelOffset(statusBar);
    if (statusBar->panelStyle(panel) == PanelStyle::OwnerDraw && panelIndex >= 1
        && panelIndex <= 6) {
        const QVariant text = statusBar->property(messageProperty(panelIndex, "Text"));
        return text.isValid() ? text.toString() : gStatusText[panelIndex];
    }
    return statusBar->panelText(panel);
}

QColor StatusKindColor(const QString &kind)
{
    const KindLook *look = lookOf(kind);
    return look ? look->panel : QColor();
}

QColor StatusKindTextColor(const QString &kind)
{
    const KindLook *look = lookOf(kind);
    return look ? look->text : QColor();
}

int StatusKindImage(const QString &kind)
{
    const KindLook *look = lookOf(kind);
    return look ? look->image : 49;
}

QPixmap StatusPicture(const QString &file)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(file);
    if (it != cache.constEnd())
        return it.value();
    QPixmap pm(QStringLiteral(":/images/status/") + file);
    // Builds that keep the folder name in the resource path.
    if (pm.isNull())
        pm = QPixmap(QStringLiteral(":/resources/images/status/") + file);
    cache.insert(file, pm);
    return pm;
}

QPixmap MainImage(int index)
{
    return StatusPicture(QStringLiteral("main_%1.png").arg(index, 3, 10, QLatin1Char('0')));
}
