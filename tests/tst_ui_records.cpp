/*
 * Qt Test suite for the history window's records tab. It covers the table of a user's log file,
 * the chart selection kept in step with it, correction, deletion and undo that must rewrite only
 * the bytes they change, export to CSV, and import from CSV through a preview dialog. Each test
 * writes a log and a settings file naming it (Register), opens the history window from the main
 * window's menu and answers each modal dialog through a WhenModal callback registered before the
 * click that opens it. Boxes are recorded by the environment, and Said turns them into "K: text"
 * lines for comparison. cleanup checks that the history, correction and import window pointers are
 * null once the environment is gone.
 */
#include "TestSupport.h"

#include "HistoryChart.h"
#include "HistoryRecords.h"
#include "LogFile.h"
#include "Unit1.h"
#include "Unit10.h"
#include "Unit8.h"
#include "Unit9.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

// Shared by ReadCorrection and AppendRecord, so both read and write with the decimal comma the
// main window uses.
const TFormatSettings kCzech = TFormatSettings::Czech();

QByteArray Header() { return Cp1250("Exportní soubor programu Quoralix\r\n\r\nInformace o uživateli:\r\nJméno: Jan\r\n"
                                    "Příjmení: Novák\r\n\r\n******************************************\r\n"
                                    "Uložená data a hodnoty měření:\r\n\r\n"); }

// A record line as a Czech desktop writes it, spelled out here; without
// its line end.
QByteArray Line(const QString& date, const char* value)
{
    // The date goes in as Latin-1, which covers the digits, full stops and dashes used in these
    // tests.
    return "Datum mereni: " + date.toLatin1() + " Namerena hodnota BMI: " + value;
}
// "d.M.yyyy" writes no leading zeros, e.g. 5.1.2024, as the program's own log lines do.
QByteArray Line(const QDate& date, const char* value) { return Line(date.toString(QStringLiteral("d.M.yyyy")), value); }

