#include "core/Globals.h"
#include "core/StatusMessages.h"
#include "platform/ui/OfficeStatusBar.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using crv::ui::OfficeStatusBar;
using crv::ui::PanelStyle;

namespace {

// A bar as the screens build it: screen code, then message panels.
std::unique_ptr<OfficeStatusBar> makeBar(bool buttonFirst)
{
    auto bar = std::make_unique<OfficeStatusBar>();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->addPanel(PanelStyle::Text, 80, QStringLiteral("VWYN040"));
    if (buttonFirst)
        bar->addPanel(PanelStyle::Button, 60, QStringLiteral("Help"));
    bar->addPanel(PanelStyle::Html, 300);
    bar->addPanel(PanelStyle::Html, 300);
    bar->addPanel(PanelStyle::Html, -1);
    bar->resize(1000, 24);
    return bar;
}

// Panel rect as the painter receives it (inside the bevel), relative to the panel image.
QRect innerRect(const QImage &panel)
{
    return QRect(QPoint(0, 0), panel.size()).adjusted(1, 1, -1, -1);
}

// Text is antialiased: look for a pixel near the colour.
bool hasColour(const QImage &img, const QRect &area, const QColor &c)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (qAbs(p.red() - c.red()) + qAbs(p.green() - c.green())
                    + qAbs(p.blue() - c.blue()) < 60)
                return true;
        }
    }
    return false;
}

} // namespace

class TstStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        gStatusText.clear();
        gStatusKind.clear();
    }
    void kindsPaintTheirColoursAndImages_data();
    void kindsPaintTheirColoursAndImages();
    void buttonPanelShiftsMessagePanels();
    void resetKeepsSlotText();
    void eachBarPaintsItsOwnMessage();
    void indexOutsideSlotsStoresNothing();
    void panelGeometryAndButtons();
    void htmlPanelRendersText();
    void progressPanelFillsAndShowsItsPercentage();
};

void TstStatusBar::kindsPaintTheirColoursAndImages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("panel");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<int>("image");
    QTest::newRow("Msg") << "Msg" << QColor(213, 255, 213) << QColor(Qt::black) << 29;
    QTest::newRow("Info") << "Info" << QColor(255, 243, 159) << QColor(Qt::black) << 28;
    QTest::newRow("Error") << "Error" << QColor(255, 0, 0) << QColor(Qt::white) << 72;
    QTest::newRow("Warn") << "Warn" << QColor(255, 255, 0) << QColor(Qt::black) << 50;
    QTest::newRow("Alert") << "Alert" << QColor(255, 166, 166) << QColor(Qt::black) << 101;
    // Kinds compare exactly: lower case keeps the canvas colours and shows image 49.
    QTest::newRow("error lower case") << "error" << QColor() << QColor() << 49;
}

void TstStatusBar::kindsPaintTheirColoursAndImages()
{
    QFETCH(QString, kind);
    QFETCH(QColor, panel);
    QFETCH(QColor, text);
    QFETCH(int, image);
    auto bar = makeBar(false);
    const QColor window = bar->palette().color(QPalette::Window);
    const QColor windowText = bar->palette().color(QPalette::WindowText);
    SetStatusMessage(kind, QStringLiteral("Code is required"), bar.get(), 1);
    QCOMPARE(bar->panelStyle(1), PanelStyle::OwnerDraw);
    QCOMPARE(gStatusKind[1], kind);
    QCOMPARE(StatusPanelMessage(bar.get(), 1), QStringLiteral("Code is required"));

    const QImage img = bar->renderPanel(1);
    const QRect inner = innerRect(img);
    const QColor fill = panel.isValid() ? panel : window;
    // Far right of the panel holds no text: only the fill.
    QCOMPARE(img.pixelColor(inner.right() - 2, inner.center().y()).rgb(), fill.rgb());
    // The text is written from 30 pixels in, in the kind's text colour.
    const QRect textArea(inner.left() + 30, inner.top() + 2, 120, inner.height() - 3);
    QVERIFY(hasColour(img, textArea, text.isValid() ? text : windowText));

    // The image of the kind sits at 6, 2 inside the panel.
    QImage expected(16, 16, QImage::Format_ARGB32);
    expected.fill(fill);
    {
        QPainter p(&expected);
        p.drawPixmap(0, 0, MainImage(image));
    }
    QVERIFY(!MainImage(image).isNull());
    const QImage drawn = img.copy(inner.left() + 6, inner.top() + 2, 16, 16)
                             .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn, expected);
    QCOMPARE(StatusKindImage(kind), image);
}

