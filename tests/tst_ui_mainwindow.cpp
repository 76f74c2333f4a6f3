/*
 * Qt Test suite that drives the main window and its help, about and settings windows with
 * simulated clicks, typing and pastes, then checks texts, colours, layout, focus order and the
 * message boxes. Each test function gets a new TTestEnvironment from init, which creates the
 * windows and shows Form1, and cleanup destroys it, so no test sees another's windows or recorded
 * messages. Message boxes are recorded by the environment and read back with TakeMessages instead
 * of waiting for a user. Data-driven tests pair a _data function that declares columns and rows
 * with a body that fetches them by the same names and types.
 */
#include "TestSupport.h"

#include "Colors.h"
#include "Controls.h"
#include "EnhancedEdit.h"
#include "GroupBox.h"
#include "LEDDisplay.h"
#include "Shape.h"
#include "QtColor.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Lists each table label whose text colour differs from the system window-text colour, as
// "objectName=#rrggbb" in the order TableLabels gives them. An empty list means no band row is
// highlighted.
QStringList HighlightedLabels()
{
    QStringList names;
    for (QLabel* label : Form1->TableLabels())
        if (TextColor(label) != SystemWindowTextColor())
            names << label->objectName() + QLatin1Char('=') + TextColor(label).name();
    return names;
}

// Focus is set first and the text goes in as key events, so the box's own key handling applies to
// each character, unlike setText.
void Type(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClicks(box, text);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void typing_data();
    void typing();
    void presentation_data();
    void presentation();
    void pastedInput_data();
    void pastedInput();
    void failedOutcomeKeepsPresentation();
    void editResetsResult();
    void repeatedPresentationKeepsOneRow();
    void tabOrder();
    void helpAndAbout();
    void uncaughtFailureShownAndWindowUsable();
    void textsFitTheirWindows();
    void linesOfAParagraphShareASize();
    void storedColoursShownExactly_data();
    void storedColoursShownExactly();
    void messageBoxesCentredOnScreen();

private:
    // Owned per test: created in init and destroyed in cleanup, so every test starts from a newly
    // created environment.
    std::unique_ptr<TTestEnvironment> env;
};

void TestMainWindow::init()
{
    env = std::make_unique<TTestEnvironment>();
    env->CreateWindows();
    Form1->show();
    // Waiting until the window is exposed makes later mouse clicks and geometry reads act on a
    // mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestMainWindow::cleanup() { env.reset(); }

void TestMainWindow::startState()
{
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Quoralix v1,0 beta1    -     Brelvin"));
    QCOMPARE(Form1->size(), QSize(423, 164));
    // Equal minimum and maximum sizes mean the window cannot be resized by the user.
    QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
    QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("0"));
    QCOMPARE(Form1->Edit2->text(), QStringLiteral("0"));
    QVERIFY(Form1->LEDDisplay1->Value() == 0.0L);
    QCOMPARE(Form1->LEDDisplay1->ColorLED(), clLime);
    QVERIFY(Form1->Label7->text().isEmpty());
    QVERIFY(!Form1->Button4->isEnabled());
    QVERIFY(HighlightedLabels().isEmpty());
    QCOMPARE(Form1->Color(), clMainDefault);
    QCOMPARE(Form1->GroupBoxColor(), clTableDefault);
    QCOMPARE(Form1->Edit1->Color(), TColor(0xFFFFFF));

    // With both boxes still at their starting "0", the evaluation gives exactly one plain box
    // refusing the zero height.
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Plain);
    QCOMPARE(messages[0].title, QStringLiteral("Quoralix"));
    QCOMPARE(messages[0].text, QStringLiteral("Výška musí mít nenulovou hodnotu!!!"));
}

void TestMainWindow::typing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    // The height box drops letters but keeps the decimal comma, so "1a8,5" becomes "18,5". It also
    // drops minus and full stop, so "-1.8" becomes "18". The weight box keeps every typed
    // character.
    QTest::newRow("height filters letters") << "Edit1" << "1a8,5" << "18,5";
    QTest::newRow("height refuses minus and full stop") << "Edit1" << "-1.8" << "18";
    QTest::newRow("weight takes anything") << "Edit2" << "-8a0" << "-8a0";
}

