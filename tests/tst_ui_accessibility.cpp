// What a screen reader learns of the windows: the role, name and value of
// every control, the display's value as text, the units of every text, the
// guide's link, and the changes it is told of as the user computes. The
// same over the real AT-SPI bus, with Orca's questions: screenreader.py.

#include "TestSupport.h"

#include "Accessibility.h"
#include "EnhancedEdit.h"
#include "LEDDisplay.h"
#include "Shape.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <cfloat>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(QAccessible::Role)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(TTextUnitPlace)

namespace {

// One change handed to assistive technology, as far as the tests look at it.
struct TChange {
    QAccessible::Event type;
    QObject* object;
    QVariant value; // TextUpdated: the text inserted

    bool operator==(const TChange&) const = default;
};

QDebug operator<<(QDebug debug, const TChange& change)
{
    return debug << change.type << (change.object ? change.object->objectName() : QString()) << change.value;
}

QWidget* Window(const QString& name)
{
    const QList<QWidget*> windows{Form1, Form2, Form3, Nastaveni, UserWindow, CreateUser, Prohlizec, Vyvoj};
    for (QWidget* window : windows)
        if (window && window->objectName() == name)
            return window;
    return nullptr;
}

// "Object" is a control of the window; "Object#i" is the i-th accessible
// child of that control (a tab of a tab bar, which has no object of its own).
QAccessibleInterface* Interface(QWidget* window, const QString& path)
{
    const QStringList parts = path.split(u'#');
    auto* object = window->findChild<QObject*>(parts[0]);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface && parts.size() == 2)
        iface = iface->child(parts[1].toInt());
    return iface;
}

QStringList LabelledBy(QAccessibleInterface* iface)
{
    QStringList labels;
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        labels << (label->object() ? label->object()->objectName() : label->text(QAccessible::Name));
    return labels;
}

// How a display of four positions with one decimal shows the value, without
// its padding: "024,7" read as "24,7", "-05,2" as "-5,2".
QString Unpadded(const QString& shown)
{
    QString text = shown.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    while (text.size() > 1 && text[0] == u'0' && text[1] != u',')
        text.remove(0, 1);
    return negative ? QLatin1Char('-') + text : text;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void everyFocusableControlIsNamed();
    void displayValueText_data();
    void displayValueText();
    void textUnits_data();
    void textUnits();
    void everyTextAnswersWithTheProgramsUnits();
    void computingTellsTheValueAndAnnouncesTheMessage();
    void guideLineIsALinkWithAFocusFrame();
    void swatchTellsItsColour();

private:
    std::unique_ptr<TTestEnvironment> env;
    QList<TChange> changes;
};

void TestAccessibility::init()
{
    env = std::make_unique<TTestEnvironment>();
    env->CreateWindows();
    env->BuildWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->Vyvoj1Click();
    QVERIFY(Vyvoj);
    QVERIFY(Activate(Form1));
    changes.clear();
    SetAccessibilityHook([this](QAccessibleEvent& event) {
        QVariant value;
        if (event.type() == QAccessible::TextUpdated)
            value = static_cast<QAccessibleTextUpdateEvent&>(event).textInserted();
        changes.append({event.type(), event.object(), value});
    });
}

void TestAccessibility::cleanup()
{
    SetAccessibilityHook({});
    env.reset();
}

