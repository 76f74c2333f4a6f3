#pragma once

#include "Accessibility.h"
#include "Bmi.h"
#include "Color.h"

#include <QWidget>

class QAction;
class TGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class TEnhancedEdit;
class TLEDDisplay;

// The calculator: two inputs, the seven-segment result, the band's message
// and the reference table whose row lights up.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLabel* Label2;
    TEnhancedEdit* Edit1;
    QLabel* Label4;
    QLabel* Label3;
    TEnhancedEdit* Edit2;
    QLabel* Label5;
    QPushButton* Button1;
    QLabel* Label6;
    TLEDDisplay* LEDDisplay1;
    QPushButton* Button4;
    TMessageLabel* Label7;
    TGroupBox* GroupBox1;
    QLabel* Label9;
    QLabel* Label12;
    QLabel* Label10;
    QLabel* Label13;
    QLabel* Label11;
    QLabel* Label14;
    QLabel* Label1;
    QLabel* Label15;
    QLabel* Label8;
    QLabel* Label16;
    QPushButton* Button2;
    QPushButton* Button3;
    QMenu* PopupMenu1;
    QAction* Nastavenprogramu1;
    QAction* Vyvoj1;
    QAction* Oprogramu1;

    TColor Color() const;
    void SetColor(TColor color);
    TColor GroupBoxColor() const;
    void SetGroupBoxColor(TColor color);
    // The settings dialog's "OK": both colours at once.
    void ApplyColors(TColor color, TColor groupBoxColor);

    // The ten labels of the reference table, row by row.
    QList<QLabel*> TableLabels() const;

    void FormCreate();
    bool Edit1KeyPress(QChar key);
    void Edit1Change();
    void Edit2Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Nastavenprogramu1Click();
    void Oprogramu1Click();
    void Vyvoj1Click();

private:
    void ResetResult();
    void Present(const TBmiEvaluation& evaluation);
};

extern TForm1* Form1;
