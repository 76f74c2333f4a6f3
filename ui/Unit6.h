#pragma once

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates one person's log file and registers it.
class TCreateUser : public QDialog {
    Q_OBJECT
public:
    explicit TCreateUser(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QGroupBox* GroupBox1;
    QLineEdit* LabeledEdit1;
    QLabel* LabeledEdit1Label;
    QLineEdit* LabeledEdit2;
    QLabel* LabeledEdit2Label;
    QLabel* Label3;
    QDateEdit* DateTimePicker1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();

signals:
    // A log file of that name was created and registered.
    void FileCreated(const QString& fileName);
};

extern TCreateUser* CreateUser;