// The rows of a table, "column|column|column".
QStringList Rows(const QAbstractItemModel* model)
{
    // Empty cells still get their separators, so a spanning unreadable row reads "text||".
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// What a box said, and of which kind: "I: text".
QStringList Said(const QList<TMessage>& messages)
{
    QStringList said;
    for (const TMessage& message : messages) {
        const char* kinds[] = {"P", "E", "I", "C", "X"};
        said << QLatin1String(kinds[static_cast<int>(message.kind)]) + QStringLiteral(": ") + message.text;
    }
    return said;
}

// Types the path into a file dialog, as a user may, and confirms it;
// a dialog that will not take it is closed, so that nothing waits.
void PickFile(QWidget* modal, const QString& path)
{
    // "fileNameEdit" is the object name of the file-name field in Qt's own (non-native)
    // QFileDialog. QVERIFY in a void function returns early if it is missing.
    auto* typed = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(typed);
    typed->setText(path);
    // accept() on a file dialog checks the typed name first. If the dialog is still visible it
    // refused the name, so it is rejected to end its event loop before the failure is recorded.
    static_cast<QDialog*>(modal)->accept();
    if (modal->isVisible()) {
        static_cast<QDialog*>(modal)->reject();
        QFAIL(qPrintable(QStringLiteral("the dialog did not take %1").arg(path)));
    }
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordsNewestFirstThenUnreadableLines();
    void tableAndChartChooseTogether();
    void correctDeleteAndUndoKeepEveryOtherByte();
    void correctionsRead_data();
    void correctionsRead();
    void refusedCorrectionChangesNothing();
    void nothingOverwrittenWhenTheFileChanged_data();
    void nothingOverwrittenWhenTheFileChanged();
    void exportReadBackByACsvReader();
    void importOfAnOpenScaleExport();
    void importOfHandMadeFiles_data();
    void importOfHandMadeFiles();
    void importOfWhatHoldsNoRecords_data();
    void importOfWhatHoldsNoRecords();

private:
    // Writes the log, then settings mapping "novak.log" to a user. Both must exist before
    // OpenRecords makes the window read them.
    void Register(const QByteArray& bytes);
    void OpenRecords();
    // Reads the view's model, so the rows reflect the period chosen in ComboBox2.
    QStringList Table() const { return Rows(Vyvoj->Records1->ListView1->model()); }
    void ClickRow(int row);
    // Through "Opravit záznam…" on the chosen row: the two texts typed and
    // "Opravit" pressed.
    void Correct(const QString& date, const QString& value);
    // Through "Import…": the file picked, the height typed (if any), and
    // "Importovat" pressed; `inPreview` runs first in the preview.
    void ImportThroughDialogs(const QString& csvName, const QString& height,
                              const std::function<void()>& inPreview = {});

    std::unique_ptr<TTestEnvironment> env;
};

void TestRecords::init()
{
    env = std::make_unique<TTestEnvironment>();
    NoteLastSavedLogFile(QString());
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestRecords::cleanup()
{
    env.reset();
    QVERIFY(!Vyvoj);
    QVERIFY(!Oprava);
    QVERIFY(!Import);
}

void TestRecords::Register(const QByteArray& bytes)
{
    env->WriteBytes("novak.log", bytes);
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novák\r\n");
}

// "Vývoj BMI" from the main window's popup menu, then the "Záznamy" tab.
void TestRecords::OpenRecords()
{
    QVERIFY(OpenHistoryFromMenu());
    // The records tab is made current and waited on, so row clicks land on a mapped view.
    Vyvoj->PageControl1->setCurrentWidget(Vyvoj->TabSheet2);
    QVERIFY(QTest::qWaitForWindowExposed(Vyvoj->Records1->ListView1));
}

void TestRecords::ClickRow(int row)
{
    QTableView* view = Vyvoj->Records1->ListView1;
    const QModelIndex index = view->model()->index(row, 0);
    // The row is scrolled into view first, since the rectangle of a row outside the viewport would
    // miss the click.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void TestRecords::Correct(const QString& date, const QString& value)
{
    // The callback types both texts and presses BitBtn1. If the dialog is still open because the
    // text was refused, BitBtn2 closes it, so Button1's click returns. *ran proves the dialog
    // appeared.
    auto ran = WhenModal(QStringLiteral("Oprava"), [&](QWidget*) {
        Oprava->Edit1->setText(date);
        Oprava->Edit2->setText(value);
        QTest::mouseClick(Oprava->BitBtn1, Qt::LeftButton);
        if (Oprava->isVisible())
            QTest::mouseClick(Oprava->BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(Vyvoj->Records1->Button1, Qt::LeftButton);
    QVERIFY(*ran);
}

void TestRecords::ImportThroughDialogs(const QString& csvName, const QString& height,
                                       const std::function<void()>& inPreview)
{
    // Both handlers are registered before the one click, since the file dialog and then the
    // preview open in sequence from it.
    auto picked = WhenModal(QStringLiteral("ImportCsvDialog"),
                            [this, csvName](QWidget* modal) { PickFile(modal, env->PathOf(csvName)); });
    // Captures by reference are fine here: the click below completes, dialogs included, before
    // this function returns.
    auto previewed = WhenModal(QStringLiteral("Import"), [&](QWidget*) {
        if (!height.isNull())
            Import->Edit1->setText(height);
        if (inPreview)
            inPreview();
        // inPreview may already have closed the preview. BitBtn1 is pressed only if it is still
        // open, and BitBtn2 only if it is open after that, so a refused import never leaves the
        // click waiting.
        if (Import->isVisible())
            QTest::mouseClick(Import->BitBtn1, Qt::LeftButton);
        if (Import->isVisible())
            QTest::mouseClick(Import->BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(Vyvoj->Records1->Button5, Qt::LeftButton);
    QVERIFY(*picked);
    // Whether the preview appeared is not asserted here.
    Q_UNUSED(previewed);
}

void TestRecords::recordsNewestFirstThenUnreadableLines()
{
    // Lines 10 to 14: two records, a note with a lone LF, a record, a
    // record of a day no calendar has. The middle record was saved under a
    // locale with the full stop.
    Register(Header() + Line("10.1.2024", "24,9") + "\r\n" + Line("5.1.2024", "22.9") + "\r\n"
             + Cp1250("poznámka rukou\n") + Line("20.1.2024", "31,2") + "\r\n" + Line("31.2.2024", "22") + "\r\n");
    OpenRecords();
    THistoryRecords* records = Vyvoj->Records1;
    QCOMPARE(Table(), (QStringList{"20.1.2024|31,2|Obezita", "10.1.2024|24,9|Správná hmotnost",
                                   "5.1.2024|22.9|Správná hmotnost", "Nečitelný řádek 12: poznámka rukou||",
                                   "Nečitelný řádek 14: Datum mereni: 31.2.2024 Namerena hodnota BMI: 22||"}));
    // Row 3, the first unreadable line, spans all three columns.
    QCOMPARE(records->ListView1->columnSpan(3, 0), 3);
    QCOMPARE(records->ListView1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Pásmo"));
    // Three readable records and two unreadable lines.
    QCOMPARE(records->Label1->text(), QStringLiteral("Záznamů v období: 3, dole 2 řádky nelze přečíst"));

    // Nothing chosen: nothing to correct or delete, nothing to undo.
    QVERIFY(!records->Button1->isEnabled());
    QVERIFY(!records->Button2->isEnabled());
    QVERIFY(!records->Button3->isEnabled());
    // Export and import need no chosen row.
    QVERIFY(records->Button4->isEnabled());
    QVERIFY(records->Button5->isEnabled());
    // Row 1 is the 10.1.2024 record.
    ClickRow(1);
    QVERIFY(records->Button1->isEnabled());
    QVERIFY(records->Button2->isEnabled());
    // An unreadable line is shown, not changed.
    ClickRow(3);
    QVERIFY(!records->Button1->isEnabled());
    QVERIFY(!records->Button2->isEnabled());
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), -1);
    QVERIFY(env->TakeMessages().isEmpty());
}

void TestRecords::tableAndChartChooseTogether()
{
    const QDate today = QDate::currentDate();
    // The dates are written out of order. The table, newest first, holds -2, -30, -200 and -400
    // days in rows 0 to 3. The chart, in date order, holds them at points 3, 2, 1 and 0.
    const QList<QDate> dates = {today.addDays(-400), today.addDays(-200), today.addDays(-30), today.addDays(-2)};
    Register(Header() + Line(dates[2], "24,0") + "\r\n" + Line(dates[0], "26,5") + "\r\n" + Line(dates[3], "23,8")
             + "\r\n" + Line(dates[1], "25,2") + "\r\n");
    OpenRecords();
    THistoryRecords* records = Vyvoj->Records1;
    QCOMPARE(Table().size(), 4);

    // A row chosen marks its point (points are in date order) ...
    ClickRow(1);
    // Row 1 is -30 days, which is point 2 in date order. Row 3 is -400 days, which is point 0.
    QCOMPARE(records->SelectedPoint(), 2);
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), 2);
    ClickRow(3);
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), 0);

    // ... and a point clicked chooses its row.
    Vyvoj->PageControl1->setCurrentWidget(Vyvoj->TabSheet1);
    QVERIFY(QTest::qWaitForWindowExposed(Vyvoj->Chart1));
    // Point 3 is -2 days, the newest, so row 0 is chosen.
    QTest::mouseClick(Vyvoj->Chart1, Qt::LeftButton, {}, Vyvoj->Chart1->PointPosition(3).toPoint());
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), 3);
    QCOMPARE(records->SelectedPoint(), 3);
    Vyvoj->PageControl1->setCurrentWidget(Vyvoj->TabSheet2);
    QCOMPARE(records->ListView1->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(records->ListView1->selectionModel()->selectedRows().constFirst().row(), 0);

    // The period applies to the table; the chosen record stays chosen.
    Vyvoj->ComboBox2->setCurrentIndex(0); // "3 měsíce"
    QCOMPARE(Table(), (QStringList{dates[3].toString("d.M.yyyy") + "|23,8|Správná hmotnost",
                                   dates[2].toString("d.M.yyyy") + "|24,0|Správná hmotnost"}));
    QCOMPARE(records->SelectedPoint(), 1);
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), 1);
    Vyvoj->ComboBox2->setCurrentIndex(1); // "Rok"
    QCOMPARE(Table().size(), 3);
    QCOMPARE(records->SelectedPoint(), 2);
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), 2);
}

