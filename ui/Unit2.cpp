#include "Unit2.h"

#include "Colors.h"
#include "Controls.h"
#include "Messages.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

#include <algorithm>

TForm2* Form2 = nullptr;

namespace {

class TLinkLabelAccessible : public QAccessibleWidget {
public:
    explicit TLinkLabelAccessible(TLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(object())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Opening may show a message box; the screen reader that asked
        // must have its answer before that, not after the box is closed.
        if (widget()->isEnabled())
            QMetaObject::invokeMethod(static_cast<TLinkLabel*>(object()), &TLinkLabel::activated, Qt::QueuedConnection);
    }
};

QAccessibleInterface* LinkLabelInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(TLinkLabel::staticMetaObject.className()))
        return new TLinkLabelAccessible(static_cast<TLinkLabel*>(object));
    return nullptr;
}

} // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // The toolkit ignores a factory installed twice.
    QAccessible::installFactory(LinkLabelInterface);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        event->accept();
        emit activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit activated();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // The toolkit draws no focus for a label; without one, Tab would leave
    // the window looking the same. It shows whenever the line has the focus,
    // as the window's only control has it from its opening on, not only
    // once a key has moved it there.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.state |= QStyle::State_KeyboardFocusChange;
    option.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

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
    // The line names the guide, so it opens the guide; its look stays as it was.
    Label7 = new TLinkLabel(QStringLiteral("Dokumentace k programu je standartní součást distribuce (čtimě.rtf)."), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setFont(PixelFont(11, true));
    Label7->move(15, 125);
    Label7->adjustSize();
    FitParagraph({Label2, Label3, Label4, Label5, Label6}, width() - 2);
    FitLabel(Label7, width() - 2);
    Label7->setAccessibleDescription(QStringLiteral("Otevře uživatelskou příručku"));
    connect(Label7, &TLinkLabel::activated, this, Guarded([this] { Label7Click(); }));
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