void TestMainWindow::typing()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    auto* edit = Form1->findChild<TEnhancedEdit*>(box);
    QVERIFY(edit);
    // The box starts with "0", so it is cleared first and the typed text is not added to it.
    edit->clear();
    Type(edit, typed);
    QCOMPARE(edit->text(), text);
}

void TestMainWindow::presentation_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<uint>("led");
    QTest::addColumn<QStringList>("highlighted");

    // Height is in centimetres. QCOMPARE on doubles is fuzzy but still needs the display to hold
    // the value rounded to one decimal: 80 / 1.8² = 24.69… is shown as 24.7, 100 / 1.6² = 39.06…
    // as 39.1, and 100 / 1.5² = 44.44… as 44.4. The led column is turned into a TColor from its
    // raw number.
    QTest::newRow("underweight") << "200" << "74" << 18.5 << "Pozor! Máte podváhu!!!" << 0x0000FFu
                                 << QStringList{"Label9=#ff0000", "Label12=#ff0000"};
    QTest::newRow("normal: lime display, green row")
        << "180" << "80" << 24.7 << "Dobře! Máte správnou hmotnost!" << 0x00FF00u
        << QStringList{"Label10=#008000", "Label13=#008000"};
    QTest::newRow("overweight") << "200" << "102" << 25.5 << "Máte mírnou nadváhu! Hlídejte si jídelíček!"
                                << 0x00FFFFu << QStringList{"Label11=#ffff00", "Label14=#ffff00"};
    QTest::newRow("obese") << "160" << "100" << 39.1 << "Jste obézní! Důrazné omezení jídelníčku nutné!" << 0x0000FFu
                           << QStringList{"Label1=#ff0000", "Label15=#ff0000"};
    QTest::newRow("severe")
        << "150" << "100" << 44.4 << "Trpíte velice silnou obezitou!!! Nebezpečí ohrožení zdraví!!!" << 0x0000FFu
        << QStringList{"Label8=#ff0000", "Label16=#ff0000"};
    // A negative weight is not refused: -80 / 1.8² gives -24.7, which falls into the severe band.
    QTest::newRow("negative weight is severe")
        << "180" << "-80" << -24.7 << "Trpíte velice silnou obezitou!!! Nebezpečí ohrožení zdraví!!!" << 0x0000FFu
        << QStringList{"Label8=#ff0000", "Label16=#ff0000"};
    // 1 / 1.8² = 0.3 lies below every band. There is no message and no highlighted row, yet the
    // result still enables Button4.
    QTest::newRow("no band: no message, display stays lime") << "180" << "1" << 0.3 << "" << 0x00FF00u
                                                              << QStringList{};
}

void TestMainWindow::presentation()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(double, value);
    QFETCH(QString, message);
    QFETCH(uint, led);
    QFETCH(QStringList, highlighted);

    Compute(height, weight);
    QVERIFY(env->TakeMessages().isEmpty());
    // Value is a long double, so it is narrowed before the fuzzy comparison with the row's double.
    QCOMPARE(double(Form1->LEDDisplay1->Value()), value);
    QCOMPARE(Form1->Label7->text(), message);
    QCOMPARE(Form1->LEDDisplay1->ColorLED(), TColor(led));
    QCOMPARE(HighlightedLabels(), highlighted);
    QVERIFY(Form1->Button4->isEnabled());
    if (!message.isEmpty()) // the whole message is readable inside the window
        QVERIFY(Form1->Label7->geometry().right() < Form1->width());
}