// Every control of every window, in the windows' start state (no log file
// registered yet). A null value is not compared; an empty list of labels
// means none is required.
void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("labelledBy");

    const QString any;
    const auto row = [](const char* window, const char* control) -> QTestData& {
        return QTest::addRow("%s %s", window, control) << QString::fromLatin1(window) << QString::fromLatin1(control);
    };

    // The main window: the boxes and the display are named by their labels,
    // without the colon.
    row("Form1", "Edit1") << QAccessible::EditableText << "Výška" << "0" << QStringList{"Label2"};
    row("Form1", "Edit2") << QAccessible::EditableText << "Hmotnost" << "0" << QStringList{"Label3"};
    row("Form1", "Button1") << QAccessible::Button << "Vypočti" << any << QStringList{};
    row("Form1", "Button2") << QAccessible::Button << "Pomoc" << any << QStringList{};
    row("Form1", "Button3") << QAccessible::Button << "Nastavení" << any << QStringList{};
    row("Form1", "Button4") << QAccessible::Button << "Ulož hodnotu" << any << QStringList{};
    row("Form1", "LEDDisplay1") << QAccessible::StaticText << "Hodnota BMI" << "0,0" << QStringList{"Label6"};
    row("Form1", "Label7") << QAccessible::Notification << "" << any << QStringList{};
    row("Form1", "GroupBox1") << QAccessible::Grouping << "Tabulka hodnot BMI" << any << QStringList{};
    row("Form1", "Label13") << QAccessible::StaticText << "Správná hmotnost" << any << QStringList{"GroupBox1"};

    row("Form2", "Label7") << QAccessible::Link
                           << "Dokumentace k programu je standartní součást distribuce (čtimě.rtf)." << any
                           << QStringList{};
    row("Form3", "Image1") << QAccessible::StaticText << "Ikona programu" << any << QStringList{};
    row("Form3", "Button1") << QAccessible::Button << "Opusť" << any << QStringList{};

    // The settings dialog: its tabs and pages, the swatches with their
    // colours, and "Prohlédnout " without the space of its caption.
    row("Nastaveni", "qt_tabwidget_tabbar#0") << QAccessible::PageTab << "Uživ. rozhraní" << any << QStringList{};
    row("Nastaveni", "qt_tabwidget_tabbar#1") << QAccessible::PageTab << "Export" << any << QStringList{};
    row("Nastaveni", "TabSheet1") << QAccessible::Client << "Uživ. rozhraní" << any << QStringList{};
    row("Nastaveni", "TabSheet2") << QAccessible::Client << "Export" << any << QStringList{};
    row("Nastaveni", "Shape1") << QAccessible::Graphic << "Primární barva" << "#C0DCC0" << QStringList{"Label1"};
    row("Nastaveni", "Shape2") << QAccessible::Graphic << "Sekundární barva" << "#A6CAF0" << QStringList{"Label2"};
    row("Nastaveni", "Button1") << QAccessible::Button << "Změnit primární barvu" << any << QStringList{};
    row("Nastaveni", "Button2") << QAccessible::Button << "Změnit sekundární barvu" << any << QStringList{};
    row("Nastaveni", "Button5") << QAccessible::Button << "Standartní nastavení" << any << QStringList{};
    row("Nastaveni", "ListBox1") << QAccessible::List << "Asociované soubory" << any << QStringList{};
    row("Nastaveni", "Button6") << QAccessible::Button << "Nový soubor" << any << QStringList{"GroupBox1"};
    row("Nastaveni", "BitBtn1") << QAccessible::Button << "Prohlédnout" << any << QStringList{"GroupBox1"};
    row("Nastaveni", "BitBtn2") << QAccessible::Button << "Smazat soubor" << any << QStringList{"GroupBox1"};
    row("Nastaveni", "CheckBox1") << QAccessible::CheckBox << "Řadit dle abecedy" << any << QStringList{"GroupBox1"};
    row("Nastaveni", "Button3") << QAccessible::Button << "OK" << any << QStringList{};
    row("Nastaveni", "Button4") << QAccessible::Button << "Storno" << any << QStringList{};

    // On Linux the toolkit names a combo box by its text and labels it by
    // relation; this one by its group's title.
    row("UserWindow", "ComboBox1") << QAccessible::ComboBox << "Zde vyberte soubor" << "Zde vyberte soubor"
                                   << QStringList{"GroupBox1"};
    row("UserWindow", "Button1") << QAccessible::Button << "Správa souborů" << any << QStringList{"GroupBox1"};
    row("UserWindow", "BitBtn1") << QAccessible::Button << "Ulož" << any << QStringList{};
    row("UserWindow", "BitBtn2") << QAccessible::Button << "Storno" << any << QStringList{};

    row("CreateUser", "Edit1") << QAccessible::EditableText << "Jméno souboru" << "" << QStringList{"Label1"};
    row("CreateUser", "LabeledEdit1") << QAccessible::EditableText << "Jméno" << ""
                                      << QStringList{"LabeledEdit1Label", "GroupBox1"};
    row("CreateUser", "LabeledEdit2") << QAccessible::EditableText << "Příjmení" << ""
                                      << QStringList{"LabeledEdit2Label", "GroupBox1"};
    row("CreateUser", "DateTimePicker1") << QAccessible::SpinBox << "Datum narození" << any
                                         << QStringList{"Label3", "GroupBox1"};
    row("CreateUser", "BitBtn1") << QAccessible::Button << "Vytvořit soubor" << any << QStringList{};
    row("CreateUser", "BitBtn2") << QAccessible::Button << "Storno" << any << QStringList{};

    row("Prohlizec", "Memo1") << QAccessible::EditableText << "Obsah souboru" << "" << QStringList{};

    row("Vyvoj", "ComboBox1") << QAccessible::ComboBox << "Soubor" << "" << QStringList{"Label1"};
    row("Vyvoj", "ComboBox2") << QAccessible::ComboBox << "Vše" << "Vše" << QStringList{"Label8"};
    row("Vyvoj", "Chart1") << QAccessible::Chart << "Graf vývoje BMI" << any << QStringList{};
    row("Vyvoj", "Button1") << QAccessible::Button << "Uložit PDF…" << any << QStringList{};
    row("Vyvoj", "Button2") << QAccessible::Button << "Tisk…" << any << QStringList{};
    row("Vyvoj", "Button3") << QAccessible::Button << "Zavřít" << any << QStringList{};
}

