#pragma once

#include "platform/ui/LabeledEdit.h"

#include <QDate>
#include <QString>

class QCalendarWidget;
class QFrame;
class QToolButton;

namespace crv::ui {

/// A labelled edit of a date written "yyyy/MM/dd" that may be left empty, with a drop-down
/// calendar (its button, Alt+Down or F4). Enter moves the focus to the next control, as Tab
/// does, and never reaches the window.
class DateEdit : public LabeledEdit
{
    Q_OBJECT
public:
    explicit DateEdit(const QString &label, QWidget *parent = nullptr);

    /// Never what is not a date: "yyyy/MM/dd" while the edit shows a whole real date, "" while it
    /// shows none of its digits, and while it shows anything else (a digit deleted, a month 13)
    /// the last of those two it showed. Leaving the edit with such a text shows that value
    /// again.
    QString value() const;
    /// Shows a date given as "yyyy/MM/dd", "yyyy-MM-dd" or a time stamp starting with one;
    /// anything else empties the edit.
    void setValue(const QString &value);
    /// True when the edit shows nothing or a real date (false while a date is half typed).
    bool isValid() const;
    /// The date shown; invalid when the edit is empty or shows no whole real date.
    QDate date() const;

    /// Drops the calendar down below the edit, on the edit's date (today when none); nothing
    /// when the edit is read-only or disabled.
    void showCalendar();
    void hideCalendar();
    bool isCalendarVisible() const;

    QToolButton *button() const { return m_button; }
    /// The drop-down calendar (made with the edit, shown on demand).
    QCalendarWidget *calendar() const { return m_calendar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(const QDate &date);
    /// What the edit shows: "yyyy/MM/dd", "" when none of its digits, else the text as it is.
    QString shown() const;
    /// The shown text is "" or a whole real date.
    bool showsWhole() const;

    QToolButton *m_button = nullptr;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QString m_whole;   ///< the last whole value shown: a real date or ""
};

} // namespace crv::ui
