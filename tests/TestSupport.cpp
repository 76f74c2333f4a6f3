/*
 * Sets up each test's isolated world and drives the program's windows from outside.
 * TTestEnvironment points the settings file into a scratch directory, pins Czech format settings
 * and installs a message hook that records each box and answers it from a queue. TRealMessageBoxes
 * swaps that hook for real boxes, which a polling timer closes while an application-wide filter
 * remembers where the focus should return. WhenModal polls for a named modal window so a test can
 * act inside an exec() that would otherwise block, and the other helpers are built on it.
 * CreateWindows must come after construction, and the destructor destroys the windows before it
 * clears the hook and the override.
 */
#include "TestSupport.h"

#include "Application.h"
#include "Encoding.h"
#include "EnhancedEdit.h"
#include "SettingsPath.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "UserLocale.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QWindow>

TTestEnvironment::TTestEnvironment()
{
    QVERIFY(m_dir.isValid());
    // The settings folder is created before the override so that the program can write its file
    // there on first save.
    QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
    SetSettingsFilePathOverride(SettingsPath());
    // Pins the decimal comma and the other formats, whatever the machine's own locale is.
    FormatSettings() = TFormatSettings::Czech();
    InstallMessageHook();
}

void TTestEnvironment::InstallMessageHook()
{
    // Each box is recorded, and its answer comes from the queue in order; for example, after
    // Answer(Yes) the first box gets Yes and a later confirmation gets No.
    SetMessageHook([this](const TMessage& message) {
        m_messages.append(message);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return message.kind == TMessageKind::Confirmation ? QMessageBox::No : QMessageBox::Ok;
    });
}

namespace {

// Notes, as each box appears, which window has the focus: a window manager
// gives the focus back to it when the box closes. The offscreen platform
// does not, so the test stands in for the window manager.
class TFocusBeforeBox : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window is stored on the box itself so that the closing timer can read it for that
        // very box; returning false lets the Show event go on as usual.
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            watched->setProperty("quoralixTestReturnTo", QVariant::fromValue<QObject*>(QGuiApplication::focusWindow()));
        return false;
    }
};

} // namespace