void TestAccessibility::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, labelledBy);

    QWidget* w = Window(window);
    QVERIFY(w);
    QAccessibleInterface* iface = Interface(w, control);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (!value.isNull())
        QCOMPARE(iface->text(QAccessible::Value), value);
    for (const QString& label : labelledBy)
        QVERIFY2(LabelledBy(iface).contains(label), qPrintable(LabelledBy(iface).join(u' ')));
}

// A control a person can reach with Tab has a name a screen reader can say:
// not empty, and not ending in a colon or a blank. Catches a control added
// later without one.
void TestAccessibility::everyFocusableControlIsNamed()
{
    int checked = 0;
    for (const char* name : {"Form1", "Form2", "Form3", "Nastaveni", "UserWindow", "CreateUser", "Prohlizec", "Vyvoj"}) {
        QWidget* window = Window(name);
        QVERIFY(window);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // A combo box's own line edit and list are parts of the box; a
            // widget with a focus proxy hands the focus on.
            if (!(widget->focusPolicy() & Qt::TabFocus) || widget->window() != window || widget->focusProxy()
                || qobject_cast<QComboBox*>(widget->parentWidget())
                || (widget->parentWidget() && qobject_cast<QComboBox*>(widget->parentWidget()->parentWidget())))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(iface);
            const QString spoken = iface->text(QAccessible::Name);
            const QString where = QString::fromLatin1(name) + QLatin1Char('/') + widget->objectName() + QLatin1Char(' ')
                                  + QString::fromLatin1(widget->metaObject()->className());
            QVERIFY2(!spoken.isEmpty(), qPrintable(where));
            QVERIFY2(!spoken.endsWith(u':') && spoken == spoken.trimmed(), qPrintable(where + ": " + spoken));
            ++checked;
        }
    }
    QVERIFY(checked >= 30);
}

// The display's value as a person reads it: the decimals the display shows,
// the decimal comma, no padding; a value the display cannot show read as
// the number it is.
void TestAccessibility::displayValueText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("24.7") << 24.7L << "24,7";
    QTest::newRow("zero keeps its decimal, as 000,0 shows it") << 0.0L << "0,0";
    QTest::newRow("a whole value keeps its decimal") << 23.0L << "23,0";
    QTest::newRow("5.2") << 5.2L << "5,2";
    QTest::newRow("999.9") << 999.9L << "999,9";
    QTest::newRow("tie 0.25 rounds to even, as the display does") << 0.25L << "0,2";
    QTest::newRow("0.25 + 2^-60 lies above the tie") << 0.25L + std::ldexp(1.0L, -60) << "0,3";
    QTest::newRow("99.95L lies below the half") << 99.95L << "99,9";
    QTest::newRow("-24.7") << -24.7L << "-24,7";
    QTest::newRow("-5.2") << -5.2L << "-5,2";
    QTest::newRow("-0.04 rounds to zero without a minus") << -0.04L << "0,0";
    QTest::newRow("negative zero") << -0.0L << "0,0";
    // Beyond the display ("---,-"): the true value.
    QTest::newRow("999.95 as a double") << static_cast<long double>(999.95) << "1000,0";
    QTest::newRow("1234.5") << 1234.5L << "1234,5";
    QTest::newRow("-150.3") << -150.3L << "-150,3";
    QTest::newRow("2^63") << std::ldexp(1.0L, 63) << "9223372036854775808,0";
    QTest::newRow("2^100") << std::ldexp(1.0L, 100) << "1267650600228229401496703205376,0";
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity() << "nekonečno";
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN() << "není číslo";
}