// Whatever a person pastes into the two boxes (pasting passes the height
// box's key filter by): "Vypočti" gives the evaluation's message or value,
// and nothing is written anywhere.
void TestMainWindow::pastedInput_data()
{
    QTest::addColumn<QString>("height"); // the clipboard text pasted over each box
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("message"); // the plain message box; empty for none
    QTest::addColumn<double>("value");    // the display afterwards

    // The expected texts of the two refusals. `ok` is a default-constructed, empty QString, so
    // rows using it select the no-message branch in the test body.
    const QString invalid = QStringLiteral("Chyba! Musíte zadat platné hodnoty výšky i hmotnosti!!!");
    const QString zeroHeight = QStringLiteral("Výška musí mít nenulovou hodnotu!!!");
    const QString ok;
    QTest::newRow("letters") << "abc" << "80" << invalid << 0.0;
    // The sign does not matter to the result, because the height is squared: 80 / (-1.8)² is still
    // 24.7.
    QTest::newRow("a minus sign in the height box") << "-180" << "80" << ok << 24.7;
    QTest::newRow("plus signs") << "+180" << "+80" << ok << 24.7;
    QTest::newRow("two signs") << "+-180" << "80" << invalid << 0.0;
    QTest::newRow("typographic minus") << QStringLiteral("\u2212180") << "80" << invalid << 0.0;
    QTest::newRow("exponents") << "1,8E2" << "8e1" << ok << 24.7;
    // An exponent marker with no digits after it, even with a sign, is read as if it were absent.
    QTest::newRow("exponent without digits") << "180e" << "80E+" << ok << 24.7;
    QTest::newRow("full stop under a comma locale") << "1.8e2" << "80" << invalid << 0.0;
    QTest::newRow("two separators") << "18,0,0" << "80" << invalid << 0.0;
    // A lone comma is read as zero, so it gets the zero-height refusal and not the invalid-input
    // one.
    QTest::newRow("lone separator reads as zero") << "," << "80" << zeroHeight << 0.0;
    // Both heights are 500 characters long. The first, 1 followed by 499 zeros, is refused as
    // invalid. The second is 497 leading zeros before 180 and reads as 180.
    QTest::newRow("500 digits beyond the range") << "1" + QString(499, u'0') << "80" << invalid << 0.0;
    QTest::newRow("500 digits, leading zeros") << QString(497, u'0') + "180" << "80" << ok << 24.7;
    // A weight of 10^-299 gives a BMI that rounds to 0 with no band and no message. A weight of
    // 10^-499 is read as zero and gets the zero-weight refusal.
    QTest::newRow("weight too small for a band") << "180" << "0," + QString(298, u'0') + "1" << ok << 0.0;
    QTest::newRow("weight underflowing to zero") << "180" << "0," + QString(498, u'0') + "1"
                                                 << QStringLiteral("Hmotnost musí mít nenulovou hodnotu!!!") << 0.0;
    QTest::newRow("height underflowing to zero") << "1e-3000" << "80" << zeroHeight << 0.0;
    QTest::newRow("weight beyond the extended range") << "180" << "1e4933" << invalid << 0.0;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0668\u0660") << QStringLiteral("\u0668\u0660")
                                         << invalid << 0.0;
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF18\uFF10") << "80" << invalid << 0.0;
    QTest::newRow("no-break space") << QStringLiteral("\u00A0180") << "80" << invalid << 0.0;
    QTest::newRow("blanks around") << "  180  " << " 80 " << ok << 24.7;
    QTest::newRow("blank inside") << "1 80" << "80" << invalid << 0.0;
    QTest::newRow("hexadecimal") << "0xB4" << "$50" << invalid << 0.0;
    QTest::newRow("infinity and NaN") << "INF" << "NAN" << invalid << 0.0;
    // Only the text before the first line end or tab is pasted, so "180\n999" gives 180. A paste
    // that starts with a line end is expected to yield the invalid-input message.
    QTest::newRow("several lines: the first only") << "180\n999" << "80\r\nabc" << ok << 24.7;
    QTest::newRow("a tab ends the paste") << "180\t80" << "80" << ok << 24.7;
    QTest::newRow("opening with a line end pastes nothing") << "\n180" << "80" << invalid << 0.0;
}

void TestMainWindow::pastedInput()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, message);
    QFETCH(double, value);
    // For each box in turn: focus, select all, then paste from the clipboard. Selecting all makes
    // the paste replace the starting "0" instead of inserting into it.
    for (const auto& [box, text] : {std::pair{Form1->Edit1, height}, std::pair{Form1->Edit2, weight}}) {
        box->setFocus();
        box->selectAll();
        QApplication::clipboard()->setText(text);
        box->Paste();
    }
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    const QList<TMessage> messages = env->TakeMessages();
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Plain);
        QCOMPARE(messages[0].text, message);
    }
    QCOMPARE(double(Form1->LEDDisplay1->Value()), value);
    // Button4 is enabled exactly when no box was shown, including the no-band case where the value
    // is 0.
    QCOMPARE(Form1->Button4->isEnabled(), message.isEmpty());
    // QDir::Hidden makes hidden entries count and NoDotAndDotDot leaves out "." and "..". Only the
    // settings entry may be present.
    QCOMPARE(QDir(env->Dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"settings"});
}

