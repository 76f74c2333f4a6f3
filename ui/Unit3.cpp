/*
 * Makes the About window, which shows the product name, the author line, the program's version, a
 * credits line with the Qt version, and a close button. The constructor sets only the window's
 * frame, title, size and colour. Build makes the controls and lays them out. showEvent gives the
 * icon label its picture, and the button closes the window.
 */
#include "Unit3.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Controls.h"
#include "Messages.h"
#include "Pictures.h"
#include "Version.h"

#include <QLabel>
#include <QPushButton>

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : TBuiltOnFirstShow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                    | Qt::MSWindowsFixedSizeDialogHint)
{
    SetUpWindow(this, "Form3", QStringLiteral("O Programu"), 276, 195, ToQColor(clTableDefault));
    KeepTextReadable(this);
}

void TForm3::Build()
{

    // The picture is drawn when the window is first shown (showEvent).
    Image1 = Place(new QLabel(this), "Image1", 5, 5, 32, 32);
    Image1->setAccessibleName(QStringLiteral("Ikona programu"));

    Label1 = NewLabel(this, "Label1", QStringLiteral("Quoralix"), 88, 1);
    FitLabelInCell(Label1, 60, true, width() - 4);
    Label2 = NewLabel(this, "Label2", QStringLiteral("by Brelvin"), 72, 78, PixelFont(13));
    Label3 = NewLabel(this, "Label3", QStringLiteral("Verze programu:"), 29, 100);
    Label4 = NewLabel(this, "Label4", QStringLiteral(QUORALIX_DISPLAY_VERSION), 161, 100, PixelFont(11, true));
    CaptionValue(Label3, Label4);
    Label5 = NewLabel(this, "Label5", QStringLiteral("Výpočet indexu tělesné hmotnosti"), 8, 156, PixelFont(12));
    // qVersion() gives the version of the Qt library the program is running with, which may differ
    // from the one it was built against.
    Label6 = NewLabel(this, "Label6", QStringLiteral("Postaveno na Qt %1").arg(QString::fromLatin1(qVersion())), 8,
                      172, PixelFont(12));
    FitParagraph({Label5, Label6}, 186);

    Button1 = NewButton(this, "Button1", QStringLiteral("Opusť"), 190, 160, 75, 25);
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
}

void TForm3::Button1Click() { close(); }

// The null-pixmap check means the icon is decoded only on the first show; later shows keep the
// pixmap already set.
void TForm3::showEvent(QShowEvent* event)
{
    // Decoding the picture is the costliest part of this window, and most
    // runs never open it.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(ApplicationIcon().pixmap(32, 32));
    QDialog::showEvent(event);
}