TRealMessageBoxes::TRealMessageBoxes(TTestEnvironment& env, std::function<void(QMessageBox*)> whileShown)
    : m_env(env), m_timer(new QTimer), m_focusBeforeBox(new TFocusBeforeBox)
{
    // With the hook empty, boxes are shown as real windows rather than answered by the test.
    SetMessageHook({});
    qApp->installEventFilter(m_focusBeforeBox);
    m_timer->setInterval(5);
    QObject::connect(m_timer, &QTimer::timeout, [this, whileShown = std::move(whileShown)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box is handled only once it holds the focus, as a user could only click it then; the
        // flag stops a second tick from closing the same box again while the click is still being
        // processed.
        if (!box || !box->isVisible() || QGuiApplication::focusWindow() != box->windowHandle()
            || box->property("quoralixTestClosed").toBool())
            return;
        box->setProperty("quoralixTestClosed", true);
        m_shown << box->windowTitle() + QStringLiteral(": ") + box->text();
        if (whileShown)
            whileShown(box);
        // Falls back to the first button when the box has no default one.
        QAbstractButton* button = box->defaultButton();
        if (!button)
            button = box->buttons().value(0);
        QVERIFY(button);
        // Read before the click, which may close or destroy the box; the QPointer turns null if
        // the window goes away.
        const QPointer<QWindow> back = qobject_cast<QWindow*>(box->property("quoralixTestReturnTo").value<QObject*>());
        button->click();
        // Runs after the click has been handled and control is back in the event loop.
        QTimer::singleShot(0, [back] {
            // Unless the next box is already up: that one has the focus.
            if (back && back->isVisible() && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                back->requestActivate();
        });
    });
    m_timer->start();
}

TRealMessageBoxes::~TRealMessageBoxes()
{
    delete m_focusBeforeBox;
    delete m_timer;
    // Later boxes are recorded and answered from the queue again.
    m_env.InstallMessageHook();
}

TTestEnvironment::~TTestEnvironment()
{
    // Windows go first, so that any box they raise while closing still meets the test's hook.
    DestroyWindows();
    SetMessageHook({});
    // An empty path drops the override.
    SetSettingsFilePathOverride(QString());
}

QString TTestEnvironment::Dir() const { return m_dir.path(); }
QString TTestEnvironment::SettingsPath() const { return m_dir.filePath(QStringLiteral("settings/quoralix.ini")); }
QString TTestEnvironment::PathOf(const QString& name) const { return m_dir.filePath(name); }

QByteArray TTestEnvironment::ReadBytes(const QString& name) const
{
    // Relative names resolve inside the scratch directory, while absolute names are used as they
    // are.
    QFile file(QDir(Dir()).absoluteFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TTestEnvironment::WriteBytes(const QString& name, const QByteArray& bytes) const
{
    const QString path = QDir(Dir()).absoluteFilePath(name);
    // Parent folders are created, so nested names such as "a/b.txt" work.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool TTestEnvironment::Exists(const QString& name) const { return QFileInfo::exists(QDir(Dir()).absoluteFilePath(name)); }

QList<TMessage> TTestEnvironment::TakeMessages()
{
    QList<TMessage> taken;
    // The swap empties the list in one step, so the next call returns only boxes shown after this
    // one.
    taken.swap(m_messages);
    return taken;
}

void TTestEnvironment::Answer(QMessageBox::StandardButton button) { m_answers.append(button); }

void TTestEnvironment::CreateWindows()
{
    CreateApplicationWindows();
    // The flag lets DestroyWindows run without CreateWindows, or run twice, without harm.
    m_windows = true;
}

void TTestEnvironment::BuildWindows()
{
    // Uses the program's window globals, so CreateWindows must have run.
    Form2->EnsureBuilt();
    Form3->EnsureBuilt();
    Nastaveni->EnsureBuilt();
    UserWindow->EnsureBuilt();
    CreateUser->EnsureBuilt();
    Prohlizec->EnsureBuilt();
}

void TTestEnvironment::DestroyWindows()
{
    if (m_windows)
        DestroyApplicationWindows();
    m_windows = false;
}


std::shared_ptr<bool> WhenModal(const QString& objectName, std::function<void(QWidget*)> action)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    // Polls every 5 ms; after 2000 failed tries (about 10 s of ticks) it stops, and the flag stays
    // false.
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        // Visible is not enough: the dialog's activation handler (which
        // fills its lists and texts) runs only once it is the focus window,
        // and on a busy machine that comes a while after it is shown.
        if (modal && modal->isVisible() && modal->objectName() == objectName
            && QGuiApplication::focusWindow() == modal->windowHandle()) {
            // The timer is stopped before the action runs, because the action may start nested
            // event loops in which it would fire again.
            timer->stop();
            timer->deleteLater();
            *ran = true;
            action(modal);
            // A failed check inside the action returns early and would leave
            // the window's exec() waiting forever: close what is still open.
            if (QTest::currentTestFailed()) {
                // Closing one modal can leave another beneath it active, so the loop repeats until
                // none remains.
                while (QWidget* open = QApplication::activeModalWidget())
                    open->close();
            }
        } else if (++*tries > 2000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return ran;
}

QString RowArgument()
{
    // For example, function "evaluate" with tag "180/80" gives "evaluate:180/80".
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(QTest::currentTestFunction()),
                                       QString::fromUtf8(QTest::currentDataTag()));
}

void Compute(const QString& height, const QString& weight)
{
    Form1->Edit1->setText(height);
    Form1->Edit2->setText(weight);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

bool SaveThroughDialog(int row)
{
    auto ran = WhenModal(QStringLiteral("UserWindow"), [row](QWidget*) {
        UserWindow->ComboBox1->setCurrentIndex(row);
        QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
        // A dialog still shown after "Ulož" means the save failed.
        if (UserWindow->isVisible())
            QTest::mouseClick(UserWindow->BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    // Read once the click returns, which happens only after the dialog's exec() has ended.
    return *ran;
}

void OpenSettings(void (TForm1::*handler)(), const std::function<void()>& inside)
{
    auto ran = WhenModal(QStringLiteral("Nastaveni"), [&](QWidget*) {
        inside();
        if (Nastaveni->isVisible())
            QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
    });
    (Form1->*handler)();
    QVERIFY(*ran);
    QVERIFY(!Nastaveni->isVisible());
}

void FillNewFile(const QString& name, const QString& first, const QString& surname)
{
    CreateUser->Edit1->setText(name);
    CreateUser->LabeledEdit1->setText(first);
    CreateUser->LabeledEdit2->setText(surname);
}

void CreateFileInSettings(const QString& name, const std::function<void()>& during)
{
    auto ran = WhenModal(QStringLiteral("CreateUser"), [&](QWidget*) {
        FillNewFile(name, QStringLiteral("Jan"), QStringLiteral("Novák"));
        if (during)
            during();
        else
            QTest::mouseClick(CreateUser->BitBtn1, Qt::LeftButton);
    });
    // The settings dialog must already be the active modal window, as it is inside OpenSettings.
    QTest::mouseClick(Nastaveni->Button6, Qt::LeftButton);
    QVERIFY(*ran);
}

bool Activate(QWidget* window)
{
    window->activateWindow();
    // qWaitFor gives up after its default timeout and then returns false.
    return QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
}

bool OpenHistoryFromMenu()
{
    const QPoint at(300, 150);
    // The position is in main-window coordinates, and the global one is derived for the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Form1->mapToGlobal(at));
    QApplication::sendEvent(Form1, &event);
    if (!QTest::qWaitForWindowExposed(Form1->PopupMenu1))
        return false;
    // Clicks the centre of the "Vývoj BMI" entry's rectangle.
    QTest::mouseClick(Form1->PopupMenu1, Qt::LeftButton, {}, Form1->PopupMenu1->actionGeometry(Form1->Vyvoj1).center());
    // The history window global must exist before the test waits on it.
    return Vyvoj && QTest::qWaitForWindowExposed(Vyvoj) && Activate(Vyvoj);
}

QStringList Items(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

QStringList Items(const QComboBox* box)
{
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