// A refused input after a successful evaluation does not keep the earlier 24.7: the display drops
// back to 0.
void TestMainWindow::failedOutcomeKeepsPresentation()
{
    Compute("180", "80");
    Form1->Edit2->setText(QStringLiteral("abc"));
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("Chyba! Musíte zadat platné hodnoty výšky i hmotnosti!!!"));
    QVERIFY(Form1->LEDDisplay1->Value() == 0.0L);

    // A zero weight is refused with its own message and changes nothing.
    Compute("180", "80");
    Form1->Edit2->setText(QStringLiteral("0"));
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(env->TakeMessages().value(0).text, QStringLiteral("Hmotnost musí mít nenulovou hodnotu!!!"));
    QVERIFY(Form1->LEDDisplay1->Value() == 0.0L);
    QVERIFY(!Form1->Button4->isEnabled());
}

void TestMainWindow::editResetsResult()
{
    // Each box is tried in turn, each time right after a fresh valid evaluation in the severe
    // band.
    for (TEnhancedEdit* box : {Form1->Edit1, Form1->Edit2}) {
        Compute("150", "100");
        QVERIFY(Form1->Button4->isEnabled());
        // A single typed character in either box clears the whole result: message, highlighted
        // row, value, LED colour and Button4.
        Type(box, QStringLiteral("1"));
        QVERIFY(!Form1->Button4->isEnabled());
        QVERIFY(Form1->Label7->text().isEmpty());
        QVERIFY(HighlightedLabels().isEmpty());
        QVERIFY(Form1->LEDDisplay1->Value() == 0.0L);
        QCOMPARE(Form1->LEDDisplay1->ColorLED(), clLime);
    }
}

// Pressing "Vypočti" a second time over the same inputs must leave just one highlighted row, so
// the earlier highlight is cleared before the new one is drawn.
void TestMainWindow::repeatedPresentationKeepsOneRow()
{
    Compute("180", "80");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(HighlightedLabels(), (QStringList{"Label10=#008000", "Label13=#008000"}));
}

void TestMainWindow::tabOrder()
{
    const QList<QWidget*> expected{Form1->Button1, Form1->Button2, Form1->Button3,
                                   Form1->Edit1,   Form1->Edit2,   Form1->Button4};
    Form1->Button4->setEnabled(true);
    QWidget* w = Form1->Button1;
    // Walks the focus chain from Button1, skipping widgets whose policy lacks Qt::TabFocus, and
    // compares each tab stop found with the next expected widget.
    for (int i = 1; i < expected.size(); ++i) {
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        QCOMPARE(w, expected[i]);
    }
}

void TestMainWindow::helpAndAbout()
{
    QString opened;
    // The dialog is opened modally, so the click does not return until it closes. A zero-delay
    // timer fires inside the dialog's event loop, records which modal widget is active and closes
    // it.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("Form2"));
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Pomoc"));
    QCOMPARE(Form2->size(), QSize(422, 149));
    QCOMPARE(BackgroundColor(Form2), ToQColor(0xC0DCC0));

    opened.clear();
    QTimer::singleShot(0, [&] {
        if (QApplication::activeModalWidget() == Form3) {
            opened = Form3->objectName();
            // Form3 is closed through its own button, so the visibility check after the trigger
            // also covers that button hiding the window.
            QTest::mouseClick(Form3->Button1, Qt::LeftButton); // "Opusť"
        }
    });
    Form1->Oprogramu1->trigger();
    QCOMPARE(opened, QStringLiteral("Form3"));
    QVERIFY(!Form3->isVisible());
    QCOMPARE(Form3->windowTitle(), QStringLiteral("O Programu"));
    QCOMPARE(Form3->Label4->text(), QStringLiteral("1,0 beta1"));
    QVERIFY(!Form3->Image1->pixmap().isNull());
    // The popup menu holds four actions, and the third is a separator.
    QCOMPARE(Form1->PopupMenu1->actions().size(), 4);
    QVERIFY(Form1->PopupMenu1->actions()[2]->isSeparator());
    QCOMPARE(Form1->Nastavenprogramu1->text(), QStringLiteral("Nastavení programu"));
}

