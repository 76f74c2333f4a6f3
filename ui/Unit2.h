#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

// The help window: what BMI is, and the line that opens the user guide.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;

    // Opens the user guide with the desktop's program for it.
    void Label7Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm2* Form2;

// The file name of the user guide, which the help window names.
QString GuideFileName();
// Where the guide is looked for, in order: beside the program, then in the
// documentation folder of an installed copy.
QStringList GuideCandidates(const QString& programDir);