void TstStatusBar::buttonPanelShiftsMessagePanels()
{
    auto bar = makeBar(true);
    SetStatusMessage(QStringLiteral("Error"), QStringLiteral("Invalid Suite"), bar.get(), 1);
    QCOMPARE(bar->panelStyle(1), PanelStyle::Button);
    QCOMPARE(bar->panelStyle(2), PanelStyle::OwnerDraw);
    QCOMPARE(gStatusText[1], QStringLiteral("Invalid Suite"));
    const QImage img = bar->renderPanel(2);
    const QRect inner = innerRect(img);
    QCOMPARE(img.pixelColor(inner.right() - 2, inner.center().y()), QColor(255, 0, 0));
    QVERIFY(hasColour(img, QRect(inner.left() + 30, inner.top() + 2, 100, inner.height() - 3),
                      QColor(Qt::white)));
    ResetStatusPanel(bar.get(), 1);
    QCOMPARE(bar->panelStyle(2), PanelStyle::Html);
    QCOMPARE(bar->panelStyle(1), PanelStyle::Button);
}

void TstStatusBar::resetKeepsSlotText()
{
    auto bar = makeBar(false);
    bar->setPanelText(2, QStringLiteral("own text"));
    SetStatusMessage(QStringLiteral("Info"), QStringLiteral("Press [F10] to Save"), bar.get(), 2);
    QCOMPARE(StatusPanelMessage(bar.get(), 2), QStringLiteral("Press [F10] to Save"));
    ResetStatusPanel(bar.get(), 2);
    QCOMPARE(bar->panelStyle(2), PanelStyle::Html);
    QCOMPARE(gStatusText[2], QStringLiteral("Press [F10] to Save"));
    QCOMPARE(StatusPanelMessage(bar.get(), 2), QStringLiteral("own text"));
    // Back to its own colours: no red/yellow fill any more.
    const QImage img = bar->renderPanel(2);
    QCOMPARE(img.pixelColor(innerRect(img).right() - 2, 5).rgb(),
             bar->palette().color(QPalette::Window).rgb());
}

void TstStatusBar::eachBarPaintsItsOwnMessage()
{
    auto a = makeBar(false);
    auto b = makeBar(false);
    SetStatusMessage(QStringLiteral("Msg"), QStringLiteral("first"), b.get(), 1);
    SetStatusMessage(QStringLiteral("Error"), QStringLiteral("second"), a.get(), 1);
    // The shared slot holds what was written last, but bar b paints its own message: another
    // window's error never shows on it.
    QCOMPARE(gStatusText[1], QStringLiteral("second"));
    QCOMPARE(gStatusKind[1], QStringLiteral("Error"));
    const QImage img = b->renderPanel(1);
    QCOMPARE(img.pixelColor(innerRect(img).right() - 2, 5), QColor(213, 255, 213));
    QCOMPARE(StatusPanelMessage(b.get(), 1), QStringLiteral("first"));
    const QImage own = a->renderPanel(1);
    QCOMPARE(own.pixelColor(innerRect(own).right() - 2, 5), QColor(255, 0, 0));
    QCOMPARE(StatusPanelMessage(a.get(), 1), QStringLiteral("second"));
}

