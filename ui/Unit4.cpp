#include "Unit4.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Controls.h"
#include "FileRegistry.h"
#include "LogFileName.h"
#include "Glyphs.h"
#include "Messages.h"
#include "Settings.h"
#include "Shape.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Windowing.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include <exception>
#include <utility>

TNastaveni* Nastaveni = nullptr;

namespace {

// The toolkit's list reports its current entry as the focus to assistive
// technology whenever the entry changes, with the list on a hidden tab
// and the focus elsewhere too, and the dialog selects its first entry on
// every activation: a screen reader would then say an entry of a list the
// user cannot see. This one reports it only while it has the focus.
class TFileList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (hasFocus())
            QListWidget::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
};

} // namespace

TNastaveni::TNastaveni(TColor mainColor, TColor tableColor, QWidget* parent)
    : TBuiltOnFirstShow(parent, Qt::Dialog | kFixedFrame),
      m_mainColor(mainColor),
      m_tableColor(tableColor),
      m_namesAtStart(TSettings().LogFileNames())
{
    SetUpWindow(this, "Nastaveni", QStringLiteral("Nastavení programu"), 310, 252, SystemButtonFaceColor());
    OnActivation(this, [this] { FormActivate(); });
}

void TNastaveni::Build()
{

    PageControl1 = Place(new QTabWidget(this), "PageControl1", 5, 5, 301, 206);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Uživ. rozhraní"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Export"));
    PageControl1->setCurrentIndex(1);

    Shape1 = Place(new TShape(TabSheet1), "Shape1", 10, 10, 16, 16);
    Label1 = NewLabel(TabSheet1, "Label1", QStringLiteral("Primární barva"), 35, 10);
    Button1 = NewButton(TabSheet1, "Button1", QStringLiteral("Změnit"), 135, 10, 75, 16);
    Shape2 = Place(new TShape(TabSheet1), "Shape2", 10, 30, 16, 16);
    Label2 = NewLabel(TabSheet1, "Label2", QStringLiteral("Sekundární barva"), 35, 30);
    Button2 = NewButton(TabSheet1, "Button2", QStringLiteral("Změnit"), 135, 30, 75, 16);
    Button5 = NewButton(TabSheet1, "Button5", QStringLiteral("Standartní nastavení"), 15, 139, 206, 16);

    GroupBox1 = Place(new QGroupBox(QStringLiteral("Správa asociovaných souborů databáze"), TabSheet2), "GroupBox1",
                      10, 0, 276, 171);
    ListBox1 = Place(new TFileList(GroupBox1), "ListBox1", 5, 15, 151, 121);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Button6 = NewButton(GroupBox1, "Button6", QStringLiteral("Nový soubor"), 165, 20, 101, 25);
    BitBtn1 = NewButton(GroupBox1, "BitBtn1", QStringLiteral("Prohlédnout "), 165, 70, 101, 25);
    SetIconWhenShown(BitBtn1, [this] { return style()->standardIcon(QStyle::SP_DialogHelpButton); });
    BitBtn2 = NewButton(GroupBox1, "BitBtn2", QStringLiteral("Smazat soubor"), 165, 105, 101, 25);
    SetIconWhenShown(BitBtn2, DeleteGlyph);
    CheckBox1 = Place(new QCheckBox(QStringLiteral("Řadit dle abecedy"), GroupBox1), "CheckBox1", 10, 145, 111, 17);

    Button3 = NewButton(this, "Button3", QStringLiteral("OK"), 140, 220, 75, 25);
    Button4 = NewButton(this, "Button4", QStringLiteral("Storno"), 220, 220, 75, 25);

    // The pages are named like their tabs; each swatch by the label beside
    // it. The two "Změnit" buttons say which colour they change, and no name
    // ends in the space of a caption.
    TabSheet1->setAccessibleName(PageControl1->tabText(pgColors));
    TabSheet2->setAccessibleName(PageControl1->tabText(pgFiles));
    NameAfterLabel(Label1, Shape1);
    NameAfterLabel(Label2, Shape2);
    Button1->setAccessibleName(QStringLiteral("Změnit primární barvu"));
    Button2->setAccessibleName(QStringLiteral("Změnit sekundární barvu"));
    ListBox1->setAccessibleName(QStringLiteral("Asociované soubory"));
    BitBtn1->setAccessibleName(BitBtn1->text().trimmed());

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, Guarded([this] { Button5Click(); }));
    connect(Button6, &QPushButton::clicked, this, Guarded([this] { Button6Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded([this] { BitBtn2Click(); }));
    connect(CheckBox1, &QCheckBox::toggled, this, Guarded([this] { CheckBox1Click(); }));

    RunGuarded([this] { FormCreate(); });
}

int TNastaveni::ExecOnPage(TPage page)
{
    EnsureBuilt();
    PageControl1->setCurrentIndex(page);
    return exec();
}

std::optional<QString> TNastaveni::SelectedFileName() const
{
    if (!IsBuilt())
        return std::nullopt;
    const QListWidgetItem* item = ListBox1->currentItem();
    if (item && item->isSelected())
        return item->text();
    return std::nullopt;
}

void TNastaveni::LoadFileList()
{
    QStringList names = TSettings().LogFileNames();
    if (m_sorted)
        SortFileNames(names);
    ListBox1->clear();
    ListBox1->addItems(names);
}

void TNastaveni::SortList()
{
    // The selection stays at its position, whichever name ends up there.
    const int row = ListBox1->currentRow();
    QStringList names;
    for (int i = 0; i < ListBox1->count(); ++i)
        names << ListBox1->item(i)->text();
    SortFileNames(names);
    ListBox1->clear();
    ListBox1->addItems(names);
    if (row >= 0 && row < ListBox1->count())
        ListBox1->setCurrentRow(row);
}

void TNastaveni::AddFileName(const QString& name)
{
    int row = ListBox1->count();
    if (m_sorted) {
        row = 0;
        while (row < ListBox1->count() && !FileNameLess(name, ListBox1->item(row)->text()))
            ++row;
    }
    ListBox1->insertItem(row, name);
}

void TNastaveni::FileCreated(const QString& fileName)
{
    EnsureBuilt();
    AddFileName(fileName);
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    ListBox1->setCurrentRow(0);
}

void TNastaveni::FormCreate()
{
    // What the program started with, whenever the controls are made: the
    // registry as it was then and the main window's colours.
    ListBox1->addItems(std::exchange(m_namesAtStart, {}));
    Shape1->SetBrush(m_mainColor);
    Shape2->SetBrush(m_tableColor);
}

void TNastaveni::FormActivate()
{
    LoadFileList();
    CheckBox1->setChecked(TSettings().AlphabeticalSorting());
    if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(0);
    } else {
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(false);
    }
}