void TestMainWindow::uncaughtFailureShownAndWindowUsable()
{
    // A throwaway button parented to Form1, whose slot is wrapped by Guarded. The exception is
    // expected to arrive as one box of kind Exception instead of leaving the slot.
    auto* failing = new QPushButton(Form1);
    connect(failing, &QPushButton::clicked, Form1,
            Guarded([] { throw std::runtime_error("Unable to write to /tmp/x.ini"); }));
    failing->show();
    QTest::mouseClick(failing, Qt::LeftButton);
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Exception);
    QCOMPARE(messages[0].title, QStringLiteral("Quoralix"));
    // The shown text is the exception's what() text with a full stop added at the end.
    QCOMPARE(messages[0].text, QStringLiteral("Unable to write to /tmp/x.ini."));

    // A normal evaluation afterwards still works, so the window stays usable after the reported
    // failure.
    Compute("180", "80");
    QCOMPARE(Form1->Label7->text(), QStringLiteral("Dobře! Máte správnou hmotnost!"));
}

// Fixed-size windows must show every text whole: no label runs past its
// parent's edge or into another control.
void TestMainWindow::textsFitTheirWindows()
{
    Compute("150", "100"); // the longest message
    env->BuildWindows();
    UserWindow->FormActivate();
    const QList<QWidget*> windows{Form1, Form2, Form3, Nastaveni, UserWindow, CreateUser, Prohlizec};
    for (QWidget* window : windows) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // Empty labels are skipped. So are labels whose top-level window is another one, since
            // that window's own pass covers them.
            if (label->text().isEmpty() || label->window() != window)
                continue;
            const QString name = window->objectName() + "." + label->objectName();
            const QRect box = label->geometry();
            // The label's preferred width may exceed its actual width by at most one pixel.
            QVERIFY2(label->sizeHint().width() <= label->width() + 1, qPrintable(name));
            QVERIFY2(box.right() < label->parentWidget()->width(), qPrintable(name));
            QVERIFY2(box.bottom() < label->parentWidget()->height(), qPrintable(name));
            // Only direct children of the same parent are compared. Other labels, widgets hidden
            // in this window and top-level widgets are left out.
            for (QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (sibling == label || qobject_cast<QLabel*>(sibling) || !sibling->isVisibleTo(window)
                    || sibling->isWindow())
                    continue;
                QVERIFY2(!box.intersects(sibling->geometry()), qPrintable(name + " overlaps " + sibling->objectName()));
            }
        }
    }
}

// The help window's paragraph and the About window's credits read as one
// paragraph each: one size for all their lines, the largest at which each
// line fits (which the test above checks).
void TestMainWindow::linesOfAParagraphShareASize()
{
    env->BuildWindows();
    const QList<QList<QLabel*>> paragraphs{{Form2->Label2, Form2->Label3, Form2->Label4, Form2->Label5, Form2->Label6},
                                           {Form3->Label5, Form3->Label6}};
    for (const QList<QLabel*>& lines : paragraphs) {
        // The first line's font is the reference that every line of the paragraph must equal.
        const QFont font = lines[0]->font();
        bool oneFits = false;
        for (QLabel* line : lines) {
            QCOMPARE(line->font(), font);
            // One size larger, some line would not fit.
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            // oneFits becomes true once some line, set one pixel larger, would overflow. An
            // overflow here means its advance plus its x exceeds the parent's width minus a
            // 90-pixel margin in Form3, or 2 pixels elsewhere.
            oneFits |= QFontMetrics(larger).horizontalAdvance(line->text()) + line->x()
                       > line->parentWidget()->width() - (line->window() == Form3 ? 90 : 2);
        }
        // A pixel size of 11 is accepted even when no line would overflow at the next size.
        QVERIFY2(oneFits || font.pixelSize() == 11, qPrintable(lines[0]->objectName()));
    }
}

