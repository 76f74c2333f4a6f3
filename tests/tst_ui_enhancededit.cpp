/*
 * Drives TEnhancedEdit through Qt Test with real key clicks, input-method commits, context-menu
 * actions and focus changes, and checks the text and colour that result. Each test builds a fresh
 * box with MakeBox, with or without the height key filter, and Press replays a TStrokes list so
 * one data row can mix typed characters, modified keys and keys carrying platform text. init
 * installs a palette with distinct Base and ToolTipBase colours, and cleanup restores the old
 * palette and clears the clipboard, so colour checks and paste rows do not see each other's state.
 * Each _data function feeds rows to the slot of the same name, which runs once per row.
 */
#include "EnhancedEdit.h"
#include "QtColor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// One key press as the user makes it: a character typed plainly, or a key
// with modifiers, optionally with the text a platform attaches to it (X11
// gives Ctrl+V the text "\x16", Qt Test gives it "v").
struct TStroke {
    // Nonzero means a plainly typed character; Press then ignores the other fields.
    char ch = 0;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    // When set, this is sent as the event's text together with key and modifiers, in place of the
    // text Qt Test would derive from the key.
    std::optional<QString> text;
};
using TStrokes = QList<TStroke>;

// Makes one plain stroke per character of the NUL-terminated string, in order; an empty string
// gives an empty list.
TStrokes Type(const char* chars)
{
    TStrokes strokes;
    for (; *chars; ++chars)
        strokes.append(TStroke{*chars, Qt::Key_unknown, Qt::NoModifier, std::nullopt});
    return strokes;
}

// Returns a one-stroke list so data rows can chain it with operator<< onto other stroke lists.
TStrokes Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {TStroke{0, key, modifiers, std::nullopt}};
}

TStrokes KeyWithText(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    return {TStroke{0, key, modifiers, text}};
}

// Picks a route for each stroke: a character goes through keyClick(char), a stroke with text goes
// through sendKeyEvent so exactly that text is delivered, and anything else goes through
// keyClick(key, modifiers).
void Press(QWidget* widget, const TStrokes& strokes)
{
    for (const TStroke& s : strokes) {
        if (s.ch)
            QTest::keyClick(widget, s.ch);
        else if (s.text)
            QTest::sendKeyEvent(QTest::Click, widget, s.key, *s.text, s.modifiers);
        else
            QTest::keyClick(widget, s.key, s.modifiers);
    }
}

// Without the height filter the box keeps its default key handling, which the weight rows
// exercise; the dialog test passes a parent and then calls release() so the parent owns the box.
std::unique_ptr<TEnhancedEdit> MakeBox(bool heightFilter, QWidget* parent = nullptr)
{
    auto box = std::make_unique<TEnhancedEdit>(parent);
    if (heightFilter)
        box->SetKeyFilter(&TEnhancedEdit::HeightKeyFilter);
    return box;
}

// The Paste entry of the box's open context menu, found by the caption Qt
// gives it in this language.
QAction* OpenMenuPasteAction(TEnhancedEdit* box)
{
    // Sending the event directly makes the box open its menu before sendEvent returns, so
    // activePopupWidget can find it on the next line.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        // Only the part before a tab is compared, which drops any shortcut text appended to the
        // caption; translating through QLineEdit's context matches the caption in whatever
        // language is loaded.
        if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste"))
            return action;
    }
    return nullptr;
}

// The three ways the paste test can start a paste.
enum TPasteWay { pwMenu, pwCtrlV, pwShiftInsert };

} // namespace

// Registering these types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(TStrokes)
Q_DECLARE_METATYPE(TPasteWay)

class TestEnhancedEdit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void inputMethodTextIsFiltered();
    void enterIsSwallowed_data();
    void enterIsSwallowed();
    void paste_data();
    void paste();
    void colorIsRedInTheLowByte();
    void focusColours();
    void switchingWindowsIsNotLeaving();

private:
    // Holds the application palette from before init; cleanup puts it back.
    QPalette m_savedPalette;
};

