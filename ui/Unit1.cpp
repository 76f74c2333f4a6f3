#include "Unit1.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Controls.h"
#include "EnhancedEdit.h"
#include "GroupBox.h"
#include "LEDDisplay.h"
#include "Messages.h"
#include "Pictures.h"
#include "Settings.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit8.h"
#include "UserLocale.h"
#include "Version.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

TForm1* Form1 = nullptr;

namespace {
const QString kCaption = QStringLiteral("Quoralix v") + QStringLiteral(QUORALIX_DISPLAY_VERSION)
                         + QStringLiteral("    -     Brelvin");

// The table's rows are the core's bands, in the same order.
QString BandCaption(int row) { return QString::fromUtf8(BmiBands()[row].name); }
// What a screen reader says of the lit row, which others see by its colour.
const QString kLitRow = QStringLiteral("zvýrazněno");
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form1"));
    ReadAsFrame(this);
    setWindowTitle(kCaption);
    setWindowIcon(ApplicationIcon());
    setFixedSize(423, 164);
    setFont(PixelFont(11));
    setAutoFillBackground(true);

    const QFont large = PixelFont(15);
    {
        // The boxes are made under the window's font: the desktop's own
        // face, which nothing in this window shows, then stays unloaded.
        const TApplicationFontScope boxesFont(font());
        Label2 = NewLabel(this, "Label2", QStringLiteral("Výška:"), 23, 4, large);
        Edit1 = Place(new TEnhancedEdit(this), "Edit1", 70, 5, 121, 21);
        Edit1->setText(QStringLiteral("0"));
        Edit1->SetColor(0xFFFFFF);
        Label4 = NewLabel(this, "Label4", QStringLiteral("cm"), 196, 8, large);
        Label3 = NewLabel(this, "Label3", QStringLiteral("Hmotnost:"), 3, 28, large);
        FitLabel(Label3, 69);
        Edit2 = Place(new TEnhancedEdit(this), "Edit2", 70, 30, 121, 21);
        Edit2->setText(QStringLiteral("0"));
        Label5 = NewLabel(this, "Label5", QStringLiteral("Kg"), 196, 32, large);
    }

    Button1 = NewButton(this, "Button1", QStringLiteral("Vypočti"), 134, 61, 75, 25);
    Label6 = NewLabel(this, "Label6", QStringLiteral("Hodnota BMI:"), 11, 104, PixelFont(15, true));
    FitLabel(Label6, 118);
    LEDDisplay1 = Place(new TLEDDisplay(this), "LEDDisplay1", 120, 95, 111, 36);
    Button4 = NewButton(this, "Button4", QStringLiteral("Ulož hodnotu"), 20, 125, 75, 16);
    Button4->setEnabled(false);
    Label7 = new TMessageLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    // Empty until a band is presented, which gives it its font: fitting the
    // font loads it, and the start need not pay for a message not shown.
    Label7->move(6, 146);
    Label7->adjustSize();

    PreloadGroupBoxFrame();
    GroupBox1 = Place(new TGroupBox(QStringLiteral("Tabulka hodnot BMI"), this), "GroupBox1", 247, 8, 167, 103);
    const QFont range = PixelFont(13, true);
    Label9 = NewLabel(GroupBox1, "Label9", QStringLiteral("0-18,4"), 6, 17, range);
    Label12 = NewLabel(GroupBox1, "Label12", BandCaption(0), 72, 17);
    Label10 = NewLabel(GroupBox1, "Label10", QStringLiteral("18,5-25"), 6, 32, range);
    Label13 = NewLabel(GroupBox1, "Label13", BandCaption(1), 72, 32);
    Label11 = NewLabel(GroupBox1, "Label11", QStringLiteral("25,5-30"), 6, 47, range);
    Label14 = NewLabel(GroupBox1, "Label14", BandCaption(2), 72, 47);
    Label1 = NewLabel(GroupBox1, "Label1", QStringLiteral("30,1-40"), 6, 62, range);
    Label15 = NewLabel(GroupBox1, "Label15", BandCaption(3), 72, 62);
    Label8 = NewLabel(GroupBox1, "Label8", QStringLiteral("40,1-???"), 6, 77, range);
    Label16 = NewLabel(GroupBox1, "Label16", BandCaption(4), 72, 77);
    for (QLabel* label : TableLabels())
        FitLabel(label, GroupBox1->width() - 3);