void TestRecords::correctDeleteAndUndoKeepEveryOtherByte()
{
    // A note with a lone LF among the records, and a last line without a
    // line end.
    const QByteArray original = Header() + Line("5.1.2024", "22,9") + "\r\n" + Cp1250("ručně psaná poznámka\n")
                                + Line("10.1.2024", "24,9") + "\r\n" + Line("20.1.2024", "31,2");
    // The note ends in a bare LF, and the last record has no line end. Both must survive every
    // change byte for byte.
    Register(original);
    OpenRecords();
    THistoryRecords* records = Vyvoj->Records1;

    // The value is read as the main window reads it and written as a save
    // writes it: 25,10 is 25,1.
    ClickRow(1);
    Correct(QStringLiteral("12.1.2024"), QStringLiteral("25,10"));
    QVERIFY(env->TakeMessages().isEmpty());
    const QByteArray corrected = Header() + Line("5.1.2024", "22,9") + "\r\n" + Cp1250("ručně psaná poznámka\n")
                                 + Line("12.1.2024", "25,1") + "\r\n" + Line("20.1.2024", "31,2");
    QCOMPARE(env->ReadBytes("novak.log"), corrected);
    QCOMPARE(Table().mid(0, 3), (QStringList{"20.1.2024|31,2|Obezita", "12.1.2024|25,1|Správná hmotnost",
                                             "5.1.2024|22,9|Správná hmotnost"}));
    // In date order 5.1 is point 0 and the corrected 12.1 is point 1.
    QCOMPARE(records->SelectedPoint(), 1);
    QVERIFY(records->Button3->isEnabled());

    // Deleting asks first; No leaves the file alone.
    ClickRow(0);
    // Answer sets the reply the next confirmation box gets. No must leave the file as it was.
    env->Answer(QMessageBox::No);
    QTest::mouseClick(records->Button2, Qt::LeftButton);
    QCOMPARE(env->ReadBytes("novak.log"), corrected);
    env->Answer(QMessageBox::Yes);
    QTest::mouseClick(records->Button2, Qt::LeftButton);
    const QString question = QStringLiteral("C: Opravdu smazat záznam ze dne 20.1.2024 s hodnotou BMI 31,2? Smazání lze "
                                            "vrátit tlačítkem „Zpět“.");
    // Each of the two clicks asked the same question, hence two identical entries.
    QCOMPARE(Said(env->TakeMessages()), (QStringList{question, question}));
    // Deleting the last line keeps the CRLF ending the line before it.
    const QByteArray deleted = Header() + Line("5.1.2024", "22,9") + "\r\n" + Cp1250("ručně psaná poznámka\n")
                               + Line("12.1.2024", "25,1") + "\r\n";
    QCOMPARE(env->ReadBytes("novak.log"), deleted);
    QCOMPARE(Table().size(), 3);
    // After the delete, 12.1.2024 is the row that follows, and it is point 1 in date order.
    QCOMPARE(records->SelectedPoint(), 1); // the next row, 12.1.2024

    // "Zpět" goes back one change at a time, to the very bytes.
    QTest::mouseClick(records->Button3, Qt::LeftButton);
    QCOMPARE(env->ReadBytes("novak.log"), corrected);
    // Ctrl+Z in the table undoes like "Zpět". Two undos bring back the original bytes, with no
    // line end after the last record, and leave nothing to undo.
    QTest::keyClick(records->ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(env->ReadBytes("novak.log"), original);
    QVERIFY(!records->Button3->isEnabled());
    QVERIFY(env->TakeMessages().isEmpty());
}

void TestRecords::correctionsRead_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read"); // "yyyy-MM-dd value", or the refusal

    QTest::newRow("as shown") << "5.3.2024" << "22,9" << "2024-03-05 22,9";
    QTest::newRow("leading zeros, blanks, a trailing zero") << " 05.03.2024 " << " 22,90 " << "2024-03-05 22,9";
    QTest::newRow("ISO date, exponent") << "2024-03-05" << "2,29E1" << "2024-03-05 22,9";
    QTest::newRow("today") << "30.6.2025" << "23" << "2025-06-30 23";
    QTest::newRow("lowest and highest a person has") << "5.3.2024" << "5" << "2024-03-05 5";
    QTest::newRow("highest") << "5.3.2024" << "150" << "2024-03-05 150";
    QTest::newRow("just above") << "5.3.2024" << "150,1"
                                << "BMI 150,1 nemá žádný člověk: hodnoty lidí leží mezi 5 a 150. Nejde o překlep?";
    QTest::newRow("no date")
        << "" << "22,9" << "Zadejte datum měření, např. 30.6.2025.";
    QTest::newRow("no such day")
        << "31.2.2024" << "22,9" << "Datum „31.2.2024“ nelze přečíst. Zadejte ho ve tvaru 30.6.2025.";
    QTest::newRow("tomorrow")
        << "1.7.2025" << "22,9" << "Datum 1.7.2025 je v budoucnosti. Záznam nese den, kdy bylo měření provedeno.";
    QTest::newRow("no value") << "5.3.2024" << " " << "Zadejte hodnotu BMI, např. 22,9.";
    QTest::newRow("full stop under a comma locale, as in the main window")
        << "5.3.2024" << "22.9" << "Hodnotu BMI „22.9“ nelze přečíst. Zadejte číslo, např. 22,9.";
    QTest::newRow("a height typed in metres")
        << "5.3.2024" << "246913,6"
        << "BMI 246913,6 nemá žádný člověk: hodnoty lidí leží mezi 5 a 150. Nejde o překlep?";
    QTest::newRow("zero") << "5.3.2024" << "0"
                          << "BMI 0 nemá žádný člověk: hodnoty lidí leží mezi 5 a 150. Nejde o překlep?";
    QTest::newRow("negative") << "5.3.2024" << "-24,7"
                              << "BMI -24,7 nemá žádný člověk: hodnoty lidí leží mezi 5 a 150. Nejde o překlep?";
    QTest::newRow("just below") << "5.3.2024" << "4,9"
                                << "BMI 4,9 nemá žádný člověk: hodnoty lidí leží mezi 5 a 150. Nejde o překlep?";
}

