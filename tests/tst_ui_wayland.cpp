// The windows on a Wayland desktop, against a headless weston of the test's
// own: every box and dialog belongs to the window it was opened from and is
// modal to it, the log viewer outlives the settings dialog, and fixed-size
// windows ask for no maximise. A Wayland compositor, not the program, places
// the windows and keeps them above their owners; it goes by what the toolkit
// tells it, which is what these tests read.
#include "TestSupport.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <optional>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kSocket[] = "quoralix-test";

// A headless weston with a runtime folder and socket of its own, so that it
// meets no desktop and no other test.
class TWeston {
public:
    TWeston();
    ~TWeston();
    TWeston(const TWeston&) = delete;
    TWeston& operator=(const TWeston&) = delete;

    // Why weston is not running; empty when it is.
    QString Failure() const { return m_failure; }
    QByteArray RuntimeDir() const { return m_runtimeDir; }

private:
    QByteArray Log() const;
    void Stop();

    pid_t m_pid = -1;
    QByteArray m_runtimeDir;
    QString m_failure;
};

TWeston::TWeston()
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        m_failure = QStringLiteral("weston is not installed");
        return;
    }
    QByteArray dir = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quoralix-wayland-XXXXXX"));
    if (!::mkdtemp(dir.data())) {
        m_failure = QStringLiteral("no runtime folder for weston: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_runtimeDir = dir;
    const QByteArray program = QFile::encodeName(weston);
    const QByteArray log = m_runtimeDir + "/weston.log";
    const QByteArray socket = QByteArray("--socket=") + kSocket;
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // Weston goes with the test, even one that crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::setenv("XDG_RUNTIME_DIR", m_runtimeDir.constData(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("WAYLAND_SOCKET");
        const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execl(program.constData(), "weston", "--backend=headless-backend.so", "--use-pixman", socket.constData(),
                "--no-config", "--idle-time=0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (m_pid < 0) {
        m_failure = QStringLiteral("cannot start weston: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Ready once its shell runs: the shell offers the windows' interface
    // (xdg_wm_base) before it launches its own client.
    const QString socketPath = QFile::decodeName(m_runtimeDir + '/' + kSocket);
    for (int tries = 0; tries < 300; ++tries) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = QStringLiteral("weston could not start: ") + QString::fromLocal8Bit(Log().right(600));
            return;
        }
        if (QFileInfo::exists(socketPath) && Log().contains("launching"))
            return;
        ::usleep(50 * 1000);
    }
    m_failure = QStringLiteral("weston did not get ready within 15 s: ") + QString::fromLocal8Bit(Log().right(600));
    Stop();
}

TWeston::~TWeston()
{
    Stop();
    if (!m_runtimeDir.isEmpty())
        QDir(QFile::decodeName(m_runtimeDir)).removeRecursively();
}

QByteArray TWeston::Log() const
{
    QFile file(QFile::decodeName(m_runtimeDir + "/weston.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TWeston::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    for (int tries = 0; tries < 100; ++tries) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        ::usleep(50 * 1000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

// Headless, weston has no keyboard, so it makes no window active; the test
// makes active the window a user would be working in, as a compositor does
// on a click.
void Focus(QWidget* window) { QApplication::setActiveWindow(window); }

// Whether a key typed into the window reaches it, or a modal window blocks
// it. The key is one no window acts on, and it is taken away once counted.
bool TakesKeys(QWidget* window)
{
    class TKeyCounter : public QObject {
    public:
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F35)
                return false;
            ++count;
            return true;
        }
    } counter;
    QWindow* handle = window->windowHandle();
    handle->installEventFilter(&counter);
    QTest::keyClick(handle, Qt::Key_F35);
    handle->removeEventFilter(&counter);
    return counter.count > 0;
}

// The window is transient for its owner's window and modal: it blocks its
// owner and takes keys itself.
void CheckBelongsTo(QWidget* window, QWidget* owner)
{
    QVERIFY(window->windowHandle());
    QCOMPARE(window->windowHandle()->transientParent(), owner->windowHandle());
    QCOMPARE(window->windowHandle()->modality(), Qt::ApplicationModal);
    QVERIFY2(!TakesKeys(owner), qPrintable(owner->objectName() + " is not blocked"));
    QVERIFY(TakesKeys(window));
}

// Owns the waiting of the current test, which ends with it.
QPointer<QObject> g_testScope;

// Runs `inside` once the modal window of that name (a message box when the
// name is empty) is on the screen, from inside its exec(), after checking
// that it belongs to `owner`. Returns a flag that turns true when it ran.
std::shared_ptr<bool> WhenUp(const QString& name, QWidget* owner, std::function<void(QWidget*)> inside)
{
    auto ran = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto* timer = new QTimer(g_testScope);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool named = name.isEmpty() ? qobject_cast<QMessageBox*>(modal) != nullptr
                                          : modal && modal->objectName() == name;
        if (named && modal->isVisible() && modal->windowHandle()->isExposed()) {
            timer->stop();
            timer->deleteLater();
            *ran = true;
            Focus(modal);
            CheckBelongsTo(modal, owner);
            if (!QTest::currentTestFailed())
                inside(modal);
            // A failed check returns early and would leave an exec()
            // waiting for ever.
            if (QTest::currentTestFailed()) {
                while (QWidget* open = QApplication::activeModalWidget())
                    open->close();
            }
        } else if (++*tries > 1000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return ran;
}

// Answers the box with its default button and makes active the window the
// user goes back to.
void Answer(QWidget* box, QWidget* back)
{
    auto* messageBox = qobject_cast<QMessageBox*>(box);
    QVERIFY(messageBox);
    QVERIFY(messageBox->defaultButton());
    messageBox->defaultButton()->click();
    Focus(back);
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT
public:
    TestWayland(QString platform, QString westonFailure)
        : m_platform(std::move(platform)), m_westonFailure(std::move(westonFailure))
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boxOverTheMainWindow();
    void dialogsOfTheMainWindow_data();
    void dialogsOfTheMainWindow();
    void boxOverTheSettingsDialog();
    void colourDialogInsideTheSettingsDialog();
    void newFileDialogAndItsBoxInsideTheSettingsDialog();
    void settingsDialogFromTheSaveDialog();
    void viewerOutlivesTheSettingsDialog();
    void fixedWindowsOfferNoMaximise_data();
    void fixedWindowsOfferNoMaximise();

private:
    void RegisterNovak();
    QString m_platform;
    QString m_westonFailure;
    std::unique_ptr<TTestEnvironment> env;
};

void TestWayland::initTestCase()
{
    if (!m_westonFailure.isEmpty())
        QSKIP(qPrintable(m_westonFailure));
    QCOMPARE(QGuiApplication::platformName(), m_platform);
}

void TestWayland::init()
{
    g_testScope = new QObject;
    env = std::make_unique<TTestEnvironment>();
    // Real boxes, answered by the test.
    SetMessageHook({});
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Focus(Form1);
}

void TestWayland::cleanup()
{
    delete g_testScope;
    env.reset();
}

void TestWayland::RegisterNovak()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
    env->WriteBytes("novak.log", NovakHeader());
}

void TestWayland::boxOverTheMainWindow()
{
    auto box = WhenUp(QString(), Form1, [](QWidget* box) { Answer(box, Form1); });
    Compute(QStringLiteral("0"), QStringLiteral("80"));
    QVERIFY(*box);
}

void TestWayland::dialogsOfTheMainWindow_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("help") << "Form2";
    QTest::newRow("About") << "Form3";
    QTest::newRow("settings") << "Nastaveni";
    QTest::newRow("new file, offered when there is none") << "CreateUser";
    QTest::newRow("save result") << "UserWindow";
}

void TestWayland::dialogsOfTheMainWindow()
{
    QFETCH(QString, dialog);
    if (dialog == QLatin1String("UserWindow"))
        RegisterNovak();
    Compute(QStringLiteral("180"), QStringLiteral("80"));
    auto ran = WhenUp(dialog, Form1, [](QWidget* window) { window->close(); });
    if (dialog == QLatin1String("Form2")) {
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    } else if (dialog == QLatin1String("Form3")) {
        Form1->Oprogramu1Click();
    } else if (dialog == QLatin1String("Nastaveni")) {
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    } else if (dialog == QLatin1String("UserWindow")) {
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    } else {
        // With no log file the main window first asks; the new-file dialog
        // then belongs to the main window, not to the box gone by then.
        auto asked = WhenUp(QString(), Form1, [](QWidget* box) { Answer(box, Form1); });
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        QVERIFY(*asked);
    }
    QVERIFY(*ran);
}

// "Standartní nastavení" with the defaults already set.
void TestWayland::boxOverTheSettingsDialog()
{
    auto ran = WhenUp(QStringLiteral("Nastaveni"), Form1, [](QWidget*) {
        auto box = WhenUp(QString(), Nastaveni, [](QWidget* box) { Answer(box, Nastaveni); });
        QTest::mouseClick(Nastaveni->Button5, Qt::LeftButton);
        QVERIFY(*box);
        QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(*ran);
}

void TestWayland::colourDialogInsideTheSettingsDialog()
{
    auto ran = WhenUp(QStringLiteral("Nastaveni"), Form1, [](QWidget*) {
        auto colour = WhenUp(QStringLiteral("ColorDialog1"), Nastaveni, [](QWidget* window) { window->close(); });
        QTest::mouseClick(Nastaveni->Button1, Qt::LeftButton);
        QVERIFY(*colour);
        Focus(Nastaveni);
        QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(*ran);
}

void TestWayland::newFileDialogAndItsBoxInsideTheSettingsDialog()
{
    auto ran = WhenUp(QStringLiteral("Nastaveni"), Form1, [](QWidget*) {
        auto created = WhenUp(QStringLiteral("CreateUser"), Nastaveni, [](QWidget*) {
            // No name typed.
            auto box = WhenUp(QString(), CreateUser, [](QWidget* box) { Answer(box, CreateUser); });
            QTest::mouseClick(CreateUser->BitBtn1, Qt::LeftButton);
            QVERIFY(*box);
            CreateUser->close();
        });
        QTest::mouseClick(Nastaveni->Button6, Qt::LeftButton);
        QVERIFY(*created);
        Focus(Nastaveni);
        QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
    });
    Form1->Nastavenprogramu1Click();
    QVERIFY(*ran);
}

// "Správa souborů" in the save dialog: the settings dialog belongs to the
// save dialog this time.
void TestWayland::settingsDialogFromTheSaveDialog()
{
    RegisterNovak();
    Compute(QStringLiteral("180"), QStringLiteral("80"));
    auto ran = WhenUp(QStringLiteral("UserWindow"), Form1, [](QWidget*) {
        auto settings = WhenUp(QStringLiteral("Nastaveni"), UserWindow,
                               [](QWidget*) { QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton); });
        QTest::mouseClick(UserWindow->Button1, Qt::LeftButton);
        QVERIFY(*settings);
        Focus(UserWindow);
        UserWindow->close();
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*ran);
    // Opened from the main window again, it belongs to the main window again.
    auto again = WhenUp(QStringLiteral("Nastaveni"), Form1, [](QWidget* window) { window->close(); });
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(*again);
}

// "Prohlédnout " and then "Storno": the viewer stays, usable beside the
// settings dialog whenever that is open again.
void TestWayland::viewerOutlivesTheSettingsDialog()
{
    RegisterNovak();
    auto ran = WhenUp(QStringLiteral("Nastaveni"), Form1, [](QWidget*) {
        QCOMPARE(Nastaveni->ListBox1->currentRow(), 0);
        QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(Prohlizec));
        QCOMPARE(Prohlizec->windowHandle()->transientParent(), Nastaveni->windowHandle());
        QVERIFY(TakesKeys(Prohlizec));
        QVERIFY(!TakesKeys(Form1));
        Focus(Prohlizec);
        QVERIFY(Prohlizec->Memo1->toPlainText().contains(QStringLiteral("Jméno: Jan")));
        Focus(Nastaveni);
        QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
    });
    Form1->Nastavenprogramu1Click();
    QVERIFY(*ran);

    // The compositor has had its time to take the dialog away, and the
    // viewer with it if it went.
    QTest::qWait(300);
    QVERIFY(Prohlizec->isVisible());
    QVERIFY(Prohlizec->windowHandle()->isVisible());
    QVERIFY(Prohlizec->windowHandle()->isExposed());
    QCOMPARE(Prohlizec->windowHandle()->transientParent(), Form1->windowHandle());
    Focus(Prohlizec);
    QVERIFY(Prohlizec->Memo1->toPlainText().contains(QStringLiteral("Jméno: Jan")));

    auto again = WhenUp(QStringLiteral("Nastaveni"), Form1, [](QWidget*) {
        QVERIFY(Prohlizec->isVisible());
        QCOMPARE(Prohlizec->windowHandle()->transientParent(), Nastaveni->windowHandle());
        QVERIFY(TakesKeys(Prohlizec));
        QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
    });
    // Under Wayland the click on the main window comes before the
    // compositor's word that the main window is active: the viewer still is.
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(*again);
    QTest::qWait(300);
    QVERIFY(Prohlizec->windowHandle()->isExposed());
}

void TestWayland::fixedWindowsOfferNoMaximise_data()
{
    QTest::addColumn<QString>("window");
    for (const char* name : {"Form1", "Form2", "Form3", "Nastaveni", "UserWindow", "CreateUser", "Prohlizec", ""})
        QTest::newRow(*name ? name : "message box") << QString::fromLatin1(name);
}

// No maximise among the hints, and a size the compositor may not change: the
// least and the largest size it is told are both the window's own.
void TestWayland::fixedWindowsOfferNoMaximise()
{
    QFETCH(QString, window);
    const auto check = [](QWidget* shown) {
        QVERIFY(!(shown->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint)));
        QWindow* handle = shown->windowHandle();
        QVERIFY(!(handle->flags() & (Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint)));
        QCOMPARE(handle->minimumSize(), shown->size());
        QCOMPARE(handle->maximumSize(), shown->size());
    };
    if (window.isEmpty()) {
        auto box = WhenUp(QString(), Form1, [&](QWidget* box) {
            check(box);
            Answer(box, Form1);
        });
        Compute(QStringLiteral("0"), QStringLiteral("80"));
        QVERIFY(*box);
        return;
    }
    // Shown on its own, the viewer has no file to show and says so.
    env->InstallMessageHook();
    QWidget* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == window)
            shown = top;
    }
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    check(shown);
}

int main(int argc, char** argv)
{
    // The same flows run on the offscreen platform too, which every machine
    // has, where weston is not wanted.
    const bool offscreen = qEnvironmentVariable("QUORALIX_TEST_PLATFORM") == QLatin1String("offscreen");
    // Before the toolkit starts: it connects to the compositor at once.
    std::optional<TWeston> weston;
    if (!offscreen)
        weston.emplace();
    const QString westonFailure = weston ? weston->Failure() : QString();
    if (weston && westonFailure.isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", weston->RuntimeDir());
        qputenv("WAYLAND_DISPLAY", kSocket);
        qputenv("QT_QPA_PLATFORM", "wayland");
        // The toolkit's Wayland text input asks the seat's keyboard for the
        // writing direction, and headless weston has no seat: without an
        // input method module, an edit box with the focus paints.
        qputenv("QT_IM_MODULE", "none");
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        TestWayland test(offscreen ? QStringLiteral("offscreen") : QStringLiteral("wayland"), westonFailure);
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "tst_ui_wayland.moc"