void TestAccessibility::displayValueText()
{
    QFETCH(long double, value);
    QFETCH(QString, text);
    TLEDDisplay* display = Form1->LEDDisplay1;
    display->SetValue(value);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(display);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Value), text);
    QVERIFY(iface->textInterface());
    QCOMPARE(iface->textInterface()->text(0, -1), text);
    QCOMPARE(iface->textInterface()->characterCount(), text.size());
    // Where the display can show the value, the text is what it shows.
    const QString shown = display->DisplayedText();
    if (!shown.contains(u'-') || shown.count(u'-') == 1)
        QCOMPARE(Unpadded(shown), text);
    // A display with a decimal point reads with a point.
    QCOMPARE(TLEDDisplay::ValueText(value, 1, dsPoint), QString(text).replace(u',', u'.'));
}

// The units a screen reader asks for, at every kind of place: inside a
// text, at its end (where the toolkit's own search never returns), beyond
// it, and in an empty text.
void TestAccessibility::textUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<TTextUnitPlace>("place");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    const auto before = TTextUnitPlace::Before;
    const auto at = TTextUnitPlace::At;
    const auto after = TTextUnitPlace::After;
    const auto word = QAccessible::WordBoundary;
    const auto character = QAccessible::CharBoundary;
    const auto sentence = QAccessible::SentenceBoundary;
    const auto line = QAccessible::LineBoundary;
    const QString name = QStringLiteral("Hodnota BMI");

    // A word, and the space between two words, are units.
    QTest::newRow("word inside") << name << 3 << word << at << "Hodnota" << 0 << 7;
    QTest::newRow("the space between words") << name << 7 << word << at << " " << 7 << 8;
    QTest::newRow("word after a word") << name << 3 << word << after << " " << 7 << 8;
    QTest::newRow("word before the last") << name << 9 << word << before << " " << 7 << 8;
    // At the end: the last word; the hang of a box holding "1".
    QTest::newRow("word at the end") << name << 11 << word << at << "BMI" << 8 << 11;
    QTest::newRow("word at the end of 1") << "1" << 1 << word << at << "1" << 0 << 1;
    QTest::newRow("word -1 is the end") << "1" << -1 << word << at << "1" << 0 << 1;
    QTest::newRow("word before the end of 1") << "1" << 1 << word << before << "" << 0 << 0;
    QTest::newRow("word after the end") << name << 11 << word << after << "" << 11 << 11;
    QTest::newRow("word before the first") << name << 2 << word << before << "" << 0 << 0;
    QTest::newRow("a number is one word") << "24,7" << 2 << word << at << "24,7" << 0 << 4;
    QTest::newRow("beyond the end") << "1" << 2 << word << at << "" << -1 << -1;
    QTest::newRow("below the start") << "1" << -3 << word << at << "" << -1 << -1;
    // Characters: none at the end, the last one before it; a letter with a
    // combining accent is one character.
    QTest::newRow("character at the end") << "180" << 3 << character << at << "" << 3 << 3;
    QTest::newRow("character before the end") << "180" << 3 << character << before << "0" << 2 << 3;
    QTest::newRow("character after") << "180" << 0 << character << after << "8" << 1 << 2;
    QTest::newRow("combined character") << QStringLiteral("e\u0301x") << 0 << character << at
                                        << QStringLiteral("e\u0301") << 0 << 2;
    // Sentences of the announcement.
    const QString announcement = QStringLiteral("Dobře! Máte správnou hmotnost! Hodnota BMI 24,7");
    QTest::newRow("sentence inside") << announcement << 10 << sentence << at << "Máte správnou hmotnost! " << 7 << 31;
    QTest::newRow("sentence at the end") << announcement << 47 << sentence << at << "Hodnota BMI 24,7" << 31 << 47;
    QTest::newRow("sentence before") << announcement << 10 << sentence << before << "Dobře! " << 0 << 7;
    // Lines end after their line break; after a final one stands an empty line.
    QTest::newRow("line") << "a\nb" << 0 << line << at << "a\n" << 0 << 2;
    QTest::newRow("line at the end") << "a\nb" << 3 << line << at << "b" << 2 << 3;
    QTest::newRow("line after a final break") << "a\n" << 2 << line << at << "" << 2 << 2;
    QTest::newRow("line before an empty last line") << "a\n" << 2 << line << before << "a\n" << 0 << 2;
    QTest::newRow("one line without breaks") << name << 4 << line << at << name << 0 << 11;
    // An empty text has nothing anywhere, at the one offset it has.
    QTest::newRow("empty, word") << "" << 0 << word << at << "" << 0 << 0;
    QTest::newRow("empty, character after") << "" << 0 << character << after << "" << 0 << 0;
    QTest::newRow("empty, line before") << "" << 0 << line << before << "" << 0 << 0;
    QTest::newRow("empty, beyond") << "" << 1 << sentence << at << "" << -1 << -1;
}