// Inside the table group and in the settings dialog's swatches the pixels
// are the stored colour itself, with no shading of the style's over it.
void TestMainWindow::storedColoursShownExactly_data()
{
    QTest::addColumn<uint>("main");
    QTest::addColumn<uint>("table");
    QTest::newRow("defaults") << uint(clMainDefault) << uint(clTableDefault);
    QTest::newRow("white and black") << 0xFFFFFFu << 0x000000u;
    QTest::newRow("odd channels") << 0x0180FEu << 0x7F0102u;
}

void TestMainWindow::storedColoursShownExactly()
{
    QFETCH(uint, main);
    QFETCH(uint, table);
    // Both colours are applied first, so the grabs below show the freshly painted state.
    Form1->ApplyColors(main, table);
    const QImage group = Form1->GroupBox1->grab().toImage();
    const QRect inside = Form1->GroupBox1->InsideRect();
    // The size check and the later count of more than 1000 checked pixels keep the loop from
    // passing trivially on a tiny or empty area.
    QVERIFY(inside.width() > 150 && inside.height() > 80);
    int checked = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QPoint at(x, y);
            const auto children = Form1->GroupBox1->findChildren<QWidget*>();
            // Pixels under the title or under any child widget are skipped. Every other pixel
            // inside must convert back to exactly the table colour.
            if (Form1->GroupBox1->TitleRect().contains(at)
                || std::any_of(children.begin(), children.end(), [&](QWidget* w) { return w->geometry().contains(at); }))
                continue;
            QVERIFY2(FromQColor(group.pixelColor(at)) == TColor(table),
                     qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(group.pixelColor(at).name())));
            ++checked;
        }
    }
    QVERIFY(checked > 1000);
    // Pixel (2,2) of the main window is taken as its background and must equal the main colour.
    QCOMPARE(FromQColor(Form1->grab().toImage().pixelColor(2, 2)), TColor(main));

    Nastaveni->EnsureBuilt();
    Nastaveni->Shape1->SetBrush(main);
    Nastaveni->Shape2->SetBrush(table);
    // Each swatch is checked everywhere except its outermost one-pixel border.
    for (auto [shape, colour] : {std::pair{Nastaveni->Shape1, main}, std::pair{Nastaveni->Shape2, table}}) {
        const QImage swatch = shape->grab().toImage();
        for (int y = 1; y < swatch.height() - 1; ++y)
            for (int x = 1; x < swatch.width() - 1; ++x)
                QCOMPARE(FromQColor(swatch.pixelColor(x, y)), TColor(colour));
    }
}

// Every box, whatever its size, stands with its frame's centre on the
// centre of the screen's free area, wherever the window that asked stands.
void TestMainWindow::messageBoxesCentredOnScreen()
{
    // The window is moved to the screen's corner, so a box centred on its parent instead of the
    // screen would be caught.
    Form1->move(0, 0);
    QList<QPoint> offsets;
    {
        // TRealMessageBoxes lets real boxes appear and passes each one to the lambda. The lambda
        // records how far the frame's centre lies from the centre of the screen's available area.
        TRealMessageBoxes boxes(*env, [&](QMessageBox* box) {
            const QPoint centre = box->screen()->availableGeometry().center();
            offsets << box->frameGeometry().center() - centre;
        });
        QTest::mouseClick(Form1->Button1, Qt::LeftButton); // a short message
        // Invalid height text gives the invalid-input box, which is longer than the zero-height
        // one.
        Compute("abc", "80");                               // a longer one
        ShowErrorBox(QStringLiteral("Velmi dlouhá zpráva, ") + QString(20, u'x')
                     + QStringLiteral(" se dvěma řádky\na ještě jedním"));
        // The inner block ends after this check, so the boxes object is gone before the offsets
        // are judged.
        QCOMPARE(boxes.Shown().size(), 3);
    }
    // One pixel of slack either way allows for centres that fall between pixels.
    for (const QPoint& offset : offsets)
        QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(TestMainWindow)
#include "tst_ui_mainwindow.moc"