void TestEnhancedEdit::init()
{
    // Distinct, asymmetric system colours, so that entering, leaving and the
    // initial white can be told apart and a swapped byte order shows.
    m_savedPalette = QApplication::palette();
    QPalette p = m_savedPalette;
    // Base is what a box shows once left (kLeft) and ToolTipBase what it shows once entered
    // (kEntered).
    p.setColor(QPalette::Base, QColor(250, 240, 200));
    p.setColor(QPalette::ToolTipBase, QColor(255, 250, 180));
    QApplication::setPalette(p);
}

void TestEnhancedEdit::cleanup()
{
    QApplication::setPalette(m_savedPalette);
    // Clearing the clipboard keeps text set by one row from reaching the next.
    QApplication::clipboard()->clear();
}

void TestEnhancedEdit::typing_data()
{
    QTest::addColumn<bool>("heightFilter");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("cursor"); // -1: at the end
    QTest::addColumn<TStrokes>("keys");
    QTest::addColumn<QString>("expected");

    const auto ctrl = Qt::ControlModifier;
    // The height filter keeps digits and the comma, so typing "1a8,5" drops only the "a".
    QTest::newRow("height: 1a8,5 leaves 18,5") << true << "" << -1 << Type("1a8,5") << "18,5";
    QTest::newRow("height: minus, full stop, space, letter refused") << true << "" << -1 << Type("-1. 5x")
                                                                     << "15";
    // Backspace is refused in the height box, while Delete at position 0 removes the "1" of "123".
    QTest::newRow("height: Backspace deletes nothing") << true << "123" << -1 << Key(Qt::Key_Backspace)
                                                       << "123";
    QTest::newRow("height: Delete deletes") << true << "123" << 0 << Key(Qt::Key_Delete) << "23";
    QTest::newRow("height: Left moves the cursor") << true << "123" << -1 << (Key(Qt::Key_Left) << Type("9"))
                                                   << "1293";
    QTest::newRow("height: Home moves the cursor") << true << "123" << -1 << (Key(Qt::Key_Home) << Type("9"))
                                                   << "9123";
    QTest::newRow("height: Shift+Left selects, a digit replaces it")
        << true << "123" << -1 << (Key(Qt::Key_Left, Qt::ShiftModifier) << Type("9")) << "129";
    // Ctrl+A selects nothing, so the "7" is appended instead of replacing the text, giving "1237".
    QTest::newRow("height: Ctrl+A selects nothing") << true << "123" << -1 << (Key(Qt::Key_A, ctrl) << Type("7"))
                                                    << "1237";
    QTest::newRow("height: Ctrl+X cuts nothing")
        << true << "123" << -1 << (Key(Qt::Key_Left, Qt::ShiftModifier) << Key(Qt::Key_X, ctrl)) << "123";
    // The typed "3" stays because the undo shortcut is refused.
    QTest::newRow("height: Ctrl+Z undoes nothing") << true << "12" << -1 << (Type("3") << Key(Qt::Key_Z, ctrl))
                                                   << "123";
    // The clipboard holds "99", set in typing(); the height box keeps "12" whether Ctrl+V carries
    // Qt Test's text or the control character.
    QTest::newRow("height: Ctrl+V pastes nothing") << true << "12" << -1 << Key(Qt::Key_V, ctrl) << "12";
    QTest::newRow("height: Ctrl+V with its control text pastes nothing")
        << true << "12" << -1 << KeyWithText(Qt::Key_V, ctrl, QStringLiteral("\x16")) << "12";
    // A single key event whose text contains one refused character is rejected whole, so neither
    // "3" nor "a" is inserted.
    QTest::newRow("height: a key typing two characters, one refused")
        << true << "12" << -1 << KeyWithText(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("3a")) << "12";

    // Weight rows use no filter, so ordinary line-edit behaviour is expected; Ctrl+V appends the
    // "99" from the clipboard, so "12" becomes "1299".
    QTest::newRow("weight: minus sign") << false << "" << -1 << Type("-5") << "-5";
    QTest::newRow("weight: letters and full stop") << false << "" << -1 << Type("1a8.5") << "1a8.5";
    QTest::newRow("weight: Backspace deletes") << false << "123" << -1 << Key(Qt::Key_Backspace) << "12";
    QTest::newRow("weight: Ctrl+A selects all") << false << "123" << -1 << (Key(Qt::Key_A, ctrl) << Type("7"))
                                                << "7";
    QTest::newRow("weight: Ctrl+Z undoes") << false << "12" << -1 << (Type("3") << Key(Qt::Key_Z, ctrl)) << "12";
    QTest::newRow("weight: Ctrl+V pastes") << false << "12" << -1 << Key(Qt::Key_V, ctrl) << "1299";
    QTest::newRow("weight: Ctrl+V with its control text pastes")
        << false << "12" << -1 << KeyWithText(Qt::Key_V, ctrl, QStringLiteral("\x16")) << "1299";
}