void TestRecords::correctionsRead()
{
    QFETCH(QString, date);
    QFETCH(QString, value);
    QFETCH(QString, read);
    // The day counted as today is fixed at 30.6.2025, so the "today" and "tomorrow" rows do not
    // depend on the clock. An empty refusal means accepted.
    const TCorrection correction = ReadCorrection(date, value, kCzech, QDate(2025, 6, 30));
    // Accepted input is shown as an ISO date plus the value as it will be written: " 22,90 "
    // becomes "22,9", "2,29E1" becomes "22,9", and the limits 5 and 150 are both accepted.
    const QString seen = correction.refusal.isEmpty()
                             ? correction.date.toString(Qt::ISODate) + QLatin1Char(' ') + correction.valueText
                             : correction.refusal;
    QCOMPARE(seen, read);
}

// A text refused in the dialog is said in a box and leaves the dialog
// open; leaving it changes nothing.
void TestRecords::refusedCorrectionChangesNothing()
{
    const QByteArray original = Header() + Line("5.1.2024", "22,9") + "\r\n";
    Register(original);
    OpenRecords();
    ClickRow(0);
    // The dialog opens with the chosen record's date and value already filled in.
    auto ran = WhenModal(QStringLiteral("Oprava"), [this](QWidget*) {
        QCOMPARE(Oprava->Edit1->text(), QStringLiteral("5.1.2024"));
        QCOMPARE(Oprava->Edit2->text(), QStringLiteral("22,9"));
        // Both texts are refused in turn, one unreadable and one out of range, and the dialog
        // stays open after each. Escape then leaves it.
        for (const char* typed : {"abc", "2469,1"}) {
            Oprava->Edit2->setText(QString::fromUtf8(typed));
            QTest::mouseClick(Oprava->BitBtn1, Qt::LeftButton);
            QVERIFY(Oprava->isVisible());
        }
        QTest::keyClick(Oprava, Qt::Key_Escape);
    });
    QTest::mouseClick(Vyvoj->Records1->Button1, Qt::LeftButton);
    QVERIFY(*ran);
    QCOMPARE(Said(env->TakeMessages()),
             (QStringList{"E: Hodnotu BMI „abc“ nelze přečíst. Zadejte číslo, např. 22,9.",
                          "E: BMI 2469,1 nemá žádný člověk: hodnoty lidí leží mezi 5 a 150. Nejde o překlep?"}));
    QCOMPARE(env->ReadBytes("novak.log"), original);
    // A refused correction writes nothing, so there is nothing to undo.
    QVERIFY(!Vyvoj->Records1->Button3->isEnabled());
}