void TestAccessibility::textUnits()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(TTextUnitPlace, place);
    QFETCH(QString, unit);
    QFETCH(int, start);
    QFETCH(int, end);
    int startOffset = -7;
    int endOffset = -7;
    QCOMPARE(TextUnit(text, offset, boundary, place, &startOffset, &endOffset), unit);
    QCOMPARE(startOffset, start);
    QCOMPARE(endOffset, end);
}

// Every text a screen reader can ask about answers with those units: the
// edit boxes of every window (the combo box's and the date box's inside
// included), the display and the message line. The viewer's box keeps the
// toolkit's answers, which end (the bus test asks them all).
void TestAccessibility::everyTextAnswersWithTheProgramsUnits()
{
    int checked = 0;
    for (const char* name : {"Form1", "Form2", "Form3", "Nastaveni", "UserWindow", "CreateUser", "Prohlizec", "Vyvoj"}) {
        QWidget* window = Window(name);
        QVERIFY(window);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            if (!iface || !iface->textInterface() || qobject_cast<QPlainTextEdit*>(widget))
                continue;
            const QString where = QString::fromLatin1(name) + QLatin1Char('/') + widget->objectName() + QLatin1Char(' ')
                                  + QString::fromLatin1(widget->metaObject()->className());
            QAccessibleTextInterface* text = iface->textInterface();
            if (qobject_cast<QAbstractSpinBox*>(widget)) {
                // Its text is its line edit's, answered there.
                auto* edit = widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
                QVERIFY2(edit, qPrintable(where));
                int start = 0, end = 0, editStart = 0, editEnd = 0;
                const int count = text->characterCount();
                QCOMPARE(text->textAtOffset(count, QAccessible::WordBoundary, &start, &end),
                         QAccessible::queryAccessibleInterface(edit)->textInterface()->textAtOffset(
                             count, QAccessible::WordBoundary, &editStart, &editEnd));
                QCOMPARE(start, editStart);
                QCOMPARE(end, editEnd);
                continue;
            }
            QVERIFY2(dynamic_cast<TTextUnits*>(text), qPrintable(where));
            ++checked;
        }
    }
    // Two boxes, the display and the message line of the main window, the
    // three boxes of the new-file dialog, the combo box's.
    QVERIFY(checked >= 8);
}