void TestEnhancedEdit::typing()
{
    QFETCH(bool, heightFilter);
    QFETCH(QString, initial);
    QFETCH(int, cursor);
    QFETCH(TStrokes, keys);
    QFETCH(QString, expected);

    // The clipboard is set before any stroke so that the Ctrl+V rows have "99" to paste.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    auto box = MakeBox(heightFilter);
    box->setText(initial);
    // A cursor of -1 in the data places the cursor after the initial text.
    box->setCursorPosition(cursor < 0 ? initial.size() : cursor);

    Press(box.get(), keys);
    QCOMPARE(box->text(), expected);
}

void TestEnhancedEdit::inputMethodTextIsFiltered()
{
    auto box = MakeBox(true);
    box->setText(QStringLiteral("1"));
    // A commit-only event stands for text coming from an input method; the filter applies to it
    // too, so committing "8a,5" after "1" yields "18,5".
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("8a,5"));
    QApplication::sendEvent(box.get(), &event);
    QCOMPARE(box->text(), QStringLiteral("18,5"));
}

// Enter in a dialog: a plain line edit lets it through to the default button
// (which shows the harness can see it); both of our boxes swallow it.
void TestEnhancedEdit::enterIsSwallowed_data()
{
    QTest::addColumn<int>("box"); // 0 plain QLineEdit, 1 height box, 2 weight box
    QTest::addColumn<TStrokes>("keys");
    QTest::addColumn<int>("defaultClicks");

    // This control row shows that the harness does deliver Return to the default button, so the
    // zero counts in the other rows mean something.
    QTest::newRow("plain line edit: Return reaches the button") << 0 << Key(Qt::Key_Return) << 1;
    for (int box : {1, 2}) {
        const QByteArray name = box == 1 ? "height" : "weight";
        // Row names such as "height: Return" are built for each box; newRow needs a C string,
        // hence constData.
        QTest::newRow((name + ": Return").constData()) << box << Key(Qt::Key_Return) << 0;
        QTest::newRow((name + ": keypad Enter").constData()) << box << Key(Qt::Key_Enter, Qt::KeypadModifier) << 0;
        QTest::newRow((name + ": Ctrl+Return").constData()) << box << Key(Qt::Key_Return, Qt::ControlModifier) << 0;
        QTest::newRow((name + ": Ctrl+J with its line feed").constData())
            << box << KeyWithText(Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n")) << 0;
    }
}

void TestEnhancedEdit::enterIsSwallowed()
{
    QFETCH(int, box);
    QFETCH(TStrokes, keys);
    QFETCH(int, defaultClicks);

    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // After release the dialog, as parent, owns the box and deletes it with itself.
    QLineEdit* edit = box == 0 ? new QLineEdit(&dialog) : MakeBox(box == 1, &dialog).release();
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setDefault(true);
    layout->addWidget(edit);
    layout->addWidget(button);
    edit->setText(QStringLiteral("12"));
    dialog.show();
    // Focus is set only after the dialog is active, so that the key events go to a focused edit.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();

    // The spies are attached after setup, so they count only signals caused by the keys.
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy returnPressed(edit, &QLineEdit::returnPressed);
    QSignalSpy editingFinished(edit, &QLineEdit::editingFinished);
    Press(edit, keys);

    QCOMPARE(clicked.count(), defaultClicks);
    // Swallowing is checked beyond the button: no returnPressed or editingFinished, the dialog
    // still visible and the text unchanged.
    if (defaultClicks == 0) {
        QCOMPARE(returnPressed.count(), 0);
        QCOMPARE(editingFinished.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("12"));
    }
}

void TestEnhancedEdit::paste_data()
{
    QTest::addColumn<bool>("heightFilter");
    QTest::addColumn<TPasteWay>("way");
    QTest::addColumn<int>("maxLength"); // 0: QLineEdit's default
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("selectionStart"); // -1: nothing selected, cursor at the end
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("menuEntryEnabled");
    QTest::addColumn<QString>("expected");

    // Menu pastes stop at the first line end or tab: "12\n34" gives "12" and "x\ty" gives "x".
    QTest::newRow("menu: first line only (LF)") << false << pwMenu << 0 << "" << -1 << 0 << "12\n34" << true << "12";
    QTest::newRow("menu: first line only (CR LF)") << false << pwMenu << 0 << "" << -1 << 0 << "ab\r\ncd" << true
                                                   << "ab";
    QTest::newRow("menu: cut at a tab") << false << pwMenu << 0 << "" << -1 << 0 << "x\ty" << true << "x";
    QTest::newRow("menu: replaces the selection") << false << pwMenu << 0 << "1234" << 1 << 2 << "9" << true << "194";
    // An empty pasted line still replaces the selection, so selecting "23" of "1234" leaves "14".
    QTest::newRow("menu: empty clipboard deletes the selection") << false << pwMenu << 0 << "1234" << 1 << 2 << ""
                                                                 << true << "14";
    QTest::newRow("menu: clipboard opening with a line end deletes the selection")
        << false << pwMenu << 0 << "1234" << 1 << 2 << "\nabc" << true << "14";
    // With nothing selected and an empty clipboard the entry is disabled and the text stays.
    QTest::newRow("menu: empty clipboard, nothing selected: entry disabled")
        << false << pwMenu << 0 << "1234" << -1 << 0 << "" << false << "1234";
    // A menu paste does not pass through the height filter, so "-5a" arrives unchanged.
    QTest::newRow("menu: height box takes minus and letters unfiltered")
        << true << pwMenu << 0 << "" << -1 << 0 << "-5a\n7" << true << "-5a";
    // maxLength 3 with "12" already present admits only the "3" of "345".
    QTest::newRow("menu: keeps to maxLength") << false << pwMenu << 3 << "12" << -1 << 0 << "345" << true << "123";
    QTest::newRow("Ctrl+V in the weight box: first line only")
        << false << pwCtrlV << 0 << "1" << -1 << 0 << "7\n8" << true << "17";
    // Shift+Insert carries no character text, so the height box lets the paste through and "1"
    // becomes "1-7".
    QTest::newRow("Shift+Insert types no character: pastes in the height box too")
        << true << pwShiftInsert << 0 << "1" << -1 << 0 << "-7\n8" << true << "1-7";
}

void TestEnhancedEdit::paste()
{
    QFETCH(bool, heightFilter);
    QFETCH(TPasteWay, way);
    QFETCH(int, maxLength);
    QFETCH(QString, initial);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, clipboard);
    QFETCH(bool, menuEntryEnabled);
    QFETCH(QString, expected);

    // An empty clipboard column clears the clipboard rather than setting it to an empty string.
    if (clipboard.isEmpty())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setText(clipboard);
    auto box = MakeBox(heightFilter);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setText(initial);
    if (selectionStart >= 0)
        box->setSelection(selectionStart, selectionLength);
    box->show();
    // The box is shown and active before its context menu is opened.
    QVERIFY(QTest::qWaitForWindowActive(box.get()));

    switch (way) {
    case pwMenu: {
        QAction* action = OpenMenuPasteAction(box.get());
        QVERIFY(action);
        QCOMPARE(action->isEnabled(), menuEntryEnabled);
        // A disabled entry is not triggered, so the text must equal the initial text.
        if (action->isEnabled())
            action->trigger();
        // The menu is closed in both cases so that no popup outlives the row.
        QApplication::activePopupWidget()->close();
        break;
    }
    case pwCtrlV:
        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
        break;
    case pwShiftInsert:
        QTest::keyClick(box.get(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
    }
    QCOMPARE(box->text(), expected);
}

void TestEnhancedEdit::colorIsRedInTheLowByte()
{
    TEnhancedEdit box;
    box.SetColor(clRed);
    // Pure red in the palette and the same value back from Color show that the red component sits
    // in the low byte of TColor.
    QCOMPARE(box.palette().color(QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(box.Color(), clRed);
}

namespace {
// A window with the two boxes of the main window and a button.
struct TTwoBoxes {
    QWidget window;
    // Both boxes and the button are children of window and are deleted with it.
    TEnhancedEdit* height = new TEnhancedEdit(&window);
    TEnhancedEdit* weight = new TEnhancedEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Vypočti"), &window);
    TTwoBoxes()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(height);
        layout->addWidget(weight);
        layout->addWidget(button);
        // The height box starts white, so the first check can tell it apart from both palette
        // colours.
        height->SetColor(0xFFFFFF);
        // The button holds focus first, so neither box counts as entered until a test moves focus.
        button->setFocus();
    }
};
// The reasons of the focus-out events a widget was sent.
struct TFocusOutLog : QObject {
    QList<Qt::FocusReason> reasons;
    // Records the reason of each focus-out and returns false, so the box still handles every
    // event.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            reasons.append(static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
};
// These match the ToolTipBase and Base colours that init sets.
const TColor kEntered = MakeColor(255, 250, 180);
const TColor kLeft = MakeColor(250, 240, 200);
} // namespace

void TestEnhancedEdit::focusColours()
{
    TTwoBoxes f;
    QSignalSpy heightEntered(f.height, &TEnhancedEdit::entered);
    QSignalSpy heightExited(f.height, &TEnhancedEdit::exited);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(f.height->Color(), TColor(0xFFFFFF));

    // Tab focus enters the box once: entered colour and one entered signal.
    f.height->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.height->Color(), kEntered);
    QCOMPARE(heightEntered.count(), 1);
    TFocusOutLog focusOuts;
    // The filter is installed after entering, so only later focus-outs are logged.
    f.height->installEventFilter(&focusOuts);

    // A popup menu takes the keyboard but the box is not left.
    QMenu menu;
    menu.addAction(QStringLiteral("O programu"));
    menu.popup(f.height->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The box does receive a focus-out, with PopupFocusReason, yet keeps the entered colour.
    QCOMPARE(focusOuts.reasons, QList<Qt::FocusReason>{Qt::PopupFocusReason});
    QCOMPARE(f.height->Color(), kEntered);
    menu.close();
    // QTRY_VERIFY polls, because focus returns to the box only after the menu's close has been
    // processed.
    QTRY_VERIFY(f.height->hasFocus());
    // Coming back from the popup neither enters the box again nor exits it.
    QCOMPARE(heightEntered.count(), 1);
    QCOMPARE(heightExited.count(), 0);

    // Moving to the other box leaves the first: Base colour and one exited signal.
    f.weight->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.height->Color(), kLeft);
    QCOMPARE(f.weight->Color(), kEntered);
    QCOMPARE(heightExited.count(), 1);

    // A mouse focus change to the button leaves the weight box as well.
    f.button->setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.weight->Color(), kLeft);
}

// Another window taking the focus leaves the box entered; focus moved inside
// the inactive window meanwhile (which sends the box no focus event) counts
// as leaving once the window is active again.
void TestEnhancedEdit::switchingWindowsIsNotLeaving()
{
    TTwoBoxes f;
    QWidget other;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.height->setFocus(Qt::TabFocusReason);
    // The spy starts after the box is entered, so it counts only exits.
    QSignalSpy heightExited(f.height, &TEnhancedEdit::exited);

    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // While another window is active the box keeps the entered colour and emits no exit.
    QCOMPARE(f.height->Color(), kEntered);
    QCOMPARE(heightExited.count(), 0);

    // Focus moves to the weight box while the window is inactive.
    f.weight->setFocus(Qt::OtherFocusReason);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Reactivating the window reports the leave: height back in Base colour with one exit, weight
    // entered.
    QCOMPARE(f.height->Color(), kLeft);
    QCOMPARE(heightExited.count(), 1);
    QCOMPARE(f.weight->Color(), kEntered);
}

// Creates the QApplication that widgets, clipboard and palette need, then runs every slot.
QTEST_MAIN(TestEnhancedEdit)
#include "tst_ui_enhancededit.moc"
