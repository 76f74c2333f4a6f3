// The keyboard as users of a desktop program expect it: Return and Enter
// press the focused button in every window, Return in a dialog's box presses
// its default button, the main window's boxes swallow Return, Shift+F10
// opens the popup menu as the Menu key does, and no focus or default frame
// moves or resizes a control.

#include "TestSupport.h"

#include "EnhancedEdit.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

const QByteArray kHeader = NovakHeader();

QList<QWidget*> Windows() { return {Form1, Form3, Nastaveni, UserWindow, CreateUser}; }

// The controls the window shows, where they stand.
QHash<QWidget*, QRect> Geometries(QWidget* window)
{
    QHash<QWidget*, QRect> geometries;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisibleTo(window))
            geometries.insert(widget, widget->geometry());
    return geometries;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyButtonTakesReturnAndEnter();
    void returnOnVypocti();
    void returnInDialogs();
    void mainWindowBoxesSwallowReturn();
    void shiftF10OpensThePopupMenu();

private:
    std::unique_ptr<TTestEnvironment> env;
};

void TestKeyboard::init()
{
    env = std::make_unique<TTestEnvironment>();
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestKeyboard::cleanup() { env.reset(); }

// Every push button of every window, with its handlers set aside: Return
// and keypad Enter on the focused button click it once each, the
// auto-repeat of a held key does not, and no control of the window moves or
// changes size as the focus goes round.
void TestKeyboard::everyButtonTakesReturnAndEnter()
{
    QSet<QPushButton*> pressed;
    for (QWidget* window : Windows()) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(Activate(window));
        // Both pages of the settings dialog.
        for (const int page : {0, 1}) {
            if (window == Nastaveni)
                Nastaveni->PageControl1->setCurrentIndex(page);
            else if (page == 1)
                break;
            const QHash<QWidget*, QRect> before = Geometries(window);
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (!button->isVisibleTo(window) || pressed.contains(button))
                    continue;
                const QString name = window->objectName() + "." + button->objectName();
                QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
                int clicks = 0;
                QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
                button->setEnabled(true); // the settings dialog's view and delete buttons wait for a file
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Return);
                QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
                QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(button, &repeated);
                QVERIFY2(clicks == 2, qPrintable(name + " clicked " + QString::number(clicks) + " times"));
                pressed.insert(button);
            }
            QVERIFY2(Geometries(window) == before, qPrintable(window->objectName()));
        }
        window->hide();
    }
    QCOMPARE(pressed.size(), 4 + 1 + 8 + 3 + 2);
}

// "Vypočti" has the focus at start: Return computes.
void TestKeyboard::returnOnVypocti()
{
    Form1->Edit1->setText(QStringLiteral("180"));
    Form1->Edit2->setText(QStringLiteral("80"));
    Form1->Button1->setFocus();
    QTest::keyClick(Form1->Button1, Qt::Key_Return);
    QCOMPARE(Form1->Label7->text(), QStringLiteral("Dobře! Máte správnou hmotnost!"));
    QVERIFY(Form1->Button4->isEnabled());
}

// In a dialog, Return on a focused button presses that button even where
// another one is the default; with the focus in a box it presses the
// default button.
void TestKeyboard::returnInDialogs()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
    env->WriteBytes("novak.log", kHeader);
    Compute("180", "80");

    // "Storno" focused in the save dialog: closes, saves nothing.
    auto cancelled = WhenModal(QStringLiteral("UserWindow"), [](QWidget*) {
        UserWindow->ComboBox1->setCurrentIndex(0);
        UserWindow->BitBtn2->setFocus();
        QTest::keyClick(UserWindow->BitBtn2, Qt::Key_Return);
    });
    QTest::keyClick(Form1->Button4, Qt::Key_Return);
    QVERIFY(*cancelled);
    QVERIFY(!UserWindow->isVisible());
    QCOMPARE(env->ReadBytes("novak.log"), kHeader);

    // "Vytvořit soubor" is the new-file dialog's default: Return in the name
    // box creates; Return on a focused "Storno" does not.
    OpenSettings(&TForm1::Button3Click, [] {
        auto stopped = WhenModal(QStringLiteral("CreateUser"), [](QWidget*) {
            FillNewFile(QStringLiteral("storno"), QStringLiteral("Jan"), QStringLiteral("Novák"));
            CreateUser->BitBtn2->setFocus();
            QTest::keyClick(CreateUser->BitBtn2, Qt::Key_Enter, Qt::KeypadModifier);
        });
        Nastaveni->Button6->setFocus();
        QTest::keyClick(Nastaveni->Button6, Qt::Key_Return);
        QVERIFY(*stopped);
        auto created = WhenModal(QStringLiteral("CreateUser"), [](QWidget*) {
            FillNewFile(QStringLiteral("novy"), QStringLiteral("Jan"), QStringLiteral("Novák"));
            CreateUser->Edit1->setFocus();
            QTest::keyClick(CreateUser->Edit1, Qt::Key_Return);
        });
        QTest::keyClick(Nastaveni->Button6, Qt::Key_Return);
        QVERIFY(*created);
        // "OK" by the keyboard.
        Nastaveni->PageControl1->setCurrentIndex(0);
        Nastaveni->Button3->setFocus();
        QTest::keyClick(Nastaveni->Button3, Qt::Key_Return);
    });
    QVERIFY(!env->Exists("storno.log"));
    QCOMPARE(env->ReadBytes("novy.log"), kHeader);
    QVERIFY(env->ReadBytes(env->SettingsPath()).contains("Primarni barva=12639424\r\n"));

    // "Opusť" closes the About window.
    auto left = WhenModal(QStringLiteral("Form3"), [](QWidget*) {
        Form3->Button1->setFocus();
        QTest::keyClick(Form3->Button1, Qt::Key_Return);
    });
    Form1->Oprogramu1->trigger();
    QVERIFY(*left);
    QVERIFY(!Form3->isVisible());
    QVERIFY(env->TakeMessages().isEmpty());
}

// The main window has no default button, and its boxes swallow Return: it
// neither computes nor reaches "Vypočti".
void TestKeyboard::mainWindowBoxesSwallowReturn()
{
    for (TEnhancedEdit* box : {Form1->Edit1, Form1->Edit2}) {
        box->setText(QStringLiteral("80"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(box->text(), QStringLiteral("80"));
    }
    QVERIFY(Form1->Label7->text().isEmpty());
    QVERIFY(!Form1->Button4->isEnabled());
    QVERIFY(env->TakeMessages().isEmpty());
}

// Shift+F10 with the focus on a button opens the window's popup menu; in an
// edit box it opens the box's own menu, as the Menu key does.
void TestKeyboard::shiftF10OpensThePopupMenu()
{
    QVERIFY(Activate(Form1));
    Form1->Button1->setFocus();
    QTest::keyClick(Form1->Button1, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([] { return Form1->PopupMenu1->isVisible(); }));
    const QRect button(Form1->Button1->mapToGlobal(QPoint(0, 0)), Form1->Button1->size());
    QVERIFY(button.contains(Form1->PopupMenu1->pos()));
    Form1->PopupMenu1->close();

    Form1->Edit2->setFocus();
    QTest::keyClick(Form1->Edit2, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != Form1->PopupMenu1);
    menu->close();
}

QTEST_MAIN(TestKeyboard)
#include "tst_ui_keyboard.moc"
