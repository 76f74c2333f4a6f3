#include "Unit2.h"

#include "Colors.h"
#include "Controls.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | kFixedFrame)
{
    // The help keeps its own colour whatever the user chose for the main window.
    SetUpWindow(this, "Form2", QStringLiteral("Pomoc"), 422, 149, ToQColor(clMainDefault));

    Label1 = NewLabel(this, "Label1", QStringLiteral("Co je to BMI?"), 16, 8, CellHeightFont(16, true));
    Label2 = NewLabel(this, "Label2",
                      QStringLiteral("BMI je zkratka anglického Body Mass Index, což můžeme přeložit jako Index Tělesné"),
                      8, 28);
    Label3 = NewLabel(this, "Label3",
                      QStringLiteral("Hmotnosti. Tento index se v praxi používá, abyste zjistili, jak jste na tom se svou"),
                      8, 44);
    Label4 = NewLabel(
        this, "Label4",
        QStringLiteral("hmotností. Pro tento výpočet jsou třeba pouze dvě veličiny, hmotnost člověka a výška."), 8, 60);
    Label5 = NewLabel(
        this, "Label5",
        QStringLiteral("Využití tohoto výpočtu je všeobecné, jen může být nepřesné hlavně u dětí, těhotných"), 8, 76);
    Label6 = NewLabel(this, "Label6",
                      QStringLiteral("žen, apod.. Výsledné hodnoty je proto třeba brát jako orientační."), 8, 92);
    Label7 = NewLabel(this, "Label7",
                      QStringLiteral("Dokumentace k programu je standartní součást distribuce (čtimě.rtf)."), 15, 125,
                      PixelFont(11, true));
    FitParagraph({Label2, Label3, Label4, Label5, Label6}, width() - 2);
    FitLabel(Label7, width() - 2);
}