// Another running copy saves a record while a change is under way (or
// after one, before it is undone): the change is not written over it, the
// user is told, and the window shows the file as it is.
void TestRecords::nothingOverwrittenWhenTheFileChanged_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("correct") << "correct";
    QTest::newRow("delete") << "delete";
    QTest::newRow("import") << "import";
    QTest::newRow("undo, the change not seen") << "undo unseen";
    QTest::newRow("undo, the change read again") << "undo read again";
}

void TestRecords::nothingOverwrittenWhenTheFileChanged()
{
    QFETCH(QString, action);
    Register(Header() + Line("5.1.2024", "22,9") + "\r\n" + Line("10.1.2024", "24,9") + "\r\n");
    env->WriteBytes("import.csv", "2024-01-07;23,5\r\n");
    OpenRecords();
    THistoryRecords* records = Vyvoj->Records1;
    ClickRow(1);
    QByteArray afterOtherCopy;
    // Stands in for the other running copy. It appends today's record, which makes it the newest
    // row, and keeps the bytes the file must still hold at the end.
    const auto otherCopySaves = [&] {
        AppendRecord(QStringLiteral("novak.log"), QStringLiteral("23,3"), kCzech, QDate::currentDate());
        afterOtherCopy = env->ReadBytes("novak.log");
    };

    if (action == "correct") {
        // The other copy saves while the correction dialog is open, before "Opravit" is pressed.
        auto ran = WhenModal(QStringLiteral("Oprava"), [&](QWidget*) {
            otherCopySaves();
            Oprava->Edit2->setText(QStringLiteral("22,0"));
            QTest::mouseClick(Oprava->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(records->Button1, Qt::LeftButton);
        QVERIFY(*ran);
    } else if (action == "delete") {
        QList<TMessage> shown;
        // The environment's hook is replaced so that the append happens between the confirmation
        // and the write. The environment's own recording is put back afterwards, so these two
        // boxes are checked from `shown`, not from TakeMessages.
        SetMessageHook([&](const TMessage& message) {
            shown << message;
            if (message.kind == TMessageKind::Confirmation) {
                otherCopySaves();
                return QMessageBox::Yes;
            }
            return QMessageBox::Ok;
        });
        QTest::mouseClick(records->Button2, Qt::LeftButton);
        env->InstallMessageHook();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, TMessageKind::Information);
        QVERIFY2(shown[1].text.contains(QStringLiteral("se od načtení změnil")), qPrintable(shown[1].text));
    } else if (action == "import") {
        // The append runs inside the import preview, before "Importovat" is pressed.
        ImportThroughDialogs(QStringLiteral("import.csv"), QString(), otherCopySaves);
    } else {
        Correct(QStringLiteral("5.1.2024"), QStringLiteral("22,0"));
        QVERIFY(records->Button3->isEnabled());
        // Whatever the window does when the dialog has gone is done before
        // the other copy saves.
        QTest::qWait(50);
        otherCopySaves();
        // Activating the main window and then the history window makes it read the file again, so
        // the other copy's record is already listed before the undo.
        if (action == "undo read again") {
            QVERIFY(Activate(Form1));
            QVERIFY(Activate(Vyvoj));
            QCOMPARE(Table().size(), 3);
        }
        QTest::mouseClick(records->Button3, Qt::LeftButton);
    }

    if (action != "delete") {
        const QStringList said = Said(env->TakeMessages());
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(QStringLiteral("I: Soubor novak.log se od načtení změnil")), qPrintable(said[0]));
    }
    // Whatever the action, the file holds exactly what the other copy left.
    QCOMPARE(env->ReadBytes("novak.log"), afterOtherCopy);
    // Read again: the other copy's record is listed; nothing to undo.
    QCOMPARE(Table().size(), 3);
    // The first row, the newest, carries the other copy's value 23,3.
    QCOMPARE(Table().constFirst().section(QLatin1Char('|'), 1, 1), QStringLiteral("23,3"));
    QVERIFY(!records->Button3->isEnabled());
}

// The export as a spreadsheet reads it: Python's csv module, told only the
// semicolon; the byte-order mark, the line ends and the period checked
// on the bytes.
void TestRecords::exportReadBackByACsvReader()
{
    // The test needs python3 and fails rather than skips without it.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QFAIL("python3 is not installed (scripts/deps.sh installs it)");
    const QDate today = QDate::currentDate();
    // One value written with a full stop and one unreadable line, "nic", which the export leaves
    // out.
    Register(Header() + Line(today.addDays(-400), "31,2") + "\r\n" + Line(today.addDays(-100), "22.9") + "\r\n"
             + "nic\r\n" + Line(today.addDays(-3), "18") + "\r\n");
    OpenRecords();

    const auto exportTo = [this](const QString& name) {
        auto saved = WhenModal(QStringLiteral("ExportCsvDialog"), [this, name](QWidget* modal) {
            auto* dialog = static_cast<QFileDialog*>(modal);
            // The file dialog proposes "novak-bmi.csv" in the log's folder before a name is typed.
            QCOMPARE(dialog->selectedFiles(), QStringList{env->PathOf("novak-bmi.csv")});
            PickFile(dialog, env->PathOf(name));
        });
        QTest::mouseClick(Vyvoj->Records1->Button4, Qt::LeftButton);
        QVERIFY(*saved);
    };
    const auto readBack = [&](const QString& name) {
        QProcess process;
        // The script opens the file with utf-8-sig, so a byte-order mark is dropped, and
        // newline='', so the csv reader handles CRLF itself. It prints the rows as JSON.
        process.start(python, {QStringLiteral("-c"),
                               QStringLiteral("import csv, json, sys\n"
                                              "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                              "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                               env->PathOf(name)});
        QList<QStringList> rows;
        // On a failure or a timeout the script's error output comes back as a single row, so the
        // comparison shows it.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            rows << QStringList{QString::fromLocal8Bit(process.readAllStandardError())};
            return rows;
        }
        for (const QJsonValue& row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
            QStringList fields;
            for (const QJsonValue& field : row.toArray())
                fields << field.toString();
            rows << fields;
        }
        return rows;
    };
    const auto row = [](const QDate& date, const char* value, const char* band) {
        return QStringList{date.toString(Qt::ISODate), QString::fromUtf8(value), QString::fromUtf8(band)};
    };
    const QStringList header{"Datum", "BMI", "Pásmo"};

    exportTo(QStringLiteral("vse.csv"));
    // Three records are exported: the unreadable line is not counted.
    QCOMPARE(Said(env->TakeMessages()), QStringList{"I: Do souboru " + env->PathOf("vse.csv")
                                                    + " bylo uloženo: 3 záznamy."});
    // Dates come out in ISO form and "22.9" comes out as "22,9". Rows are oldest first, after the
    // header row.
    QCOMPARE(readBack(QStringLiteral("vse.csv")),
             (QList<QStringList>{header, row(today.addDays(-400), "31,2", "Obezita"),
                           row(today.addDays(-100), "22,9", "Správná hmotnost"),
                           row(today.addDays(-3), "18", "Podváha")}));
    const QByteArray bytes = env->ReadBytes("vse.csv");
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "Datum;BMI;"));
    // Four CRLFs, the header and three rows, and as many LFs as CRLFs, so no bare LF. The last row
    // ends with CRLF.
    QCOMPARE(bytes.count("\r\n"), 4);
    QCOMPARE(bytes.count('\n'), 4);
    QVERIFY(bytes.endsWith("\r\n"));

    Vyvoj->ComboBox2->setCurrentIndex(1); // "Rok"
    exportTo(QStringLiteral("rok.csv"));
    QCOMPARE(readBack(QStringLiteral("rok.csv")),
             (QList<QStringList>{header, row(today.addDays(-100), "22,9", "Správná hmotnost"),
                           row(today.addDays(-3), "18", "Podváha")}));
    env->TakeMessages();

    // A period without records has nothing to export.
    Vyvoj->ComboBox2->setCurrentIndex(0); // "3 měsíce" holds one
    QVERIFY(Vyvoj->Records1->Button4->isEnabled());
    Register(Header() + Line(today.addDays(-400), "31,2") + "\r\n");
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QVERIFY(!Vyvoj->Records1->Button4->isEnabled());
}

