#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

namespace crv::ui {

/// A date entry in the form "yyyy/MM/dd" that may also be left empty, with a drop-down
/// calendar (the button, Alt+Down or F4). Enter moves the focus to the next control. Only
/// digits and "/" can be typed; a date typed as "yyyy/M/d" is written out in full when the
/// entry is left.
class DateEdit : public QWidget
{
    Q_OBJECT
public:
    /// The text form of a date ("yyyy/MM/dd").
    static QString Format() { return QStringLiteral("yyyy/MM/dd"); }

    explicit DateEdit(QWidget *parent = nullptr);

    /// The text as shown (may be empty or an unfinished date).
    QString text() const;
    /// Shows a text (a "yyyy/M/d" date in full form; other text as it is).
    void setText(const QString &text);
    void clear();
    /// The date of the text; invalid when the text is empty or no date.
    QDate date() const;
    /// Shows a date; an invalid date empties the entry.
    void setDate(const QDate &date);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    /// Drops the calendar down at the entry, on the entry's date (today when none).
    void showCalendar();
    void hideCalendar();
    bool isCalendarVisible() const;

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }
    /// The drop-down calendar (created with the entry, shown on demand).
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(const QDate &date);
    void normalise();

    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace crv::ui
