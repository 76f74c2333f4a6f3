#pragma once

#include "Controls.h"
#include "Windowing.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates one person's log file and registers it.
class TCreateUser : public TBuiltOnFirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TCreateUser(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QLabel* LabeledEdit1Label = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLabel* LabeledEdit2Label = nullptr;
    QLabel* Label3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void BitBtn1Click();

signals:
    // A log file of that name was created and registered.
    void FileCreated(const QString& fileName);

protected:
    void Build() override;

private:
    // The date picker starts at the day the program started.
    QDate m_startDate;
};

extern TCreateUser* CreateUser;