void TNastaveni::FormClose() { TSettings().SetAlphabeticalSorting(CheckBox1->isChecked()); }

bool TNastaveni::ChooseColor(TShape* shape)
{
    // One dialog for both swatches: it remembers the colour last confirmed in
    // it, not the swatch it was opened for. It opens black the first time;
    // it is made only then, since most runs never open it.
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
        BelongToOpeningWindow(ColorDialog1);
        ColorDialog1->setCurrentColor(Qt::black);
    }
    const QColor lastConfirmed = ColorDialog1->currentColor();
    if (ColorDialog1->exec() != QDialog::Accepted) {
        ColorDialog1->setCurrentColor(lastConfirmed);
        return false;
    }
    shape->SetBrush(FromQColor(ColorDialog1->selectedColor()));
    ColorDialog1->setCurrentColor(ColorDialog1->selectedColor());
    return true;
}

void TNastaveni::Button1Click() { ChooseColor(Shape1); }
void TNastaveni::Button2Click() { ChooseColor(Shape2); }

void TNastaveni::Button3Click()
{
    std::exception_ptr failure;
    try {
        TSettings settings;
        settings.SetMainColor(Shape1->Brush());
        settings.SetTableColor(Shape2->Brush());
    } catch (...) {
        failure = std::current_exception();
    }
    // The colours apply for this run even when they could not be stored,
    // and the dialog closes before any failure is shown: the colours' first,
    // then the sorting option's.
    m_mainColor = Shape1->Brush();
    m_tableColor = Shape2->Brush();
    emit ColorsApplied(m_mainColor, m_tableColor);
    m_holdCloseFailure = true;
    accept();
    m_holdCloseFailure = false;
    ShowFailure(failure);
    ShowFailure(std::exchange(m_closeFailure, nullptr));
}

