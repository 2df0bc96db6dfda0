#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;
class QTimer;

namespace crv::ui {

/// How one panel of an OfficeStatusBar shows itself.
enum class PanelStyle {
    Text,      ///< plain text
    Html,      ///< rich text (a plain text shows as itself)
    Image,     ///< a picture, then the text beside it
    Button,    ///< a flat push button showing the text/picture; emits buttonClicked
    DateTime,  ///< the local date and time, refreshed every second (format settable)
    OwnerDraw, ///< painted by whoever handles drawPanel
    Progress   ///< a progress bar (0..100), with its percentage when asked
};

/// The panelled status bar every screen has: panels side by side from the left, each with a
/// width (a width of -1 takes the room left over), a style and a text.
class OfficeStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit OfficeStatusBar(QWidget *parent = nullptr);

    /// Appends a panel; returns its index (from 0).
    int addPanel(PanelStyle style = PanelStyle::Text, int width = 100,
                 const QString &text = QString());
    /// Removes every panel.
    void clearPanels();
    int panelCount() const { return int(m_panels.size()); }

    PanelStyle panelStyle(int index) const;
    /// Changes a panel's style and repaints it (OwnerDraw makes drawPanel paint it).
    void setPanelStyle(int index, PanelStyle style);
    /// True when the panel exists and is a button panel.
    bool isButtonPanel(int index) const;

    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    int panelWidth(int index) const;
    void setPanelWidth(int index, int width);
    QPixmap panelImage(int index) const;
    void setPanelImage(int index, const QPixmap &image);
    /// Date/time panel format (QDateTime::toString); default "yyyy/MM/dd  hh:mm:ss".
    void setPanelDateTimeFormat(int index, const QString &format);
    QString panelDateTimeFormat(int index) const;

    /// Position of a progress panel (clamped to 0..100); repaints it.
    void setPanelProgress(int index, int position);
    int panelProgress(int index) const;
    /// Whether a progress panel writes its percentage over the bar.
    void setPanelShowPercent(int index, bool show);
    bool panelShowPercent(int index) const;

    /// The rectangle of a panel inside the bar (empty for an unknown index).
    QRect panelRect(int index) const;
    /// Index of the panel at a point, -1 when none.
    int panelAt(const QPoint &pos) const;

    /// The painter of the paint in progress (valid only while drawPanel is emitted).
    QPainter *canvas() const { return m_canvas; }

    /// Renders one panel as it is now (tests and screenshots).
    QImage renderPanel(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// An owner-drawn panel needs painting; canvas() is the same painter, already clipped to
    /// rect, with the bar's colours set.
    void drawPanel(QPainter *canvas, int index, const QRect &rect);
    /// A button panel was clicked.
    void buttonClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Panel
    {
        PanelStyle style = PanelStyle::Text;
        int width = 100;
        QString text;
        QPixmap image;
        QString dateTimeFormat;
        int progress = 0;
        bool showPercent = false;
    };
    bool valid(int index) const { return index >= 0 && index < m_panels.size(); }
    void paintPanel(QPainter &p, int index, const QRect &rect);
    void updateClock();

    QList<Panel> m_panels;
    QPainter *m_canvas = nullptr;
    QTimer *m_clock = nullptr;
    int m_pressed = -1;
};

} // namespace crv::ui
