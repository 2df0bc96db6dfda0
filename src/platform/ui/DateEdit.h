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

    /// "yyyy/MM/dd", "" when nothing was typed, else what was typed (not a whole date).
    QString value() const;
    /// Shows a date given as "yyyy/MM/dd", "yyyy-MM-dd" or a time stamp starting with one;
    /// anything else empties the edit.
    void setValue(const QString &value);
    /// True when the edit is empty or holds a real date.
    bool isValid() const;
    /// The date shown; invalid when the edit is empty or holds no real date.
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

    QToolButton *m_button = nullptr;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace crv::ui