void TstStatusBar::indexOutsideSlotsStoresNothing()
{
    auto bar = makeBar(false);
    for (int i = 0; i < 5; ++i)
        bar->addPanel(PanelStyle::Html, 40);
    SetStatusMessage(QStringLiteral("Error"), QStringLiteral("x"), bar.get(), 7);
    for (int k = 1; k <= 6; ++k)
        QVERIFY(gStatusText[k].isEmpty());
    QCOMPARE(bar->panelStyle(7), PanelStyle::OwnerDraw);
    // Not a message slot: no fill, only image 49 on the bar's own colour.
    const QImage img = bar->renderPanel(7);
    QCOMPARE(img.pixelColor(innerRect(img).right() - 2, 5).rgb(),
             bar->palette().color(QPalette::Window).rgb());
}

void TstStatusBar::panelGeometryAndButtons()
{
    OfficeStatusBar bar;
    bar.addPanel(PanelStyle::Text, 100);
    const int button = bar.addPanel(PanelStyle::Button, 50, QStringLiteral("Go"));
    bar.addPanel(PanelStyle::Html, -1);
    bar.addPanel(PanelStyle::DateTime, 150);
    bar.resize(800, 24);
    QCOMPARE(bar.panelRect(0), QRect(0, 0, 100, 24));
    QCOMPARE(bar.panelRect(2), QRect(150, 0, 500, 24));
    QCOMPARE(bar.panelRect(3), QRect(650, 0, 150, 24));
    QVERIFY(bar.panelRect(9).isNull());
    QVERIFY(bar.isButtonPanel(button));
    QVERIFY(!bar.isButtonPanel(5));
    QSignalSpy clicked(&bar, &OfficeStatusBar::buttonClicked);
    bar.show();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.panelRect(button).center());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.panelRect(0).center());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toInt(), button);
}

void TstStatusBar::htmlPanelRendersText()
{
    OfficeStatusBar bar;
    bar.addPanel(PanelStyle::Html, 200, QStringLiteral("<b>Database : </b>CORVANE"));
    bar.addPanel(PanelStyle::Html, 200, QString());
    bar.resize(400, 24);
    const QColor window = bar.palette().color(QPalette::Window);
    const QImage withText = bar.renderPanel(0);
    const QImage empty = bar.renderPanel(1);
    QVERIFY(!hasColour(empty, innerRect(empty).adjusted(2, 2, -2, -2),
                       bar.palette().color(QPalette::WindowText)));
    QVERIFY(withText != empty);
    Q_UNUSED(window)
}

void TstStatusBar::progressPanelFillsAndShowsItsPercentage()
{
    OfficeStatusBar bar;
    bar.addPanel(PanelStyle::Text, 80, "VWYN200");
    const int panel = bar.addPanel(PanelStyle::Progress, 160);
    bar.resize(240, 22);
    const QColor fill = bar.palette().color(QPalette::Highlight);
    auto filled = [&] {
        const QImage image = bar.renderPanel(panel);
        int columns = 0;
        for (int x = 0; x < image.width(); ++x)
            columns += image.pixelColor(x, image.height() / 2) == fill ? 1 : 0;
        return columns;
    };
    QCOMPARE(filled(), 0);
    bar.setPanelProgress(panel, 50);
    const int half = filled();
    QVERIFY2(half > 60 && half < 90, qPrintable(QString::number(half)));
    bar.setPanelProgress(panel, 250);                 // clamped
    QCOMPARE(bar.panelProgress(panel), 100);
    QVERIFY(filled() > 140);
    bar.setPanelProgress(panel, -5);
    QCOMPARE(bar.panelProgress(panel), 0);
    QVERIFY(!bar.panelShowPercent(panel));
    const QImage plain = bar.renderPanel(panel);
    // The percentage is written over the bar.
    bar.setPanelShowPercent(panel, true);
    QVERIFY(bar.renderPanel(panel) != plain);
}

QTEST_MAIN(TstStatusBar)
#include "tst_statusbar.moc"