    Button2 = NewButton(this, "Button2", QStringLiteral("Pomoc"), 247, 115, 75, 25);
    Button3 = NewButton(this, "Button3", QStringLiteral("Nastavení"), 337, 116, 75, 25);

    // The boxes and the display are named by the labels before them; the
    // units after the boxes are read with them.
    NameAfterLabel(Label2, Edit1);
    Edit1->setAccessibleDescription(QStringLiteral("v centimetrech"));
    NameAfterLabel(Label3, Edit2);
    Edit2->setAccessibleDescription(QStringLiteral("v kilogramech"));
    NameAfterLabel(Label6, LEDDisplay1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Nastavenprogramu1 = PopupMenu1->addAction(QStringLiteral("Nastavení programu"));
    Nastavenprogramu1->setObjectName(QStringLiteral("Nastavenprogramu1"));
    Vyvoj1 = PopupMenu1->addAction(QStringLiteral("Vývoj BMI"));
    Vyvoj1->setObjectName(QStringLiteral("Vyvoj1"));
    PopupMenu1->addSeparator();
    Oprogramu1 = PopupMenu1->addAction(QStringLiteral("O programu"));
    Oprogramu1->setObjectName(QStringLiteral("Oprogramu1"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
    // Shift+F10 does what the Menu key does: the focused control's own menu
    // where it has one (the edit boxes), the window's popup menu otherwise.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        QWidget* target = focusWidget() ? focusWidget() : this;
        const QPoint pos = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos));
        QCoreApplication::sendEvent(target, &event);
    });

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button4);
    Button1->setFocus();

    Edit1->SetKeyFilter([this](QChar key) { return Edit1KeyPress(key); });
    connect(Edit1, &QLineEdit::textChanged, this, Guarded([this] { Edit1Change(); }));
    connect(Edit2, &QLineEdit::textChanged, this, Guarded([this] { Edit2Change(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(); }));
    connect(Nastavenprogramu1, &QAction::triggered, this, Guarded([this] { Nastavenprogramu1Click(); }));
    connect(Vyvoj1, &QAction::triggered, this, Guarded([this] { Vyvoj1Click(); }));
    connect(Oprogramu1, &QAction::triggered, this, Guarded([this] { Oprogramu1Click(); }));

    RunGuarded([this] { FormCreate(); });
}

TColor TForm1::Color() const { return FromQColor(BackgroundColor(this)); }
// The labels' text, and the table's rows while they are not lit, keep a
// colour that reads on these backgrounds.
void TForm1::SetColor(TColor color) { SetBackgroundWithReadableText(this, ToQColor(color)); }
TColor TForm1::GroupBoxColor() const { return FromQColor(BackgroundColor(GroupBox1)); }
void TForm1::SetGroupBoxColor(TColor color) { SetBackgroundWithReadableText(GroupBox1, ToQColor(color)); }

QList<QLabel*> TForm1::TableLabels() const
{
    return {Label9, Label12, Label10, Label13, Label11, Label14, Label1, Label15, Label8, Label16};
}

void TForm1::ApplyColors(TColor color, TColor groupBoxColor)
{
    SetColor(color);
    SetGroupBoxColor(groupBoxColor);
}

void TForm1::FormCreate()
{
    const TSettings settings;
    ApplyColors(settings.MainColor(), settings.TableColor());
}