// openScale's CSV export, comma form: weights with the time of day. The
// height is asked for (a height in metres refused), duplicates and rows
// without a weight are shown and skipped, and the new records go into the
// log in date order, every other byte kept; "Zpět" takes them out again.
void TestRecords::importOfAnOpenScaleExport()
{
    const QByteArray original = Header() + Line("10.1.2024", "24,7") + "\r\n" + Line("2.3.2024", "25,0") + "\r\n"
                                + Cp1250("poznámka\r\n") + Line("5.3.2024", "24,9") + "\r\n";
    Register(original);
    env->WriteBytes("openScale_export.csv",
                    "\"dateTime\",\"weight\",\"fat\",\"water\",\"muscle\",\"lbm\",\"bone\",\"waist\",\"hip\",\"comment\"\n"
                    "\"2024-03-03 07:30\",\"80.0\",\"21.5\",\"55.0\",\"40.1\",\"\",\"\",\"\",\"\",\"\"\n"
                    "\"2024-03-02 19:10\",\"\",\"21.4\",\"\",\"\",\"\",\"\",\"\",\"\",\"jen tuk\"\n"
                    "\"2024-03-01 07:28\",\"81.0\",\"21.6\",\"55.1\",\"40.0\",\"\",\"\",\"\",\"\",\"\"\n"
                    "\"2024-01-10 08:00\",\"80.0\",\"21.0\",\"55.3\",\"40.2\",\"\",\"\",\"\",\"\",\"\"\n");
    OpenRecords();
    // The record chosen stays chosen, though lines come in before it.
    ClickRow(0);
    // "1,80" is typed first. Inside the preview, "Importovat" with it is refused and the preview
    // stays open, then "180" is typed and the summary read. The helper then presses "Importovat"
    // again.
    ImportThroughDialogs(QStringLiteral("openScale_export.csv"), QStringLiteral("1,80"), [this] {
        QVERIFY(Import->Label1->text().contains(QStringLiteral("export programu openScale")));
        QVERIFY(Import->RadioButton2->isChecked());
        QVERIFY(!Import->RadioButton1->isEnabled());
        QTest::mouseClick(Import->BitBtn1, Qt::LeftButton);
        QVERIFY(Import->isVisible());
        Import->Edit1->setText(QStringLiteral("180"));
        // 80 kg on 3.3 and 81 kg on 1.3 are new. The 2.3 row has no weight. 80 kg on 10.1 at 180
        // cm is 24,7, already in the log, so it is skipped as a duplicate.
        QCOMPARE(Import->Label3->text(), QStringLiteral("Přibude: 2 záznamy, ze dnů 1.3.2024 až 3.3.2024.\n"
                                                        "Už v souboru jsou (přeskočí se): 1 záznam.\n"
                                                        "Nelze použít (přeskočí se): 1 řádek."));
        QCOMPARE(Import->ListView1->topLevelItemCount(), 4);
        // The skipped row is listed with its reason and its raw line.
        QCOMPARE(Import->ListView1->topLevelItem(1)->text(3), QStringLiteral("přeskočí se: chybí hodnota ("
                                                                             "\"2024-03-02 19:10\",\"\",\"21.4\",\"\",\"\",\"\",\"\",\"\",\"\",\"jen tuk\")"));
    });
    QCOMPARE(Said(env->TakeMessages()),
             (QStringList{"E: Výška 1,8 cm není výška člověka. Zadejte ji v centimetrech, např. 180.",
                          "I: Do souboru novak.log bylo přidáno: 2 záznamy. Import lze vrátit tlačítkem „Zpět“."}));
    // 81 kg at 180 cm is 25,0: written 25, as a save writes it.
    QCOMPARE(env->ReadBytes("novak.log"), Header() + Line("10.1.2024", "24,7") + "\r\n" + Line("1.3.2024", "25")
                                              + "\r\n" + Line("2.3.2024", "25,0") + "\r\n" + Cp1250("poznámka\r\n")
                                              + Line("3.3.2024", "24,7") + "\r\n" + Line("5.3.2024", "24,9") + "\r\n");
    // Five records plus the note's unreadable row.
    QCOMPARE(Table().size(), 6);
    // Row 0 was 5.3.2024. In date order it now follows 10.1, 1.3, 2.3 and 3.3, so it is point 4.
    QCOMPARE(Vyvoj->Records1->SelectedPoint(), 4);
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), 4);

    // One "Zpět" removes both imported records at once.
    QTest::mouseClick(Vyvoj->Records1->Button3, Qt::LeftButton);
    QCOMPARE(env->ReadBytes("novak.log"), original);
}

