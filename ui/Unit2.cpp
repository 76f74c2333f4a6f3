#include "Unit2.h"

#include "Colors.h"
#include "Controls.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>

TForm2* Form2 = nullptr;

QString GuideFileName() { return QStringLiteral("čtimě.rtf"); }

QStringList GuideCandidates(const QString& programDir)
{
    const QDir dir(programDir);
    // QUORALIX_INSTALLED_DOC_DIR is the documentation folder relative to the
    // installed program's folder, as the build installs them.
    return {dir.filePath(GuideFileName()),
            QDir::cleanPath(dir.filePath(QStringLiteral(QUORALIX_INSTALLED_DOC_DIR "/") + GuideFileName()))};
}

TForm2::TForm2(QWidget* parent)
    : TBuiltOnFirstShow(parent, Qt::Dialog | kFixedFrame)
{
    // The help keeps its own colour whatever the user chose for the main window.
    SetUpWindow(this, "Form2", QStringLiteral("Pomoc"), 422, 149, ToQColor(clMainDefault));
    KeepTextReadable(this);
}

void TForm2::Build()
{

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

    // The line names the guide, so a click on it opens the guide; the hand
    // cursor tells that it can be clicked, and its look stays as it was.
    Label7->setCursor(Qt::PointingHandCursor);
    // Tab reaches it, and Return or Space opens the guide as a click does,
    // so that it opens without a mouse too.
    Label7->setFocusPolicy(Qt::StrongFocus);
    Label7->setAccessibleDescription(QStringLiteral("Otevře uživatelskou příručku"));
    Label7->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label7 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            RunGuarded([this] { Label7Click(); });
            return true;
        }
    }
    if (watched == Label7 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Label7->rect().contains(mouse->position().toPoint())) {
            RunGuarded([this] { Label7Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::Label7Click()
{
    const QStringList candidates = GuideCandidates(QCoreApplication::applicationDirPath());
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const QString& path) { return QFileInfo(path).isFile(); });
    if (found == candidates.end()) {
        QStringList folders;
        for (const QString& path : candidates)
            folders << QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        ShowErrorBox(QStringLiteral("Dokumentace k programu (%1) nebyla nalezena. Hledána byla ve složkách: %2.")
                         .arg(GuideFileName(), folders.join(QStringLiteral(", "))));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(*found)))
        ShowErrorBox(QStringLiteral("Dokumentaci k programu %1 se nepodařilo otevřít. Otevřete ji v textovém "
                                    "procesoru, který umí formát RTF.")
                         .arg(QDir::toNativeSeparators(*found)));
}
