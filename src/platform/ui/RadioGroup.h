#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;

namespace crv::ui {

/// Radio buttons in a row, each with the value it stands for. The value is the chosen
/// button's; a stored value no button stands for chooses none and is kept as the value until
/// the user chooses a button.
class RadioGroup : public QWidget
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    /// Appends a button (objectName = name) standing for value.
    QRadioButton *addButton(const QString &value, const QString &caption,
                            const QString &name = QString());
    QList<QRadioButton *> buttons() const { return m_buttons; }
    /// The values the buttons stand for, in button order.
    QStringList values() const { return m_values; }
    /// The chosen button's value; with none chosen, the kept stored value.
    QString value() const;
    /// Chooses the button of a value; with no such button none is chosen and value kept.
    void setValue(const QString &value);

signals:
    /// A user chose a button.
    void valueChosen(const QString &value);

private:
    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_buttons;
    QStringList m_values;
    QString m_kept;
};

} // namespace crv::ui