void TNastaveni::Button4Click()
{
    Shape1->SetBrush(m_mainColor);
    Shape2->SetBrush(m_tableColor);
    reject();
}

void TNastaveni::Button5Click()
{
    if (Shape1->Brush() == clMainDefault && Shape2->Brush() == clTableDefault) {
        ShowMessage(QStringLiteral("Nastavení je již v původním stavu!"));
        return;
    }
    if (ConfirmBox(QStringLiteral("Opravdu si přejete vrátit hodnoty do původního nastavení?"))) {
        Shape1->SetBrush(clMainDefault);
        Shape2->SetBrush(clTableDefault);
    }
}

void TNastaveni::Button6Click()
{
    CreateUser->exec();
    // Coming back from the new-file dialog is an activation like any other.
    FormActivate();
}

void TNastaveni::BitBtn1Click()
{
    Prohlizec->ShowSelected([this] { return SelectedFileName(); });
}

void TNastaveni::BitBtn2Click()
{
    if (!ConfirmBox(QStringLiteral("Skutečně chcete vybranou položku odstranit?")))
        return;
    const std::optional<QString> name = SelectedFileName();
    if (!name)
        return;
    TSettings settings;
    const TDeleteOutcome outcome = DeleteAndUnregisterLogFile(settings, *name);
    LoadFileList();
    if (ListBox1->count() == 0) {
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(false);
    } else {
        ListBox1->setCurrentRow(0);
    }
    // The file went to the trash, as a file manager's deletion does, unless
    // no trash could take it: then the user must learn that it is gone.
    if (outcome == TDeleteOutcome::Deleted)
        ShowInformationBox(QStringLiteral("Soubor %1 nebylo možné přesunout do koše, byl proto nenávratně smazán.")
                               .arg(*name));
    if (outcome == TDeleteOutcome::Refused)
        ShowErrorBox(QStringLiteral("Položka „%1“ byla odebrána ze seznamu, žádný soubor však smazán nebyl: "
                                    "nejde o název souboru v pracovní složce. %2")
                         .arg(VisibleFileName(*name), LogFileNameRefusal(*name)));
}

void TNastaveni::CheckBox1Click()
{
    const bool sorted = CheckBox1->isChecked();
    if (sorted == m_sorted)
        return;
    m_sorted = sorted;
    if (m_sorted)
        SortList();
}

void TNastaveni::done(int result)
{
    // Every way of closing stores the sorting option: buttons, Esc, close
    // box. A failure is shown once the dialog is off the screen.
    std::exception_ptr failure;
    try {
        FormClose();
    } catch (...) {
        failure = std::current_exception();
    }
    QDialog::done(result);
    if (m_holdCloseFailure)
        m_closeFailure = failure;
    else
        ShowFailure(failure);
}

void TNastaveni::keyPressEvent(QKeyEvent* event)
{
    // "Smazat soubor" is the only cancel button: Esc presses it while it can
    // be pressed, and never closes the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (BitBtn2->isVisible() && BitBtn2->isEnabled())
            BitBtn2->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
