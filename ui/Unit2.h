#pragma once

#include "Controls.h"
#include "Windowing.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>

class QLabel;

// A line of text that opens something, as a link does, without looking
// like one: a hand over it; Tab reaches it and then shows a focus frame
// around it; a click, Return, Enter or Space opens it. Assistive
// technology sees a link with a press action.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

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
    TLinkLabel* Label7 = nullptr;

    // Opens the user guide with the desktop's program for it.
    void Label7Click();

protected:
    void Build() override;
};

extern TForm2* Form2;

// The file name of the user guide, which the help window names.
QString GuideFileName();
// Where the guide is looked for, in order: beside the program, then in the
// documentation folder of an installed copy.
QStringList GuideCandidates(const QString& programDir);