bool TForm1::Edit1KeyPress(QChar key) { return TEnhancedEdit::HeightKeyFilter(key); }

void TForm1::Edit1Change() { ResetResult(); }
void TForm1::Edit2Change() { ResetResult(); }

void TForm1::ResetResult()
{
    // Unlit, the rows show the table's text colour: the system window-text
    // colour wherever that reads on the table's background.
    for (QLabel* label : TableLabels()) {
        InheritColors(label);
        label->setAccessibleDescription(QString());
    }
    LEDDisplay1->SetColorLED(clLime);
    LEDDisplay1->SetValue(0);
    Label7->SetMessage(QString());
    Button4->setEnabled(false);
}

void TForm1::Button1Click()
{
    const TBmiEvaluation evaluation
        = EvaluateBmi(Edit1->text().toStdString(), Edit2->text().toStdString(), FormatSettings());
    switch (evaluation.outcome) {
    case beZeroHeight:
    case beZeroWeight:
        ShowMessage(QString::fromUtf8(OutcomeMessage(evaluation.outcome)));
        break;
    case beInvalid:
        ShowMessage(QString::fromUtf8(OutcomeMessage(evaluation.outcome)));
        LEDDisplay1->SetValue(0);
        break;
    case beOk:
        Present(evaluation);
        break;
    }
}

void TForm1::Present(const TBmiEvaluation& evaluation)
{
    LEDDisplay1->SetValue(evaluation.value);
    Button4->setEnabled(true);
    // Every result is announced with its value, which a screen reader would
    // not otherwise learn of; a value without a band has no message to
    // show and is announced alone.
    const QString spokenValue = LEDDisplay1->accessibleName() + QLatin1Char(' ') + LEDDisplay1->ValueText();
    const TBmiBand* band = BmiBandOf(evaluation.category);
    if (!band) {
        Label7->SetMessage(QString(), spokenValue);
        return;
    }
    Label7->setFont(CellHeightFont(16, true));
    Label7->SetMessage(QString::fromUtf8(band->message), spokenValue);
    FitLabel(Label7, width() - 2);
    LEDDisplay1->SetColorLED(band->displayColor);
    // The table's rows stand in the order of the bands.
    const QList<QLabel*> labels = TableLabels();
    const qsizetype row = band - BmiBands();
    for (QLabel* label : {labels[2 * row], labels[2 * row + 1]}) {
        SetTextColor(label, ToQColor(band->highlightColor));
        label->setAccessibleDescription(kLitRow);
    }
}

void TForm1::Button2Click() { Form2->exec(); }

void TForm1::Button3Click() { Nastaveni->ExecOnPage(TNastaveni::pgColors); }

void TForm1::Button4Click()
{
    if (TSettings().HasLogFiles()) {
        UserWindow->ExecSaving(LEDDisplay1->Value());
        return;
    }
    // The new-file dialog only creates the file; saving is a second click.
    if (ConfirmBox(QStringLiteral("Nejsou vytvořeny žádné záznamové soubory. Chcete jej vytvořit?")))
        CreateUser->exec();
}

void TForm1::Nastavenprogramu1Click() { Nastaveni->exec(); }

void TForm1::Oprogramu1Click() { Form3->exec(); }

void TForm1::Vyvoj1Click()
{
    // Made on first use, so that it costs the start nothing.
    if (!Vyvoj) {
        Vyvoj = new TVyvoj(this);
        Vyvoj->PlaceBeside(this);
    }
    // Filled before it is shown, so that its first paint is the chart and
    // not an empty window painted over a moment later: the activation that
    // follows finds the file as it was read, and draws nothing again. When
    // reading fails, that activation fails the same way and says why.
    if (!Vyvoj->isVisible()) {
        try {
            Vyvoj->FormActivate();
        } catch (const std::exception&) {
        }
    }
    Vyvoj->show();
    Vyvoj->raise();
    Vyvoj->activateWindow();
}
