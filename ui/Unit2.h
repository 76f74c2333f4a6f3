#pragma once

#include "Controls.h"

#include <QDialog>
#include <QStringList>

class QLabel;

// The help window: what BMI is, and the line that opens the user guide.
class TForm2 : public TBuiltOnFirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;

    // Opens the user guide with the desktop's program for it.
    void Label7Click();

protected:
    void Build() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm2* Form2;

// The file name of the user guide, which the help window names.
QString GuideFileName();
// Where the guide is looked for, in order: beside the program, then in the
// documentation folder of an installed copy.
QStringList GuideCandidates(const QString& programDir);