// "Vypočti" with 180 cm and 80 kg: the display's text becomes "24,7" and the
// change is handed on; the message line is announced as a notification
// whose text, and the label inside it, is the message with the value. The
// band's row says it is lit. An edit takes all back; the same result again
// is announced again, and a value without a band is announced alone.
void TestAccessibility::computingTellsTheValueAndAnnouncesTheMessage()
{
    QAccessibleInterface* display = QAccessible::queryAccessibleInterface(Form1->LEDDisplay1);
    QAccessibleInterface* message = QAccessible::queryAccessibleInterface(Form1->Label7);
    QVERIFY(display && message);
    QVERIFY(message->state().invisible); // nothing to announce yet
    QCOMPARE(message->childCount(), 1);
    QAccessibleInterface* announcement = message->child(0);
    QVERIFY(announcement);
    QCOMPARE(announcement->role(), QAccessible::StaticText);
    QCOMPARE(announcement->parent(), message);
    QCOMPARE(message->indexOfChild(announcement), 0);
    QVERIFY(announcement->state().invisible);

    Compute("180", "80");
    QCOMPARE(display->text(QAccessible::Value), QStringLiteral("24,7"));
    QCOMPARE(display->textInterface()->text(0, -1), QStringLiteral("24,7"));
    // Nothing about the display can be set or done.
    QVERIFY(!display->valueInterface());
    QVERIFY(display->actionInterface()->actionNames().isEmpty());
    const QString said = QStringLiteral("Dobře! Máte správnou hmotnost! Hodnota BMI 24,7");
    QCOMPARE(message->role(), QAccessible::Notification);
    QCOMPARE(message->text(QAccessible::Name), QString());
    QCOMPARE(message->textInterface()->text(0, -1), said);
    QCOMPARE(announcement->text(QAccessible::Name), said);
    QVERIFY(!message->state().invisible);
    QVERIFY(!announcement->state().invisible);
    QCOMPARE(Form1->Label7->text(), QStringLiteral("Dobře! Máte správnou hmotnost!"));
    QVERIFY(changes.contains(TChange{QAccessible::TextUpdated, Form1->LEDDisplay1, QStringLiteral("24,7")}));
    QVERIFY(changes.contains(TChange{QAccessible::ObjectShow, Form1->Label7, {}}));
    for (QLabel* label : Form1->TableLabels()) {
        const bool lit = label == Form1->Label10 || label == Form1->Label13;
        QCOMPARE(label->accessibleDescription(), lit ? QStringLiteral("zvýrazněno") : QString());
    }

    // The same result again: the display is unchanged, the message is said
    // again, since the user asked for it.
    changes.clear();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(changes, (QList<TChange>{{QAccessible::ObjectShow, Form1->Label7, {}}}));

    // An edit resets: the display reads 0,0 again, the message is gone, no
    // row is lit.
    changes.clear();
    Form1->Edit2->setText(QStringLiteral("81"));
    QCOMPARE(display->text(QAccessible::Value), QStringLiteral("0,0"));
    QVERIFY(message->state().invisible);
    QVERIFY(announcement->state().invisible);
    QVERIFY(changes.contains(TChange{QAccessible::TextUpdated, Form1->LEDDisplay1, QStringLiteral("0,0")}));
    QVERIFY(changes.contains(TChange{QAccessible::ObjectHide, Form1->Label7, {}}));
    for (QLabel* label : Form1->TableLabels())
        QCOMPARE(label->accessibleDescription(), QString());

    // A further edit changes neither: nothing is handed on.
    changes.clear();
    Form1->Edit2->setText(QStringLiteral("80"));
    QVERIFY(changes.isEmpty());

    // A value without a band shows no message, and is announced alone.
    Compute("180", "1");
    QCOMPARE(display->text(QAccessible::Value), QStringLiteral("0,3"));
    QCOMPARE(Form1->Label7->text(), QString());
    QVERIFY(!message->state().invisible);
    QCOMPARE(announcement->text(QAccessible::Name), QStringLiteral("Hodnota BMI 0,3"));
    QVERIFY(changes.contains(TChange{QAccessible::ObjectShow, Form1->Label7, {}}));
}

// The help window's guide line is a link a screen reader can press, and
// Tab to it shows a focus frame; without the focus it looks as a plain
// label of its text does.
void TestAccessibility::guideLineIsALinkWithAFocusFrame()
{
    TLinkLabel* link = Form2->Label7;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(link);
    QVERIFY(iface && iface->actionInterface());
    QCOMPARE(iface->role(), QAccessible::Link);
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy activated(link, &TLinkLabel::activated);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(activated.size(), 1);

    Form2->show();
    QVERIFY(Activate(Form2));
    QLabel plain(link->text(), Form2);
    plain.setFont(link->font());
    plain.setGeometry(link->geometry());
    plain.hide();
    link->clearFocus();
    QVERIFY(!link->hasFocus());
    const QImage unfocused = link->grab().toImage();
    QCOMPARE(unfocused, plain.grab().toImage());
    QTest::keyClick(Form2, Qt::Key_Tab);
    QTRY_VERIFY(link->hasFocus());
    QVERIFY(link->grab().toImage() != unfocused);
    QVERIFY(iface->state().focused);
    Form2->hide();
}

// A swatch tells its colour, and a screen reader hears when it changes.
void TestAccessibility::swatchTellsItsColour()
{
    QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(Nastaveni->Shape2);
    QVERIFY(swatch);
    Nastaveni->Shape2->SetBrush(0x800000); // navy
    QCOMPARE(swatch->text(QAccessible::Description), QStringLiteral("#000080"));
    QCOMPARE(swatch->text(QAccessible::Value), QStringLiteral("#000080"));
    QCOMPARE(changes, (QList<TChange>{{QAccessible::DescriptionChanged, Nastaveni->Shape2, {}}}));
    changes.clear();
    Nastaveni->Shape2->SetBrush(0x800000);
    QVERIFY(changes.isEmpty());
}

QTEST_MAIN(TestAccessibility)
#include "tst_ui_accessibility.moc"