// Files made by hand or by a spreadsheet, each date form and separator, go
// through the same dialogs.
void TestRecords::importOfHandMadeFiles_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("height"); // null: the numbers are BMI values
    QTest::addColumn<QByteArray>("records");

    // The expected log lines, oldest first whatever the file's order. "23", "23,0" and "23.0" are
    // all written as 23.
    const QByteArray march = Line("1.3.2024", "22,9") + "\r\n" + Line("2.3.2024", "23") + "\r\n";
    QTest::newRow("ISO, semicolon, decimal comma, header")
        << QByteArray("Datum;BMI\r\n2024-03-02;23\r\n2024-03-01;22,9\r\n") << QString() << march;
    QTest::newRow("d.M.yyyy, comma, decimal point, no header")
        << QByteArray("1.3.2024,22.9\n2.3.2024,23.0\n") << QString() << march;
    QTest::newRow("dd.MM.yyyy, tab") << QByteArray("01.03.2024\t22,9\r\n02.03.2024\t23\r\n") << QString() << march;
    QTest::newRow("this program's export")
        << QByteArray("\xEF\xBB\xBF" "Datum;BMI;P\xC3\xA1smo\r\n2024-03-01;22,9;Spr\xC3\xA1vn\xC3\xA1 hmotnost\r\n"
                      "2024-03-02;23;Spr\xC3\xA1vn\xC3\xA1 hmotnost\r\n")
        << QString() << march;
    // At 180 cm, 80,5 kg gives 24,84… written 24,8, and 80 kg gives 24,69… written 24,7.
    const QByteArray weights = Line("1.3.2024", "24,8") + "\r\n" + Line("2.3.2024", "24,7") + "\r\n";
    // With a comma as separator and no quotes, "80,5" still reads as one decimal value.
    QTest::newRow("weights, comma, unquoted decimal comma, no header")
        << QByteArray("01.03.2024,80,5\r\n02.03.2024,80\r\n") << "180" << weights;
    QTest::newRow("weights, quoted decimal comma, header")
        << QByteArray("Date,Weight (kg)\r\n\"2024-03-01\",\"80,5\"\r\n\"2024-03-02\",\"80\"\r\n") << "180" << weights;
    QTest::newRow("openScale, semicolon form")
        << QByteArray("dateTime;weight;fat;water;muscle;comment\r\n2024-03-01 07:30;80,5;21,5;55,0;40,1;\r\n"
                      "2024-03-02 07:31;80,0;21,4;55,0;40,1;\r\n")
        << "180" << weights;
}

void TestRecords::importOfHandMadeFiles()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, height);
    QFETCH(QByteArray, records);
    // The log starts with only the header, so every imported record is new.
    Register(Header());
    env->WriteBytes("hodnoty.csv", csv);
    OpenRecords();
    ImportThroughDialogs(QStringLiteral("hodnoty.csv"), height, [&] {
        // The preview selects RadioButton2 exactly when the file holds weights, i.e. when a height
        // is given.
        QCOMPARE(Import->RadioButton2->isChecked(), !height.isNull());
    });
    QCOMPARE(Said(env->TakeMessages()),
             QStringList{"I: Do souboru novak.log bylo přidáno: 2 záznamy. Import lze vrátit tlačítkem „Zpět“."});
    QCOMPARE(env->ReadBytes("novak.log"), Header() + records);
}

// What holds no records is said so at once; a FIFO is not waited on.
void TestRecords::importOfWhatHoldsNoRecords_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("FIFO") << "fifo" << "nelze přečíst: není to obyčejný soubor, ale zařízení, roura nebo soket.";
    QTest::newRow("no dates") << "words" << "nejsou žádné řádky s datem a hodnotou";
    QTest::newRow("empty") << "empty" << "nejsou žádné řádky s datem a hodnotou";
}

void TestRecords::importOfWhatHoldsNoRecords()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const QByteArray original = Header() + Line("5.1.2024", "22,9") + "\r\n";
    Register(original);
    const QString path = env->PathOf(QStringLiteral("data.csv"));
    // A FIFO made with mkfifo, a file with text but no dates, or an empty file.
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        env->WriteBytes("data.csv", kind == "words" ? QByteArray("jméno;příjmení\r\nJan;Novák\r\n") : QByteArray());
    OpenRecords();
    // Only the file dialog gets a handler: the file is refused with an error box before any
    // preview is left visible.
    auto picked = WhenModal(QStringLiteral("ImportCsvDialog"), [path](QWidget* modal) { PickFile(modal, path); });
    QTest::mouseClick(Vyvoj->Records1->Button5, Qt::LeftButton);
    QVERIFY(*picked);
    const QStringList shown = Said(env->TakeMessages());
    QCOMPARE(shown.size(), 1);
    // Exactly one box, an error, that carries the expected reason.
    QVERIFY2(shown[0].startsWith(QStringLiteral("E: ")) && shown[0].contains(said), qPrintable(shown[0]));
    QVERIFY(!Import || !Import->isVisible());
    QCOMPARE(env->ReadBytes("novak.log"), original);
}

QTEST_MAIN(TestRecords)
#include "tst_ui_records.moc"
